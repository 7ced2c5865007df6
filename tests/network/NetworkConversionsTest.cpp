// Network conversions against two-port closed forms derived by hand, round trips, and the
// derived curves.
#include "NetworkConversions.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace nori::test::fixture;
using Refs = std::vector<C>;
const Refs k50x2 = { 50, 50 };

bool allFinite(const Matrix& m)
{
  for (C c : m)
  {
    if (!std::isfinite(c.real()) || !std::isfinite(c.imag()))
    {
      return false;
    }
  }
  return true;
}

// A series impedance Z between the ports, R0 = 50: S11 = S22 = Z / (Z + 2 R0),
// S21 = S12 = 2 R0 / (Z + 2 R0); Y = (1 / Z) [1 -1; -1 1]; H = [Z 1; -1 0]; Z does not exist.
TEST(NetworkConversions, SeriesImpedance)
{
  const C z(20, 35);
  const C d = z + 100.0;
  const Matrix s = { z / d, 100.0 / d, 100.0 / d, z / d };
  const Matrix y = { 1.0 / z, -1.0 / z, -1.0 / z, 1.0 / z };
  expectMatrix(nori::yToS(y, k50x2), s, "S from Y");
  expectMatrix(nori::sToY(s, k50x2), y, "Y from S");
  EXPECT_FALSE(allFinite(nori::sToZ(s, k50x2))) << "a series element has no Z";
  expectMatrix(nori::sToH(s, k50x2), { z, 1, -1, 0 }, "H from S");
  expectMatrix(nori::hToS({ z, 1, -1, 0 }, k50x2), s, "S from H");
}

// A shunt admittance Y to ground, R0 = 50: S11 = S22 = -Y R0 / (2 + Y R0),
// S21 = S12 = 2 / (2 + Y R0); Z = (1 / Y) [1 1; 1 1]; G = [Y -1; 1 0]; Y does not exist.
TEST(NetworkConversions, ShuntAdmittance)
{
  const C y(0.004, -0.012);
  const C d = 2.0 + y * 50.0;
  const Matrix s = { -y * 50.0 / d, 2.0 / d, 2.0 / d, -y * 50.0 / d };
  const Matrix z = { 1.0 / y, 1.0 / y, 1.0 / y, 1.0 / y };
  expectMatrix(nori::zToS(z, k50x2), s, "S from Z");
  expectMatrix(nori::sToZ(s, k50x2), z, "Z from S");
  EXPECT_FALSE(allFinite(nori::sToY(s, k50x2))) << "a shunt element has no Y";
  expectMatrix(nori::sToG(s, k50x2), { y, -1, 1, 0 }, "G from S");
  expectMatrix(nori::gToS({ y, -1, 1, 0 }, k50x2), s, "S from G");
}

// A matched attenuator of 6 dB, k = 10^(-6/20): S = [0 k; k 0], and
// Z = R0 (I + S)(I - S)^-1 = R0 / (1 - k^2) [1 + k^2, 2k; 2k, 1 + k^2].
TEST(NetworkConversions, MatchedAttenuator)
{
  const double k = std::pow(10.0, -6.0 / 20.0);
  const Matrix s = { 0, k, k, 0 };
  const double a = 50 * (1 + k * k) / (1 - k * k), b = 50 * 2 * k / (1 - k * k);
  const Matrix z = { a, b, b, a };
  expectMatrix(nori::sToZ(s, k50x2), z, "Z from S");
  expectMatrix(nori::zToS(z, k50x2), s, "S from Z");
  // H from Z: h11 = det/z22, h12 = z12/z22, h21 = -z21/z22, h22 = 1/z22.
  const Matrix h = { (a * a - b * b) / a, b / a, -b / a, 1 / a };
  expectMatrix(nori::sToH(s, k50x2), h, "H from S");
  expectMatrix(nori::zToH(z), h, "H from Z");
  expectMatrix(nori::hToZ(h), z, "Z from H");
}

