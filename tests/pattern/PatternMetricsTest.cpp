// PatternMetrics against patterns whose metrics are known in closed form (or, where a closed form
// needs one root or one integral, computed here from the analytic pattern by an independent
// method: bisection, golden-section search, composite Simpson on a fine grid). The tolerances are
// the accuracy the metrics promise for smooth patterns: at 1 and 2 degree sampling 0.01 degree
// for angles and 0.005 dB for levels; at 5 degrees 0.07 degree for the peak, 0.02 for the HPBW,
// 0.08 for the FNBW and 0.005 dB for the directivity.
#include "PatternMetrics.h"

#include "PatternTables.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkTable.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using nori::PatternMetrics;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rad = pi / 180.0;
using Pattern = std::function<double(double thetaDeg, double phiDeg)>;

double dB(double x)
{
  return 10.0 * std::log10(x);
}

// Angles from FROM to TO (inclusive) about STEP apart; UNEVEN moves the inner ones by up to 0.3 of
// a step, keeping the ends and the order. HALVES (for phi) repeats the moves after half the range,
// so every column keeps its opposite one.
std::vector<double> angles(
  double from, double to, double step, bool uneven, bool withEnd = true, bool halves = false)
{
  const int n = static_cast<int>(std::lround((to - from) / step));
  std::vector<double> out;
  for (int i = 0; i <= n; ++i)
  {
    if (i == n && !withEnd)
    {
      break;
    }
    const double wave = halves ? 4.0 * pi * i / n : 7.0 * pi * i / n;
    const double jitter = uneven ? 0.3 * step * std::sin(wave) : 0.0;
    out.push_back(from + i * step + jitter);
  }
  return out;
}

std::vector<double> sample(
  const std::vector<double>& theta, const std::vector<double>& phi, const Pattern& f)
{
  std::vector<double> values;
  for (double t : theta)
  {
    for (double p : phi)
    {
      values.push_back(f(t, p));
    }
  }
  return values;
}

// Cosine of the angle between the direction (t, p) and the axis (t0, p0), degrees.
double cosBetween(double t, double p, double t0, double p0)
{
  return std::cos(t * rad) * std::cos(t0 * rad) +
         std::sin(t * rad) * std::sin(t0 * rad) * std::cos((p - p0) * rad);
}

