#pragma once

// Figures of merit of a two-port amplifier from its scattering matrix, and the circles of the
// reflection-coefficient plane that a designer draws on the Smith chart. Pure functions: inputs
// in, result out. S is the 2 x 2 matrix (s11, s12, s21, s22), row-major, at one real reference
// impedance Z0 at both ports; reflection coefficients Gs (source) and Gl (load) are taken at
// that reference. Delta = s11 s22 - s12 s21. Gains are power ratios (not dB) unless named Db.

#include "NetworkData.h"
#include "noriExport.h"

#include <complex>
#include <vector>

namespace nori
{

/// A circle of the reflection-coefficient plane.
struct GammaCircle
{
  std::complex<double> centre; ///< centre, a reflection coefficient
  double radius = 0;           ///< radius (the rim of the chart is 1)
};

/// A stability circle and which side of it is stable.
struct StabilityCircle
{
  GammaCircle circle; ///< where the other port's reflection has magnitude 1
  /// True when the points inside the circle are the stable ones (for a passive termination).
  bool stableInside = false;
};

/// Two-port figures and circles.
class NORI_EXPORT TwoPortFigures
{
public:
  /// Determinant Delta = s11 s22 - s12 s21.
  static std::complex<double> delta(const std::vector<std::complex<double>>& s);
  /// Rollett factor K = (1 - |s11|^2 - |s22|^2 + |Delta|^2) / (2 |s12 s21|); +inf for a
  /// unilateral network (s12 s21 = 0).
  static double rollettK(const std::vector<std::complex<double>>& s);
  /// Edwards-Sinsky mu = (1 - |s11|^2) / (|s22 - Delta conj(s11)| + |s12 s21|): the distance from
  /// the centre to the nearest unstable load; mu > 1 alone means unconditional stability.
  static double mu(const std::vector<std::complex<double>>& s);
  /// mu' = (1 - |s22|^2) / (|s11 - Delta conj(s22)| + |s12 s21|), the same at the source side.
  static double muPrime(const std::vector<std::complex<double>>& s);
  /// Maximum stable gain |s21| / |s12| (+inf when s12 = 0).
  static double maximumStableGain(const std::vector<std::complex<double>>& s);
  /// Maximum available gain with both ports conjugately matched, |s21 / s12| (K - sqrt(K^2 - 1));
  /// NaN unless K >= 1; |s21|^2 / ((1 - |s11|^2)(1 - |s22|^2)) for a unilateral network.
  static double maximumAvailableGain(const std::vector<std::complex<double>>& s);
  /// The highest gain a designer can have: MAG where K >= 1 (unconditionally matched), MSG
  /// elsewhere.
  static double maximumGain(const std::vector<std::complex<double>>& s);
  /// Unilateral figure of merit U = |s11 s12 s21 s22| / ((1 - |s11|^2)(1 - |s22|^2)): the
  /// transducer gain lies within 1 / (1 + U)^2 and 1 / (1 - U)^2 of its unilateral value.
  static double unilateralFigure(const std::vector<std::complex<double>>& s);

  /// Reflection coefficient into port 1 with port 2 loaded by Gl:
  /// s11 + s12 s21 Gl / (1 - s22 Gl).
  static std::complex<double> inputReflection(
    const std::vector<std::complex<double>>& s, std::complex<double> gammaLoad);
  /// Reflection coefficient into port 2 with port 1 driven from Gs:
  /// s22 + s12 s21 Gs / (1 - s11 Gs).
  static std::complex<double> outputReflection(
    const std::vector<std::complex<double>>& s, std::complex<double> gammaSource);
  /// Available power gain from a source Gs:
  /// |s21|^2 (1 - |Gs|^2) / (|1 - s11 Gs|^2 (1 - |Gout|^2)).
  static double availableGain(
    const std::vector<std::complex<double>>& s, std::complex<double> gammaSource);

  /// Input stability circle (source plane, where |Gout| = 1): centre
  /// conj(s11 - Delta conj(s22)) / (|s11|^2 - |Delta|^2), radius |s12 s21| / ||s11|^2 - |Delta|^2|.
  /// Stable inside when the centre of the chart is stable (|s22| < 1) and lies inside, or neither.
  static StabilityCircle inputStabilityCircle(const std::vector<std::complex<double>>& s);
  /// Output stability circle (load plane, where |Gin| = 1): centre
  /// conj(s22 - Delta conj(s11)) / (|s22|^2 - |Delta|^2), radius |s12 s21| / ||s22|^2 - |Delta|^2|.
  static StabilityCircle outputStabilityCircle(const std::vector<std::complex<double>>& s);
  /// Source reflections of available gain GAINDB (dB): with g = G / |s21|^2 and
  /// C1 = s11 - Delta conj(s22), centre g conj(C1) / (1 + g (|s11|^2 - |Delta|^2)), radius
  /// sqrt(1 - 2 K |s12 s21| g + |s12 s21|^2 g^2) / |1 + g (|s11|^2 - |Delta|^2)|. Radius NaN when
  /// no source reaches that gain.
  static GammaCircle availableGainCircle(const std::vector<std::complex<double>>& s, double gainDb);

  /// Noise figure (dB) from a source Gs, for the noise parameters NFmin (dB), Gopt and
  /// rn = Rn / Z0: F = Fmin + 4 rn |Gs - Gopt|^2 / ((1 - |Gs|^2) |1 + Gopt|^2), F and Fmin linear.
  static double noiseFigureDb(
    double nfminDb, std::complex<double> gammaOpt, double rn, std::complex<double> gammaSource);
  /// rn = Rn / Z0 of the noise point POINT of NETWORK, the form the noise formulas take, Z0 being
  /// NETWORK's noiseReference() (the reference of Gopt too). NetworkData keeps rn in ohms, so
  /// this is the one place that divides it by that reference.
  static double normalisedNoiseResistance(
    const NetworkData& network, const NetworkData::NoisePoint& point);
  /// Source reflections of noise figure NFDB (dB): with N = (F - Fmin) |1 + Gopt|^2 / (4 rn),
  /// centre Gopt / (1 + N), radius sqrt(N (N + 1 - |Gopt|^2)) / (1 + N). Radius NaN below NFmin.
  static GammaCircle noiseFigureCircle(
    double nfminDb, std::complex<double> gammaOpt, double rn, double nfDb);
};

} // namespace nori
