/*
 * Turns sampled far-field patterns into metrics: peak, directivity, cuts and polarisation. Samples
 * arrive as scalar values, complex field components, a table or a file; the setters check them,
 * sort their angles and store them on one theta x phi grid in Private. After that update() picks
 * the chosen component, finds its peak and integrates the total power over the sphere. The metric
 * getters and computeCut() answer from that update(), so the order is samples, component,
 * update(), then results. Failures return false and leave their reason in errorMessage().
 */
#include "PatternMetrics.h"

#include "PatternSurface.h"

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
// The grid, splines and cut analysis this file builds on.
using namespace pattern;

namespace
{
// Sorted copy of ANGLES and, per sorted position, the original index; false for a repeat.
bool sortAngles(
  const std::vector<double>& angles, std::vector<double>& sorted, std::vector<size_t>& order)
{
  // Sorts indices rather than values, so ORDER can later fetch the samples that belong to the
  // moved angles. Angles 90, 0, 45 give ORDER 1, 2, 0 and SORTED 0, 45, 90.
  order.resize(angles.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return angles[a] < angles[b]; });
  sorted.resize(angles.size());
  for (size_t k = 0; k < order.size(); ++k)
  {
    sorted[k] = angles[order[k]];
    // After sorting, equal angles are neighbours, so one comparison per step finds a repeat. The
    // negated test also refuses a step that is NaN, which "<=" would let through.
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
  // Needs COUNT of at least 1, because values[0] seeds the lanes; setGrid() refuses empty angle
  // lists, so update() meets this.
  double lanes[4] = { values[0], values[0], values[0], values[0] };
  size_t k = 0;
  for (; k + 4 <= count; k += 4)
  {
    for (int l = 0; l < 4; ++l)
    {
      lanes[l] = std::max(lanes[l], values[k + l]);
    }
  }
  // The block loop stops before the last COUNT % 4 values, which the next loop adds. For 1, 5, 2,
  // 5, 3 the lanes hold 1, 5, 2, 5, the tail adds 3, and the result is index 1.
  double highest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
  for (; k < count; ++k)
  {
    highest = std::max(highest, values[k]);
  }
  // The exact comparison finds a match because the maximum is a copy of one of the values, not a
  // computed number.
  return static_cast<size_t>(std::find(values, values + count, highest) - values);
}

// True when no value is infinite or NaN: v - v is 0 for finite values and NaN otherwise, summed
// in independent lanes so the loop runs at memory speed.
bool allFinite(const double* values, size_t count)
{
  // One NaN makes its lane NaN for good, so the single comparison at the end is enough. This
  // relies on IEEE arithmetic: a build that lets the compiler ignore NaN could fold v - v to 0 and
  // accept everything.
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
  // The standard lays out an array of std::complex<double> as real and imaginary doubles in turn,
  // which makes this cast valid and doubles the count.
  return allFinite(reinterpret_cast<const double*>(values.data()), 2 * values.size());
}

QString number(double value)
{
  // Ten significant digits hide rounding noise in messages: 0.1 + 0.2 is shown as 0.3.
  return QString::number(value, 'g', 10);
}
} // namespace

class PatternMetrics::Private
{
public:
  // Sorted angles and storage layout. Samples may lie by row or by column, so address them through
  // grid.index(i, j) unless the layout has been checked.
  Grid grid;
  // Scalar power on the grid (row-major, theta x phi), or the complex components when fields
  // were given.
  std::vector<double> power;
  // Set when linear power samples hold negative values, which only dB data have.
  bool negativePower = false;
  // Stored in the same layout as the grid, both of one length; filled only while FIELDS is true.
  std::vector<std::complex<double>> eTheta;
  std::vector<std::complex<double>> ePhi;
  // Tells which storage counts: eTheta and ePhi when true, POWER when false.
  bool fields = false;
  // Goes false as soon as new samples are taken in and true only once they are fully stored, so
  // update() refuses to run after a failed set.
  bool haveSamples = false;

  Component component = Total;
  Ludwig3Reference reference = ReferenceX;