// A root of F between A and B (F changes sign) by bisection.
double bisect(const std::function<double(double)>& f, double a, double b)
{
  double fa = f(a);
  for (int k = 0; k < 200; ++k)
  {
    const double m = 0.5 * (a + b);
    const double fm = f(m);
    if ((fm > 0) == (fa > 0))
    {
      a = m;
      fa = fm;
    }
    else
    {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

// The maximum of F on [A, B] (unimodal there) by golden-section search.
double goldenMax(const std::function<double(double)>& f, double a, double b)
{
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - g * (b - a);
  double d = a + g * (b - a);
  for (int k = 0; k < 200; ++k)
  {
    if (f(c) > f(d))
    {
      b = d;
    }
    else
    {
      a = c;
    }
    c = b - g * (b - a);
    d = a + g * (b - a);
  }
  return 0.5 * (a + b);
}

// Composite Simpson of F on [A, B] with N (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n = 20000)
{
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i)
  {
    sum += f(a + i * h) * (i % 2 ? 4.0 : 2.0);
  }
  return sum * h / 3.0;
}

// The directivity (dBi) of a pattern that does not depend on phi, from its theta function.
double rotationalDirectivity(const std::function<double(double)>& u, double peak)
{
  const double integral = 2.0 * pi * simpson([&](double t) { return u(t) * std::sin(t); }, 0, pi);
  return dB(4.0 * pi * peak / integral);
}

struct Tolerance
{
  double peakAngle;
  double hpbw;
  double fnbw;
  double level;
  double directivity;
  // Levels some 40 dB down (a front-to-back ratio): at 5 degrees the spline's relative error
  // there is a few tenths of a percent.
  double deepLevel;
};

Tolerance toleranceFor(double step)
{
  if (step > 2.5)
  {
    return { 0.07, 0.02, 0.08, 0.005, 0.005, 0.02 };
  }
  return { 0.01, 0.01, 0.01, 0.005, 0.005, 0.005 };
}

PatternMetrics::Cut cutOf(PatternMetrics& metrics, PatternMetrics::CutKind kind, double at)
{
  PatternMetrics::Cut cut;
  EXPECT_TRUE(metrics.computeCut(kind, at, cut)) << metrics.errorMessage();
  return cut;
}

// ---------------------------------------------------------------------------------------------
// A smooth beam exp(k (cos g - 1)) about the axis (theta0, phi0), g the angle from the axis:
// D = 2k / (1 - exp(-2k)); through the axis the half-power points are at cos g = 1 - ln2 / k; on
// the cone theta = theta0 at cos(dphi) = 1 - ln2 / (k sin^2 theta0); the back of the axis is at
// g = 180 (F/B = 20 k / ln 10 dB) and on the cone at cos g = cos 2 theta0.
struct BeamCase
{
  const char* name;
  double step;
  bool uneven;
  double phiStart; // first phi column: the grid rotated across the seam
  double theta0;
  double phi0;
  bool axisOnColumn; // phi0 is a column, so the phi cut through the axis exists
};

void PrintTo(const BeamCase& c, std::ostream* os)
{
  *os << c.name;
}

class SteeredBeam : public ::testing::TestWithParam<BeamCase>
{
};

TEST_P(SteeredBeam, PeakDirectivityAndCutsMatchTheClosedForms)
{
  const BeamCase c = GetParam();
  const double k = 12.0;
  const Pattern beam = [&](double t, double p)
  { return std::exp(k * (cosBetween(t, p, c.theta0, c.phi0) - 1.0)); };
  const std::vector<double> theta = angles(0, 180, c.step, c.uneven);
  const std::vector<double> phi =
    angles(c.phiStart, c.phiStart + 360, c.step, c.uneven, false, true);
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(theta, phi, sample(theta, phi, beam)));
  ASSERT_TRUE(metrics.update());
  const Tolerance tol = toleranceFor(c.step);

  const PatternMetrics::Peak peak = metrics.getPeak();
  EXPECT_NEAR(peak.theta, c.theta0, tol.peakAngle);
  EXPECT_NEAR(std::remainder(peak.phi - c.phi0, 360.0), 0.0, tol.peakAngle);
  EXPECT_GE(peak.phi, 0.0);
  EXPECT_LT(peak.phi, 360.0);
  EXPECT_NEAR(peak.db, 0.0, tol.level);
  ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), dB(2 * k / (1 - std::exp(-2 * k))), tol.directivity);

  const PatternMetrics::Cut cone = cutOf(metrics, PatternMetrics::ThetaCut, c.theta0);
  const double s2 = std::pow(std::sin(c.theta0 * rad), 2);
  EXPECT_NEAR(std::remainder(cone.peakAngle - c.phi0, 360.0), 0.0, tol.peakAngle);
  // Close to a pole the cone stays above half power all round.
  const double coneHalf = 1.0 - std::log(2.0) / (k * s2);
  ASSERT_EQ(cone.hpbw.has_value(), coneHalf > -1.0);
  if (coneHalf > -1.0)
  {
    EXPECT_NEAR(*cone.hpbw, 2.0 * std::acos(coneHalf) / rad, tol.hpbw);
  }
  ASSERT_TRUE(cone.fbDb.has_value());
  EXPECT_NEAR(
    *cone.fbDb, -10.0 * k * (std::cos(2 * c.theta0 * rad) - 1.0) / std::log(10.0), tol.deepLevel);
  EXPECT_FALSE(cone.sllDb.has_value());

  if (c.axisOnColumn)
  {
    const PatternMetrics::Cut cut = cutOf(metrics, PatternMetrics::PhiCut, c.phi0);
    const double expected = c.theta0 > 180 ? c.theta0 - 360 : c.theta0;
    EXPECT_NEAR(cut.peakAngle, expected, tol.peakAngle);
    EXPECT_NEAR(cut.peakDb, 0.0, tol.level);
    ASSERT_TRUE(cut.hpbw.has_value());
    const double hpbw = 2.0 * std::acos(1.0 - std::log(2.0) / k) / rad;
    EXPECT_NEAR(*cut.hpbw, hpbw, tol.hpbw);
    EXPECT_NEAR(*cut.halfPowerHigh - *cut.halfPowerLow, *cut.hpbw, 1e-9);
    EXPECT_NEAR(0.5 * (*cut.halfPowerHigh + *cut.halfPowerLow), expected, tol.peakAngle);
    ASSERT_TRUE(cut.fbDb.has_value());
    EXPECT_NEAR(*cut.fbDb, 20.0 * k / std::log(10.0), tol.deepLevel);
    // One lobe: both first minima are the back direction, a turn apart.
    EXPECT_FALSE(cut.sllDb.has_value());
    ASSERT_TRUE(cut.fnbw.has_value());
    EXPECT_NEAR(*cut.fnbw, 360.0, 1e-9);
    // The same cut seen from its other half: the beam is then at -theta0.
    const PatternMetrics::Cut opposite = cutOf(metrics, PatternMetrics::PhiCut, c.phi0 + 180.0);
    EXPECT_NEAR(std::remainder(opposite.peakAngle + expected, 360.0), 0.0, tol.peakAngle);
    EXPECT_NEAR(*opposite.hpbw, *cut.hpbw, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Samplings, SteeredBeam,
  ::testing::Values(
    // Peak between samples in theta, axis on a column.
    BeamCase{ "even1", 1, false, 0, 60.37, 40, true },
    BeamCase{ "even2", 2, false, 0, 60.37, 40, true },
    BeamCase{ "even5", 5, false, 0, 60.37, 40, true },
    BeamCase{ "uneven1", 1, true, 0, 47.2, 0, true },
    BeamCase{ "uneven2", 2, true, 0, 47.2, 0, true },
    // Across phi = 0/360, with grids starting elsewhere and off the axis.
    BeamCase{ "seam1", 1, false, -90.5, 70.3, 359.6, false },
    BeamCase{ "seam2", 2, false, 13.7, 70.3, 0.9, false },
    BeamCase{ "seam5", 5, false, 2.5, 70.3, 358.1, false },
    BeamCase{ "seamUneven2", 2, true, -41.0, 70.3, 359.6, false },
    BeamCase{ "seamColumn5", 5, false, -180, 38.9, 0, true },
    // Across the -180/180 point of the phi cut (the south pole), on either half.
    BeamCase{ "south1", 1, false, 0, 177.4, 0, true },
    BeamCase{ "south2", 2, false, 0, 176.3, 180, true },
    BeamCase{ "south5", 5, false, -30, 174.1, 150, true },
    // Near the north pole, the beam crossing it in the phi cut.
    BeamCase{ "north2", 2, false, 0, 3.3, 90, true }),
  [](const ::testing::TestParamInfo<BeamCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Patterns of revolution: the short dipole sin^2 (D = 1.5, half power at 45 and 135 degrees), the
// half-wave dipole (cos(pi/2 cos t) / sin t)^2 and cos^n on the upper hemisphere (D = 2(n + 1),
// HPBW = 2 acos(0.5^(1/n))).
TEST(PatternMetricsClosedForms, HalfWaveDipoleConstantsAreTheTextbookOnes)
{
  const auto u = [](double t)
  {
    const double s = std::sin(t);
    return s < 1e-12 ? 0.0 : std::pow(std::cos(pi / 2 * std::cos(t)) / s, 2);
  };
  EXPECT_NEAR(rotationalDirectivity(u, 1.0), 2.15, 0.005);
  const double half = bisect([&](double t) { return u(t) - 0.5; }, 0.1, pi / 2);
  EXPECT_NEAR(180.0 - 2.0 * half / rad, 78.08, 0.005);
}

struct RevolutionCase
{
  const char* name;
  double step;
  bool uneven;
  std::function<double(double)> u; // of theta in radians
  double peakTheta;
  bool symmetricLobes; // a second lobe of the same height on the other half (dipoles)
};

void PrintTo(const RevolutionCase& c, std::ostream* os)
{
  *os << c.name;
}

class PatternOfRevolution : public ::testing::TestWithParam<RevolutionCase>
{
};

TEST_P(PatternOfRevolution, DirectivityAndBeamwidthMatch)
{
  const RevolutionCase c = GetParam();
  const std::vector<double> theta = angles(0, 180, c.step, c.uneven);
  const std::vector<double> phi = angles(0, 360, c.step, c.uneven, true, true);
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(
    theta, phi, sample(theta, phi, [&](double t, double) { return c.u(t * rad); })));
  ASSERT_TRUE(metrics.update());
  const Tolerance tol = toleranceFor(c.step);
  const double peak = c.u(c.peakTheta * rad);
  const double half =
    c.peakTheta > 1 ? bisect([&](double t) { return c.u(t) - 0.5 * peak; }, 1e-6, c.peakTheta * rad)
                    : bisect([&](double t) { return c.u(t) - 0.5 * peak; }, 0, pi / 2 - 1e-9);
  const double hpbw = c.peakTheta > 1 ? 2.0 * (c.peakTheta - half / rad) : 2.0 * half / rad;

  EXPECT_NEAR(metrics.getPeak().theta, c.peakTheta, tol.peakAngle);
  EXPECT_NEAR(metrics.getPeak().db, dB(peak), tol.level);
  ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), rotationalDirectivity(c.u, peak), tol.directivity);
  for (double p : { 0.0, 90.0 })
  {
    const PatternMetrics::Cut cut = cutOf(metrics, PatternMetrics::PhiCut, p);
    EXPECT_NEAR(std::abs(cut.peakAngle), c.peakTheta, tol.peakAngle);
    ASSERT_TRUE(cut.hpbw.has_value());
    EXPECT_NEAR(*cut.hpbw, hpbw, tol.hpbw);
    if (c.symmetricLobes)
    {
      // The lobe on the other half-plane is as high, and straight behind.
      ASSERT_TRUE(cut.sllDb.has_value());
      EXPECT_NEAR(*cut.sllDb, 0.0, tol.level);
      ASSERT_TRUE(cut.fbDb.has_value());
      EXPECT_NEAR(*cut.fbDb, 0.0, tol.level);
      ASSERT_TRUE(cut.fnbw.has_value());
      EXPECT_NEAR(*cut.fnbw, 180.0, tol.fnbw);
    }
    else
    {
      // Nothing radiates behind.
      EXPECT_FALSE(cut.fbDb.has_value());
    }
  }
  // The cone through the peak is constant: no beam to measure.
  const PatternMetrics::Cut cone = cutOf(metrics, PatternMetrics::ThetaCut, c.peakTheta);
  EXPECT_FALSE(cone.hpbw.has_value());
  EXPECT_NEAR(cone.peakDb, dB(peak), tol.level);
}

