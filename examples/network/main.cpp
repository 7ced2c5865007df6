// nori-network: prints what a network parameter file holds, as CSV or as a summary, and the
// analyses of it: two-port figures, time responses, cascades and de-embedding. A thin host: the
// reading, the conversions, the analyses and the text come from the library.

#include "NetworkAnalysisText.h"
#include "NetworkCascade.h"
#include "NetworkCurves.h"
#include "NetworkTextWriter.h"
#include "TimeDomain.h"
#include "ToolArgs.h"
#include "TouchstoneReader.h"

#include <algorithm>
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
  { "--figures", nullptr,
    "print the figures of a two-port as CSV: freq_hz,k,delta_mag,mu,mu_prime,msg_db,mag_db,"
    "max_gain_db,u, then the input and output stability circles (centre re and im, radius, "
    "stable_inside 1 or 0)" },
  { "--time-domain", "Sij",
    "print the time response of Sij as CSV: time_s,distance_m,impulse,step (low-pass: the band "
    "completed down to DC, frequencies whole multiples of their step) or "
    "time_s,distance_m,impulse_magnitude (--band-pass); the distance is half the round trip for "
    "a reflection" },
  { "--band-pass", nullptr, "band-pass mode of --time-domain: any evenly spaced band" },
  { "--window", "W", "window of --time-domain: kaiser (default), hann or rectangular" },
  { "--kaiser-beta", "B", "beta of the Kaiser window, default 6" },
  { "--velocity-factor", "V", "wave speed over the speed of light for the distance, default 1" },
  { "--cascade", "FILE",
    "follow the network by the two-port in FILE (port 2 to its port 1); may be repeated" },
  { "--deembed", "LEFT RIGHT",
    "remove the fixtures LEFT (its port 2 faces the device) and RIGHT (its port 1 faces the "
    "device) from a measured two-port; '-' for no fixture on that side" },
  { "--help", nullptr, "print this help" },
  { "--version", nullptr, "print the version" },
};

