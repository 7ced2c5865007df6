/*
 * Mirrors the plot's chosen-point table in a wider one that adds curve names and units. A press
 * arrives as two signals: the first leaves the curve in PressedCurve, the second makes refresh
 * compare row counts and append, remove or rebuild rows. Columns are addressed by number
 * throughout, so X stays at 2 and Y at 4.
 */
#include "ChartPickList.h"

#include "ChartXYPlot.h"
#include "vtkMyChartXY.h"

#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkPlot.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkVariant.h>
#include <vtkVariantArray.h>

namespace nori
{

ChartPickList::ChartPickList(ChartXYPlot& plot, QObject* parent)
  : QObject(parent)
  , Plot(plot)
{
  vtkNew<vtkIntArray> num;
  num->SetName("num");
  vtkNew<vtkStringArray> curve;
  curve->SetName("curve");
  vtkNew<vtkDoubleArray> x;
  x->SetName("x");
  vtkNew<vtkStringArray> xUnit;
  xUnit->SetName("x unit");
  vtkNew<vtkDoubleArray> y;
  y->SetName("y");
  vtkNew<vtkStringArray> yUnit;
  yUnit->SetName("y unit");
  for (vtkAbstractArray* array :
    std::initializer_list<vtkAbstractArray*>{ num, curve, x, xUnit, y, yUnit })
  {
    this->Table->AddColumn(array);
  }
  // The press is reported before the plot records it, so the curve is known when it does.
  connect(plot.GetChartXY(), &vtkMyChartXY::chosenPlotPoint, this, &ChartPickList::remember);
  connect(&plot, &ChartXYPlot::sig_chartChanged, this, &ChartPickList::refresh);
}

ChartPickList::~ChartPickList() = default;

void ChartPickList::setUnits(const QString& xUnit, const std::map<int, QString>& curveUnits)
{
  this->XUnit = xUnit;
  this->CurveUnits = curveUnits;
}

vtkTable* ChartPickList::table()
{
  return this->Table;
}

bool ChartPickList::lastDelta(double& dx, double& dy)
{
  const vtkIdType rows = this->Table->GetNumberOfRows();
  if (rows < 2)
  {
    return false;
  }
  dx =
    this->Table->GetValue(rows - 1, 2).ToDouble() - this->Table->GetValue(rows - 2, 2).ToDouble();
  dy =
    this->Table->GetValue(rows - 1, 4).ToDouble() - this->Table->GetValue(rows - 2, 4).ToDouble();
  return true;
}

// Plots 3 and 4 both give curve 2, since 4 / 2 and 5 / 2 are 2 in integer division; plot 0 or a
// negative index gives 0.
void ChartPickList::remember(vtkIdType plotIndex, vtkIdType row, const vtkContextMouseEvent& mouse)
{
  Q_UNUSED(row);
  Q_UNUSED(mouse);
  // Curve c draws its line as plot 2c - 1 and its markers as plot 2c; plot 0 is the picks.
  this->PressedCurve = plotIndex >= 1 ? static_cast<int>((plotIndex + 1) / 2) : 0;
}

// Name and units are copied into the row, so a later rename or setUnits leaves earlier picks as
// they were. Curve 0 gets an empty name, and a curve without an entry in CurveUnits an empty unit.
void ChartPickList::append(double x, double y, int curve)
{
  vtkPlot* line = curve >= 1 ? this->Plot.GetChartXY()->GetPlot(2 * curve - 1) : nullptr;
  const auto unit = this->CurveUnits.find(curve);
  vtkNew<vtkVariantArray> values;
  values->InsertNextValue(vtkVariant(static_cast<int>(this->Table->GetNumberOfRows())));
  values->InsertNextValue(vtkVariant(line ? line->GetLabel() : vtkStdString()));
  values->InsertNextValue(vtkVariant(x));
  values->InsertNextValue(vtkVariant(this->XUnit.toStdString()));
  values->InsertNextValue(vtkVariant(y));
  values->InsertNextValue(
    vtkVariant(unit == this->CurveUnits.end() ? std::string() : unit->second.toStdString()));
  this->Table->InsertNextRow(values);
}

void ChartPickList::refresh()
{
  vtkTable* chosen = this->Plot.GetChosenPointTable();
  const vtkIdType rows = chosen->GetNumberOfRows();
  const vtkIdType mine = this->Table->GetNumberOfRows();
  // X and Y sit in columns 1 and 2 of the plot's table but in 2 and 4 here.
  const auto same = [this, chosen](vtkIdType r)
  {
    return chosen->GetValue(r, 1) == this->Table->GetValue(r, 2) &&
           chosen->GetValue(r, 2) == this->Table->GetValue(r, 4);
  };
  // The plot inserts new picks at the end, so one extra row there is its last.
  if (rows == mine + 1)
  {
    this->append(chosen->GetValue(rows - 1, 1).ToDouble(), chosen->GetValue(rows - 1, 2).ToDouble(),
      this->PressedCurve);
  }
  else if (rows + 1 == mine)
  {
    // The plot dropped one row: the first where the two lists part.
    vtkIdType dropped = rows;
    // If no row differs, dropped stays at rows, the index of this list's extra last row. With
    // picks A, B, C here and A, C there, row 1 differs and B goes.
    for (vtkIdType r = 0; r < rows; ++r)
    {
      if (!same(r))
      {
        dropped = r;
        break;
      }
    }
    this->Table->RemoveRow(dropped);
    // Keeps "num" equal to the row index after the removal.
    for (vtkIdType r = dropped; r < rows; ++r)
    {
      this->Table->SetValue(r, 0, vtkVariant(static_cast<int>(r)));
    }
  }
  else if (rows != mine)
  {
    // Emptied (a new plot) or changed behind the list's back: rebuilt without curve names.
    while (this->Table->GetNumberOfRows() > 0)
    {
      this->Table->RemoveRow(this->Table->GetNumberOfRows() - 1);
    }
    for (vtkIdType r = 0; r < rows; ++r)
    {
      this->append(chosen->GetValue(r, 1).ToDouble(), chosen->GetValue(r, 2).ToDouble(), 0);
    }
  }
  // Cleared so that a later refresh without a press cannot reuse this curve's name.
  this->PressedCurve = 0;
  this->Table->Modified();
  Q_EMIT this->changed();
}

} // namespace nori
