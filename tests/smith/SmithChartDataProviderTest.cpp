/*
 * Checks a data provider that reads a delimited file into a table, takes columns 1 and 2 as x and
 * y, and offers the result as shared points, a marker actor and a curve actor. Tests write a small
 * file into a temporary folder, set its path, call update and then inspect the getters; what an
 * actor draws is read from the pipeline behind its mapper. State builds up inside a provider:
 * points from successive updates accumulate, while a failed update leaves points and mappers as
 * they were. The last tests use VTK reference counts to pin down how copies and assigned providers
 * share these objects.
 */
#include "SmithChartDataProvider.h"

#include "OutputCapture.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkCellArray.h>
#include <vtkMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkVariant.h>
#include <vtkVariantArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using nori::SmithChartDataProvider;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

// Halves and zero have exact binary forms, so tests can compare these coordinates with a tolerance
// of 0.0.
const QByteArray TwoPointFile = "f,re,im\n1,0.5,0.5\n2,0,-0.5\n";

// A file of ROWS points on a quarter circle of radius 0.5, with a fourth, unused column.
QByteArray quarterCircleFile(int rows)
{
  QByteArray text = "freq,re,im,vswr\n";
  for (int i = 0; i < rows; ++i)
  {
    // Dividing by rows - 1 puts the last row on the quarter turn itself: 3 rows give 0, 45 and 90
    // degrees. ROWS must be at least 2, or this is 0 / 0.
    const double angle = 1.5707963267948966 * i / (rows - 1);
    // Seventeen significant digits bring a double back unchanged from text, so the file adds no
    // rounding of its own.
    text += QByteArray::number(1.0 + i) + "," + QByteArray::number(0.5 * std::cos(angle), 'g', 17) +
            "," + QByteArray::number(0.5 * std::sin(angle), 'g', 17) + ",1.5\n";
  }
  return text;
}

// What a mapper draws: the output of the algorithm feeding it, brought up to date.
vtkPolyData* drawn(vtkActor* actor)
{
  // An actor has no mapper until the first successful update. Returning null lets the caller's
  // ASSERT_NE stop the test instead of dereferencing it.
  if (!actor->GetMapper() || !actor->GetMapper()->GetInputAlgorithm())
  {
    return nullptr;
  }
  vtkAlgorithm* source = actor->GetMapper()->GetInputAlgorithm();
  // VTK pipelines run on demand and nothing is rendered here, so without this call the output
  // could be empty or out of date.
  source->Update();
  return vtkPolyData::SafeDownCast(source->GetOutputDataObject(0));
}

// The default tolerance absorbs float storage and values such as 0.5 * cos(pi / 2), which comes
// out near 3e-17 rather than 0. Pass 0.0 to demand exact x and y; z is compared exactly in either
// case.
void expectPoint(vtkPoints* points, vtkIdType id, double x, double y, double tolerance = 1e-7)
{
  double p[3];
  points->GetPoint(id, p);
  EXPECT_NEAR(p[0], x, tolerance) << "point " << id;
  EXPECT_NEAR(p[1], y, tolerance) << "point " << id;
  EXPECT_EQ(p[2], 0.0) << "point " << id;
}

// GoogleTest builds a new fixture for each test, so points accumulated by one test cannot reach
// the next.
class SmithData : public ::testing::Test
{
protected:
  // Returns the result of update. Calling it again in the same test keeps the provider and its
  // points; a different NAME leaves the earlier file in place.
  bool load(const QByteArray& content, const QString& name = "data.csv")
  {
    provider.setInputFilePath(dir.write(name, content));
    return provider.update();
  }

  TempDir dir;
  SmithChartDataProvider provider;
};

// The points and both actors exist from construction, so callers may fetch them early; the mappers
// arrive with an update.
TEST_F(SmithData, BeforeUpdateNothingIsRead)
{
  EXPECT_TRUE(provider.getColumnNames().empty());
  EXPECT_EQ(provider.getRowById(0), nullptr);
  ASSERT_NE(provider.getAllPointsOfXY(), nullptr);
  EXPECT_EQ(provider.getAllPointsOfXY()->GetNumberOfPoints(), 0);
  ASSERT_NE(provider.getDataPointsActor(), nullptr);
  ASSERT_NE(provider.getDataCurveActor(), nullptr);
  EXPECT_NE(provider.getDataPointsActor(), provider.getDataCurveActor());
  EXPECT_EQ(provider.getDataPointsActor()->GetMapper(), nullptr);
}

