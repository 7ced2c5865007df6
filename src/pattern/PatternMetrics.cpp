#include "PatternMetrics.h"

#include "CubicSpline.h"
#include "FastDelimitedTextReader.h"
#include "PhiTitle.h"
#include "ResultLineSelection.h"
#include "TextFileParser.h"
#include "TitleRule.h"

#include <vtkAbstractArray.h>
#include <vtkDataArray.h>
#include <vtkDelimitedTextReader.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <QByteArray>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

namespace nori
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double degrees = pi / 180.0;
// Angles closer than this (degrees) are the same sample.
constexpr double angleTolerance = 1e-6;
// Levels of zero or negative power read as this many dB.
constexpr double floorDb = -300.0;
// A back level at most this fraction of the peak is zero power (no front-to-back ratio).
constexpr double zeroBackFraction = 1e-12;

double toDb(double power)
{
  return power > 0 ? std::max(10.0 * std::log10(power), floorDb) : floorDb;
}

// ANGLE in (-180, 180].
double halfTurn(double angle)
{
  double r = std::fmod(angle, 360.0);
  if (r <= -180.0)
  {
    r += 360.0;
  }
  else if (r > 180.0)
  {
    r -= 360.0;
  }
  return r;
}

// ANGLE in [0, 360).
double fullTurn(double angle)
{
  double r = std::fmod(angle, 360.0);
  if (r < 0)
  {
    r += 360.0;
  }
  return r >= 360.0 ? r - 360.0 : r;
}

bool sameAngle(double a, double b)
{
  return std::abs(halfTurn(a - b)) < angleTolerance;
}

// The theta x phi grid, sorted, and what it covers.
struct Grid
{
  std::vector<double> theta;
  std::vector<double> phi;
  bool phiPeriodic = false;
  bool northPole = false;
  bool southPole = false;
  // Per phi column, the column at phi + 180, or -1.
  std::vector<int> opposite;
  bool everyColumnOpposite = false;

  // Samples are held in the order they come: column by column (phi-major) from a pattern table,
  // row by row (theta-major) from lists, so that taking them is one pass over both.
  bool columnMajor = false;
  size_t index(size_t i, size_t j) const
  {
    return this->columnMajor ? j * this->theta.size() + i : i * this->phi.size() + j;
  }

  void describe()
  {
    this->northPole = !this->theta.empty() && this->theta.front() <= angleTolerance;
    this->southPole = !this->theta.empty() && this->theta.back() >= 180.0 - angleTolerance;
    this->phiPeriodic = false;
    const size_t n = this->phi.size();
    if (n >= 3)
    {
      double widest = 0;
      for (size_t j = 1; j < n; ++j)
      {
        widest = std::max(widest, this->phi[j] - this->phi[j - 1]);
      }
      // The columns close the turn when the step across the seam is no wider than the others.
      const double seam = this->phi.front() + 360.0 - this->phi.back();
      this->phiPeriodic = seam <= widest * (1.0 + 1e-9) + angleTolerance;
    }
    this->opposite.assign(n, -1);
    this->everyColumnOpposite = true;
    for (size_t j = 0; j < n; ++j)
    {
      this->opposite[j] = this->columnWithin(this->phi[j] + 180.0, angleTolerance);
      this->everyColumnOpposite = this->everyColumnOpposite && this->opposite[j] >= 0;
    }
    this->phiWeights = this->phiPeriodic ? CubicSpline::periodicIntegralWeights(this->phi, 360.0)
                                         : std::vector<double>();
    this->describeCircle();
  }

  // The column within TOLERANCE of phi P (modulo a turn), or -1.
  int columnWithin(double p, double tolerance) const
  {
    const double first = this->phi.front();
    const double r = p - 360.0 * std::floor((p - first) / 360.0);
    const auto found = std::lower_bound(this->phi.begin(), this->phi.end(), r - tolerance);
    if (found != this->phi.end() && std::abs(*found - r) <= tolerance)
    {
      return static_cast<int>(found - this->phi.begin());
    }
    return std::abs(r - first - 360.0) <= tolerance ? 0 : -1;
  }

  // The column at phi P (modulo a turn), or -1.
  int columnAt(double p) const { return this->phi.empty() ? -1 : this->columnWithin(p, 1e-12); }

  // The row at theta T, or -1.
  int rowAt(double t) const
  {
    const auto found = std::lower_bound(this->theta.begin(), this->theta.end(), t - 1e-12);
    if (found != this->theta.end() && std::abs(*found - t) < 1e-12)
    {
      return static_cast<int>(found - this->theta.begin());
    }
    return -1;
  }

  // Where phi + 180 lies within the columns (the value to evaluate a row spline at), if it does.
  std::optional<double> oppositePhi(double p) const
  {
    if (this->phiPeriodic)
    {
      return p + 180.0;
    }
    if (this->phi.empty())
    {
      return std::nullopt;
    }
    for (double candidate : { p + 180.0, p - 180.0, p + 540.0, p - 540.0 })
    {
      if (candidate >= this->phi.front() - angleTolerance &&
          candidate <= this->phi.back() + angleTolerance)
      {
        return candidate;
      }
    }
    return std::nullopt;
  }

  // The knots of the great circle through the poles for a column with an opposite half-plane:
  // -theta on the opposite half (when the north pole joins the halves), then +theta; closed (period
  // 360) when both poles are samples. Poles shared by both halves are marked.
  struct CircleKnot
  {
    size_t theta;
    bool minus;
    bool shared;
  };
  std::vector<CircleKnot> joinedKnots;
  std::vector<double> joinedAngles;
  double joinedPeriod = 0;
  // One half-plane only: +theta.
  std::vector<CircleKnot> plusKnots;
  // Spline integration weights of a row over phi (degrees), when phi closes the turn.
  std::vector<double> phiWeights;

  void describeCircle()
  {
    const size_t n = this->theta.size();
    this->joinedKnots.clear();
    this->joinedAngles.clear();
    this->plusKnots.clear();
    this->joinedPeriod = 0;
    for (size_t i = 0; i < n; ++i)
    {
      this->plusKnots.push_back({ i, false, false });
    }
    if (!this->northPole || n < 2)
    {
      return;
    }
    const size_t last = this->southPole ? n - 2 : n - 1;
    for (size_t i = last; i >= 1; --i)
    {
      this->joinedKnots.push_back({ i, true, false });
      this->joinedAngles.push_back(-this->theta[i]);
    }
    for (size_t i = 0; i < n; ++i)
    {
      const bool shared = i == 0 || (this->southPole && i == n - 1);
      this->joinedKnots.push_back({ i, false, shared });
      this->joinedAngles.push_back(this->theta[i]);
    }
    this->joinedPeriod = this->southPole ? 360.0 : 0.0;
  }
};

// Knots within this many of a point shape the local spline there: the influence of a sample on a
// cubic spline falls by 2 - sqrt(3) per knot, so farther ones change it by less than 1e-9.
constexpr int reach = 16;