const auto shortDipole = [](double t) { return std::pow(std::sin(t), 2); };
const auto halfWaveDipole = [](double t)
{
  const double s = std::sin(t);
  return s < 1e-12 ? 0.0 : std::pow(std::cos(pi / 2 * std::cos(t)) / s, 2);
};
std::function<double(double)> cosine(int n)
{
  return [n](double t) { return t < pi / 2 ? std::pow(std::cos(t), n) : 0.0; };
}

INSTANTIATE_TEST_SUITE_P(Samplings, PatternOfRevolution,
  ::testing::Values(RevolutionCase{ "shortDipole1", 1, false, shortDipole, 90, true },
    RevolutionCase{ "shortDipole2", 2, false, shortDipole, 90, true },
    RevolutionCase{ "shortDipole5", 5, false, shortDipole, 90, true },
    RevolutionCase{ "shortDipoleUneven2", 2, true, shortDipole, 90, true },
    RevolutionCase{ "halfWaveDipole1", 1, false, halfWaveDipole, 90, true },
    RevolutionCase{ "halfWaveDipole2", 2, false, halfWaveDipole, 90, true },
    RevolutionCase{ "halfWaveDipole5", 5, false, halfWaveDipole, 90, true },
    RevolutionCase{ "halfWaveDipoleUneven1", 1, true, halfWaveDipole, 90, true },
    RevolutionCase{ "cos4_1", 1, false, cosine(4), 0, false },
    RevolutionCase{ "cos4_5", 5, false, cosine(4), 0, false },
    RevolutionCase{ "cos10_2", 2, false, cosine(10), 0, false },
    RevolutionCase{ "cos10_Uneven2", 2, true, cosine(10), 0, false }),
  [](const ::testing::TestParamInfo<RevolutionCase>& info) { return info.param.name; });

TEST(PatternMetricsClosedForms, ShortDipoleAndCosineNumbers)
{
  // The references above from their textbook closed forms.
  EXPECT_NEAR(rotationalDirectivity(shortDipole, 1.0), 1.7609, 5e-5);
  for (int n : { 4, 10 })
  {
    EXPECT_NEAR(rotationalDirectivity(cosine(n), 1.0), dB(2.0 * (n + 1)), 1e-6);
  }
}

// ---------------------------------------------------------------------------------------------
// A uniform line source of length L wavelengths along z, sinc^2(pi L cos t), times the element
// pattern ((1 + sin t cos p) / 2)^2 that looks along +x, so the phi = 0 cut holds one main lobe
// at theta = 90. Nulls of the sinc at cos t = +-1/L (FNBW = 2 asin(1/L)); the first side lobe near
// -13.26 dB; on the cone theta = 90 only the element remains: HPBW = 2 acos(sqrt(2) - 1).
struct LineCase
{
  double step;
  double length;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
  *os << c.step << " degrees, " << c.length << " wavelengths";
}

double lineSource(double length, double t, double p)
{
  const double u = pi * length * std::cos(t * rad);
  const double sinc = std::abs(u) < 1e-12 ? 1.0 : std::sin(u) / u;
  const double element = (1.0 + std::sin(t * rad) * std::cos(p * rad)) / 2.0;
  return sinc * sinc * element * element;
}

class LineSource : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineSource, SideLobeNullsAndBeamwidthsMatch)
{
  const LineCase c = GetParam();
  const Tolerance tol = toleranceFor(c.step);
  const std::vector<double> theta = angles(0, 180, c.step, false);
  const std::vector<double> phi = angles(0, 360, c.step, false, false);
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(theta, phi,
    sample(theta, phi, [&](double t, double p) { return lineSource(c.length, t, p); })));
  ASSERT_TRUE(metrics.update());

  const auto cutPattern = [&](double t) { return lineSource(c.length, t, 0.0); };
  const double firstNull = std::acos(1.0 / c.length) / rad;
  const double half = bisect([&](double t) { return cutPattern(t) - 0.5; }, firstNull, 90.0);
  // The first side lobe, between the first and second nulls (cos t = 1/L and 2/L).
  const double secondNull = std::acos(std::min(1.0, 2.0 / c.length)) / rad;
  const double lobe = goldenMax(cutPattern, secondNull, firstNull);
  const double sll = dB(cutPattern(lobe));
  // Less the element there, the textbook lobe of the sinc (the element moves the top a little).
  const double element = std::pow((1.0 + std::sin(lobe * rad)) / 2.0, 2);
  EXPECT_NEAR(sll - dB(element), -13.26, 0.05);

  const PatternMetrics::Cut cut = cutOf(metrics, PatternMetrics::PhiCut, 0);
  EXPECT_NEAR(cut.peakAngle, 90.0, tol.peakAngle);
  EXPECT_NEAR(cut.peakDb, 0.0, tol.level);
  ASSERT_TRUE(cut.hpbw && cut.fnbw && cut.sllDb);
  EXPECT_NEAR(*cut.hpbw, 2.0 * (90.0 - half), tol.hpbw);
  EXPECT_NEAR(*cut.fnbw, 2.0 * std::asin(1.0 / c.length) / rad, tol.fnbw);
  EXPECT_NEAR(*cut.sllDb, sll, tol.level);
  EXPECT_FALSE(cut.fbDb.has_value()); // the element is zero straight behind

  const PatternMetrics::Cut cone = cutOf(metrics, PatternMetrics::ThetaCut, 90);
  ASSERT_TRUE(cone.hpbw.has_value());
  EXPECT_NEAR(cone.peakAngle, 0.0, tol.peakAngle);
  EXPECT_NEAR(*cone.hpbw, 2.0 * std::acos(std::sqrt(2.0) - 1.0) / rad, tol.hpbw);

  // D from the phi integral of the element, 2 pi (1 + sin^2 t / 2) / 4, and Simpson in theta.
  const double integral = simpson(
    [&](double t)
    {
      const double u = pi * c.length * std::cos(t);
      const double sinc = std::abs(u) < 1e-12 ? 1.0 : std::sin(u) / u;
      const double s = std::sin(t);
      return sinc * sinc * 2.0 * pi * (1.0 + s * s / 2.0) / 4.0 * s;
    },
    0, pi);
  ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), dB(4.0 * pi / integral), tol.directivity);
}

