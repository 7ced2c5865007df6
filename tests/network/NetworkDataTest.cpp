// NetworkData: building a network, its parameter matrices in every kind, and renormalisation of
// the whole network, against the closed forms of the fixtures.
#include "NetworkData.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <array>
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
  nori::NetworkData net = tNetworkData(kHz);
  EXPECT_EQ(net.frequencyCount(), kHz.size());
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

// References that change with frequency: S at per-frequency references RF, per port, as a solver
// writes them; Z does not depend on the reference, and renormalising gives the S at fixed ones.
TEST(NetworkData, PerFrequencyReferences)
{
  const std::vector<std::array<double, 2>> rf = { { 40, 60 }, { 55, 30 }, { 120, 75 } };
  std::vector<C> s, refs;
  for (size_t f = 0; f < kHz.size(); ++f)
  {
    const Matrix m = tNetworkS(kHz[f], rf[f][0], rf[f][1]);
    s.insert(s.end(), m.begin(), m.end());
    refs.insert(refs.end(), { rf[f][0], rf[f][1] });
  }
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(2, kHz, s, { 50, 50 }));
  EXPECT_FALSE(net.setFrequencyReferences({ 50, 50 })) << "one row per frequency";
  EXPECT_FALSE(net.setFrequencyReferences(std::vector<C>(6, C(-1, 0))));
  EXPECT_TRUE(net.frequencyReferences().empty());
  ASSERT_TRUE(net.setFrequencyReferences(refs));
  EXPECT_EQ(net.references(), (std::vector<C>{ 40, 60 })) << "the first frequency's";
  EXPECT_EQ(net.referencesAt(2), (std::vector<C>{ 120, 75 }));
  for (size_t f = 0; f < kHz.size(); ++f)
  {
    expectMatrix(
      net.parameters(nori::NetworkParameter::Z, f), tNetworkZ(kHz[f]), "Z at " + std::to_string(f));
  }
  ASSERT_TRUE(net.renormalise({ 50, 75 }));
  EXPECT_TRUE(net.frequencyReferences().empty());
  for (size_t f = 0; f < kHz.size(); ++f)
  {
    expectMatrix(net.sMatrix(f), tNetworkS(kHz[f], 50, 75), "S at 50/75, " + std::to_string(f));
  }
}

// Two uncoupled lines, A from port 1 to port 3 and B from port 2 to port 4 (reflection r,
// transmission t at both ends). Driving pair (1, 2) differentially, a1 = -a2 = 1 / sqrt 2, gives b1
// = rA / sqrt 2, b2 = -rB / sqrt 2, b3 = tA / sqrt 2, b4 = -tB / sqrt 2, so SDD11 = (rA + rB) / 2,
// SCD11 = (rA - rB) / 2, SDD21 = (tA + tB) / 2, SCD21 = (tA - tB) / 2; the common drive gives the
// same with D and C swapped. For equal lines SDD21 = SCC21 = t and no mode converts.
struct Lines
{
  C rA, tA, rB, tB;
};

// Single-ended S of the two lines (ports 1..4).
Matrix linesSingleEnded(const Lines& l)
{
  Matrix s(16);
  s[0] = s[10] = l.rA;
  s[5] = s[15] = l.rB;
  s[2] = s[8] = l.tA;
  s[7] = s[13] = l.tB;
  return s;
}

// Mixed-mode S in the mode order [D1, D2, C1, C2] (pair 1 = ports 1, 2; pair 2 = ports 3, 4).
Matrix linesMixedMode(const Lines& l)
{
  const C rs = (l.rA + l.rB) / 2.0, rd = (l.rA - l.rB) / 2.0;
  const C ts = (l.tA + l.tB) / 2.0, td = (l.tA - l.tB) / 2.0;
  return { rs, ts, rd, td, ts, rs, td, rd, rd, td, rs, ts, td, rd, ts, rs };
}

const std::vector<nori::NetworkMode> kTwoPairs = { { nori::NetworkMode::Kind::Differential, 1, 2 },
  { nori::NetworkMode::Kind::Differential, 3, 4 }, { nori::NetworkMode::Kind::Common, 1, 2 },
  { nori::NetworkMode::Kind::Common, 3, 4 } };

TEST(NetworkDataModes, UncoupledLinesToSingleEnded)
{
  for (const Lines& l : { Lines{ 0.1, C(0.6, -0.7), 0.1, C(0.6, -0.7) },
         Lines{ C(0.1, 0.05), C(0.6, -0.7), C(-0.2, 0.1), C(0.5, 0.8) } })
  {
    const Matrix mm = linesMixedMode(l);
    nori::NetworkData net;
    // References of the modes of 50 ohm ports: 100 differential, 25 common.
    ASSERT_TRUE(net.assign(4, { 1e9 }, mm, { 100, 100, 25, 25 }));
    ASSERT_TRUE(net.setModes(kTwoPairs));
    EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 1, 0), "SD2D1");
    EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 2, 1), "SC1D2");
    if (l.rA == l.rB)
    {
      EXPECT_EQ(net.s(0, 1, 0), l.tA) << "SDD21 = S31";
      EXPECT_EQ(net.s(0, 3, 2), l.tA) << "SCC21 = S31";
      EXPECT_EQ(net.s(0, 2, 0), C()) << "no mode conversion";
    }
    nori::NetworkData single;
    ASSERT_TRUE(net.toSingleEnded(single));
    EXPECT_TRUE(single.modes().empty());
    EXPECT_EQ(single.references(), (std::vector<C>{ 50, 50, 50, 50 }));
    EXPECT_EQ(single.entryName(nori::NetworkParameter::S, 2, 0), "S3_1");
    // Halves and sums of exact binary values: a rounding or two.
    expectMatrix(single.sMatrix(0), linesSingleEnded(l), "single-ended lines");
  }
}