TEST_F(SmithData, ReadsPointsColumnsAndRows)
{
  // Capture starts before the load so that a message printed during a successful read would fail
  // the next check but one.
  StdoutCapture out;
  ASSERT_TRUE(load(TwoPointFile));
  EXPECT_EQ(out.text(), "");

  vtkPoints* points = provider.getAllPointsOfXY();
  ASSERT_EQ(points->GetNumberOfPoints(), 2);
  expectPoint(points, 0, 0.5, 0.5, 0.0);
  expectPoint(points, 1, 0.0, -0.5, 0.0);
  EXPECT_EQ(provider.getColumnNames(), (std::vector<std::string>{ "f", "re", "im" }));

  // The header line is not a row.
  vtkVariantArray* row = provider.getRowById(0);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetNumberOfValues(), 3);
  EXPECT_EQ(row->GetValue(0).ToDouble(), 1.0);
  EXPECT_EQ(row->GetValue(1).ToDouble(), 0.5);
  EXPECT_EQ(row->GetValue(2).ToDouble(), 0.5);
  row = provider.getRowById(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetValue(0).ToDouble(), 2.0);
  EXPECT_EQ(row->GetValue(2).ToDouble(), -0.5);
  // One past the last row and a negative id both give null rather than a neighbouring row.
  EXPECT_EQ(provider.getRowById(2), nullptr);
  EXPECT_EQ(provider.getRowById(-1), nullptr);
}

TEST_F(SmithData, CurveIsBlueSplineFromFirstToLastPoint)
{
  ASSERT_TRUE(load(TwoPointFile));
  vtkActor* curve = provider.getDataCurveActor();
  EXPECT_EQ(curve->GetPickable(), 0);
  EXPECT_EQ(curve->GetProperty()->GetLineWidth(), 5.0f);
  const double* colour = curve->GetProperty()->GetColor();
  EXPECT_DOUBLE_EQ(colour[0], 0.1);
  EXPECT_DOUBLE_EQ(colour[1], 0.2);
  EXPECT_DOUBLE_EQ(colour[2], 0.8);

  vtkPolyData* line = drawn(curve);
  ASSERT_NE(line, nullptr);
  // Two input points joined directly would give 2 points; more than 10 shows that the curve was
  // resampled.
  ASSERT_GT(line->GetNumberOfPoints(), 10);
  EXPECT_GE(line->GetNumberOfLines(), 1);
  expectPoint(line->GetPoints(), 0, 0.5, 0.5, 1e-6);
  expectPoint(line->GetPoints(), line->GetNumberOfPoints() - 1, 0.0, -0.5, 1e-6);
}

TEST_F(SmithData, CurvePassesThroughEveryPointInFileOrder)
{
  ASSERT_TRUE(load(quarterCircleFile(10)));
  vtkPoints* points = provider.getAllPointsOfXY();
  ASSERT_EQ(points->GetNumberOfPoints(), 10);
  vtkPolyData* line = drawn(provider.getDataCurveActor());
  ASSERT_NE(line, nullptr);
  // Each data point lies on the curve (near one of its samples), and the samples meet the points in
  // file order.
  vtkIdType previous = -1;
  // For each data point, find the nearest curve sample by brute force. The sample ids must
  // strictly increase, which fails if the curve visits the points in another order.
  for (vtkIdType i = 0; i < 10; ++i)
  {
    double p[3];
    points->GetPoint(i, p);
    double best = 1e9;
    vtkIdType bestId = -1;
    for (vtkIdType k = 0; k < line->GetNumberOfPoints(); ++k)
    {
      double q[3];
      line->GetPoint(k, q);
      const double d = std::hypot(p[0] - q[0], p[1] - q[1]);
      if (d < best)
      {
        best = d;
        bestId = k;
      }
    }
    // Neighbouring data points are about 0.087 apart (10 degrees at radius 0.5), so one sample
    // cannot be within 0.02 of two of them.
    EXPECT_LT(best, 0.02) << "point " << i;
    EXPECT_GT(bestId, previous) << "point " << i;
    previous = bestId;
  }
}

