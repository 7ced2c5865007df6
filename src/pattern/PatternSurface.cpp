/*
 * Turns angles and powers into their reported forms, chooses the samples that shape a local
 * spline, finds the maximum nearest a starting point and measures one cut. Window selection comes
 * first: the knots it picks feed either a spline build or a set of reusable weights, and the end
 * flags it returns later tell the maximum search which ends are real. The cut analysis works on a
 * finished spline, walking its extrema outwards from the highest one, and passes the same extrema
 * on to the side-lobe search. No state is kept between calls; results travel through return values
 * and reference arguments.
 */
#include "PatternSurface.h"

#include <limits>

namespace nori::pattern
{

double toDb(double power)
{
  // The clamp also lifts tiny positive powers to the floor, so differences of two levels stay
  // finite.
  return power > 0 ? std::max(10.0 * std::log10(power), floorDb) : floorDb;
}

double halfTurn(double angle)
{
  double r = std::fmod(angle, 360.0);
  // The lower bound is excluded, so -180 becomes 180, while 540 reduces to 180 and stays there.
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

double fullTurn(double angle)
{
  double r = std::fmod(angle, 360.0);
  if (r < 0)
  {
    r += 360.0;
  }
  // A tiny negative remainder plus 360 can round to exactly 360, which has to read as 0 to keep
  // the range half open.
  return r >= 360.0 ? r - 360.0 : r;
}

bool sameAngle(double a, double b)
{
  // Comparing the wrapped difference makes 359.9999999 and 0 the same angle.
  return std::abs(halfTurn(a - b)) < angleTolerance;
}

void lineWindow(const std::vector<double>& xs, double period, bool whole, double x,
  std::vector<double>& knots, std::vector<int>& bases, bool& closed, bool& openStart, bool& openEnd)
{
  const int n = static_cast<int>(xs.size());
  openStart = openEnd = closed = false;
  knots.clear();
  bases.clear();
  // A window spans 2 * reach + 2 = 34 knots, so a periodic line with no more samples than that is
  // taken whole and closed rather than cut into a window around the point.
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
    // Shift x into the turn that starts at the first knot. With 72 knots 5 degrees apart from 0, x
    // = -10 gives turns = -1, reduced = 350 and k0 = 70.
    const double turns = std::floor((x - xs[0]) / period);
    const double reduced = x - turns * period;
    const int k0 =
      static_cast<int>(std::upper_bound(xs.begin(), xs.end(), reduced) - xs.begin()) - 1;
    for (int k = k0 - reach; k <= k0 + reach + 1; ++k)
    {
      // Floor division keeps base within 0..n-1 for negative k too. In the same example the window
      // runs over k = 54..87 and its knots ascend from -90 to 75 around x. Both end flags stay
      // false, because these ends are only where the window was cut.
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
    // The clamp covers x before the first knot, where the search gives -1, and x past the last, so
    // the window always holds samples.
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

LocalWeights localWeights(const std::vector<double>& xs, double period, double x)
{
  LocalWeights result;
  std::vector<double> knots;
  bool closed = false;
  bool openStart = false;
  bool openEnd = false;
  lineWindow(xs, period, false, x, knots, result.index, closed, openStart, openEnd);
  // The weights are in the order of result.index, whose entries are positions in xs even where the
  // knots were shifted by whole turns.
  result.weight = CubicSpline::valueWeights(knots, closed ? period : 0.0, x);
  return result;
}

// When no maximum qualifies, where and value are left untouched; Surface::peak relies on this to
// keep its last power.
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
    // A spline still rising where a window was cut has a boundary maximum that says nothing about
    // the line, so it is passed over.
    if (e.boundary && !((e.x == spline.front() && openStart) || (e.x == spline.back() && openEnd)))
    {
      continue;
    }
    double distance = std::abs(e.x - x);
    if (spline.periodic())
    {
      // Scaling the period to 360 lets halfTurn give the shorter way round.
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
    // k - r is an exact multiple of m. With 72 samples 5 degrees apart from 0, k = -1 gives r = 71
    // and 355 - 360 = -5.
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
  // The sample nearest the spline's peak can be lower than its neighbour, so climb first;
  // otherwise the descent below would stop at once on that side.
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
  // Level steps count as downhill, so a flat floor next to the beam belongs to the main lobe. The
  // span limit stops a closed cut from taking a sample twice.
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
    // The run must be strictly higher than the samples on both sides; one that touches the end of
    // an open cut has no outer neighbour and is no lobe.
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
          // Bring the extremum into the turn starting at from: with from = 350 and a period of
          // 360, an extremum at 2 becomes 362 and can be compared with to.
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
    // The strict comparison keeps the first of equally high maxima; a maximum at an open end may
    // also be chosen.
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
    // On an open cut from -170 to 170 with its peak at 30, 210 is off the samples, so the level at
    // -150 is used.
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
    // Written as a negation so that a NaN fails as well. For a positive peak the ratio stays below
    // 120 dB.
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
    // Called only to learn whether a point behind exists with power above zero; a cut of zero
    // power gets no ratio.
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
    // With four extrema and the main one at index 0, k = -1 gives turns = -1: the last extremum,
    // moved back one period.
    const int turns = static_cast<int>(std::floor(static_cast<double>(index) / n));
    e = extrema[index - turns * n];
    e.x += turns * spline.period();
    return true;
  };
  const CubicSpline::Extremum peak = extrema[main];
  // One shift serves the peak and both half-power points, keeping their order. A phi cut peaking
  // at 190 reports -170, and a lower point at 175 becomes -185 rather than 175.
  const double shift = normalise(peak.x) - peak.x;
  cut.peakAngle = peak.x + shift;
  cut.peakDb = toDb(peak.value);

  // The first half-power crossing walking away from the maximum on each side.
  const double half = 0.5 * peak.value;
  // Between neighbouring extrema the spline is monotone, so a level is crossed at most once and
  // the signs at both ends reveal it. A dip to only 0.7 of the peak is walked past. The step limit
  // ends the walk after one turn of a closed cut.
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
  // An open end is not a null, so a boundary on either side leaves the width empty. On a closed
  // cut with a single minimum both sides find that same one, a period apart, and the width is 360.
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

} // namespace nori::pattern
