// How each kind of dataset is drawn by default: its shape, what is shown of it, the view along
// its normal when it is flat, and the widths, sizes and colours of its actors.
#include "DefaultDisplay.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <array>
#include <functional>

namespace
{
using nori::DefaultDisplay;

// The sizes count points, not cells: 128 by 1 by 1 is a row of 127 cells, and an axis of size 1 is
// flat. Origin and spacing keep VTK's defaults, 0 and 1, so an index equals its coordinate.
vtkSmartPointer<vtkImageData> image(int nx, int ny, int nz)
{
  auto data = vtkSmartPointer<vtkImageData>::New();
  data->SetDimensions(nx, ny, nz);
  // Two arrays, so that their positions in what is shown can be checked.
  for (const char* name : { "first", "second" })
  {
    vtkNew<vtkDoubleArray> values;
    values->SetName(name);
    values->SetNumberOfTuples(data->GetNumberOfPoints());
    for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
    {
      values->SetValue(i, static_cast<double>(i));
    }
    data->GetPointData()->AddArray(values);
  }
  vtkNew<vtkDoubleArray> flux;
  flux->SetName("flux");
  // One value per cell, so that a test can tell whether cell arrays are carried over to what is
  // shown.
  flux->SetNumberOfTuples(data->GetNumberOfCells());
  flux->Fill(2.0);
  data->GetCellData()->AddArray(flux);
  return data;
}

// The three points are the same for every kind; the flags choose which cells use them. Only the
// last point takes the z extent, so 0 gives a triangle flat across z and 1 a tilted one that is
// flat across no axis.
vtkSmartPointer<vtkPolyData> poly(bool polys, bool lines, bool verts, double zExtent)
{
  auto data = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(1, 1, zExtent);
  data->SetPoints(points);
  vtkNew<vtkCellArray> cells;
  cells->InsertNextCell({ 0, 1, 2 });
  vtkNew<vtkCellArray> segments;
  segments->InsertNextCell({ 0, 1 });
  vtkNew<vtkCellArray> vertices;
  vertices->InsertNextCell({ 2 });
  if (polys)
  {
    data->SetPolys(cells);
  }
  if (lines)
  {
    data->SetLines(segments);
  }
  if (verts)
  {
    data->SetVerts(vertices);
  }
  return data;
}

// A line is added to the tetrahedron to make the cells mixed; the shape expected is still that of
// surfaces.
vtkSmartPointer<vtkUnstructuredGrid> tetra()
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(0, 1, 0);
  points->InsertNextPoint(0, 0, 1);
  grid->SetPoints(points);
  const vtkIdType ids[4] = { 0, 1, 2, 3 };
  grid->InsertNextCell(VTK_TETRA, 4, ids);
  const vtkIdType line[2] = { 0, 3 };
  grid->InsertNextCell(VTK_LINE, 2, line);
  return grid;
}

vtkSmartPointer<vtkUnstructuredGrid> onlyLines()
{
  auto grid = tetra();
  // Reset empties the cells but leaves the points, so the new lines can refer to the four points
  // set by tetra().
  grid->Reset();
  const vtkIdType line[2] = { 0, 3 };
  grid->InsertNextCell(VTK_LINE, 2, line);
  const vtkIdType other[2] = { 1, 2 };
  grid->InsertNextCell(VTK_LINE, 2, other);
  return grid;
}

struct ShapeCase
{
  const char* name;
  // A function and not a dataset, so each test builds its own when it runs.
  std::function<vtkSmartPointer<vtkDataSet>()> make;
  DefaultDisplay::Shape shape;
  int flatAxis;
  std::array<double, 3> direction; // normalised
  std::array<double, 3> up;
  vtkIdType shownCells; // -1: the dataset itself is shown
  bool outline;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
  *os << c.name;
}

class DefaultShapes : public ::testing::TestWithParam<ShapeCase>
{
};

// The view from the front right is (-1, 1.4, -0.9). Its length is the root of 3.77, about 1.942,
// which gives about (-0.515, 0.721, -0.464) once normalised.
const double obliqueLength = std::sqrt(1 + 1.4 * 1.4 + 0.9 * 0.9);
const std::array<double, 3> oblique = { -1 / obliqueLength, 1.4 / obliqueLength,
  -0.9 / obliqueLength };
const std::array<double, 3> zUp = { 0, 0, 1 };

