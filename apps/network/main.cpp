// nori-network: prints what a network parameter file holds, as CSV or as a summary, and the
// analyses of it: two-port figures, time responses, cascades and de-embedding. A thin host: the
// reading, the conversions, the analyses and the text come from the library.

#include "LibraryOutput.h"
#include "NetworkAnalysisText.h"
#include "NetworkCascade.h"
#include "NetworkCsvWriter.h"
#include "NetworkCurves.h"
#include "NetworkFileReader.h"
#include "NetworkTextWriter.h"
#include "OptionTable.h"
#include "TimeDomain.h"
#include "ToolArgs.h"
#include "TouchstoneReader.h"
#include "TouchstoneWriter.h"

#include <algorithm>
#include <cctype>
#include <complex>
#include <cstdio>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Prefixes the error lines printed here and is what versionLine gets, so changing it changes the
// usage text, the version line and those messages together.
const char* const kTool = "nori-network";

// Takes the same table that parsed the command line, so an option added there also appears in the
// help; only the usage lines above the table are written by hand.
void printHelp(const nori::app::OptionTable& table)
{
  std::cout
    << "usage: " << kTool
    << " FILE [--csv [--param KIND] | --noise-csv | --figures | --time-domain Sij |\n"
    << "         --write OUT [--version 1|2]] [--format FMT] [--renormalise Z0] [--single-ended]\n"
    << "         [--options LINE] [--ports N] [--cascade FILE]... [--deembed LEFT RIGHT]\n\n"
    << "Reads a network parameter file (version 1 .s1p ... .sNp, or version 2), the impedance\n"
    << "sweep of a NEC-2 output or an openEMS port (port_ut_N with port_it_N beside it) and\n"
    << "prints a summary (ports, points, range, parameter, format, reference, modes), CSV, the\n"
    << "analyses of it or a network file. A solver's input impedances are a one-port against\n"
    << "50 ohms.\n\n"
    << table.describe(22);
  std::cout << "\nThe summary shows the per-frequency port impedances of files marked \"Data is "
               "not\nrenormalized\" and the modes of mixed-mode files.\n"
            << "\nErrors: one line '" << kTool << ": error: FILE:LINE: reason', exit status 1; a\n"
            << "wrong command line gives exit status 2.\n";
}

