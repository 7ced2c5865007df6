// Default look and appearance setters of the XY chart, checked on the VTK objects and on pixels.
#include "ChartXYPlot.h"
#include "vtkMyChartXY.h"

#include "RenderHelpers.h"
#include "TableFixtures.h"

#include <vtkAxis.h>
#include <vtkChartLegend.h>
#include <vtkContextMouseEvent.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNamedColors.h>
#include <vtkNew.h>
#include <vtkPen.h>
#include <vtkPlot.h>
#include <vtkPlotPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>

#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{

using nori::test::Rgb;

// X 0..4 with curve A rising in the lower half and curve B in the upper half.
vtkSmartPointer<vtkTable> makeTable()
{
  // Over a shared axis from 0 to 10, A covers 0 to 4 and B covers 6 to 10. The curves never cross,
  // so a pixel count in the upper part of the plot cannot pick up the line of A.
  return nori::test::columnTable(
    { "X", "A", "B" }, { { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 }, { 6, 7, 8, 9, 10 } });
}

std::array<double, 3> colourOf(vtkTextProperty* property)
{
  double rgb[3];
  property->GetColor(rgb);
  return { rgb[0], rgb[1], rgb[2] };
}

std::array<double, 3> named(const char* name)
{
  vtkNew<vtkNamedColors> colours;
  const vtkColor3d c = colours->GetColor3d(name);
  return { c[0], c[1], c[2] };
}

Rgb penColour(vtkPlot* plot)
{
  unsigned char rgb[3];
  plot->GetPen()->GetColor(rgb);
  return { rgb[0], rgb[1], rgb[2] };
}

TEST(ChartXYAppearanceDefaultsTest, NewChartLook)
{
  // No table is set and UpdatePlot is not called, so the values read here come from building the
  // facade alone. Later the behaviour and range of the left axis depend on the data.
  nori::ChartXYPlot plot;
  nori::vtkMyChartXY* chart = plot.GetChartXY();
  EXPECT_EQ(chart->GetTitle(), std::string("helicopter_RCS"));
  EXPECT_EQ(chart->GetTitleProperties()->GetFontSize(), 36);
  EXPECT_EQ(colourOf(chart->GetTitleProperties()), named("Banana"));

  vtkAxis* left = chart->GetAxis(vtkAxis::LEFT);
  EXPECT_EQ(left->GetNotation(), vtkAxis::FIXED_NOTATION);
  EXPECT_EQ(left->GetPrecision(), 4);
  EXPECT_EQ(left->GetTitle(), std::string("RCS(dBsm)"));
  EXPECT_DOUBLE_EQ(left->GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(left->GetMaximum(), 1.0);
  EXPECT_EQ(left->GetNumberOfTicks(), -1);
  EXPECT_EQ(left->GetBehavior(), vtkAxis::FIXED);

  vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM);
  EXPECT_EQ(bottom->GetTitle(), std::string("Theta(deg)"));
  EXPECT_EQ(bottom->GetNumberOfTicks(), -1);
  // An untouched axis supplies VTK's own defaults. Comparing with it checks that the bottom axis
  // keeps them, without writing their values down here.
  vtkNew<vtkAxis> stock;
  EXPECT_EQ(bottom->GetNotation(), stock->GetNotation());
  EXPECT_EQ(bottom->GetPrecision(), stock->GetPrecision());
  EXPECT_EQ(bottom->GetBehavior(), vtkAxis::AUTO);

  for (vtkAxis* axis : { left, bottom })
  {
    SCOPED_TRACE(axis->GetTitle());
    EXPECT_EQ(axis->GetTitleProperties()->GetFontSize(), 24);
    EXPECT_EQ(axis->GetTitleProperties()->GetFontFamily(), VTK_COURIER);
    EXPECT_EQ(colourOf(axis->GetTitleProperties()), named("orange"));
    EXPECT_EQ(axis->GetLabelProperties()->GetFontSize(), 15);
    EXPECT_EQ(colourOf(axis->GetLabelProperties()), named("orange"));
  }

  EXPECT_TRUE(chart->GetAutoAxes());
  EXPECT_TRUE(chart->GetShowLegend());
  vtkChartLegend* legend = chart->GetLegend();
  EXPECT_EQ(legend->GetLabelSize(), 20);
  EXPECT_EQ(legend->GetHorizontalAlignment(), vtkChartLegend::RIGHT);
  EXPECT_EQ(legend->GetVerticalAlignment(), vtkChartLegend::TOP);
  // An inline legend is drawn over the plot area and takes no room from it, which is why the pixel
  // counts of the render tests can include its sample lines.
  EXPECT_TRUE(legend->GetInline());
  EXPECT_TRUE(legend->GetDragEnabled());
}

