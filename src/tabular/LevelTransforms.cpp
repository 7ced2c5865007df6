/*
 * Rewrites tables of levels in two steps: it finds peaks among the finite values, then rebuilds
 * the table cell by cell through mapColumns. Cells are read by valueAt, which gives NaN for
 * whatever is not a number, so such cells never make a peak and stay NaN in the result. The calls
 * share no state; ScaleOfUnit only supplies the Scale that the others take. Arguments and peaks
 * are checked before the output is touched.
 */
#include "LevelTransforms.h"

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

namespace nori
{
namespace
{
double valueAt(vtkTable* table, vtkIdType row, vtkIdType column)
{
  vtkAbstractArray* array = table->GetColumn(column);
  if (auto* numbers = vtkDataArray::SafeDownCast(array))
  {
    // Columns can differ in length, so a row past the end of this one reads as NaN instead of out
    // of bounds.
    return row < numbers->GetNumberOfTuples() ? numbers->GetComponent(row, 0)
                                              : std::numeric_limits<double>::quiet_NaN();
  }
  bool valid = false;
  const double v = table->GetValue(row, column).ToDouble(&valid);
  return valid ? v : std::numeric_limits<double>::quiet_NaN();
}

// The largest finite value of COLUMN; false when it has none.
bool columnPeak(vtkTable* table, vtkIdType column, double& peak)
{
  bool found = false;
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    const double v = valueAt(table, r, column);
    // The first finite value is taken whatever its sign, so a column of -10 and -3 peaks at -3,
    // not at 0.
    if (std::isfinite(v) && (!found || v > peak))
    {
      peak = v;
      found = true;
    }
  }
  return found;
}

// OUT: column 0 of IN as doubles, every further column C through MAP(C, value).
void mapColumns(vtkTable* in, vtkTable* out, const std::function<double(vtkIdType, double)>& map)
{
  // Built aside and handed over at the end, so IN and OUT may be the same table.
  vtkNew<vtkTable> result;
  for (vtkIdType c = 0; c < in->GetNumberOfColumns(); ++c)
  {
    vtkNew<vtkDoubleArray> column;
    column->SetName(in->GetColumnName(c));
    column->SetNumberOfValues(in->GetNumberOfRows());
    for (vtkIdType r = 0; r < in->GetNumberOfRows(); ++r)
    {
      const double v = valueAt(in, r, c);
      column->SetValue(r, c == 0 ? v : map(c, v));
    }
    result->AddColumn(column);
  }
  out->ShallowCopy(result);
}

// V normalised to PEAK on SCALE.
double normalised(double v, double peak, LevelTransforms::Scale scale)
{
  return scale == LevelTransforms::Scale::Decibel ? v - peak : v / peak;
}
} // namespace

LevelTransforms::Scale LevelTransforms::ScaleOfUnit(const std::string& unit)
{
  const size_t first = unit.find_first_not_of(" \t");
  if (first == std::string::npos || unit.size() - first < 2)
  {
    return Scale::Linear;
  }
  const std::string text = unit.substr(first);
  if (std::tolower(static_cast<unsigned char>(text[0])) != 'd' ||
      std::tolower(static_cast<unsigned char>(text[1])) != 'b')
  {
    return Scale::Linear;
  }
  // "dB" ends the unit, or a reference follows ("dBi", "dBm", "dB(V)"); "dBase" would pass too,
  // but no unit of a result file reads so.
  for (size_t i = 2; i < text.size(); ++i)
  {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // "dB/m" passes, while a digit as in "dB10" makes the unit Linear.
    if (!std::isalpha(c) && c != '(' && c != ')' && c != ' ' && c != '\t' && c != '/')
    {
      return Scale::Linear;
    }
  }
  return Scale::Decibel;
}

bool LevelTransforms::Peak(vtkTable* table, double& peak)
{
  bool found = false;
  for (vtkIdType c = 1; table && c < table->GetNumberOfColumns(); ++c)
  {
    double p = 0;
    if (columnPeak(table, c, p) && (!found || p > peak))
    {
      peak = p;
      found = true;
    }
  }
  return found;
}

bool LevelTransforms::ClampBelowPeak(vtkTable* in, double rangeDb, Scale scale, vtkTable* out)
{
  double peak = 0;
  // Written as !(rangeDb > 0) so that a NaN range is refused too. A negative Linear peak would put
  // the floor above the peak: -2 with a range of 10 gives -0.2.
  if (!in || !out || !(rangeDb > 0) || !Peak(in, peak) || (scale == Scale::Linear && !(peak > 0)))
  {
    return false;
  }
  // A Decibel peak of 15 with range 40 gives -25; a Linear peak of 200 with range 20 gives 200 *
  // 0.01 = 2.
  const double floor =
    scale == Scale::Decibel ? peak - rangeDb : peak * std::pow(10.0, -rangeDb / 10.0);
  // NaN compares false and so stays as it is.
  mapColumns(in, out, [floor](vtkIdType, double v) { return v < floor ? floor : v; });
  return true;
}

bool LevelTransforms::NormaliseColumns(
  vtkTable* in, const std::vector<Scale>& scales, vtkTable* out)
{
  if (!in || !out || scales.empty())
  {
    return false;
  }
  // Indexed by table column, slot 0 unused; NaN marks a column without a finite value.
  std::vector<double> peaks(
    static_cast<size_t>(in->GetNumberOfColumns()), std::numeric_limits<double>::quiet_NaN());
  for (vtkIdType c = 1; c < in->GetNumberOfColumns(); ++c)
  {
    double peak = 0;
    if (columnPeak(in, c, peak))
    {
      peaks[static_cast<size_t>(c)] = peak;
    }
  }
  mapColumns(in, out,
    [&](vtkIdType c, double v)
    {
      // With two scales, columns 1, 2, 3, 4 take entries 0, 1, 0, 1. mapColumns never passes
      // column 0, so c - 1 cannot go negative.
      const Scale scale = scales[static_cast<size_t>(c - 1) % scales.size()];
      const double peak = peaks[static_cast<size_t>(c)];
      if (std::isnan(peak) || (scale == Scale::Linear && peak == 0))
      {
        return v;
      }
      return normalised(v, peak, scale);
    });
  return true;
}

bool LevelTransforms::NormaliseToPeak(vtkTable* in, Scale scale, vtkTable* out)
{
  double peak = 0;
  // One peak serves the whole table, so a zero Linear peak refuses the call, where
  // NormaliseColumns would just copy that column.
  if (!in || !out || !Peak(in, peak) || (scale == Scale::Linear && peak == 0))
  {
    return false;
  }
  mapColumns(in, out, [peak, scale](vtkIdType, double v) { return normalised(v, peak, scale); });
  return true;
}

} // namespace nori
