/*
 * Checks the provider that turns a table of theta rows and phi columns into points for polar
 * plots. A table goes in through setInputTable, update reads the titles and the header values, and
 * the cut methods then append to two point sets, one for the plot plane and one with theta, phi
 * and value. Further tests cover the smallest value of chosen cuts, the lines printed for unusable
 * headers and indexes, a provider without a table, and copies. Where output is compared, the
 * StdoutCapture has to be created before the call that prints.
 */
#include "PolarCoordinateSystemDataProvider.h"

#include "OutputCapture.h"

#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using nori::PolarCoordinateSystemDataProvider;
using nori::test::StdoutCapture;
using Point = std::array<double, 3>;
using Strings = std::vector<std::string>;

namespace
{

// Column 0 an int column (as the reader makes of whole theta values), the others double columns.
vtkSmartPointer<vtkTable> makeTable(
  const Strings& names, const std::vector<std::vector<double>>& rows)
{
  auto table = vtkSmartPointer<vtkTable>::New();
  for (size_t c = 0; c < names.size(); ++c)
  {
    vtkSmartPointer<vtkDataArray> column;
    if (c == 0)
    {
      column = vtkSmartPointer<vtkIntArray>::New();
    }
    else
    {
      column = vtkSmartPointer<vtkDoubleArray>::New();
    }
    column->SetName(names[c].c_str());
    // Sizes the column before the loop, because SetComponent writes in place and does not grow the
    // array. With no rows the columns exist but are empty, which one test below relies on.
    column->SetNumberOfTuples(static_cast<vtkIdType>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
    {
      // Each row needs at least as many values as there are names. SetComponent converts to the
      // column's type, so a fractional theta would lose its fraction in the int column.
      column->SetComponent(static_cast<vtkIdType>(r), 0, rows[r][c]);
    }
    table->AddColumn(column);
  }
  return table;
}

// The size is asserted first so that the loop cannot read past the last point. A failed ASSERT
// leaves only this helper; the calling test goes on.
void expectPoints(vtkPoints* points, const std::vector<Point>& expected)
{
  ASSERT_EQ(points->GetNumberOfPoints(), static_cast<vtkIdType>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
  {
    double p[3];
    points->GetPoint(static_cast<vtkIdType>(i), p);
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(p[k], expected[i][k], 1e-12) << "point " << i << " coordinate " << k;
    }
  }
}

// Theta 0, 30, 90, 180 rows; phi 0 and 90 columns.
class PolarDataProviderTest : public ::testing::Test
{
protected:
  // Runs update once before every test of the fixture, so a test that calls it again sees the
  // effect of a second update.
  void SetUp() override
  {
    this->Table = makeTable(
      { "Theta", "Phi=0", "Phi=90" }, { { 0, 1, 5 }, { 30, 4, 6 }, { 90, 3, 2 }, { 180, -2, 7 } });
    this->Provider.setInputTable(this->Table);
    this->Provider.update();
    // Double points, so that coordinates compare to 1e-12.
    this->Plot->SetDataTypeToDouble();
    this->Angles->SetDataTypeToDouble();
  }

  vtkSmartPointer<vtkTable> Table;
  PolarCoordinateSystemDataProvider Provider;
  // Both sets start empty and are filled by the cut methods. Plot takes x, y and 0; Angles takes
  // theta, phi and the value.
  vtkNew<vtkPoints> Plot;
  vtkNew<vtkPoints> Angles;
};

} // namespace

TEST_F(PolarDataProviderTest, ReadsTitlesThetaAndPhi)
{
  EXPECT_EQ(this->Provider.GetXTitles(), (Strings{ "THETA", "PHI" }));
  EXPECT_EQ(this->Provider.GetYTitles(), (Strings{ "THETA", "PHI" }));
  EXPECT_EQ(this->Provider.getThetaHeadersValues(), (std::vector<double>{ 0, 30, 90, 180 }));
  EXPECT_EQ(this->Provider.getPhiHeadersValues(), (std::vector<double>{ 0, 90 }));
}

TEST_F(PolarDataProviderTest, SecondUpdateAddsTitlesButRefillsTheValues)
{
  // Titles are appended on each update, so two become four. Theta and phi values are replaced
  // instead: they stay at 4 and 2 and do not grow to 8 and 4.
  this->Provider.update();
  EXPECT_EQ(this->Provider.GetXTitles(), (Strings{ "THETA", "PHI", "THETA", "PHI" }));
  EXPECT_EQ(this->Provider.getThetaHeadersValues().size(), 4u);
  EXPECT_EQ(this->Provider.getPhiHeadersValues().size(), 2u);
}

// Column names of one table and the two title lists expected after a single update.
struct TitleCase
{
  Strings names;
  Strings xTitles;
  Strings yTitles;
};

class PolarDataProviderTitles : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(PolarDataProviderTitles, FollowTheTitleRule)
{
  const TitleCase& c = GetParam();
  // One row of ones as wide as the header; the titles depend on the names alone.
  auto table = makeTable(c.names, { std::vector<double>(c.names.size(), 1.0) });
  PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(table);
  StdoutCapture out; // an empty phi name reports its column
  provider.update();
  EXPECT_EQ(provider.GetXTitles(), c.xTitles);
  EXPECT_EQ(provider.GetYTitles(), c.yTitles);
}

// A title is the part of the name before the equals sign, trimmed and in upper case. For a theta
// and phi pair both lists get both titles. For other pairs X gets the first and Y the second, so
// "Theta" with "Gain=0" gives THETA and GAIN. A single column gives no titles at all.
INSTANTIATE_TEST_SUITE_P(Cases, PolarDataProviderTitles,
  ::testing::Values(TitleCase{ { " theta ", " phi = 10" }, { "THETA", "PHI" }, { "THETA", "PHI" } },
    TitleCase{ { "Theta", "Gain=0" }, { "THETA" }, { "GAIN" } },
    TitleCase{ { "Angle", "Phi=0" }, { "ANGLE" }, { "PHI" } },
    TitleCase{ { "Theta", "" }, { "THETA" }, { "" } }, TitleCase{ { "Theta" }, {}, {} }));

// Index 1 is the column Phi=90 with the values 5, 6, 2, 7. Each value v goes to (v cos theta, v
// sin theta, 0), so 6 at theta 30 lands at y = 3. Phi does not turn the plot point; it is only
// recorded in Angles.
TEST_F(PolarDataProviderTest, FixedPhiCutLiesInThePlotPlane)
{
  this->Provider.getFixedPhiArrayByIndex(1, 0.0, this->Plot, this->Angles);
  const double c30 = std::cos(M_PI / 6);
  expectPoints(this->Plot, { { 5, 0, 0 }, { 6 * c30, 3, 0 }, { 2 * std::cos(M_PI / 2), 2, 0 },
                             { -7, 7 * std::sin(M_PI), 0 } });
  expectPoints(this->Angles, { { 0, 90, 5 }, { 30, 90, 6 }, { 90, 90, 2 }, { 180, 90, 7 } });
}

TEST_F(PolarDataProviderTest, CutsAppendAndApplyTheShift)
{
  // Two calls into the same sets give 4 + 4 points, so index 7 is the last row of the second cut.
  // The shift has to be added before the projection: an unshifted -2 at theta 180 would land at x
  // = +2, while 8 lands at -8.
  this->Provider.getFixedPhiArrayByIndex(0, 10.0, this->Plot, this->Angles);
  this->Provider.getFixedPhiArrayByIndex(0, 10.0, this->Plot, this->Angles);
  ASSERT_EQ(this->Plot->GetNumberOfPoints(), 8);
  // Row 3 of phi 0 is -2, shifted to 8 at theta 180.
  double p[3];
  this->Plot->GetPoint(7, p);
  EXPECT_NEAR(p[0], -8.0, 1e-12);
  this->Angles->GetPoint(7, p);
  EXPECT_DOUBLE_EQ(p[2], 8.0);
}

// With theta fixed the distance from the centre is v sin theta and the direction is phi. At theta
// 30 the values 4 and 6 therefore become (2, 0) and (0, 3).
TEST_F(PolarDataProviderTest, FixedThetaCutIsTheSphereSeenFromAbove)
{
  this->Provider.getFixedThetaArrayByIndex(1, 0.0, this->Plot, this->Angles); // theta 30: 4, 6
  const double s30 = std::sin(M_PI / 6);
  expectPoints(this->Plot, { { 4 * s30, 0, 0 }, { 6 * s30 * std::cos(M_PI / 2), 6 * s30, 0 } });
  expectPoints(this->Angles, { { 30, 0, 4 }, { 30, 90, 6 } });
  double p[3];
  this->Plot->GetPoint(0, p);
  // Repeats the first coordinate as a plain number, independent of the sine used to build the
  // expected points.
  EXPECT_NEAR(p[0], 2.0, 1e-12);
}

TEST_F(PolarDataProviderTest, IndexesOutsideTheTableAppendNothing)
{
  // Valid indexes are 0 to 1 for phi and 0 to 3 for theta, so 2 and 4 are the first ones past the
  // end. Five calls give four lines, because the null point set is skipped without a message.
  StdoutCapture out;
  this->Provider.getFixedPhiArrayByIndex(2, 0.0, this->Plot, this->Angles);
  this->Provider.getFixedPhiArrayByIndex(-1, 0.0, this->Plot, this->Angles);
  this->Provider.getFixedThetaArrayByIndex(4, 0.0, this->Plot, this->Angles);
  this->Provider.getFixedThetaArrayByIndex(-3, 0.0, this->Plot, this->Angles);
  this->Provider.getFixedPhiArrayByIndex(0, 0.0, nullptr, this->Angles);
  EXPECT_EQ(this->Plot->GetNumberOfPoints(), 0);
  EXPECT_EQ(this->Angles->GetNumberOfPoints(), 0);
  EXPECT_EQ(out.lines(), (QStringList{ "Phi index 2 out of range!", "Phi index -1 out of range!",
                           "Theta index 4 out of range!", "Theta index -3 out of range!" }));
}

// The flag byTheta chooses between the search over rows and the one over phi columns; lines is the
// exact output expected. The label becomes part of the test name, so it has to be unique and made
// of letters and digits.
struct MinimumCase
{
  const char* label;
  bool byTheta;
  QList<int> indexes;
  double minimum;
  QStringList lines;
};

// GoogleTest finds this overload by argument lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const MinimumCase& c, std::ostream* os)
{
  *os << c.label;
}

class PolarDataProviderMinimum : public ::testing::TestWithParam<MinimumCase>
{
};

TEST_P(PolarDataProviderMinimum, FindsTheSmallestValueOfTheCuts)
{
  const MinimumCase& c = GetParam();
  // Theta values are large so that a scan that includes the theta column would find them.
  auto table = makeTable({ "Theta", "Phi=0", "Phi=90", "Phi=180" },
    { { -90, -5, 3, 8 }, { -45, -12, -20, 1 }, { -30, 4, 6, -1 } });
  PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(table);
  provider.update();
  // Starts after update, so only what the search prints is compared.
  StdoutCapture out;
  const double m = c.byTheta ? provider.getMinimumValueOfFixedThetaArrays(c.indexes)
                             : provider.getMinimumValueOfFixedPhiArrays(c.indexes);
  EXPECT_DOUBLE_EQ(m, c.minimum);
  EXPECT_EQ(out.lines(), c.lines);
}

// The search starts at 1e299, which is what an empty list returns. An index past the end stops it
// and keeps the minimum so far: for { 0, 3, 1 } column 0 gives -12, index 3 ends the search, and
// the -20 of column 1 is not reached. The error line then replaces the line with the minimum. Rows
// 0 and 2 give -5, not the theta value -90.
INSTANTIATE_TEST_SUITE_P(Cases, PolarDataProviderMinimum,
  ::testing::Values(MinimumCase{ "PhiAll", false, { 0, 1, 2 }, -20, { "minV Value = -20" } },
    MinimumCase{ "PhiOne", false, { 2 }, -1, { "minV Value = -1" } },
    MinimumCase{ "ThetaRowsSkipTheta", true, { 0, 2 }, -5, { "minV Value = -5" } },
    MinimumCase{ "ThetaRow", true, { 1 }, -20, { "minV Value = -20" } },
    MinimumCase{ "Empty", false, {}, 1e299, { "minV Value = 1e+299" } },
    MinimumCase{
      "PhiPastTheEnd", false, { 0, 3, 1 }, -12, { "Each row should have at lease 2 columns!" } },
    MinimumCase{
      "ThetaPastTheEnd", true, { 2, 7 }, -1, { "Each row should have at lease 2 columns!" } }),
  [](const auto& info) { return std::string(info.param.label); });

// A valid column index is not enough: a column without rows ends the search just as an index past
// the end does, and the start value 1e299 comes back.
TEST(PolarDataProvider, EmptyPhiColumnEndsTheMinimumSearch)
{
  auto table = makeTable({ "Theta", "Phi=0" }, {});
  PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(table);
  provider.update();
  StdoutCapture out;
  EXPECT_DOUBLE_EQ(provider.getMinimumValueOfFixedPhiArrays({ 0 }), 1e299);
  EXPECT_EQ(out.lines(), QStringList{ "Each row should have at lease 2 columns!" });
  EXPECT_TRUE(provider.getThetaHeadersValues().empty());
}

// Names of all columns, the phi values expected from them, and the exact lines printed on the way.
// The first name belongs to the theta column and is not read as a phi.
struct PhiHeaderCase
{
  const char* label;
  Strings names;
  std::vector<double> phis;
  QStringList lines;
};

void PrintTo(const PhiHeaderCase& c, std::ostream* os)
{
  *os << c.label;
}

class PolarDataProviderPhiHeaders : public ::testing::TestWithParam<PhiHeaderCase>
{
};

TEST_P(PolarDataProviderPhiHeaders, ReadsPhiUntilAHeaderFallsShort)
{
  const PhiHeaderCase& c = GetParam();
  auto table = makeTable(c.names, { std::vector<double>(c.names.size(), 1.0) });
  PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(table);
  StdoutCapture out;
  provider.update();
  EXPECT_EQ(provider.getPhiHeadersValues(), c.phis);
  EXPECT_EQ(out.lines(), c.lines);
}

// A name without an equals sign ends the reading, so the 90 after it is lost. With two signs the
// error is printed too, but the middle part, 10, is taken and reading goes on. Spaces before the
// number and text after it are accepted: "P= 45deg" gives 45.
INSTANTIATE_TEST_SUITE_P(Cases, PolarDataProviderPhiHeaders,
  ::testing::Values(
    PhiHeaderCase{ "AllGood", { "T", "P=0", "P= 45deg", "P=  90" }, { 0, 45, 90 }, {} },
    PhiHeaderCase{ "NoEqualsStops", { "T", "P=0", "P", "P=90" }, { 0 },
      { "Stringsplit the <<2 column error!" } },
    PhiHeaderCase{ "TwoEqualsGoesOn", { "T", "P=0", "P=10=20", "P=90" }, { 0, 10, 90 },
      { "Stringsplit the <<2 column error!" } },
    PhiHeaderCase{
      "EmptyFirstStops", { "T", "", "P=90" }, {}, { "Stringsplit the <<1 column error!" } }),
  [](const auto& info) { return std::string(info.param.label); });

TEST(PolarDataProvider, PhiThatIsNoNumberEndsThePhiValuesWithOneLine)
{
  auto words = makeTable({ "Theta", "Phi=10", "Phi=north", "Phi=30" }, { { 0, 1, 2, 3 } });
  PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(words);
  {
    StdoutCapture out;
    provider.update();
    // The column number in the message counts theta as column 0, so the second phi column is 2.
    // Reading stops there, and the 30 behind it is not added.
    EXPECT_EQ(out.lines(), QStringList{ R"(Column 2 "Phi=north": "north" is not a number;)" });
  }
  EXPECT_EQ(provider.getPhiHeadersValues(), std::vector<double>{ 10 });
  // The same provider gets a second table, so the empty list below also shows that the 10 of the
  // first table was dropped. A double ends near 1.8e308, well short of 1e500.
  auto huge = makeTable({ "Theta", "Phi=-1e500" }, { { 0, 1 } });
  provider.setInputTable(huge);
  {
    StdoutCapture out;
    provider.update();
    EXPECT_EQ(out.lines(),
      QStringList{ R"(Column 1 "Phi=-1e500": "-1e500" is out of the range of a double;)" });
  }
  EXPECT_TRUE(provider.getPhiHeadersValues().empty());
}

TEST(PolarDataProvider, NoTableGivesNothing)
{
  PolarCoordinateSystemDataProvider provider;
  provider.update();
  vtkNew<vtkPoints> plot;
  vtkNew<vtkPoints> angles;
  provider.getFixedPhiArrayByIndex(0, 0.0, plot, angles);
  provider.getFixedThetaArrayByIndex(0, 0.0, plot, angles);
  EXPECT_TRUE(provider.GetXTitles().empty());
  EXPECT_TRUE(provider.getThetaHeadersValues().empty());
  EXPECT_EQ(plot->GetNumberOfPoints(), 0);
  // Only the minimum search is captured. Without a table it behaves as it does for an index past
  // the end: one error line and the start value.
  StdoutCapture out;
  EXPECT_DOUBLE_EQ(provider.getMinimumValueOfFixedThetaArrays({ 0 }), 1e299);
  EXPECT_EQ(out.lines(), QStringList{ "Each row should have at lease 2 columns!" });
}

TEST_F(PolarDataProviderTest, CopiesShareTheTableAndCopyTheLists)
{
  // Both copies are made while the source holds two titles. The later update brings the source to
  // four, and the copy must stay at two.
  PolarCoordinateSystemDataProvider copy(this->Provider);
  PolarCoordinateSystemDataProvider assigned;
  assigned = this->Provider;
  this->Provider.update(); // adds titles to the source only
  EXPECT_EQ(copy.GetXTitles().size(), 2u);
  EXPECT_EQ(this->Provider.GetXTitles().size(), 4u);
  // The table is shared: a change shows in the copy's cuts.
  vtkDataArray::SafeDownCast(this->Table->GetColumn(1))->SetComponent(0, 0, 42.0);
  // No update is needed after the change, because the cut reads its values from the table when it
  // is called. Angles keeps the value itself as third component, so the 42 can be compared
  // directly.
  assigned.getFixedPhiArrayByIndex(0, 0.0, this->Plot, this->Angles);
  double p[3];
  this->Angles->GetPoint(0, p);
  EXPECT_DOUBLE_EQ(p[2], 42.0);
}
