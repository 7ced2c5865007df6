// nori-network: prints what a network parameter file holds, as CSV or as a summary. A thin host:
// the reading, the conversions to S and the text come from the library.

#include "LibraryOutput.h"
#include "NetworkFileReader.h"
#include "NetworkTextWriter.h"
#include "OptionTable.h"
#include "ToolArgs.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{

const char* const kTool = "nori-network";

void printHelp(const nori::app::OptionTable& table)
{
  std::cout
    << "usage: " << kTool << " FILE [--csv | --noise-csv] [--ports N]\n\n"
    << "Reads a network parameter file (version 1 .s1p ... .sNp, or version 2), the impedance\n"
    << "sweep of a NEC-2 output or an openEMS port (port_ut_N with port_it_N beside it) and\n"
    << "prints a summary (ports, points, range, parameter, format, reference), or CSV. A\n"
    << "solver's input impedances are a one-port against 50 ohms.\n\n"
    << table.describe(16);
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
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version")
  {
    std::cout << nori::app::versionLine(kTool);
    return nori::app::ExitOk;
  }
  bool csv = false, noiseCsv = false, help = false, verbose = false;
  int ports = 0;
  nori::app::OptionTable table;
  table.flag("--csv", "",
    "print the S parameters as CSV: freq_hz, then S<i>_<j>_re,S<i>_<j>_im for i, j = 1..N in "
    "row-major order (S2_1: from port 1 to port 2), referenced to the file's reference "
    "impedances, 17 significant digits",
    csv);
  table.flag("--noise-csv", "",
    "print the noise parameters as CSV: freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn (rn as "
    "the file gives it: normalised to the file's reference resistance R)",
    noiseCsv);
  table.add({ "--ports", "", "N", "port count of version 1 data in a file not named .sNp",
    [&ports](const std::string& v, std::string& e)
    {
      if (!nori::app::toInt(v, ports) || ports < 1)
      {
        e = "--ports needs a whole number of at least 1";
        return false;
      }
      return true;
    } });
  table.flag("--verbose", "-v", "also the library's own lines, on standard error", verbose);
  table.flag("--help", "-h", "print this help", help);
  table.add({ "--version", "", "", "print the version", nullptr });
  std::vector<std::string> files;
  std::string error;
  if (!table.parse(args, files, error))
  {
    return usage(error);
  }
  if (help)
  {
    printHelp(table);
    return nori::app::ExitOk;
  }
  if (files.size() > 1)
  {
    return usage("one file only");
  }
  const std::string file = files.empty() ? std::string() : files.front();
  if (file.empty())
  {
    return usage("no file given");
  }
  if (csv && noiseCsv)
  {
    return usage("--csv and --noise-csv exclude each other");
  }

  nori::NetworkFileReader reader;
  reader.setFileName(file);
  reader.setPortCount(ports);
  bool read = false;
  {
    const nori::app::LibraryOutput libraryLines(nori::app::LibraryOutput::standardError(verbose));
    read = reader.update();
  }
  if (!read)
  {
    std::cerr << kTool << ": error: " << reader.errorMessage() << '\n';
    return nori::app::ExitError;
  }
  std::ios::sync_with_stdio(false);
  if (csv)
  {
    nori::NetworkTextWriter::writeScatteringCsv(reader.network(), std::cout);
  }
  else if (noiseCsv)
  {
    if (reader.network().noise().empty())
    {
      std::cerr << kTool << ": " << file << " holds no noise data\n";
    }
    nori::NetworkTextWriter::writeNoiseCsv(reader.network(), std::cout);
  }
  else
  {
    nori::NetworkTextWriter::writeSummary(reader.network(), file, std::cout);
  }
  std::cout.flush();
  if (!std::cout)
  {
    std::cerr << kTool << ": error: cannot write the output\n";
    return nori::app::ExitError;
  }
  return nori::app::ExitOk;
}
