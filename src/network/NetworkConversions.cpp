#include "NetworkConversions.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace nori
{
namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

ComplexMatrix identity(int n)
{
  ComplexMatrix m(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
  {
    m[static_cast<size_t>(i) * n + i] = 1.0;
  }
  return m;
}

ComplexMatrix multiply(const ComplexMatrix& a, const ComplexMatrix& b)
{
  const int n = matrixOrder(a);
  ComplexMatrix c(a.size());
  for (int i = 0; i < n; ++i)
  {
    for (int k = 0; k < n; ++k)
    {
      const Complex aik = a[static_cast<size_t>(i) * n + k];
      for (int j = 0; j < n; ++j)
      {
        c[static_cast<size_t>(i) * n + j] += aik * b[static_cast<size_t>(k) * n + j];
      }
    }
  }
  return c;
}

// A + sign * B.
ComplexMatrix add(const ComplexMatrix& a, const ComplexMatrix& b, double sign)
{
  ComplexMatrix c(a.size());
  for (size_t k = 0; k < a.size(); ++k)
  {
    c[k] = a[k] + sign * b[k];
  }
  return c;
}

// D M (left) or M D (right) for a diagonal D given by its entries.
ComplexMatrix scaleRows(const std::vector<Complex>& d, ComplexMatrix m)
{
  const int n = matrixOrder(m);
  for (int i = 0; i < n; ++i)
  {
    for (int j = 0; j < n; ++j)
    {
      m[static_cast<size_t>(i) * n + j] *= d[static_cast<size_t>(i)];
    }
  }
  return m;
}

ComplexMatrix scaleColumns(ComplexMatrix m, const std::vector<Complex>& d)
{
  const int n = matrixOrder(m);
  for (int i = 0; i < n; ++i)
  {
    for (int j = 0; j < n; ++j)
    {
      m[static_cast<size_t>(i) * n + j] *= d[static_cast<size_t>(j)];
    }
  }
  return m;
}

ComplexMatrix diagonal(const std::vector<Complex>& d)
{
  const int n = static_cast<int>(d.size());
  ComplexMatrix m(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
  {
    m[static_cast<size_t>(i) * n + i] = d[static_cast<size_t>(i)];
  }
  return m;
}

std::vector<Complex> conjugates(const std::vector<Complex>& d)
{
  std::vector<Complex> c(d.size());
  for (size_t k = 0; k < d.size(); ++k)
  {
    c[k] = std::conj(d[k]);
  }
  return c;
}

// F = 1 / (2 sqrt(Re Zr)) per port, and its inverse; NaN for a reference without a resistance.
std::vector<Complex> waveScale(const std::vector<Complex>& refs, bool inverse)
{
  std::vector<Complex> f(refs.size());
  for (size_t k = 0; k < refs.size(); ++k)
  {
    const double r = refs[k].real();
    const double scale = r > 0 ? 2.0 * std::sqrt(r) : kNaN;
    f[k] = inverse ? scale : 1.0 / scale;
  }
  return f;
}

ComplexMatrix nanMatrix(size_t size)
{
  return ComplexMatrix(size, Complex(kNaN, kNaN));
}

// The two-port map shared by Z <-> H and Y <-> G: (det M / m22, m12 / m22; -m21 / m22, 1 / m22).
ComplexMatrix hybridSwap(const ComplexMatrix& m)
{
  if (m.size() != 4)
  {
    return nanMatrix(m.size());
  }
  const Complex det = m[0] * m[3] - m[1] * m[2];
  return { det / m[3], m[1] / m[3], -m[2] / m[3], 1.0 / m[3] };
}

// Port voltages and currents of unit power waves: V = Va a + Vb b, I = Ia a + Ib b, per port,
// from a = F (V + Zr I), b = F (V - Zr* I): Va = Zr* / sqrt(r), Vb = Zr / sqrt(r),
// Ia = 1 / sqrt(r), Ib = -1 / sqrt(r), r = Re Zr.
struct WaveTerms
{
  std::vector<Complex> va, vb, ia, ib;
};

WaveTerms waveTerms(const std::vector<Complex>& refs)
{
  WaveTerms t;
  for (const Complex& zr : refs)
  {
    const double root = zr.real() > 0 ? std::sqrt(zr.real()) : kNaN;
    t.va.push_back(std::conj(zr) / root);
    t.vb.push_back(zr / root);
    t.ia.push_back(1.0 / root);
    t.ib.push_back(-1.0 / root);
  }
  return t;
}

// S of the network whose voltages and currents satisfy P V + Q I = 0:
// S = -(P Vb + Q Ib)^-1 (P Va + Q Ia). Exists whenever S does, which Z or Y need not.
ComplexMatrix sFromRelation(
  const ComplexMatrix& p, const ComplexMatrix& q, const std::vector<Complex>& refs)
{
  const WaveTerms t = waveTerms(refs);
  const ComplexMatrix left = add(scaleColumns(p, t.vb), scaleColumns(q, t.ib), 1.0);
  const ComplexMatrix right = add(scaleColumns(p, t.va), scaleColumns(q, t.ia), 1.0);
  return scaleRows(std::vector<Complex>(refs.size(), -1.0), multiply(invert(left), right));
}

enum class Ratio
{
  H,
  G,
  Abcd
};

// Rows of the voltages (V = Va + Vb S) and currents (I = Ia + Ib S) per unit incident wave; the
// two-port hybrid and chain matrices are ratios of a choice of these rows: H = [V1; I2] [I1;
// V2]^-1, G = [I1; V2] [V1; I2]^-1, ABCD = [V1; I1] [V2; -I2]^-1.
ComplexMatrix ratioFromS(const ComplexMatrix& s, const std::vector<Complex>& refs, Ratio which)
{
  if (s.size() != 4 || refs.size() != 2)
  {
    return nanMatrix(s.size());
  }
  const WaveTerms t = waveTerms(refs);
  const ComplexMatrix v = add(diagonal(t.va), scaleRows(t.vb, s), 1.0);
  const ComplexMatrix i = add(diagonal(t.ia), scaleRows(t.ib, s), 1.0);
  if (which == Ratio::Abcd)
  {
    return multiply({ v[0], v[1], i[0], i[1] }, invert({ v[2], v[3], -i[2], -i[3] }));
  }
  const ComplexMatrix vFirst = { v[0], v[1], i[2], i[3] }; // [V1; I2]
  const ComplexMatrix iFirst = { i[0], i[1], v[2], v[3] }; // [I1; V2]
  return which == Ratio::H ? multiply(vFirst, invert(iFirst)) : multiply(iFirst, invert(vFirst));
}

bool finite(const ComplexMatrix& m)
{
  for (const Complex& c : m)
  {
    if (!std::isfinite(c.real()) || !std::isfinite(c.imag()))
    {
      return false;
    }
  }
  return true;
}

} // namespace

int matrixOrder(const ComplexMatrix& m)
{
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(m.size()))));
  return static_cast<size_t>(n) * n == m.size() ? n : 0;
}