// The knots of a line XS (ascending; continued one PERIOD on when PERIOD > 0) that shape its
// spline at X: all of them (WHOLE, or a short periodic line: then CLOSED is set and the spline is
// periodic), else those within reach of X, positioned around X (KNOTS, and BASES their indices in
// XS). OPENSTART and OPENEND tell whether the ends are the line's own ends.
void lineWindow(const std::vector<double>& xs, double period, bool whole, double x,
  std::vector<double>& knots, std::vector<int>& bases, bool& closed, bool& openStart, bool& openEnd)
{
  const int n = static_cast<int>(xs.size());
  openStart = openEnd = closed = false;
  knots.clear();
  bases.clear();
  if (period > 0 && (whole || n <= 2 * reach + 2))
  {
    closed = true;
    knots = xs;
    for (int k = 0; k < n; ++k)
    {
      bases.push_back(k);
    }
    return;
  }
  if (period > 0)
  {
    const double turns = std::floor((x - xs[0]) / period);
    const double reduced = x - turns * period;
    const int k0 =
      static_cast<int>(std::upper_bound(xs.begin(), xs.end(), reduced) - xs.begin()) - 1;
    for (int k = k0 - reach; k <= k0 + reach + 1; ++k)
    {
      const int wraps = static_cast<int>(std::floor(static_cast<double>(k) / n));
      const int base = k - wraps * n;
      knots.push_back(xs[base] + (wraps + turns) * period);
      bases.push_back(base);
    }
    return;
  }
  int lo = 0;
  int hi = n - 1;
  if (!whole)
  {
    const int k0 = std::clamp(
      static_cast<int>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin()) - 1, 0, n - 1);
    lo = std::max(0, k0 - reach);
    hi = std::min(n - 1, k0 + reach + 1);
  }
  openStart = lo == 0;
  openEnd = hi == n - 1;
  for (int k = lo; k <= hi; ++k)
  {
    knots.push_back(xs[k]);
    bases.push_back(k);
  }
}

// The spline of a line (see lineWindow) with VALUE(k) at knot k of XS.
template<typename Value>
bool lineSpline(const std::vector<double>& xs, double period, const Value& value, bool whole,
  double x, CubicSpline& spline, bool& openStart, bool& openEnd)
{
  std::vector<double> knots;
  std::vector<int> bases;
  bool closed = false;
  lineWindow(xs, period, whole, x, knots, bases, closed, openStart, openEnd);
  std::vector<double> values(bases.size());
  for (size_t k = 0; k < bases.size(); ++k)
  {
    values[k] = value(bases[k]);
  }
  return spline.build(knots, values, closed ? period : 0.0);
}

// The local spline of a line at X as weights of its knots' values: every line on the same knots
// then takes one dot product.
struct LocalWeights
{
  std::vector<int> index;
  std::vector<double> weight;

  template<typename Value>
  double apply(const Value& value) const
  {
    double sum = 0;
    for (size_t k = 0; k < this->index.size(); ++k)
    {
      sum += this->weight[k] * value(this->index[k]);
    }
    return sum;
  }
};

LocalWeights localWeights(const std::vector<double>& xs, double period, double x)
{
  LocalWeights result;
  std::vector<double> knots;
  bool closed = false;
  bool openStart = false;
  bool openEnd = false;
  lineWindow(xs, period, false, x, knots, result.index, closed, openStart, openEnd);
  result.weight = CubicSpline::valueWeights(knots, closed ? period : 0.0, x);
  return result;
}

// The maximum of SPLINE nearest to X (cyclic distance when periodic); the ends of an open spline
// count only where they are the line's own ends.
bool nearestMaximum(
  const CubicSpline& spline, double x, bool openStart, bool openEnd, double& where, double& value)
{
  const std::vector<CubicSpline::Extremum> extrema = spline.extrema();
  double best = std::numeric_limits<double>::infinity();
  for (const CubicSpline::Extremum& e : extrema)
  {
    if (!e.maximum)
    {
      continue;
    }
    if (e.boundary && !((e.x == spline.front() && openStart) || (e.x == spline.back() && openEnd)))
    {
      continue;
    }
    double distance = std::abs(e.x - x);
    if (spline.periodic())
    {
      distance = std::abs(halfTurn((e.x - x) * 360.0 / spline.period())) * spline.period() / 360.0;
    }
    if (distance < best)
    {
      best = distance;
      where = e.x;
      value = e.value;
    }
  }
  return best < std::numeric_limits<double>::infinity();
}

// One pattern on the grid, read sample by sample through SAMPLE(i, j), and its splines: along the
// theta rows over phi and along the great circles through the poles, built where they are needed.
class Surface
{
public:
  using Sampler = std::function<double(size_t i, size_t j)>;

  // Reads the pattern through S, or from VALUES (held as the grid holds samples) when given.
  void reset(const Grid* g, Sampler s, const double* values = nullptr)
  {
    this->grid = g;
    this->sampler = std::move(s);
    this->values = values;
  }

  double sample(size_t i, size_t j) const
  {
    return this->values ? this->values[this->grid->index(i, j)] : this->sampler(i, j);
  }

  // The weights of the local spline of every row at phi P.
  LocalWeights rowWeights(double p) const
  {
    const Grid& g = *this->grid;
    return localWeights(g.phi, g.phiPeriodic ? 360.0 : 0.0, p);
  }

  // Row I with the weights of a phi.
  double rowValue(size_t i, const LocalWeights& weights) const
  {
    return weights.apply([&](int k) { return this->sample(i, static_cast<size_t>(k)); });
  }

  // The value at knot K of the great circle (JOINED: both halves) from PLUS(i) on the +theta
  // half and MINUS(i) on the other; a pole shared by both halves takes their mean.
  template<typename Plus, typename Minus>
  double circleValue(bool joined, int k, const Plus& plus, const Minus& minus) const
  {
    const Grid& g = *this->grid;
    const Grid::CircleKnot& knot = (joined ? g.joinedKnots : g.plusKnots)[static_cast<size_t>(k)];
    if (knot.shared)
    {
      return 0.5 * (plus(knot.theta) + minus(knot.theta));
    }
    return knot.minus ? minus(knot.theta) : plus(knot.theta);
  }

  // The great circle through the poles with PLUS(i) on the +theta half and MINUS(i) (when
  // WITHMINUS) on the other: whole or around the cut angle X.
  template<typename Plus, typename Minus>
  bool circle(const Plus& plus, const Minus& minus, bool withMinus, bool whole, double x,
    CubicSpline& spline, bool& openStart, bool& openEnd) const
  {
    const Grid& g = *this->grid;
    const bool joined = withMinus && !g.joinedKnots.empty();
    return lineSpline(
      joined ? g.joinedAngles : g.theta, joined ? g.joinedPeriod : 0.0,
      [&](int k) { return this->circleValue(joined, k, plus, minus); }, whole, x, spline, openStart,
      openEnd);
  }

