// Plots, colours, views, the constant-curve axis rule and statistics of the XY chart facade.
#include "ChartXYPlot.h"

#include "TableFixtures.h"
#include "vtkMyChartXY.h"

#include "OutputCapture.h"

#include <vtkAxis.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPen.h>
#include <vtkPlot.h>
#include <vtkPlotLine.h>
#include <vtkPlotPoints.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Column = std::vector<double>;

// A table of double columns named NAMES[i] holding COLUMNS[i].
vtkSmartPointer<vtkTable> makeTable(
  const std::vector<std::string>& names, const std::vector<Column>& columns)
{
  return nori::test::columnTable(names, columns);
}

std::array<int, 3> penColour(vtkPlot* plot)
{
  unsigned char rgb[3];
  plot->GetPen()->GetColor(rgb);
  return { rgb[0], rgb[1], rgb[2] };
}

// The colour table, entry by entry.
const std::array<std::array<int, 3>, 14> kColours = { { { 255, 0, 0 }, { 128, 158, 173 },
  { 0, 0, 255 }, { 0, 128, 0 }, { 127, 255, 0 }, { 153, 50, 204 }, { 255, 140, 0 },
  { 155, 93, 112 }, { 240, 128, 128 }, { 255, 69, 0 }, { 0, 111, 255 }, { 0, 0, 128 },
  { 255, 0, 255 }, { 128, 0, 128 } } };

TEST(ChartXYPlotLayoutTest, PlotsPerColumnAndTheirSettings)
{
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { { 0, 1, 2 }, { 1, 2, 3 }, { 3, 2, 1 } }));
  ASSERT_TRUE(plot.UpdatePlot());
  nori::vtkMyChartXY* chart = plot.GetChartXY();
  // One chosen-point plot, then a line and a marker plot for each value column: 1 + 2 * 2 = 5. The
  // X column gets no plot of its own.
  ASSERT_EQ(chart->GetNumberOfPlots(), 5);
  EXPECT_EQ(chart->GetPlot(0), plot.GetChosenPointPlot());
  for (int c = 1; c <= 2; ++c)
  {
    SCOPED_TRACE(c);
    vtkPlot* line = chart->GetPlot(2 * c - 1);
    vtkPlot* markers = chart->GetPlot(2 * c);
    ASSERT_NE(vtkPlotLine::SafeDownCast(line), nullptr);
    ASSERT_NE(vtkPlotPoints::SafeDownCast(markers), nullptr);
    // vtkPlotLine derives from vtkPlotPoints, so the cast to vtkPlotPoints above would pass for a
    // line too. This check is what proves that the second plot is not another line.
    EXPECT_EQ(vtkPlotLine::SafeDownCast(markers), nullptr);
    EXPECT_FLOAT_EQ(line->GetWidth(), 3.0f);
    EXPECT_FLOAT_EQ(markers->GetWidth(), 3.0f);
    EXPECT_EQ(line->GetPen()->GetLineType(), vtkPen::SOLID_LINE);
    EXPECT_EQ(vtkPlotPoints::SafeDownCast(markers)->GetMarkerStyle(), vtkPlotPoints::CIRCLE);
    EXPECT_TRUE(line->GetLegendVisibility());
    EXPECT_FALSE(markers->GetLegendVisibility());
    EXPECT_EQ(penColour(line), kColours[c - 1]);
    EXPECT_EQ(penColour(markers), kColours[c - 1]);
    // Both draw the working table, column 0 against column c; the legend names the line by it.
    EXPECT_NE(line->GetInput(), plot.GetInputTable());
    EXPECT_EQ(line->GetInput(), markers->GetInput());
    EXPECT_EQ(line->GetLabel(), std::string(c == 1 ? "A" : "B"));
  }
}

