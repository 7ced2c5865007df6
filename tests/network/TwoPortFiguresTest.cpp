// Two-port figures against values worked out by hand for real-valued devices, and the circles
// checked where they must be: every point of a stability circle makes the other port's
// reflection 1 in magnitude, every point of a gain or noise circle has exactly that gain or noise
// figure, computed from independent textbook forms.
#include "TwoPortFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using C = std::complex<double>;
using Matrix = std::vector<C>;
using nori::TwoPortFigures;

constexpr double kPi = 3.14159265358979323846;

C polarDeg(double magnitude, double degrees)
{
  return std::polar(magnitude, degrees * kPi / 180.0);
}

double db(double ratio)
{
  return 10.0 * std::log10(ratio);
}

// Figures worked out by hand (every entry real, so the arithmetic is short; see each case).
struct HandCase
{
  const char* name;
  Matrix s;
  double delta, k, mu, muPrime, msg, mag, u;
};

// A: s11 0.6, s12 0.04, s21 4, s22 0.5. Delta = 0.3 - 0.16 = 0.14; K = (1 - 0.36 - 0.25 +
// 0.0196) / (2 * 0.16) = 0.4096 / 0.32 = 1.28; mu = 0.64 / (|0.5 - 0.14 * 0.6| + 0.16) =
// 0.64 / 0.576; mu' = 0.75 / (|0.6 - 0.14 * 0.5| + 0.16) = 0.75 / 0.69; MSG = 4 / 0.04 = 100;
// MAG = 100 (1.28 - sqrt(1.28^2 - 1)); U = 0.6 * 0.04 * 4 * 0.5 / (0.64 * 0.75) = 0.1.
// B: s11 0.9, s12 0.1, s21 3, s22 0.8. Delta = 0.72 - 0.3 = 0.42; K = (1 - 0.81 - 0.64 +
// 0.1764) / 0.6 = -0.456; mu = 0.19 / (|0.8 - 0.378| + 0.3) = 0.19 / 0.722; mu' = 0.36 /
// (|0.9 - 0.336| + 0.3) = 0.36 / 0.864; MSG = 30; no MAG; U = 0.216 / (0.19 * 0.36).
// C: unilateral, s11 0.5, s12 0, s21 2, s22 -0.6: Delta = -0.3; K infinite; mu = 0.75 / |-0.6 +
// 0.15| = 0.75 / 0.45; mu' = 0.64 / |0.5 - 0.18| = 0.64 / 0.32; MSG infinite;
// MAG = 4 / (0.75 * 0.64); U = 0.
const HandCase kHandCases[] = {
  { "stable", { 0.6, 0.04, 4.0, 0.5 }, 0.14, 1.28, 0.64 / 0.576, 0.75 / 0.69, 100.0,
    100.0 * (1.28 - std::sqrt(1.28 * 1.28 - 1.0)), 0.1 },
  { "potentially_unstable", { 0.9, 0.1, 3.0, 0.8 }, 0.42, -0.456, 0.19 / 0.722, 0.36 / 0.864, 30.0,
    NAN, 0.216 / (0.19 * 0.36) },
  { "unilateral", { 0.5, 0.0, 2.0, -0.6 }, -0.3, INFINITY, 0.75 / 0.45, 0.64 / 0.32, INFINITY,
    4.0 / (0.75 * 0.64), 0.0 },
};

void PrintTo(const HandCase& c, std::ostream* os)
{
  *os << c.name;
}

class HandFigures : public ::testing::TestWithParam<HandCase>
{
};

void expectFigure(double actual, double expected, const char* what)
{
  if (std::isnan(expected))
  {
    EXPECT_TRUE(std::isnan(actual)) << what << " " << actual;
  }
  else if (std::isinf(expected))
  {
    EXPECT_EQ(actual, expected) << what;
  }
  else
  {
    EXPECT_NEAR(actual, expected, 1e-13 * std::max(1.0, std::abs(expected))) << what;
  }
}

TEST_P(HandFigures, MatchTheHandWorkedValues)
{
  const HandCase& c = GetParam();
  const C d = TwoPortFigures::delta(c.s);
  EXPECT_NEAR(d.real(), c.delta, 1e-15);
  EXPECT_EQ(d.imag(), 0.0);
  expectFigure(TwoPortFigures::rollettK(c.s), c.k, "K");
  expectFigure(TwoPortFigures::mu(c.s), c.mu, "mu");
  expectFigure(TwoPortFigures::muPrime(c.s), c.muPrime, "mu'");
  expectFigure(TwoPortFigures::maximumStableGain(c.s), c.msg, "MSG");
  expectFigure(TwoPortFigures::maximumAvailableGain(c.s), c.mag, "MAG");
  expectFigure(TwoPortFigures::unilateralFigure(c.s), c.u, "U");
}