  // The value of a column at one theta as weights of its own samples (PLUS) and of its opposite
  // column's (MINUS), by theta index: the circle weights with shared poles split between both.
  struct ThetaStencil
  {
    std::vector<size_t> plus;
    std::vector<double> plusWeight;
    std::vector<size_t> minus;
    std::vector<double> minusWeight;
  };

  ThetaStencil stencil(bool joined, const LocalWeights& weights) const
  {
    const Grid& g = *this->grid;
    ThetaStencil result;
    for (size_t k = 0; k < weights.index.size(); ++k)
    {
      const double w = weights.weight[k];
      const Grid::CircleKnot& knot =
        (joined ? g.joinedKnots : g.plusKnots)[static_cast<size_t>(weights.index[k])];
      if (knot.shared || !knot.minus)
      {
        result.plus.push_back(knot.theta);
        result.plusWeight.push_back(knot.shared ? 0.5 * w : w);
      }
      if (knot.shared || knot.minus)
      {
        result.minus.push_back(knot.theta);
        result.minusWeight.push_back(knot.shared ? 0.5 * w : w);
      }
    }
    return result;
  }

  // Column J at the theta of the stencils (JOINED for columns with an opposite one, PLUS for the
  // others).
  double columnValue(size_t j, const ThetaStencil& joined, const ThetaStencil& plus) const
  {
    const int back = this->grid->opposite[j];
    const bool withBack = back >= 0 && !this->grid->joinedKnots.empty();
    const ThetaStencil& s = withBack ? joined : plus;
    double sum = 0;
    for (size_t k = 0; k < s.plus.size(); ++k)
    {
      sum += s.plusWeight[k] * this->sample(s.plus[k], j);
    }
    for (size_t k = 0; withBack && k < s.minus.size(); ++k)
    {
      sum += s.minusWeight[k] * this->sample(s.minus[k], static_cast<size_t>(back));
    }
    return sum;
  }

  // The stencils at theta T: for columns with an opposite one, and for the others.
  void columnStencils(double t, ThetaStencil& joined, ThetaStencil& plus) const
  {
    const Grid& g = *this->grid;
    if (!g.joinedKnots.empty())
    {
      joined = this->stencil(true, localWeights(g.joinedAngles, g.joinedPeriod, t));
    }
    if (g.joinedKnots.empty() || !g.everyColumnOpposite)
    {
      plus = this->stencil(false, localWeights(g.theta, 0.0, t));
    }
  }

  // The great circle of column J (with its opposite column when there is one).
  bool alongColumn(
    size_t j, bool whole, double x, CubicSpline& spline, bool& openStart, bool& openEnd) const
  {
    const int back = this->grid->opposite[j];
    return this->circle([&](size_t i) { return this->sample(i, j); },
      [&](size_t i) { return back >= 0 ? this->sample(i, static_cast<size_t>(back)) : 0.0; },
      back >= 0, whole, x, spline, openStart, openEnd);
  }

  // The great circle at phi = P (a column when it is one), whole or around the cut angle X.
  bool alongTheta(
    double p, bool whole, double x, CubicSpline& spline, bool& openStart, bool& openEnd) const
  {
    const Grid& g = *this->grid;
    const int column = g.columnAt(p);
    if (column >= 0)
    {
      return this->alongColumn(static_cast<size_t>(column), whole, x, spline, openStart, openEnd);
    }
    const std::optional<double> back = g.oppositePhi(p);
    const LocalWeights atP = this->rowWeights(p);
    const LocalWeights atBack = back ? this->rowWeights(*back) : LocalWeights();
    return this->circle([&](size_t i) { return this->rowValue(i, atP); },
      [&](size_t i) { return back ? this->rowValue(i, atBack) : 0.0; }, back.has_value(), whole, x,
      spline, openStart, openEnd);
  }

  // The cone at theta = T (a row when it is one), whole or around phi = X.
  bool alongPhi(
    double t, bool whole, double x, CubicSpline& spline, bool& openStart, bool& openEnd) const
  {
    const Grid& g = *this->grid;
    const int row = g.rowAt(t);
    ThetaStencil joined;
    ThetaStencil plus;
    if (row < 0)
    {
      this->columnStencils(t, joined, plus);
    }
    const auto value = [&](int k)
    {
      return row >= 0 ? this->sample(static_cast<size_t>(row), static_cast<size_t>(k))
                      : this->columnValue(static_cast<size_t>(k), joined, plus);
    };
    return lineSpline(
      g.phi, g.phiPeriodic ? 360.0 : 0.0, value, whole, x, spline, openStart, openEnd);
  }

  double valueAt(double t, double p) const
  {
    CubicSpline spline;
    bool openStart = false;
    bool openEnd = false;
    if (!this->alongTheta(p, false, t, spline, openStart, openEnd))
    {
      return 0.0;
    }
    return spline.value(t);
  }

  // From the sample START, alternate climbs along the great circle and the cone through the
  // current direction until the direction settles: a local maximum of the spline surface.
  PatternMetrics::Peak peak(size_t start) const
  {
    const Grid& g = *this->grid;
    const size_t nt = g.theta.size();
    const size_t np = g.phi.size();
    const size_t i0 = g.columnMajor ? start % nt : start / np;
    const size_t j0 = g.columnMajor ? start / nt : start % np;
    double t = g.theta[i0];
    double p = g.phi[j0];
    double value = this->sample(i0, j0);
    CubicSpline spline;
    bool openStart = false;
    bool openEnd = false;
    for (int iteration = 0; iteration < 20; ++iteration)
    {
      const double lastT = t;
      const double lastP = p;
      double where = t;
      if (this->alongTheta(p, false, t, spline, openStart, openEnd) &&
          nearestMaximum(spline, t, openStart, openEnd, where, value))
      {
        t = where;
        if (t < 0)
        {
          t = -t;
          p += 180.0;
        }
      }
      const bool pole = t < 1e-9 || t > 180.0 - 1e-9;
      if (!pole && this->alongPhi(t, false, p, spline, openStart, openEnd) &&
          nearestMaximum(spline, p, openStart, openEnd, where, value))
      {
        p = where;
      }
      // Settled well below the accuracy of the splines themselves.
      if (pole || (std::abs(t - lastT) < 1e-7 && std::abs(halfTurn(p - lastP)) < 1e-7))
      {
        break;
      }
    }
    PatternMetrics::Peak result;
    result.power = value;
    result.db = toDb(value);
    result.theta = std::clamp(t, 0.0, 180.0);
    result.phi = g.phiPeriodic ? fullTurn(p) : p;
    return result;
  }

private:
  const Grid* grid = nullptr;
  Sampler sampler;
  const double* values = nullptr;
};

