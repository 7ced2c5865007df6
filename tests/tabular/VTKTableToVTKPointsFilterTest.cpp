/*
 * Feeds small hand-made tables to the filter and compares the two point sets it fills with
 * positions worked out by hand. The usual path is makeTable, SetInputTable, Update, GetOutput,
 * with StdoutCapture checking the exact lines Update prints. The failure tests run a good update
 * first, copy the points, and then show that a refused table leaves them as they were. The last
 * tests cover ownership: the host's table is only borrowed, and copies of a filter share its
 * outputs.
 */
#include "VTKTableToVTKPointsFilter.h"

#include "OutputCapture.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using nori::VTKTableToVTKPointsFilter;
using nori::test::StdoutCapture;
using Point = std::array<double, 3>;

namespace
{

// Column 0 an int column (as the reader makes of whole theta values), the others double columns.
vtkSmartPointer<vtkTable> makeTable(
  const std::vector<std::string>& names, const std::vector<std::vector<double>>& rows)
{
  // Each row needs at least as many values as there are names, since rows[r][c] is not range
  // checked. Values in column 0 are cut to int, so a theta of 30.5 would be stored as 30.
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
    // The size must be set before the loop, because SetComponent writes into existing storage and
    // does not grow the array.
    column->SetNumberOfTuples(static_cast<vtkIdType>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
    {
      column->SetComponent(static_cast<vtkIdType>(r), 0, rows[r][c]);
    }
    table->AddColumn(column);
  }
  return table;
}

// Copies the coordinates out, so the result stays fixed when a later update refills the same poly
// data. A poly data without points gives an empty list.
std::vector<Point> pointsOf(vtkPolyData* data)
{
  std::vector<Point> points;
  for (vtkIdType i = 0; data->GetPoints() && i < data->GetNumberOfPoints(); ++i)
  {
    Point p;
    data->GetPoint(i, p.data());
    points.push_back(p);
  }
  return points;
}

void expectPoints(vtkPolyData* data, const std::vector<Point>& expected)
{
  const std::vector<Point> actual = pointsOf(data);
  // Guards the indexing below. A fatal failure leaves only this helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    for (int k = 0; k < 3; ++k)
    {
      // The tolerance absorbs rounding such as cos(90 degrees) being about 6e-17, yet is tight
      // enough to demand double coordinates: sqrt(2) held as a float is already off by about 2e-8.
      EXPECT_NEAR(actual[i][k], expected[i][k], 1e-12) << "point " << i << " coordinate " << k;
    }
  }
}

// Every point is one vertex cell holding just that point, vertex i being point i.
void expectOneVertexPerPoint(vtkPolyData* data)
{
  vtkCellArray* verts = data->GetVerts();
  // Comparing the counts also catches vertices left over from an earlier, larger update.
  ASSERT_EQ(verts->GetNumberOfCells(), data->GetNumberOfPoints());
  for (vtkIdType i = 0; i < verts->GetNumberOfCells(); ++i)
  {
    vtkNew<vtkIdList> ids;
    verts->GetCellAtId(i, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 1);
    EXPECT_EQ(ids->GetId(0), i);
  }
}

// Two thetas by two phis: the value at theta 90, phi 0 is 3, which becomes the Cartesian point (3,
// 0, 0), and the 4 at phi 90 becomes (0, 4, 0).
const std::vector<std::string> thetaPhiNames = { "Theta", "Phi=0", "Phi=90" };
const std::vector<std::vector<double>> thetaPhiRows = { { 0, 1, 2 }, { 90, 3, 4 } };

} // namespace

TEST(VTKTableToVTKPointsFilter, BuildsCartesianAndAnglePointSets)
{
  auto table = makeTable(thetaPhiNames, thetaPhiRows);
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(table);
  StdoutCapture out;
  ASSERT_TRUE(filter.Update());
  // The first number is the row count and the second the number of value columns; the three-row
  // table with one value column further down prints 3 and 1.
  EXPECT_EQ(
    out.lines(), (QStringList{ "oldXArray->GetNumberOfTuples() =  2", "oldY_number.size()  2" }));

  vtkPolyData* cartesian = filter.GetOutput(VTKTableToVTKPointsFilter::AxisXValue(0));
  vtkPolyData* angles = filter.GetOutput(VTKTableToVTKPointsFilter::AxisXValue(1));
  ASSERT_NE(cartesian, angles);
  // Row by row: theta 0 puts both samples on the z axis; theta 90 lays them in the XY plane.
  expectPoints(cartesian, { { 0, 0, 1 }, { 0, 0, 2 }, { 3, 0, 0 }, { 0, 4, 0 } });
  // Column by column: (phi, theta, value).
  expectPoints(angles, { { 0, 0, 1 }, { 0, 90, 3 }, { 90, 0, 2 }, { 90, 90, 4 } });
  expectOneVertexPerPoint(cartesian);
  expectOneVertexPerPoint(angles);
}