TEST(ChartXYPlotLayoutTest, ColoursWrapAfterFourteenCurves)
{
  std::vector<std::string> names = { "X" };
  std::vector<Column> columns = { { 0, 1 } };
  for (int c = 1; c <= 15; ++c)
  {
    names.push_back("c" + std::to_string(c));
    columns.push_back({ double(c), double(c) + 1 });
  }
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable(names, columns));
  ASSERT_TRUE(plot.UpdatePlot());
  ASSERT_EQ(plot.GetChartXY()->GetNumberOfPlots(), 31);
  for (int c = 1; c <= 15; ++c)
  {
    SCOPED_TRACE(c);
    EXPECT_EQ(penColour(plot.GetChartXY()->GetPlot(2 * c - 1)), kColours[(c - 1) % 14]);
    EXPECT_EQ(penColour(plot.GetChartXY()->GetPlot(2 * c)), kColours[(c - 1) % 14]);
  }
  // Shown curves take entry c mod 14: the fourteenth wraps to entry 0.
  plot.UpdatePlotToShow({ 14, 13 });
  // Curve 14 is plot 2 * 14 - 1 = 27 and takes entry 14 % 14 = 0; curve 13 is plot 25 and takes
  // entry 13. Right after UpdatePlot they had entries 13 and 12, so showing a curve moves its
  // colour on by one.
  EXPECT_EQ(penColour(plot.GetChartXY()->GetPlot(27)), kColours[0]);
  EXPECT_EQ(penColour(plot.GetChartXY()->GetPlot(25)), kColours[13]);
}

TEST(ChartXYPlotLayoutTest, TooFewColumnsIsReported)
{
  // SetInputTable ignores a null table, so the first case runs on the input the facade starts
  // with; the second has X but no value column. Both must end the same way.
  const std::vector<vtkSmartPointer<vtkTable>> tables = { nullptr,
    makeTable({ "X" }, { { 1, 2 } }) };
  for (const auto& table : tables)
  {
    SCOPED_TRACE(table ? "one column" : "no table");
    nori::ChartXYPlot plot;
    plot.SetInputTable(table);
    int changed = 0;
    QObject::connect(&plot, &nori::ChartXYPlot::sig_chartChanged, [&] { ++changed; });
    // The capture has to exist before UpdatePlot prints its message.
    nori::test::StdoutCapture out;
    EXPECT_FALSE(plot.UpdatePlot());
    EXPECT_EQ(out.lines(), QStringList{ "Error! File must have at least 2 columns!" });
    // The signal is sent even when UpdatePlot fails, and the chart is left with the chosen-point
    // plot alone, so a listener cannot take the signal as proof of new curves.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(plot.GetChartXY()->GetNumberOfPlots(), 1);
    EXPECT_EQ(plot.GetChartXY()->GetPlot(0), plot.GetChosenPointPlot());
  }
}

TEST(ChartXYPlotLayoutTest, SignalComesBeforeThePlotsAreRebuilt)
{
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable({ "X", "A" }, { { 0, 1 }, { 1, 2 } }));
  ASSERT_TRUE(plot.UpdatePlot());
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { { 0, 1 }, { 1, 2 }, { 2, 1 } }));
  std::vector<vtkIdType> plotsAtSignal;
  QObject::connect(&plot, &nori::ChartXYPlot::sig_chartChanged,
    [&] { plotsAtSignal.push_back(plot.GetChartXY()->GetNumberOfPlots()); });
  ASSERT_TRUE(plot.UpdatePlot());
  // The slot is connected after the first UpdatePlot, so it records one rebuild. It still sees the
  // old chart with 1 + 2 * 1 = 3 plots; the five new ones are there when UpdatePlot has returned.
  // A slot must not expect the plots of the new columns.
  EXPECT_EQ(plotsAtSignal, std::vector<vtkIdType>{ 3 });
  EXPECT_EQ(plot.GetChartXY()->GetNumberOfPlots(), 5);
}