// The highest side lobe of a cut: a lobe is a strict local maximum of the samples (a run of
// equal samples counts as one) outside the main lobe, which runs from the sample at the peak PEAKX
// down to the first sample either side where the samples rise again. Ringing of the spline
// between samples, on a floor or behind a beam that is zero there, is no lobe. Each lobe's level
// is refined to the highest spline maximum between its neighbouring samples.
std::optional<double> sideLobe(
  const CubicSpline& spline, const std::vector<CubicSpline::Extremum>& extrema, double peakX)
{
  const bool periodic = spline.periodic();
  const long m = static_cast<long>(spline.sampleCount());
  if (m < 3)
  {
    return std::nullopt;
  }
  const double period = spline.period();
  // Sample K (any integer when periodic) and its abscissa unwrapped by whole periods.
  auto y = [&](long k) { return spline.sampleY(static_cast<size_t>(((k % m) + m) % m)); };
  auto x = [&](long k)
  {
    const long r = ((k % m) + m) % m;
    return spline.sampleX(static_cast<size_t>(r)) + static_cast<double>((k - r) / m) * period;
  };
  auto inside = [&](long k) { return periodic || (k >= 0 && k < m); };

  // The sample nearest the peak, then uphill to the top of the samples' main lobe.
  long top = 0;
  double nearest = std::numeric_limits<double>::infinity();
  for (long k = 0; k < m; ++k)
  {
    double distance = std::abs(x(k) - peakX);
    if (periodic)
    {
      distance = std::min(distance, period - std::fmod(distance, period));
    }
    if (distance < nearest)
    {
      nearest = distance;
      top = k;
    }
  }
  for (long guard = 0; guard < m; ++guard)
  {
    if (inside(top - 1) && y(top - 1) > y(top))
    {
      --top;
    }
    else if (inside(top + 1) && y(top + 1) > y(top))
    {
      ++top;
    }
    else
    {
      break;
    }
  }
  // The main lobe [low, high]: downhill (or level) from the top on each side.
  long low = top;
  long high = top;
  while (inside(low - 1) && y(low - 1) <= y(low) && high - (low - 1) < m)
  {
    --low;
  }
  while (inside(high + 1) && y(high + 1) <= y(high) && (high + 1) - low < m)
  {
    ++high;
  }
  const long last = periodic ? low + m : m; // samples high + 1 .. last - 1 lie outside

  std::optional<double> side;
  for (long k = high + 1; k < last;)
  {
    long end = k;
    while (end + 1 < last && y(end + 1) == y(k))
    {
      ++end;
    }
    if (inside(k - 1) && inside(end + 1) && y(k - 1) < y(k) && y(end + 1) < y(k))
    {
      double level = y(k);
      const double from = x(k - 1);
      const double to = x(end + 1);
      for (const CubicSpline::Extremum& e : extrema)
      {
        if (!e.maximum || e.boundary)
        {
          continue;
        }
        double at = e.x;
        if (periodic)
        {
          at = from + std::fmod(std::fmod(at - from, period) + period, period);
        }
        if (at > from && at < to)
        {
          level = std::max(level, e.value);
        }
      }
      side = side ? std::max(*side, level) : level;
    }
    k = end + 1;
  }
  return side;
}

// The metrics of one cut from its spline; angles of a phi cut are reported in (-180, 180], of a
// theta cut in [0, 360).
PatternMetrics::Cut analyseCut(const CubicSpline& spline, PatternMetrics::CutKind kind, double at)
{
  PatternMetrics::Cut cut;
  cut.kind = kind;
  cut.at = at;
  const std::vector<CubicSpline::Extremum> extrema = spline.extrema();
  const int n = static_cast<int>(extrema.size());
  int main = -1;
  for (int k = 0; k < n; ++k)
  {
    if (extrema[k].maximum && (main < 0 || extrema[k].value > extrema[main].value))
    {
      main = k;
    }
  }
  auto normalise = [&](double angle)
  { return kind == PatternMetrics::PhiCut ? halfTurn(angle) : fullTurn(angle); };
  const bool periodic = spline.periodic();
  // Peak level minus the level straight behind along the cut: half a turn on, or back on an
  // open cut that ends before.
  auto frontToBack = [&](double x, double value) -> std::optional<double>
  {
    std::optional<double> backAngle;
    if (periodic || x + 180.0 <= spline.back() + angleTolerance)
    {
      backAngle = x + 180.0;
    }
    else if (x - 180.0 >= spline.front() - angleTolerance)
    {
      backAngle = x - 180.0;
    }
    if (!backAngle)
    {
      return std::nullopt;
    }
    const double back = spline.value(*backAngle);
    if (!(back > zeroBackFraction * value))
    {
      return std::nullopt;
    }
    return toDb(value) - toDb(back);
  };
  if (main < 0)
  {
    // A constant cut (an omnidirectional cone): its level, no lobe to measure, and as much
    // behind as in front.
    cut.peakAngle = normalise(spline.front());
    const double level = spline.value(spline.front());
    cut.peakDb = toDb(level);
    if (frontToBack(spline.front(), level))
    {
      cut.fbDb = 0.0;
    }
    return cut;
  }
  // Extremum K steps from the main one, its position unwrapped around it.
  auto at_ = [&](int k, CubicSpline::Extremum& e)
  {
    const int index = main + k;
    if (!periodic)
    {
      if (index < 0 || index >= n)
      {
        return false;
      }
      e = extrema[index];
      return true;
    }
    const int turns = static_cast<int>(std::floor(static_cast<double>(index) / n));
    e = extrema[index - turns * n];
    e.x += turns * spline.period();
    return true;
  };
  const CubicSpline::Extremum peak = extrema[main];
  const double shift = normalise(peak.x) - peak.x;
  cut.peakAngle = peak.x + shift;
  cut.peakDb = toDb(peak.value);

  // The first half-power crossing walking away from the maximum on each side.
  const double half = 0.5 * peak.value;
  auto halfPower = [&](int direction) -> std::optional<double>
  {
    CubicSpline::Extremum from = peak;
    CubicSpline::Extremum to;
    for (int step = 1; step <= n && at_(direction * step, to); ++step)
    {
      if ((from.value - half) * (to.value - half) <= 0)
      {
        double x = 0;
        if (spline.crossing(from.x, to.x, half, x))
        {
          return x;
        }
      }
      from = to;
    }
    return std::nullopt;
  };
  const std::optional<double> low = halfPower(-1);
  const std::optional<double> high = halfPower(+1);
  if (low && high)
  {
    cut.halfPowerLow = *low + shift;
    cut.halfPowerHigh = *high + shift;
    cut.hpbw = *high - *low;
  }

  CubicSpline::Extremum left;
  CubicSpline::Extremum right;
  if (at_(-1, left) && at_(+1, right) && !left.boundary && !right.boundary)
  {
    cut.fnbw = right.x - left.x;
  }

  if (const std::optional<double> side = sideLobe(spline, extrema, peak.x))
  {
    cut.sllDb = toDb(*side) - cut.peakDb;
  }
  cut.fbDb = frontToBack(peak.x, peak.value);
  return cut;
}