// A 4-wavelength source has a 12.7-degree beam: 1 and 2 degree samplings resolve it; at 5 degrees
// (2.5 samples across the beam) the 2-wavelength one, 25-degree beam.
INSTANTIATE_TEST_SUITE_P(
  Samplings, LineSource, ::testing::Values(LineCase{ 1, 4 }, LineCase{ 2, 4 }, LineCase{ 5, 2 }));

// An 8-element half-wave-spaced array along z steered to theta = 60 degrees, with the same element:
// an asymmetric main lobe whose nulls are where pi (cos t - 1/2) = +-pi/4, cos t = 3/4 and 1/4.
TEST(SteeredArray, AsymmetricLobeHasItsNullsAndHalfPowerPoints)
{
  const auto pattern = [](double t, double p)
  {
    const double psi = pi * (std::cos(t * rad) - 0.5);
    const double s = std::sin(psi / 2.0);
    const double af = std::abs(s) < 1e-12 ? 1.0 : std::sin(4.0 * psi) / (8.0 * s);
    const double element = (1.0 + std::sin(t * rad) * std::cos(p * rad)) / 2.0;
    return af * af * element * element;
  };
  const auto cutPattern = [&](double t) { return pattern(t, 0.0); };
  const double top = goldenMax(cutPattern, 50.0, 70.0);
  const double low =
    bisect([&](double t) { return cutPattern(t) - 0.5 * cutPattern(top); }, 41.5, top);
  const double high =
    bisect([&](double t) { return cutPattern(t) - 0.5 * cutPattern(top); }, top, 75.5);
  for (double step : { 1.0, 2.0 })
  {
    const std::vector<double> theta = angles(0, 180, step, true);
    const std::vector<double> phi = angles(0, 360, step, true, false, true);
    PatternMetrics metrics;
    ASSERT_TRUE(metrics.setSamples(theta, phi, sample(theta, phi, pattern)));
    ASSERT_TRUE(metrics.update());
    const PatternMetrics::Cut cut = cutOf(metrics, PatternMetrics::PhiCut, 0);
    EXPECT_NEAR(cut.peakAngle, top, 0.01) << step;
    EXPECT_NEAR(cut.peakDb, dB(cutPattern(top)), 0.005) << step;
    ASSERT_TRUE(cut.hpbw && cut.fnbw);
    EXPECT_NEAR(*cut.halfPowerLow, low, 0.01) << step;
    EXPECT_NEAR(*cut.halfPowerHigh, high, 0.01) << step;
    EXPECT_NEAR(*cut.fnbw, (std::acos(0.25) - std::acos(0.75)) / rad, 0.01) << step;
    EXPECT_NEAR(metrics.getPeak().theta, top, 0.01) << step;
    EXPECT_NEAR(metrics.getPeak().phi, 0.0, 0.01) << step;
  }
}

// ---------------------------------------------------------------------------------------------
// One beam given as power, field magnitude and dB gives the same metrics.
struct QuantityCase
{
  const char* name;
  PatternMetrics::Quantity quantity;
  std::function<double(double)> fromPower;
};

void PrintTo(const QuantityCase& c, std::ostream* os)
{
  *os << c.name;
}

class SampleQuantity : public ::testing::TestWithParam<QuantityCase>
{
};

TEST_P(SampleQuantity, ReadsTheSamePattern)
{
  const QuantityCase c = GetParam();
  const double k = 8.0;
  const double scale = 3.7; // a gain of 5.68 dBi at the peak
  const std::vector<double> theta = angles(0, 180, 2, false);
  const std::vector<double> phi = angles(0, 360, 2, false);
  const std::vector<double> power = sample(theta, phi,
    [&](double t, double p) { return scale * std::exp(k * (cosBetween(t, p, 30, 100) - 1.0)); });
  std::vector<double> values;
  for (double v : power)
  {
    values.push_back(c.fromPower(v));
  }
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(theta, phi, values, c.quantity));
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(metrics.getPeak().db, dB(scale), 0.005);
  EXPECT_NEAR(metrics.getPeak().theta, 30.0, 0.01);
  EXPECT_NEAR(metrics.getPeak().phi, 100.0, 0.01);
  ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), dB(2 * k / (1 - std::exp(-2 * k))), 0.005);
  const PatternMetrics::Cut cut = cutOf(metrics, PatternMetrics::PhiCut, 100);
  ASSERT_TRUE(cut.hpbw.has_value());
  EXPECT_NEAR(*cut.hpbw, 2.0 * std::acos(1.0 - std::log(2.0) / k) / rad, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SampleQuantity,
  ::testing::Values(QuantityCase{ "power", PatternMetrics::Power, [](double v) { return v; } },
    QuantityCase{ "field", PatternMetrics::Field, [](double v) { return std::sqrt(v); } },
    QuantityCase{ "db", PatternMetrics::Db, [](double v) { return 10.0 * std::log10(v); } }),
  [](const ::testing::TestParamInfo<QuantityCase>& info) { return info.param.name; });

TEST(SampleQuantity, ZeroPowerIsAFloorNotANumberThatIsNot)
{
  const std::vector<double> theta = angles(0, 180, 5, false);
  const std::vector<double> phi = angles(0, 360, 5, false);
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(
    theta, phi, sample(theta, phi, [](double t, double) { return cosine(4)(t * rad); })));
  ASSERT_TRUE(metrics.update());
  // The lower hemisphere is dark: its cone is at the floor, a finite number.
  const PatternMetrics::Cut dark = cutOf(metrics, PatternMetrics::ThetaCut, 135);
  EXPECT_TRUE(std::isfinite(dark.peakDb));
  EXPECT_LE(dark.peakDb, -200.0);
  EXPECT_FALSE(dark.hpbw.has_value());
  EXPECT_FALSE(dark.fbDb.has_value());
}

// ---------------------------------------------------------------------------------------------
// Polarisation of a beam a = exp(k/2 (cos g - 1)) carried by E_theta = A a, E_phi = c B a: with
// c = -j right-handed, +j left-handed, 1 linear. |E_R|^2 = (A + B)^2 / 2 a^2 and |E_L|^2 =
// (A - B)^2 / 2 a^2 for c = -j, so AR = max(A,B) / min(A,B) and every component's partial
// directivity is D of the beam times its share of A^2 + B^2.
struct PolarisationCase
{
  const char* name;
  double a;
  double b;
  std::complex<double> c;
  bool cartesian; // given as E_x, E_y, E_z
  double arDb;    // infinity for linear
  PatternMetrics::Sense sense;
};

void PrintTo(const PolarisationCase& c, std::ostream* os)
{
  *os << c.name;
}

class Polarisation : public ::testing::TestWithParam<PolarisationCase>
{
};

