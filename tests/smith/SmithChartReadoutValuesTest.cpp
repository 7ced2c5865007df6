// The readout math against values worked out by hand from Z = Z0 (1 + G) / (1 - G),
// VSWR = (1 + |G|) / (1 - |G|) and RL = -20 log10 |G|.
#include "SmithChartReadoutValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>

using nori::formatFrequency;
using nori::formatSmithChartReadout;
using nori::makeSmithChartReadout;
using nori::SmithChartReadoutValues;
using Complex = std::complex<double>;

namespace
{
constexpr double Inf = std::numeric_limits<double>::infinity();
// The values are a handful of arithmetic operations away from exact inputs; a few ulps of
// rounding is all there may be.
constexpr double Tolerance = 1e-12;

struct ReadoutCase
{
  const char* name;
  Complex gamma;
  double z0;
  Complex z;
  Complex y;
  double vswr;
  double returnLossDb;
};

void expectNear(double expected, double actual, const char* what)
{
  if (std::isinf(expected))
  {
    EXPECT_EQ(expected, actual) << what;
  }
  else
  {
    EXPECT_NEAR(expected, actual, Tolerance * std::max(1.0, std::abs(expected))) << what;
  }
}

class ReadoutMath : public ::testing::TestWithParam<ReadoutCase>
{
};

// Hand derivations:
// - match: G = 0 gives Z = Z0, Y = 1/Z0, VSWR 1, no reflection so infinite return loss.
// - G = 1/3: Z = 50 (4/3) / (2/3) = 100; VSWR (4/3)/(2/3) = 2; RL = 20 log10 3.
// - G = -1/2 at 75 ohm: Z = 75 (1/2) / (3/2) = 25, Y = 1/25; VSWR (3/2)/(1/2) = 3; RL = 20 log10 2.
// - G = 0.2 + 0.4j: (1.2 + 0.4j)/(0.8 - 0.4j) = (1.2 + 0.4j)(0.8 + 0.4j)/0.8 = 1 + j, so
//   Z = 50 + j50 and Y = (50 - j50)/5000; |G| = sqrt(0.2), VSWR = (3 + sqrt 5)/2,
//   RL = -10 log10 0.2.
// - G = j: (1 + j)/(1 - j) = j, a pure reactance of +j50 on the rim: VSWR infinite, RL 0.
// - G = -1 (short): Z = 0, Y infinite; G = 1 (open): Z infinite, Y = 0.
const ReadoutCase ReadoutCases[] = {
  { "match", 0.0, 50.0, 50.0, 0.02, 1.0, Inf },
  { "realThird", 1.0 / 3.0, 50.0, 100.0, 0.01, 2.0, 20.0 * std::log10(3.0) },
  { "negativeHalfAt75", -0.5, 75.0, 25.0, 0.04, 3.0, 20.0 * std::log10(2.0) },
  { "complex", Complex(0.2, 0.4), 50.0, Complex(50.0, 50.0), Complex(0.01, -0.01),
    (3.0 + std::sqrt(5.0)) / 2.0, -10.0 * std::log10(0.2) },
  { "inductiveRim", Complex(0.0, 1.0), 50.0, Complex(0.0, 50.0), Complex(0.0, -0.02), Inf, 0.0 },
  { "short", -1.0, 50.0, 0.0, Complex(Inf, 0.0), Inf, 0.0 },
  { "open", 1.0, 50.0, Complex(Inf, 0.0), 0.0, Inf, 0.0 },
};

TEST_P(ReadoutMath, DerivedValuesMatchHandResults)
{
  const ReadoutCase& c = GetParam();
  const SmithChartReadoutValues v = makeSmithChartReadout(2.0e9, c.gamma, c.z0);
  EXPECT_EQ(v.frequencyHz, 2.0e9);
  EXPECT_EQ(v.gamma, c.gamma);
  EXPECT_EQ(v.referenceOhms, c.z0);
  expectNear(c.z.real(), v.impedance.real(), "R");
  expectNear(c.z.imag(), v.impedance.imag(), "X");
  expectNear(c.y.real(), v.admittance.real(), "G");
  expectNear(c.y.imag(), v.admittance.imag(), "B");
  expectNear(c.vswr, v.vswr, "VSWR");
  expectNear(c.returnLossDb, v.returnLossDb, "RL");
  expectNear(c.z.real(), nori::impedanceFromReflection(c.gamma, c.z0).real(), "R alone");
  expectNear(c.y.imag(), nori::admittanceFromReflection(c.gamma, c.z0).imag(), "B alone");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadoutMath, ::testing::ValuesIn(ReadoutCases),
  [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.name); });

