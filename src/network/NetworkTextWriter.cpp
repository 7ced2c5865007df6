/*
 * Turns a network into text on a caller's stream: two CSV tables and an aligned summary. The
 * scattering table is handed to NetworkCsvWriter, and the noise table borrows that class's number
 * formatting. The summary prints frequencies and impedances through two local helpers, rounded to
 * ten significant digits.
 */
#include "NetworkTextWriter.h"

#include "NetworkConversions.h"
#include "NetworkCsvWriter.h"
#include "NetworkData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace nori
{
namespace
{

// A frequency with a unit chosen from its size, for people.
std::string frequencyText(double hz)
{
  const char* units[] = { "Hz", "kHz", "MHz", "GHz", "THz" };
  int u = 0;
  double v = hz;
  // The bound on u keeps the index inside the five units: 2.45e9 is divided three times and gives
  // 2.45 GHz, while 1e15 stops at 1000 THz.
  while (u < 4 && std::fabs(v) >= 1000.0)
  {
    v /= 1000.0;
    ++u;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.10g %s", v, units[u]);
  return text;
}

std::string impedanceText(Complex z)
{
  char text[64];
  if (z.imag() == 0.0)
  {
    std::snprintf(text, sizeof text, "%.10g", z.real());
  }
  else
  {
    // The forced sign separates the two parts, as in 50-12.5j.
    std::snprintf(text, sizeof text, "%.10g%+.10gj", z.real(), z.imag());
  }
  return text;
}

} // namespace

void NetworkTextWriter::writeScatteringCsv(const NetworkData& network, std::ostream& out)
{
  NetworkCsvWriter().Write(network, out);
}

void NetworkTextWriter::writeNoiseCsv(const NetworkData& network, std::ostream& out)
{
  std::string text = "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn\n";
  for (const NetworkData::NoisePoint& p : network.noise())
  {
    // The file's own magnitude and angle where it gave them: the same digits back.
    const bool given = std::isfinite(p.gammaOptMagnitude) && std::isfinite(p.gammaOptAngleDeg);
    // Both parts come from one source: if either recorded value is NaN, both are computed from
    // gammaOpt.
    const double mag = given ? p.gammaOptMagnitude : std::abs(p.gammaOpt);
    const double deg = given ? p.gammaOptAngleDeg : phaseDeg(p.gammaOpt);
    for (double v : { p.frequency, p.nfminDb, mag, deg })
    {
      NetworkCsvWriter::appendNumber(text, v);
      text += ',';
    }
    // Written outside the loop so that the row ends without a comma.
    NetworkCsvWriter::appendNumber(text, p.rn);
    text += '\n';
  }
  out << text;
}

void NetworkTextWriter::writeSummary(
  const NetworkData& network, const std::string& fileName, std::ostream& out)
{
  const auto& f = network.frequencies();
  out << "file       " << fileName << '\n';
  out << "version    " << network.sourceVersion() << '\n';
  out << "ports      " << network.portCount() << '\n';
  out << "points     " << network.frequencyCount() << '\n';
  if (!f.empty())
  {
    out << "range      " << frequencyText(f.front()) << " to " << frequencyText(f.back()) << '\n';
  }
  out << "parameter  " << parameterName(network.sourceParameter()) << '\n';
  out << "format     " << formatName(network.sourceFormat()) << '\n';
  // One space narrower than the labels above, because each item that follows brings its own
  // leading space.
  out << "reference ";
  const auto& refs = network.references();
  // Equal values collapse to one: {50, 50} gives 50 ohm and {50, 75} gives 50 75 ohm. The min
  // keeps an empty list from being indexed.
  const auto portList = [&out](const std::vector<Complex>& list)
  {
    bool same = true;
    for (const Complex& r : list)
    {
      same = same && r == list.front();
    }
    for (size_t k = 0; k < (same ? std::min<size_t>(list.size(), 1) : list.size()); ++k)
    {
      out << ' ' << impedanceText(list[k]);
    }
    out << " ohm";
  };
  // The frequency test also protects front(), back() and size() - 1 below.
  if (!network.frequencyReferences().empty() && !f.empty())
  {
    // The solver's port impedances, frequency by frequency: the first and the last.
    out << " per frequency, at " << frequencyText(f.front()) << ':';
    portList(network.referencesAt(0));
    out << "; at " << frequencyText(f.back()) << ':';
    portList(network.referencesAt(f.size() - 1));
  }
  else
  {
    portList(refs);
  }
  out << '\n';
  if (!network.modes().empty())
  {
    out << "modes     ";
    for (size_t k = 0; k < network.modes().size(); ++k)
    {
      const NetworkMode& m = network.modes()[k];
      // A pair on ports 1 and 2 prints D1=1,2 C1=1,2, and single-ended port 5 prints S5=5.
      out << ' ' << network.portLabel(static_cast<int>(k)) << '=' << m.first;
      if (m.kind != NetworkMode::Kind::SingleEnded)
      {
        out << ',' << m.second;
      }
    }
    out << '\n';
  }
  out << "noise      " << network.noise().size() << " points\n";
}

} // namespace nori