// A lossless line of impedance Zc and electrical length theta: Z11 = Z22 = -j Zc cot(theta),
// Z12 = Z21 = -j Zc / sin(theta); with R0: S11 = S22 = j (Zc/R0 - R0/Zc) sin(theta) / D,
// S21 = S12 = 2 / D, D = 2 cos(theta) + j (Zc/R0 + R0/Zc) sin(theta).
TEST(NetworkConversions, TransmissionLineSection)
{
  const C j(0, 1);
  for (double theta : { 0.3, 1.1, 2.0, 2.9 })
  {
    const double zc = 75, r0 = 50;
    const C d = 2 * std::cos(theta) + j * (zc / r0 + r0 / zc) * std::sin(theta);
    const C s11 = j * (zc / r0 - r0 / zc) * std::sin(theta) / d, s21 = 2.0 / d;
    const C z11 = -j * zc / std::tan(theta), z21 = -j * zc / std::sin(theta);
    const Matrix s = { s11, s21, s21, s11 }, z = { z11, z21, z21, z11 };
    const std::string at = "theta " + std::to_string(theta);
    expectMatrix(nori::zToS(z, k50x2), s, "S from Z, " + at);
    expectMatrix(nori::sToZ(s, k50x2), z, "Z from S, " + at);
    expectMatrix(nori::yToS(nori::zToY(z), k50x2), s, "S from Y, " + at);
    // H of the line from its ABCD [cos, j Zc sin; j sin / Zc, cos]: h11 = B / D,
    // h12 = det / D = 1 / D, h21 = -1 / D, h22 = C / D.
    const C cs = std::cos(theta), b = j * zc * std::sin(theta), c = j * std::sin(theta) / zc;
    expectMatrix(nori::sToH(s, k50x2), { b / cs, 1.0 / cs, -1.0 / cs, c / cs }, "H, " + at);
    expectMatrix(nori::hToS({ b / cs, 1.0 / cs, -1.0 / cs, c / cs }, k50x2), s, "S from H, " + at);
    // Lossless and reciprocal: |S11|^2 + |S21|^2 = 1.
    EXPECT_NEAR(std::norm(s11) + std::norm(s21), 1.0, 1e-15) << at;
  }
}

// Round trips through every kind, on the T network (2-port, complex, non-reciprocal, unequal
// references) and the non-reciprocal star 3-port.
// A through connection (V1 = V2, I1 = -I2) has neither Z nor Y, but S = [0 1; 1 0],
// H = [0 1; -1 0] and G = [0 -1; 1 0].
TEST(NetworkConversions, ThroughConnection)
{
  const Matrix s = { 0, 1, 1, 0 };
  EXPECT_FALSE(allFinite(nori::sToZ(s, k50x2)));
  EXPECT_FALSE(allFinite(nori::sToY(s, k50x2)));
  expectMatrix(nori::sToH(s, k50x2), { 0, 1, -1, 0 }, "H");
  expectMatrix(nori::sToG(s, k50x2), { 0, -1, 1, 0 }, "G");
  expectMatrix(nori::hToS({ 0, 1, -1, 0 }, k50x2), s, "S from H");
  expectMatrix(nori::gToS({ 0, -1, 1, 0 }, k50x2), s, "S from G");
}

TEST(NetworkConversions, RoundTrips)
{
  const Refs refs = { 50, 75 };
  const Matrix s2 = tNetworkS(1.3e9, 50, 75);
  expectMatrix(nori::zToS(nori::sToZ(s2, refs), refs), s2, "S->Z->S");
  expectMatrix(nori::yToS(nori::sToY(s2, refs), refs), s2, "S->Y->S");
  expectMatrix(nori::hToS(nori::sToH(s2, refs), refs), s2, "S->H->S");
  expectMatrix(nori::gToS(nori::sToG(s2, refs), refs), s2, "S->G->S");
  expectMatrix(nori::sToZ(s2, refs), tNetworkZ(1.3e9), "Z of the T network");
  expectMatrix(nori::sToH(s2, refs), hybrid(tNetworkZ(1.3e9)), "H of the T network");
  expectMatrix(nori::sToG(s2, refs), hybrid(inverse2(tNetworkZ(1.3e9))), "G of the T network");
  const Refs r3 = { 50, 50, 50 };
  const Matrix s3 = starS(2.2e9, 50, false);
  expectMatrix(nori::sToZ(s3, r3), starZ(2.2e9, false), "Z of the star");
  expectMatrix(nori::sToY(s3, r3), starY(2.2e9, false), "Y of the star");
  expectMatrix(nori::zToS(nori::yToZ(nori::sToY(s3, r3)), r3), s3, "S->Y->Z->S of the star");
}