TEST_P(Polarisation, AxialRatioSenseAndPartialDirectivities)
{
  const PolarisationCase c = GetParam();
  const double k = 10.0;
  const double t0 = 40.0;
  const double p0 = 200.0;
  const std::vector<double> theta = angles(0, 180, 2, false);
  const std::vector<double> phi = angles(0, 360, 2, false, false);
  std::vector<std::complex<double>> et, ep, ex, ey, ez;
  for (double t : theta)
  {
    for (double p : phi)
    {
      const double amplitude = std::exp(k / 2.0 * (cosBetween(t, p, t0, p0) - 1.0));
      const std::complex<double> eTheta = c.a * amplitude;
      const std::complex<double> ePhi = c.c * c.b * amplitude;
      et.push_back(eTheta);
      ep.push_back(ePhi);
      // E = E_theta theta^ + E_phi phi^ in cartesian components.
      const double ct = std::cos(t * rad), st = std::sin(t * rad);
      const double cp = std::cos(p * rad), sp = std::sin(p * rad);
      ex.push_back(ct * cp * eTheta - sp * ePhi);
      ey.push_back(ct * sp * eTheta + cp * ePhi);
      ez.push_back(-st * eTheta);
    }
  }
  PatternMetrics metrics;
  ASSERT_TRUE(c.cartesian ? metrics.setCartesianFieldSamples(theta, phi, ex, ey, ez)
                          : metrics.setFieldSamples(theta, phi, et, ep));
  ASSERT_TRUE(metrics.hasFieldSamples());
  const double total = c.a * c.a + c.b * c.b;
  const double beamD = dB(2 * k / (1 - std::exp(-2 * k)));
  const bool right = c.sense == PatternMetrics::RightHand;
  struct Share
  {
    PatternMetrics::Component component;
    double share;
  };
  const double sum = (c.a + c.b) * (c.a + c.b) / 2.0;
  const double difference = (c.a - c.b) * (c.a - c.b) / 2.0;
  const bool linear = c.sense == PatternMetrics::Linear;
  const std::vector<Share> shares = { { PatternMetrics::Total, total },
    { PatternMetrics::Theta, c.a * c.a }, { PatternMetrics::Phi, c.b * c.b },
    { PatternMetrics::Right, linear  ? total / 2
                             : right ? sum
                                     : difference },
    { PatternMetrics::Left, linear  ? total / 2
                            : right ? difference
                                    : sum } };
  for (const Share& s : shares)
  {
    metrics.setComponent(s.component);
    ASSERT_TRUE(metrics.update());
    if (s.share == 0)
    {
      // Zero up to rounding: no directivity, or one far below any antenna's.
      const std::optional<double> none = metrics.getDirectivityDbi();
      EXPECT_TRUE(!none || *none < -100.0) << s.component;
      continue;
    }
    EXPECT_NEAR(metrics.getPeak().theta, t0, 0.01) << s.component;
    EXPECT_NEAR(metrics.getPeak().phi, p0, 0.01) << s.component;
    EXPECT_NEAR(metrics.getPeak().db, dB(s.share), 0.005) << s.component;
    ASSERT_TRUE(metrics.getDirectivityDbi().has_value()) << s.component;
    EXPECT_NEAR(*metrics.getDirectivityDbi(), beamD + dB(s.share / total), 0.005) << s.component;
    const std::optional<PatternMetrics::Polarization> polarisation = metrics.getPolarization();
    ASSERT_TRUE(polarisation.has_value());
    EXPECT_EQ(polarisation->sense, c.sense) << s.component;
    if (std::isinf(c.arDb))
    {
      EXPECT_TRUE(std::isinf(polarisation->axialRatioDb)) << s.component;
    }
    else
    {
      EXPECT_NEAR(polarisation->axialRatioDb, c.arDb, 1e-6) << s.component;
    }
  }
}

const double infinity = std::numeric_limits<double>::infinity();
INSTANTIATE_TEST_SUITE_P(Fields, Polarisation,
  ::testing::Values(
    PolarisationCase{ "rhcp", 1, 1, { 0, -1 }, false, 0.0, PatternMetrics::RightHand },
    PolarisationCase{ "lhcp", 1, 1, { 0, 1 }, false, 0.0, PatternMetrics::LeftHand },
    PolarisationCase{ "linearTheta", 1, 0, { 1, 0 }, false, infinity, PatternMetrics::Linear },
    PolarisationCase{ "linearSlant", 1, 0.5, { 1, 0 }, false, infinity, PatternMetrics::Linear },
    PolarisationCase{
      "ellipticalRight", 2, 1, { 0, -1 }, false, 20 * std::log10(2.0), PatternMetrics::RightHand },
    PolarisationCase{
      "ellipticalLeftTall", 1, 3, { 0, 1 }, false, 20 * std::log10(3.0), PatternMetrics::LeftHand },
    PolarisationCase{ "rhcpCartesian", 1, 1, { 0, -1 }, true, 0.0, PatternMetrics::RightHand },
    PolarisationCase{ "ellipticalCartesian", 2, 1, { 0, 1 }, true, 20 * std::log10(2.0),
      PatternMetrics::LeftHand }),
  [](const ::testing::TestParamInfo<PolarisationCase>& info) { return info.param.name; });

// A Huygens source polarised along x (E_theta = cos p a, E_phi = -sin p a) is all co-polar for
// the x reference and all cross-polar for the y reference; one along y the other way round.
TEST(Ludwig3, HuygensSourcesSplitIntoCoAndCross)
{
  const double k = 6.0;
  const std::vector<double> theta = angles(0, 180, 2, false);
  const std::vector<double> phi = angles(0, 360, 2, false, false);
  const double beamD = dB(2 * k / (1 - std::exp(-2 * k)));
  for (bool alongX : { true, false })
  {
    std::vector<std::complex<double>> et, ep;
    for (double t : theta)
    {
      for (double p : phi)
      {
        const double a = std::exp(k / 2.0 * (std::cos(t * rad) - 1.0));
        et.push_back(a * (alongX ? std::cos(p * rad) : std::sin(p * rad)));
        ep.push_back(a * (alongX ? -std::sin(p * rad) : std::cos(p * rad)));
      }
    }
    PatternMetrics metrics;
    ASSERT_TRUE(metrics.setFieldSamples(theta, phi, et, ep));
    for (auto reference : { PatternMetrics::ReferenceX, PatternMetrics::ReferenceY })
    {
      metrics.setLudwig3Reference(reference);
      const bool matched = (reference == PatternMetrics::ReferenceX) == alongX;
      metrics.setComponent(matched ? PatternMetrics::Co : PatternMetrics::Cross);
      ASSERT_TRUE(metrics.update());
      ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
      EXPECT_NEAR(*metrics.getDirectivityDbi(), beamD, 0.005) << alongX << reference;
      EXPECT_NEAR(metrics.getPeak().theta, 0.0, 0.01);
      EXPECT_EQ(metrics.getPolarization()->sense, PatternMetrics::Linear);
      metrics.setComponent(matched ? PatternMetrics::Cross : PatternMetrics::Co);
      ASSERT_TRUE(metrics.update());
      EXPECT_LE(metrics.getPeak().db, -200.0) << alongX << reference;
      const std::optional<double> none = metrics.getDirectivityDbi();
      EXPECT_TRUE(!none || *none < -100.0) << alongX << reference;
    }
  }
}

