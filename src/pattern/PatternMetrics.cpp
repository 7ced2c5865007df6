#include "PatternMetrics.h"

#include "CubicSpline.h"
#include "FastDelimitedTextReader.h"
#include "TextFileParser.h"

#include <vtkAbstractArray.h>
#include <vtkDataArray.h>
#include <vtkDelimitedTextReader.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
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

  size_t index(size_t i, size_t j) const { return i * this->phi.size() + j; }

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
    for (size_t j = 0; j < n; ++j)
    {
      for (size_t k = 0; k < n; ++k)
      {
        if (sameAngle(this->phi[k], this->phi[j] + 180.0))
        {
          this->opposite[j] = static_cast<int>(k);
          break;
        }
      }
    }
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

  // The cut angles of the great circle through the poles: -theta on the opposite half-plane when
  // there is one and the north pole joins the halves, then +theta. PERIOD receives 360 when the
  // circle is closed (both poles), else 0.
  void greatCircleAngles(bool withOpposite, std::vector<double>& angles, double& period) const
  {
    angles.clear();
    period = 0;
    const size_t n = this->theta.size();
    const bool joined = withOpposite && this->northPole && n >= 2;
    if (joined)
    {
      const size_t last = this->southPole ? n - 2 : n - 1;
      for (size_t i = last; i >= 1; --i)
      {
        angles.push_back(-this->theta[i]);
      }
      period = this->southPole ? 360.0 : 0.0;
    }
    angles.insert(angles.end(), this->theta.begin(), this->theta.end());
  }
};

// Values along the great circle through the poles: PLUS[i] at +theta[i], MINUS[i] at -theta[i]
// (empty for one half-plane only); a pole shared by both halves takes their mean.
bool buildGreatCircle(const Grid& grid, const std::vector<double>& plus,
  const std::vector<double>& minus, CubicSpline& spline, double scale = 1.0)
{
  std::vector<double> angles;
  double period = 0;
  const bool withOpposite = !minus.empty();
  grid.greatCircleAngles(withOpposite, angles, period);
  std::vector<double> values;
  values.reserve(angles.size());
  const size_t n = grid.theta.size();
  const size_t minusCount = angles.size() - n;
  for (size_t k = 0; k < minusCount; ++k)
  {
    values.push_back(minus[minusCount - k]);
  }
  for (size_t i = 0; i < n; ++i)
  {
    values.push_back(plus[i]);
  }
  if (minusCount > 0)
  {
    values[minusCount] = 0.5 * (plus[0] + minus[0]);
    if (period > 0)
    {
      values.back() = 0.5 * (plus[n - 1] + minus[n - 1]);
    }
  }
  if (scale != 1.0)
  {
    for (double& a : angles)
    {
      a *= scale;
    }
  }
  return spline.build(angles, values, period * scale);
}

