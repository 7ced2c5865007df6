#include "CubicSpline.h"

#include <algorithm>
#include <cmath>

namespace nori
{
namespace
{
// Thomas algorithm for a tridiagonal system: SUB[i] M[i-1] + DIAG[i] M[i] + SUPER[i] M[i+1] =
// RHS[i]; SUB[0] and SUPER[n-1] are not read. The matrices built here are diagonally dominant.
std::vector<double> solveTridiagonal(const std::vector<double>& sub, std::vector<double> diag,
  const std::vector<double>& super, std::vector<double> rhs)
{
  const size_t n = diag.size();
  for (size_t i = 1; i < n; ++i)
  {
    const double w = sub[i] / diag[i - 1];
    diag[i] -= w * super[i - 1];
    rhs[i] -= w * rhs[i - 1];
  }
  std::vector<double> x(n);
  x[n - 1] = rhs[n - 1] / diag[n - 1];
  for (size_t i = n - 1; i-- > 0;)
  {
    x[i] = (rhs[i] - super[i] * x[i + 1]) / diag[i];
  }
  return x;
}

// The same with the corners of a cyclic system (row 0 holds SUB[0] in its last column, row n-1
// holds SUPER[n-1] in its first), by the Sherman-Morrison correction of a tridiagonal solve.
std::vector<double> solveCyclic(const std::vector<double>& sub, const std::vector<double>& diag,
  const std::vector<double>& super, const std::vector<double>& rhs)
{
  const size_t n = diag.size();
  const double beta = sub[0];
  const double alpha = super[n - 1];
  const double gamma = -diag[0];
  std::vector<double> modified = diag;
  modified[0] -= gamma;
  modified[n - 1] -= alpha * beta / gamma;
  const std::vector<double> x = solveTridiagonal(sub, modified, super, rhs);
  std::vector<double> u(n, 0.0);
  u[0] = gamma;
  u[n - 1] = alpha;
  const std::vector<double> z = solveTridiagonal(sub, modified, super, u);
  const double factor = (x[0] + beta * x[n - 1] / gamma) / (1.0 + z[0] + beta * z[n - 1] / gamma);
  std::vector<double> result(n);
  for (size_t i = 0; i < n; ++i)
  {
    result[i] = x[i] - factor * z[i];
  }
  return result;
}

// Real roots of A t^2 + B t + C in [0, H], a little wider for rounding (a root at a sample may
// then be found on both pieces; the caller merges such twins), without the cancellation of the
// textbook formula.
int quadraticRootsInPiece(double a, double b, double c, double h, double roots[2])
{
  int count = 0;
  auto keep = [&](double t)
  {
    if (t >= -1e-9 * h && t <= h * (1.0 + 1e-9))
    {
      roots[count++] = t;
    }
  };
  const double scale = std::abs(a) * h * h + std::abs(b) * h + std::abs(c);
  if (std::abs(a) * h * h <= 1e-14 * scale)
  {
    if (b != 0)
    {
      keep(-c / b);
    }
    return count;
  }
  const double discriminant = b * b - 4 * a * c;
  if (discriminant < 0)
  {
    return 0;
  }
  const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
  if (q == 0)
  {
    keep(0.0);
    return count;
  }
  const double t1 = q / a;
  const double t2 = c / q;
  keep(std::min(t1, t2));
  if (t2 != t1)
  {
    keep(std::max(t1, t2));
  }
  return count;
}
} // namespace

bool CubicSpline::build(const std::vector<double>& x, const std::vector<double>& y, double period)
{
  this->X.clear();
  this->Y.clear();
  this->M.clear();
  this->Period = 0;
  const size_t n = x.size();
  if (n == 0 || y.size() != n)
  {
    return false;
  }
  for (size_t i = 1; i < n; ++i)
  {
    if (!(x[i] > x[i - 1]))
    {
      return false;
    }
  }
  if (period > 0 && !(x[n - 1] - x[0] < period))
  {
    return false;
  }
  this->X = x;
  this->Y = y;
  if (period > 0)
  {
    this->Period = period;
    this->X.push_back(x[0] + period);
    this->Y.push_back(y[0]);
  }
  const size_t pieces = this->X.size() - 1;
  this->M.assign(this->X.size(), 0.0);
  if (pieces == 0)
  {
    // One open sample: a constant, held as one flat piece of width 1.
    this->X.push_back(x[0] + 1.0);
    this->Y.push_back(y[0]);
    this->M.push_back(0.0);
    return true;
  }
  std::vector<double> h(pieces);
  for (size_t i = 0; i < pieces; ++i)
  {
    h[i] = this->X[i + 1] - this->X[i];
  }
  auto slope = [&](size_t i) { return (this->Y[i + 1] - this->Y[i]) / h[i]; };
  if (period > 0 && n >= 3)
  {
    // Continuity of the first derivative at every sample, cyclically.
    std::vector<double> sub(n), diag(n), super(n), rhs(n);
    for (size_t i = 0; i < n; ++i)
    {
      const size_t before = (i + n - 1) % n;
      sub[i] = h[before] / 6.0;
      diag[i] = (h[before] + h[i]) / 3.0;
      super[i] = h[i] / 6.0;
      rhs[i] = slope(i) - slope(before);
    }
    const std::vector<double> m = solveCyclic(sub, diag, super, rhs);
    std::copy(m.begin(), m.end(), this->M.begin());
    this->M[n] = m[0];
  }
  else if (period <= 0 && n >= 3)
  {
    const size_t inner = n - 2;
    std::vector<double> sub(inner), diag(inner), super(inner), rhs(inner);
    for (size_t k = 0; k < inner; ++k)
    {
      const size_t i = k + 1;
      sub[k] = h[i - 1] / 6.0;
      diag[k] = (h[i - 1] + h[i]) / 3.0;
      super[k] = h[i] / 6.0;
      rhs[k] = slope(i) - slope(i - 1);
    }
    const std::vector<double> m = solveTridiagonal(sub, diag, super, rhs);
    std::copy(m.begin(), m.end(), this->M.begin() + 1);
  }
  // Fewer samples: straight pieces (second derivatives zero).
  return true;
}

double CubicSpline::front() const
{
  return this->X.empty() ? 0.0 : this->X.front();
}

double CubicSpline::back() const
{
  return this->X.empty() ? 0.0 : this->X.back();
}

double CubicSpline::reduce(double x) const
{
  if (this->Period <= 0)
  {
    return x;
  }
  return x - this->Period * std::floor((x - this->X[0]) / this->Period);
}

int CubicSpline::piece(double x) const
{
  const int pieces = static_cast<int>(this->X.size()) - 1;
  const auto above = std::upper_bound(this->X.begin(), this->X.end(), x);
  const int i = static_cast<int>(above - this->X.begin()) - 1;
  return std::clamp(i, 0, pieces - 1);
}

double CubicSpline::pieceValue(int i, double t) const
{
  const double h = this->X[i + 1] - this->X[i];
  const double b =
    (this->Y[i + 1] - this->Y[i]) / h - h * (2.0 * this->M[i] + this->M[i + 1]) / 6.0;
  const double c = this->M[i] / 2.0;
  const double d = (this->M[i + 1] - this->M[i]) / (6.0 * h);
  return this->Y[i] + t * (b + t * (c + t * d));
}

double CubicSpline::pieceDerivative(int i, double t) const
{
  const double h = this->X[i + 1] - this->X[i];
  const double b =
    (this->Y[i + 1] - this->Y[i]) / h - h * (2.0 * this->M[i] + this->M[i + 1]) / 6.0;
  const double c = this->M[i] / 2.0;
  const double d = (this->M[i + 1] - this->M[i]) / (6.0 * h);
  return b + t * (2.0 * c + t * 3.0 * d);
}

double CubicSpline::value(double x) const
{
  if (this->X.empty())
  {
    return 0.0;
  }
  x = this->reduce(x);
  const int i = this->piece(x);
  return this->pieceValue(i, x - this->X[i]);
}

double CubicSpline::derivative(double x) const
{
  if (this->X.empty())
  {
    return 0.0;
  }
  x = this->reduce(x);
  const int i = this->piece(x);
  return this->pieceDerivative(i, x - this->X[i]);
}

std::vector<CubicSpline::Extremum> CubicSpline::extrema() const
{
  std::vector<Extremum> found;
  if (this->X.empty())
  {
    return found;
  }
  const int pieces = static_cast<int>(this->X.size()) - 1;
  if (this->Period <= 0)
  {
    const double start = this->pieceDerivative(0, 0.0);
    if (start != 0)
    {
      found.push_back({ this->X[0], this->Y[0], start < 0, true });
    }
  }
  for (int i = 0; i < pieces; ++i)
  {
    const double h = this->X[i + 1] - this->X[i];
    const double c = this->M[i] / 2.0;
    const double d = (this->M[i + 1] - this->M[i]) / (6.0 * h);
    const double b = this->pieceDerivative(i, 0.0);
    double roots[2];
    const int count = quadraticRootsInPiece(3.0 * d, 2.0 * c, b, h, roots);
    for (int k = 0; k < count; ++k)
    {
      const double t = roots[k];
      // The kind from the slope just either side, which also drops a zero slope without a sign
      // change (an inflection).
      const double step = 1e-7 * h;
      const double before = this->derivative(this->X[i] + t - step);
      const double after = this->derivative(this->X[i] + t + step);
      if ((before > 0) == (after > 0) || before == 0 || after == 0)
      {
        const double curvature = 2.0 * c + 6.0 * d * t;
        if (curvature == 0)
        {
          continue;
        }
        found.push_back({ this->X[i] + t, this->pieceValue(i, t), curvature < 0, false });
        continue;
      }
      found.push_back({ this->X[i] + t, this->pieceValue(i, t), before > 0, false });
    }
  }
  if (this->Period <= 0)
  {
    const double end = this->pieceDerivative(pieces - 1, this->X[pieces] - this->X[pieces - 1]);
    if (end != 0)
    {
      found.push_back({ this->X[pieces], this->Y[pieces], end > 0, true });
    }
  }
  // A slope zero at a sample can be found on both pieces that meet there; two extrema of one kind
  // in a row are one, and the more extreme of the two is kept.
  std::vector<Extremum> merged;
  for (const Extremum& e : found)
  {
    if (!merged.empty() && merged.back().maximum == e.maximum)
    {
      const bool better = e.maximum ? e.value > merged.back().value : e.value < merged.back().value;
      if (better)
      {
        merged.back() = e;
      }
      continue;
    }
    merged.push_back(e);
  }
  if (this->Period > 0 && merged.size() > 1 && merged.front().maximum == merged.back().maximum)
  {
    // The same extremum seen at both ends of the period.
    const Extremum& last = merged.back();
    const Extremum& first = merged.front();
    const bool lastBetter = last.maximum ? last.value > first.value : last.value < first.value;
    if (lastBetter)
    {
      merged.erase(merged.begin());
    }
    else
    {
      merged.pop_back();
    }
  }
  return merged;
}

bool CubicSpline::crossing(double a, double b, double level, double& x) const
{
  if (this->X.empty())
  {
    return false;
  }
  double lo = std::min(a, b);
  double hi = std::max(a, b);
  double fLo = this->value(lo) - level;
  const double fHi = this->value(hi) - level;
  if (fLo == 0)
  {
    x = lo;
    return true;
  }
  if (fHi == 0)
  {
    x = hi;
    return true;
  }
  if ((fLo > 0) == (fHi > 0))
  {
    return false;
  }
  for (int iteration = 0; iteration < 200; ++iteration)
  {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi)
    {
      break;
    }
    const double fMid = this->value(mid) - level;
    if (fMid == 0)
    {
      lo = hi = mid;
      break;
    }
    if ((fMid > 0) == (fLo > 0))
    {
      lo = mid;
      fLo = fMid;
    }
    else
    {
      hi = mid;
    }
  }
  x = 0.5 * (lo + hi);
  return true;
}