// ---------------------------------------------------------------------------------------------
TEST(PatternMetricsErrors, CutsTheSamplesDoNotHold)
{
  // The upper hemisphere only, every 5 degrees of phi.
  const std::vector<double> theta = angles(0, 90, 5, false);
  const std::vector<double> phi = angles(0, 360, 5, false);
  PatternMetrics metrics;
  PatternMetrics::Cut cut;
  EXPECT_FALSE(metrics.update());
  EXPECT_FALSE(metrics.computeCut(PatternMetrics::PhiCut, 0, cut));
  ASSERT_TRUE(metrics.setSamples(
    theta, phi, sample(theta, phi, [](double t, double) { return cosine(2)(t * rad); })));
  ASSERT_TRUE(metrics.update());
  EXPECT_FALSE(metrics.computeCut(PatternMetrics::PhiCut, 2.5, cut));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("phi = 2.5"));
  EXPECT_FALSE(metrics.computeCut(PatternMetrics::ThetaCut, 120, cut));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("theta = 120"));
  EXPECT_FALSE(metrics.computeCut(PatternMetrics::ThetaCut, -1, cut));
  // A partial sphere has cuts and a peak, but no directivity, and says why.
  EXPECT_FALSE(metrics.getDirectivityDbi().has_value());
  EXPECT_TRUE(metrics.getDirectivityReason().contains("sphere"));
  EXPECT_NEAR(metrics.getPeak().theta, 0.0, 1e-6);
  ASSERT_TRUE(metrics.computeCut(PatternMetrics::PhiCut, 360, cut));
  ASSERT_TRUE(cut.hpbw.has_value());
  EXPECT_NEAR(*cut.hpbw, 90.0, 0.01); // cos^2: half power at 45 degrees
  EXPECT_FALSE(metrics.computeCut(PatternMetrics::ThetaCut, 90.5, cut));
  EXPECT_TRUE(metrics.computeCut(PatternMetrics::ThetaCut, 90, cut));
}

TEST(PatternMetricsErrors, PartialPhiHasNoDirectivity)
{
  const std::vector<double> theta = angles(0, 180, 5, false);
  const std::vector<double> phi = angles(0, 90, 5, false);
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(
    theta, phi, sample(theta, phi, [](double t, double) { return shortDipole(t * rad); })));
  ASSERT_TRUE(metrics.update());
  EXPECT_FALSE(metrics.getDirectivityDbi().has_value());
  EXPECT_TRUE(metrics.getDirectivityReason().contains("phi"));
  // The phi = 0 cut has no opposite half-plane here: theta 0..180 on one side only.
  PatternMetrics::Cut cut;
  ASSERT_TRUE(metrics.computeCut(PatternMetrics::PhiCut, 0, cut));
  EXPECT_NEAR(cut.peakAngle, 90.0, 0.01);
  ASSERT_TRUE(cut.hpbw.has_value());
  EXPECT_NEAR(*cut.hpbw, 90.0, 0.02);
  EXPECT_FALSE(cut.fbDb.has_value());
}

// dB values read as linear power: negative ones have no power, so the directivity is withheld
// with a reason that names the likely mistake; read as dB, the same values give the directivity
// of their linear powers.
TEST(PatternMetricsErrors, NegativePowerLooksLikeDb)
{
  const std::vector<double> theta = angles(0, 180, 5, false);
  const std::vector<double> phi = angles(0, 355, 5, false);
  const auto linear = [](double t, double) { return shortDipole(t * rad) + 1e-3; };
  const std::vector<double> power = sample(theta, phi, linear);
  std::vector<double> db;
  for (double v : power)
  {
    db.push_back(dB(v));
  }
  PatternMetrics asPower;
  ASSERT_TRUE(asPower.setSamples(theta, phi, db, PatternMetrics::Power));
  ASSERT_TRUE(asPower.update());
  EXPECT_FALSE(asPower.getDirectivityDbi().has_value());
  EXPECT_EQ(asPower.getDirectivityReason().toStdString(),
    "negative power samples: the values look like dB, so read them as dB");

  PatternMetrics asDb;
  ASSERT_TRUE(asDb.setSamples(theta, phi, db, PatternMetrics::Db));
  ASSERT_TRUE(asDb.update());
  PatternMetrics reference;
  ASSERT_TRUE(reference.setSamples(theta, phi, power, PatternMetrics::Power));
  ASSERT_TRUE(reference.update());
  ASSERT_TRUE(asDb.getDirectivityDbi().has_value());
  ASSERT_TRUE(reference.getDirectivityDbi().has_value());
  EXPECT_NEAR(*asDb.getDirectivityDbi(), *reference.getDirectivityDbi(), 1e-9);
  EXPECT_TRUE(reference.getDirectivityReason().isEmpty());
}

TEST(PatternMetricsErrors, BadSamplesAreRefused)
{
  PatternMetrics metrics;
  EXPECT_FALSE(metrics.setSamples({ 0, 90, 180 }, { 0, 90 }, { 1, 2, 3 }));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("values"));
  EXPECT_FALSE(metrics.setSamples({ 0, 90, 90 }, { 0 }, { 1, 2, 3 }));
  EXPECT_FALSE(metrics.setSamples({ 0, 90, 190 }, { 0 }, { 1, 2, 3 }));
  EXPECT_FALSE(metrics.setSamples({ 0, 90, 180 }, { -10, 355 }, { 1, 2, 3, 4, 5, 6 }));
  EXPECT_FALSE(metrics.setSamples({ 0, 90, 180 }, { 0 }, { 1, std::nan(""), 3 }));
  EXPECT_FALSE(metrics.setSamples({}, {}, {}));
  EXPECT_FALSE(metrics.update());
  ASSERT_TRUE(metrics.setSamples({ 0, 90, 180 }, { 0 }, { 1, 2, 3 }));
  metrics.setComponent(PatternMetrics::Right);
  EXPECT_FALSE(metrics.update());
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("field"));
  EXPECT_FALSE(metrics.setFieldSamples({ 0, 180 }, { 0 }, { 1.0, 1.0 }, { 1.0 }));
  EXPECT_FALSE(metrics.setCartesianFieldSamples({ 0, 180 }, { 0 }, { 1.0, 1.0 }, { 1.0 }, {}));
}