void printHelp()
{
  std::cout
    << "usage: " << kTool
    << " FILE [--csv | --noise-csv | --figures | --time-domain Sij] [--ports N]\n"
    << "       [--cascade FILE]... [--deembed LEFT RIGHT]\n\n"
    << "Reads a network parameter file (version 1 .s1p ... .sNp, or version 2) and prints a\n"
    << "summary (ports, points, range, parameter, format, reference), or CSV.\n\n";
  // Option table, the help wrapped at 78 columns beside a 16-column left part.
  for (const Option& o : kOptions)
  {
    std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    left.resize(std::max<size_t>(left.size() + 1, 14), ' ');
    std::string line = "  " + left;
    for (const std::string& word : nori::tools::split(o.help, ' '))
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
  return nori::tools::ExitUsage;
}

// Reads FILE into NETWORK; false after printing the reader's error line.
bool readNetwork(const std::string& file, int ports, nori::NetworkData& network)
{
  nori::TouchstoneReader reader;
  reader.SetFileName(file);
  reader.SetPortCount(ports);
  if (!reader.Update())
  {
    std::cerr << kTool << ": error: " << reader.GetErrorMessage() << '\n';
    return false;
  }
  network = reader.GetNetwork();
  return true;
}

// The analyses asked for on the command line.
struct Analysis
{
  std::vector<std::string> cascade;
  std::vector<std::string> deembed; // LEFT, RIGHT; "-" for none
  std::string timeParameter;
  nori::TimeDomainOptions time;
};

// The network the analyses make of NETWORK (a cascade or a de-embedded device), in place; false
// after printing the error line.
bool applyChain(const Analysis& analysis, nori::NetworkData& network)
{
  std::string error;
  for (const std::string& file : analysis.cascade)
  {
    nori::NetworkData next, joined;
    if (!readNetwork(file, 0, next))
    {
      return false;
    }
    if (!nori::NetworkCascade::cascade(network, next, joined, error))
    {
      std::cerr << kTool << ": error: " << file << ": " << error << '\n';
      return false;
    }
    network = std::move(joined);
  }
  if (!analysis.deembed.empty())
  {
    nori::NetworkData sides[2], device;
    for (int k = 0; k < 2; ++k)
    {
      if (analysis.deembed[k] != "-" && !readNetwork(analysis.deembed[k], 0, sides[k]))
      {
        return false;
      }
    }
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
  std::string file;
  bool csv = false, noiseCsv = false, figures = false;
  int ports = 0;
  Analysis analysis;
  for (int k = 1; k < argc; ++k)
  {
    const std::string arg = argv[k];
    if (arg == "--help" || arg == "-h")
    {
      printHelp();
      return nori::tools::ExitOk;
    }
    if (arg == "--version")
    {
      std::cout << nori::tools::versionLine(kTool);
      return nori::tools::ExitOk;
    }
    if (arg == "--csv")
    {
      csv = true;
    }
    else if (arg == "--noise-csv")
    {
      noiseCsv = true;
    }
    else if (arg == "--figures")
    {
      figures = true;
    }
    else if (arg == "--band-pass")
    {
      analysis.time.mode = nori::TimeDomainMode::BandPass;
    }
    else if (arg == "--time-domain" || arg == "--cascade" || arg == "--window")
    {
      if (k + 1 >= argc)
      {
        return usage(arg + " needs a value");
      }
      const std::string value = argv[++k];
      if (arg == "--time-domain")
      {
        int to = 0, from = 0;
        std::string error;
        // The name's form here; whether the file has those ports once it is read.
        if (!nori::NetworkCurves::parseParameter(value, 1 << 30, to, from, error))
        {
          return usage(error);
        }
        analysis.timeParameter = value;
      }
      else if (arg == "--cascade")
      {
        analysis.cascade.push_back(value);
      }
      else if (value == "kaiser" || value == "hann" || value == "rectangular")
      {
        analysis.time.window = value == "kaiser" ? nori::TimeDomainWindow::Kaiser
                               : value == "hann" ? nori::TimeDomainWindow::Hann
                                                 : nori::TimeDomainWindow::Rectangular;
      }
      else
      {
        return usage("--window takes kaiser, hann or rectangular, not '" + value + "'");
      }
    }
    else if (arg == "--kaiser-beta" || arg == "--velocity-factor")
    {
      double value = 0;
      if (k + 1 >= argc || !nori::tools::toDouble(argv[k + 1], value))
      {
        return usage(arg + " needs a number");
      }
      ++k;
      (arg == "--kaiser-beta" ? analysis.time.kaiserBeta : analysis.time.velocityFactor) = value;
    }
    else if (arg == "--deembed")
    {
      if (k + 2 >= argc)
      {
        return usage("--deembed needs two files, LEFT and RIGHT ('-' for none)");
      }
      analysis.deembed = { argv[k + 1], argv[k + 2] };
      k += 2;
    }
    else if (arg == "--ports")
    {
      if (k + 1 >= argc || !nori::tools::toInt(argv[k + 1], ports) || ports < 1)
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
  const bool timeDomain = !analysis.timeParameter.empty();
  if (int(csv) + int(noiseCsv) + int(figures) + int(timeDomain) > 1)
  {
    return usage("--csv, --noise-csv, --figures and --time-domain exclude each other");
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
  if (!readNetwork(file, ports, network) || !applyChain(analysis, network))
  {
    return nori::tools::ExitError;
  }
  std::ios::sync_with_stdio(false);
  if (csv)
  {
    nori::NetworkTextWriter::writeScatteringCsv(network, std::cout);
  }
  else if (noiseCsv)
  {
    if (network.noise().empty())
    {
      std::cerr << kTool << ": " << file << " holds no noise data\n";
    }
    nori::NetworkTextWriter::writeNoiseCsv(network, std::cout);
  }
  else if (figures)
  {
    if (network.portCount() != 2)
    {
      std::cerr << kTool << ": error: two-port figures need a two-port; " << file << " has "
                << network.portCount() << " ports\n";
      return nori::tools::ExitError;
    }
    nori::NetworkAnalysisText::writeFiguresCsv(network, std::cout);
  }
  else if (timeDomain)
  {
    int to = 0, from = 0;
    std::string error;
    nori::TimeDomainResponse response;
    if (!nori::NetworkCurves::parseParameter(
          analysis.timeParameter, network.portCount(), to, from, error) ||
        !nori::TimeDomain::transformParameter(network, to, from, analysis.time, response, error))
    {
      std::cerr << kTool << ": error: " << error << '\n';
      return nori::tools::ExitError;
    }
    nori::NetworkAnalysisText::writeTimeDomainCsv(response, std::cout);
  }
  else
  {
    nori::NetworkTextWriter::writeSummary(network,
      !analysis.cascade.empty()   ? file + ", cascaded"
      : !analysis.deembed.empty() ? file + ", de-embedded"
                                  : file,
      std::cout);
  }
  std::cout.flush();
  if (!std::cout)
  {
    std::cerr << kTool << ": error: cannot write the output\n";
    return nori::tools::ExitError;
  }
  return nori::tools::ExitOk;
}