// The maximum of SPLINE nearest to X (cyclic distance when periodic).
bool nearestMaximum(const CubicSpline& spline, double x, double& where, double& value)
{
  const std::vector<CubicSpline::Extremum> extrema = spline.extrema();
  double best = std::numeric_limits<double>::infinity();
  for (const CubicSpline::Extremum& e : extrema)
  {
    if (!e.maximum)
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

// One pattern on the grid with its splines: a periodic (or open) spline of every theta row over
// phi, and, built on demand, one great-circle spline per phi column.
class Surface
{
public:
  void reset(const Grid* grid, std::vector<double> values)
  {
    this->grid = grid;
    this->values = std::move(values);
    this->rows.clear();
    this->columns.clear();
  }
  const std::vector<double>& samples() const { return this->values; }

  const std::vector<CubicSpline>& rowSplines()
  {
    if (this->rows.empty())
    {
      const Grid& g = *this->grid;
      const size_t nt = g.theta.size();
      const size_t np = g.phi.size();
      this->rows.resize(nt);
      std::vector<double> row(np);
      for (size_t i = 0; i < nt; ++i)
      {
        std::copy(this->values.begin() + g.index(i, 0), this->values.begin() + g.index(i, 0) + np,
          row.begin());
        this->rows[i].build(g.phi, row, g.phiPeriodic ? 360.0 : 0.0);
      }
    }
    return this->rows;
  }

  const std::vector<CubicSpline>& columnSplines()
  {
    if (this->columns.empty())
    {
      const Grid& g = *this->grid;
      const size_t nt = g.theta.size();
      const size_t np = g.phi.size();
      this->columns.resize(np);
      std::vector<double> plus(nt);
      std::vector<double> minus;
      for (size_t j = 0; j < np; ++j)
      {
        for (size_t i = 0; i < nt; ++i)
        {
          plus[i] = this->values[g.index(i, j)];
        }
        minus.clear();
        if (g.opposite[j] >= 0)
        {
          minus.resize(nt);
          for (size_t i = 0; i < nt; ++i)
          {
            minus[i] = this->values[g.index(i, static_cast<size_t>(g.opposite[j]))];
          }
        }
        buildGreatCircle(g, plus, minus, this->columns[j]);
      }
    }
    return this->columns;
  }

  // The great circle through the poles at phi = P, off the columns.
  bool alongTheta(double p, CubicSpline& spline)
  {
    const Grid& g = *this->grid;
    const std::vector<CubicSpline>& r = this->rowSplines();
    const size_t nt = g.theta.size();
    std::vector<double> plus(nt);
    std::vector<double> minus;
    for (size_t i = 0; i < nt; ++i)
    {
      plus[i] = r[i].value(p);
    }
    if (const std::optional<double> back = g.oppositePhi(p))
    {
      minus.resize(nt);
      for (size_t i = 0; i < nt; ++i)
      {
        minus[i] = r[i].value(*back);
      }
    }
    return buildGreatCircle(g, plus, minus, spline);
  }

  // The cone at theta = T over phi, off the rows when T is not a sample.
  bool alongPhi(double t, CubicSpline& spline)
  {
    const Grid& g = *this->grid;
    for (size_t i = 0; i < g.theta.size(); ++i)
    {
      if (std::abs(g.theta[i] - t) < 1e-12)
      {
        spline = this->rowSplines()[i];
        return true;
      }
    }
    const std::vector<CubicSpline>& c = this->columnSplines();
    std::vector<double> row(g.phi.size());
    for (size_t j = 0; j < g.phi.size(); ++j)
    {
      row[j] = c[j].value(t);
    }
    return spline.build(g.phi, row, g.phiPeriodic ? 360.0 : 0.0);
  }

  double valueAt(double t, double p)
  {
    CubicSpline spline;
    if (!this->alongTheta(p, spline))
    {
      return 0.0;
    }
    return spline.value(t);
  }

  // The highest sample, then alternate climbs along the great circle and the cone through the
  // current direction until the direction settles: a local maximum of the spline surface.
  PatternMetrics::Peak peak()
  {
    const Grid& g = *this->grid;
    const size_t best = static_cast<size_t>(
      std::max_element(this->values.begin(), this->values.end()) - this->values.begin());
    double t = g.theta[best / g.phi.size()];
    double p = g.phi[best % g.phi.size()];
    double value = this->values[best];
    CubicSpline spline;
    for (int iteration = 0; iteration < 50; ++iteration)
    {
      const double lastT = t;
      const double lastP = p;
      double where = t;
      if (this->alongTheta(p, spline) && nearestMaximum(spline, t, where, value))
      {
        t = where;
        if (t < 0)
        {
          t = -t;
          p += 180.0;
        }
      }
      const bool pole = t < 1e-9 || t > 180.0 - 1e-9;
      if (!pole && this->alongPhi(t, spline) && nearestMaximum(spline, p, where, value))
      {
        p = where;
      }
      if (std::abs(t - lastT) < 1e-10 && std::abs(halfTurn(p - lastP)) < 1e-10)
      {
        break;
      }
      if (pole)
      {
        break;
      }
    }
    PatternMetrics::Peak result;
    result.power = value;
    result.db = toDb(value);
    result.theta = t;
    result.phi = g.phiPeriodic ? fullTurn(p) : p;
    return result;
  }

private:
  const Grid* grid = nullptr;
  std::vector<double> values;
  std::vector<CubicSpline> rows;
  std::vector<CubicSpline> columns;
};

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
  if (main < 0)
  {
    // A constant cut: its level, and no lobe to measure.
    cut.peakAngle = normalise(spline.front());
    cut.peakDb = toDb(spline.value(spline.front()));
    return cut;
  }
  const bool periodic = spline.periodic();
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

  std::optional<double> side;
  for (int k = 0; k < n; ++k)
  {
    if (k != main && extrema[k].maximum && !extrema[k].boundary)
    {
      side = side ? std::max(*side, extrema[k].value) : extrema[k].value;
    }
  }
  if (side)
  {
    cut.sllDb = toDb(*side) - cut.peakDb;
  }

  const double backAngle = peak.x + 180.0;
  if (periodic || (backAngle <= spline.back() + angleTolerance))
  {
    const double back = spline.value(backAngle);
    if (back > zeroBackFraction * peak.value)
    {
      cut.fbDb = cut.peakDb - toDb(back);
    }
  }
  else if (peak.x - 180.0 >= spline.front() - angleTolerance)
  {
    const double back = spline.value(peak.x - 180.0);
    if (back > zeroBackFraction * peak.value)
    {
      cut.fbDb = cut.peakDb - toDb(back);
    }
  }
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

QString number(double value)
{
  return QString::number(value, 'g', 10);
}
} // namespace

class PatternMetrics::Private
{
public:
  Grid grid;
  // Scalar power on the grid, or the complex components when fields were given.
  std::vector<double> power;
  std::vector<std::complex<double>> eTheta;
  std::vector<std::complex<double>> ePhi;
  bool fields = false;
  bool haveSamples = false;

  Component component = Total;
  Ludwig3Reference reference = ReferenceX;

  bool updated = false;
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

  // Sorts the grid and drops a phi column repeated one turn on; PERMUTE receives, per held
  // sample, the index of the input sample.
  bool setGrid(const std::vector<double>& theta, const std::vector<double>& phi, size_t valueCount,
    std::vector<size_t>& permute)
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
    std::vector<size_t> thetaOrder;
    std::vector<size_t> phiOrder;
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
    g.describe();
    permute.resize(g.theta.size() * g.phi.size());
    for (size_t i = 0; i < g.theta.size(); ++i)
    {
      for (size_t j = 0; j < g.phi.size(); ++j)
      {
        permute[g.index(i, j)] = thetaOrder[i] * phi.size() + phiOrder[j];
      }
    }
    this->grid = std::move(g);
    return true;
  }

  // The power of the chosen pattern at sample K (phi of its column PHI in degrees).
  double componentPower(Component which, size_t k, double phiDegrees) const
  {
    if (!this->fields)
    {
      return this->power[k];
    }
    const std::complex<double> t = this->eTheta[k];
    const std::complex<double> p = this->ePhi[k];
    const std::complex<double> j(0.0, 1.0);
    const double c = std::cos(phiDegrees * degrees);
    const double s = std::sin(phiDegrees * degrees);
    const std::complex<double> alongX = t * c - p * s;
    const std::complex<double> alongY = t * s + p * c;
    switch (which)
    {
      case Total:
        return std::norm(t) + std::norm(p);
      case Theta:
        return std::norm(t);
      case Phi:
        return std::norm(p);
      case Right:
        return std::norm(t + j * p) / 2.0;
      case Left:
        return std::norm(t - j * p) / 2.0;
      case Co:
        return std::norm(this->reference == ReferenceX ? alongX : alongY);
      case Cross:
        return std::norm(this->reference == ReferenceX ? alongY : alongX);
    }
    return 0.0;
  }

  std::vector<double> grid_values(Component which) const
  {
    const size_t np = this->grid.phi.size();
    std::vector<double> values(this->grid.theta.size() * np);
    for (size_t k = 0; k < values.size(); ++k)
    {
      values[k] = this->componentPower(which, k, this->grid.phi[k % np]);
    }
    return values;
  }

  // The integral of the total power over the sphere (U sin theta dtheta dphi), or empty with the
  // reason when the samples do not cover it.
  std::optional<double> sphereIntegral(Surface& total)
  {
    const Grid& g = this->grid;
    if (!g.northPole || !g.southPole)
    {
      this->directivityReason =
        QString("the samples do not cover the sphere: theta spans %1..%2 degrees, not 0..180")
          .arg(number(g.theta.front()), number(g.theta.back()));
      return std::nullopt;
    }
    if (!g.phiPeriodic)
    {
      this->directivityReason =
        QString("the samples do not cover the sphere: phi spans %1..%2 degrees, not a full turn")
          .arg(number(g.phi.front()), number(g.phi.back()));
      return std::nullopt;
    }
    const std::vector<CubicSpline>& rows = total.rowSplines();
    const size_t nt = g.theta.size();
    const size_t np = g.phi.size();
    std::vector<double> ring(nt);
    for (size_t i = 0; i < nt; ++i)
    {
      if (i == 0 || i == nt - 1)
      {
        // A pole is one point whatever phi says: the mean of its samples all round.
        double sum = 0;
        for (size_t j = 0; j < np; ++j)
        {
          sum += total.samples()[g.index(i, j)];
        }
        ring[i] = 2.0 * pi * sum / static_cast<double>(np);
      }
      else
      {
        ring[i] = rows[i].integral() * degrees;
      }
    }
    CubicSpline alongTheta;
    if (!buildGreatCircle(g, ring, ring, alongTheta, degrees))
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
  std::vector<size_t> permute;
  if (!d->setGrid(theta, phi, values.size(), permute))
  {
    return false;
  }
  d->power.resize(permute.size());
  for (size_t k = 0; k < permute.size(); ++k)
  {
    const double v = values[permute[k]];
    if (!std::isfinite(v))
    {
      return d->fail("a sample value is not a finite number");
    }
    d->power[k] = quantity == Field ? v * v : quantity == Db ? std::pow(10.0, v / 10.0) : v;
  }
  d->eTheta.clear();
  d->ePhi.clear();
  d->fields = false;
  d->haveSamples = true;
  return true;
}

bool PatternMetrics::setFieldSamples(const std::vector<double>& theta,
  const std::vector<double>& phi, const std::vector<std::complex<double>>& eTheta,
  const std::vector<std::complex<double>>& ePhi)
{
  std::vector<size_t> permute;
  if (eTheta.size() != ePhi.size())
  {
    d->haveSamples = false;
    return d->fail("E_theta and E_phi hold different numbers of samples");
  }
  if (!d->setGrid(theta, phi, eTheta.size(), permute))
  {
    return false;
  }
  d->eTheta.resize(permute.size());
  d->ePhi.resize(permute.size());
  for (size_t k = 0; k < permute.size(); ++k)
  {
    d->eTheta[k] = eTheta[permute[k]];
    d->ePhi[k] = ePhi[permute[k]];
    if (!std::isfinite(std::abs(d->eTheta[k])) || !std::isfinite(std::abs(d->ePhi[k])))
    {
      return d->fail("a field sample is not a finite number");
    }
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
    const char* raw = table->GetColumnName(c);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    const int equals = name.lastIndexOf('=');
    bool ok = false;
    const double value = equals >= 0 ? name.mid(equals + 1).trimmed().toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value))
    {
      return d->fail("column " + QString::number(c) + " is not named name=phi: \"" + name + "\"");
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
  const QList<QString> keys = parser.getEachColNameOfKey();
  const QList<QList<double>> keyValues = parser.getEachColDataOfKey();
  const QList<QString> valueNames = parser.getEachColNameOfValue();
  auto findName = [](const QList<QString>& names, const QString& wanted)
  {
    for (int k = 0; k < names.size(); ++k)
    {
      if (names[k].trimmed().compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
      {
        return k;
      }
    }
    return -1;
  };
  const int thetaKey = findName(keys, "theta");
  const int phiKey = findName(keys, "phi");
  if (thetaKey < 0 || phiKey < 0)
  {
    return d->fail(fileName + ": the file has no theta and phi keys");
  }
  for (const auto& held : selection.hold)
  {
    const int k = findName(keys, held.first);
    if (k < 0 || k == thetaKey || k == phiKey)
    {
      return d->fail("unknown key to hold: " + held.first);
    }
  }
  // The full key of a sample, with every other key at its held value.
  QList<double> key;
  for (int k = 0; k < keys.size(); ++k)
  {
    key.append(0.0);
    if (k == thetaKey || k == phiKey)
    {
      continue;
    }
    std::optional<double> wanted;
    for (const auto& held : selection.hold)
    {
      if (findName({ keys[k] }, held.first) == 0)
      {
        wanted = held.second;
      }
    }
    if (!wanted)
    {
      if (keyValues[k].size() != 1)
      {
        return d->fail("key " + keys[k] + " has several values: hold one with " + keys[k] + "=V");
      }
      wanted = keyValues[k].front();
    }
    bool found = false;
    for (double v : keyValues[k])
    {
      if (std::abs(v - *wanted) <= 1e-9 * std::max(1.0, std::abs(v)))
      {
        key[k] = v;
        found = true;
      }
    }
    if (!found)
    {
      return d->fail("key " + keys[k] + " has no value " + number(*wanted));
    }
  }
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
  std::vector<int> columns;
  for (const QString& name : columnNames)
  {
    const int c = findName(valueNames, name);
    if (c < 0)
    {
      return d->fail("unknown value column: " + name);
    }
    columns.push_back(c);
  }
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
  d->chosen.reset(&d->grid, d->grid_values(d->component));
  d->peak = d->chosen.peak();
  d->directivity.reset();
  d->directivityReason.clear();
  std::optional<double> integral;
  if (d->component == Total)
  {
    integral = d->sphereIntegral(d->chosen);
  }
  else
  {
    Surface total;
    total.reset(&d->grid, d->grid_values(Total));
    integral = d->sphereIntegral(total);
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
    d->right.reset(&d->grid, d->grid_values(Right));
    d->left.reset(&d->grid, d->grid_values(Left));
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
    spline = d->chosen.columnSplines()[column];
  }
  else
  {
    if (!(at >= g.theta.front() - angleTolerance && at <= g.theta.back() + angleTolerance))
    {
      return d->fail(QString("theta = %1 is outside the samples' theta range %2..%3")
                       .arg(number(at), number(g.theta.front()), number(g.theta.back())));
    }
    if (!d->chosen.alongPhi(std::clamp(at, g.theta.front(), g.theta.back()), spline))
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