TEST(PatternMetricsGrid, RepeatedColumnIsDroppedAndOrderDoesNotMatter)
{
  // The same dipole with and without the 360 column, and with shuffled rows and columns.
  const std::vector<double> theta = angles(0, 180, 5, false);
  std::vector<double> phi = angles(0, 360, 5, false);
  const Pattern dipole = [](double t, double) { return shortDipole(t * rad); };
  PatternMetrics withRepeat;
  ASSERT_TRUE(withRepeat.setSamples(theta, phi, sample(theta, phi, dipole)));
  EXPECT_EQ(withRepeat.getPhiSamples().size(), 72u);
  std::vector<double> shuffledTheta(theta.rbegin(), theta.rend());
  std::vector<double> shuffledPhi = angles(0, 360, 5, false, false);
  std::swap(shuffledPhi[3], shuffledPhi[40]);
  PatternMetrics shuffled;
  ASSERT_TRUE(
    shuffled.setSamples(shuffledTheta, shuffledPhi, sample(shuffledTheta, shuffledPhi, dipole)));
  ASSERT_TRUE(withRepeat.update());
  ASSERT_TRUE(shuffled.update());
  for (PatternMetrics* m : { &withRepeat, &shuffled })
  {
    EXPECT_NEAR(*m->getDirectivityDbi(), 10 * std::log10(1.5), 0.005);
    EXPECT_NEAR(m->getPeak().theta, 90.0, 0.01);
  }
  EXPECT_TRUE(std::is_sorted(shuffled.getThetaSamples().begin(), shuffled.getThetaSamples().end()));
}

TEST(PatternMetricsGrid, ValueAtFollowsTheSplinesBetweenSamples)
{
  // exp(8 (cos g - 1)) about (50, 120) on a 2-degree grid: at the samples the samples, between
  // them within the spline's error, 5/384 h^4 max|f''''| with h = 2 degrees: 3e-4 of the peak.
  const Pattern beam = [](double t, double p)
  { return std::exp(8.0 * (cosBetween(t, p, 50, 120) - 1.0)); };
  const std::vector<double> theta = angles(0, 180, 2, false);
  const std::vector<double> phi = angles(0, 360, 2, false, false);
  PatternMetrics metrics;
  EXPECT_EQ(metrics.valueAt(50, 120), 0.0); // before update
  ASSERT_TRUE(metrics.setSamples(theta, phi, sample(theta, phi, beam)));
  ASSERT_TRUE(metrics.update());
  for (double t : { 0.0, 48.0, 50.0, 180.0 })
  {
    for (double p : { 0.0, 118.0, 122.0, 358.0 })
    {
      EXPECT_NEAR(metrics.valueAt(t, p), beam(t, p), 1e-12) << t << " " << p;
    }
  }
  for (double t : { 0.7, 49.3, 51.1, 88.9, 179.5 })
  {
    for (double p : { 0.3, 119.1, 121.7, 359.9 })
    {
      EXPECT_NEAR(metrics.valueAt(t, p), beam(t, p), 3e-4) << t << " " << p;
    }
  }
}

TEST(PatternMetricsGrid, TinyGridsGiveWhatTheyHold)
{
  // One row, one column, two by two: no crash, the peak is the highest sample, and a cut that
  // cannot fall to half power has no beamwidth.
  struct Tiny
  {
    std::vector<double> theta;
    std::vector<double> phi;
    std::vector<double> values;
    double peakDb;
  };
  const std::vector<Tiny> grids = { { { 30 }, { 0, 90, 180, 270 }, { 1, 4, 2, 3 }, dB(4) },
    { { 0, 45, 90, 135, 180 }, { 10 }, { 1, 2, 8, 2, 1 }, dB(8) },
    { { 0, 180 }, { 0, 180 }, { 2, 2, 1, 1 }, dB(2) }, { { 60 }, { 5 }, { 7 }, dB(7) } };
  for (const Tiny& g : grids)
  {
    PatternMetrics metrics;
    ASSERT_TRUE(metrics.setSamples(g.theta, g.phi, g.values));
    ASSERT_TRUE(metrics.update());
    EXPECT_GE(metrics.getPeak().db, g.peakDb - 1e-9);
    EXPECT_TRUE(std::isfinite(metrics.getPeak().db));
    PatternMetrics::Cut cut;
    ASSERT_TRUE(metrics.computeCut(PatternMetrics::PhiCut, g.phi.front(), cut));
    EXPECT_TRUE(std::isfinite(cut.peakDb));
    ASSERT_TRUE(metrics.computeCut(PatternMetrics::ThetaCut, g.theta.front(), cut));
    EXPECT_TRUE(std::isfinite(cut.peakDb));
  }
}

// ---------------------------------------------------------------------------------------------
// Files: a pattern table and a result file written here, and the bundled samples against the
// formulas of their generators (scripts/make-pattern-sample.py, scripts/make-sweep-sample.py).
TEST(PatternMetricsFiles, PatternTableFileAndVtkTable)
{
  nori::test::TempDir dir;
  const std::string text =
    nori::test::patternTableText(5, [](int t, int) { return shortDipole(t * rad); });
  const QString path = dir.write("dipole.csv", QByteArray::fromStdString(text));
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.readPatternFile(path)) << metrics.errorMessage();
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), 1.7609, 0.005);

  EXPECT_FALSE(metrics.readPatternFile(dir.filePath("missing.csv")));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("missing.csv"));
  EXPECT_FALSE(metrics.readPatternFile(dir.path()));
  const QString bad = dir.write("bad.csv", "Theta,Phi=0,Gain\n0,1,2\n90,1,2\n");
  EXPECT_FALSE(metrics.readPatternFile(bad));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("name=phi"));
  EXPECT_FALSE(metrics.update());

  vtkNew<vtkTable> table;
  vtkNew<vtkDoubleArray> thetaColumn;
  thetaColumn->SetName("Theta");
  table->AddColumn(thetaColumn);
  for (int p = 0; p < 360; p += 10)
  {
    vtkNew<vtkDoubleArray> column;
    column->SetName(("E=" + std::to_string(p)).c_str());
    table->AddColumn(column);
  }
  table->SetNumberOfRows(19);
  for (int r = 0; r < 19; ++r)
  {
    table->SetValue(r, 0, r * 10.0);
    for (int c = 1; c <= 36; ++c)
    {
      table->SetValue(r, c, shortDipole(r * 10.0 * rad));
    }
  }
  ASSERT_TRUE(metrics.setPatternTable(table));
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), 1.7609, 0.005);
}

// Phi titles with a unit read as the pattern classes read them: the same directivity as without.
TEST(PatternMetricsFiles, PhiTitlesWithAUnit)
{
  nori::test::TempDir dir;
  std::string text =
    nori::test::patternTableText(5, [](int t, int) { return shortDipole(t * rad); });
  const size_t headerEnd = text.find('\n');
  std::string header = text.substr(0, headerEnd);
  for (size_t at = header.find(','); at != std::string::npos; at = header.find(',', at + 1))
  {
    const size_t next = header.find(',', at + 1);
    header.insert(next == std::string::npos ? header.size() : next, "deg");
  }
  ASSERT_EQ(header.rfind("Theta,Phi=0deg,Phi=5deg,", 0), 0u) << header.substr(0, 40);
  text = header + text.substr(headerEnd);
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.readPatternFile(dir.write("units.csv", QByteArray::fromStdString(text))))
    << metrics.errorMessage();
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), 1.7609, 0.005);
}