TEST(ReadoutMath, ReflectionBeyondTheRimHasNoFiniteVswr)
{
  // An active load (|G| = 2) has negative return loss and no standing-wave ratio.
  const SmithChartReadoutValues v = makeSmithChartReadout(1.0, Complex(0.0, 2.0), 50.0);
  EXPECT_EQ(v.vswr, Inf);
  EXPECT_NEAR(v.returnLossDb, -20.0 * std::log10(2.0), Tolerance);
  // z = (1 + 2j)/(1 - 2j) = (-3 + 4j)/5: negative resistance.
  EXPECT_NEAR(v.impedance.real(), -30.0, 1e-12);
  EXPECT_NEAR(v.impedance.imag(), 40.0, 1e-12);
}

TEST(ReadoutCaption, ListsEveryQuantityWithUnits)
{
  // G = 0.2 + 0.4j: angle atan2(0.4, 0.2) = 63.43 degrees, |G| = 0.4472, RL 6.99 dB.
  const SmithChartReadoutValues v = makeSmithChartReadout(1.5e9, Complex(0.2, 0.4), 50.0);
  EXPECT_EQ(formatSmithChartReadout(v),
    "1.5 GHz\n|Gamma| 0.4472 at 63.43 deg\nZ 50 + j50 ohm\nY 0.01 - j0.01 S\nVSWR 2.618\n"
    "RL 6.99 dB");

  // A match: the infinite return loss reads as such, the angle of 0 is 0.
  EXPECT_EQ(formatSmithChartReadout(makeSmithChartReadout(2.5e6, 0.0, 75.0)),
    "2.5 MHz\n|Gamma| 0 at 0 deg\nZ 75 + j0 ohm\nY 0.01333 + j0 S\nVSWR 1\nRL inf dB");
}

TEST(ReadoutCaption, RoundingNoiseReadsAsZero)
{
  // A computed match leaves |G| near 1e-17 and parts near 1e-15 ohm: the caption shows the
  // match, while the values handed over stay as computed.
  const SmithChartReadoutValues tiny =
    makeSmithChartReadout(2.45e9, Complex(1e-18, -1.2e-17), 50.0);
  EXPECT_GT(tiny.returnLossDb, 300.0);
  EXPECT_EQ(formatSmithChartReadout(tiny),
    "2.45 GHz\n|Gamma| 0 at 0 deg\nZ 50 + j0 ohm\nY 0.02 + j0 S\nVSWR 1\nRL inf dB");
  // G = 0.5 + 1e-14j: z = (1.5 + 1e-14j)/(0.5 - 1e-14j), an imaginary part 1e-13 of the real
  // one reads 0 while |G| and its tiny angle are shown as they are.
  EXPECT_EQ(formatSmithChartReadout(makeSmithChartReadout(1e9, Complex(0.5, 1e-14), 50.0)),
    "1 GHz\n|Gamma| 0.5 at 1.146e-12 deg\nZ 150 + j0 ohm\nY 0.006667 + j0 S\nVSWR 3\n"
    "RL 6.021 dB");
  // A small but real part stays: G = 0.5 + 1e-6j gives z = 3 + 8e-6j to first order.
  const std::string small =
    formatSmithChartReadout(makeSmithChartReadout(1e9, Complex(0.5, 1e-6), 50.0));
  EXPECT_NE(small.find("\nZ 150 + j0.0004 ohm\n"), std::string::npos) << small;
}

TEST(ReadoutCaption, FrequencyTakesThePrefixThatKeepsItBelowAThousand)
{
  const std::pair<double, const char*> cases[] = {
    { 0.0, "0 Hz" },
    { 999.0, "999 Hz" },
    { 1000.0, "1 kHz" },
    { 2.45e9, "2.45 GHz" },
    { 12.5e6, "12.5 MHz" },
    { 3.0e12, "3 THz" },
    // Nothing above tera: the mantissa grows instead.
    { 4.0e15, "4000 THz" },
  };
  for (const auto& [hertz, text] : cases)
  {
    EXPECT_EQ(formatFrequency(hertz), text) << hertz;
  }
}

} // namespace