// Each text setter reaches its own text property and no other one.
struct TextTarget
{
  const char* name;
  // Empty for the legend, whose row has no colour setter. Calling an empty std::function throws
  // std::bad_function_call, so it has to be tested before the call.
  std::function<void(nori::ChartXYPlot&, double, double, double)> setColour;
  std::function<void(nori::ChartXYPlot&, const QString&)> setFont;
  std::function<vtkTextProperty*(nori::vtkMyChartXY*)> property;
};

std::vector<TextTarget> textTargets()
{
  using P = nori::ChartXYPlot;
  using C = nori::vtkMyChartXY;
  return {
    { "chartTitle", [](P& p, double r, double g, double b) { p.ChangeTitleColor(r, g, b); },
      [](P& p, const QString& f) { p.SetChartTitlefontPath(f); },
      [](C* c) { return c->GetTitleProperties(); } },
    { "xTitle", [](P& p, double r, double g, double b) { p.ChangeXAxisTitleColor(r, g, b); },
      [](P& p, const QString& f) { p.SetXAxisTitlefontPath(f); },
      [](C* c) { return c->GetAxis(vtkAxis::BOTTOM)->GetTitleProperties(); } },
    { "xLabel", [](P& p, double r, double g, double b) { p.ChangeXAxisLabelColor(r, g, b); },
      [](P& p, const QString& f) { p.SetXAxisLabelfontPath(f); },
      [](C* c) { return c->GetAxis(vtkAxis::BOTTOM)->GetLabelProperties(); } },
    { "yTitle", [](P& p, double r, double g, double b) { p.ChangeYAxisTitleColor(r, g, b); },
      [](P& p, const QString& f) { p.SetYAxisTitlefontPath(f); },
      [](C* c) { return c->GetAxis(vtkAxis::LEFT)->GetTitleProperties(); } },
    { "yLabel", [](P& p, double r, double g, double b) { p.ChangeYAxisLabelColor(r, g, b); },
      [](P& p, const QString& f) { p.SetYAxisLabelfontPath(f); },
      [](C* c) { return c->GetAxis(vtkAxis::LEFT)->GetLabelProperties(); } },
    { "legend", nullptr, [](P& p, const QString& f) { p.SetLegendFontPath(f); },
      [](C* c) { return c->GetLegend()->GetLabelProperties(); } },
  };
}