TEST(ChartXYPlotShowTest, ShownCurvesTakeTheNextColourAndOthersHide)
{
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { { 0, 1, 2 }, { 1, 2, 3 }, { 3, 2, 1 } }));
  ASSERT_TRUE(plot.UpdatePlot());
  plot.UpdatePlotToShow({ 2 });
  nori::vtkMyChartXY* chart = plot.GetChartXY();
  EXPECT_FALSE(chart->GetPlot(1)->GetVisible());
  EXPECT_FALSE(chart->GetPlot(2)->GetVisible());
  EXPECT_TRUE(chart->GetPlot(3)->GetVisible());
  EXPECT_TRUE(chart->GetPlot(4)->GetVisible());
  EXPECT_EQ(penColour(chart->GetPlot(3)), kColours[2]);
  EXPECT_EQ(penColour(chart->GetPlot(4)), kColours[2]);
  // The chosen-point plot is never hidden.
  EXPECT_TRUE(chart->GetPlot(0)->GetVisible());

  // Any order, repeats allowed; shown again after hiding.
  plot.UpdatePlotToShow({ 2, 1, 2 });
  for (int p = 1; p <= 4; ++p)
  {
    EXPECT_TRUE(chart->GetPlot(p)->GetVisible()) << p;
  }
  EXPECT_EQ(penColour(chart->GetPlot(1)), kColours[1]);
}

TEST(ChartXYPlotShowTest, IndicesNamingNoCurveAreIgnored)
{
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { { 0, 1, 2 }, { 1, 2, 3 }, { 3, 2, 1 } }));
  ASSERT_TRUE(plot.UpdatePlot());
  for (const std::vector<long long>& indices :
    { std::vector<long long>{ 0, 3, 99, -1 }, std::vector<long long>{} })
  {
    plot.UpdatePlotToShow(indices);
    for (int p = 1; p <= 4; ++p)
    {
      EXPECT_FALSE(plot.GetChartXY()->GetPlot(p)->GetVisible()) << p;
    }
    // Both columns vary, so a shown curve would put the axis on AUTO. With no curve shown it is
    // FIXED.
    EXPECT_EQ(plot.GetChartXY()->GetAxis(vtkAxis::LEFT)->GetBehavior(), vtkAxis::FIXED);
  }
}

TEST(ChartXYPlotShowTest, PlotsMissingForTheInputColumnsAreSkipped)
{
  nori::ChartXYPlot plot;
  // No plots at all yet: nothing to show, no crash.
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { { 0, 1 }, { 1, 2 }, { 3, 2 } }));
  plot.UpdatePlotToShow({ 1, 2 });
  EXPECT_EQ(plot.GetChartXY()->GetNumberOfPlots(), 1);

  ASSERT_TRUE(plot.UpdatePlot());
  // A wider table without a new UpdatePlot: the columns that have plots still follow the list.
  plot.SetInputTable(
    makeTable({ "X", "A", "B", "C", "D" }, { { 0, 1 }, { 1, 2 }, { 3, 2 }, { 4, 4 }, { 5, 6 } }));
  // The input now has four value columns, but the chart has plots for only two. Curves 3 and 4
  // would need plots 5 to 8, which do not exist, and that must not stop curve 1 from being hidden.
  plot.UpdatePlotToShow({ 2, 3, 4 });
  EXPECT_EQ(plot.GetChartXY()->GetNumberOfPlots(), 5);
  EXPECT_FALSE(plot.GetChartXY()->GetPlot(1)->GetVisible());
  EXPECT_TRUE(plot.GetChartXY()->GetPlot(3)->GetVisible());
}

// The left axis is held fixed around a constant curve; min and max count as equal when
// |min - max| < 2 eps |min + max| or |min - max| < the smallest normal double.
struct AxisCase
{
  const char* name;
  double first;
  double second;
  bool fixed;
};

void PrintTo(const AxisCase& value, std::ostream* os)
{
  *os << value.name;
}