// No Update is run here: the outputs exist from construction on, and a selector outside the two
// known values falls back to the Cartesian set.
TEST(VTKTableToVTKPointsFilter, OtherSelectorValuesGiveTheCartesianSet)
{
  VTKTableToVTKPointsFilter filter;
  EXPECT_EQ(filter.GetOutput(VTKTableToVTKPointsFilter::AxisXValue(2)),
    filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints));
  EXPECT_EQ(filter.GetOutput(VTKTableToVTKPointsFilter::AxisXValue(-1)),
    filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints));
  EXPECT_NE(filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints),
    filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints));
}

TEST(VTKTableToVTKPointsFilter, TwoColumnsGiveOnePointPerRow)
{
  // The thetas are out of order on purpose, as points must follow the rows and not be sorted. Phi
  // comes from the text after the separator, so a name starting with "Gain" works as well as
  // "Phi".
  auto table = makeTable({ "Theta", "Gain=45" }, { { 90, 2 }, { 180, 5 }, { 30, 1 } });
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(table);
  StdoutCapture out;
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(
    out.lines(), (QStringList{ "oldXArray->GetNumberOfTuples() =  3", "oldY_number.size()  1" }));
  // Both the sine and the cosine of phi 45. The row (30, 1) gives sin 30 * h = 0.5 * h for x and
  // y, and cos 30 for z.
  const double h = std::sqrt(0.5);
  expectPoints(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints),
    { { 2 * h, 2 * h, 0 }, { 5 * std::sin(M_PI) * h, 5 * std::sin(M_PI) * h, -5 },
      { 0.5 * h, 0.5 * h, std::cos(M_PI / 6) } });
  expectPoints(filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints),
    { { 45, 90, 2 }, { 45, 180, 5 }, { 45, 30, 1 } });
}

TEST(VTKTableToVTKPointsFilter, ColonSeparator)
{
  // The blank after the colon is accepted: " 45" still reads as phi 45.
  auto good = makeTable({ "Theta", "Gain: 45" }, { { 90, 2 } });
  VTKTableToVTKPointsFilter filter;
  filter.SetColumnSeparator(":");
  filter.SetInputTable(good);
  ASSERT_TRUE(filter.Update());
  expectPoints(filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints), { { 45, 90, 2 } });

  // The separator set above stays in force, so "Gain=45" no longer splits. Columns are counted
  // from zero in the message, which makes the third one column 2.
  auto bad = makeTable({ "Theta", "Gain:0", "Gain=45" }, { { 90, 2, 3 } });
  filter.SetInputTable(bad);
  StdoutCapture out;
  EXPECT_FALSE(filter.Update());
  EXPECT_EQ(out.lines(), QStringList{ "Stringsplit error! Column 2 name illegal!  => Gain=45" });
}

TEST(VTKTableToVTKPointsFilter, TextCellsReadAsZero)
{
  auto table = makeTable({ "Theta", "Phi=0" }, { { 90, 2 } });
  // A string array is no vtkDataArray, so it cannot come from makeTable. Its "n/a" cell gives the
  // value 0 at phi 90 without failing the update.
  vtkNew<vtkStringArray> text;
  text->SetName("Phi=90");
  text->InsertNextValue("n/a");
  table->AddColumn(text);
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(table);
  ASSERT_TRUE(filter.Update());
  expectPoints(
    filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints), { { 0, 90, 2 }, { 90, 90, 0 } });
}

TEST(VTKTableToVTKPointsFilter, EmptyLaterNameTakesThePreviousPhi)
{
  // Only a later column may have an empty name, and it reuses phi 30 from the column before it. An
  // empty name in column 1 is an error, as the FirstEmptyName case shows.
  auto table = makeTable({ "Theta", "Phi=30", "" }, { { 90, 1, 2 } });
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(table);
  ASSERT_TRUE(filter.Update());
  expectPoints(
    filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints), { { 30, 90, 1 }, { 30, 90, 2 } });
}