// Sorted copy of ANGLES and, per sorted position, the original index; false for a repeat.
bool sortAngles(
  const std::vector<double>& angles, std::vector<double>& sorted, std::vector<size_t>& order)
{
  order.resize(angles.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return angles[a] < angles[b]; });
  sorted.resize(angles.size());
  for (size_t k = 0; k < order.size(); ++k)
  {
    sorted[k] = angles[order[k]];
    if (k > 0 && !(sorted[k] - sorted[k - 1] > angleTolerance))
    {
      return false;
    }
  }
  return true;
}

// Index of the first highest of VALUES[0..COUNT): the largest value by independent running
// maxima (a loop the compiler vectorises), then its first position.
size_t highestSample(const double* values, size_t count)
{
  double lanes[4] = { values[0], values[0], values[0], values[0] };
  size_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    for (int l = 0; l < 4; ++l)
    {
      lanes[l] = std::max(lanes[l], values[k + l]);
    }
  }
  double highest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
  for (; k < count; ++k)
  {
    highest = std::max(highest, values[k]);
  }
  return static_cast<size_t>(std::find(values, values + count, highest) - values);
}

// True when no value is infinite or NaN: v - v is 0 for finite values and NaN otherwise, summed
// in independent lanes so the loop runs at memory speed.
bool allFinite(const double* values, size_t count)
{
  double lanes[4] = { 0, 0, 0, 0 };
  size_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    for (int l = 0; l < 4; ++l)
    {
      lanes[l] += values[k + l] - values[k + l];
    }
  }
  for (; k < count; ++k)
  {
    lanes[0] += values[k] - values[k];
  }
  return lanes[0] + lanes[1] + lanes[2] + lanes[3] == 0.0;
}

bool allFinite(const std::vector<double>& values)
{
  return allFinite(values.data(), values.size());
}

bool allFinite(const std::vector<std::complex<double>>& values)
{
  return allFinite(reinterpret_cast<const double*>(values.data()), 2 * values.size());
}

QString number(double value)
{
  return QString::number(value, 'g', 10);
}
} // namespace

class PatternMetrics::Private
{
public:
  Grid grid;
  // Scalar power on the grid (row-major, theta x phi), or the complex components when fields
  // were given.
  std::vector<double> power;
  std::vector<std::complex<double>> eTheta;
  std::vector<std::complex<double>> ePhi;
  bool fields = false;
  bool haveSamples = false;

  Component component = Total;
  Ludwig3Reference reference = ReferenceX;

  bool updated = false;
  // The chosen pattern on the grid (the scalar power itself, or computed from the fields into
  // componentValues), and the circular components (fields only) read on demand.
  std::vector<double> componentValues;
  const double* chosenValues = nullptr;
  Surface chosen;
  Surface right;
  Surface left;
  Peak peak;
  std::optional<double> directivity;
  QString directivityReason;
  QString error;

  bool fail(const QString& text)
  {
    this->error = text;
    return false;
  }

  // Sorts the grid and drops a phi column repeated one turn on. THETAORDER and PHIORDER receive,
  // per held row and column, the index of the input one.
  bool setGrid(const std::vector<double>& theta, const std::vector<double>& phi, size_t valueCount,
    bool columnMajor, std::vector<size_t>& thetaOrder, std::vector<size_t>& phiOrder)
  {
    this->haveSamples = false;
    this->updated = false;
    if (theta.empty() || phi.empty())
    {
      return this->fail("no samples: the theta and phi lists must not be empty");
    }
    if (valueCount != theta.size() * phi.size())
    {
      return this->fail(QString("%1 values for %2 theta x %3 phi samples")
                          .arg(valueCount)
                          .arg(theta.size())
                          .arg(phi.size()));
    }
    Grid g;
    if (!sortAngles(theta, g.theta, thetaOrder))
    {
      return this->fail("a theta angle is repeated");
    }
    if (!sortAngles(phi, g.phi, phiOrder))
    {
      return this->fail("a phi angle is repeated");
    }
    for (double t : g.theta)
    {
      if (!std::isfinite(t) || t < -angleTolerance || t > 180.0 + angleTolerance)
      {
        return this->fail("theta " + number(t) + " is outside 0..180 degrees");
      }
    }
    for (double& t : g.theta)
    {
      t = std::clamp(t, 0.0, 180.0);
    }
    const double span = g.phi.back() - g.phi.front();
    if (!std::isfinite(span) || span > 360.0 + angleTolerance)
    {
      return this->fail("the phi angles span more than one turn");
    }
    if (g.phi.size() > 1 && span > 360.0 - angleTolerance)
    {
      g.phi.pop_back();
      phiOrder.pop_back();
    }
    g.columnMajor = columnMajor;
    g.describe();
    this->grid = std::move(g);
    return true;
  }

  // Fills OUT in the held order with CONVERT(READ(input row, input column)); false when a
  // converted value is not finite.
  template<typename Out, typename Read, typename Convert>
  bool copySamples(const std::vector<size_t>& thetaOrder, const std::vector<size_t>& phiOrder,
    std::vector<Out>& out, const Read& read, const Convert& convert) const
  {
    const size_t nt = thetaOrder.size();
    const size_t np = phiOrder.size();
    out.resize(nt * np);
    if (this->grid.columnMajor)
    {
      for (size_t j = 0; j < np; ++j)
      {
        const size_t column = phiOrder[j];
        Out* target = out.data() + j * nt;
        for (size_t i = 0; i < nt; ++i)
        {
          target[i] = convert(read(thetaOrder[i], column));
        }
      }
    }
    else
    {
      for (size_t i = 0; i < nt; ++i)
      {
        const size_t row = thetaOrder[i];
        Out* target = out.data() + i * np;
        for (size_t j = 0; j < np; ++j)
        {
          target[j] = convert(read(row, phiOrder[j]));
        }
      }
    }
    return allFinite(out);
  }

  // Scalar samples READ(input row, input column) on the grid THETA x PHI, read as QUANTITY.
  template<typename Read>
  bool storePower(const std::vector<double>& theta, const std::vector<double>& phi, size_t count,
    bool columnMajor, const Read& read, Quantity quantity)
  {
    std::vector<size_t> thetaOrder;
    std::vector<size_t> phiOrder;
    if (!this->setGrid(theta, phi, count, columnMajor, thetaOrder, phiOrder))
    {
      return false;
    }
    bool finite = false;
    if (quantity == Power)
    {
      finite =
        this->copySamples(thetaOrder, phiOrder, this->power, read, [](double v) { return v; });
    }
    else
    {
      finite = this->copySamples(thetaOrder, phiOrder, this->power, read,
        [quantity](double v) { return quantity == Field ? v * v : std::pow(10.0, v / 10.0); });
    }
    if (!finite)
    {
      return this->fail("a sample value is not a finite number");
    }
    this->eTheta.clear();
    this->ePhi.clear();
    this->fields = false;
    this->haveSamples = true;
    return true;
  }

