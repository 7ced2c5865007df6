/*
 * Draws a table as a chart, with column 0 as X and each further column as a curve made of a line
 * and markers, and keeps the points the user picks. inputTable holds the values as given;
 * innerTable is the working copy that normalising and the logarithm change and that the plots
 * read. The usual order is SetInputTable, UpdateInnerData, UpdatePlot, then UpdatePlotToShow to
 * choose curves. Plot positions in the chart carry meaning, so the picks' plot has to be added
 * first. The flag yAxisFixed passes between the methods that decide, widen and apply the Y range.
 */
#include "ChartXYPlot.h"

#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h"

#include <vtkAbstractArray.h>
#include <vtkAnnotationLink.h>
#include <vtkAxis.h>
#include <vtkChartLegend.h>
#include <vtkContextMouseEvent.h>
#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNamedColors.h>
#include <vtkNew.h>
#include <vtkPen.h>
#include <vtkPlot.h>
#include <vtkPlotLine.h>
#include <vtkPlotPoints.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>
#include <vtkVariant.h>
#include <vtkVariantArray.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace nori
{

namespace
{

// min and max count as equal when |min - max| < 2 eps |min + max| or below the smallest normal.
bool nearlyEqual(double minimum, double maximum)
{
  const double epsilon = std::numeric_limits<double>::epsilon();
  const double difference = std::fabs(minimum - maximum);
  // Two equal zeros make the first test 0 < 0, which fails; the second test catches them. Infinite
  // arguments never count as equal, because no comparison here holds for them.
  return difference < 2.0 * epsilon * std::fabs(minimum + maximum) ||
         difference < std::numeric_limits<double>::min();
}

// Sets the font-file family and then the file on a text property; paths use the local encoding.
void setFontFile(vtkTextProperty* property, const QString& path)
{
  if (!property)
  {
    return;
  }
  property->SetFontFamily(VTK_FONT_FILE);
  // The temporary byte array lives until the call returns, so the pointer stays valid during it.
  property->SetFontFile(path.toLocal8Bit().constData());
}

// Column COLUMN of TABLE as a double array so that the views keep fractions and infinities. An
// integer column would truncate them, and turning infinity or NaN into an integer is undefined.
vtkAbstractArray* floatingColumn(vtkTable* table, vtkIdType column)
{
  vtkAbstractArray* array = table->GetColumn(column);
  // An unnamed column cannot be replaced in place and is left as it is.
  if (!array || !array->GetName() || vtkDoubleArray::SafeDownCast(array) ||
      vtkFloatArray::SafeDownCast(array) || !vtkDataArray::SafeDownCast(array))
  {
    return array;
  }
  vtkDataArray* data = vtkDataArray::SafeDownCast(array);
  vtkNew<vtkDoubleArray> copy;
  copy->DeepCopy(data);
  copy->SetName(array->GetName());
  // Replaces the column of the same name in place (field data keep one array per name).
  table->GetRowData()->AddArray(copy);
  // The table's reference keeps the copy alive once the local one is gone, so the returned pointer
  // is valid only while the column stays in the table.
  return copy;
}

// Plot 0 shows the chosen points; column C from 1 has its line at 2C-1 and its markers at 2C.
// Null for a position no plot has.
vtkPlot* linePlotOf(vtkChartXY* chart, int column)
{
  // Column 3 has its line at plot 5 and its markers at plot 6.
  return column >= 1 ? chart->GetPlot(2 * static_cast<vtkIdType>(column) - 1) : nullptr;
}

// Column 0 is allowed here, unlike for lines, and gives the plot of the chosen points.
vtkPlotPoints* pointPlotOf(vtkChartXY* chart, int column)
{
  return column >= 0
           ? vtkPlotPoints::SafeDownCast(chart->GetPlot(2 * static_cast<vtkIdType>(column)))
           : nullptr;
}

} // namespace

// The three tables are held by raw pointer, each with the reference from New that the destructor
// releases.
ChartXYPlot::ChartXYPlot(QObject* parent)
  : QObject(parent)
  , innerTable(vtkTable::New())
  , inputTable(vtkTable::New())
  , chosenPointTable(vtkTable::New())
  , chartXY(vtkSmartPointer<vtkMyChartXY>::New())
  , interactorStyle(vtkSmartPointer<MouseInteractorStyle>::New())
  , chosenPointPlot(vtkSmartPointer<vtkPlotPoints>::New())
  , yAxisFixed(true)
  , markerEnable(false)
  , logTheData(false)
  , normalizeTheData(false)
  , logFactory(10.0)
{
  // InitChosenPlot adds the first plot, which gives the picks position 0. The colour table has to
  // be filled before UpdatePlot, which takes a remainder by its size.
  this->InitChartXYProperty();
  this->InitChosenPlot();
  this->InitColorTable();
  // The signatures are matched as text at run time, so a change to the signal's or slot's
  // parameters must be repeated here or the connection fails without a compile error.
  QObject::connect(this->chartXY.GetPointer(),
    SIGNAL(currentChosenPoint(const vtkVector2f&, const vtkVector2f&, const vtkContextMouseEvent&)),
    this,
    SLOT(slotAddRemoveChosenPoints(
      const vtkVector2f&, const vtkVector2f&, const vtkContextMouseEvent&)));
}

ChartXYPlot::~ChartXYPlot()
{
  this->innerTable->Delete();
  this->inputTable->Delete();
  this->chosenPointTable->Delete();
}

// Both tables are deep copies, so later changes to the caller's table are not seen. A null table
// keeps the current data. The inner copy holds plain values until UpdateInnerData applies the
// views, and curves for new columns appear only after UpdatePlot.
void ChartXYPlot::SetInputTable(vtkTable* table)
{
  if (!table)
  {
    return;
  }
  this->innerTable->DeepCopy(table);
  this->inputTable->DeepCopy(table);
}

vtkTable* ChartXYPlot::GetInputTable()
{
  return this->inputTable;
}

void ChartXYPlot::UpdateInnerData()
{
  // Starting again from the input keeps repeated calls from normalising or taking logarithms
  // twice, and undoes a view that was switched off.
  this->innerTable->DeepCopy(this->inputTable);
  // Normalising comes before the logarithm so that a positive peak ends at 0: with factor 10, the
  // values 2 and 4 become 0.5 and 1, then about -3.01 and 0.
  if (this->normalizeTheData)
  {
    this->NormalizeTheTableData();
  }
  if (this->logTheData)
  {
    this->LogAllTheTableData();
  }
  this->chartXY->RecalculateBounds();
}

void ChartXYPlot::NormalizeTheTableData()
{
  const vtkIdType columns = this->innerTable->GetNumberOfColumns();
  if (columns < 2)
  {
    return;
  }
  const vtkIdType rows = this->innerTable->GetNumberOfRows();
  // Each curve is divided by its own greatest value, so 2 and 8 become 0.25 and 1. Column 0 is X
  // and keeps its values.
  for (vtkIdType c = 1; c < columns; ++c)
  {
    // The column has to be floating before the quotients are written, or an integer column would
    // store 0.25 as 0.
    floatingColumn(this->innerTable, c);
    double greatest = -1e299;
    for (vtkIdType r = 0; r < rows; ++r)
    {
      const double v = this->innerTable->GetValue(r, c).ToDouble();
      // A NaN fails this comparison and so cannot become the greatest value.
      if (v > greatest)
      {
        greatest = v;
      }
    }
    // A second pass is needed because the divisor is known only after all rows have been read.
    for (vtkIdType r = 0; r < rows; ++r)
    {
      const double v = this->innerTable->GetValue(r, c).ToDouble();
      this->innerTable->SetValue(r, c, vtkVariant(v / greatest));
    }
  }
}

void ChartXYPlot::LogAllTheTableData()
{
  const vtkIdType columns = this->innerTable->GetNumberOfColumns();
  if (columns < 2)
  {
    return;
  }
  const vtkIdType rows = this->innerTable->GetNumberOfRows();
  for (vtkIdType c = 1; c < columns; ++c)
  {
    floatingColumn(this->innerTable, c);
    for (vtkIdType r = 0; r < rows; ++r)
    {
      const double v = this->innerTable->GetValue(r, c).ToDouble();
      // With factor 10, 0.01 becomes -20. Zero gives minus infinity and a negative value NaN,
      // which the floating column can hold and ApplyYAxisOptions leaves out of its range.
      this->innerTable->SetValue(r, c, vtkVariant(this->logFactory * std::log10(v)));
    }
  }
}

bool ChartXYPlot::UpdatePlot()
{
  // The picks go first, since they belong to the old curves. The table must also be empty before
  // InitChosenPlot adds its new, empty columns. clearChosenTable is silent, so the signal is sent
  // here for listeners such as ChartPickList.
  this->clearChosenTable();
  Q_EMIT this->sig_chartChanged();
  this->chartXY->ClearPlots();
  // The new plot goes in straight after ClearPlots, before any curve, so that the picks take
  // position 0 again.
  this->chosenPointPlot = vtkSmartPointer<vtkPlotPoints>::New();
  this->InitChosenPlot();

  const vtkIdType columns = this->innerTable->GetNumberOfColumns();
  // On this refusal the old curves and picks are already gone; only the empty plot for chosen
  // points remains.
  if (columns < 2)
  {
    std::cout << "Error! File must have at least 2 columns!" << std::endl;
    return false;
  }
  int k = 0;
  for (vtkIdType c = 1; c < columns; ++c)
  {
    vtkNew<vtkPlotLine> line;
    vtkNew<vtkPlotPoints> markers;
    line->SetInputData(this->innerTable, 0, c);
    line->SetWidth(3.0);
    line->GetPen()->SetLineType(vtkPen::SOLID_LINE);
    // The line is added before its markers, which gives column c the positions 2c - 1 and 2c that
    // the other methods count on.
    this->chartXY->AddPlot(line);

    markers->SetMarkerStyle(vtkPlotPoints::CIRCLE);
    markers->SetInputData(this->innerTable, 0, c);
    markers->SetWidth(3.0);
    // Leaves one legend entry per curve, that of the line.
    markers->SetLegendVisibility(false);
    this->chartXY->AddPlot(markers);

    // The fourteen colours repeat from the start at the fifteenth curve.
    const QColor& colour = this->colorTable.at(k % this->colorTable.size());
    line->SetColor(colour.redF(), colour.greenF(), colour.blueF());
    markers->SetColor(colour.redF(), colour.greenF(), colour.blueF());
    ++k;

    // The first curve alone gives a provisional answer. If it is constant,
    // HoldVisibleCurvesOnFixedAxis checks the others below and widens the range or releases the
    // axis.
    if (c == 1)
    {
      this->DecideYAxisPlotStyle(1);
      this->SetYAxisPlotStyle();
    }
  }
  this->HoldVisibleCurvesOnFixedAxis();
  // Runs after the fixed or automatic choice is settled, because it reads yAxisFixed and the axis
  // range and may replace them with a floor.
  this->ApplyYAxisOptions();
  this->chartXY->RecalculateBounds();
  return true;
}

// The indices are table columns from 1, as GetPlotIndexAndName returns them, not plot positions in
// the chart. Columns left out are hidden, and shown curves get their colour from the table again.
void ChartXYPlot::UpdatePlotToShow(const std::vector<long long>& plotIndices)
{
  // Starts as fixed and is cleared by the first shown curve that varies; the test in the loop then
  // skips the remaining curves, so a later constant one cannot set it back.
  this->yAxisFixed = true;
  const vtkIdType columns = this->inputTable->GetNumberOfColumns();
  for (vtkIdType c = 1; c < columns; ++c)
  {
    vtkPlot* line = this->chartXY->GetPlot(2 * c - 1);
    vtkPlot* markers = this->chartXY->GetPlot(2 * c);
    // Plots built for a table with fewer columns: nothing to show or hide for this column.
    if (!line || !markers)
    {
      continue;
    }
    const bool shown = std::find(plotIndices.begin(), plotIndices.end(),
                         static_cast<long long>(c)) != plotIndices.end();
    if (shown)
    {
      const QColor& colour = this->colorTable.at(static_cast<int>(c % this->colorTable.size()));
      line->SetVisible(true);
      markers->SetVisible(true);
      line->SetColor(colour.redF(), colour.greenF(), colour.blueF());
      markers->SetColor(colour.redF(), colour.greenF(), colour.blueF());
      if (this->yAxisFixed)
      {
        this->DecideYAxisPlotStyle(c);
      }
    }
    else
    {
      line->SetVisible(false);
      markers->SetVisible(false);
    }
  }
  this->HoldVisibleCurvesOnFixedAxis();
  // DecideYAxisPlotStyle changes only the flag and the range, so the behaviour is applied here.
  this->chartXY->GetAxis(vtkAxis::LEFT)
    ->SetBehavior(this->yAxisFixed ? vtkAxis::FIXED : vtkAxis::AUTO);
  this->ApplyYAxisOptions();
  this->chartXY->RecalculateBounds();
}

// A constant curve has no height to scale to, so it gets a fixed range of one unit around its
// value: 7 gives 6.5 to 7.5. A varying curve only clears the flag. The caller applies the
// behaviour to the axis.
void ChartXYPlot::DecideYAxisPlotStyle(long long column)
{
  if (column < 0 || column >= this->innerTable->GetNumberOfColumns())
  {
    return;
  }
  const std::array<double, 3> statistics = this->CalculateStatisticsValue(column);
  const double minimum = statistics[0];
  if (!nearlyEqual(minimum, statistics[1]))
  {
    this->yAxisFixed = false;
    return;
  }
  this->chartXY->GetAxis(vtkAxis::LEFT)->SetUnscaledRange(minimum - 0.5, minimum + 0.5);
  this->yAxisFixed = true;
}

void ChartXYPlot::HoldVisibleCurvesOnFixedAxis()
{
  // A fixed axis is only right when every visible curve is constant; its range then spans them
  // all, half a unit beyond the lowest and the highest, so no visible curve falls off the chart.
  if (!this->yAxisFixed)
  {
    return;
  }
  // These start inverted, so low <= high holds at the end only if some visible curve supplied a
  // value; otherwise the axis range is left alone.
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  const vtkIdType columns = this->innerTable->GetNumberOfColumns();
  for (vtkIdType c = 1; c < columns; ++c)
  {
    vtkPlot* line = this->chartXY->GetPlot(2 * c - 1);
    if (!line || !line->GetVisible())
    {
      continue;
    }
    const std::array<double, 3> statistics = this->CalculateStatisticsValue(c);
    if (statistics[0] > statistics[1])
    {
      continue; // no finite value: nothing drawn
    }
    // One varying curve is enough to hand the axis back to automatic scaling.
    if (!nearlyEqual(statistics[0], statistics[1]))
    {
      this->yAxisFixed = false;
      this->SetYAxisPlotStyle();
      return;
    }
    low = std::min(low, statistics[0]);
    high = std::max(high, statistics[1]);
  }
  if (low <= high)
  {
    // Visible constants 2 and 5 give the range 1.5 to 5.5.
    this->chartXY->GetAxis(vtkAxis::LEFT)->SetUnscaledRange(low - 0.5, high + 0.5);
  }
}

void ChartXYPlot::SetYAxisPlotStyle()
{
  if (this->yAxisFixed)
  {
    this->chartXY->GetAxis(vtkAxis::LEFT)->SetBehavior(vtkAxis::FIXED);
  }
  else
  {
    // An automatic axis takes its range from the curves' bounds, so these are recomputed at once;
    // a fixed axis keeps the range already set.
    this->chartXY->GetAxis(vtkAxis::LEFT)->SetBehavior(vtkAxis::AUTO);
    this->chartXY->RecalculateBounds();
  }
}

// Takes effect when ApplyYAxisOptions next runs, from UpdatePlot or UpdatePlotToShow.
void ChartXYPlot::SetYAxisLabelsFollowRange(bool on)
{
  this->yLabelsFollowRange = on;
}

bool ChartXYPlot::GetYAxisLabelsFollowRange()
{
  return this->yLabelsFollowRange;
}

// Zero, a negative number or NaN switches the floor off, as none of them is greater than 0. The
// new range is used at the next UpdatePlot or UpdatePlotToShow.
void ChartXYPlot::SetYAxisFloorBelowPeak(double range)
{
  this->yFloorRange = range > 0 ? range : 0;
}

double ChartXYPlot::GetYAxisFloorBelowPeak()
{
  return this->yFloorRange;
}

// Tells whether the last ApplyYAxisOptions really cut the axis, not whether a floor is set: curves
// that fit within the range leave it false.
bool ChartXYPlot::IsYAxisFloored()
{
  return this->yFloored;
}

// Finds how many digits tell labels a tenth of the range apart. From 100 to 100.5 the step is
// 0.05, the ratio 2010 and its logarithm about 3.3, which rounds up to 4 and gives 5 digits,
// enough for 100.05.
int ChartXYPlot::SignificantDigitsForRange(double low, double high)
{
  const double largest = std::max(std::fabs(low), std::fabs(high));
  const double step = (high - low) / 10;
  // Written as negated tests so that NaN is caught as well as an empty or reversed range; 6 is
  // also the default precision of %g.
  if (!(step > 0) || !std::isfinite(step) || !(largest > 0))
  {
    return 6;
  }
  // Digits down to the step's leading one, plus that one; at least the integer digits, which %g
  // would otherwise write in exponent form (-3.4e+02 for -340).
  const int digits = static_cast<int>(std::ceil(std::log10(largest / step) - 1e-9)) + 1;
  // For -340 to -300 this gives 3, from a logarithm of about 2.53. For values below 1 it is 0 or
  // less, and the other candidates win.
  const int integer = static_cast<int>(std::floor(std::log10(largest))) + 1;
  // A double carries 15 decimal digits reliably, so more would show rounding noise.
  return std::min(15, std::max({ 1, digits, integer }));
}

// Applies the floor and the label format from the finite values of the visible curves. A floor
// leaves the axis fixed, so both callers set the axis behaviour afresh before they call this.
void ChartXYPlot::ApplyYAxisOptions()
{
  vtkAxis* left = this->chartXY->GetAxis(vtkAxis::LEFT);
  this->yFloored = false;
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  const vtkIdType columns = this->innerTable->GetNumberOfColumns();
  for (vtkIdType c = 1; c < columns; ++c)
  {
    vtkPlot* line = this->chartXY->GetPlot(2 * c - 1);
    vtkPlot* markers = this->chartXY->GetPlot(2 * c);
    if (!(line && line->GetVisible()) && !(markers && markers->GetVisible()))
    {
      continue;
    }
    vtkAbstractArray* array = this->innerTable->GetColumn(c);
    for (vtkIdType r = 0; array && r < array->GetNumberOfValues(); ++r)
    {
      const double v = array->GetVariantValue(r).ToDouble();
      // Keeps the minus infinity that the logarithm makes of zero from stretching the range
      // without limit.
      if (std::isfinite(v))
      {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
  }
  // With a floor range of 40 and values from -90 to 10, the spread of 100 is too wide and the axis
  // runs from -30 to 12. A spread of 40 or less leaves the axis as it was.
  if (this->yFloorRange > 0 && low <= high && high - low > this->yFloorRange)
  {
    // The peak less the range to the peak, a twentieth of the range above it for the line.
    left->SetBehavior(vtkAxis::FIXED);
    left->SetUnscaledRange(high - this->yFloorRange, high + this->yFloorRange / 20);
    this->yFloored = true;
    // The labels below should be as fine as the part still shown, not as the full data range.
    low = high - this->yFloorRange;
  }
  if (this->yLabelsFollowRange)
  {
    // On a fixed axis the data can have no spread at all. A constant 7 would fall back to 6
    // digits, while its axis from 6.5 to 7.5 gives 3.
    if (this->yAxisFixed && !this->yFloored)
    {
      double range[2];
      left->GetUnscaledRange(range);
      low = range[0];
      high = range[1];
    }
    const int digits = low <= high ? SignificantDigitsForRange(low, high) : 6;
    left->SetNotation(vtkAxis::PRINTF_NOTATION);
    left->SetLabelFormat("%." + std::to_string(digits) + "g");
  }
}

// Returns minimum, maximum and mean, in that order. A missing or empty column returns the start
// values, with the minimum above the maximum, which HoldVisibleCurvesOnFixedAxis uses to skip it;
// the mean is then NaN from 0 / 0.
std::array<double, 3> ChartXYPlot::CalculateStatisticsValue(long long column)
{
  double minimum = 1e299;
  double maximum = -1e299;
  double sum = 0.0;
  vtkIdType count = 0;
  vtkAbstractArray* array = (column >= 0 && column < this->innerTable->GetNumberOfColumns())
                              ? this->innerTable->GetColumn(static_cast<vtkIdType>(column))
                              : nullptr;
  if (array)
  {
    count = array->GetNumberOfValues();
    for (vtkIdType i = 0; i < count; ++i)
    {
      const double v = array->GetVariantValue(i).ToDouble();
      sum += v;
      // NaN fails both comparisons and leaves the extremes alone, though it has already made the
      // sum NaN.
      if (v < minimum)
      {
        minimum = v;
      }
      if (v > maximum)
      {
        maximum = v;
      }
    }
  }
  return { minimum, maximum, sum / static_cast<double>(count) };
}

// The keys are the columns UpdatePlotToShow expects. The names come from the table, so
// ChangeLegendTitle does not alter them, and an unnamed column gives an empty string.
std::map<int, QString> ChartXYPlot::GetPlotIndexAndName()
{
  std::map<int, QString> names;
  const vtkIdType columns = this->innerTable->GetNumberOfColumns();
  for (vtkIdType c = 1; c < columns; ++c)
  {
    const char* name = this->innerTable->GetColumnName(c);
    names[static_cast<int>(c)] = QString::fromUtf8(name ? name : "");
  }
  return names;
}

// Sets the flag only; UpdateInnerData changes the values.
void ChartXYPlot::SetLogTheData(bool on)
{
  this->logTheData = on;
}

bool ChartXYPlot::GetLogTheData()
{
  return this->logTheData;
}

// Like the logarithm flag, this waits for the next UpdateInnerData.
void ChartXYPlot::SetNormalizeTheData(bool on)
{
  this->normalizeTheData = on;
}

bool ChartXYPlot::GetNormalizeTheData()
{
  return this->normalizeTheData;
}

// Multiplies the base-10 logarithm at the next UpdateInnerData: factor 20 turns 0.01 into -40,
// where 10 gives -20.
void ChartXYPlot::SetLogFactory(double factor)
{
  this->logFactory = factor;
}

double ChartXYPlot::GetLogFactory()
{
  return this->logFactory;
}

vtkMyChartXY* ChartXYPlot::GetChartXY()
{
  return this->chartXY;
}

MouseInteractorStyle* ChartXYPlot::GetInteractorStyle()
{
  return this->interactorStyle;
}

void ChartXYPlot::RefreshTheChart()
{
  this->chartXY->Update();
}

void ChartXYPlot::InitColorTable()
{
  // The order decides which curve gets which colour. The entries are appended, so a second call
  // would double the list.
  this->colorTable << QColor(255, 0, 0, 255) << QColor(128, 158, 173, 255) << QColor(0, 0, 255, 255)
                   << QColor(0, 128, 0, 255) << QColor(127, 255, 0, 255)
                   << QColor(153, 50, 204, 255) << QColor(255, 140, 0, 255)
                   << QColor(155, 93, 112, 255) << QColor(240, 128, 128, 255)
                   << QColor(255, 69, 0, 255) << QColor(0, 111, 255, 255) << QColor(0, 0, 128, 255)
                   << QColor(255, 0, 255, 255) << QColor(128, 0, 128, 255);
}

// Chosen points -------------------------------------------------------------------------------

void ChartXYPlot::setMarkerEnable(bool on)
{
  // While off, presses neither add nor remove points; those already chosen stay.
  this->markerEnable = on;
}

void ChartXYPlot::clearChosenTable()
{
  // Goes from the last row to the first so that a removal does not shift the rows still to be
  // visited.
  for (vtkIdType r = this->chosenPointTable->GetNumberOfRows() - 1; r >= 0; --r)
  {
    this->chosenPointTable->RemoveRow(r);
    this->chosenPointTable->Modified();
  }
}

vtkPlotPoints* ChartXYPlot::GetChosenPointPlot()
{
  return this->chosenPointPlot;
}

vtkTable* ChartXYPlot::GetChosenPointTable()
{
  return this->chosenPointTable;
}

// Runs once at construction and again in each UpdatePlot, after the chart's plots were cleared.
// Adding columns under the same names replaces the old ones, so the table keeps its three columns.
void ChartXYPlot::InitChosenPlot()
{
  this->chosenPointPlot->SetMarkerStyle(vtkPlotPoints::DIAMOND);
  vtkNew<vtkIntArray> num;
  num->SetName("num");
  vtkNew<vtkDoubleArray> x;
  x->SetName("x");
  vtkNew<vtkDoubleArray> y;
  y->SetName("y");
  this->chosenPointTable->AddColumn(num);
  this->chosenPointTable->AddColumn(x);
  this->chosenPointTable->AddColumn(y);

  // Column 1 is X and column 2 is Y; column 0 holds only the running number. The plot reads the
  // table itself, so a new pick needs no rebuilt plot.
  this->chosenPointPlot->SetInputData(this->chosenPointTable, 1, 2);
  this->chosenPointPlot->SetWidth(10.0);
  this->chosenPointPlot->SetLegendVisibility(false);
  this->chartXY->AddPlot(this->chosenPointPlot);

  vtkNew<vtkAnnotationLink> link;
  this->chartXY->SetAnnotationLink(link);
  this->chartXY->SetSelectionMethod(vtkChart::SELECTION_PLOTS);
}

void ChartXYPlot::slotAddRemoveChosenPoints(
  const vtkVector2f& point, const vtkVector2f& clikedPoint, const vtkContextMouseEvent& mouse)
{
  Q_UNUSED(clikedPoint);
  if (!this->markerEnable)
  {
    return;
  }
  // Counted before the insertion, so it serves as the new pick's number, starting at 0.
  const vtkIdType rows = this->chosenPointTable->GetNumberOfRows();
  if (mouse.GetButton() == vtkContextMouseEvent::LEFT_BUTTON)
  {
    vtkNew<vtkVariantArray> row;
    row->InsertNextValue(vtkVariant(static_cast<long long>(rows)));
    row->InsertNextValue(vtkVariant(point.GetX()));
    row->InsertNextValue(vtkVariant(point.GetY()));
    this->chosenPointTable->InsertNextRow(row);
  }
  if (mouse.GetButton() == vtkContextMouseEvent::RIGHT_BUTTON)
  {
    this->removeDataFromTable(point, this->chosenPointTable);
  }
  // The table is complete and marked as changed before the signal goes out, because
  // ChartPickList::refresh reads it in the slot. The signal is sent even when a right press
  // matched no point.
  this->chosenPointTable->Modified();
  this->chartXY->Update();
  Q_EMIT this->sig_chartChanged();
}

// Removes the first row with exactly this X and Y and closes the gap in the numbers. Returns false
// only for a null table or one without three columns; a point that is not found still returns
// true.
bool ChartXYPlot::removeDataFromTable(const vtkVector2f& point, vtkTable* table)
{
  if (!table || table->GetNumberOfColumns() != 3)
  {
    return false;
  }
  const vtkVariant x(point.GetX());
  const vtkVariant y(point.GetY());
  const vtkIdType rows = table->GetNumberOfRows();
  vtkIdType found = -1;
  for (vtkIdType r = 0; r < rows; ++r)
  {
    if (table->GetValue(r, 1) == x && table->GetValue(r, 2) == y)
    {
      found = r;
      break;
    }
  }
  if (found < 0)
  {
    return true;
  }
  // Numbers equal row indices, so those above the removed row drop by one: removing row 1 of 0, 1,
  // 2, 3 turns 2 and 3 into 1 and 2.
  for (vtkIdType r = 0; r < rows; ++r)
  {
    const long long num = table->GetValue(r, 0).ToLongLong();
    if (num > found)
    {
      table->SetValue(r, 0, vtkVariant(num - 1));
    }
  }
  table->RemoveRow(found);
  return true;
}

// Appearance ----------------------------------------------------------------------------------

void ChartXYPlot::InitChartXYProperty()
{
  vtkNew<vtkNamedColors> colours;
  const vtkColor3d banana = colours->GetColor3d("Banana");
  const vtkColor3d orange = colours->GetColor3d("orange");

  // The titles, colours and sizes here are starting values that the setters below can replace.
  this->chartXY->SetTitle("helicopter_RCS");
  vtkTextProperty* title = this->chartXY->GetTitleProperties();
  title->SetFontSize(36);
  title->SetColor(banana.GetData());

  vtkAxis* left = this->chartXY->GetAxis(vtkAxis::LEFT);
  // Four fixed decimals apply until ApplyYAxisOptions switches to a printf format, which it does
  // only when labels follow the range.
  left->SetNotation(vtkAxis::FIXED_NOTATION);
  left->SetPrecision(4);
  left->GetTitleProperties()->SetFontSize(24);
  left->GetTitleProperties()->SetFontFamilyToCourier();
  left->GetTitleProperties()->SetColor(orange.GetData());
  left->GetLabelProperties()->SetColor(orange.GetData());
  left->GetLabelProperties()->SetFontSize(15);
  // -1 leaves the number of ticks to the axis.
  left->SetNumberOfTicks(-1);
  left->SetTitle("RCS(dBsm)");
  // Gives the empty chart a range and a fixed axis, in step with yAxisFixed starting as true.
  left->SetUnscaledRange(0.0, 1.0);
  left->SetNumberOfTicks(-1);
  left->SetBehavior(vtkAxis::FIXED);

  vtkAxis* bottom = this->chartXY->GetAxis(vtkAxis::BOTTOM);
  bottom->GetTitleProperties()->SetFontSize(24);
  bottom->GetTitleProperties()->SetFontFamilyToCourier();
  bottom->GetTitleProperties()->SetColor(orange.GetData());
  bottom->GetLabelProperties()->SetColor(orange.GetData());
  bottom->GetLabelProperties()->SetFontSize(15);
  bottom->SetNumberOfTicks(-1);
  bottom->SetTitle("Theta(deg)");

  this->chartXY->SetAutoAxes(true);
  this->chartXY->SetShowLegend(true);
  vtkChartLegend* legend = this->chartXY->GetLegend();
  legend->SetLabelSize(20);
  legend->SetHorizontalAlignment(vtkChartLegend::RIGHT);
  legend->SetVerticalAlignment(vtkChartLegend::TOP);
}

void ChartXYPlot::SetChartTitle(const QString& title)
{
  this->chartXY->SetTitle(title.toStdString());
}

void ChartXYPlot::ChangeTitlSize(int size)
{
  this->chartXY->GetTitleProperties()->SetFontSize(size);
}

void ChartXYPlot::ChangeTitleColor(double r, double g, double b)
{
  this->chartXY->GetTitleProperties()->SetColor(r, g, b);
}

void ChartXYPlot::SetChartTitlefontPath(const QString& path)
{
  setFontFile(this->chartXY->GetTitleProperties(), path);
}

void ChartXYPlot::ChangeXAxisTitle(const QString& title)
{
  this->chartXY->GetAxis(vtkAxis::BOTTOM)->SetTitle(title.toStdString());
}

void ChartXYPlot::ChangeXAxisTitleColor(double r, double g, double b)
{
  this->chartXY->GetAxis(vtkAxis::BOTTOM)->GetTitleProperties()->SetColor(r, g, b);
}

void ChartXYPlot::ChangeXAxisLabelColor(double r, double g, double b)
{
  this->chartXY->GetAxis(vtkAxis::BOTTOM)->GetLabelProperties()->SetColor(r, g, b);
}

void ChartXYPlot::SetXAxisTitlefontPath(const QString& path)
{
  setFontFile(this->chartXY->GetAxis(vtkAxis::BOTTOM)->GetTitleProperties(), path);
}

void ChartXYPlot::SetXAxisLabelfontPath(const QString& path)
{
  setFontFile(this->chartXY->GetAxis(vtkAxis::BOTTOM)->GetLabelProperties(), path);
}

// Moves one end of the axis and leaves its behaviour unchanged.
void ChartXYPlot::SetXAxisLabelRangeMin(double value)
{
  this->chartXY->GetAxis(vtkAxis::BOTTOM)->SetMinimum(value);
}

void ChartXYPlot::SetXAxisLabelRangeMax(double value)
{
  this->chartXY->GetAxis(vtkAxis::BOTTOM)->SetMaximum(value);
}

void ChartXYPlot::ChangeYAxisTitle(const QString& title)
{
  this->chartXY->GetAxis(vtkAxis::LEFT)->SetTitle(title.toStdString());
}

void ChartXYPlot::ChangeYAxisTitleColor(double r, double g, double b)
{
  this->chartXY->GetAxis(vtkAxis::LEFT)->GetTitleProperties()->SetColor(r, g, b);
}

void ChartXYPlot::ChangeYAxisLabelColor(double r, double g, double b)
{
  this->chartXY->GetAxis(vtkAxis::LEFT)->GetLabelProperties()->SetColor(r, g, b);
}

void ChartXYPlot::SetYAxisTitlefontPath(const QString& path)
{
  setFontFile(this->chartXY->GetAxis(vtkAxis::LEFT)->GetTitleProperties(), path);
}

void ChartXYPlot::SetYAxisLabelfontPath(const QString& path)
{
  setFontFile(this->chartXY->GetAxis(vtkAxis::LEFT)->GetLabelProperties(), path);
}

// UpdatePlot and UpdatePlotToShow can set the Y range again, so a bound meant to last has to be
// set after them.
void ChartXYPlot::SetYAxisLabelRangeMin(double value)
{
  this->chartXY->GetAxis(vtkAxis::LEFT)->SetMinimum(value);
}

void ChartXYPlot::SetYAxisLabelRangeMax(double value)
{
  this->chartXY->GetAxis(vtkAxis::LEFT)->SetMaximum(value);
}

void ChartXYPlot::SetLegendOn(bool on)
{
  this->chartXY->SetShowLegend(on);
}

void ChartXYPlot::SetLegendFontSizeTitle(int size)
{
  vtkChartLegend* legend = this->chartXY->GetLegend();
  legend->SetLabelSize(size);
  legend->Update();
}

void ChartXYPlot::SetLegendFontPath(const QString& path)
{
  setFontFile(this->chartXY->GetLegend()->GetLabelProperties(), path);
}

// The index is a plot position, not a column as in the setters below: the legend entry of curve 2
// is plot 3. ChartPickList reads this label for later picks.
void ChartXYPlot::ChangeLegendTitle(int plotIndex, const QString& title)
{
  vtkPlot* plot = plotIndex >= 0 ? this->chartXY->GetPlot(plotIndex) : nullptr;
  if (plot)
  {
    plot->SetLabel(title.toStdString());
  }
}

// Changes the line of column i but not its markers; a column without a plot is ignored. UpdatePlot
// makes new plots and UpdatePlotToShow recolours shown curves, so custom colours have to be set
// after them.
void ChartXYPlot::SetLineColor(
  int i, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
  if (vtkPlot* plot = linePlotOf(this->chartXY, i))
  {
    plot->GetPen()->SetColor(r, g, b, a);
  }
}

void ChartXYPlot::SetLineType(int i, const LineShapeType& type)
{
  if (vtkPlot* plot = linePlotOf(this->chartXY, i))
  {
    // The enum value goes to the pen unchanged, so LineShapeType has to keep the numbering of
    // vtkPen's line types.
    plot->GetPen()->SetLineType(static_cast<int>(type));
  }
}

// Index 0 colours the chosen points, and 1 onwards the markers of that column.
void ChartXYPlot::SetPointColor(
  int i, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
  if (vtkPlotPoints* plot = pointPlotOf(this->chartXY, i))
  {
    plot->SetColor(r, g, b, a);
  }
}

void ChartXYPlot::SetPointType(int i, const PointShapeType& type, float size)
{
  if (vtkPlotPoints* plot = pointPlotOf(this->chartXY, i))
  {
    plot->SetMarkerSize(size);
    // As with line types, the number is passed straight on, so PointShapeType has to match the
    // marker styles of vtkPlotPoints.
    plot->SetMarkerStyle(static_cast<int>(type));
  }
}

} // namespace nori
