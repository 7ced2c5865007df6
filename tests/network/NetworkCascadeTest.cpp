// Chain and transfer matrices against the closed forms of a transmission line and of the T
// network fixture, cascades at any reference, and de-embedding a fixture from both sides.
#include "NetworkCascade.h"

#include "NetworkConversions.h"
#include "NetworkData.h"
#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace nori::test::fixture;
using Refs = std::vector<C>;
const C j(0.0, 1.0);

// A lossless line of impedance ZC and electrical length THETA (radians): ABCD =
// (cos t, j Zc sin t; j sin t / Zc, cos t); at a real reference R0 at both ports, with
// den = 2 Zc R0 cos t + j (Zc^2 + R0^2) sin t, S11 = S22 = j (Zc^2 - R0^2) sin t / den and
// S21 = S12 = 2 Zc R0 / den.
Matrix lineAbcd(double zc, double theta)
{
  return { std::cos(theta), j * zc * std::sin(theta), j * std::sin(theta) / zc, std::cos(theta) };
}

Matrix lineS(double zc, double theta, double r0)
{
  const C den = 2.0 * zc * r0 * std::cos(theta) + j * (zc * zc + r0 * r0) * std::sin(theta);
  const C reflect = j * (zc * zc - r0 * r0) * std::sin(theta) / den;
  const C transmit = 2.0 * zc * r0 / den;
  return { reflect, transmit, transmit, reflect };
}

// A network of one matrix per frequency from MATRIX(f).
template<typename F>
nori::NetworkData network(const std::vector<double>& freqs, F matrix, const Refs& refs)
{
  std::vector<C> data;
  for (double f : freqs)
  {
    const Matrix m = matrix(f);
    data.insert(data.end(), m.begin(), m.end());
  }
  nori::NetworkData n;
  EXPECT_TRUE(n.assign(2, freqs, data, refs));
  return n;
}

std::vector<double> band(double first, double last, int count)
{
  std::vector<double> f;
  for (int k = 0; k < count; ++k)
  {
    f.push_back(first + (last - first) * k / (count - 1));
  }
  return f;
}

struct LineCase
{
  const char* name;
  double zc;
  double theta; // radians; pi / 2 is a quarter wave, where a hybrid matrix of the line fails
  double r0;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
  *os << c.name;
}

