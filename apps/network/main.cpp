// nori-network: prints what a network parameter file holds, as CSV or as a summary. A thin host:
// the reading, the conversions to S and the text come from the library.

#include "NetworkTextWriter.h"
#include "ToolArgs.h"
#include "TouchstoneReader.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{

const char* const kTool = "nori-network";

struct Option
{
  const char* name;
  const char* value; // nullptr for a flag
  const char* help;
};

const Option kOptions[] = {
  { "--csv", nullptr,
    "print the S parameters as CSV: freq_hz, then S<i>_<j>_re,S<i>_<j>_im for i, j = 1..N in "
    "row-major order (S2_1: from port 1 to port 2), referenced to the file's reference "
    "impedances, 17 significant digits" },
  { "--noise-csv", nullptr,
    "print the noise parameters as CSV: freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn (rn as "
    "the file gives it: normalised to the file's reference resistance R)" },
  { "--ports", "N", "port count of version 1 data in a file not named .sNp" },
  { "--help", nullptr, "print this help" },
  { "--version", nullptr, "print the version" },
};

void printHelp()
{
  std::cout
    << "usage: " << kTool << " FILE [--csv | --noise-csv] [--ports N]\n\n"
    << "Reads a network parameter file (version 1 .s1p ... .sNp, or version 2) and prints a\n"
    << "summary (ports, points, range, parameter, format, reference), or CSV.\n\n";
  // Option table, the help wrapped at 78 columns beside a 16-column left part.
  for (const Option& o : kOptions)
  {
    std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    left.resize(14, ' ');
    std::string line = "  " + left;
    for (const std::string& word : nori::app::split(o.help, ' '))
    {
      if (line.size() + word.size() + 1 > 78 && line.size() > 16)
      {
        std::cout << line << '\n';
        line = std::string(16, ' ');
      }
      line += (line.size() == 16 ? "" : " ") + word;
    }
    std::cout << line << '\n';
  }
  std::cout << "\nErrors: one line '" << kTool << ": error: FILE:LINE: reason', exit status 1; a\n"
            << "wrong command line gives exit status 2.\n";
}

int usage(const std::string& message)
{
  std::cerr << kTool << ": error: " << message << " (see --help)\n";
  return nori::app::ExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
  std::string file;
  bool csv = false, noiseCsv = false;
  int ports = 0;
  for (int k = 1; k < argc; ++k)
  {
    const std::string arg = argv[k];
    if (arg == "--help" || arg == "-h")
    {
      printHelp();
      return nori::app::ExitOk;
    }
    if (arg == "--version")
    {
      std::cout << nori::app::versionLine(kTool);
      return nori::app::ExitOk;
    }
    if (arg == "--csv")
    {
      csv = true;
    }
    else if (arg == "--noise-csv")
    {
      noiseCsv = true;
    }
    else if (arg == "--ports")
    {
      if (k + 1 >= argc || !nori::app::toInt(argv[k + 1], ports) || ports < 1)
      {
        return usage("--ports needs a whole number of at least 1");
      }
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
  if (csv && noiseCsv)
  {
    return usage("--csv and --noise-csv exclude each other");
  }

  nori::TouchstoneReader reader;
  reader.SetFileName(file);
  reader.SetPortCount(ports);
  if (!reader.Update())
  {
    std::cerr << kTool << ": error: " << reader.GetErrorMessage() << '\n';
    return nori::app::ExitError;
  }
  std::ios::sync_with_stdio(false);
  if (csv)
  {
    nori::NetworkTextWriter::writeScatteringCsv(reader.GetNetwork(), std::cout);
  }
  else if (noiseCsv)
  {
    if (reader.GetNetwork().noise().empty())
    {
      std::cerr << kTool << ": " << file << " holds no noise data\n";
    }
    nori::NetworkTextWriter::writeNoiseCsv(reader.GetNetwork(), std::cout);
  }
  else
  {
    nori::NetworkTextWriter::writeSummary(reader.GetNetwork(), file, std::cout);
  }
  std::cout.flush();
  if (!std::cout)
  {
    std::cerr << kTool << ": error: cannot write the output\n";
    return nori::app::ExitError;
  }
  return nori::app::ExitOk;
}