TEST_P(DefaultShapes, DrawEachKindAsAPersonExpects)
{
  const ShapeCase& c = GetParam();
  const vtkSmartPointer<vtkDataSet> data = c.make();
  const DefaultDisplay display(data);
  EXPECT_EQ(display.GetShape(), c.shape);
  EXPECT_EQ(display.GetFlatAxis(), c.flatAxis);
  double direction[3];
  double up[3];
  display.GetViewDirection(direction, up);
  // The direction is divided by its length before comparing, so the display may return it at any
  // length but zero.
  const double length = std::sqrt(
    direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_NEAR(direction[k] / length, c.direction[k], 1e-12) << k;
    EXPECT_DOUBLE_EQ(up[k], c.up[k]) << k;
  }
  ASSERT_TRUE(display.GetShownData());
  if (c.shownCells < 0)
  {
    // Compares pointers: the very dataset passed in must be shown, not a copy with equal contents.
    EXPECT_EQ(display.GetShownData(), data.Get());
  }
  else
  {
    EXPECT_EQ(display.GetShownData()->GetNumberOfCells(), c.shownCells);
    // The arrays keep their positions, so the chooser's index holds for what is shown.
    vtkPointData* shown = display.GetShownData()->GetPointData();
    ASSERT_EQ(shown->GetNumberOfArrays(), data->GetPointData()->GetNumberOfArrays());
    for (int a = 0; a < shown->GetNumberOfArrays(); ++a)
    {
      EXPECT_STREQ(shown->GetArrayName(a), data->GetPointData()->GetArrayName(a));
    }
    // The cell arrays too, one value per cell shown.
    vtkCellData* cells = display.GetShownData()->GetCellData();
    ASSERT_EQ(cells->GetNumberOfArrays(), data->GetCellData()->GetNumberOfArrays());
    for (int a = 0; a < cells->GetNumberOfArrays(); ++a)
    {
      EXPECT_STREQ(cells->GetArrayName(a), data->GetCellData()->GetArrayName(a));
      EXPECT_EQ(cells->GetArray(a)->GetNumberOfTuples(), c.shownCells);
    }
  }
  EXPECT_EQ(display.GetOutlineActor() != nullptr, c.outline);
}

// The cell counts follow from the sizes. An image of 8 by 10 by 12 points is cut across y, which
// leaves 7 cells in x and 11 in z, 77 in all. A row of 128 points has 127 segments, one of 50 has
// 49. Where the view runs along z the up vector is y, since an up vector parallel to the view
// would leave the camera undefined.
INSTANTIATE_TEST_SUITE_P(Kinds, DefaultShapes,
  ::testing::Values(ShapeCase{ "surface", [] { return poly(true, true, false, 1.0); },
                      DefaultDisplay::Surfaces, -1, oblique, zUp, -1, false },
    ShapeCase{ "lines", [] { return poly(false, true, false, 1.0); }, DefaultDisplay::Lines, -1,
      oblique, zUp, -1, false },
    ShapeCase{ "vertices", [] { return poly(false, false, true, 1.0); }, DefaultDisplay::Points, -1,
      oblique, zUp, -1, false },
    ShapeCase{ "flat_surface_across_z", [] { return poly(true, false, false, 0.0); },
      DefaultDisplay::Surfaces, 2, { 0, 0, -1 }, { 0, 1, 0 }, -1, false },
    ShapeCase{ "volume_cells", [] { return tetra(); }, DefaultDisplay::Surfaces, -1, oblique, zUp,
      -1, false },
    ShapeCase{ "unstructured_lines", [] { return onlyLines(); }, DefaultDisplay::Lines, -1, oblique,
      zUp, -1, false },
    ShapeCase{ "image_line", [] { return image(128, 1, 1); }, DefaultDisplay::ImageLine, 2,
      { 0, 0, -1 }, { 0, 1, 0 }, 127, false },
    ShapeCase{ "image_line_along_z", [] { return image(1, 1, 50); }, DefaultDisplay::ImageLine, 1,
      { 0, 1, 0 }, zUp, 49, false },
    ShapeCase{ "image_plane_across_x", [] { return image(1, 10, 12); }, DefaultDisplay::Surfaces, 0,
      { -1, 0, 0 }, zUp, -1, false },
    ShapeCase{ "image_volume", [] { return image(8, 10, 12); }, DefaultDisplay::ImageSlice, -1,
      oblique, zUp, 7 * 11, true },
    ShapeCase{ "one_point_image", [] { return image(1, 1, 1); }, DefaultDisplay::Points, -1,
      oblique, zUp, -1, false }));

