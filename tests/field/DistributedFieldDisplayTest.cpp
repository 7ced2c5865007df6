// DistributedFieldDisplay in a single process (no controller), on grids whose answers are counted
// by hand: the cells a plane touches, the outer surface, colour ranges and the partitioned cut.
// The runs over several processes are in tests/render/NoriMpiTest.cpp.
#include "DistributedFieldDisplay.h"
#include "DatasetFileReader.h"
#include "TempDir.h"

#include <vtkAppendFilter.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace
{

// N^3 unit hexahedra over 0..N on each axis, with point array "z" (the z coordinate).
vtkSmartPointer<vtkUnstructuredGrid> cube(int n)
{
  vtkNew<vtkImageData> grid;
  grid->SetDimensions(n + 1, n + 1, n + 1);
  vtkNew<vtkDoubleArray> z;
  z->SetName("z");
  for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
  {
    z->InsertNextValue(grid->GetPoint(i)[2]);
  }
  grid->GetPointData()->AddArray(z);
  vtkNew<vtkAppendFilter> append;
  append->SetInputData(grid);
  append->Update();
  return append->GetOutput();
}

struct PlaneCase
{
  const char* name;
  double origin[3];
  double normal[3];
  vtkIdType cells; // counted by hand on the 4^3 cube
};

class CutCells : public ::testing::TestWithParam<PlaneCase>
{
};

TEST_P(CutCells, KeepsTheCellsThePlaneTouchesAndTheWholeBounds)
{
  const PlaneCase& c = GetParam();
  const vtkSmartPointer<vtkUnstructuredGrid> data = cube(4);
  // Wider than the data: the slab's bounds are the ones given, not its cells'.
  const double bounds[6] = { -1, 5, -2, 6, -3, 7 };
  const vtkSmartPointer<vtkUnstructuredGrid> slab =
    nori::DistributedFieldDisplay::GatherCutCells(nullptr, data, c.origin, c.normal, bounds);
  ASSERT_NE(slab, nullptr);
  EXPECT_EQ(slab->GetNumberOfCells(), c.cells);
  double b[6];
  slab->GetBounds(b);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_DOUBLE_EQ(b[i], bounds[i]) << i;
  }
  // The two extra points copy an existing value, so the range stays the cells' own.
  vtkDataArray* z = slab->GetPointData()->GetArray("z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->GetNumberOfTuples(), slab->GetNumberOfPoints());
  double range[2];
  z->GetRange(range);
  EXPECT_GE(range[0], 0);
  EXPECT_LE(range[1], 4);
  // Cutting the slab cuts as much as cutting the whole cube.
  EXPECT_EQ(nori::DistributedFieldDisplay::Cut(slab, c.origin, c.normal)->GetNumberOfCells(),
    nori::DistributedFieldDisplay::Cut(data, c.origin, c.normal)->GetNumberOfCells());
}

INSTANTIATE_TEST_SUITE_P(Planes, CutCells,
  ::testing::Values(
    // Between node layers: the one layer of 16 cells it crosses.
    PlaneCase{ "z_between", { 2, 2, 2.5 }, { 0, 0, 1 }, 16 },
    // Through a node layer: the 16 cells below and the 16 above touch it.
    PlaneCase{ "z_on_nodes", { 2, 2, 2 }, { 0, 0, 1 }, 32 },
    PlaneCase{ "x_between", { 0.5, 0, 0 }, { 1, 0, 0 }, 16 },
    // x + y + z = 0.5: the corner sums of cell (i, j, k) run from i + j + k to i + j + k + 3,
    // so only the corner cell holds 0.5.
    PlaneCase{ "corner", { 0.5, 0, 0 }, { 1, 1, 1 }, 1 },
    PlaneCase{ "outside", { 0, 0, 9 }, { 0, 0, 1 }, 0 }),
  [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

TEST(DistributedFieldDisplay, SurfaceOfACubeIsItsOuterFaces)
{
  // 3^3 cells: 9 faces on each of 6 sides.
  const vtkSmartPointer<vtkPolyData> surface =
    nori::DistributedFieldDisplay::GatherSurface(nullptr, cube(3));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetNumberOfCells(), 54);
  EXPECT_NE(surface->GetPointData()->GetArray("z"), nullptr);
}

struct RangeCase
{
  const char* name;
  int component;
  double low;
  double high;
};

class GlobalRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(GlobalRange, OfAComponentOrTheMagnitude)
{
  const RangeCase& c = GetParam();
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetNumberOfComponents(3);
  vectors->InsertNextTuple3(3, 4, 0);   // |v| = 5
  vectors->InsertNextTuple3(-1, 2, -2); // |v| = 3
  double range[2] = { 0, 0 };
  ASSERT_TRUE(nori::DistributedFieldDisplay::GlobalRange(nullptr, vectors, c.component, range));
  EXPECT_DOUBLE_EQ(range[0], c.low);
  EXPECT_DOUBLE_EQ(range[1], c.high);
}

INSTANTIATE_TEST_SUITE_P(Components, GlobalRange,
  ::testing::Values(RangeCase{ "magnitude", -1, 3, 5 }, RangeCase{ "x", 0, -1, 3 },
    RangeCase{ "y", 1, 2, 4 }, RangeCase{ "z", 2, -2, 0 }),
  [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(DistributedFieldDisplay, NoValuesNoRange)
{
  double range[2] = { 7, 7 };
  EXPECT_FALSE(nori::DistributedFieldDisplay::GlobalRange(nullptr, nullptr, 0, range));
  vtkNew<vtkDoubleArray> empty;
  EXPECT_FALSE(nori::DistributedFieldDisplay::GlobalRange(nullptr, empty, 0, range));
  EXPECT_DOUBLE_EQ(range[0], 7);
}

TEST(DistributedFieldDisplay, PartitionedCutReadsBack)
{
  nori::test::TempDir folder;
  const double origin[3] = { 2, 2, 2.5 };
  const double normal[3] = { 0, 0, 1 };
  const vtkSmartPointer<vtkPolyData> cut =
    nori::DistributedFieldDisplay::Cut(cube(4), origin, normal);
  ASSERT_GT(cut->GetNumberOfCells(), 0);
  const std::string path = folder.filePath("cut.pvtp").toStdString();
  std::string error;
  ASSERT_TRUE(nori::DistributedFieldDisplay::WritePartitioned(nullptr, cut, path, error)) << error;
  EXPECT_TRUE(QFile::exists(folder.filePath("cut_0.vtp")));
  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), cut->GetNumberOfCells());
  vtkDataArray* z = reader.GetOutput()->GetPointData()->GetArray("z");
  ASSERT_NE(z, nullptr);
  // Every cut point lies on z = 2.5, and carries z there.
  double range[2];
  z->GetRange(range);
  EXPECT_DOUBLE_EQ(range[0], 2.5);
  EXPECT_DOUBLE_EQ(range[1], 2.5);

  // Under a regular file no folder can be made.
  const std::string blocked = folder.write("file", "x").toStdString() + "/cut.pvtp";
  EXPECT_FALSE(nori::DistributedFieldDisplay::WritePartitioned(nullptr, cut, blocked, error));
  EXPECT_EQ(error, "cannot write " + blocked);
}

} // namespace
