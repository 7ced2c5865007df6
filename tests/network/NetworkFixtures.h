#pragma once

// Networks with closed-form parameters, shared by the network tests.

#include "NetworkData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace nori::test::fixture
{

using C = std::complex<double>;
using Matrix = std::vector<C>; // row-major
inline constexpr double kPi = 3.14159265358979323846;
// Closed forms of the fixtures, both non-reciprocal so that a transposed matrix shows.
// The 2-port is a T network with a transimpedance: series arms Za = 10 + j w 5n,
// Zb = 30 - j / (w 2p), shunt Zc = 80 + j w 1n, Zm = 40 - 15j (w = 2 pi f), so
// Z = [Za+Zc, Zc; Zc+Zm, Zb+Zc].
// The 3-port is a star of R_k + j w L_k from each port to a node grounded through Rg, port j
// feeding the node with weight v_j: Z = D + Rg 1 v^T with D = diag(R_k + j w L_k),
// v = (1, 0.6, 0.3), or v = (1, 1, 1) for the symmetric star.
inline Matrix tNetworkZ(double f)
{
  const double w = 2 * kPi * f;
  const C za(10, w * 5e-9), zb(30, -1 / (w * 2e-12)), zc(80, w * 1e-9), zm(40, -15);
  return { za + zc, zc, zc + zm, zb + zc };
}

inline std::array<C, 3> starArms(double f)
{
  const double w = 2 * kPi * f;
  return { C(20, w * 2e-9), C(35, w * 1e-9), C(60, -w * 0.5e-9) };
}
inline constexpr double kRg = 15.0;

inline std::array<double, 3> starWeights(bool symmetric)
{
  return symmetric ? std::array<double, 3>{ 1, 1, 1 } : std::array<double, 3>{ 1, 0.6, 0.3 };
}

inline Matrix starZ(double f, bool symmetric)
{
  const auto d = starArms(f);
  const auto v = starWeights(symmetric);
  Matrix z(9);
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      z[i * 3 + j] = kRg * v[j] + (i == j ? d[i] : 0.0);
    }
  }
  return z;
}

// (D + g 1 v^T)^-1 = D^-1 - g (D^-1 1)(v^T D^-1) / (1 + g sum v_k / d_k) (Sherman-Morrison).
inline Matrix starInverse(const std::array<C, 3>& d, C g, const std::array<double, 3>& v)
{
  C sum = 0;
  for (int k = 0; k < 3; ++k)
  {
    sum += v[k] / d[k];
  }
  Matrix inv(9);
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      inv[i * 3 + j] = (i == j ? 1.0 / d[i] : 0.0) - g * v[j] / (d[i] * d[j] * (1.0 + g * sum));
    }
  }
  return inv;
}

inline Matrix starY(double f, bool symmetric)
{
  return starInverse(starArms(f), kRg, starWeights(symmetric));
}

// S = (Z - R I)(Z + R I)^-1 = I - 2 R (Z + R I)^-1 for equal real references R.
inline Matrix starS(double f, double r, bool symmetric)
{
  auto d = starArms(f);
  for (C& v : d)
  {
    v += r;
  }
  Matrix s = starInverse(d, kRg, starWeights(symmetric));
  for (int k = 0; k < 9; ++k)
  {
    s[k] = (k % 4 == 0 ? 1.0 : 0.0) - 2 * r * s[k];
  }
  return s;
}

inline Matrix inverse2(const Matrix& m)
{
  const C det = m[0] * m[3] - m[1] * m[2];
  return { m[3] / det, -m[1] / det, -m[2] / det, m[0] / det };
}

// H: [V1; I2] = H [I1; V2]: from V = Z I, h11 = det/z22, h12 = z12/z22, h21 = -z21/z22,
// h22 = 1/z22. G: [I1; V2] = G [V1; I2], the same map applied to Y.
inline Matrix hybrid(const Matrix& m)
{
  const C det = m[0] * m[3] - m[1] * m[2];
  return { det / m[3], m[1] / m[3], -m[2] / m[3], 1.0 / m[3] };
}

// S of the T network at real per-port references R1, R2: R^-1/2 (Z - R)(Z + R)^-1 R^1/2.
inline Matrix tNetworkS(double f, double r1, double r2)
{
  const Matrix z = tNetworkZ(f);
  const Matrix a = { z[0] - r1, z[1], z[2], z[3] - r2 };
  const Matrix b = inverse2({ z[0] + r1, z[1], z[2], z[3] + r2 });
  Matrix s = { a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
    a[2] * b[1] + a[3] * b[3] };
  s[1] *= std::sqrt(r2 / r1);
  s[2] *= std::sqrt(r1 / r2);
  return s;
}

// Entry-wise comparison; TOLERANCE is relative to the largest entry of EXPECTED (double rounding
// through a chain of a few 2x2 or 3x3 inversions and products stays below 1e-13 of it).
inline void expectMatrix(
  const Matrix& actual, const Matrix& expected, const std::string& what, double tolerance = 1e-12)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  double scale = 1;
  for (C c : expected)
  {
    scale = std::max(scale, std::abs(c));
  }
  for (size_t k = 0; k < expected.size(); ++k)
  {
    EXPECT_NEAR(actual[k].real(), expected[k].real(), tolerance * scale) << what << " entry " << k;
    EXPECT_NEAR(actual[k].imag(), expected[k].imag(), tolerance * scale) << what << " entry " << k;
  }
}

// The T network at 50 ohm at frequencies HZ, as a network value.
inline nori::NetworkData tNetworkData(const std::vector<double>& hz)
{
  std::vector<C> s;
  for (double f : hz)
  {
    const Matrix m = tNetworkS(f, 50, 50);
    s.insert(s.end(), m.begin(), m.end());
  }
  nori::NetworkData net;
  net.assign(2, hz, s, { 50, 50 });
  return net;
}

} // namespace nori::test::fixture