  // True only between a successful update() and the next setGrid() or update(). The metric getters
  // test it before they touch the surfaces.
  bool updated = false;
  // The chosen pattern on the grid (the scalar power itself, or computed from the fields into
  // componentValues), and the circular components (fields only) read on demand.
  std::vector<double> componentValues;
  // Not owned: points into POWER or componentValues and is good only until that vector changes.
  // setGrid() clears UPDATED before new samples overwrite them.
  const double* chosenValues = nullptr;
  Surface chosen;
  Surface right;
  Surface left;
  Peak peak;
  // Stays empty when it cannot be computed; directivityReason then says why, and update() still
  // succeeds.
  std::optional<double> directivity;
  QString directivityReason;
  std::string error;

  // Returns false so that a caller can record the reason and leave in one statement.
  bool fail(const QString& text)
  {
    this->error = text.toStdString();
    return false;
  }

  // Sorts the grid and drops a phi column repeated one turn on. THETAORDER and PHIORDER receive,
  // per held row and column, the index of the input one.
  bool setGrid(const std::vector<double>& theta, const std::vector<double>& phi, size_t valueCount,
    bool columnMajor, std::vector<size_t>& thetaOrder, std::vector<size_t>& phiOrder)
  {
    // Cleared before the checks, so a refused grid cannot leave the earlier samples in use.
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
    // Built in a local and moved into place at the end, so a failed check leaves the held grid as
    // it was.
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
      // Theta beyond the range by no more than the tolerance is accepted here and moved onto 0 or
      // 180 below, so the range check has to come before the clamp.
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
    // A sweep of 0, 10, ..., 360 has 37 columns, and the last repeats the first direction. It is
    // dropped, leaving 36, so that direction is not counted twice round the turn. PhiOrder shrinks
    // with it, so copySamples() does not read the dropped column.
    if (g.phi.size() > 1 && span > 360.0 - angleTolerance)
    {
      g.phi.pop_back();
      phiOrder.pop_back();
    }
    // The layout flag and the final angles are set before describe() runs, so that it works on the
    // grid as it will be kept.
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
    // Needs setGrid() to have run, since it takes the layout from the held grid. Both branches
    // write OUT in memory order; READ gets input indices, so the sorting happens here.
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
    // Checks the converted values, not the input: a dB value of 4000 is finite, but its power
    // overflows to infinity and is refused.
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
      // Everything is held as linear power. A field magnitude of 3 becomes 9, and a level of -30
      // dB becomes 0.001.
      finite = this->copySamples(thetaOrder, phiOrder, this->power, read,
        [quantity](double v) { return quantity == Field ? v * v : std::pow(10.0, v / 10.0); });
    }
    if (!finite)
    {
      return this->fail("a sample value is not a finite number");
    }
    // Only samples given as Power can be negative here, since squares and powers of ten cannot.
    // The samples are kept, but update() gives no directivity for them.
    this->negativePower = quantity == Power && std::any_of(this->power.begin(), this->power.end(),
                                                 [](double v) { return v < 0.0; });
    // Old fields are dropped together with the flag, so componentPower() cannot mix two sets of
    // samples.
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
      // Scalar samples have no polarisation, so WHICH is ignored; update() refuses a component
      // other than Total for them.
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
        // The halves make Right and Left add up to Total. With t = 1 and p = -j, t + j p is 2, so
        // Right is 2, Left is 0 and Total is 2.
        return std::norm(t + jay * p) / 2.0;
      case Left:
        return std::norm(t - jay * p) / 2.0;
      case Co:
      case Cross:
      {
        const double c = std::cos(this->grid.phi[j] * degrees);
        const double s = std::sin(this->grid.phi[j] * degrees);
        // Co with ReferenceX and Cross with the other reference are the same projection, as are
        // the remaining two pairings. Changing the reference therefore swaps Co and Cross.
        const bool alongX = (which == Co) == (this->reference == ReferenceX);
        // The two projections are a rotation of (t, p) by phi, so Co and Cross also add up to
        // Total. At phi = 0 the first is the theta power and the second the phi power.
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
      // The total needs no angles, and the result shares the layout of the field arrays, so one
      // flat loop serves both layouts.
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
    // Both poles must be sampled, because the theta integral runs from 0 to 180 degrees without
    // extrapolating.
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
    // Both branches compute the same rings; they differ only in walking the samples in memory
    // order for their layout.
    if (g.columnMajor)
    {
      for (size_t j = 0; j < np; ++j)
      {
        const double* column = total + g.index(0, j);
        const double w = g.phiWeights[j] * degrees;
        // Skips the first and last ring, the poles, which are summed without weights and filled in
        // after the loops.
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
        // Also writes the two pole rings, but those values are replaced below by the plain means.
        ring[i] = sum * degrees;
        north = i == 0 ? plain : north;
        south = i + 1 == nt ? plain : south;
      }
    }
    // The mean over the np pole samples times the full turn in radians. With a constant power of
    // 1, NORTH equals np and the ring is 2 pi.
    ring[0] = 2.0 * pi * north / static_cast<double>(np);
    ring[nt - 1] = 2.0 * pi * south / static_cast<double>(np);
    // The rings along the great circle (the same on both halves), in radians, times sin theta.
    std::vector<double> angles(g.joinedAngles);
    std::vector<double> values;
    for (double& a : angles)
    {
      a *= degrees;
    }
    // Knots follow joinedAngles in the same order, and each names the theta row whose ring it
    // takes, so one row can serve on both halves of the circle.
    for (const Grid::CircleKnot& knot : g.joinedKnots)
    {
      values.push_back(ring[knot.theta]);
    }
    CubicSpline alongTheta;
    // The full great circle makes the spline periodic over 2 pi, which gives it neighbours on both
    // sides of a pole instead of a free end there.
    if (!alongTheta.build(angles, values, 2.0 * pi))
    {
      this->directivityReason = "the theta samples cannot be integrated";
      return std::nullopt;
    }
    // Only half the circle is integrated, since the other half repeats the same rings. For a
    // constant power of 1 the rings are 2 pi and the sine integral is 2, giving 4 pi.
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
  d->error.clear();
  // The stride is the input's phi count, not the grid's: after a repeated column is dropped, 37
  // input columns still lie 37 apart while the grid holds 36.
  const size_t np = phi.size();
  return d->storePower(
    theta, phi, values.size(), false, [&](size_t r, size_t c) { return values[r * np + c]; },
    quantity);
}

bool PatternMetrics::setFieldSamples(const std::vector<double>& theta,
  const std::vector<double>& phi, const std::vector<std::complex<double>>& eTheta,
  const std::vector<std::complex<double>>& ePhi)
{
  d->error.clear();
  std::vector<size_t> thetaOrder;
  std::vector<size_t> phiOrder;
  // setGrid() checks only the length of eTheta against the grid, so the two lengths are compared
  // first to keep the ePhi reads in range.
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
  // The flags are set last, after both components have been copied and found finite.
  d->power.clear();
  d->fields = true;
  d->haveSamples = true;
  return true;
}

bool PatternMetrics::setCartesianFieldSamples(const std::vector<double>& theta,
  const std::vector<double>& phi, const std::vector<std::complex<double>>& ex,
  const std::vector<std::complex<double>>& ey, const std::vector<std::complex<double>>& ez)
{
  d->error.clear();
  // All sizes are checked before the loop, which indexes the three arrays by theta and phi
  // position.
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
      // The projection uses the angles in input order; setFieldSamples() sorts them afterwards. At
      // theta = 0, phi = 0 it gives E_theta = E_x and E_phi = E_y; at theta = 90, E_theta is -E_z.
      // The radial part is dropped.
      eTheta[k] = ct * cp * ex[k] + ct * sp * ey[k] - st * ez[k];
      ePhi[k] = -sp * ex[k] + cp * ey[k];
    }
  }
  return this->setFieldSamples(theta, phi, eTheta, ePhi);
}