class ChartXYPlotAxisRuleTest : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(ChartXYPlotAxisRuleTest, ConstantCurveFixesTheLeftAxis)
{
  const AxisCase& param = GetParam();
  nori::ChartXYPlot plot;
  plot.SetInputTable(
    makeTable({ "X", "A" }, { { 0, 1, 2 }, { param.first, param.second, param.first } }));
  ASSERT_TRUE(plot.UpdatePlot());
  vtkAxis* left = plot.GetChartXY()->GetAxis(vtkAxis::LEFT);
  if (param.fixed)
  {
    EXPECT_EQ(left->GetBehavior(), vtkAxis::FIXED);
    // The axis reaches 0.5 beyond the curve on both sides, so a constant 5 gives 4.5 to 5.5 and
    // not a range of zero height.
    EXPECT_DOUBLE_EQ(left->GetMinimum(), std::min(param.first, param.second) - 0.5);
    EXPECT_DOUBLE_EQ(left->GetMaximum(), std::max(param.first, param.second) + 0.5);
  }
  else
  {
    EXPECT_EQ(left->GetBehavior(), vtkAxis::AUTO);
  }
}

constexpr double kEps = std::numeric_limits<double>::epsilon();
// For floating-point types min() is the smallest positive normal value, not the most negative one.
constexpr double kTiny = std::numeric_limits<double>::min();

