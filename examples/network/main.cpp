// nori-network: prints what a network parameter file holds, as CSV or as a summary. A thin host:
// the reading, the conversions to S and the text come from the library.

#include "NetworkCsvWriter.h"
#include "NetworkTextWriter.h"
#include "ToolArgs.h"
#include "TouchstoneReader.h"
#include "TouchstoneWriter.h"

#include <algorithm>
#include <cctype>
#include <complex>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{

const char* const kTool = "nori-network";

// One line of the help text. The table does not drive the parsing: main compares the option names
// itself, so a new option needs an entry here and a branch there.
struct Option
{
  const char* name;
  const char* value; // nullptr for a flag
  const char* help;
};

// The option --version is listed twice because it means one thing with a value and another
// without. The help strings hold no line breaks, since printHelp splits them at blanks and wraps
// them itself.
const Option kOptions[] = {
  { "--csv", nullptr,
    "print the parameters as CSV: freq_hz, then for i, j = 1..N in row-major order two columns per "
    "entry (S2_1: from port 1 to port 2; a mixed-mode file names its modes, SD1D2, SC1D2, "
    "SS5S6), referenced to the file's reference impedances, 17 significant digits" },
  { "--param", "KIND",
    "the kind --csv prints: S (the default), Z, Y, H, G, ABCD (columns A, B, C, D) or T "
    "([a1; b1] = T [b2; a2]); the last four for two-ports" },
  { "--format", "FMT",
    "the numbers of --csv and --write: ri (the default: _re,_im), ma (_mag,_deg) or db "
    "(_db,_deg)" },
  { "--renormalise", "Z0", "re-reference every port to Z0 ohms first" },
  { "--single-ended", nullptr, "convert a mixed-mode network to its single-ended ports first" },
  { "--noise-csv", nullptr,
    "print the noise parameters as CSV: freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn (gamma "
    "opt as the file gives it; rn in ohms for both versions: version 1 files give it normalised "
    "to their R)" },
  { "--write", "OUT",
    "write the network (S) as OUT.sNp (version 1) or OUT.ts (version 2), 17 significant digits: "
    "RI reads back bit for bit" },
  { "--version", "1|2", "with --write: the file version, whatever OUT's name" },
  { "--options", "LINE",
    "the option line of a file that has none, for example \"# GHz S RI R 50\" (a file "
    "without one is refused otherwise)" },
  { "--ports", "N", "port count of version 1 data in a file not named .sNp" },
  { "--help", nullptr, "print this help" },
  { "--version", nullptr, "print the version" },
};

// Prints the usage, then the option table with a greedy word wrap, so the layout follows the table
// when options are added or renamed.
void printHelp()
{
  std::cout
    << "usage: " << kTool
    << " FILE [--csv [--param KIND] | --noise-csv | --write OUT [--version 1|2]]\n"
    << "         [--format FMT] [--renormalise Z0] [--single-ended] [--options LINE] [--ports "
       "N]\n\n"
    << "Reads a network parameter file (version 1 .s1p ... .sNp, or version 2) and prints a\n"
    << "summary (ports, points, range, parameter, format, reference, modes), CSV or a\n"
    << "network file.\n\n";
  // Option table, the help wrapped at 78 columns beside a left part as wide as the widest option.
  const auto label = [](const Option& o)
  { return std::string(o.name) + (o.value ? std::string(" ") + o.value : ""); };
  size_t width = 0;
  for (const Option& o : kOptions)
  {
    // The extra 1 keeps at least one blank between the widest label and its help. The widest here
    // is "--renormalise Z0" with 16 characters, so width is 17 and the help starts after 19.
    width = std::max(width, label(o).size() + 1);
  }
  const size_t indent = width + 2;
  for (const Option& o : kOptions)
  {
    std::string left = label(o);
    left.resize(width, ' ');
    std::string line = "  " + left;
    for (const std::string& word : nori::tools::split(o.help, ' '))
    {
      // The 1 counts the blank before the word. The second condition keeps a word too long for the
      // column from pushing out a line that holds nothing but the indent.
      if (line.size() + word.size() + 1 > 78 && line.size() > indent)
      {
        std::cout << line << '\n';
        line = std::string(indent, ' ');
      }
      // A line exactly as long as the indent has no help words yet, which is true of the first
      // line as well, so its first word gets no blank in front.
      line += (line.size() == indent ? "" : " ") + word;
    }
    std::cout << line << '\n';
  }
  std::cout << "\nThe summary shows the per-frequency port impedances of files marked \"Data is "
               "not\nrenormalized\" and the modes of mixed-mode files.\n"
            << "\nErrors: one line '" << kTool << ": error: FILE:LINE: reason', exit status 1; a\n"
            << "wrong command line gives exit status 2.\n";
}