bool PatternMetrics::setPatternTable(vtkTable* table, Quantity quantity)
{
  d->error.clear();
  d->haveSamples = false;
  if (!table || table->GetNumberOfColumns() < 2 || table->GetNumberOfRows() < 1)
  {
    return d->fail("the pattern table needs a theta column, one phi column and one row at least");
  }
  const vtkIdType rows = table->GetNumberOfRows();
  const vtkIdType columns = table->GetNumberOfColumns();
  std::vector<double> phi;
  // Column 0 holds theta, so phi[c - 1] belongs to table column c.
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
    // Fast path for one-component double arrays; other numeric arrays give their first component,
    // and text has to convert in full or the column is refused.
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
  // All or nothing: one column that is not a plain double array empties the list, and the samples
  // are then copied through readColumn() instead.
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
    // The pointers belong to the table and are used only during this call, which copies the
    // samples. The column-major layout matches the table, so each column is read straight through.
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
  d->error.clear();
  d->haveSamples = false;
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile() || !info.isReadable())
  {
    return d->fail("cannot read " + fileName + ": no such readable file");
  }
  vtkNew<vtkDelimitedTextReader> reader;
  // The temporary byte array lives until the end of this statement, and the reader keeps its own
  // copy of the name.
  reader->SetFileName(fileName.toLocal8Bit().constData());
  // The header row is required, because the phi angles are read from the column titles.
  reader->SetHaveHeaders(true);
  reader->DetectNumericColumnsOn();
  reader->SetFieldDelimiterCharacters(",");
  reader->SetUseStringDelimiter(true);
  FastDelimitedTextReader::Update(reader);
  if (!this->setPatternTable(reader->GetOutput(), quantity))
  {
    // Puts the file name in front of the reason; the new text is complete before fail() overwrites
    // the old error.
    return d->fail(fileName + ": " + QString::fromStdString(d->error));
  }
  return true;
}

