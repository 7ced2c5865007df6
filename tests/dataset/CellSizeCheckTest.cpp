// Datasets whose cells all have zero size are told apart from ones with something to draw.
#include "CellSizeCheck.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using nori::CellSizeCheck;
using Point = std::array<double, 3>;

// An unstructured grid of cells of TYPE, one per list of corners.
vtkSmartPointer<vtkDataSet> cells(int type, const std::vector<std::vector<Point>>& corners)
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  vtkNew<vtkPoints> points;
  // The grid keeps this same points object, so points inserted in the loop below reach it although
  // it is still empty here.
  grid->SetPoints(points);
  for (const auto& cell : corners)
  {
    std::vector<vtkIdType> ids;
    for (const Point& p : cell)
    {
      // Each corner becomes a point of its own even where coordinates coincide. The ids in a cell
      // always differ, and a zero size comes from the coordinates alone.
      ids.push_back(points->InsertNextPoint(p.data()));
    }
    grid->InsertNextCell(type, static_cast<vtkIdType>(ids.size()), ids.data());
  }
  return grid;
}

// COUNT copies of CORNERS moved along x by SPACING each.
std::vector<std::vector<Point>> repeated(
  const std::vector<Point>& corners, int count, double spacing = 2.0)
{
  std::vector<std::vector<Point>> all;
  for (int k = 0; k < count; ++k)
  {
    // Starts from the unmoved corners each time, so copy k is shifted by exactly spacing * k and
    // the shifts do not add up.
    std::vector<Point> moved = corners;
    for (Point& p : moved)
    {
      p[0] += spacing * k;
    }
    all.push_back(moved);
  }
  return all;
}

// make is a function so that the dataset is built when its test runs, not while the table is set
// up. message serves twice: it is the expected text, and when empty it says the dataset can be
// drawn.
struct SizeCase
{
  const char* name;
  std::function<vtkSmartPointer<vtkDataSet>()> make;
  const char* message; // empty: something to draw
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
  *os << c.name;
}

class CellSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(CellSizes, TellCellsOfZeroSizeFromDrawableOnes)
{
  const SizeCase& c = GetParam();
  const auto data = c.make();
  // A marker text that shows whether the check leaves message alone when it returns false.
  std::string message = "untouched";
  const bool zero = CellSizeCheck::AllCellsZeroSize(data, message);
  if (std::string(c.message).empty())
  {
    EXPECT_FALSE(zero);
    EXPECT_EQ(message, "untouched");
  }
  else
  {
    EXPECT_TRUE(zero);
    EXPECT_EQ(message, c.message);
  }
}

const std::vector<Point> onSpot = { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 1, 0 }, { 1, 1, 0 } };
const std::vector<Point> square = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };

// The message names the size that the kind of cell should have: length for lines, area for
// triangles and quads, volume for hexahedra and tetrahedra. A dataset without cells is not
// reported.
INSTANTIATE_TEST_SUITE_P(Datasets, CellSizes,
  ::testing::Values(
    SizeCase{ "quads_on_one_spot_each", [] { return cells(VTK_QUAD, repeated(onSpot, 96)); },
      "all 96 cells have zero area" },
    SizeCase{ "triangles_on_a_line",
      [] {
        // The corners lie on a slanted line, so each triangle's bounding box has three sides above
        // zero although its area is none. Looking at the boxes would miss this.
        return cells(VTK_TRIANGLE, repeated({ { 0, 0, 0 }, { 1, 1, 1 }, { 3, 3, 3 } }, 5));
      },
      "all 5 cells have zero area" },
    SizeCase{ "lines_of_no_length",
      [] {
        return cells(VTK_LINE, repeated({ { 0, 2, 0 }, { 0, 2, 0 } }, 3));
      },
      "all 3 cells have zero length" },
    SizeCase{ "flattened_hexahedra",
      []
      {
        // The bottom and top faces are the same square, so the eight corners span an area but no
        // volume.
        std::vector<Point> flat = square;
        flat.insert(flat.end(), square.begin(), square.end());
        return cells(VTK_HEXAHEDRON, repeated(flat, 7));
      },
      "all 7 cells have zero volume" },
    SizeCase{ "one_sound_quad_among_empty_ones",
      []
      {
        // Ten empty quads and one with area 1: a single cell with a size is enough for the answer
        // false.
        auto all = repeated(onSpot, 10);
        all.push_back(square);
        return cells(VTK_QUAD, all);
      },
      "" },
    SizeCase{ "vertices_draw",
      [] {
        // A vertex has no extent by nature and is still drawn, so it must not count as a cell of
        // zero size.
        return cells(VTK_VERTEX, repeated({ { 0, 0, 0 } }, 4));
      },
      "" },
    SizeCase{ "no_cells", [] { return cells(VTK_QUAD, {}); }, "" },
    SizeCase{ "a_flat_image_of_pixels",
      []
      {
        // One layer of 10 by 10 points gives 9 * 9 = 81 flat pixel cells, which have an area and
        // are not taken for flattened volumes.
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(10, 10, 1);
        return vtkSmartPointer<vtkDataSet>(image);
      },
      "" },
    SizeCase{ "micron_sized_quads_are_sound",
      []
      {
        std::vector<Point> tiny = square;
        for (Point& p : tiny)
        {
          p = { p[0] * 1e-6, p[1] * 1e-6, 0 };
        }
        // Each quad has an area of about 1e-12, which a fixed limit could take for zero. The
        // spacing shrinks along with the quads, so the four span about 7e-6 in all and each stays
        // large against the whole.
        return cells(VTK_QUAD, repeated(tiny, 4, 2e-6));
      },
      "" },
    SizeCase{ "a_tetrahedron_with_volume",
      [] {
        return cells(VTK_TETRA, { { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } });
      },
      "" },
    SizeCase{ "tetrahedra_in_a_plane",
      [] {
        return cells(
          VTK_TETRA, repeated({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 } }, 2));
      },
      "all 2 cells have zero volume" }));

TEST(CellSizeCheck, CountsTheDirectionsACellSpans)
{
  // Polygons may have any number of corners, so one cell type serves for 0 to 3 directions; the
  // count comes from the points and not from the type. Cell 2 runs 2 along x and 1 along y: at a
  // tolerance of 1.5 the y step drops out and one direction is left.
  const auto data =
    cells(VTK_POLYGON, { { { 0, 0, 0 }, { 0, 0, 0 } }, { { 0, 0, 0 }, { 2, 0, 0 }, { 4, 0, 0 } },
                         { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 2, 1, 0 } },
                         { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } });
  EXPECT_EQ(CellSizeCheck::SpannedDimension(data, 0, 1e-9), 0);
  EXPECT_EQ(CellSizeCheck::SpannedDimension(data, 1, 1e-9), 1);
  EXPECT_EQ(CellSizeCheck::SpannedDimension(data, 2, 1e-9), 2);
  EXPECT_EQ(CellSizeCheck::SpannedDimension(data, 3, 1e-9), 3);
  // A step below the tolerance counts as none.
  EXPECT_EQ(CellSizeCheck::SpannedDimension(data, 2, 1.5), 1);
}

} // namespace