INSTANTIATE_TEST_SUITE_P(Devices, HandFigures, ::testing::ValuesIn(kHandCases),
  [](const ::testing::TestParamInfo<HandCase>& info) { return info.param.name; });

// Devices with complex entries for the circle checks: a transistor typical of 4 GHz, a
// potentially unstable one at 2 GHz, and the hand cases.
const Matrix kDevices[] = {
  { polarDeg(0.72, -116), polarDeg(0.03, 57), polarDeg(2.60, 76), polarDeg(0.73, -54) },
  { polarDeg(0.65, -95), polarDeg(0.12, 40), polarDeg(5.0, 115), polarDeg(0.8, -35) },
  { 0.6, 0.04, 4.0, 0.5 },
  { 0.9, 0.1, 3.0, 0.8 },
};

class DeviceCircles : public ::testing::TestWithParam<Matrix>
{
};

TEST_P(DeviceCircles, StabilityCirclesAreWhereTheOtherPortReflectsFully)
{
  const Matrix& s = GetParam();
  const nori::StabilityCircle in = TwoPortFigures::inputStabilityCircle(s);
  const nori::StabilityCircle out = TwoPortFigures::outputStabilityCircle(s);
  for (double degrees = 0; degrees < 360; degrees += 30)
  {
    const C gs = in.circle.centre + polarDeg(in.circle.radius, degrees);
    EXPECT_NEAR(std::abs(TwoPortFigures::outputReflection(s, gs)), 1.0, 1e-9) << degrees;
    const C gl = out.circle.centre + polarDeg(out.circle.radius, degrees);
    EXPECT_NEAR(std::abs(TwoPortFigures::inputReflection(s, gl)), 1.0, 1e-9) << degrees;
  }
  // The side marked stable: a point inside (the centre) reflects less than 1 exactly when it is.
  EXPECT_EQ(std::abs(TwoPortFigures::outputReflection(s, in.circle.centre)) < 1.0, in.stableInside);
  EXPECT_EQ(
    std::abs(TwoPortFigures::inputReflection(s, out.circle.centre)) < 1.0, out.stableInside);
}

TEST_P(DeviceCircles, MuAboveOneExactlyWhenKAboveOneAndDeltaBelowOne)
{
  // The single-figure test and the two-figure one are different formulas of one property.
  const Matrix& s = GetParam();
  const bool rollett =
    TwoPortFigures::rollettK(s) > 1.0 && std::abs(TwoPortFigures::delta(s)) < 1.0;
  EXPECT_EQ(TwoPortFigures::mu(s) > 1.0, rollett);
  EXPECT_EQ(TwoPortFigures::muPrime(s) > 1.0, rollett);
}