// Matches without regard to case by raising the text to upper case and comparing it with the
// library's own names, so "abcd" and "Abcd" are both looked up as "ABCD". KIND is written only on
// a match; otherwise it keeps the caller's value.
bool parseKind(const std::string& text, nori::NetworkParameter& kind)
{
  const nori::NetworkParameter kinds[] = { nori::NetworkParameter::S, nori::NetworkParameter::Z,
    nori::NetworkParameter::Y, nori::NetworkParameter::H, nori::NetworkParameter::G,
    nori::NetworkParameter::ABCD, nori::NetworkParameter::T };
  std::string upper = text;
  for (char& c : upper)
  {
    // toupper is undefined for negative values other than EOF, and a plain char above 127 can be
    // negative, hence the cast through unsigned char.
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

// Accepts a format as the library spells it or wholly in lower case. Unlike parseKind it leaves
// the user's text as it is, so for a name spelled RI both "RI" and "ri" match but "Ri" does not.
// FORMAT stays untouched when nothing matches.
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

// Hands back the exit status so that main can print the reason and leave in one statement. It is
// for mistakes in the command line; failures in reading or computing return ExitError instead.
int usage(const std::string& message)
{
  std::cerr << kTool << ": error: " << message << " (see --help)\n";
  return nori::app::ExitUsage;
}

// Whether the library's own lines reach standard error (--verbose).
bool gVerbose = false;
// The option line given for a file that has none (--options); null when not given.
const std::string* gOptionLine = nullptr;

// Reads FILE into NETWORK; false after printing the reader's error line.
bool readNetwork(const std::string& file, int ports, nori::NetworkData& network)
{
  nori::NetworkFileReader reader;
  reader.setFileName(file);
  reader.setPortCount(ports);
  if (gOptionLine)
  {
    reader.setOptionLine(*gOptionLine);
  }
  // Declared outside the inner block because the result must outlive libraryLines, whose lifetime
  // ends before the tool prints its own error line.
  bool read = false;
  {
    const nori::app::LibraryOutput libraryLines(nori::app::LibraryOutput::standardError(gVerbose));
    read = reader.update();
  }
  if (!read)
  {
    std::cerr << kTool << ": error: " << reader.errorMessage() << '\n';
    return false;
  }
  // Assigned only after a successful read, so a failure leaves the caller's network as it was.
  network = reader.network();
  return true;
}

// The analyses asked for on the command line.
struct Analysis
{
  // Files in command-line order, which is also the order in which they are joined.
  std::vector<std::string> cascade;
  // Holds either nothing or exactly two entries: main checks that both values are present before
  // filling it, and applyChain indexes 0 and 1 on the strength of that.
  std::vector<std::string> deembed; // LEFT, RIGHT; "-" for none
  // The name as typed, such as S21; empty means that no time response was asked for.
  std::string timeParameter;
  nori::TimeDomainOptions time;
};

// The network the analyses make of NETWORK (a cascade or a de-embedded device), in place; false
// after printing the error line.
bool applyChain(const Analysis& analysis, nori::NetworkData& network)
{
  std::string error;
  // Each round extends the result of the one before: with --cascade A --cascade B, FILE is joined
  // with A first, and that result is then joined with B.
  for (const std::string& file : analysis.cascade)
  {
    nori::NetworkData next, joined;
    // The --ports count describes FILE alone, so 0 is passed for the chained files.
    if (!readNetwork(file, 0, next))
    {
      return false;
    }
    if (!nori::NetworkCascade::cascade(network, next, joined, error))
    {
      std::cerr << kTool << ": error: " << file << ": " << error << '\n';
      return false;
    }
    // The result is built in a separate object because network is still an input during the call;
    // it replaces network only once the step has succeeded.
    network = std::move(joined);
  }
  if (!analysis.deembed.empty())
  {
    // A side given as "-" is never read and stays a default-constructed network, which is how
    // deembed is told that there is no fixture there.
    nori::NetworkData sides[2], device;
    for (int k = 0; k < 2; ++k)
    {
      if (analysis.deembed[k] != "-" && !readNetwork(analysis.deembed[k], 0, sides[k]))
      {
        return false;
      }
    }
    // The measured network goes between the two fixtures, in the order in which the signal meets
    // them; swapping the sides would remove the wrong ones.
    if (!nori::NetworkCascade::deembed(sides[0], network, sides[1], device, error))
    {
      std::cerr << kTool << ": error: " << error << '\n';
      return false;
    }
    network = std::move(device);
  }
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version")
  {
    std::cout << nori::app::versionLine(kTool);
    return nori::app::ExitOk;
  }
  bool csv = false, noiseCsv = false, figures = false, bandPass = false, help = false;
  // An alias, so that the --verbose flag sets the global that readNetwork looks at, also for the
  // files of --cascade and --deembed.
  bool& verbose = gVerbose;
  std::string writeTo, optionLine;
  bool singleEnded = false, haveParam = false, haveFormat = false;
  // 0 means that no file version was asked for; the pre-scan below can only set 1 or 2.
  int fileVersion = 0;
  // 0 means no renormalisation. The option's handler refuses anything that is not positive, so 0
  // cannot come from a valid command line.
  double renormalise = 0;
  nori::NetworkParameter kind = nori::NetworkParameter::S;
  nori::NetworkFormat format = nori::NetworkFormat::RI;
  int ports = 0;
  Analysis analysis;
  // --version with a value is the file version --write writes; bare, it is this tool's version
  // (and goes alone).
  for (size_t k = 0; k + 1 < args.size(); ++k)
  {
    // A following word that starts with '-' is taken as the next option, not as a value, so that
    // --version is left for the table.
    if (args[k] == "--version" && !args[k + 1].empty() && args[k + 1][0] != '-')
    {
      if (args[k + 1] != "1" && args[k + 1] != "2")
      {
        return usage("--version takes 1 or 2");
      }
      fileVersion = args[k + 1][0] - '0';
      // Removes the option and its value together, so the table does not take the value for an
      // input file: "F --write O --version 2" becomes "F --write O". The end of the range is
      // exclusive, hence + 2.
      args.erase(args.begin() + static_cast<long>(k), args.begin() + static_cast<long>(k) + 2);
      break;
    }
  }
  // --deembed takes two values; the table takes one, so the second is taken out here.
  for (size_t k = 0; k < args.size(); ++k)
  {
    if (args[k] == "--deembed")
    {
      // Both values must exist before they are indexed. For "F --deembed L", k is 1 and size is 3,
      // so 1 + 2 >= 3 gives the error.
      if (k + 2 >= args.size())
      {
        return usage("--deembed needs two files, LEFT and RIGHT ('-' for none)");
      }
      analysis.deembed = { args[k + 1], args[k + 2] };
      // Only RIGHT is removed. LEFT stays behind as the one value the table expects: "F --deembed
      // L R" becomes "F --deembed L". Without this, R would count as a second input file.
      args.erase(args.begin() + static_cast<long>(k) + 2);
      break;
    }
  }
  // The handlers write into this function's locals through references and run inside parse, so
  // those locals have to be declared before the table and stay alive until parse returns.
  nori::app::OptionTable table;
  table.flag("--csv", "",
    "print the parameters as CSV: freq_hz, then for i, j = 1..N in row-major order two columns "
    "per entry (S2_1: from port 1 to port 2; a mixed-mode file names its modes, SD1D2, SC1D2, "
    "SS5S6), referenced to the file's reference impedances, 17 significant digits",
    csv);
  table.add({ "--param", "", "KIND",
    "the kind --csv prints: S (the default), Z, Y, H, G, ABCD (columns A, B, C, D) or T "
    "([a1; b1] = T [b2; a2]); the last four for two-ports",
    [&](const std::string& v, std::string& e)
    {
      // S is also the default, so kind alone cannot show whether --param was given; the check that
      // it goes with --csv needs this flag.
      haveParam = true;
      if (!parseKind(v, kind))
      {
        e = "--param needs S, Z, Y, H, G, ABCD or T";
        return false;
      }
      return true;
    } });
  table.add({ "--format", "", "FMT",
    "the numbers of --csv and --write: ri (the default: _re,_im), ma (_mag,_deg) or db "
    "(_db,_deg)",
    [&](const std::string& v, std::string& e)
    {
      haveFormat = true;
      if (!parseFormat(v, format))
      {
        e = "--format needs ri, ma or db";
        return false;
      }
      return true;
    } });
  table.add({ "--renormalise", "", "Z0", "re-reference every port to Z0 ohms first",
    [&](const std::string& v, std::string& e)
    {
      // Written as !(x > 0) rather than x <= 0 so that NaN is refused too, since every ordered
      // comparison with NaN is false.
      if (!nori::app::toDouble(v, renormalise) || !(renormalise > 0))
      {
        e = "--renormalise needs a positive resistance in ohms";
        return false;
      }
      return true;
    } });
  table.flag("--single-ended", "", "convert a mixed-mode network to its single-ended ports first",
    singleEnded);
  table.flag("--noise-csv", "",
    "print the noise parameters as CSV: freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn (gamma "
    "opt as the file gives it; rn in ohms for both versions: version 1 files give it normalised "
    "to their R)",
    noiseCsv);
  table.add({ "--write", "", "OUT",
    "write the network (S) as OUT.sNp (version 1) or OUT.ts (version 2), 17 significant digits: "
    "RI reads back bit for bit; --version 1|2 after it sets the file version, whatever OUT's name",
    [&](const std::string& v, std::string& e)
    {
      if (v.empty())
      {
        e = "--write needs an output file";
        return false;
      }
      writeTo = v;
      return true;
    } });
  table.add({ "--options", "", "LINE",
    "the option line of a file that has none, for example \"# GHz S RI R 50\" (a file "
    "without one is refused otherwise)",
    [&](const std::string& v, std::string& e)
    {
      std::string reason;
      // Checking the line here makes a malformed one a command-line error with status 2, before
      // any file is opened.
      if (!nori::TouchstoneReader::CheckOptionLine(v, reason))
      {
        e = "--options needs an option line such as \"# GHz S RI R 50\": " + reason;
        return false;
      }
      optionLine = v;
      // Points at a local of main, which outlives the reads that use it. The pointer is cleared
      // after FILE has been read.
      gOptionLine = &optionLine;
      return true;
    } });
  table.add({ "--ports", "", "N", "port count of version 1 data in a file not named .sNp",
    [&ports](const std::string& v, std::string& e)
    {
      // Refusing values below 1 keeps 0 free to mean that no count was given.
      if (!nori::app::toInt(v, ports) || ports < 1)
      {
        e = "--ports needs a whole number of at least 1";
        return false;
      }
      return true;
    } });
  table.flag("--figures", "",
    "print the figures of a two-port as CSV: freq_hz,k,delta_mag,mu,mu_prime,msg_db,mag_db,"
    "max_gain_db,u, then the input and output stability circles (centre re and im, radius, "
    "stable_inside 1 or 0)",
    figures);
  table.add({ "--time-domain", "", "Sij",
    "print the time response of Sij as CSV: time_s,distance_m,impulse,step (low-pass: the band "
    "completed down to DC, frequencies whole multiples of their step) or "
    "time_s,distance_m,impulse_magnitude (--band-pass); the distance is half the round trip for "
    "a reflection",
    [&analysis](const std::string& v, std::string& e)
    {
      int to = 0, from = 0;
      // The name's form here; whether the file has those ports once it is read.
      if (!nori::NetworkCurves::parseParameter(v, 1 << 30, to, from, e))
      {
        return false;
      }
      analysis.timeParameter = v;
      return true;
    } });
  table.flag(
    "--band-pass", "", "band-pass mode of --time-domain: any evenly spaced band", bandPass);
  table.add({ "--window", "", "W", "window of --time-domain: kaiser (default), hann or rectangular",
    [&analysis](const std::string& v, std::string& e)
    {
      if (v != "kaiser" && v != "hann" && v != "rectangular")
      {
        e = "--window takes kaiser, hann or rectangular, not '" + v + "'";
        return false;
      }
      // The check above leaves three possible names, so the last branch needs no test of its own.
      analysis.time.window = v == "kaiser" ? nori::TimeDomainWindow::Kaiser
                             : v == "hann" ? nori::TimeDomainWindow::Hann
                                           : nori::TimeDomainWindow::Rectangular;
      return true;
    } });
  for (const auto& [name, target, help] :
    { std::make_tuple(
        "--kaiser-beta", &analysis.time.kaiserBeta, "beta of the Kaiser window, default 6"),
      std::make_tuple("--velocity-factor", &analysis.time.velocityFactor,
        "wave speed over the speed of light for the distance, default 1") })
  {
    // Lambdas cannot capture structured bindings before C++20, and the tuples live only as long as
    // the loop, so the handler keeps its own copies. The copied pointer leads into analysis, which
    // outlives parse.
    const std::string option = name;
    double* value = target;
    table.add({ option, "", option == "--kaiser-beta" ? "B" : "V", help,
      [option, value](const std::string& v, std::string& e)
      {
        if (!nori::app::toDouble(v, *value))
        {
          e = option + " needs a number";
          return false;
        }
        return true;
      } });
  }
  table.add({ "--cascade", "", "FILE",
    "follow the network by the two-port in FILE (port 2 to its port 1); may be repeated",
    [&analysis](const std::string& v, std::string&)
    {
      analysis.cascade.push_back(v);
      return true;
    } });
  // The handler has nothing to store: analysis.deembed was filled by the scan above. The entry is
  // there so that the table consumes LEFT and lists the option in the help.
  table.add({ "--deembed", "", "LEFT RIGHT",
    "remove the fixtures LEFT (its port 2 faces the device) and RIGHT (its port 1 faces the "
    "device) from a measured two-port; '-' for no fixture on that side",
    [](const std::string&, std::string&) { return true; } });
  table.flag("--verbose", "-v", "also the library's own lines, on standard error", verbose);
  table.flag("--help", "-h", "print this help", help);
  table.add({ "--version", "", "", "print the version", nullptr });
  std::vector<std::string> files;
  std::string error;
  if (!table.parse(args, files, error))
  {
    return usage(error);
  }
  // Comes before the checks on files and combinations, so --help works without a FILE.
  if (help)
  {
    printHelp(table);
    return nori::app::ExitOk;
  }
  if (bandPass)
  {
    analysis.time.mode = nori::TimeDomainMode::BandPass;
  }
  if (files.size() > 1)
  {
    return usage("one file only");
  }
  // An empty argument is treated like a missing one: both end in "no file given".
  const std::string file = files.empty() ? std::string() : files.front();
  if (file.empty())
  {
    return usage("no file given");
  }
  const bool timeDomain = !analysis.timeParameter.empty();
  // Each output choice counts 1, so --csv with --figures makes 2 and is refused. A sum of 0 is
  // allowed and leads to the summary.
  if (int(csv) + int(noiseCsv) + int(figures) + int(timeDomain) + int(!writeTo.empty()) > 1)
  {
    return usage("--csv, --noise-csv, --figures, --time-domain and --write exclude each other");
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
  const bool chained = !analysis.cascade.empty() || !analysis.deembed.empty();
  if (!analysis.cascade.empty() && !analysis.deembed.empty())
  {
    return usage("--cascade and --deembed exclude each other");
  }
  if (noiseCsv && chained)
  {
    return usage("a cascade or a de-embedded network has no noise data for --noise-csv");
  }

  nori::NetworkData network;
  if (!readNetwork(file, ports, network))
  {
    return nori::app::ExitError;
  }
  // The options line belongs to FILE only; the networks of --cascade and --deembed have their own.
  gOptionLine = nullptr;
  // The order of the steps matters: the chain works on the networks as read, then mixed modes are
  // split into single-ended ports, and the new reference impedance is applied last, to the ports
  // that are actually printed.
  if (!applyChain(analysis, network))
  {
    return nori::app::ExitError;
  }
  // The network is both source and destination here. On failure, an empty mode list tells a
  // network that is not mixed-mode from one whose modes cannot be converted.
  if (singleEnded && !network.toSingleEnded(network))
  {
    std::cerr << kTool << ": error: " << file
              << (network.modes().empty()
                     ? ": not a mixed-mode network"
                     : ": a pair's modes do not see 2 Z and Z / 2 of one Z (renormalise first)")
              << '\n';
    return nori::app::ExitError;
  }
  // One equal impedance per port, with the count taken after the earlier steps: 50 on a two-port
  // gives the list 50, 50.
  if (renormalise > 0 && !network.renormalise(std::vector<std::complex<double>>(
                           static_cast<size_t>(network.portCount()), renormalise)))
  {
    std::cerr << kTool << ": error: " << file << ": the network has no S at " << renormalise
              << " ohm\n";
    return nori::app::ExitError;
  }
  // Detaches std::cout from C stdio so that it may buffer by itself, which is cheaper for long CSV
  // output. C output to the same stream could then appear out of order.
  std::ios::sync_with_stdio(false);
  if (!writeTo.empty())
  {
    nori::TouchstoneWriter writer;
    // Passes 0 when --version gave no file version, leaving the choice to the writer.
    writer.SetVersion(fileVersion);
    writer.SetFormat(format);
    if (!writer.Write(network, writeTo))
    {
      std::cerr << kTool << ": error: " << writer.errorMessage() << '\n';
      return nori::app::ExitError;
    }
  }
  else if (csv)
  {
    nori::NetworkCsvWriter writer;
    writer.SetParameter(kind);
    writer.SetFormat(format);
    if (!writer.Write(network, std::cout))
    {
      std::cerr << kTool << ": error: " << file << ": " << writer.errorMessage() << '\n';
      return nori::app::ExitError;
    }
  }
  else if (noiseCsv)
  {
    // Missing noise data is only a notice on standard error: the CSV writer still runs and the
    // exit status stays 0.
    if (network.noise().empty())
    {
      std::cerr << kTool << ": " << file << " holds no noise data\n";
    }
    nori::NetworkTextWriter::writeNoiseCsv(network, std::cout);
  }
  else if (figures)
  {
    // Tested on the final network, so it also holds for one that has been converted to
    // single-ended ports.
    if (network.portCount() != 2)
    {
      std::cerr << kTool << ": error: two-port figures need a two-port; " << file << " has "
                << network.portCount() << " ports\n";
      return nori::app::ExitError;
    }
    nori::NetworkAnalysisText::writeFiguresCsv(network, std::cout);
  }
  else if (timeDomain)
  {
    int to = 0, from = 0;
    nori::TimeDomainResponse response;
    // The name is parsed again, now against the real port count, to get the two port numbers. The
    // transform runs only if that succeeds, so error holds the reason of whichever step failed.
    if (!nori::NetworkCurves::parseParameter(
          analysis.timeParameter, network.portCount(), to, from, error) ||
        !nori::TimeDomain::transformParameter(network, to, from, analysis.time, response, error))
    {
      std::cerr << kTool << ": error: " << error << '\n';
      return nori::app::ExitError;
    }
    nori::NetworkAnalysisText::writeTimeDomainCsv(response, std::cout);
  }
  else
  {
    // The title records a cascade or a de-embedding, because the numbers are then no longer those
    // of FILE itself.
    nori::NetworkTextWriter::writeSummary(network,
      !analysis.cascade.empty()   ? file + ", cascaded"
      : !analysis.deembed.empty() ? file + ", de-embedded"
                                  : file,
      std::cout);
  }
  // Flushing before the test matters: a full disk or a closed pipe may show only when the buffered
  // text is written, and without the flush the tool could still report success.
  std::cout.flush();
  if (!std::cout)
  {
    std::cerr << kTool << ": error: cannot write the output\n";
    return nori::app::ExitError;
  }
  return nori::app::ExitOk;
}