bool PatternMetrics::readResultFile(const QString& fileName, const ResultSelection& selection)
{
  d->error.clear();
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
  // Field columns win over a single value column. With neither named, the file must have exactly
  // one value column, which is then used.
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
  // A key without a held value gets 0 as a placeholder; the theta and phi places are overwritten
  // for every sample below.
  for (int k = 0; k < lines.HeldByKey().size(); ++k)
  {
    const QList<double>& held = lines.HeldByKey()[k];
    key.append(held.isEmpty() ? 0.0 : held.front());
  }
  // The order matters: complexColumn() below takes neighbouring entries as the real and imaginary
  // part of one component.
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
      // The lookup compares doubles exactly, which works because the angles come from the parser's
      // own key values. Each theta has to occur with each phi, or the read fails with the missing
      // pair named.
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
  // Only a single column is read with the selection's quantity; field components are taken as
  // linear complex values.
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
  // Takes effect at the next update(); until then the results still describe the component chosen
  // before.
  d->component = component;
}

PatternMetrics::Component PatternMetrics::getComponent() const
{
  return d->component;
}

void PatternMetrics::setLudwig3Reference(Ludwig3Reference reference)
{
  // Matters only for Co and Cross, and like the component it waits for the next update().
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
  d->error.clear();
  d->updated = false;
  if (!d->haveSamples)
  {
    return d->fail("no samples to compute metrics on");
  }
  // Checked here rather than in setComponent(), so the component and the samples can be set in
  // either order.
  if (d->component != Total && !d->fields)
  {
    return d->fail("a polarisation component needs complex field samples");
  }
  Private* p = d.get();
  if (d->fields)
  {
    // Stored in a member because the surface and chosenValues keep pointing at these numbers after
    // update() returns.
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
  // The highest sample is where the peak search starts.
  const size_t start = highestSample(d->chosenValues, count);
  d->peak = d->chosen.peak(start);
  d->directivity.reset();
  d->directivityReason.clear();
  std::optional<double> integral;
  // Scalar samples count as the total power, so their values can be integrated directly.
  if (d->component == Total || !d->fields)
  {
    integral = d->sphereIntegral(d->chosenValues);
  }
  else
  {
    // A component's directivity is its peak against the total radiated power, not against its own.
    // An isotropic pattern with half its power in Right gives 10 log10(0.5), about -3 dBi, for
    // that component.
    const std::vector<double> total = d->gridValues(Total);
    integral = d->sphereIntegral(total.data());
  }
  // Comes first, so it replaces a reason left by sphereIntegral() and withholds the directivity
  // even when the integral exists.
  if (!d->fields && d->negativePower)
  {
    d->directivityReason = "negative power samples: the values look like dB, so read them as dB";
  }
  else if (integral)
  {
    if (*integral > 0 && d->peak.power > 0)
    {
      // Intensity at the peak over the average intensity, integral / (4 pi). A peak of 2 with an
      // integral of 4 pi gives 3.01 dBi.
      d->directivity = 10.0 * std::log10(4.0 * pi * d->peak.power / *integral);
    }
    else
    {
      d->directivityReason = "the pattern radiates no power";
    }
  }
  if (d->fields)
  {
    // The lambdas hold the raw Private pointer and read the fields when asked, so they need the
    // samples of this update() to be still in place.
    d->right.reset(&d->grid, [p](size_t i, size_t j) { return p->componentPower(Right, i, j); });
    d->left.reset(&d->grid, [p](size_t i, size_t j) { return p->componentPower(Left, i, j); });
  }
  d->updated = true;
  return true;
}

PatternMetrics::Peak PatternMetrics::getPeak() const
{
  // Gives a default Peak instead of stale values when there is no valid update().
  return d->updated ? d->peak : Peak();
}

std::optional<double> PatternMetrics::getDirectivityDbi() const
{
  return d->updated ? d->directivity : std::nullopt;
}

QString PatternMetrics::getDirectivityReason() const
{
  // After an update(), empty when there is a directivity and otherwise the reason there is none.
  return d->directivityReason;
}

bool PatternMetrics::computeCut(CutKind kind, double at, Cut& cut)
{
  d->error.clear();
  if (!d->updated)
  {
    return d->fail("no metrics before a successful update");
  }
  const Grid& g = d->grid;
  CubicSpline spline;
  // A phi cut needs a sampled column, while a theta cut may lie between samples and is
  // interpolated. CUT is written only on success.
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
    // Written as a negated range test so that a NaN angle is refused too.
    if (!(at >= g.theta.front() - angleTolerance && at <= g.theta.back() + angleTolerance))
    {
      return d->fail(QString("theta = %1 is outside the samples' theta range %2..%3")
                       .arg(number(at), number(g.theta.front()), number(g.theta.back())));
    }
    bool openStart = false;
    bool openEnd = false;
    // An angle accepted within the tolerance is moved onto the sampled range before the surface is
    // asked; the cut itself still carries AT as given.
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
  // Interpolation between samples near zero can dip below zero, and the square root would then be
  // NaN; hence the floor at 0. Both values are taken at the peak of the chosen component.
  const double r = std::sqrt(std::max(0.0, d->right.valueAt(d->peak.theta, d->peak.phi)));
  const double l = std::sqrt(std::max(0.0, d->left.valueAt(d->peak.theta, d->peak.phi)));
  Polarization result;
  const double difference = std::abs(r - l);
  // Nearly equal circular amplitudes mean linear polarisation. Returning here avoids a division by
  // zero and also covers a peak with no field at all.
  if (difference <= 1e-9 * (r + l) || r + l == 0)
  {
    result.axialRatioDb = std::numeric_limits<double>::infinity();
    result.sense = Linear;
    return result;
  }
  // Amplitudes 3 and 1 give 20 log10(4 / 2) = 6.02 dB, right-handed; with one amplitude 0 the
  // ratio is 0 dB, pure circular.
  result.axialRatioDb = 20.0 * std::log10((r + l) / difference);
  result.sense = r > l ? RightHand : LeftHand;
  return result;
}

double PatternMetrics::valueAt(double theta, double phi) const
{
  // Linear power of the chosen component, not dB. The 0 returned without a valid update() cannot
  // be told from a real null.
  return d->updated ? d->chosen.valueAt(theta, phi) : 0.0;
}

const std::vector<double>& PatternMetrics::getThetaSamples() const
{
  // The angles as held: sorted and limited to 0..180, so their order may differ from the input.
  return d->grid.theta;
}

const std::vector<double>& PatternMetrics::getPhiSamples() const
{
  // May be one shorter than the input, when the last column repeated the first a full turn on.
  return d->grid.phi;
}

const std::string& PatternMetrics::errorMessage() const
{
  // Holds the latest failure only: the setters, update() and computeCut() clear it when they
  // start.
  return d->error;
}

} // namespace nori