TEST_F(SmithData, MarkersAreTomatoPickableVertices)
{
  ASSERT_TRUE(load(quarterCircleFile(7)));
  vtkActor* markers = provider.getDataPointsActor();
  EXPECT_EQ(markers->GetPickable(), 1);
  EXPECT_EQ(markers->GetProperty()->GetPointSize(), 8.0f);
  const double* colour = markers->GetProperty()->GetColor();
  EXPECT_NEAR(colour[0], 255 / 255.0, 1e-9);
  EXPECT_NEAR(colour[1], 99 / 255.0, 1e-9);
  EXPECT_NEAR(colour[2], 71 / 255.0, 1e-9);

  vtkPolyData* vertices = drawn(markers);
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices->GetNumberOfPoints(), 7);
  // VTK draws points through cells, so a marker needs a vertex cell as well as its coordinates.
  EXPECT_EQ(vertices->GetNumberOfVerts(), 7);
  EXPECT_EQ(vertices->GetNumberOfLines(), 0);
  expectPoint(vertices->GetPoints(), 0, 0.5, 0.0);
  expectPoint(vertices->GetPoints(), 6, 0.0, 0.5);
}

TEST_F(SmithData, ExtraColumnsStayInTable)
{
  ASSERT_TRUE(load(quarterCircleFile(3)));
  EXPECT_EQ(provider.getColumnNames(), (std::vector<std::string>{ "freq", "re", "im", "vswr" }));
  vtkVariantArray* row = provider.getRowById(2);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetNumberOfValues(), 4);
  EXPECT_EQ(row->GetValue(3).ToDouble(), 1.5);
}

TEST_F(SmithData, ValuesWithSpacesAreStillNumbers)
{
  ASSERT_TRUE(load("f, re, im\n1, 0.25, -0.75\n2 , -0.5 , 0.125\n"));
  vtkPoints* points = provider.getAllPointsOfXY();
  ASSERT_EQ(points->GetNumberOfPoints(), 2);
  expectPoint(points, 0, 0.25, -0.75, 0.0);
  expectPoint(points, 1, -0.5, 0.125, 0.0);
}

TEST_F(SmithData, SecondUpdateAppendsThePointsAgain)
{
  ASSERT_TRUE(load(quarterCircleFile(10)));
  // The path is unchanged, so the same ten rows are read again and land at ids 10 to 19, behind
  // the first ten.
  ASSERT_TRUE(provider.update());
  vtkPoints* points = provider.getAllPointsOfXY();
  ASSERT_EQ(points->GetNumberOfPoints(), 20);
  for (vtkIdType i = 0; i < 10; ++i)
  {
    double a[3];
    double b[3];
    points->GetPoint(i, a);
    points->GetPoint(i + 10, b);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
  }
  // Both actors are rebuilt over all twenty points: the curve comes back to the start and ends
  // at the last point again.
  vtkPolyData* vertices = drawn(provider.getDataPointsActor());
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices->GetNumberOfVerts(), 20);
  vtkPolyData* line = drawn(provider.getDataCurveActor());
  ASSERT_NE(line, nullptr);
  expectPoint(line->GetPoints(), line->GetNumberOfPoints() - 1, 0.0, 0.5, 1e-6);
  double nearStart = 1e9;
  // The curve's own beginning would satisfy this check trivially, so the first third is skipped.
  // The return to (0.5, 0) is point 10 of 0 to 19, a little past the middle by point number.
  for (vtkIdType k = line->GetNumberOfPoints() / 3; k < line->GetNumberOfPoints(); ++k)
  {
    double q[3];
    line->GetPoint(k, q);
    nearStart = std::min(nearStart, std::hypot(q[0] - 0.5, q[1]));
  }
  EXPECT_LT(nearStart, 0.02);
}

// One way for update to fail, with the exact output expected from it. DIRECTORY takes precedence
// over CONTENT, and an empty CONTENT still writes a file, unlike null.
struct FailureCase
{
  const char* name;
  const char* content; // null: no file is written
  bool directory;      // the path names a folder
  // Expected output in order; an empty list means that the failure prints nothing. The entry "File
  // name is " is completed with the path at run time, since the temporary folder is not known when
  // the cases are built.
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. Without it, failure messages would show the parameter's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
  *os << c.name;
}

