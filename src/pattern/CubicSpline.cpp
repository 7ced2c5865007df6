#include "CubicSpline.h"

#include <algorithm>
#include <cmath>

namespace nori
{
namespace
{
// Thomas algorithm for a tridiagonal system with one or two right-hand sides: SUB[i] M[i-1] +
// DIAG[i] M[i] + SUPER[i] M[i+1] = RHS[i]; SUB[0] and SUPER[n-1] are not read. The matrices
// built here are diagonally dominant. SECOND (same size, may be null) is solved in the same sweep.
void solveTridiagonal(const std::vector<double>& sub, std::vector<double> diag,
  const std::vector<double>& super, std::vector<double>& rhs, std::vector<double>* second)
{
  const size_t n = diag.size();
  for (size_t i = 1; i < n; ++i)
  {
    const double w = sub[i] / diag[i - 1];
    diag[i] -= w * super[i - 1];
    rhs[i] -= w * rhs[i - 1];
    if (second)
    {
      (*second)[i] -= w * (*second)[i - 1];
    }
  }
  for (double& d : diag)
  {
    d = 1.0 / d;
  }
  rhs[n - 1] *= diag[n - 1];
  if (second)
  {
    (*second)[n - 1] *= diag[n - 1];
  }
  for (size_t i = n - 1; i-- > 0;)
  {
    rhs[i] = (rhs[i] - super[i] * rhs[i + 1]) * diag[i];
    if (second)
    {
      (*second)[i] = ((*second)[i] - super[i] * (*second)[i + 1]) * diag[i];
    }
  }
}

std::vector<double> solveTridiagonal(const std::vector<double>& sub,
  const std::vector<double>& diag, const std::vector<double>& super, std::vector<double> rhs)
{
  solveTridiagonal(sub, diag, super, rhs, nullptr);
  return rhs;
}

// The same with the corners of a cyclic system (row 0 holds SUB[0] in its last column, row n-1
// holds SUPER[n-1] in its first), by the Sherman-Morrison correction of a tridiagonal solve.
std::vector<double> solveCyclic(const std::vector<double>& sub, const std::vector<double>& diag,
  const std::vector<double>& super, std::vector<double> x)
{
  const size_t n = diag.size();
  const double beta = sub[0];
  const double alpha = super[n - 1];
  const double gamma = -diag[0];
  std::vector<double> modified = diag;
  modified[0] -= gamma;
  modified[n - 1] -= alpha * beta / gamma;
  std::vector<double> z(n, 0.0);
  z[0] = gamma;
  z[n - 1] = alpha;
  solveTridiagonal(sub, modified, super, x, &z);
  const double factor = (x[0] + beta * x[n - 1] / gamma) / (1.0 + z[0] + beta * z[n - 1] / gamma);
  for (size_t i = 0; i < n; ++i)
  {
    x[i] -= factor * z[i];
  }
  return x;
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

// The continuity of the first derivative at the knots X as a linear system for the second
// derivatives M: cyclic over every knot when periodic, over the inner knots (natural ends, M = 0
// there) otherwise. A M = R y for the values y; A is symmetric.
class SplineSystem
{
public:
  SplineSystem(const std::vector<double>& x, double period)
    : n(x.size())
    , periodic(period > 0)
  {
    const size_t pieces = this->periodic ? this->n : this->n - 1;
    this->h.resize(pieces);
    for (size_t i = 0; i < pieces; ++i)
    {
      this->h[i] = (i + 1 < this->n ? x[i + 1] : x[0] + period) - x[i];
    }
    this->first = this->periodic ? 0 : 1;
    this->count = this->n >= 3 ? (this->periodic ? this->n : this->n - 2) : 0;
    this->sub.resize(this->count);
    this->diag.resize(this->count);
    this->super.resize(this->count);
    for (size_t r = 0; r < this->count; ++r)
    {
      const size_t m = r + this->first;
      const double before = this->h[this->previous(m)];
      this->sub[r] = before / 6.0;
      this->diag[r] = (before + this->h[m]) / 3.0;
      this->super[r] = this->h[m] / 6.0;
    }
  }

  // Knot indices of the unknowns: first .. first + count - 1.
  size_t unknowns() const { return this->count; }
  size_t firstUnknown() const { return this->first; }
  double step(size_t i) const { return this->h[i]; }

  // A z = RHS (one entry per unknown).
  std::vector<double> solve(const std::vector<double>& rhs) const
  {
    return this->periodic ? solveCyclic(this->sub, this->diag, this->super, rhs)
                          : solveTridiagonal(this->sub, this->diag, this->super, rhs);
  }

  // R y, one entry per unknown.
  std::vector<double> applyR(const std::vector<double>& y) const
  {
    std::vector<double> out(this->count);
    for (size_t r = 0; r < this->count; ++r)
    {
      const size_t m = r + this->first;
      const size_t before = this->previous(m);
      out[r] = (y[this->next(m)] - y[m]) / this->h[m] - (y[m] - y[before]) / this->h[before];
    }
    return out;
  }

  // W += R^T z (W over the knots).
  void addRTransposed(const std::vector<double>& z, std::vector<double>& w) const
  {
    for (size_t r = 0; r < this->count; ++r)
    {
      const size_t m = r + this->first;
      const size_t before = this->previous(m);
      w[before] += z[r] / this->h[before];
      w[m] -= z[r] * (1.0 / this->h[m] + 1.0 / this->h[before]);
      w[this->next(m)] += z[r] / this->h[m];
    }
  }

private:
  size_t previous(size_t m) const { return m == 0 ? this->n - 1 : m - 1; }
  size_t next(size_t m) const { return m + 1 == this->n ? 0 : m + 1; }

  size_t n;
  bool periodic;
  size_t first = 0;
  size_t count = 0;
  std::vector<double> h;
  std::vector<double> sub;
  std::vector<double> diag;
  std::vector<double> super;
};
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
  this->Samples = n;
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
  // Fewer than three samples: straight pieces (second derivatives zero).
  const SplineSystem system(x, period);
  if (system.unknowns() > 0)
  {
    const std::vector<double> m = system.solve(system.applyR(y));
    std::copy(m.begin(), m.end(), this->M.begin() + system.firstUnknown());
    if (period > 0)
    {
      this->M[n] = m[0];
    }
  }
  return true;
}

size_t CubicSpline::sampleCount() const
{
  return this->X.empty() ? 0 : this->Samples;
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

std::vector<double> CubicSpline::periodicIntegralWeights(
  const std::vector<double>& x, double period)
{
  const size_t n = x.size();
  if (n < 3 || !(period > x[n - 1] - x[0]))
  {
    return {};
  }
  // integral = sum a_j y_j - sum b_j M_j with A M = R y; A is symmetric, so b^T M = z^T R y
  // with A z = b, and the weights are a - R^T z.
  const SplineSystem system(x, period);
  std::vector<double> a(n);
  std::vector<double> b(n);
  for (size_t j = 0; j < n; ++j)
  {
    const double before = system.step(j == 0 ? n - 1 : j - 1);
    const double after = system.step(j);
    a[j] = (before + after) / 2.0;
    b[j] = (before * before * before + after * after * after) / 24.0;
  }
  std::vector<double> z = system.solve(b);
  for (double& v : z)
  {
    v = -v;
  }
  system.addRTransposed(z, a);
  return a;
}

std::vector<double> CubicSpline::valueWeights(
  const std::vector<double>& x, double period, double at)
{
  const size_t n = x.size();
  if (n == 0)
  {
    return {};
  }
  std::vector<double> w(n, 0.0);
  if (n == 1)
  {
    w[0] = 1.0;
    return w;
  }
  // The value on piece i at t = AT - x_i is e_i y_i + e_(i+1) y_(i+1) + g_i M_i + g_(i+1) M_(i+1);
  // g^T M = z^T R y with A z = g, so the weights are e + R^T z.
  const bool periodic = period > 0;
  if (periodic)
  {
    at = at - period * std::floor((at - x[0]) / period);
  }
  const size_t pieces = periodic ? n : n - 1;
  const auto above = std::upper_bound(x.begin(), x.end(), at);
  const size_t i =
    std::min<size_t>(pieces - 1, static_cast<size_t>(std::max<long>(0, above - x.begin() - 1)));
  const size_t next = i + 1 == n ? 0 : i + 1;
  const double h = (i + 1 < n ? x[i + 1] : x[0] + period) - x[i];
  const double t = at - x[i];
  w[i] += 1.0 - t / h;
  w[next] += t / h;
  const SplineSystem system(x, period);
  if (system.unknowns() == 0)
  {
    return w;
  }
  std::vector<double> g(system.unknowns(), 0.0);
  const auto put = [&](size_t knot, double value)
  {
    if (knot >= system.firstUnknown() && knot - system.firstUnknown() < system.unknowns())
    {
      g[knot - system.firstUnknown()] += value;
    }
  };
  put(i, -t * h / 3.0 + t * t / 2.0 - t * t * t / (6.0 * h));
  put(next, -t * h / 6.0 + t * t * t / (6.0 * h));
  system.addRTransposed(system.solve(g), w);
  return w;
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