double CubicSpline::integral() const
{
  double sum = 0;
  if (this->X.size() < 2)
  {
    return sum;
  }
  for (size_t i = 0; i + 1 < this->X.size(); ++i)
  {
    const double h = this->X[i + 1] - this->X[i];
    sum +=
      h * (this->Y[i] + this->Y[i + 1]) / 2.0 - h * h * h * (this->M[i] + this->M[i + 1]) / 24.0;
  }
  return sum;
}

double CubicSpline::integralTimesSine(double a, double b) const
{
  if (this->X.size() < 2 || !(b > a))
  {
    return 0.0;
  }
  // 4-point Gauss-Legendre nodes and weights on [-1, 1].
  static const double nodes[4] = { -0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
    0.8611363115940526 };
  static const double weights[4] = { 0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
    0.3478548451374538 };
  const int first = this->piece(a);
  const int last = this->piece(b);
  double sum = 0;
  for (int i = first; i <= last; ++i)
  {
    const double lo = std::max(a, this->X[i]);
    const double hi = std::min(b, this->X[i + 1]);
    if (!(hi > lo))
    {
      continue;
    }
    const double half = 0.5 * (hi - lo);
    const double mid = 0.5 * (hi + lo);
    for (int k = 0; k < 4; ++k)
    {
      const double x = mid + half * nodes[k];
      sum += half * weights[k] * this->pieceValue(i, x - this->X[i]) * std::sin(x);
    }
  }
  return sum;
}

} // namespace nori