  // The power of pattern WHICH at sample (I, J).
  double componentPower(Component which, size_t i, size_t j) const
  {
    const size_t k = this->grid.index(i, j);
    if (!this->fields)
    {
      return this->power[k];
    }
    const std::complex<double> t = this->eTheta[k];
    const std::complex<double> p = this->ePhi[k];
    const std::complex<double> jay(0.0, 1.0);
    switch (which)
    {
      case Total:
        return std::norm(t) + std::norm(p);
      case Theta:
        return std::norm(t);
      case Phi:
        return std::norm(p);
      case Right:
        return std::norm(t + jay * p) / 2.0;
      case Left:
        return std::norm(t - jay * p) / 2.0;
      case Co:
      case Cross:
      {
        const double c = std::cos(this->grid.phi[j] * degrees);
        const double s = std::sin(this->grid.phi[j] * degrees);
        const bool alongX = (which == Co) == (this->reference == ReferenceX);
        return alongX ? std::norm(t * c - p * s) : std::norm(t * s + p * c);
      }
    }
    return 0.0;
  }

  // The power of WHICH on the grid; fields only.
  std::vector<double> gridValues(Component which) const
  {
    const size_t nt = this->grid.theta.size();
    const size_t np = this->grid.phi.size();
    std::vector<double> values(nt * np);
    if (which == Total)
    {
      for (size_t k = 0; k < values.size(); ++k)
      {
        values[k] = std::norm(this->eTheta[k]) + std::norm(this->ePhi[k]);
      }
      return values;
    }
    for (size_t i = 0; i < nt; ++i)
    {
      for (size_t j = 0; j < np; ++j)
      {
        values[this->grid.index(i, j)] = this->componentPower(which, i, j);
      }
    }
    return values;
  }

  // The integral of the total power over the sphere (U sin theta dtheta dphi), or empty with the
  // reason when the samples do not cover it. TOTAL holds the total power on the grid.
  std::optional<double> sphereIntegral(const double* total)
  {
    const Grid& g = this->grid;
    if (!g.northPole || !g.southPole)
    {
      this->directivityReason =
        QString("the samples do not cover the sphere: theta spans %1..%2 degrees, not 0..180")
          .arg(number(g.theta.front()), number(g.theta.back()));
      return std::nullopt;
    }
    if (!g.phiPeriodic || g.phiWeights.empty() || g.theta.size() < 3)
    {
      this->directivityReason =
        QString("the samples do not cover the sphere: phi spans %1..%2 degrees, not a full turn")
          .arg(number(g.phi.front()), number(g.phi.back()));
      return std::nullopt;
    }
    const size_t nt = g.theta.size();
    const size_t np = g.phi.size();
    // Each ring's integral over phi (the periodic spline's, as a dot product), in radians,
    // gathered column by column; a pole is one point whatever phi says: the mean of its samples.
    std::vector<double> ring(nt, 0.0);
    double north = 0;
    double south = 0;
    if (g.columnMajor)
    {
      for (size_t j = 0; j < np; ++j)
      {
        const double* column = total + g.index(0, j);
        const double w = g.phiWeights[j] * degrees;
        for (size_t i = 1; i + 1 < nt; ++i)
        {
          ring[i] += w * column[i];
        }
        north += column[0];
        south += column[nt - 1];
      }
    }
    else
    {
      for (size_t i = 0; i < nt; ++i)
      {
        const double* row = total + g.index(i, 0);
        double sum = 0;
        double plain = 0;
        for (size_t j = 0; j < np; ++j)
        {
          sum += g.phiWeights[j] * row[j];
          plain += row[j];
        }
        ring[i] = sum * degrees;
        north = i == 0 ? plain : north;
        south = i + 1 == nt ? plain : south;
      }
    }
    ring[0] = 2.0 * pi * north / static_cast<double>(np);
    ring[nt - 1] = 2.0 * pi * south / static_cast<double>(np);
    // The rings along the great circle (the same on both halves), in radians, times sin theta.
    std::vector<double> angles(g.joinedAngles);
    std::vector<double> values;
    for (double& a : angles)
    {
      a *= degrees;
    }
    for (const Grid::CircleKnot& knot : g.joinedKnots)
    {
      values.push_back(ring[knot.theta]);
    }
    CubicSpline alongTheta;
    if (!alongTheta.build(angles, values, 2.0 * pi))
    {
      this->directivityReason = "the theta samples cannot be integrated";
      return std::nullopt;
    }
    return alongTheta.integralTimesSine(0.0, pi);
  }
};

PatternMetrics::PatternMetrics()
  : d(new Private)
{
}

PatternMetrics::~PatternMetrics() = default;

bool PatternMetrics::setSamples(const std::vector<double>& theta, const std::vector<double>& phi,
  const std::vector<double>& values, Quantity quantity)
{
  const size_t np = phi.size();
  return d->storePower(
    theta, phi, values.size(), false, [&](size_t r, size_t c) { return values[r * np + c]; },
    quantity);
}

bool PatternMetrics::setFieldSamples(const std::vector<double>& theta,
  const std::vector<double>& phi, const std::vector<std::complex<double>>& eTheta,
  const std::vector<std::complex<double>>& ePhi)
{
  std::vector<size_t> thetaOrder;
  std::vector<size_t> phiOrder;
  if (eTheta.size() != ePhi.size())
  {
    d->haveSamples = false;
    return d->fail("E_theta and E_phi hold different numbers of samples");
  }
  if (!d->setGrid(theta, phi, eTheta.size(), false, thetaOrder, phiOrder))
  {
    return false;
  }
  const auto same = [](std::complex<double> v) { return v; };
  const size_t np = phi.size();
  if (!d->copySamples(
        thetaOrder, phiOrder, d->eTheta, [&](size_t r, size_t c) { return eTheta[r * np + c]; },
        same) ||
      !d->copySamples(
        thetaOrder, phiOrder, d->ePhi, [&](size_t r, size_t c) { return ePhi[r * np + c]; }, same))
  {
    return d->fail("a field sample is not a finite number");
  }
  d->power.clear();
  d->fields = true;
  d->haveSamples = true;
  return true;
}

bool PatternMetrics::setCartesianFieldSamples(const std::vector<double>& theta,
  const std::vector<double>& phi, const std::vector<std::complex<double>>& ex,
  const std::vector<std::complex<double>>& ey, const std::vector<std::complex<double>>& ez)
{
  if (ex.size() != ey.size() || ex.size() != ez.size() || ex.size() != theta.size() * phi.size())
  {
    d->haveSamples = false;
    return d->fail("E_x, E_y and E_z must each hold one value per theta x phi sample");
  }
  // E_theta = cos t cos p E_x + cos t sin p E_y - sin t E_z; E_phi = -sin p E_x + cos p E_y.
  std::vector<std::complex<double>> eTheta(ex.size());
  std::vector<std::complex<double>> ePhi(ex.size());
  for (size_t i = 0; i < theta.size(); ++i)
  {
    const double ct = std::cos(theta[i] * degrees);
    const double st = std::sin(theta[i] * degrees);
    for (size_t j = 0; j < phi.size(); ++j)
    {
      const double cp = std::cos(phi[j] * degrees);
      const double sp = std::sin(phi[j] * degrees);
      const size_t k = i * phi.size() + j;
      eTheta[k] = ct * cp * ex[k] + ct * sp * ey[k] - st * ez[k];
      ePhi[k] = -sp * ex[k] + cp * ey[k];
    }
  }
  return this->setFieldSamples(theta, phi, eTheta, ePhi);
}