// At 1 and 1 + 4 eps the gap of 4 eps is just under the limit 2 eps * (2 + 4 eps), so the curve
// counts as constant; a gap of 5 eps is over it. Near zero the relative limit shrinks to almost
// nothing and the second test decides: half of kTiny is below kTiny and counts as constant,
// exactly kTiny does not.
INSTANTIATE_TEST_SUITE_P(Tolerance, ChartXYPlotAxisRuleTest,
  ::testing::Values(AxisCase{ "constant", 5, 5, true }, AxisCase{ "negative", -3, -3, true },
    AxisCase{ "fourUlps", 1, 1 + 4 * kEps, true }, AxisCase{ "fiveUlps", 1, 1 + 5 * kEps, false },
    AxisCase{ "zeros", 0, 0, true }, AxisCase{ "subnormalGap", 0, kTiny / 2, true },
    AxisCase{ "smallestNormalGap", 0, kTiny, false }, AxisCase{ "varying", 1, 2, false }),
  [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

// A fixed axis holds every visible curve: it stays fixed only while all of them are constant, and
// then spans them all.
struct VisibleCurvesCase
{
  const char* name;
  std::vector<Column> columns;  // X first
  std::vector<long long> shown; // empty: as UpdatePlot leaves them (all shown)
  bool fixed;
  // Both limits are read only when fixed is true; the AUTO rows hold 0 as filler.
  double minimum;
  double maximum;
};

void PrintTo(const VisibleCurvesCase& value, std::ostream* os)
{
  *os << value.name;
}

class ChartXYPlotFixedAxisTest : public ::testing::TestWithParam<VisibleCurvesCase>
{
};

TEST_P(ChartXYPlotFixedAxisTest, HoldsEveryVisibleCurve)
{
  const VisibleCurvesCase& param = GetParam();
  std::vector<std::string> names = { "X" };
  for (size_t c = 1; c < param.columns.size(); ++c)
  {
    names.push_back("C" + std::to_string(c));
  }
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable(names, param.columns));
  ASSERT_TRUE(plot.UpdatePlot());
  // An empty list must not be passed on, because UpdatePlotToShow would then hide all curves.
  // Skipping the call keeps the state UpdatePlot leaves.
  if (!param.shown.empty())
  {
    plot.UpdatePlotToShow(param.shown);
  }
  vtkAxis* left = plot.GetChartXY()->GetAxis(vtkAxis::LEFT);
  ASSERT_EQ(left->GetBehavior(), param.fixed ? vtkAxis::FIXED : vtkAxis::AUTO);
  if (param.fixed)
  {
    EXPECT_DOUBLE_EQ(left->GetMinimum(), param.minimum);
    EXPECT_DOUBLE_EQ(left->GetMaximum(), param.maximum);
  }
}

// In shownConstants the varying curve 1 is hidden and the constants 7 and -2 remain, so the axis
// runs from -2 - 0.5 = -2.5 to 7 + 0.5 = 7.5. In shownVarying curve 1 is shown beside the constant
// -2, and one varying curve is enough for AUTO.
INSTANTIATE_TEST_SUITE_P(Curves, ChartXYPlotFixedAxisTest,
  ::testing::Values(
    // A flat |S11| of a three-port beside a flat |S21|: both on the chart.
    VisibleCurvesCase{ "twoFlatCurves",
      { { 0, 1, 2 }, { -9.54, -9.54, -9.54 }, { -3.52, -3.52, -3.52 } }, {}, true, -10.04, -3.02 },
    VisibleCurvesCase{
      "constantThenVarying", { { 0, 1, 2 }, { 5, 5, 5 }, { -50, 0, 50 } }, {}, false, 0, 0 },
    VisibleCurvesCase{
      "varyingHidden", { { 0, 1, 2 }, { 5, 5, 5 }, { -50, 0, 50 } }, { 1 }, true, 4.5, 5.5 },
    VisibleCurvesCase{ "shownConstants", { { 0, 1, 2 }, { 1, 2, 3 }, { 7, 7, 7 }, { -2, -2, -2 } },
      { 3, 2 }, true, -2.5, 7.5 },
    VisibleCurvesCase{ "oneShownConstant",
      { { 0, 1, 2 }, { 1, 2, 3 }, { 7, 7, 7 }, { -2, -2, -2 } }, { 2 }, true, 6.5, 7.5 },
    VisibleCurvesCase{ "shownVarying", { { 0, 1, 2 }, { 1, 2, 3 }, { 7, 7, 7 }, { -2, -2, -2 } },
      { 3, 1 }, false, 0, 0 }),
  [](const ::testing::TestParamInfo<VisibleCurvesCase>& info)
  { return std::string(info.param.name); });

TEST(ChartXYPlotAxisTest, FixedRangeSurvivesDrawingBounds)
{
  nori::ChartXYPlot plot;
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { { 0, 1, 2 }, { 5, 5, 5 }, { 3, 3, 3 } }));
  ASSERT_TRUE(plot.UpdatePlot());
  // Either call could lead the chart to take its range from the data again. The FIXED behaviour
  // has to keep 3 - 0.5 = 2.5 and 5 + 0.5 = 5.5.
  plot.GetChartXY()->RecalculateBounds();
  plot.RefreshTheChart();
  vtkAxis* left = plot.GetChartXY()->GetAxis(vtkAxis::LEFT);
  EXPECT_DOUBLE_EQ(left->GetMinimum(), 2.5);
  EXPECT_DOUBLE_EQ(left->GetMaximum(), 5.5);
}

struct StatisticsCase
{
  const char* name;
  Column values;
  // Minimum, maximum and mean, in that order.
  std::array<double, 3> expected;
};

void PrintTo(const StatisticsCase& value, std::ostream* os)
{
  *os << value.name;
}

class ChartXYPlotStatisticsTest : public ::testing::TestWithParam<StatisticsCase>
{
};