class SmithDataFailure
  : public SmithData
  , public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SmithDataFailure, FailsWithReaderMessageAndKeepsPoints)
{
  const FailureCase& c = GetParam();
  ASSERT_TRUE(load(TwoPointFile, "good.csv"));
  // Remembered after the good load: finding the same mapper pointers at the end shows that the
  // failed update did not rebuild the actors.
  vtkMapper* curveMapper = provider.getDataCurveActor()->GetMapper();
  vtkMapper* markerMapper = provider.getDataPointsActor()->GetMapper();

  // Unless a branch below replaces it, this path names a file that was never written, which is the
  // missing file case.
  QString path = dir.filePath("bad.csv");
  if (c.directory)
  {
    path = dir.path();
  }
  else if (c.content)
  {
    path = dir.write("bad.csv", c.content);
  }
  provider.setInputFilePath(path);

  std::vector<std::string> expected = c.lines;
  for (std::string& line : expected)
  {
    if (line == "File name is ")
    {
      line += path.toStdString();
    }
  }

  // Started after the good load, so the captured lines belong to the failing update alone.
  StdoutCapture out;
  EXPECT_FALSE(provider.update());
  std::vector<std::string> lines;
  for (const QString& line : out.lines())
  {
    lines.push_back(line.toStdString());
  }
  EXPECT_EQ(lines, expected);

  // In the "text coordinate" case row 0 is valid and row 1 is not. A count of 2 rather than 3
  // shows that no row is appended before the whole table has been checked.
  ASSERT_EQ(provider.getAllPointsOfXY()->GetNumberOfPoints(), 2);
  expectPoint(provider.getAllPointsOfXY(), 1, 0.0, -0.5, 0.0);
  EXPECT_EQ(provider.getDataCurveActor()->GetMapper(), curveMapper);
  EXPECT_EQ(provider.getDataPointsActor()->GetMapper(), markerMapper);
}

// Row numbers in the messages count from 0 after the header, so "2,abc,-0.5" is row 1. The
// two-column table passes the size check, yet update still fails, without a message.
INSTANTIATE_TEST_SUITE_P(Cases, SmithDataFailure,
  ::testing::Values(
    FailureCase{ "missing file", nullptr, false, { "Read 2D text file failed!", "File name is " } },
    FailureCase{ "directory", nullptr, true, { "Read 2D text file failed!", "File name is " } },
    FailureCase{ "one row", "f,re,im\n1,0.5,0.5\n", false,
      { "Error! The table needs at least two rows and two columns!" } },
    FailureCase{
      "empty file", "", false, { "Error! The table needs at least two rows and two columns!" } },
    FailureCase{ "two columns", "re,im\n0.5,0.5\n0,-0.5\n", false, {} },
    FailureCase{ "text coordinate", "f,re,im\n1,0.5,0.5\n2,abc,-0.5\n", false,
      { "Error! Row 1 of the Smith chart data has no numeric x and y!" } },
    FailureCase{ "not finite", "f,re,im\n1,nan,0.5\n2,0,-0.5\n", false,
      { "Error! Row 0 of the Smith chart data has no numeric x and y!" } }));

TEST_F(SmithData, TwoColumnFileStillShowsItsTable)
{
  ASSERT_TRUE(load(TwoPointFile));
  StdoutCapture out;
  EXPECT_FALSE(load("re,im\n0.5,0.5\n0,-0.5\n", "two.csv"));
  EXPECT_EQ(out.text(), "");
  // The table of the failed read is the one the provider now reports.
  EXPECT_EQ(provider.getColumnNames(), (std::vector<std::string>{ "re", "im" }));
}

// Contrast with the two-column file: there a table was read and replaced the old one, here nothing
// could be read and the old one stays.
TEST_F(SmithData, MissingFileKeepsPreviousTable)
{
  ASSERT_TRUE(load(TwoPointFile));
  provider.setInputFilePath(dir.filePath("absent.csv"));
  StdoutCapture out;
  EXPECT_FALSE(provider.update());
  EXPECT_EQ(provider.getColumnNames(), (std::vector<std::string>{ "f", "re", "im" }));
  ASSERT_NE(provider.getRowById(1), nullptr);
  EXPECT_EQ(provider.getRowById(1)->GetValue(1).ToDouble(), 0.0);
}

