// The left axis options of ChartXYPlot: labels with the digits the range needs, and a floor
// below the peak for level data. Rendered under X, read from the axis as drawn.
#include "ChartXYPlot.h"
#include "vtkMyChartXY.h"

#include <vtkAxis.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

// X 0..N-1; one column per curve.
vtkSmartPointer<vtkTable> makeTable(const std::vector<std::vector<double>>& curves)
{
  auto table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkDoubleArray> x;
  x->SetName("x");
  for (size_t r = 0; r < curves.front().size(); ++r)
  {
    x->InsertNextValue(static_cast<double>(r));
  }
  table->AddColumn(x);
  for (size_t c = 0; c < curves.size(); ++c)
  {
    vtkNew<vtkDoubleArray> y;
    y->SetName(("curve" + std::to_string(c)).c_str());
    for (double v : curves[c])
    {
      y->InsertNextValue(v);
    }
    table->AddColumn(y);
  }
  return table;
}

// N samples from LOW to HIGH along a half sine, so both ends are reached.
std::vector<double> sweep(double low, double high, int n = 41)
{
  std::vector<double> values;
  for (int i = 0; i < n; ++i)
  {
    values.push_back(low + (high - low) * 0.5 * (1 - std::cos(M_PI * i / (n - 1))));
  }
  return values;
}

class ChartYAxisTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->View->GetRenderWindow()->SetSize(600, 400);
    this->View->GetRenderWindow()->SetMultiSamples(0);
    this->View->GetRenderWindow()->OffScreenRenderingOn();
    this->View->GetScene()->AddItem(this->Plot.GetChartXY());
  }
  void show(const std::vector<std::vector<double>>& curves)
  {
    this->Plot.SetInputTable(makeTable(curves));
    this->Plot.UpdateInnerData();
    ASSERT_TRUE(this->Plot.UpdatePlot());
    this->render();
  }
  void render()
  {
    this->Plot.RefreshTheChart();
    this->View->GetRenderWindow()->Render();
  }
  vtkAxis* left() { return this->Plot.GetChartXY()->GetAxis(vtkAxis::LEFT); }

  nori::ChartXYPlot Plot;
  vtkNew<vtkContextView> View;
};

struct RangeCase
{
  const char* name;
  double low;
  double high;
};

class ChartYAxisLabelsTest
  : public ChartYAxisTest
  , public ::testing::WithParamInterface<RangeCase>
{
};

// Every tick label names its tick: distinct texts that read back as the tick's value.
TEST_P(ChartYAxisLabelsTest, LabelsTellTicksApartAndReadAsTheirValues)
{
  this->Plot.SetYAxisLabelsFollowRange(true);
  this->show({ sweep(GetParam().low, GetParam().high) });
  vtkStringArray* labels = this->left()->GetTickLabels();
  vtkDoubleArray* ticks = this->left()->GetTickPositions();
  ASSERT_GE(ticks->GetNumberOfValues(), 3);
  ASSERT_EQ(labels->GetNumberOfValues(), ticks->GetNumberOfValues());
  const double spacing = ticks->GetValue(1) - ticks->GetValue(0);
  std::set<std::string> seen;
  for (vtkIdType i = 0; i < labels->GetNumberOfValues(); ++i)
  {
    const std::string text = labels->GetValue(i);
    SCOPED_TRACE(text);
    EXPECT_TRUE(seen.insert(text).second) << "repeated label";
    EXPECT_NEAR(std::stod(text), ticks->GetValue(i), 0.01 * spacing);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ChartYAxisLabelsTest,
  ::testing::Values(RangeCase{ "picodB", -6e-12, 6e-12 }, RangeCase{ "offset", 99.99, 100.01 },
    RangeCase{ "large", 0, 1e6 }, RangeCase{ "deepdB", -340, 10 },
    RangeCase{ "narrownegative", -1.23e-3, -1.22e-3 }, RangeCase{ "unit", 0, 1 }),
  [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(ChartYAxisTest, LabelsKeepFourFixedDecimalsByDefault)
{
  EXPECT_FALSE(this->Plot.GetYAxisLabelsFollowRange());
  this->show({ sweep(-6e-12, 6e-12) });
  EXPECT_EQ(this->left()->GetNotation(), vtkAxis::FIXED_NOTATION);
  EXPECT_EQ(this->left()->GetPrecision(), 4);
}

// Hand counts: the step is a tenth of the range; digits = ceil(log10(largest / step)) + 1, and
// at least the integer digits of the largest value.
TEST(ChartYAxisDigitsTest, SignificantDigitsForRange)
{
  struct Case
  {
    double low;
    double high;
    int digits;
  };
  const Case cases[] = {
    { -6e-12, 6e-12, 2 }, // 6e-12 / 1.2e-12 = 5
    { 99.99, 100.01, 6 }, // 100.01 / 0.002 = 50005
    { 0, 1, 2 },          // 1 / 0.1 = 10
    { -340, 10, 3 },      // 340 / 35 = 9.7, but 340 has three integer digits
    { 0, 1e6, 7 },        // 1e6 / 1e5 = 10, seven integer digits
    { 5, 5, 6 },          // no range: the %g default
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
    EXPECT_EQ(nori::ChartXYPlot::SignificantDigitsForRange(c.low, c.high), c.digits);
  }
}

// One near-zero sample (-338.7 dB) among levels within 12 dB of the peak.
std::vector<double> deepNotch()
{
  std::vector<double> levels = sweep(-12, 1.5);
  levels[7] = -338.7;
  return levels;
}

TEST_F(ChartYAxisTest, FloorBelowThePeakHoldsTheAxis)
{
  this->Plot.SetYAxisFloorBelowPeak(60);
  this->show({ deepNotch(), sweep(-20, -3) });
  ASSERT_TRUE(this->Plot.IsYAxisFloored());
  EXPECT_EQ(this->left()->GetBehavior(), vtkAxis::FIXED);
  // The peak 1.5 less 60, to the peak and a twentieth of 60 above it.
  EXPECT_DOUBLE_EQ(this->left()->GetMinimum(), 1.5 - 60);
  EXPECT_DOUBLE_EQ(this->left()->GetMaximum(), 1.5 + 3);

  // The notched curve hidden: the rest spans 21.5 dB, no floor, the axis free again.
  this->Plot.UpdatePlotToShow({ 2 });
  this->render();
  EXPECT_FALSE(this->Plot.IsYAxisFloored());
  EXPECT_EQ(this->left()->GetBehavior(), vtkAxis::AUTO);
  EXPECT_LE(this->left()->GetMinimum(), -20);
  EXPECT_GT(this->left()->GetMinimum(), -30);
}

TEST_F(ChartYAxisTest, NoFloorByDefault)
{
  EXPECT_DOUBLE_EQ(this->Plot.GetYAxisFloorBelowPeak(), 0);
  this->show({ deepNotch() });
  EXPECT_FALSE(this->Plot.IsYAxisFloored());
  EXPECT_LE(this->left()->GetMinimum(), -338.7);
}

} // namespace
