#pragma once

#include "noriExport.h"

#include <complex>
#include <cstddef>
#include <string>

namespace nori
{

/// What a Smith chart readout tells about one data marker: the reflection coefficient and the
/// quantities derived from it for the reference impedance of the chart. Built by
/// makeSmithChartReadout; SmithChartReadout hands it to the host when the user picks a marker.
struct NORI_EXPORT SmithChartReadoutValues
{
  /// Frequency of the marker in hertz.
  double frequencyHz = 0.0;
  /// Reflection coefficient Gamma (dimensionless, the chart plane coordinates x + jy).
  std::complex<double> gamma;
  /// Reference impedance the derived values use, in ohms (real, positive).
  double referenceOhms = 50.0;
  /// Z = R + jX in ohms; infinite parts where Gamma = 1 (open circuit).
  std::complex<double> impedance;
  /// Y = G + jB in siemens; infinite parts where Gamma = -1 (short circuit).
  std::complex<double> admittance;
  /// Voltage standing-wave ratio, 1 for a match, infinite for |Gamma| >= 1.
  double vswr = 1.0;
  /// Return loss in dB (positive for a passive load), infinite for a perfect match.
  double returnLossDb = 0.0;
  /// Which curve the marker belongs to (the order the curves were attached to the readout).
  int curve = 0;
  /// Index of the marker within its curve (its frequency index).
  std::size_t index = 0;
};

/// Z = Z0 (1 + Gamma) / (1 - Gamma), in ohms for a reference of Z0 ohms; (inf, 0) for the open
/// circuit Gamma = 1, where the plain formula divides by zero.
NORI_EXPORT std::complex<double> impedanceFromReflection(
  std::complex<double> gamma, double referenceOhms);

/// Y = (1 - Gamma) / (Z0 (1 + Gamma)), in siemens for a reference of Z0 ohms; (inf, 0) for the
/// short circuit Gamma = -1.
NORI_EXPORT std::complex<double> admittanceFromReflection(
  std::complex<double> gamma, double referenceOhms);

/// Every readout value of a marker at FREQUENCYHZ with reflection GAMMA on a chart referenced
/// to REFERENCEOHMS (VSWR and return loss as nori::vswr and nori::returnLossDb give them).
NORI_EXPORT SmithChartReadoutValues makeSmithChartReadout(
  double frequencyHz, std::complex<double> gamma, double referenceOhms);

/// The caption text of a readout, one quantity a line, ASCII only (the chart fonts need not hold
/// Greek letters): frequency with an SI prefix, |Gamma| and its angle in degrees, Z in ohms,
/// Y in siemens, VSWR and return loss in dB, four significant digits. Rounding noise is not
/// shown: a part of Z or Y below 1e-12 of the other reads 0, and |Gamma| below 1e-12 reads as a
/// perfect match.
NORI_EXPORT std::string formatSmithChartReadout(const SmithChartReadoutValues& values);

/// The caption's quantities one by one, as formatSmithChartReadout writes them, for a host that
/// lays them out in a table.
struct NORI_EXPORT SmithChartReadoutFields
{
  std::string frequency;    ///< "1.5 GHz"
  std::string magnitude;    ///< |Gamma|
  std::string angleDegrees; ///< the angle of Gamma in degrees
  std::string impedance;    ///< "R + jX ohm"
  std::string admittance;   ///< "G + jB S"
  std::string vswr;         ///< VSWR
  std::string returnLossDb; ///< return loss in dB, without the unit
};

/// The fields of the caption of VALUES, with its rounding rules.
NORI_EXPORT SmithChartReadoutFields formatSmithChartReadoutFields(
  const SmithChartReadoutValues& values);

/// A frequency in hertz with the SI prefix that keeps the mantissa in [1, 1000): "1.5 GHz".
NORI_EXPORT std::string formatFrequency(double hertz);

} // namespace nori