bool PatternMetrics::setPatternTable(vtkTable* table, Quantity quantity)
{
  d->haveSamples = false;
  if (!table || table->GetNumberOfColumns() < 2 || table->GetNumberOfRows() < 1)
  {
    return d->fail("the pattern table needs a theta column, one phi column and one row at least");
  }
  const vtkIdType rows = table->GetNumberOfRows();
  const vtkIdType columns = table->GetNumberOfColumns();
  std::vector<double> phi;
  for (vtkIdType c = 1; c < columns; ++c)
  {
    const std::string title = TitleRule::ColumnName(table, static_cast<int>(c));
    double value = 0;
    if (PhiTitle::Read(title, value) != PhiTitle::Status::Ok)
    {
      return d->fail("column " + QString::number(c) + " is not named name=phi: \"" +
                     QString::fromStdString(title) + "\"");
    }
    if (!std::isfinite(value))
    {
      return d->fail("column " + QString::number(c) + " has no finite phi: \"" +
                     QString::fromStdString(title) + "\"");
    }
    phi.push_back(value);
  }
  // Reads a column as doubles, numeric arrays directly and text through vtkVariant.
  auto readColumn = [&](vtkIdType c, std::vector<double>& out, size_t stride, size_t offset)
  {
    vtkAbstractArray* column = table->GetColumn(c);
    vtkDataArray* numeric = vtkDataArray::SafeDownCast(column);
    if (!column || column->GetNumberOfTuples() < rows)
    {
      return false;
    }
    if (vtkDoubleArray* doubles = vtkDoubleArray::SafeDownCast(column))
    {
      if (doubles->GetNumberOfComponents() == 1)
      {
        const double* in = doubles->GetPointer(0);
        for (vtkIdType r = 0; r < rows; ++r)
        {
          out[static_cast<size_t>(r) * stride + offset] = in[r];
        }
        return true;
      }
    }
    for (vtkIdType r = 0; r < rows; ++r)
    {
      double v = 0;
      if (numeric)
      {
        v = numeric->GetComponent(r, 0);
      }
      else
      {
        bool ok = false;
        v = column->GetVariantValue(r).ToDouble(&ok);
        if (!ok)
        {
          return false;
        }
      }
      out[static_cast<size_t>(r) * stride + offset] = v;
    }
    return true;
  };
  std::vector<double> theta(static_cast<size_t>(rows));
  if (!readColumn(0, theta, 1, 0))
  {
    return d->fail("the theta column holds text that is not a number");
  }
  // Columns of doubles (what the reader makes of numbers) are read in place.
  std::vector<const double*> direct;
  for (vtkIdType c = 1; c < columns; ++c)
  {
    vtkDoubleArray* doubles = vtkDoubleArray::SafeDownCast(table->GetColumn(c));
    if (!doubles || doubles->GetNumberOfComponents() != 1 || doubles->GetNumberOfTuples() < rows)
    {
      direct.clear();
      break;
    }
    direct.push_back(doubles->GetPointer(0));
  }
  if (!direct.empty())
  {
    return d->storePower(
      theta, phi, theta.size() * phi.size(), true, [&](size_t r, size_t c) { return direct[c][r]; },
      quantity);
  }
  std::vector<double> values(static_cast<size_t>(rows) * phi.size());
  for (vtkIdType c = 1; c < columns; ++c)
  {
    if (!readColumn(c, values, phi.size(), static_cast<size_t>(c - 1)))
    {
      return d->fail("column " + QString::number(c) + " holds text that is not a number");
    }
  }
  return this->setSamples(theta, phi, values, quantity);
}

bool PatternMetrics::readPatternFile(const QString& fileName, Quantity quantity)
{
  d->haveSamples = false;
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile() || !info.isReadable())
  {
    return d->fail("cannot read " + fileName + ": no such readable file");
  }
  vtkNew<vtkDelimitedTextReader> reader;
  reader->SetFileName(fileName.toLocal8Bit().constData());
  reader->SetHaveHeaders(true);
  reader->DetectNumericColumnsOn();
  reader->SetFieldDelimiterCharacters(",");
  reader->SetUseStringDelimiter(true);
  FastDelimitedTextReader::Update(reader);
  if (!this->setPatternTable(reader->GetOutput(), quantity))
  {
    return d->fail(fileName + ": " + d->error);
  }
  return true;
}

bool PatternMetrics::readResultFile(const QString& fileName, const ResultSelection& selection)
{
  d->haveSamples = false;
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile() || !info.isReadable())
  {
    return d->fail("cannot read " + fileName + ": no such readable file");
  }
  TextFileParser parser;
  parser.SetFileName(fileName);
  if (!parser.Update())
  {
    return d->fail(fileName + ": " + parser.getErrorMessage().trimmed());
  }
  const QList<QList<double>> keyValues = parser.getEachColDataOfKey();
  const QList<QString> valueNames = parser.getEachColNameOfValue();
  QStringList columnNames = selection.fieldColumns;
  if (columnNames.isEmpty() && selection.value.trimmed().isEmpty())
  {
    if (valueNames.size() != 1)
    {
      return d->fail("the file has " + QString::number(valueNames.size()) +
                     " value columns: choose one of " + QStringList(valueNames).join(", "));
    }
    columnNames.append(valueNames.front());
  }
  else if (columnNames.isEmpty())
  {
    columnNames.append(selection.value);
  }
  else if (columnNames.size() != 4 && columnNames.size() != 6)
  {
    return d->fail("field columns come as real and imaginary parts of 2 or 3 components");
  }
  // Theta and phi vary over the pattern; every other key is held at one value.
  ResultLineSelection::Request request;
  request.ScanKeys = { "theta", "phi" };
  request.Unheld = ResultLineSelection::UnheldKey::Refuse;
  for (const auto& held : selection.hold)
  {
    request.Holds.push_back({ held.first.toStdString(), { held.second } });
  }
  for (const QString& name : columnNames)
  {
    request.Values.push_back(name.toStdString());
  }
  ResultLineSelection lines;
  if (!lines.SelectFrom(parser, request, fileName.toStdString()))
  {
    return d->fail(QString::fromStdString(lines.errorMessage()));
  }
  const int thetaKey = lines.ScanKeys()[0];
  const int phiKey = lines.ScanKeys()[1];
  // The full key of a sample, with every other key at its held value.
  QList<double> key;
  for (int k = 0; k < lines.HeldByKey().size(); ++k)
  {
    const QList<double>& held = lines.HeldByKey()[k];
    key.append(held.isEmpty() ? 0.0 : held.front());
  }
  const std::vector<int> columns(lines.Values().begin(), lines.Values().end());
  const std::vector<double> theta(keyValues[thetaKey].begin(), keyValues[thetaKey].end());
  const std::vector<double> phi(keyValues[phiKey].begin(), keyValues[phiKey].end());
  const QHash<QList<double>, QList<double>> matrix = parser.getValueMatrix();
  std::vector<std::vector<double>> values(
    columns.size(), std::vector<double>(theta.size() * phi.size()));
  for (size_t i = 0; i < theta.size(); ++i)
  {
    for (size_t j = 0; j < phi.size(); ++j)
    {
      key[thetaKey] = theta[i];
      key[phiKey] = phi[j];
      const auto row = matrix.constFind(key);
      if (row == matrix.constEnd())
      {
        return d->fail(
          QString("no sample at theta = %1, phi = %2").arg(number(theta[i]), number(phi[j])));
      }
      for (size_t c = 0; c < columns.size(); ++c)
      {
        values[c][i * phi.size() + j] = row->value(columns[c]);
      }
    }
  }
  if (columns.size() == 1)
  {
    return this->setSamples(theta, phi, values[0], selection.quantity);
  }
  auto complexColumn = [&](size_t re)
  {
    std::vector<std::complex<double>> out(values[re].size());
    for (size_t k = 0; k < out.size(); ++k)
    {
      out[k] = { values[re][k], values[re + 1][k] };
    }
    return out;
  };
  if (columns.size() == 4)
  {
    return this->setFieldSamples(theta, phi, complexColumn(0), complexColumn(2));
  }
  return this->setCartesianFieldSamples(
    theta, phi, complexColumn(0), complexColumn(2), complexColumn(4));
}