ComplexMatrix invert(const ComplexMatrix& m)
{
  const int n = matrixOrder(m);
  ComplexMatrix a = m;
  ComplexMatrix inv = identity(n);
  auto at = [n](ComplexMatrix& x, int i, int j) -> Complex&
  { return x[static_cast<size_t>(i) * n + j]; };
  double largest = 0;
  for (const Complex& c : m)
  {
    largest = std::max(largest, std::abs(c));
  }
  for (int col = 0; col < n; ++col)
  {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
    {
      if (std::abs(at(a, r, col)) > std::abs(at(a, pivot, col)))
      {
        pivot = r;
      }
    }
    const Complex p = at(a, pivot, col);
    // A pivot lost in rounding noise of the largest entry means the matrix is singular.
    if (!(std::abs(p) > largest * 1e-14))
    {
      return nanMatrix(m.size());
    }
    if (pivot != col)
    {
      for (int j = 0; j < n; ++j)
      {
        std::swap(at(a, pivot, j), at(a, col, j));
        std::swap(at(inv, pivot, j), at(inv, col, j));
      }
    }
    for (int j = 0; j < n; ++j)
    {
      at(a, col, j) /= p;
      at(inv, col, j) /= p;
    }
    for (int r = 0; r < n; ++r)
    {
      const Complex factor = at(a, r, col);
      if (r == col || factor == Complex(0.0))
      {
        continue;
      }
      for (int j = 0; j < n; ++j)
      {
        at(a, r, j) -= factor * at(a, col, j);
        at(inv, r, j) -= factor * at(inv, col, j);
      }
    }
  }
  return inv;
}