TEST_P(ChartXYPlotStatisticsTest, MinimumMaximumMean)
{
  const StatisticsCase& param = GetParam();
  nori::ChartXYPlot plot;
  // The X values play no part; the column only has to be as long as the other one. UpdatePlot is
  // not called either, since the statistics do not need any plots.
  Column x(param.values.size(), 0.0);
  plot.SetInputTable(makeTable({ "X", "A" }, { x, param.values }));
  const std::array<double, 3> got = plot.CalculateStatisticsValue(1);
  EXPECT_EQ(got[0], param.expected[0]);
  EXPECT_EQ(got[1], param.expected[1]);
  // NaN is unequal even to itself, so an equality check could not pass.
  if (std::isnan(param.expected[2]))
  {
    EXPECT_TRUE(std::isnan(got[2]));
  }
  else
  {
    EXPECT_DOUBLE_EQ(got[2], param.expected[2]);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The empty row shows the start values: the minimum begins at 1e299 and the maximum at -1e299, so
// a first value between them replaces both, and with no values the mean is NaN. A comparison with
// NaN is false, so NaN never becomes an extreme, yet it still enters the sum and makes the mean
// NaN.
INSTANTIATE_TEST_SUITE_P(Columns, ChartXYPlotStatisticsTest,
  ::testing::Values(StatisticsCase{ "simple", { 1, 2, 6 }, { 1, 6, 3 } },
    StatisticsCase{ "negative", { -4, -1, -7 }, { -7, -1, -4 } },
    StatisticsCase{ "empty", {}, { 1e299, -1e299, kNaN } },
    StatisticsCase{ "nanIsNeverAnExtreme", { 2, kNaN, 3 }, { 2, 3, kNaN } }),
  [](const ::testing::TestParamInfo<StatisticsCase>& info)
  { return std::string(info.param.name); });

TEST(ChartXYPlotStatisticsExtraTest, EveryComponentCountsAndMissingColumnsGiveTheStartValues)
{
  nori::ChartXYPlot plot;
  auto table = makeTable({ "X" }, { { 0, 1 } });
  vtkNew<vtkDoubleArray> pairs;
  pairs->SetName("P");
  pairs->SetNumberOfComponents(2);
  const double first[] = { 1, 2 };
  const double second[] = { 3, 10 };
  pairs->InsertNextTuple(first);
  pairs->InsertNextTuple(second);
  table->AddColumn(pairs);
  plot.SetInputTable(table);
  // The components 1, 2, 3 and 10 are treated as one list: the mean is 16 / 4 = 4, not one average
  // per row or per component.
  const std::array<double, 3> got = plot.CalculateStatisticsValue(1);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[1], 10);
  EXPECT_DOUBLE_EQ(got[2], 4);

  // The table has columns 0 and 1, so 2 is the first index past the end. A bad index gives the
  // same result as an empty column, which a caller can recognise by the minimum lying above the
  // maximum.
  for (long long column : { -1LL, 2LL, 1000LL })
  {
    const std::array<double, 3> none = plot.CalculateStatisticsValue(column);
    EXPECT_EQ(none[0], 1e299) << column;
    EXPECT_EQ(none[1], -1e299) << column;
    EXPECT_TRUE(std::isnan(none[2])) << column;
  }
}

// The log and normalised views act on the value columns of the working table only.
struct ViewCase
{
  const char* name;
  bool normalize;
  bool log;
  // Multiplies the base-10 logarithm: with 10 the value 100 becomes 20, with 20 it becomes 40.
  double factor;
  Column input;
  Column expected;
};

void PrintTo(const ViewCase& value, std::ostream* os)
{
  *os << value.name;
}

class ChartXYPlotViewTest : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(ChartXYPlotViewTest, WorkingTableValues)
{
  const ViewCase& param = GetParam();
  nori::ChartXYPlot plot;
  Column x;
  for (size_t i = 0; i < param.input.size(); ++i)
  {
    // X starts at 0.5 and goes up in steps of 1, so both the logarithm and a division by the
    // greatest value would change it. A view wrongly applied to column 0 therefore shows in the
    // check below.
    x.push_back(double(i) + 0.5);
  }
  // This second value column is a constant 10. Normalising { 2, 4, 8 } turns the 8 into 1 only if
  // each column is divided by its own greatest value; the greatest of the whole table would give
  // 0.8.
  Column other(param.input.size(), 10.0);
  plot.SetInputTable(makeTable({ "X", "A", "B" }, { x, param.input, other }));
  ASSERT_TRUE(plot.UpdatePlot());
  plot.SetNormalizeTheData(param.normalize);
  plot.SetLogTheData(param.log);
  plot.SetLogFactory(param.factor);
  // Twice: each rebuild starts again from the input copy.
  plot.UpdateInnerData();
  // If this call worked on the result of the one before, logFactor10 would turn its 20 into 10 *
  // log10(20), about 13.
  plot.UpdateInnerData();

  vtkTable* working = plot.GetChartXY()->GetPlot(1)->GetInput();
  ASSERT_EQ(working->GetNumberOfRows(), static_cast<vtkIdType>(param.expected.size()));
  for (size_t r = 0; r < param.expected.size(); ++r)
  {
    SCOPED_TRACE(r);
    const double got = working->GetValue(r, 1).ToDouble();
    if (std::isnan(param.expected[r]))
    {
      EXPECT_TRUE(std::isnan(got)) << got;
    }
    else
    {
      EXPECT_DOUBLE_EQ(got, param.expected[r]);
    }
    EXPECT_DOUBLE_EQ(working->GetValue(r, 0).ToDouble(), x[r]);
  }
  // The input copy is never changed by the views.
  for (size_t r = 0; r < param.input.size(); ++r)
  {
    const double kept = plot.GetInputTable()->GetValue(r, 1).ToDouble();
    EXPECT_TRUE(kept == param.input[r] || (std::isnan(kept) && std::isnan(param.input[r])));
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Normalising divides by the greatest signed value, not the greatest magnitude: { -8, 2, 4 } is
// divided by 4, and { -2, -4 } by -2, which makes both positive. It comes before the logarithm: 1
// / 100 gives 20 * log10(0.01) = -40. The logarithm of 0 is minus infinity and that of a negative
// value NaN, and both are kept in the table.
INSTANTIATE_TEST_SUITE_P(Views, ChartXYPlotViewTest,
  ::testing::Values(ViewCase{ "none", false, false, 10, { 1, 10, 100 }, { 1, 10, 100 } },
    ViewCase{ "logFactor10", false, true, 10, { 100, 1000 }, { 20, 30 } },
    ViewCase{ "logFactor20", false, true, 20, { 100, 1 }, { 40, 0 } },
    ViewCase{ "logOfZeroAndNegative", false, true, 10, { 0, -1 }, { -kInf, kNaN } },
    ViewCase{ "normalized", true, false, 10, { 2, 4, 8 }, { 0.25, 0.5, 1 } },
    ViewCase{
      "normalizedByGreatestNotLargestMagnitude", true, false, 10, { -8, 2, 4 }, { -2, 0.5, 1 } },
    ViewCase{ "normalizedNegativeGreatestFlipsSigns", true, false, 10, { -2, -4 }, { 1, 2 } },
    ViewCase{ "normalizedThenLog", true, true, 20, { 1, 10, 100 }, { -40, -20, 0 } }),
  [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(ChartXYPlotViewExtraTest, FlagsTakeEffectOnlyAtUpdateInnerData)
{
  nori::ChartXYPlot plot;
  EXPECT_FALSE(plot.GetLogTheData());
  EXPECT_FALSE(plot.GetNormalizeTheData());
  EXPECT_DOUBLE_EQ(plot.GetLogFactory(), 10.0);
  plot.SetLogTheData(true);
  plot.SetNormalizeTheData(true);
  plot.SetLogFactory(20.0);
  EXPECT_TRUE(plot.GetLogTheData());
  EXPECT_TRUE(plot.GetNormalizeTheData());
  EXPECT_DOUBLE_EQ(plot.GetLogFactory(), 20.0);

  plot.SetInputTable(makeTable({ "X", "A" }, { { 0, 1 }, { 10, 100 } }));
  ASSERT_TRUE(plot.UpdatePlot());
  // The pointer is read again after each rebuild below, which works only because UpdateInnerData
  // refills the same table object that the plots draw.
  vtkTable* working = plot.GetChartXY()->GetPlot(1)->GetInput();
  // UpdatePlot shows the raw values although both flags are already set.
  EXPECT_DOUBLE_EQ(working->GetValue(0, 1).ToDouble(), 10);
  plot.UpdateInnerData();
  // Normalising comes first: 10 / 100 = 0.1, then 20 * log10(0.1) = -20.
  EXPECT_DOUBLE_EQ(working->GetValue(0, 1).ToDouble(), -20);
  // Switching the views off again restores the input values.
  plot.SetLogTheData(false);
  plot.SetNormalizeTheData(false);
  plot.UpdateInnerData();
  EXPECT_DOUBLE_EQ(working->GetValue(0, 1).ToDouble(), 10);
}

TEST(ChartXYPlotViewExtraTest, IntegerColumnsKeepFractionsAndInfinities)
{
  auto table = makeTable({ "X" }, { { 0, 1, 2 } });
  // An integer column can hold neither 2 / 8 = 0.25 nor minus infinity, so the working table needs
  // a floating-point column in its place. That column must carry the same name, because the plots
  // look it up by name.
  vtkNew<vtkIntArray> counts;
  counts->SetName("N");
  for (int v : { 0, 2, 8 })
  {
    counts->InsertNextValue(v);
  }
  table->AddColumn(counts);
  nori::ChartXYPlot plot;
  plot.SetInputTable(table);
  ASSERT_TRUE(plot.UpdatePlot());
  plot.SetNormalizeTheData(true);
  plot.SetLogTheData(true);
  plot.UpdateInnerData();
  vtkTable* working = plot.GetChartXY()->GetPlot(1)->GetInput();
  EXPECT_EQ(working->GetValue(0, 1).ToDouble(), -kInf);
  EXPECT_DOUBLE_EQ(working->GetValue(1, 1).ToDouble(), 10 * std::log10(0.25));
  EXPECT_DOUBLE_EQ(working->GetValue(2, 1).ToDouble(), 0);
  EXPECT_STREQ(working->GetColumnName(1), "N");
  // The plots still find their column by name.
  EXPECT_EQ(working->GetColumnByName("N"), working->GetColumn(1));
  EXPECT_EQ(plot.GetInputTable()->GetValue(1, 1).ToInt(), 2);
}

TEST(ChartXYPlotInputTest, InputIsCopiedNotReferenced)
{
  nori::ChartXYPlot plot;
  auto table = makeTable({ "X", "A" }, { { 0, 1 }, { 5, 6 } });
  plot.SetInputTable(table);
  // Changes the caller's table after the hand-over; the facade must still have the 5.
  table->SetValue(0, 1, vtkVariant(99.0));
  EXPECT_NE(plot.GetInputTable(), table.GetPointer());
  EXPECT_DOUBLE_EQ(plot.GetInputTable()->GetValue(0, 1).ToDouble(), 5);

  // A null table is ignored.
  plot.SetInputTable(nullptr);
  EXPECT_EQ(plot.GetInputTable()->GetNumberOfColumns(), 2);
}

TEST(ChartXYPlotInputTest, PlotIndexAndName)
{
  nori::ChartXYPlot plot;
  EXPECT_TRUE(plot.GetPlotIndexAndName().empty());
  plot.SetInputTable(makeTable({ "x" }, { { 1 } }));
  EXPECT_TRUE(plot.GetPlotIndexAndName().empty());
  // The columns have no rows, since the names do not depend on any values. The last name is
  // written as two literals because a hex escape runs on as long as hex digits follow and would
  // take in the A.
  plot.SetInputTable(makeTable({ "x", "y1", "y2",
                                 "\xce\xbc"
                                 "A" },
    { {}, {}, {}, {} }));
  // The keys are column numbers, so they match the curve numbers UpdatePlotToShow takes, and X at
  // 0 is left out. The names are available without a call to UpdatePlot.
  const std::map<int, QString> names = plot.GetPlotIndexAndName();
  const std::map<int, QString> want = { { 1, "y1" }, { 2, "y2" },
    { 3, QString(QChar(0x03BC)) + "A" } };
  EXPECT_EQ(names, want);
}

} // namespace