// Returns the exit status as well as printing, so that main can report and leave in one statement.
int usage(const std::string& message)
{
  std::cerr << kTool << ": error: " << message << " (see --help)\n";
  return nori::tools::ExitUsage;
}

// Folds the text to upper case before comparing, so abcd and ABCD both match. On failure kind
// keeps its value.
bool parseKind(const std::string& text, nori::NetworkParameter& kind)
{
  const nori::NetworkParameter kinds[] = { nori::NetworkParameter::S, nori::NetworkParameter::Z,
    nori::NetworkParameter::Y, nori::NetworkParameter::H, nori::NetworkParameter::G,
    nori::NetworkParameter::ABCD, nori::NetworkParameter::T };
  std::string upper = text;
  for (char& c : upper)
  {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  for (nori::NetworkParameter k : kinds)
  {
    if (upper == nori::parameterName(k))
    {
      kind = k;
      return true;
    }
  }
  return false;
}

// Accepts the library's name as it stands or in lower case. Unlike parseKind it does not fold the
// text given, and on failure format is left alone.
bool parseFormat(const std::string& text, nori::NetworkFormat& format)
{
  for (nori::NetworkFormat f :
    { nori::NetworkFormat::RI, nori::NetworkFormat::MA, nori::NetworkFormat::DB })
  {
    std::string name = nori::formatName(f);
    for (char& c : name)
    {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (text == name || text == nori::formatName(f))
    {
      format = f;
      return true;
    }
  }
  return false;
}

} // namespace

// Works in stages: parse the arguments, reject combinations that do not go together, read the
// file, convert the network, then produce one output. Command line errors are found before the
// file is opened and return ExitUsage through usage; later failures return ExitError.
int main(int argc, char** argv)
{
  std::string file, writeTo, optionLine;
  bool csv = false, noiseCsv = false, singleEnded = false, haveOptions = false;
  bool haveParam = false, haveFormat = false;
  // Zero stands for not given in ports, fileVersion and renormalise. The parsing refuses zero for
  // these options, so the two cases cannot be confused.
  int ports = 0, fileVersion = 0;
  double renormalise = 0;
  nori::NetworkParameter kind = nori::NetworkParameter::S;
  nori::NetworkFormat format = nori::NetworkFormat::RI;
  for (int k = 1; k < argc; ++k)
  {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    // This only looks ahead. A branch that uses the value must advance k itself, or the value
    // would be parsed again as an argument of its own.
    const std::string value = hasValue ? argv[k + 1] : "";
    if (arg == "--help" || arg == "-h")
    {
      printHelp();
      return nori::tools::ExitOk;
    }
    // The next argument decides the meaning: "--version 2" sets the file version, while "--version
    // --csv" prints the tool's version and exits. A file name straight after it is refused as a
    // wrong version.
    if (arg == "--version" && hasValue && !value.empty() && value[0] != '-')
    {
      // With a value: the version --write writes; bare: this tool's version.
      if (value != "1" && value != "2")
      {
        return usage("--version takes 1 or 2");
      }
      fileVersion = value[0] - '0';
      ++k;
    }
    else if (arg == "--version")
    {
      std::cout << nori::tools::versionLine(kTool);
      return nori::tools::ExitOk;
    }
    else if (arg == "--csv")
    {
      csv = true;
    }
    else if (arg == "--noise-csv")
    {
      noiseCsv = true;
    }
    else if (arg == "--single-ended")
    {
      singleEnded = true;
    }
    else if (arg == "--ports")
    {
      if (!hasValue || !nori::tools::toInt(value, ports) || ports < 1)
      {
        return usage("--ports needs a whole number of at least 1");
      }
      ++k;
    }
    else if (arg == "--param")
    {
      if (!hasValue || !parseKind(value, kind))
      {
        return usage("--param needs S, Z, Y, H, G, ABCD or T");
      }
      haveParam = true;
      ++k;
    }
    else if (arg == "--format")
    {
      if (!hasValue || !parseFormat(value, format))
      {
        return usage("--format needs ri, ma or db");
      }
      haveFormat = true;
      ++k;
    }
    else if (arg == "--renormalise")
    {
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // values.
      if (!hasValue || !nori::tools::toDouble(value, renormalise) || !(renormalise > 0))
      {
        return usage("--renormalise needs a positive resistance in ohms");
      }
      ++k;
    }
    else if (arg == "--write")
    {
      if (!hasValue || value.empty())
      {
        return usage("--write needs an output file");
      }
      writeTo = value;
      ++k;
    }
    else if (arg == "--options")
    {
      std::string reason;
      // Checking the line here makes a bad one a command line error with its own reason, before a
      // file is read.
      if (!hasValue || !nori::TouchstoneReader::CheckOptionLine(value, reason))
      {
        return usage("--options needs an option line such as \"# GHz S RI R 50\"" +
                     (hasValue ? ": " + reason : std::string()));
      }
      optionLine = value;
      haveOptions = true;
      // Steps over the option line, which was consumed as the value.
      ++k;
    }
    else if (arg.size() > 1 && arg[0] == '-')
    {
      return usage("unknown option '" + arg + "'");
    }
    else if (!file.empty())
    {
      return usage("one file only");
    }
    else
    {
      file = arg;
    }
  }
  if (file.empty())
  {
    return usage("no file given");
  }
  // Adding the flags as 0 or 1 catches two or three of them at once. A sum of 0 is allowed and
  // selects the summary.
  if (static_cast<int>(csv) + static_cast<int>(noiseCsv) + static_cast<int>(!writeTo.empty()) > 1)
  {
    return usage("--csv, --noise-csv and --write exclude each other");
  }
  if (haveParam && !csv)
  {
    return usage("--param goes with --csv");
  }
  if (haveFormat && !csv && writeTo.empty())
  {
    return usage("--format goes with --csv or --write");
  }
  if (fileVersion != 0 && writeTo.empty())
  {
    return usage("--version 1|2 goes with --write");
  }

  nori::TouchstoneReader reader;
  reader.SetFileName(file);
  // Passes 0 when --ports was not given.
  reader.SetPortCount(ports);
  if (haveOptions)
  {
    reader.SetOptionLine(optionLine);
  }
  if (!reader.Update())
  {
    std::cerr << kTool << ": error: " << reader.GetErrorMessage() << '\n';
    return nori::tools::ExitError;
  }
  nori::NetworkData network = reader.GetNetwork();
  // The result is written back into the same object. If the conversion fails, an empty mode list
  // tells a network that is not mixed-mode from one whose pair references do not fit.
  if (singleEnded && !network.toSingleEnded(network))
  {
    std::cerr << kTool << ": error: " << file
              << (network.modes().empty()
                     ? ": not a mixed-mode network"
                     : ": a pair's modes do not see 2 Z and Z / 2 of one Z (renormalise first)")
              << '\n';
    return nori::tools::ExitError;
  }
  // Builds one equal reference per port, counted after the conversion above: a two-port with
  // --renormalise 75 gets 75 and 75 ohms, both with no imaginary part. A value of 0 skips the
  // call.
  if (renormalise > 0 && !network.renormalise(std::vector<std::complex<double>>(
                           static_cast<size_t>(network.portCount()), renormalise)))
  {
    std::cerr << kTool << ": error: " << file << ": the network has no S at " << renormalise
              << " ohm\n";
    return nori::tools::ExitError;
  }
  // Unlinking the C++ streams from C stdio speeds up long CSV output. From here on the two must
  // not be mixed on standard output, as their order would no longer be kept.
  std::ios::sync_with_stdio(false);
  if (!writeTo.empty())
  {
    nori::TouchstoneWriter writer;
    // A fileVersion of 0 means that --version was not given with a value.
    writer.SetVersion(fileVersion);
    writer.SetFormat(format);
    if (!writer.Write(network, writeTo))
    {
      std::cerr << kTool << ": error: " << writer.GetErrorMessage() << '\n';
      return nori::tools::ExitError;
    }
  }
  else if (csv)
  {
    nori::NetworkCsvWriter writer;
    writer.SetParameter(kind);
    writer.SetFormat(format);
    if (!writer.Write(network, std::cout))
    {
      std::cerr << kTool << ": error: " << file << ": " << writer.GetErrorMessage() << '\n';
      return nori::tools::ExitError;
    }
  }
  else if (noiseCsv)
  {
    // Missing noise data is not an error: the note goes to standard error, away from the CSV, the
    // writer still runs and the exit status stays ExitOk.
    if (network.noise().empty())
    {
      std::cerr << kTool << ": " << file << " holds no noise data\n";
    }
    nori::NetworkTextWriter::writeNoiseCsv(network, std::cout);
  }
  else
  {
    nori::NetworkTextWriter::writeSummary(network, file, std::cout);
  }
  // Buffered text may fail to reach its target only when it is flushed, for example on a full
  // disk. Flushing before the test lets the exit status report that.
  std::cout.flush();
  if (!std::cout)
  {
    std::cerr << kTool << ": error: cannot write the output\n";
    return nori::tools::ExitError;
  }
  return nori::tools::ExitOk;
}