TEST(ChartXYAppearanceSetterTest, ColourAndFontSettersReachOnlyTheirTextProperty)
{
  const std::vector<TextTarget> targets = textTargets();
  // The bytes spell an accented directory name in UTF-8, so a setter that dropped or mangled
  // non-ASCII characters would fail. The file need not exist, because this test draws nothing.
  const QString font = QString::fromUtf8("/fonts/\xc3\xa9t\xc3\xa9/Sans.ttf");
  for (const TextTarget& target : targets)
  {
    SCOPED_TRACE(target.name);
    // A new plot for each target keeps the changes of one round out of the next. The two lists of
    // earlier values are filled in the order of targets, so index i means the same text in all
    // three.
    nori::ChartXYPlot plot;
    std::vector<std::array<double, 3>> before;
    std::vector<int> familiesBefore;
    for (const TextTarget& other : targets)
    {
      before.push_back(colourOf(other.property(plot.GetChartXY())));
      familiesBefore.push_back(other.property(plot.GetChartXY())->GetFontFamily());
    }
    if (target.setColour)
    {
      target.setColour(plot, 0.25, 0.5, 0.75);
    }
    target.setFont(plot, font);
    for (size_t i = 0; i < targets.size(); ++i)
    {
      vtkTextProperty* property = targets[i].property(plot.GetChartXY());
      // This compares pointers, not characters. It works because both sides come from the same
      // vector and the rows use different literals; rows from two separate calls would need a
      // string comparison.
      if (targets[i].name == target.name)
      {
        if (target.setColour)
        {
          EXPECT_EQ(colourOf(property), (std::array<double, 3>{ 0.25, 0.5, 0.75 }));
        }
        EXPECT_EQ(property->GetFontFamily(), VTK_FONT_FILE);
        ASSERT_NE(property->GetFontFile(), nullptr);
        EXPECT_EQ(std::string(property->GetFontFile()), font.toLocal8Bit().toStdString());
      }
      else
      {
        EXPECT_EQ(colourOf(property), before[i]) << targets[i].name;
        EXPECT_EQ(property->GetFontFamily(), familiesBefore[i]) << targets[i].name;
      }
    }
  }
}

TEST(ChartXYAppearanceSetterTest, TitlesSizesAndRanges)
{
  nori::ChartXYPlot plot;
  nori::vtkMyChartXY* chart = plot.GetChartXY();
  const QString gain = QString::fromUtf8("Gain \xce\xbc (dB)");
  plot.SetChartTitle(gain);
  plot.ChangeXAxisTitle("Phi(deg)");
  plot.ChangeYAxisTitle("Gain(dBi)");
  plot.ChangeTitlSize(12);
  EXPECT_EQ(chart->GetTitle(), gain.toStdString());
  EXPECT_EQ(chart->GetAxis(vtkAxis::BOTTOM)->GetTitle(), std::string("Phi(deg)"));
  EXPECT_EQ(chart->GetAxis(vtkAxis::LEFT)->GetTitle(), std::string("Gain(dBi)"));
  EXPECT_EQ(chart->GetTitleProperties()->GetFontSize(), 12);

  // Nothing is drawn between setting and reading, so the limits come back as given. On the AUTO
  // bottom axis they can be replaced once the chart works out its bounds from the plots.
  plot.SetXAxisLabelRangeMin(-90);
  plot.SetXAxisLabelRangeMax(90);
  plot.SetYAxisLabelRangeMin(-40);
  plot.SetYAxisLabelRangeMax(5);
  EXPECT_DOUBLE_EQ(chart->GetAxis(vtkAxis::BOTTOM)->GetMinimum(), -90);
  EXPECT_DOUBLE_EQ(chart->GetAxis(vtkAxis::BOTTOM)->GetMaximum(), 90);
  EXPECT_DOUBLE_EQ(chart->GetAxis(vtkAxis::LEFT)->GetMinimum(), -40);
  EXPECT_DOUBLE_EQ(chart->GetAxis(vtkAxis::LEFT)->GetMaximum(), 5);
  // The behaviour stays as it was.
  EXPECT_EQ(chart->GetAxis(vtkAxis::BOTTOM)->GetBehavior(), vtkAxis::AUTO);
  EXPECT_EQ(chart->GetAxis(vtkAxis::LEFT)->GetBehavior(), vtkAxis::FIXED);

  plot.SetLegendOn(false);
  EXPECT_FALSE(chart->GetShowLegend());
  plot.SetLegendOn(true);
  EXPECT_TRUE(chart->GetShowLegend());
  plot.SetLegendFontSizeTitle(12);
  EXPECT_EQ(chart->GetLegend()->GetLabelSize(), 12);
  EXPECT_EQ(chart->GetLegend()->GetLabelProperties()->GetFontSize(), 12);
}