// Complex references (power waves): a load conjugate to its reference reflects nothing, and
// S -> Z -> S holds with complex references.
TEST(NetworkConversions, ComplexReferences)
{
  const C zr(50, 10);
  EXPECT_NEAR(std::abs(nori::reflectionCoefficient(std::conj(zr), zr)), 0.0, 1e-16);
  const C zl(30, -45);
  const C gamma = nori::reflectionCoefficient(zl, zr);
  EXPECT_NEAR(std::abs(gamma - (zl - std::conj(zr)) / (zl + zr)), 0.0, 1e-16);
  expectMatrix(nori::zToS({ zl }, { zr }), { gamma }, "1-port S from Z");
  expectMatrix(nori::sToZ({ gamma }, { zr }), { zl }, "1-port Z from S");
  const Refs refs = { C(50, 10), C(25, -5) };
  const Matrix z = tNetworkZ(0.8e9);
  expectMatrix(nori::sToZ(nori::zToS(z, refs), refs), z, "Z->S->Z, complex references");
}

// Renormalisation of a known load 30 + j40 from 50 to 75 ohm: (Z - 75) / (Z + 75); of a two-port
// to unequal references (closed form in NetworkFixtures.h); an open and a short stay put.
TEST(NetworkConversions, Renormalise)
{
  const C zl(30, 40);
  const Matrix g50 = { (zl - 50.0) / (zl + 50.0) };
  expectMatrix(nori::renormalise(g50, { 50 }, { 75 }), { (zl - 75.0) / (zl + 75.0) }, "load");
  expectMatrix(nori::renormalise({ 1.0 }, { 50 }, { 75 }), { 1.0 }, "open");
  expectMatrix(nori::renormalise({ -1.0 }, { 50 }, { 75 }), { -1.0 }, "short");
  expectMatrix(nori::renormalise(tNetworkS(1.7e9, 50, 50), k50x2, { 50, 75 }),
    tNetworkS(1.7e9, 50, 75), "T network 50/50 -> 50/75");
}

TEST(NetworkConversions, InvertAndSingular)
{
  // [2 1 0; 1 3 1; 0 1 4]^-1 = (1/18) [11 -4 1; -4 8 -2; 1 -2 5] (adjugate over det 18).
  const Matrix m = { 2, 1, 0, 1, 3, 1, 0, 1, 4 };
  const Matrix inv = { 11.0 / 18, -4.0 / 18, 1.0 / 18, -4.0 / 18, 8.0 / 18, -2.0 / 18, 1.0 / 18,
    -2.0 / 18, 5.0 / 18 };
  expectMatrix(nori::invert(m), inv, "3x3 inverse", 1e-15);
  expectMatrix(nori::invert({ 0, 1, 1, 0 }), { 0, 1, 1, 0 }, "a pivot swap", 1e-15);
  EXPECT_FALSE(allFinite(nori::invert({ 1, 2, 2, 4 })));
  EXPECT_EQ(nori::matrixOrder(Matrix(9)), 3);
  EXPECT_EQ(nori::matrixOrder(Matrix(5)), 0);
}

