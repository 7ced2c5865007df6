// Where a typed marker lands and what it reads, against values worked out by hand from
// Z = Z0 (1 + G) / (1 - G), Y = 1 / Z, VSWR = (1 + |G|) / (1 - |G|) and RL = -20 log10 |G|.
#include "SmithChartMarkers.h"

#include "NetworkData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

using nori::SmithChartMarkers;
using nori::SmithChartReadoutValues;
using Complex = std::complex<double>;

namespace
{
// A few arithmetic operations from exact inputs: rounding is all there may be.
constexpr double Tolerance = 1e-12;

struct NearestCase
{
  const char* name;
  double hertz;
  std::size_t expected;
};

void PrintTo(const NearestCase& c, std::ostream* os)
{
  *os << c.name;
}

class NearestSample : public ::testing::TestWithParam<NearestCase>
{
};

TEST_P(NearestSample, LandsOnTheNearestSample)
{
  const std::vector<double> band = { 1e9, 2e9, 3e9 };
  EXPECT_EQ(SmithChartMarkers::nearestSample(band, GetParam().hertz), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestSample,
  ::testing::Values(NearestCase{ "below_the_band", 0.5e9, 0 },
    NearestCase{ "on_the_first", 1e9, 0 }, NearestCase{ "nearer_the_first", 1.4e9, 0 },
    NearestCase{ "halfway_takes_the_lower", 1.5e9, 0 },
    NearestCase{ "nearer_the_second", 1.6e9, 1 }, NearestCase{ "on_the_middle", 2e9, 1 },
    NearestCase{ "second_halfway", 2.5e9, 1 }, NearestCase{ "nearer_the_last", 2.9e9, 2 },
    NearestCase{ "above_the_band", 1e12, 2 },
    NearestCase{
      "not_a_number", std::numeric_limits<double>::quiet_NaN(), SmithChartMarkers::NoSample }),
  [](const ::testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

TEST(SmithChartMarkers, NoSampleInAnEmptyBand)
{
  EXPECT_EQ(SmithChartMarkers::nearestSample({}, 1e9), SmithChartMarkers::NoSample);
}

// A two-port with ports of 50 and 75 ohm; each reflection reads on its own port's reference.
nori::NetworkData twoPort()
{
  nori::NetworkData network;
  // S11 = 0.2 at 1 GHz, S22 = 0.5j at 2 GHz; the other entries do not matter here.
  const std::vector<Complex> s = { 0.2, 0.1, 0.1, -0.3, -0.6, 0.0, 0.0, Complex(0.0, 0.5) };
  EXPECT_TRUE(network.assign(2, { 1e9, 2e9 }, s, { 50.0, 75.0 }));
  return network;
}

struct ReadoutCase
{
  const char* name;
  int port;
  std::size_t index;
  double frequencyHz;
  double reference;
  Complex z;
  Complex y;
  double vswr;
  double returnLossDb;
};

void PrintTo(const ReadoutCase& c, std::ostream* os)
{
  *os << c.name;
}

class MarkerReadout : public ::testing::TestWithParam<ReadoutCase>
{
};

TEST_P(MarkerReadout, ReadsTheSampleOnItsPortsReference)
{
  const ReadoutCase& c = GetParam();
  SmithChartReadoutValues values;
  ASSERT_TRUE(SmithChartMarkers::readout(twoPort(), c.port, c.index, values));
  EXPECT_EQ(values.curve, c.port);
  EXPECT_EQ(values.index, c.index);
  EXPECT_DOUBLE_EQ(values.frequencyHz, c.frequencyHz);
  EXPECT_DOUBLE_EQ(values.referenceOhms, c.reference);
  EXPECT_NEAR(values.impedance.real(), c.z.real(), Tolerance * std::abs(c.z));
  EXPECT_NEAR(values.impedance.imag(), c.z.imag(), Tolerance * std::abs(c.z));
  EXPECT_NEAR(values.admittance.real(), c.y.real(), Tolerance * std::abs(c.y));
  EXPECT_NEAR(values.admittance.imag(), c.y.imag(), Tolerance * std::abs(c.y));
  EXPECT_NEAR(values.vswr, c.vswr, Tolerance * c.vswr);
  EXPECT_NEAR(values.returnLossDb, c.returnLossDb, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerReadout,
  ::testing::Values(
    // G = 0.2 on 50 ohm: Z = 50 * 1.2 / 0.8 = 75; RL = 20 log10 5 = 13.9794000867 dB.
    ReadoutCase{ "s11_on_50_ohm", 0, 0, 1e9, 50.0, 75.0, 1.0 / 75.0, 1.5, 13.979400086720377 },
    // G = -0.6 on 50 ohm: Z = 50 * 0.4 / 1.6 = 12.5; VSWR = 1.6 / 0.4 = 4; RL = 4.43697499 dB.
    ReadoutCase{ "s11_below_the_centre", 0, 1, 2e9, 50.0, 12.5, 0.08, 4.0, 4.436974992327127 },
    // G = 0.5j on 75 ohm: Z = 75 (1 + 0.5j)^2 / 1.25 = 45 + 60j; Y = (45 - 60j) / 5625.
    ReadoutCase{ "s22_on_75_ohm", 1, 1, 2e9, 75.0, Complex(45.0, 60.0),
      Complex(0.008, -60.0 / 5625.0), 3.0, 6.020599913279624 }),
  [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.name); });

TEST(SmithChartMarkers, RefusesAPortOrSampleOutOfRange)
{
  const nori::NetworkData network = twoPort();
  SmithChartReadoutValues values;
  values.frequencyHz = 7.0;
  EXPECT_FALSE(SmithChartMarkers::readout(network, 2, 0, values));
  EXPECT_FALSE(SmithChartMarkers::readout(network, -1, 0, values));
  EXPECT_FALSE(SmithChartMarkers::readout(network, 0, 2, values));
  EXPECT_FALSE(SmithChartMarkers::readout(nori::NetworkData(), 0, 0, values));
  EXPECT_EQ(values.frequencyHz, 7.0);
}

// The table's fields are the caption's, one by one: G = 0.5j on 50 ohm is Z = 30 + j40 ohm,
// Y = 0.012 - j0.016 S.
TEST(SmithChartMarkers, FieldsAreTheCaptionsOneByOne)
{
  const SmithChartReadoutValues values = nori::makeSmithChartReadout(2e9, Complex(0, 0.5), 50);
  const nori::SmithChartReadoutFields f = nori::formatSmithChartReadoutFields(values);
  EXPECT_EQ(f.frequency, "2 GHz");
  EXPECT_EQ(f.magnitude, "0.5");
  EXPECT_EQ(f.angleDegrees, "90");
  EXPECT_EQ(f.impedance, "30 + j40 ohm");
  EXPECT_EQ(f.admittance, "0.012 - j0.016 S");
  EXPECT_EQ(f.vswr, "3");
  EXPECT_EQ(f.returnLossDb, "6.021");
  EXPECT_EQ(nori::formatSmithChartReadout(values),
    "2 GHz\n|Gamma| 0.5 at 90 deg\nZ 30 + j40 ohm\nY 0.012 - j0.016 S\nVSWR 3\nRL 6.021 dB");
}
} // namespace