TEST(DefaultDisplay, CutsTheVolumesMiddleSliceAcrossTheAxisTheViewSeesBest)
{
  // Seen from the front right (the view's y component is the largest), a cube is cut across y.
  const auto cube = image(9, 9, 9);
  const DefaultDisplay display(cube);
  EXPECT_EQ(display.GetSliceAxis(), 1);
  double bounds[6];
  display.GetShownData()->GetBounds(bounds);
  // Nine points run from 0 to 8, so the middle is 4. Entries 2 and 3 are the lowest and highest y;
  // both being 4 means that the slice has no thickness there.
  EXPECT_DOUBLE_EQ(bounds[2], 4.0);
  EXPECT_DOUBLE_EQ(bounds[3], 4.0);
  // A wide, low slab shows most across z, its top.
  const auto slab = image(40, 40, 3);
  // Across z the slab's slice measures 39 by 39, across y only 39 by 2, so its size outweighs the
  // view's larger y component. The cube has equal slices, and there the view alone decides.
  EXPECT_EQ(DefaultDisplay(slab).GetSliceAxis(), 2);
}

struct StyleCase
{
  const char* name;
  std::function<vtkSmartPointer<vtkDataSet>()> make;
  bool coloured;
  double lineWidth;
  double pointSize;
  // Whether the actor must take LineColour; if not, it must keep the colour it had before styling.
  bool lineColour;
};

void PrintTo(const StyleCase& c, std::ostream* os)
{
  *os << c.name;
}

class DefaultStyles : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(DefaultStyles, MakeLinesAndPointsReadOnWhite)
{
  const StyleCase& c = GetParam();
  const vtkSmartPointer<vtkDataSet> data = c.make();
  const DefaultDisplay display(data);
  vtkNew<vtkActor> actor;
  // A colour set beforehand lets the test tell an actor left alone from one that was recoloured.
  actor->GetProperty()->SetColor(0.97, 0.97, 0.64);
  display.StyleActor(actor, c.coloured);
  EXPECT_DOUBLE_EQ(actor->GetProperty()->GetLineWidth(), c.lineWidth);
  EXPECT_DOUBLE_EQ(actor->GetProperty()->GetPointSize(), c.pointSize);
  double colour[3];
  actor->GetProperty()->GetColor(colour);
  if (c.lineColour)
  {
    EXPECT_DOUBLE_EQ(colour[0], DefaultDisplay::LineColour[0]);
    EXPECT_DOUBLE_EQ(colour[1], DefaultDisplay::LineColour[1]);
    EXPECT_DOUBLE_EQ(colour[2], DefaultDisplay::LineColour[2]);
  }
  else
  {
    EXPECT_DOUBLE_EQ(colour[0], 0.97);
    EXPECT_DOUBLE_EQ(colour[2], 0.64);
  }
  // A host's wider line stays.
  actor->GetProperty()->SetLineWidth(7);
  // Styling the same actor again must not narrow it: 7 is above both widths in the table, 2 and 3.
  display.StyleActor(actor, c.coloured);
  EXPECT_DOUBLE_EQ(actor->GetProperty()->GetLineWidth(), 7);
}

// Colouring by an array widens lines from 2 to 3 and leaves the actor's own colour alone. Without
// it, lines and points take LineColour, while a surface keeps its colour but still gets width 2
// and point size 5.
INSTANTIATE_TEST_SUITE_P(Kinds, DefaultStyles,
  ::testing::Values(
    StyleCase{ "plain_lines", [] { return poly(false, true, false, 1.0); }, false, 2, 5, true },
    StyleCase{ "coloured_lines", [] { return poly(false, true, false, 1.0); }, true, 3, 5, false },
    StyleCase{ "plain_points", [] { return poly(false, false, true, 1.0); }, false, 2, 5, true },
    StyleCase{ "plain_surface", [] { return poly(true, false, false, 1.0); }, false, 2, 5, false },
    StyleCase{ "coloured_image_line", [] { return image(64, 1, 1); }, true, 3, 5, false }));

} // namespace