// A pair and a single-ended port in any order: names, references and the conversion. Pair (1, 2)
// of reflections r1, r2 and port 3 of reflection g, nothing coupled: SDD11 = SCC11 = (r1 + r2) / 2,
// SCD11 = SDC11 = (r1 - r2) / 2, SS3S3 = g.
TEST(NetworkDataModes, PairAndSingleEndedPort)
{
  const C r1(0.3, 0.1), r2(-0.2, 0.4), g(0.05, -0.6);
  const C sum = (r1 + r2) / 2.0, diff = (r1 - r2) / 2.0;
  // Mode order [S3, C1, D1].
  const Matrix mm = { g, 0, 0, 0, sum, diff, 0, diff, sum };
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(3, { 2e9 }, mm, { 60, 30, 120 }));
  ASSERT_TRUE(net.setModes({ { nori::NetworkMode::Kind::SingleEnded, 3, 0 },
    { nori::NetworkMode::Kind::Common, 1, 2 }, { nori::NetworkMode::Kind::Differential, 1, 2 } }));
  EXPECT_EQ(net.portLabel(0), "S3");
  EXPECT_EQ(net.portLabel(1), "C1");
  EXPECT_EQ(net.portLabel(2), "D1");
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 0, 2), "SS3D1");
  EXPECT_EQ(net.entryName(nori::NetworkParameter::Z, 1, 1), "ZC1C1");
  nori::NetworkData single;
  ASSERT_TRUE(net.toSingleEnded(single));
  EXPECT_EQ(single.references(), (std::vector<C>{ 60, 60, 60 }));
  expectMatrix(single.sMatrix(0), { r1, 0, 0, 0, r2, 0, 0, 0, g }, "single-ended");
  // Mode references that are not 2 Z and Z / 2 of one Z.
  nori::NetworkData skewed;
  ASSERT_TRUE(skewed.assign(3, { 2e9 }, mm, { 60, 30, 100 }));
  ASSERT_TRUE(skewed.setModes(net.modes()));
  EXPECT_FALSE(skewed.toSingleEnded(single));
  EXPECT_EQ(single.references(), (std::vector<C>{ 60, 60, 60 })) << "unchanged";
  EXPECT_FALSE(nori::NetworkData().toSingleEnded(single)) << "not mixed-mode";
}

// The names of a six-port with two pairs and two single-ended ports.
TEST(NetworkDataModes, NamesByModeInTheFileOrder)
{
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(6, { 1e9 }, Matrix(36), std::vector<C>(6, 50)));
  std::vector<nori::NetworkMode> modes = kTwoPairs;
  modes.push_back({ nori::NetworkMode::Kind::SingleEnded, 5, 0 });
  modes.push_back({ nori::NetworkMode::Kind::SingleEnded, 6, 0 });
  ASSERT_TRUE(net.setModes(modes));
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 0, 1), "SD1D2");
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 2, 1), "SC1D2");
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 4, 5), "SS5S6");
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 5, 0), "SS6D1");
}

struct BadModes
{
  const char* label;
  std::vector<nori::NetworkMode> modes;
};

class RefusedModes : public ::testing::TestWithParam<BadModes>
{
};

TEST_P(RefusedModes, LeaveTheNetworkSingleEnded)
{
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(3, { 1e9 }, Matrix(9), std::vector<C>(3, 50)));
  EXPECT_FALSE(net.setModes(GetParam().modes));
  EXPECT_TRUE(net.modes().empty());
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 1, 0), "S2_1");
}

using K = nori::NetworkMode::Kind;
INSTANTIATE_TEST_SUITE_P(NetworkDataModes, RefusedModes,
  ::testing::Values(BadModes{ "TooFew", { { K::Differential, 1, 2 }, { K::Common, 1, 2 } } },
    BadModes{ "PairWithoutCommon",
      { { K::Differential, 1, 2 }, { K::SingleEnded, 1, 0 }, { K::SingleEnded, 3, 0 } } },
    BadModes{ "PortTwice",
      { { K::SingleEnded, 1, 0 }, { K::SingleEnded, 1, 0 }, { K::SingleEnded, 2, 0 } } },
    BadModes{
      "PairsCross", { { K::Differential, 1, 2 }, { K::Common, 1, 3 }, { K::SingleEnded, 3, 0 } } },
    BadModes{
      "PortBeyond", { { K::Differential, 1, 4 }, { K::Common, 1, 4 }, { K::SingleEnded, 2, 0 } } },
    BadModes{ "PairOfOnePort",
      { { K::Differential, 1, 1 }, { K::Common, 1, 1 }, { K::SingleEnded, 2, 0 } } }),
  [](const ::testing::TestParamInfo<BadModes>& info) { return std::string(info.param.label); });

} // namespace