// Gives each test a chart of two curves with five plots: plot 0 holds the chosen points, plot 2c -
// 1 the line of curve c and plot 2c its markers. Curve 2 is therefore plots 3 and 4. The line and
// point setters take the curve number, while GetPlot takes the plot number.
class ChartXYCurveSetterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Plot.SetInputTable(makeTable());
    ASSERT_TRUE(this->Plot.UpdatePlot());
  }
  vtkPlotPoints* points(int index)
  {
    // vtkPlotLine derives from vtkPlotPoints, so the cast also succeeds for the line plots at odd
    // indices. Pass an even index to get markers; a plot of an unrelated kind gives null.
    return vtkPlotPoints::SafeDownCast(this->Plot.GetChartXY()->GetPlot(index));
  }
  nori::ChartXYPlot Plot;
};

TEST_F(ChartXYCurveSetterTest, LineSettersActOnTheLineOnly)
{
  nori::vtkMyChartXY* chart = this->Plot.GetChartXY();
  const Rgb markersBefore = penColour(chart->GetPlot(4));
  this->Plot.SetLineColor(2, 0, 0, 0, 255);
  this->Plot.SetLineType(2, nori::ChartXYPlot::DashLine);
  EXPECT_EQ(penColour(chart->GetPlot(3)), (Rgb{ 0, 0, 0 }));
  EXPECT_EQ(chart->GetPlot(3)->GetPen()->GetLineType(), vtkPen::DASH_LINE);
  EXPECT_EQ(penColour(chart->GetPlot(4)), markersBefore);
  EXPECT_EQ(penColour(chart->GetPlot(1)), (Rgb{ 255, 0, 0 }));
  EXPECT_EQ(chart->GetPlot(1)->GetPen()->GetLineType(), vtkPen::SOLID_LINE);

  // The table's colour comes back when the curve is shown.
  this->Plot.UpdatePlotToShow({ 1, 2 });
  // Showing curve 2 gives it colour entry 2, blue. UpdatePlot had given it entry 1, grey-blue, so
  // neither the black set above nor the first colour remains.
  EXPECT_EQ(penColour(chart->GetPlot(3)), (Rgb{ 0, 0, 255 }));
}

TEST_F(ChartXYCurveSetterTest, PointSettersActOnTheMarkersOnly)
{
  this->Plot.SetPointType(2, nori::ChartXYPlot::SquarePoint, 12.0f);
  this->Plot.SetPointColor(2, 10, 20, 30, 255);
  EXPECT_EQ(this->points(4)->GetMarkerStyle(), vtkPlotPoints::SQUARE);
  EXPECT_FLOAT_EQ(this->points(4)->GetMarkerSize(), 12.0f);
  EXPECT_EQ(penColour(this->points(4)), (Rgb{ 10, 20, 30 }));
  EXPECT_EQ(this->points(2)->GetMarkerStyle(), vtkPlotPoints::CIRCLE);
  EXPECT_EQ(penColour(this->Plot.GetChartXY()->GetPlot(3)), (Rgb{ 128, 158, 173 }));

  // Index 0: the chosen-point markers.
  this->Plot.SetPointType(0, nori::ChartXYPlot::CrossPoint, 7.0f);
  // 2 * 0 = 0 leads to the chosen-point plot, so 0 is a valid index for the point setters although
  // no curve has that number.
  EXPECT_EQ(this->Plot.GetChosenPointPlot()->GetMarkerStyle(), vtkPlotPoints::CROSS);
  EXPECT_FLOAT_EQ(this->Plot.GetChosenPointPlot()->GetMarkerSize(), 7.0f);
}