struct PointsFailure
{
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  std::vector<std::string> names;
  std::string separator;
  std::string message;
};

// gtest finds this through the argument's type and prints the label instead of the bytes of the
// struct.
void PrintTo(const PointsFailure& c, std::ostream* os)
{
  *os << c.label;
}

class VTKTableToVTKPointsFilterFailure : public ::testing::TestWithParam<PointsFailure>
{
};

TEST_P(VTKTableToVTKPointsFilterFailure, ReportsOneLineAndKeepsTheOutputs)
{
  const PointsFailure& c = GetParam();
  auto good = makeTable(thetaPhiNames, thetaPhiRows);
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(good);
  {
    StdoutCapture quiet;
    ASSERT_TRUE(filter.Update());
  }
  // Copies of the points, not pointers: GetOutput hands back the same object after each update, so
  // comparing pointers would prove nothing.
  const auto cartesianBefore =
    pointsOf(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints));
  const auto anglesBefore = pointsOf(filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints));

  // One row of sevens, as wide as the list of names; the cases differ only in names and separator.
  auto bad = makeTable(c.names, { std::vector<double>(c.names.size(), 7.0) });
  filter.SetInputTable(bad);
  // Changed only after the good update, which relies on the default "=".
  filter.SetColumnSeparator(QString::fromStdString(c.separator));
  StdoutCapture out;
  EXPECT_FALSE(filter.Update());
  // Exactly one line, so the two count lines of a successful update must not appear before the
  // error.
  EXPECT_EQ(out.lines(), QStringList{ QString::fromStdString(c.message) });
  EXPECT_EQ(
    pointsOf(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints)), cartesianBefore);
  EXPECT_EQ(pointsOf(filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints)), anglesBefore);
}

// Column 1 has a message of its own, while later columns are reported by index and name. In
// FirstBadColumnEnds columns 3 and 4 are both bad and only column 3 is named.
INSTANTIATE_TEST_SUITE_P(Cases, VTKTableToVTKPointsFilterFailure,
  ::testing::Values(
    PointsFailure{ "OneColumn", { "Theta" }, "=", "The table must have 2 columns at least;" },
    PointsFailure{
      "FirstTwoSeparators", { "Theta", "a=b=c" }, "=", "Stringsplit first 1 column error!" },
    PointsFailure{ "FirstEmptyName", { "Theta", "" }, "=", "Stringsplit first 1 column error!" },
    PointsFailure{ "LaterTwoSeparators", { "Theta", "Phi=0", "a=b=c" }, "=",
      "Stringsplit error! Column 2 name illegal!  => a=b=c" },
    PointsFailure{ "FirstBadColumnEnds", { "Theta", "Phi=0", "Phi=1", "Phi", "Phi" }, "=",
      "Stringsplit error! Column 3 name illegal!  => Phi" },
    PointsFailure{
      "EmptySeparator", { "Theta", "Phi=0" }, "", "The column separator must not be empty;" }),
  [](const auto& info) { return std::string(info.param.label); });

TEST(VTKTableToVTKPointsFilter, NullTableIsRejected)
{
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(nullptr);
  StdoutCapture out;
  EXPECT_FALSE(filter.Update());
  EXPECT_EQ(out.lines(), QStringList{ "The table must have 2 columns at least;" });
}

TEST(VTKTableToVTKPointsFilter, ConstructorTableGivesTheColumnMessage)
{
  // With no SetInputTable call, Update reads the table the constructor made, which has fewer than
  // two columns.
  VTKTableToVTKPointsFilter filter;
  StdoutCapture out;
  EXPECT_FALSE(filter.Update());
  EXPECT_EQ(out.lines(), QStringList{ "The table must have 2 columns at least;" });
}