void PatternMetrics::setComponent(Component component)
{
  d->component = component;
}

PatternMetrics::Component PatternMetrics::getComponent() const
{
  return d->component;
}

void PatternMetrics::setLudwig3Reference(Ludwig3Reference reference)
{
  d->reference = reference;
}

PatternMetrics::Ludwig3Reference PatternMetrics::getLudwig3Reference() const
{
  return d->reference;
}

bool PatternMetrics::hasFieldSamples() const
{
  return d->haveSamples && d->fields;
}

bool PatternMetrics::update()
{
  d->updated = false;
  if (!d->haveSamples)
  {
    return d->fail("no samples to compute metrics on");
  }
  if (d->component != Total && !d->fields)
  {
    return d->fail("a polarisation component needs complex field samples");
  }
  Private* p = d.get();
  if (d->fields)
  {
    d->componentValues = d->gridValues(d->component);
    d->chosenValues = d->componentValues.data();
  }
  else
  {
    d->componentValues.clear();
    d->chosenValues = d->power.data();
  }
  const size_t np = d->grid.phi.size();
  const size_t count = d->grid.theta.size() * np;
  d->chosen.reset(&d->grid, nullptr, d->chosenValues);
  const size_t start = highestSample(d->chosenValues, count);
  d->peak = d->chosen.peak(start);
  d->directivity.reset();
  d->directivityReason.clear();
  std::optional<double> integral;
  if (d->component == Total || !d->fields)
  {
    integral = d->sphereIntegral(d->chosenValues);
  }
  else
  {
    const std::vector<double> total = d->gridValues(Total);
    integral = d->sphereIntegral(total.data());
  }
  if (integral)
  {
    if (*integral > 0 && d->peak.power > 0)
    {
      d->directivity = 10.0 * std::log10(4.0 * pi * d->peak.power / *integral);
    }
    else
    {
      d->directivityReason = "the pattern radiates no power";
    }
  }
  if (d->fields)
  {
    d->right.reset(&d->grid, [p](size_t i, size_t j) { return p->componentPower(Right, i, j); });
    d->left.reset(&d->grid, [p](size_t i, size_t j) { return p->componentPower(Left, i, j); });
  }
  d->updated = true;
  return true;
}

PatternMetrics::Peak PatternMetrics::getPeak() const
{
  return d->updated ? d->peak : Peak();
}

std::optional<double> PatternMetrics::getDirectivityDbi() const
{
  return d->updated ? d->directivity : std::nullopt;
}

QString PatternMetrics::getDirectivityReason() const
{
  return d->directivityReason;
}

bool PatternMetrics::computeCut(CutKind kind, double at, Cut& cut)
{
  if (!d->updated)
  {
    return d->fail("no metrics before a successful update");
  }
  const Grid& g = d->grid;
  CubicSpline spline;
  if (kind == PhiCut)
  {
    int column = -1;
    for (size_t j = 0; j < g.phi.size(); ++j)
    {
      if (sameAngle(g.phi[j], at))
      {
        column = static_cast<int>(j);
      }
    }
    if (column < 0)
    {
      return d->fail("the samples hold no phi = " + number(at) + " column");
    }
    bool openStart = false;
    bool openEnd = false;
    d->chosen.alongColumn(static_cast<size_t>(column), true, 0.0, spline, openStart, openEnd);
  }
  else
  {
    if (!(at >= g.theta.front() - angleTolerance && at <= g.theta.back() + angleTolerance))
    {
      return d->fail(QString("theta = %1 is outside the samples' theta range %2..%3")
                       .arg(number(at), number(g.theta.front()), number(g.theta.back())));
    }
    bool openStart = false;
    bool openEnd = false;
    const double t = std::clamp(at, g.theta.front(), g.theta.back());
    if (!d->chosen.alongPhi(t, true, 0.0, spline, openStart, openEnd))
    {
      return d->fail("the theta = " + number(at) + " cut cannot be built");
    }
  }
  cut = analyseCut(spline, kind, at);
  return true;
}

std::optional<PatternMetrics::Polarization> PatternMetrics::getPolarization() const
{
  if (!d->updated || !d->fields)
  {
    return std::nullopt;
  }
  const double r = std::sqrt(std::max(0.0, d->right.valueAt(d->peak.theta, d->peak.phi)));
  const double l = std::sqrt(std::max(0.0, d->left.valueAt(d->peak.theta, d->peak.phi)));
  Polarization result;
  const double difference = std::abs(r - l);
  if (difference <= 1e-9 * (r + l) || r + l == 0)
  {
    result.axialRatioDb = std::numeric_limits<double>::infinity();
    result.sense = Linear;
    return result;
  }
  result.axialRatioDb = 20.0 * std::log10((r + l) / difference);
  result.sense = r > l ? RightHand : LeftHand;
  return result;
}

double PatternMetrics::valueAt(double theta, double phi) const
{
  return d->updated ? d->chosen.valueAt(theta, phi) : 0.0;
}

const std::vector<double>& PatternMetrics::getThetaSamples() const
{
  return d->grid.theta;
}

const std::vector<double>& PatternMetrics::getPhiSamples() const
{
  return d->grid.phi;
}

QString PatternMetrics::getErrorMessage() const
{
  return d->error;
}

} // namespace nori
