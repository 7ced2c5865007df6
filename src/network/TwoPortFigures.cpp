/*
 * Evaluates closed formulas for the stability, gain and noise of a two-port and for the circles
 * that go with them; no state is kept between calls. The matrix is read at indices 0 to 3 as s11,
 * s12, s21, s22, so callers must pass at least four entries. delta() and rollettK() feed the gain
 * and circle functions, and source-side and load-side variants differ by exchanging s11 and s22.
 * Infinity stands for a ratio whose feedback term is zero, and NaN for a gain or circle that does
 * not exist.
 */
#include "TwoPortFigures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nori
{
namespace
{

using Complex = std::complex<double>;
using Matrix = std::vector<Complex>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Radicands this far below zero are rounding of a zero-radius circle.
constexpr double kRounding = 1e-12;

// std::norm is already the squared magnitude, so no square root is taken.
double norm2(Complex c)
{
  return std::norm(c);
}

double fromDb(double db)
{
  return std::pow(10.0, db / 10.0);
}

// The stability circle of one port's plane: D = |s_ii|^2 - |Delta|^2 with C = s_ii - Delta
// conj(s_jj); the chart's centre maps to s_jj on the other port.
StabilityCircle stabilityCircle(Complex sii, Complex sjj, Complex product, Complex det)
{
  StabilityCircle result;
  // The sign of d is kept for the centre, where a negative value flips it to the opposite side of
  // the origin, and dropped for the radius.
  const double d = norm2(sii) - norm2(det);
  result.circle.centre = std::conj(sii - det * std::conj(sjj)) / d;
  result.circle.radius = std::abs(product) / std::abs(d);
  const bool centreStable = std::abs(sjj) < 1.0;
  const bool centreInside = std::abs(result.circle.centre) < result.circle.radius;
  // The origin is a termination of zero reflection, where the other port shows just s_jj, so its
  // stability is known. The rim separates stable from unstable points: with |s_jj| < 1, a centre
  // at distance 2 and a radius of 0.5, the origin is stable and outside, so the result is false.
  result.stableInside = centreStable == centreInside;
  return result;
}

} // namespace

Complex TwoPortFigures::delta(const Matrix& s)
{
  return s[0] * s[3] - s[1] * s[2];
}

double TwoPortFigures::rollettK(const Matrix& s)
{
  const double p = std::abs(s[1] * s[2]);
  if (p == 0.0)
  {
    return kInf;
  }
  return (1.0 - norm2(s[0]) - norm2(s[3]) + norm2(delta(s))) / (2.0 * p);
}

double TwoPortFigures::mu(const Matrix& s)
{
  return (1.0 - norm2(s[0])) /
         (std::abs(s[3] - delta(s) * std::conj(s[0])) + std::abs(s[1] * s[2]));
}

double TwoPortFigures::muPrime(const Matrix& s)
{
  // This is mu() with the ports exchanged; Delta and s12 s21 are unchanged by that.
  return (1.0 - norm2(s[3])) /
         (std::abs(s[0] - delta(s) * std::conj(s[3])) + std::abs(s[1] * s[2]));
}

double TwoPortFigures::maximumStableGain(const Matrix& s)
{
  const double s12 = std::abs(s[1]);
  return s12 == 0.0 ? kInf : std::abs(s[2]) / s12;
}

double TwoPortFigures::maximumAvailableGain(const Matrix& s)
{
  // K is infinite here and the general formula would end in infinity minus infinity, so its limit
  // is used. With s11 = s22 = 0 and s21 = 2 the gain is 4.
  if (std::abs(s[1] * s[2]) == 0.0)
  {
    return norm2(s[2]) / ((1.0 - norm2(s[0])) * (1.0 - norm2(s[3])));
  }
  const double k = rollettK(s);
  // The negated form also catches a NaN K, and it keeps the square root below real.
  if (!(k >= 1.0))
  {
    return kNaN;
  }
  // At K = 1 the factor is 1 and the result equals the maximum stable gain; at K = 1.25 it is 1.25
  // - 0.75 = 0.5.
  return maximumStableGain(s) * (k - std::sqrt(k * k - 1.0));
}

double TwoPortFigures::maximumGain(const Matrix& s)
{
  const double mag = maximumAvailableGain(s);
  // NaN is the signal for K below 1. Both gains coincide at K = 1, so there is no jump at the
  // switch.
  return std::isnan(mag) ? maximumStableGain(s) : mag;
}

double TwoPortFigures::unilateralFigure(const Matrix& s)
{
  return std::abs(s[0] * s[1] * s[2] * s[3]) / ((1.0 - norm2(s[0])) * (1.0 - norm2(s[3])));
}

Complex TwoPortFigures::inputReflection(const Matrix& s, Complex gammaLoad)
{
  return s[0] + s[1] * s[2] * gammaLoad / (1.0 - s[3] * gammaLoad);
}

Complex TwoPortFigures::outputReflection(const Matrix& s, Complex gammaSource)
{
  return s[3] + s[1] * s[2] * gammaSource / (1.0 - s[0] * gammaSource);
}

double TwoPortFigures::availableGain(const Matrix& s, Complex gammaSource)
{
  // The output mismatch depends on the source through the feedback, so it is computed first. For a
  // zero source reflection the gain reduces to |s21|^2 / (1 - |s22|^2).
  const Complex out = outputReflection(s, gammaSource);
  return norm2(s[2]) * (1.0 - norm2(gammaSource)) /
         (norm2(1.0 - s[0] * gammaSource) * (1.0 - norm2(out)));
}

StabilityCircle TwoPortFigures::inputStabilityCircle(const Matrix& s)
{
  return stabilityCircle(s[0], s[3], s[1] * s[2], delta(s));
}

StabilityCircle TwoPortFigures::outputStabilityCircle(const Matrix& s)
{
  return stabilityCircle(s[3], s[0], s[1] * s[2], delta(s));
}

GammaCircle TwoPortFigures::availableGainCircle(const Matrix& s, double gainDb)
{
  const Complex det = delta(s);
  const double g = fromDb(gainDb) / norm2(s[2]);
  const double p = std::abs(s[1] * s[2]);
  const double k = rollettK(s);
  const Complex c1 = s[0] - det * std::conj(s[3]);
  const double d = 1.0 + g * (norm2(s[0]) - norm2(det));
  // For a unilateral network K p is finite: 1 - |s11|^2 - |s22|^2 + |Delta|^2 over 2.
  const double kp = p == 0.0 ? 0.5 * (1.0 - norm2(s[0]) - norm2(s[3]) + norm2(det)) : k * p;
  // With only s21 = 2 non-zero, kp is 0.5 and a gain of 2 (3.01 dB) gives g = 0.5, a radicand of
  // 0.5 and a radius of 0.707. At the maximum gain of 4, g is 1 and the circle shrinks to a point.
  const double under = 1.0 - 2.0 * kp * g + p * p * g * g;
  GammaCircle circle;
  circle.centre = g * std::conj(c1) / d;
  // At MAG the radicand is zero up to rounding.
  circle.radius = under >= -kRounding ? std::sqrt(std::max(0.0, under)) / std::abs(d) : kNaN;
  return circle;
}

double TwoPortFigures::noiseFigureDb(
  double nfminDb, Complex gammaOpt, double rn, Complex gammaSource)
{
  // rn must already be normalised, as normalisedNoiseResistance() returns it. The added term
  // vanishes at gammaSource = gammaOpt, which gives back nfminDb.
  const double f = fromDb(nfminDb) + 4.0 * rn * norm2(gammaSource - gammaOpt) /
                                       ((1.0 - norm2(gammaSource)) * norm2(1.0 + gammaOpt));
  return 10.0 * std::log10(f);
}

double TwoPortFigures::normalisedNoiseResistance(
  const NetworkData& network, const NetworkData::NoisePoint& point)
{
  return point.rn / network.noiseReference();
}

GammaCircle TwoPortFigures::noiseFigureCircle(
  double nfminDb, Complex gammaOpt, double rn, double nfDb)
{
  // Solves the formula of noiseFigureDb() for n = |Gs - Gopt|^2 / (1 - |Gs|^2). With gammaOpt = 0
  // and n = 1 the centre is 0 and the radius sqrt(2) / 2 = 0.707.
  const double n = (fromDb(nfDb) - fromDb(nfminDb)) * norm2(1.0 + gammaOpt) / (4.0 * rn);
  GammaCircle circle;
  circle.centre = gammaOpt / (1.0 + n);
  const double under = n * (n + 1.0 - norm2(gammaOpt));
  // At the minimum noise figure n may round to just below zero; the tolerance and the clamp then
  // give a point at gammaOpt instead of NaN.
  circle.radius = n >= -kRounding ? std::sqrt(std::max(0.0, under)) / (1.0 + n) : kNaN;
  return circle;
}

} // namespace nori