ComplexMatrix matrixProduct(const ComplexMatrix& a, const ComplexMatrix& b)
{
  return multiply(a, b);
}

ComplexMatrix sToZ(const ComplexMatrix& s, const std::vector<Complex>& refs)
{
  const int n = matrixOrder(s);
  const ComplexMatrix left = invert(add(identity(n), s, -1.0));
  const ComplexMatrix right = add(scaleColumns(s, refs), diagonal(conjugates(refs)), 1.0);
  return scaleColumns(
    scaleRows(waveScale(refs, true), multiply(left, right)), waveScale(refs, false));
}

ComplexMatrix zToS(const ComplexMatrix& z, const std::vector<Complex>& refs)
{
  const ComplexMatrix left = add(z, diagonal(conjugates(refs)), -1.0);
  const ComplexMatrix right = invert(add(z, diagonal(refs), 1.0));
  return scaleColumns(
    scaleRows(waveScale(refs, false), multiply(left, right)), waveScale(refs, true));
}

ComplexMatrix sToY(const ComplexMatrix& s, const std::vector<Complex>& refs)
{
  const int n = matrixOrder(s);
  const ComplexMatrix left = invert(add(scaleColumns(s, refs), diagonal(conjugates(refs)), 1.0));
  const ComplexMatrix right = add(identity(n), s, -1.0);
  return scaleColumns(
    scaleRows(waveScale(refs, true), multiply(left, right)), waveScale(refs, false));
}

ComplexMatrix yToS(const ComplexMatrix& y, const std::vector<Complex>& refs)
{
  const int n = matrixOrder(y);
  const ComplexMatrix left = add(identity(n), scaleRows(conjugates(refs), y), -1.0);
  const ComplexMatrix right = invert(add(identity(n), scaleRows(refs, y), 1.0));
  return scaleColumns(
    scaleRows(waveScale(refs, false), multiply(left, right)), waveScale(refs, true));
}

ComplexMatrix zToY(const ComplexMatrix& z)
{
  return invert(z);
}

ComplexMatrix yToZ(const ComplexMatrix& y)
{
  return invert(y);
}

ComplexMatrix zToH(const ComplexMatrix& z)
{
  return hybridSwap(z);
}

ComplexMatrix hToZ(const ComplexMatrix& h)
{
  return hybridSwap(h);
}

ComplexMatrix yToG(const ComplexMatrix& y)
{
  return hybridSwap(y);
}

ComplexMatrix gToY(const ComplexMatrix& g)
{
  return hybridSwap(g);
}

ComplexMatrix sToH(const ComplexMatrix& s, const std::vector<Complex>& refs)
{
  return ratioFromS(s, refs, Ratio::H);
}

ComplexMatrix hToS(const ComplexMatrix& h, const std::vector<Complex>& refs)
{
  if (h.size() != 4)
  {
    return nanMatrix(h.size());
  }
  // V1 - h11 I1 - h12 V2 = 0, I2 - h21 I1 - h22 V2 = 0.
  return sFromRelation({ 1.0, -h[1], 0.0, -h[3] }, { -h[0], 0.0, -h[2], 1.0 }, refs);
}

ComplexMatrix sToG(const ComplexMatrix& s, const std::vector<Complex>& refs)
{
  return ratioFromS(s, refs, Ratio::G);
}

ComplexMatrix gToS(const ComplexMatrix& g, const std::vector<Complex>& refs)
{
  if (g.size() != 4)
  {
    return nanMatrix(g.size());
  }
  // I1 - g11 V1 - g12 I2 = 0, V2 - g21 V1 - g22 I2 = 0.
  return sFromRelation({ -g[0], 0.0, -g[2], 1.0 }, { 1.0, -g[1], 0.0, -g[3] }, refs);
}