TEST(SmithDataCopies, CopiesShareObjectsAndMayDieInAnyOrder)
{
  TempDir dir;
  const QString path = dir.write("data.csv", TwoPointFile);
  // Run once with the original destroyed first and once with the copy, as either must be able to
  // outlive the other.
  for (bool sourceFirst : { true, false })
  {
    auto source = std::make_unique<SmithChartDataProvider>();
    source->setInputFilePath(path);
    // Raw pointers add no references, so the counts below come from the providers and pipelines
    // alone.
    vtkPoints* points = source->getAllPointsOfXY();
    vtkActor* markers = source->getDataPointsActor();
    vtkActor* curve = source->getDataCurveActor();

    auto copy = std::make_unique<SmithChartDataProvider>(*source);
    EXPECT_EQ(copy->getAllPointsOfXY(), points);
    EXPECT_EQ(copy->getDataPointsActor(), markers);
    EXPECT_EQ(copy->getDataCurveActor(), curve);
    EXPECT_EQ(points->GetReferenceCount(), 2);
    EXPECT_EQ(markers->GetReferenceCount(), 2);
    EXPECT_EQ(curve->GetReferenceCount(), 2);

    // The copy has the path and drives the same objects.
    ASSERT_TRUE(copy->update());
    EXPECT_EQ(points->GetNumberOfPoints(), 2);
    // The table pointer was copied before the read, so only the copy that read has a table.
    EXPECT_EQ(source->getColumnNames(), (std::vector<std::string>{}));
    EXPECT_EQ(copy->getColumnNames(), (std::vector<std::string>{ "f", "re", "im" }));

    // The pipelines of the update hold the points too; each copy holds one reference of its own.
    const int pointRefs = points->GetReferenceCount();
    // References to the owners, not moved pointers, so each reset destroys the provider in its
    // original variable.
    std::unique_ptr<SmithChartDataProvider>& first = sourceFirst ? source : copy;
    std::unique_ptr<SmithChartDataProvider>& second = sourceFirst ? copy : source;
    first.reset();
    // Only the destroyed provider's own reference goes; the surviving actors keep the pipelines,
    // and their hold on the points, alive.
    EXPECT_EQ(points->GetReferenceCount(), pointRefs - 1);
    EXPECT_EQ(markers->GetReferenceCount(), 1);
    EXPECT_EQ(curve->GetReferenceCount(), 1);
    // The survivor still reads through the shared reader.
    ASSERT_TRUE(second->update());
    // Two points from the copy's update plus two from this one, appended to the same shared
    // object. When the source survives, this is also the first read that gives it a table.
    EXPECT_EQ(second->getAllPointsOfXY()->GetNumberOfPoints(), 4);
    EXPECT_EQ(second->getColumnNames(), (std::vector<std::string>{ "f", "re", "im" }));
    second.reset();
  }
}

TEST(SmithDataCopies, AssignmentReleasesOwnObjectsAndSharesSources)
{
  TempDir dir;
  const QString path = dir.write("data.csv", TwoPointFile);
  SmithChartDataProvider source;
  source.setInputFilePath(path);
  ASSERT_TRUE(source.update());

  auto target = std::make_unique<SmithChartDataProvider>();
  // Smart pointers keep the target's first objects alive through the assignment, so their counts
  // can still be read: 2 before (target and test), 1 after.
  vtkSmartPointer<vtkPoints> oldPoints = target->getAllPointsOfXY();
  vtkSmartPointer<vtkActor> oldCurve = target->getDataCurveActor();
  EXPECT_EQ(oldPoints->GetReferenceCount(), 2);

  // The source's points are also held by its pipelines; count relative to that.
  const int pointRefs = source.getAllPointsOfXY()->GetReferenceCount();
  *target = source;
  EXPECT_EQ(oldPoints->GetReferenceCount(), 1);
  EXPECT_EQ(oldCurve->GetReferenceCount(), 1);
  EXPECT_EQ(target->getAllPointsOfXY(), source.getAllPointsOfXY());
  EXPECT_EQ(target->getColumnNames(), source.getColumnNames());
  EXPECT_EQ(source.getAllPointsOfXY()->GetReferenceCount(), pointRefs + 1);
  EXPECT_EQ(source.getDataPointsActor()->GetReferenceCount(), 2);

  // Assigning a provider to itself, or assigning the same source twice, must leave the counts as
  // they were; a missed release would raise them and an extra one would lower them.
  SmithChartDataProvider& self = *target;
  *target = self;
  *target = source;
  EXPECT_EQ(source.getAllPointsOfXY()->GetReferenceCount(), pointRefs + 1);
  EXPECT_EQ(source.getDataPointsActor()->GetReferenceCount(), 2);
  EXPECT_EQ(source.getDataCurveActor()->GetReferenceCount(), 2);

  // Destroying the target gives back exactly the references it took, and the source can still
  // update, going from 2 points to 4.
  target.reset();
  EXPECT_EQ(source.getAllPointsOfXY()->GetReferenceCount(), pointRefs);
  EXPECT_EQ(source.getDataPointsActor()->GetReferenceCount(), 1);
  ASSERT_TRUE(source.update());
  EXPECT_EQ(source.getAllPointsOfXY()->GetNumberOfPoints(), 4);
}

} // namespace