TEST(NetworkConversions, ScalarCurves)
{
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_NEAR(nori::magnitudeDb(0.1), -20.0, 1e-13);
  EXPECT_NEAR(nori::magnitudeDb(C(0, 2)), 20 * std::log10(2.0), 1e-13);
  EXPECT_NEAR(nori::phaseDeg(C(0, -1)), -90.0, 1e-13);
  EXPECT_NEAR(nori::phaseDeg(C(-1, 0)), 180.0, 1e-13);
  EXPECT_NEAR(nori::phaseDeg(C(-1, -0.0)), 180.0, 1e-13) << "wrapped to (-180, 180]";
  EXPECT_NEAR(nori::vswr(C(0, 0.5)), 3.0, 1e-14);
  EXPECT_NEAR(nori::vswr(0.0), 1.0, 1e-15);
  EXPECT_EQ(nori::vswr(C(-1, 0)), inf);
  EXPECT_NEAR(nori::returnLossDb(C(0.1, 0)), 20.0, 1e-13);
  // Z = Zr (1 + gamma) / (1 - gamma): 0.5 -> 150, j -> 50 j, -1 -> 0.
  EXPECT_NEAR(std::abs(nori::inputImpedance(0.5, 50) - C(150)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(nori::inputImpedance(C(0, 1), 50) - C(0, 50)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(nori::inputImpedance(-1.0, 50)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(nori::inputAdmittance(0.5, 50) - C(1.0 / 150)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(nori::reflectionCoefficient(150, 50) - C(0.5)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(nori::inputImpedance(0.0, C(50, 10)) - C(50, -10)), 0.0, 1e-12);
}

TEST(NetworkConversions, UnwrapAndGroupDelay)
{
  EXPECT_EQ(nori::unwrapPhaseDeg({ 170, -170, -150, 170, -10 }),
    (std::vector<double>{ 170, 190, 210, 170, -10 }));
  EXPECT_EQ(nori::unwrapPhaseDeg({ -170, 170, 150, -170 }),
    (std::vector<double>{ -170, -190, -210, -170 }));
  // A pure delay tau: phase = -360 f tau degrees, wrapped; unevenly spaced frequencies.
  const double tau = 3.7e-9;
  const std::vector<double> f = { 1e9, 1.05e9, 1.1e9, 1.2e9, 1.23e9, 1.3e9 };
  std::vector<double> wrapped;
  for (double v : f)
  {
    wrapped.push_back(nori::phaseDeg(std::polar(1.0, -2 * kPi * v * tau)));
  }
  const std::vector<double> delay = nori::groupDelay(f, nori::unwrapPhaseDeg(wrapped));
  ASSERT_EQ(delay.size(), f.size());
  for (double d : delay)
  {
    EXPECT_NEAR(d, tau, 1e-18);
  }
  EXPECT_TRUE(std::isnan(nori::groupDelay({ 1e9 }, { 10 })[0]));
}

// Chain and transfer matrices by hand. A series Z at R0 = 50 (S as above): ABCD = [1 Z; 0 1] and,
// from T = [1, -S22; S11, -det S] / S21 with det S = (Z - 100) / (Z + 100),
// T = [1 + Z/100, -Z/100; Z/100, 1 - Z/100]. A shunt Y: S11 = -Y R0 / (2 + Y R0),
// S21 = 2 / (2 + Y R0), ABCD = [1 0; Y 1]. A matched line of electrical length b:
// S = [0 e^-jb; e^-jb 0], T = diag(e^jb, e^-jb). The T network: ABCD = [z11, det Z; 1, z22] / z21
// whatever the references.
TEST(NetworkConversions, ChainAndTransferMatrices)
{
  const C z(20, 35), d = z + 100.0;
  const Matrix series = { z / d, 100.0 / d, 100.0 / d, z / d };
  expectMatrix(nori::sToAbcd(series, k50x2), { 1, z, 0, 1 }, "ABCD of a series Z");
  expectMatrix(nori::sToT(series), { 1.0 + z / 100.0, -z / 100.0, z / 100.0, 1.0 - z / 100.0 },
    "T of a series Z");
  const C y(0.01, -0.03), e = 2.0 + y * 50.0;
  const Matrix shunt = { -y * 50.0 / e, 2.0 / e, 2.0 / e, -y * 50.0 / e };
  expectMatrix(nori::sToAbcd(shunt, k50x2), { 1, 0, y, 1 }, "ABCD of a shunt Y");
  const C delay = std::polar(1.0, -0.7);
  expectMatrix(nori::sToT({ 0, delay, delay, 0 }), { 1.0 / delay, 0, 0, delay }, "T of a line");
  for (double f : { 0.3e9, 2.1e9 })
  {
    const Matrix zt = tNetworkZ(f);
    const C det = zt[0] * zt[3] - zt[1] * zt[2];
    expectMatrix(nori::sToAbcd(tNetworkS(f, 50, 75), { 50, 75 }),
      { zt[0] / zt[2], det / zt[2], 1.0 / zt[2], zt[3] / zt[2] }, "ABCD of the T network");
  }
  // No transmission: T does not exist.
  EXPECT_FALSE(allFinite(nori::sToT({ 0.5, 0, 0, 0.5 })));
  EXPECT_FALSE(allFinite(nori::sToAbcd(Matrix(9), { 50, 50, 50 })));
}

} // namespace