TEST_F(ChartXYCurveSetterTest, LegendTitleTakesTheChartPlotIndex)
{
  // Plot 3 is the line of curve 2 and plot 2 the markers of curve 1. Passing a curve number here
  // would rename the wrong plot.
  this->Plot.ChangeLegendTitle(3, "second");
  this->Plot.ChangeLegendTitle(2, "markers of the first");
  EXPECT_EQ(this->Plot.GetChartXY()->GetPlot(3)->GetLabel(), std::string("second"));
  EXPECT_EQ(this->Plot.GetChartXY()->GetPlot(2)->GetLabel(), std::string("markers of the first"));
  EXPECT_EQ(this->Plot.GetChartXY()->GetPlot(1)->GetLabel(), std::string("A"));
}

TEST_F(ChartXYCurveSetterTest, IndicesNamingNoPlotAreIgnored)
{
  nori::vtkMyChartXY* chart = this->Plot.GetChartXY();
  std::vector<Rgb> colours;
  std::vector<std::string> labels;
  for (int p = 0; p < 5; ++p)
  {
    colours.push_back(penColour(chart->GetPlot(p)));
    labels.push_back(chart->GetPlot(p)->GetLabel());
  }
  // With two curves, 3 is the first number past the end: its plots would be 5 and 6, and the chart
  // stops at 4. The negative numbers would give plots below 0.
  for (int i : { -3, -1, 3, 100 })
  {
    this->Plot.SetLineColor(i, 1, 2, 3, 255);
    this->Plot.SetLineType(i, nori::ChartXYPlot::DotLine);
    this->Plot.SetPointColor(i, 1, 2, 3, 255);
    this->Plot.SetPointType(i, nori::ChartXYPlot::PlusPoint, 30.0f);
  }
  for (int plotIndex : { -5, -1, 5, 100 })
  {
    this->Plot.ChangeLegendTitle(plotIndex, "nothing");
  }
  // Line index 0 would be plot -1: nothing, not the chosen-point plot.
  this->Plot.SetLineColor(0, 1, 2, 3, 255);
  this->Plot.SetLineType(0, nori::ChartXYPlot::DotLine);
  for (int p = 0; p < 5; ++p)
  {
    SCOPED_TRACE(p);
    EXPECT_EQ(penColour(chart->GetPlot(p)), colours[p]);
    EXPECT_EQ(chart->GetPlot(p)->GetLabel(), labels[p]);
    EXPECT_NE(chart->GetPlot(p)->GetPen()->GetLineType(), vtkPen::DOT_LINE);
  }
  EXPECT_EQ(this->Plot.GetChosenPointPlot()->GetMarkerStyle(), vtkPlotPoints::DIAMOND);
}

// The chart in a host's context view, rendered under X.
class ChartXYRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->View->GetRenderWindow()->SetSize(600, 400);
    // Multisampling would mix edge pixels with the white background and lower the counts of pure
    // curve colours.
    this->View->GetRenderWindow()->SetMultiSamples(0);
    this->View->GetRenderWindow()->OffScreenRenderingOn();
    this->View->GetRenderer()->SetBackground(1, 1, 1);
    this->View->GetScene()->AddItem(this->Plot.GetChartXY());
    this->Plot.SetInputTable(makeTable());
    ASSERT_TRUE(this->Plot.UpdatePlot());
  }
  vtkSmartPointer<vtkImageData> grab(const std::string& name)
  {
    auto image = nori::test::grabImage(this->View->GetRenderWindow());
    nori::test::writePng(image, "chart_" + name);
    return image;
  }
  // Pixels of COLOUR inside the plot area (the legend lies in it too).
  int inPlotArea(vtkImageData* image, const Rgb& colour)
  {
    // These are the lower left and upper right corners of the plot area in pixels. The chart sets
    // them when it lays itself out for drawing, so call this after a grab; before one they match
    // no picture.
    const int* p1 = this->Plot.GetChartXY()->GetPoint1();
    const int* p2 = this->Plot.GetChartXY()->GetPoint2();
    return nori::test::countColor(image, colour, 10, p1[0], p1[1], p2[0] + 1, p2[1] + 1);
  }
  // Members are destroyed in reverse order, so the view, whose scene holds the chart, goes before
  // the facade.
  nori::ChartXYPlot Plot;
  vtkNew<vtkContextView> View;
};