TEST(VTKTableToVTKPointsFilter, PhiThatIsNoNumberIsRefusedAndKeepsTheOutputs)
{
  auto good = makeTable(thetaPhiNames, thetaPhiRows);
  VTKTableToVTKPointsFilter filter;
  filter.SetInputTable(good);
  {
    StdoutCapture quiet;
    ASSERT_TRUE(filter.Update());
  }
  const auto before = pointsOf(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints));

  // The name splits well but its phi is no number. Column 1 is valid, so the points stay unchanged
  // only if nothing is written before every name has been read.
  auto words = makeTable({ "Theta", "Phi=0", "Phi=ninety" }, { { 0, 1, 2 } });
  filter.SetInputTable(words);
  {
    StdoutCapture out;
    EXPECT_FALSE(filter.Update());
    EXPECT_EQ(out.lines(), QStringList{ R"(Column 2 "Phi=ninety": "ninety" is not a number;)" });
  }
  // 1e400 is beyond the largest double, about 1.8e308, and gets a message different from that for
  // text.
  auto huge = makeTable({ "Theta", "Phi=1e400" }, { { 0, 1 } });
  filter.SetInputTable(huge);
  {
    StdoutCapture out;
    EXPECT_FALSE(filter.Update());
    EXPECT_EQ(out.lines(),
      QStringList{ R"(Column 1 "Phi=1e400": "1e400" is out of the range of a double;)" });
  }
  EXPECT_EQ(pointsOf(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints)), before);
}

TEST(VTKTableToVTKPointsFilter, OutputsAreRefilledInPlace)
{
  auto first = makeTable(thetaPhiNames, thetaPhiRows);
  auto second = makeTable({ "Theta", "Phi=0" }, { { 90, 6 } });
  VTKTableToVTKPointsFilter filter;
  // Fetched before the first update and used after the second: callers may keep this pointer. The
  // set must shrink from four points to one, vertices included.
  vtkPolyData* cartesian = filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints);
  StdoutCapture out;
  filter.SetInputTable(first);
  ASSERT_TRUE(filter.Update());
  filter.SetInputTable(second);
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints), cartesian);
  expectPoints(cartesian, { { 6, 0, 0 } });
  expectOneVertexPerPoint(cartesian);
}

TEST(VTKTableToVTKPointsFilter, HostTableIsNeitherCopiedNorReleased)
{
  auto table = makeTable(thetaPhiNames, thetaPhiRows);
  const int references = table->GetReferenceCount();
  {
    VTKTableToVTKPointsFilter filter;
    filter.SetInputTable(table);
    // The filter takes no reference to the host's table, so the host must keep it alive for as
    // long as an Update may read it.
    EXPECT_EQ(table->GetReferenceCount(), references);
    // A change to the host's table shows at the next update.
    vtkDataArray::SafeDownCast(table->GetColumn(1))->SetComponent(0, 0, 9.0);
    StdoutCapture out;
    ASSERT_TRUE(filter.Update());
    EXPECT_DOUBLE_EQ(
      filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints)->GetPoint(0)[2], 9.0);
  }
  // Destroying the filter must not release a reference it never took.
  EXPECT_EQ(table->GetReferenceCount(), references);
}

TEST(VTKTableToVTKPointsFilter, CopiesShareTheOutputsAndDieInAnyOrder)
{
  auto table = makeTable(thetaPhiNames, thetaPhiRows);
  StdoutCapture out;
  // Four rounds: either the source or the copy is destroyed first, each with the host's table and
  // with the constructor's own.
  for (bool sourceFirst : { true, false })
  {
    for (bool withHostTable : { true, false })
    {
      auto source = std::make_unique<VTKTableToVTKPointsFilter>();
      if (withHostTable)
      {
        source->SetInputTable(table);
      }
      auto copy = std::make_unique<VTKTableToVTKPointsFilter>(*source);
      VTKTableToVTKPointsFilter assigned;
      assigned = *copy;
      // Self-assignment must not release the shared outputs before taking them again.
      assigned = assigned;
      vtkPolyData* shared = source->GetOutput(VTKTableToVTKPointsFilter::CartesianPoints);
      EXPECT_EQ(copy->GetOutput(VTKTableToVTKPointsFilter::CartesianPoints), shared);
      EXPECT_EQ(assigned.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints), shared);

      (sourceFirst ? source : copy).reset();
      VTKTableToVTKPointsFilter& survivor = sourceFirst ? *copy : *source;
      // The survivor still reads the shared input: the constructor's empty table or the host's.
      EXPECT_EQ(survivor.Update(), withHostTable);
      // A copy that switches to another table drops only its own reference.
      assigned.SetInputTable(table);
      EXPECT_TRUE(assigned.Update());
      // Two rows by two phi columns make four points. Without a host table the survivor's update
      // failed, so these points can only come from the assigned filter, which shows it still fills
      // the shared output.
      EXPECT_EQ(shared->GetNumberOfPoints(), 4);
    }
  }
}