class LineChain : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineChain, AbcdOfALineIsItsClosedForm)
{
  const LineCase& c = GetParam();
  const Refs refs = { c.r0, c.r0 };
  const Matrix s = lineS(c.zc, c.theta, c.r0);
  expectMatrix(nori::sToAbcd(s, refs), lineAbcd(c.zc, c.theta), "ABCD from S");
  expectMatrix(nori::abcdToS(lineAbcd(c.zc, c.theta), refs), s, "S from ABCD");
  // T of a line: 1 / s21 (1, -s22; s11, -det S), and back.
  const C det = s[0] * s[3] - s[1] * s[2];
  expectMatrix(nori::sToT(s), { 1.0 / s[2], -s[3] / s[2], s[0] / s[2], -det / s[2] }, "T from S");
  expectMatrix(nori::tToS(nori::sToT(s)), s, "S from T");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineChain,
  ::testing::Values(LineCase{ "matched_eighth_wave", 50, kPi / 4, 50 },
    LineCase{ "high_impedance_quarter_wave", 75, kPi / 2, 50 },
    LineCase{ "low_impedance_third_wave", 30, 2 * kPi / 3, 50 },
    LineCase{ "half_wave_on_75_ohms", 120, kPi, 75 }),
  [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The T network of the fixtures is not reciprocal: ABCD = (z11, det Z; 1, z22) / z21 at any
// references, so a transposed or mis-referenced conversion shows.
TEST(ChainMatrix, NonReciprocalNetworkAtUnequalReferences)
{
  for (double f : { 3e8, 1.7e9 })
  {
    const Matrix z = tNetworkZ(f);
    const C det = z[0] * z[3] - z[1] * z[2];
    const Matrix abcd = { z[0] / z[2], det / z[2], 1.0 / z[2], z[3] / z[2] };
    const Matrix s = tNetworkS(f, 35, 90);
    expectMatrix(nori::sToAbcd(s, { 35.0, 90.0 }), abcd, "ABCD at 35/90");
    expectMatrix(nori::abcdToS(abcd, { 35.0, 90.0 }), s, "S at 35/90");
  }
}

TEST(ChainMatrix, NetworkThatDoesNotTransmitHasNoChainMatrix)
{
  // Two separate loads: S21 = S12 = 0.
  const Matrix s = { 0.3, 0.0, 0.0, -0.2 };
  const Matrix abcd = nori::sToAbcd(s, { 50.0, 50.0 });
  EXPECT_FALSE(std::isfinite(std::abs(abcd[0])));
  EXPECT_FALSE(std::isfinite(std::abs(nori::sToT(s)[0])));
}

TEST(NetworkCascade, LineThenItsInverseIsAThroughToTheLastBits)
{
  // Length l of a 75 ohm line with a 1 ns delay, then the same line of length -l, over a band
  // that passes several quarter-wave points (250 MHz, 750 MHz, ...).
  const std::vector<double> freqs = band(10e6, 3e9, 301);
  const double tau = 1e-9;
  const auto forward =
    network(freqs, [&](double f) { return lineS(75, 2 * kPi * f * tau, 50); }, { 50.0, 50.0 });
  const auto backward =
    network(freqs, [&](double f) { return lineS(75, -2 * kPi * f * tau, 50); }, { 50.0, 50.0 });
  nori::NetworkData through;
  std::string error;
  ASSERT_TRUE(nori::NetworkCascade::cascade(forward, backward, through, error)) << error;
  ASSERT_EQ(through.frequencyCount(), freqs.size());
  for (size_t f = 0; f < freqs.size(); ++f)
  {
    expectMatrix(through.sMatrix(f), { 0.0, 1.0, 1.0, 0.0 }, "through at " + std::to_string(f));
  }
  // Two lines of length l make one of length 2 l.
  nori::NetworkData twice;
  ASSERT_TRUE(nori::NetworkCascade::cascade(forward, forward, twice, error)) << error;
  for (size_t f = 0; f < freqs.size(); f += 37)
  {
    expectMatrix(twice.sMatrix(f), lineS(75, 4 * kPi * freqs[f] * tau, 50), "2 l");
  }
}

// Series resistors R1 then R2 at references (Za, Zx) and (Zy, Zb): the chain does not care about
// the joined references, and the result is R1 + R2 between Za and Zb: with R = R1 + R2,
// S11 = (R + Zb - Za) / (R + Za + Zb), S22 = (R + Za - Zb) / (R + Za + Zb),
// S21 = S12 = 2 sqrt(Za Zb) / (R + Za + Zb).
Matrix seriesS(double r, double za, double zb)
{
  const double d = r + za + zb;
  const double t = 2 * std::sqrt(za * zb) / d;
  return { (r + zb - za) / d, t, t, (r + za - zb) / d };
}

struct ReferenceCase
{
  const char* name;
  double za, zx, zy, zb;
};

void PrintTo(const ReferenceCase& c, std::ostream* os)
{
  *os << c.name;
}

class CascadeReferences : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P(CascadeReferences, SeriesResistorsAddWhateverTheJoinedReferences)
{
  const ReferenceCase& c = GetParam();
  const std::vector<double> freqs = { 1e9, 2e9 };
  const auto first =
    network(freqs, [&](double) { return seriesS(20, c.za, c.zx); }, { c.za, c.zx });
  const auto second =
    network(freqs, [&](double) { return seriesS(70, c.zy, c.zb); }, { c.zy, c.zb });
  nori::NetworkData sum;
  std::string error;
  ASSERT_TRUE(nori::NetworkCascade::cascade(first, second, sum, error)) << error;
  EXPECT_EQ(sum.references(), (Refs{ c.za, c.zb }));
  for (size_t f = 0; f < freqs.size(); ++f)
  {
    expectMatrix(sum.sMatrix(f), seriesS(90, c.za, c.zb), c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(References, CascadeReferences,
  ::testing::Values(ReferenceCase{ "all_50", 50, 50, 50, 50 },
    ReferenceCase{ "joined_differ", 50, 60, 35, 50 },
    ReferenceCase{ "every_port_differs", 25, 60, 35, 75 }),
  [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST(NetworkCascade, TransferProductAgreesWithTheChainWhereTheJoinedReferencesMatch)
{
  const Refs refs = { 50.0, 50.0 };
  for (double f : { 4e8, 2.2e9 })
  {
    const Matrix a = tNetworkS(f, 50, 50);
    const Matrix b = lineS(30, 2 * kPi * f * 0.4e-9, 50);
    const Matrix viaT = nori::tToS(nori::matrixProduct(nori::sToT(a), nori::sToT(b)));
    const Matrix viaChain =
      nori::abcdToS(nori::matrixProduct(nori::sToAbcd(a, refs), nori::sToAbcd(b, refs)), refs);
    expectMatrix(viaT, viaChain, "T against ABCD");
  }
}

TEST(NetworkCascade, DeembeddingBothSidesGivesTheDeviceBack)
{
  // Left: a 60 ohm line of 0.3 ns referenced (50, 40); right: a 40 ohm line of 0.7 ns referenced
  // (45, 50). The device between them is the T network at (40, 45).
  const std::vector<double> freqs = band(100e6, 4e9, 40);
  const Refs leftRefs = { 50.0, 40.0 }, deviceRefs = { 40.0, 45.0 }, rightRefs = { 45.0, 50.0 };
  const auto left = network(
    freqs, [&](double f) { return nori::abcdToS(lineAbcd(60, 2 * kPi * f * 0.3e-9), leftRefs); },
    leftRefs);
  const auto right = network(
    freqs, [&](double f) { return nori::abcdToS(lineAbcd(40, 2 * kPi * f * 0.7e-9), rightRefs); },
    rightRefs);
  const auto device = network(
    freqs, [](double f) { return tNetworkS(f, 40, 45); }, deviceRefs);
  nori::NetworkData half, total;
  std::string error;
  ASSERT_TRUE(nori::NetworkCascade::cascade(left, device, half, error)) << error;
  ASSERT_TRUE(nori::NetworkCascade::cascade(half, right, total, error)) << error;
  EXPECT_EQ(total.references(), (Refs{ 50.0, 50.0 }));

  nori::NetworkData found;
  ASSERT_TRUE(nori::NetworkCascade::deembed(left, total, right, found, error)) << error;
  EXPECT_EQ(found.references(), deviceRefs);
  for (size_t f = 0; f < freqs.size(); ++f)
  {
    expectMatrix(found.sMatrix(f), device.sMatrix(f), "device at " + std::to_string(f), 1e-11);
  }
  // One side only: removing the left fixture leaves the device followed by the right one.
  nori::NetworkData rest;
  ASSERT_TRUE(nori::NetworkCascade::deembed(left, total, nori::NetworkData(), rest, error));
  nori::NetworkData expected;
  ASSERT_TRUE(nori::NetworkCascade::cascade(device, right, expected, error));
  EXPECT_EQ(rest.references(), (Refs{ 40.0, 50.0 }));
  for (size_t f = 0; f < freqs.size(); f += 7)
  {
    expectMatrix(rest.sMatrix(f), expected.sMatrix(f), "right half", 1e-11);
  }
}

TEST(NetworkCascade, NetworksThatCannotBeChainedAreRefused)
{
  const std::vector<double> freqs = { 1e9, 2e9 };
  const auto two = network(freqs, [](double) { return seriesS(10, 50, 50); }, { 50.0, 50.0 });
  const auto shifted =
    network({ 1e9, 2.1e9 }, [](double) { return seriesS(10, 50, 50); }, { 50.0, 50.0 });
  nori::NetworkData three;
  ASSERT_TRUE(three.assign(3, freqs, std::vector<C>(18), { 50.0, 50.0, 50.0 }));
  nori::NetworkData out;
  std::string error;
  EXPECT_FALSE(nori::NetworkCascade::cascade(two, three, out, error));
  EXPECT_NE(error.find("3 ports"), std::string::npos) << error;
  EXPECT_FALSE(nori::NetworkCascade::cascade(two, shifted, out, error));
  EXPECT_NE(error.find("same frequencies"), std::string::npos) << error;
  EXPECT_FALSE(nori::NetworkCascade::deembed(shifted, two, nori::NetworkData(), out, error));
  EXPECT_NE(error.find("left fixture"), std::string::npos) << error;
  EXPECT_FALSE(nori::NetworkCascade::deembed(nori::NetworkData(), three, two, out, error));
  EXPECT_NE(error.find("measured"), std::string::npos) << error;
  EXPECT_EQ(out.portCount(), 0) << "a refused call leaves its output alone";
}

} // namespace
