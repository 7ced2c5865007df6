/*
 * Turns one reflection coefficient into the numbers and the caption text of a marker readout.
 * makeSmithChartReadout derives the electrical quantities from Gamma,
 * formatSmithChartReadoutFields turns them into strings, and formatSmithChartReadout joins those
 * into the caption. Rounding and noise suppression happen only while formatting, so the stored
 * values keep their full precision.
 */
#include "SmithChartReadoutValues.h"

#include "NetworkConversions.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace nori
{
namespace
{
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double DegreesPerRadian = 57.29577951308232;

std::string number(double value)
{
  // The C library may print an infinity as "inf" or "infinity"; this fixes one spelling.
  if (std::isinf(value))
  {
    return value > 0 ? "inf" : "-inf";
  }
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.4g", value);
  return buffer;
}

// Below this fraction of the larger part, a part of a complex value is rounding noise.
constexpr double NoiseFraction = 1e-12;
// A reflection this small is a match to the precision of any measurement.
constexpr double MatchedMagnitude = 1e-12;

double cleanPart(double part, double other)
{
  // Relative test: beside 50, a part of 1e-15 is under 5e-11 and becomes 0. Beside an exact 0 the
  // part is kept, however small.
  return std::abs(part) < NoiseFraction * std::abs(other) ? 0.0 : part;
}

// "R + jX UNIT" with the sign of X in front of the j (a negative zero reads + j0).
std::string complexText(std::complex<double> value, const char* unit)
{
  // Both calls read the old value, because the pair is complete before it is assigned.
  value = { cleanPart(value.real(), value.imag()), cleanPart(value.imag(), value.real()) };
  const double im = value.imag();
  return number(value.real()) + (im < 0.0 ? " - j" : " + j") + number(std::abs(im)) + " " + unit;
}
} // namespace

std::complex<double> impedanceFromReflection(std::complex<double> gamma, double referenceOhms)
{
  // Exact comparison: a Gamma merely close to 1 still goes through inputImpedance.
  if (gamma == 1.0)
  {
    return { Infinity, 0.0 };
  }
  return inputImpedance(gamma, referenceOhms);
}

std::complex<double> admittanceFromReflection(std::complex<double> gamma, double referenceOhms)
{
  if (gamma == -1.0)
  {
    return { Infinity, 0.0 };
  }
  return inputAdmittance(gamma, referenceOhms);
}

SmithChartReadoutValues makeSmithChartReadout(
  double frequencyHz, std::complex<double> gamma, double referenceOhms)
{
  // The curve and index members stay 0 here; a caller that needs them sets them afterwards.
  SmithChartReadoutValues values;
  values.frequencyHz = frequencyHz;
  values.gamma = gamma;
  values.referenceOhms = referenceOhms;
  values.impedance = impedanceFromReflection(gamma, referenceOhms);
  values.admittance = admittanceFromReflection(gamma, referenceOhms);
  values.vswr = vswr(gamma);
  values.returnLossDb = returnLossDb(gamma);
  return values;
}

std::string formatFrequency(double hertz)
{
  static const char* const Prefixes[] = { "Hz", "kHz", "MHz", "GHz", "THz" };
  int prefix = 0;
  double mantissa = hertz;
  // 1.5e9 is divided three times and gives "1.5 GHz". The bound of 4 keeps the index inside
  // Prefixes, so 2e15 reads "2000 THz".
  while (prefix < 4 && std::abs(mantissa) >= 1000.0)
  {
    mantissa /= 1000.0;
    ++prefix;
  }
  return number(mantissa) + " " + Prefixes[prefix];
}

SmithChartReadoutFields formatSmithChartReadoutFields(const SmithChartReadoutValues& given)
{
  // Everything is derived again from a Gamma of exactly 0, since zeroing the magnitude alone would
  // leave a meaningless angle of the noise on show.
  const SmithChartReadoutValues values =
    std::abs(given.gamma) < MatchedMagnitude
      ? makeSmithChartReadout(given.frequencyHz, 0.0, given.referenceOhms)
      : given;
  SmithChartReadoutFields fields;
  fields.frequency = formatFrequency(values.frequencyHz);
  fields.magnitude = number(std::abs(values.gamma));
  // std::arg lies within -pi to pi, so Gamma = -0.5j reads -90, not 270.
  fields.angleDegrees = number(std::arg(values.gamma) * DegreesPerRadian);
  fields.impedance = complexText(values.impedance, "ohm");
  fields.admittance = complexText(values.admittance, "S");
  fields.vswr = number(values.vswr);
  fields.returnLossDb = number(values.returnLossDb);
  return fields;
}

std::string formatSmithChartReadout(const SmithChartReadoutValues& values)
{
  const SmithChartReadoutFields f = formatSmithChartReadoutFields(values);
  return f.frequency + "\n|Gamma| " + f.magnitude + " at " + f.angleDegrees + " deg\nZ " +
         f.impedance + "\nY " + f.admittance + "\nVSWR " + f.vswr + "\nRL " + f.returnLossDb +
         " dB";
}

} // namespace nori