// These are the first three entries of the colour table. After UpdatePlot curve c has entry c - 1,
// so curves 1 and 2 are red and grey-blue; after UpdatePlotToShow it has entry c, which makes
// curve 2 blue.
const Rgb kRed = { 255, 0, 0 };
const Rgb kGreyBlue = { 128, 158, 173 };
const Rgb kBlue = { 0, 0, 255 };

TEST_F(ChartXYRenderTest, CurvesDrawInTableColoursAndHiddenCurvesVanish)
{
  auto both = this->grab("both_curves");
  EXPECT_GT(this->inPlotArea(both, kRed), 200);
  EXPECT_GT(this->inPlotArea(both, kGreyBlue), 200);
  EXPECT_EQ(this->inPlotArea(both, kBlue), 0);

  this->Plot.UpdatePlotToShow({ 2 });
  auto second = this->grab("second_curve_only");
  // Counted without the plot-area bounds, so a legend entry left behind for the hidden curve would
  // fail as well.
  EXPECT_EQ(nori::test::countColor(second, kRed), 0);
  EXPECT_EQ(nori::test::countColor(second, kGreyBlue), 0);
  EXPECT_GT(this->inPlotArea(second, kBlue), 200);
}

TEST_F(ChartXYRenderTest, LineAndMarkerColoursAreSetApart)
{
  const Rgb green = { 0, 255, 0 };
  const Rgb cyan = { 0, 255, 255 };
  this->Plot.SetLineColor(1, 0, 255, 0, 255);
  auto lineOnly = this->grab("first_line_green");
  EXPECT_GT(this->inPlotArea(lineOnly, green), 200);
  // The markers keep the table's red.
  EXPECT_GT(this->inPlotArea(lineOnly, kRed), 20);

  this->Plot.SetPointColor(1, 0, 255, 255, 255);
  auto markersToo = this->grab("first_markers_cyan");
  EXPECT_EQ(nori::test::countColor(markersToo, kRed), 0);
  EXPECT_GT(this->inPlotArea(markersToo, cyan), 20);
}

TEST_F(ChartXYRenderTest, ChosenPointsDrawAsMarkers)
{
  const Rgb magenta = { 255, 0, 255 };
  this->Plot.SetPointColor(0, 255, 0, 255, 255);
  auto none = this->grab("no_chosen_points");
  EXPECT_EQ(nori::test::countColor(none, magenta), 0);

  this->Plot.setMarkerEnable(true);
  vtkContextMouseEvent left;
  left.SetButton(vtkContextMouseEvent::LEFT_BUTTON);
  // The slot is called directly with chart coordinates, so no mouse event has to travel through
  // the window. Both points are rows of the table: A is 1 at X = 1 and B is 9 at X = 3.
  this->Plot.slotAddRemoveChosenPoints(vtkVector2f(1, 1), vtkVector2f(1, 1), left);
  this->Plot.slotAddRemoveChosenPoints(vtkVector2f(3, 9), vtkVector2f(3, 9), left);
  auto two = this->grab("two_chosen_points");
  const int drawn = this->inPlotArea(two, magenta);
  EXPECT_GT(drawn, 40);

  vtkContextMouseEvent right;
  right.SetButton(vtkContextMouseEvent::RIGHT_BUTTON);
  // The right button at the same place removes the second point. The count must fall but not to
  // zero, because the marker at (1, 1) stays.
  this->Plot.slotAddRemoveChosenPoints(vtkVector2f(3, 9), vtkVector2f(3, 9), right);
  auto one = this->grab("one_chosen_point");
  EXPECT_GT(this->inPlotArea(one, magenta), 10);
  EXPECT_LT(this->inPlotArea(one, magenta), drawn);
}