ComplexMatrix sToAbcd(const ComplexMatrix& s, const std::vector<Complex>& refs)
{
  return ratioFromS(s, refs, Ratio::Abcd);
}

ComplexMatrix abcdToS(const ComplexMatrix& abcd, const std::vector<Complex>& refs)
{
  if (abcd.size() != 4)
  {
    return nanMatrix(abcd.size());
  }
  // V1 - A V2 + B I2 = 0, I1 - C V2 + D I2 = 0.
  return sFromRelation({ 1.0, -abcd[0], 0.0, -abcd[2] }, { 0.0, abcd[1], 1.0, abcd[3] }, refs);
}

ComplexMatrix sToT(const ComplexMatrix& s)
{
  if (s.size() != 4)
  {
    return nanMatrix(s.size());
  }
  const Complex det = s[0] * s[3] - s[1] * s[2];
  return { 1.0 / s[2], -s[3] / s[2], s[0] / s[2], -det / s[2] };
}

ComplexMatrix tToS(const ComplexMatrix& t)
{
  if (t.size() != 4)
  {
    return nanMatrix(t.size());
  }
  const Complex det = t[0] * t[3] - t[1] * t[2];
  return { t[2] / t[0], det / t[0], 1.0 / t[0], -t[1] / t[0] };
}

ComplexMatrix renormalise(
  const ComplexMatrix& s, const std::vector<Complex>& from, const std::vector<Complex>& to)
{
  const ComplexMatrix z = sToZ(s, from);
  if (finite(z))
  {
    return zToS(z, to);
  }
  return yToS(sToY(s, from), to);
}

double magnitudeDb(Complex c)
{
  return 20.0 * std::log10(std::abs(c));
}

double phaseDeg(Complex c)
{
  const double deg = std::arg(c) * 180.0 / kPi;
  return deg <= -180.0 ? deg + 360.0 : deg;
}

std::vector<double> unwrapPhaseDeg(const std::vector<double>& phasesDeg)
{
  std::vector<double> out(phasesDeg.size());
  double offset = 0;
  for (size_t k = 0; k < phasesDeg.size(); ++k)
  {
    if (k > 0)
    {
      const double step = phasesDeg[k] + offset - out[k - 1];
      if (step > 180.0)
      {
        offset -= 360.0 * std::ceil((step - 180.0) / 360.0);
      }
      else if (step < -180.0)
      {
        offset += 360.0 * std::ceil((-step - 180.0) / 360.0);
      }
    }
    out[k] = phasesDeg[k] + offset;
  }
  return out;
}

std::vector<double> groupDelay(
  const std::vector<double>& frequencies, const std::vector<double>& unwrappedPhaseDeg)
{
  const size_t count = std::min(frequencies.size(), unwrappedPhaseDeg.size());
  std::vector<double> delay(count, kNaN);
  if (count < 2)
  {
    return delay;
  }
  // tau = -(1 / 360) d(phase in degrees) / d(frequency in hertz).
  for (size_t k = 0; k < count; ++k)
  {
    const size_t lo = k == 0 ? 0 : k - 1;
    const size_t hi = k + 1 == count ? k : k + 1;
    delay[k] = -(unwrappedPhaseDeg[hi] - unwrappedPhaseDeg[lo]) /
               (360.0 * (frequencies[hi] - frequencies[lo]));
  }
  return delay;
}

double vswr(Complex gamma)
{
  const double m = std::abs(gamma);
  return m >= 1.0 ? std::numeric_limits<double>::infinity() : (1.0 + m) / (1.0 - m);
}

double returnLossDb(Complex gamma)
{
  return -magnitudeDb(gamma);
}

Complex inputImpedance(Complex gamma, Complex zr)
{
  return (std::conj(zr) + gamma * zr) / (1.0 - gamma);
}

Complex inputAdmittance(Complex gamma, Complex zr)
{
  return (1.0 - gamma) / (std::conj(zr) + gamma * zr);
}

Complex reflectionCoefficient(Complex z, Complex zr)
{
  return (z - std::conj(zr)) / (z + zr);
}

} // namespace nori