TEST_P(DeviceCircles, AvailableGainCirclesHoldTheirGain)
{
  const Matrix& s = GetParam();
  const double mag = TwoPortFigures::maximumAvailableGain(s);
  // Below MAG for stable devices; for the others, levels below MSG.
  const double top = std::isnan(mag) ? TwoPortFigures::maximumStableGain(s) : mag;
  for (double below : { 0.5, 2.0, 6.0 })
  {
    const double gainDb = db(top) - below;
    const nori::GammaCircle circle = TwoPortFigures::availableGainCircle(s, gainDb);
    ASSERT_TRUE(std::isfinite(circle.radius)) << below;
    int checked = 0;
    for (double degrees = 0; degrees < 360; degrees += 45)
    {
      const C gs = circle.centre + polarDeg(circle.radius, degrees);
      const double gain = TwoPortFigures::availableGain(s, gs);
      // A source outside the chart or where the output oscillates has no available gain.
      if (std::abs(gs) < 1.0 && std::abs(TwoPortFigures::outputReflection(s, gs)) < 1.0)
      {
        EXPECT_NEAR(db(gain), gainDb, 1e-9) << below << " dB below, at " << degrees;
        ++checked;
      }
    }
    EXPECT_GE(checked, 2) << "too few points of the circle lie on the chart: " << below;
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceCircles, ::testing::ValuesIn(kDevices));

TEST(AvailableGain, ShrinksToTheSimultaneousMatchAtMag)
{
  // Source of the simultaneous conjugate match: B1 = 1 + |s11|^2 - |s22|^2 - |Delta|^2,
  // C1 = s11 - Delta conj(s22), Gms = (B1 - sqrt(B1^2 - 4 |C1|^2)) / (2 C1); the available gain
  // there is MAG.
  const Matrix s = kDevices[0];
  const C d = TwoPortFigures::delta(s);
  const double b1 = 1 + std::norm(s[0]) - std::norm(s[3]) - std::norm(d);
  const C c1 = s[0] - d * std::conj(s[3]);
  const C gms = (b1 - std::sqrt(b1 * b1 - 4 * std::norm(c1))) / (2.0 * c1);
  const double mag = TwoPortFigures::maximumAvailableGain(s);
  EXPECT_NEAR(TwoPortFigures::availableGain(s, gms), mag, 1e-12 * mag);
  const nori::GammaCircle circle = TwoPortFigures::availableGainCircle(s, db(mag));
  EXPECT_NEAR(circle.radius, 0.0, 1e-6);
  EXPECT_NEAR(std::abs(circle.centre - gms), 0.0, 1e-12);
  // Beyond MAG no source reaches the gain.
  EXPECT_TRUE(std::isnan(TwoPortFigures::availableGainCircle(s, db(mag) + 0.1).radius));
}

TEST(AvailableGain, MatchedAttenuatorAndUnilateralClosedForms)
{
  // A matched 6 dB pad, s21 = s12 = 1/2: Gout = Gs / 4, G_A = (1 - |Gs|^2) / 4 / (1 - |Gs|^2 / 16).
  const Matrix pad = { 0.0, 0.5, 0.5, 0.0 };
  for (C gs : { C(0), C(0.5, 0.2), polarDeg(0.9, -150) })
  {
    const double r = std::norm(gs);
    EXPECT_NEAR(TwoPortFigures::availableGain(pad, gs), 0.25 * (1 - r) / (1 - r / 16), 1e-15);
  }
  // Unilateral: G_A = |s21|^2 (1 - |Gs|^2) / (|1 - s11 Gs|^2 (1 - |s22|^2)); the conjugate of s11
  // gives MAG.
  const Matrix uni = { polarDeg(0.5, 30), 0.0, 2.0, -0.6 };
  const C gs = polarDeg(0.3, 80);
  EXPECT_NEAR(TwoPortFigures::availableGain(uni, gs),
    4 * (1 - 0.09) / (std::norm(1.0 - uni[0] * gs) * 0.64), 1e-13);
  EXPECT_NEAR(TwoPortFigures::availableGain(uni, std::conj(uni[0])),
    TwoPortFigures::maximumAvailableGain(uni), 1e-13);
}

// Noise parameters of a low-noise transistor: NFmin 1.2 dB, Gopt 0.5 at 120 degrees,
// Rn = 10 ohms on 50 (rn = 0.2).
const double kNfmin = 1.2;
const C kGammaOpt = polarDeg(0.5, 120);
const double kRn = 0.2;

// The admittance form F = Fmin + (Rn / Gs) |Ys - Yopt|^2, Y = (1 - G) / (Z0 (1 + G)), Z0 = 50.
double admittanceFormDb(C gs)
{
  const double z0 = 50.0;
  const C ys = (1.0 - gs) / (z0 * (1.0 + gs));
  const C yopt = (1.0 - kGammaOpt) / (z0 * (1.0 + kGammaOpt));
  const double f = std::pow(10.0, kNfmin / 10) + kRn * z0 / ys.real() * std::norm(ys - yopt);
  return 10.0 * std::log10(f);
}

TEST(NoiseFigure, ReflectionFormAgreesWithTheAdmittanceForm)
{
  EXPECT_NEAR(TwoPortFigures::noiseFigureDb(kNfmin, kGammaOpt, kRn, kGammaOpt), kNfmin, 1e-14);
  for (C gs : { C(0), C(0.3, -0.4), polarDeg(0.8, 45), polarDeg(0.6, 170), C(-0.2, 0.1) })
  {
    EXPECT_NEAR(
      TwoPortFigures::noiseFigureDb(kNfmin, kGammaOpt, kRn, gs), admittanceFormDb(gs), 1e-12)
      << gs;
  }
}

TEST(NoiseFigure, EveryPointOfACircleHasThatNoiseFigure)
{
  for (double nf : { 1.5, 2.0, 3.0, 6.0 })
  {
    const nori::GammaCircle circle = TwoPortFigures::noiseFigureCircle(kNfmin, kGammaOpt, kRn, nf);
    ASSERT_TRUE(std::isfinite(circle.radius)) << nf;
    // Centred on the line from the origin to Gopt, and inside the chart.
    EXPECT_NEAR(std::arg(circle.centre), std::arg(kGammaOpt), 1e-12);
    EXPECT_LT(std::abs(circle.centre) + circle.radius, 1.0);
    for (double degrees = 0; degrees < 360; degrees += 20)
    {
      const C gs = circle.centre + polarDeg(circle.radius, degrees);
      EXPECT_NEAR(admittanceFormDb(gs), nf, 1e-10) << nf << " dB at " << degrees;
    }
  }
  // At NFmin the circle is Gopt itself; below it there is none.
  const nori::GammaCircle least = TwoPortFigures::noiseFigureCircle(kNfmin, kGammaOpt, kRn, kNfmin);
  EXPECT_NEAR(least.radius, 0.0, 1e-15);
  EXPECT_NEAR(std::abs(least.centre - kGammaOpt), 0.0, 1e-15);
  EXPECT_TRUE(std::isnan(TwoPortFigures::noiseFigureCircle(kNfmin, kGammaOpt, kRn, 1.0).radius));
}

} // namespace