TEST_F(ChartXYRenderTest, LegendSitsTopRightAndCanBeHidden)
{
  // The legend's sample line of curve A is the only red in the top right corner: curve A runs
  // through the lower half of the plot.
  auto shown = this->grab("legend_on");
  const int* p2 = this->Plot.GetChartXY()->GetPoint2();
  const int* p1 = this->Plot.GetChartXY()->GetPoint1();
  const int midX = (p1[0] + p2[0]) / 2;
  // The box starts three quarters of the way up. With corners at y = 50 and y = 370 that is 50 +
  // 320 * 3 / 4 = 290; multiplying first keeps the integer division from turning 3 / 4 into 0.
  // Curve A ends at 4 while the axis has to reach 10 for curve B, so it stays below the box.
  const int highY = p1[1] + (p2[1] - p1[1]) * 3 / 4;
  EXPECT_GT(nori::test::countColor(shown, kRed, 10, midX, highY, p2[0] + 1, p2[1] + 1), 10);

  this->Plot.SetLegendOn(false);
  auto hidden = this->grab("legend_off");
  // midX and highY are still those of the first picture, which works because hiding an inline
  // legend does not resize the plot area.
  EXPECT_EQ(nori::test::countColor(hidden, kRed, 10, midX, highY, p2[0] + 1, p2[1] + 1), 0);
  EXPECT_GT(this->inPlotArea(hidden, kRed), 200);
}

TEST_F(ChartXYRenderTest, TitleDrawsInItsColourAndFontFile)
{
  const std::array<double, 3> banana = named("Banana");
  // Adding 0.5 before the cut to int rounds to the nearest byte: 0.5 * 255 + 0.5 = 128. Without it
  // a channel stored a hair under its value would come out one too low.
  const Rgb bananaRgb = { int(banana[0] * 255 + 0.5), int(banana[1] * 255 + 0.5),
    int(banana[2] * 255 + 0.5) };
  auto image = this->grab("title_default");
  const int* p2 = this->Plot.GetChartXY()->GetPoint2();
  // Starting at the top edge of the plot area leaves the strip that holds the title, so nothing
  // drawn below that edge is counted.
  EXPECT_GT(nori::test::countColor(image, bananaRgb, 10, 0, p2[1]), 30);

  const QString font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!QFileInfo::exists(font))
  {
    // GTEST_SKIP returns from the test, so only the font part is left out; the check of the
    // default title has already run.
    GTEST_SKIP() << "no DejaVu font to draw with";
  }
  this->Plot.SetChartTitlefontPath(font);
  this->Plot.ChangeTitleColor(0, 0, 1);
  auto withFont = this->grab("title_font_file");
  EXPECT_EQ(nori::test::countColor(withFont, bananaRgb, 10, 0, p2[1]), 0);
  EXPECT_GT(nori::test::countColor(withFont, kBlue, 10, 0, p2[1]), 30);
}

// Two constant curves at different levels (a flat |S11| and |S21|): the fixed axis holds both.
TEST_F(ChartXYRenderTest, ConstantCurvesKeepAFixedAxisThatHoldsThemAll)
{
  auto table = makeTable();
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    table->SetValue(r, 1, vtkVariant(-9.54));
    table->SetValue(r, 2, vtkVariant(-3.52));
  }
  this->Plot.SetInputTable(table);
  ASSERT_TRUE(this->Plot.UpdatePlot());
  auto image = this->grab("constant_curves");
  vtkAxis* left = this->Plot.GetChartXY()->GetAxis(vtkAxis::LEFT);
  EXPECT_EQ(left->GetBehavior(), vtkAxis::FIXED);
  // The limits lie 0.5 outside the lowest and highest value: -9.54 - 0.5 = -10.04 and -3.52 + 0.5
  // = -3.02. They are read after the picture is taken, so drawing must leave them alone too.
  EXPECT_DOUBLE_EQ(left->GetMinimum(), -10.04);
  EXPECT_DOUBLE_EQ(left->GetMaximum(), -3.02);
  EXPECT_GT(this->inPlotArea(image, kRed), 200);
  EXPECT_GT(this->inPlotArea(image, kGreyBlue), 200);
}

} // namespace