TEST(PatternMetricsFiles, ResultFileWithHeldKeyAndComplexColumns)
{
  // Two frequencies; at the second a right-handed beam E_theta = a, E_phi = -j a.
  nori::test::TempDir dir;
  std::ostringstream text;
  text << "Freq || GHz || KEY,theta || deg || KEY,PHI || deg || KEY,Power || || VALUE,"
          "ReT || || VALUE,ImT || || VALUE,ReP || || VALUE,ImP || || VALUE\n";
  const double k = 10.0;
  for (double f : { 1.0, 2.0 })
  {
    for (int t = 0; t <= 180; t += 2)
    {
      for (int p = 0; p < 360; p += 2)
      {
        const double a = std::exp(k / 2 * (cosBetween(t, p, 50, 20) - 1.0)) * f;
        text << f << "," << t << "," << p << "," << (f == 2.0 ? a * a : 1.0) << "," << a << ",0,0,"
             << -a << "\n";
      }
    }
  }
  const QString path = dir.write("result.csv", QByteArray::fromStdString(text.str()));
  const double beamD = dB(2 * k / (1 - std::exp(-2 * k)));
  PatternMetrics metrics;
  PatternMetrics::ResultSelection selection;
  selection.value = "power";
  selection.hold = { { "freq", 2.0 } };
  ASSERT_TRUE(metrics.readResultFile(path, selection)) << metrics.errorMessage();
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), beamD, 0.005);
  EXPECT_NEAR(metrics.getPeak().db, dB(4.0), 0.005);

  selection.fieldColumns = QStringList{ "ReT", "ImT", "ReP", "ImP" };
  ASSERT_TRUE(metrics.readResultFile(path, selection)) << metrics.errorMessage();
  metrics.setComponent(PatternMetrics::Right);
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), beamD, 0.005);
  EXPECT_NEAR(metrics.getPolarization()->axialRatioDb, 0.0, 1e-6);
  EXPECT_EQ(metrics.getPolarization()->sense, PatternMetrics::RightHand);

  PatternMetrics::ResultSelection wrong;
  wrong.value = "Power";
  EXPECT_FALSE(metrics.readResultFile(path, wrong)); // Freq has two values and is not held
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("Freq"));
  wrong.hold = { { "Freq", 3.0 } };
  EXPECT_FALSE(metrics.readResultFile(path, wrong));
  wrong.hold = { { "Temperature", 1.0 } };
  EXPECT_FALSE(metrics.readResultFile(path, wrong));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("Temperature"));
  wrong.hold = { { "Freq", 1.0 } };
  wrong.value = "Gain";
  EXPECT_FALSE(metrics.readResultFile(path, wrong));
  EXPECT_TRUE(QString::fromStdString(metrics.errorMessage()).contains("Gain"));
  EXPECT_FALSE(metrics.readResultFile(dir.filePath("none.csv"), wrong));
}

// The patch sample: front hemisphere cos^2(1.04 sin t cos p) sinc^2(1.26 sin t sin p) (cos^2 p +
// cos^2 t sin^2 p), mirrored and tapered behind, plus a floor of 0.01, normalised to 6.5 dBi.
double patchSample(double t, double p)
{
  const auto front = [](double t, double p)
  {
    const double x = 1.26 * std::sin(t) * std::sin(p);
    const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(x) / x;
    const double common = std::cos(1.04 * std::sin(t) * std::cos(p)) * sinc;
    return common * common * (std::pow(std::cos(p), 2) + std::pow(std::cos(t) * std::sin(p), 2));
  };
  double power = front(t, p);
  if (t > pi / 2)
  {
    power = front(pi - t, p) * (0.02 + 0.98 * std::pow(std::cos(t - pi / 2), 4));
  }
  return std::pow(10.0, 0.65) * (power + 0.01) / 1.01;
}

TEST(PatternMetricsFiles, BundledPatchSample)
{
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.readPatternFile(NORI_SOURCE_DIR "/data/pattern_patch.csv"));
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(metrics.getPeak().db, 6.5, 0.005);
  EXPECT_NEAR(metrics.getPeak().theta, 0.0, 0.07);
  // Directivity by a fine midpoint rule over the generator's formula.
  double integral = 0;
  const int n = 720;
  for (int i = 0; i < n; ++i)
  {
    const double t = (i + 0.5) * pi / n;
    for (int j = 0; j < 2 * n; ++j)
    {
      integral += patchSample(t, (j + 0.5) * pi / n) * std::sin(t);
    }
  }
  integral *= (pi / n) * (pi / n);
  ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), dB(4 * pi * std::pow(10.0, 0.65) / integral), 0.01);
  // E-plane (phi = 0) and H-plane (phi = 90) half-power points of the formula.
  for (double p : { 0.0, 90.0 })
  {
    const double half = bisect(
      [&](double t) { return patchSample(t * rad, p * rad) - 0.5 * std::pow(10.0, 0.65); }, 1, 89);
    const PatternMetrics::Cut cut = cutOf(metrics, PatternMetrics::PhiCut, p);
    ASSERT_TRUE(cut.hpbw.has_value());
    EXPECT_NEAR(*cut.hpbw, 2 * half, 0.02) << p;
    EXPECT_NEAR(cut.peakAngle, 0.0, 0.07);
    ASSERT_TRUE(cut.fbDb.has_value());
    EXPECT_NEAR(*cut.fbDb, dB(patchSample(0, 0) / patchSample(pi, 0)), 0.02);
  }
}

TEST(PatternMetricsFiles, BundledSweepSample)
{
  // Gain and directivity differ by the efficiency only, so the directivity of the gain pattern
  // is the file's own directivity at the peak (theta = 0), which its generator integrated finely.
  PatternMetrics metrics;
  PatternMetrics::ResultSelection selection;
  selection.value = "GainLinear";
  selection.hold = { { "Freq", 2.45 } };
  ASSERT_TRUE(metrics.readResultFile(NORI_SOURCE_DIR "/data/sweep_sample.csv", selection))
    << metrics.errorMessage();
  ASSERT_TRUE(metrics.update());
  ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
  EXPECT_NEAR(metrics.getPeak().theta, 0.0, 0.07);
  PatternMetrics directivity;
  selection.value = "Directivity";
  selection.quantity = PatternMetrics::Db;
  ASSERT_TRUE(directivity.readResultFile(NORI_SOURCE_DIR "/data/sweep_sample.csv", selection));
  ASSERT_TRUE(directivity.update());
  EXPECT_NEAR(*metrics.getDirectivityDbi(), directivity.getPeak().db, 0.005);
  // The directivity pattern is already normalised: its own directivity is its peak.
  EXPECT_NEAR(*directivity.getDirectivityDbi(), directivity.getPeak().db, 0.005);
}

} // namespace
