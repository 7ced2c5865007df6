// NetworkData: building a network, its parameter matrices in every kind, and renormalisation of
// the whole network, against the closed forms of the fixtures.
#include "NetworkData.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace nori::test::fixture;

// The values are in hertz, as the fixtures expect, whatever the name suggests.
const std::vector<double> kHz = { 0.5e9, 1.5e9, 2.5e9 };

// The T network at 50 ohm, frequency by frequency.
nori::NetworkData tNetwork()
{
  std::vector<C> s;
  for (double f : kHz)
  {
    const Matrix m = tNetworkS(f, 50, 50);
    // One row-major block of four entries per frequency, in the order of kHz.
    s.insert(s.end(), m.begin(), m.end());
  }
  nori::NetworkData net;
  EXPECT_TRUE(net.assign(2, kHz, s, { 50, 50 }));
  return net;
}

void expectMatrix(const Matrix& actual, const Matrix& expected, const std::string& what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  // Starting at 1 keeps the tolerance from shrinking for small matrices: admittances of about 0.01
  // are compared to an absolute 1e-12.
  double scale = 1;
  for (C c : expected)
  {
    scale = std::max(scale, std::abs(c));
  }
  for (size_t k = 0; k < expected.size(); ++k)
  {
    // One or two 2x2 inversions of values below 1e3: well under 1e-12 relative.
    EXPECT_NEAR(std::abs(actual[k] - expected[k]), 0.0, 1e-12 * scale) << what << " entry " << k;
  }
}

TEST(NetworkData, AssignRefusesSizesThatDisagree)
{
  nori::NetworkData net;
  // Zero ports are refused even though the empty lists agree with each other.
  EXPECT_FALSE(net.assign(0, {}, {}, {}));
  // One frequency of a 2-port needs 2 * 2 = 4 entries; the next call has those but only one
  // reference for two ports.
  EXPECT_FALSE(net.assign(2, { 1e9 }, std::vector<C>(3), { 50, 50 }));
  EXPECT_FALSE(net.assign(2, { 1e9 }, std::vector<C>(4), { 50 }));
  EXPECT_EQ(net.portCount(), 0);
  ASSERT_TRUE(net.assign(2, { 1e9 }, { 1, 2, 3, 4 }, { 50, 50 }));
  // The arguments are frequency, row, column: entry 1 * 2 + 0 = 2 holds the value 3.
  EXPECT_EQ(net.s(0, 1, 0), C(3)) << "row-major: entry (1, 0) is the third";
  EXPECT_EQ(net.sMatrix(0), (Matrix{ 1, 2, 3, 4 }));
}

TEST(NetworkData, ParametersOfEveryKind)
{
  const nori::NetworkData net = tNetwork();
  for (size_t f = 0; f < kHz.size(); ++f)
  {
    const Matrix z = tNetworkZ(kHz[f]);
    const std::string at = std::to_string(kHz[f]);
    expectMatrix(
      net.parameters(nori::NetworkParameter::S, f), tNetworkS(kHz[f], 50, 50), "S " + at);
    expectMatrix(net.parameters(nori::NetworkParameter::Z, f), z, "Z " + at);
    expectMatrix(net.parameters(nori::NetworkParameter::Y, f), inverse2(z), "Y " + at);
    expectMatrix(net.parameters(nori::NetworkParameter::H, f), hybrid(z), "H " + at);
    // G is to Y what H is to Z, so the same hybrid map is applied to the inverse of Z.
    expectMatrix(net.parameters(nori::NetworkParameter::G, f), hybrid(inverse2(z)), "G " + at);
  }
  nori::NetworkData three;
  ASSERT_TRUE(three.assign(3, { 1e9 }, starS(1e9, 50, false), { 50, 50, 50 }));
  // The hybrid kinds are defined for two ports only. A 3-port yields an empty matrix, while its Z
  // is still available.
  EXPECT_TRUE(three.parameters(nori::NetworkParameter::H, 0).empty());
  expectMatrix(three.parameters(nori::NetworkParameter::Z, 0), starZ(1e9, false), "star Z");
}

// 50/50 -> 50/75 ohm gives the closed form at unequal references; a refused renormalisation
// changes nothing.
TEST(NetworkData, RenormaliseTheWholeNetwork)
{
  nori::NetworkData net = tNetwork();
  ASSERT_TRUE(net.renormalise({ 50, 75 }));
  EXPECT_EQ(net.references(), (std::vector<C>{ 50, 75 }));
  for (size_t f = 0; f < kHz.size(); ++f)
  {
    // Only port 2 changes reference, yet all four entries move, because the termination at port 2
    // also affects what port 1 sees.
    expectMatrix(net.sMatrix(f), tNetworkS(kHz[f], 50, 75), "S at 50/75, " + std::to_string(f));
  }
  const std::vector<C> before = net.sData();
  // Refused in turn: too few references, a negative resistance, and a purely reactive reference,
  // whose real part is zero.
  EXPECT_FALSE(net.renormalise({ 50 }));
  EXPECT_FALSE(net.renormalise({ 50, -75 }));
  EXPECT_FALSE(net.renormalise({ 50, C(0, 75) }));
  // Exact comparison is right here, since a refused call must not have recomputed anything.
  EXPECT_EQ(net.sData(), before);
  EXPECT_EQ(net.references(), (std::vector<C>{ 50, 75 }));
}

} // namespace
