#pragma once

// The numerics of PatternMetrics, apart from its inputs: the sorted theta x phi grid, local cubic
// splines along its rows, cones and great circles, the peak search on them, and the analysis of
// one cut (half-power points, nulls, side lobes, front-to-back ratio). Internal to the library.

#include "CubicSpline.h"
#include "PatternMetrics.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace nori::pattern
{

constexpr double pi = 3.14159265358979323846;
constexpr double degrees = pi / 180.0;
// Angles closer than this (degrees) are the same sample.
constexpr double angleTolerance = 1e-6;
// Levels of zero or negative power read as this many dB.
constexpr double floorDb = -300.0;
// A back level at most this fraction of the peak is zero power (no front-to-back ratio).
constexpr double zeroBackFraction = 1e-12;

double toDb(double power);
// ANGLE in (-180, 180].
double halfTurn(double angle);
// ANGLE in [0, 360).
double fullTurn(double angle);
bool sameAngle(double a, double b);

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
  std::vector<double>& knots, std::vector<int>& bases, bool& closed, bool& openStart,
  bool& openEnd);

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

LocalWeights localWeights(const std::vector<double>& xs, double period, double x);

// The maximum of SPLINE nearest to X (cyclic distance when periodic); the ends of an open spline
// count only where they are the line's own ends.
bool nearestMaximum(
  const CubicSpline& spline, double x, bool openStart, bool openEnd, double& where, double& value);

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
  const CubicSpline& spline, const std::vector<CubicSpline::Extremum>& extrema, double peakX);

// The metrics of one cut from its spline; angles of a phi cut are reported in (-180, 180], of a
// theta cut in [0, 360).
PatternMetrics::Cut analyseCut(const CubicSpline& spline, PatternMetrics::CutKind kind, double at);

} // namespace nori::pattern
