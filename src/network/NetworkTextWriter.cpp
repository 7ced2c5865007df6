/*
 * Formats a network as text in three independent ways: two CSV tables and one summary for people.
 * The tables send their numbers through put(), which keeps full precision, while the summary uses
 * the rounding helpers for frequencies and impedances. Nothing is stored between calls, and the
 * stream's state is not checked here.
 */
#include "NetworkTextWriter.h"

#include "NetworkConversions.h"
#include "NetworkData.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace nori
{
namespace
{

// V with 17 significant digits, enough to read back the same double.
void put(std::ostream& out, double v)
{
  // The longest result, such as -1.7976931348623157e+308, has 24 characters, so it fits and n is
  // the true length.
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.17g", v);
  out.write(text, n);
}

// A frequency with a unit chosen from its size, for people.
std::string frequencyText(double hz)
{
  const char* units[] = { "Hz", "kHz", "MHz", "GHz", "THz" };
  int u = 0;
  double v = hz;
  // Stops at the last unit, so larger values stay in THz. 2.4e9 is divided three times and prints
  // as "2.4 GHz".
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
    // The + flag always prints the sign of the imaginary part, which joins the two numbers: 50-10j
    // or 50+10j.
    std::snprintf(text, sizeof text, "%.10g%+.10gj", z.real(), z.imag());
  }
  return text;
}

} // namespace

void NetworkTextWriter::writeScatteringCsv(const NetworkData& network, std::ostream& out)
{
  const int n = network.portCount();
  out << "freq_hz";
  for (int i = 1; i <= n; ++i)
  {
    for (int j = 1; j <= n; ++j)
    {
      out << ",S" << i << '_' << j << "_re,S" << i << '_' << j << "_im";
    }
  }
  out << '\n';
  for (size_t f = 0; f < network.frequencyCount(); ++f)
  {
    put(out, network.frequencies()[f]);
    for (int i = 0; i < n; ++i)
    {
      for (int j = 0; j < n; ++j)
      {
        const Complex s = network.s(f, i, j);
        out << ',';
        put(out, s.real());
        out << ',';
        put(out, s.imag());
      }
    }
    out << '\n';
  }
}

void NetworkTextWriter::writeNoiseCsv(const NetworkData& network, std::ostream& out)
{
  out << "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn\n";
  for (const NetworkData::NoisePoint& p : network.noise())
  {
    for (double v : { p.frequency, p.nfminDb, std::abs(p.gammaOpt), phaseDeg(p.gammaOpt) })
    {
      put(out, v);
      out << ',';
    }
    // Written outside the loop because the loop puts a comma after each of its values, and the
    // last column must not have one.
    put(out, p.rn);
    out << '\n';
  }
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
  // One blank shorter than the other labels, because every impedance below brings its own leading
  // blank.
  out << "reference ";
  const auto& refs = network.references();
  bool same = true;
  for (const Complex& r : refs)
  {
    same = same && r == refs.front();
  }
  // With no references the flag is still true, so the emptiness test is what guards front().
  if (same && !refs.empty())
  {
    out << ' ' << impedanceText(refs.front()) << " ohm";
  }
  else
  {
    for (const Complex& r : refs)
    {
      out << ' ' << impedanceText(r);
    }
    out << " ohm";
  }
  out << '\n';
  out << "noise      " << network.noise().size() << " points\n";
}

} // namespace nori
