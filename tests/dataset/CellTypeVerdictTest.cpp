// One grid, three files: VTK's legacy writer (binary 5.1 and ASCII 4.2) and its XML writer (ASCII
// and appended zlib) write the same one-cell unstructured grid, and the legacy checker, the XML
// checker and the dataset reader that runs them all give the verdict expected for that cell.
#include "DatasetFileReader.h"
#include "DatasetFixtures.h"
#include "LegacyVTKFileChecker.h"
#include "TempDir.h"
#include "XMLDatasetFixtures.h"
#include "XMLVTKFileChecker.h"

#include <vtkCellType.h>
#include <vtkDataWriter.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

struct CellCase
{
  const char* Name;
  int Type;
  int Ids;
  // Empty when the cell is accepted; otherwise a part of the refusal.
  const char* Refusal;
};

void PrintTo(const CellCase& c, std::ostream* os)
{
  *os << c.Name;
}

// Point counts by each type's definition: linear and quadratic cells their nodes, Lagrange and
// Bezier cells (p+1)(p+2)/2 (triangle), (p+1)^2 (quadrilateral), (p+1)(p+2)(p+3)/6 (tetrahedron),
// (p+1)^3 (hexahedron) and (p+1)^2 (p+2)/2 (wedge) for order p.
const CellCase cases[] = {
  { "vertex", VTK_VERTEX, 1, "" },
  { "poly_vertex", VTK_POLY_VERTEX, 5, "" },
  { "line", VTK_LINE, 2, "" },
  { "poly_line", VTK_POLY_LINE, 7, "" },
  { "triangle", VTK_TRIANGLE, 3, "" },
  { "triangle_strip", VTK_TRIANGLE_STRIP, 6, "" },
  { "polygon", VTK_POLYGON, 5, "" },
  { "pixel", VTK_PIXEL, 4, "" },
  { "quad", VTK_QUAD, 4, "" },
  { "tetra", VTK_TETRA, 4, "" },
  { "voxel", VTK_VOXEL, 8, "" },
  { "hexahedron", VTK_HEXAHEDRON, 8, "" },
  { "wedge", VTK_WEDGE, 6, "" },
  { "pyramid", VTK_PYRAMID, 5, "" },
  { "pentagonal_prism", VTK_PENTAGONAL_PRISM, 10, "" },
  { "hexagonal_prism", VTK_HEXAGONAL_PRISM, 12, "" },
  { "quadratic_edge", VTK_QUADRATIC_EDGE, 3, "" },
  { "quadratic_triangle", VTK_QUADRATIC_TRIANGLE, 6, "" },
  { "quadratic_quad", VTK_QUADRATIC_QUAD, 8, "" },
  { "quadratic_tetra", VTK_QUADRATIC_TETRA, 10, "" },
  { "quadratic_hexahedron", VTK_QUADRATIC_HEXAHEDRON, 20, "" },
  { "quadratic_wedge", VTK_QUADRATIC_WEDGE, 15, "" },
  { "quadratic_pyramid", VTK_QUADRATIC_PYRAMID, 13, "" },
  { "biquadratic_quad", VTK_BIQUADRATIC_QUAD, 9, "" },
  { "triquadratic_hexahedron", VTK_TRIQUADRATIC_HEXAHEDRON, 27, "" },
  { "quadratic_linear_quad", VTK_QUADRATIC_LINEAR_QUAD, 6, "" },
  { "quadratic_linear_wedge", VTK_QUADRATIC_LINEAR_WEDGE, 12, "" },
  { "biquadratic_quadratic_wedge", VTK_BIQUADRATIC_QUADRATIC_WEDGE, 18, "" },
  { "biquadratic_quadratic_hexahedron", VTK_BIQUADRATIC_QUADRATIC_HEXAHEDRON, 24, "" },
  { "biquadratic_triangle", VTK_BIQUADRATIC_TRIANGLE, 7, "" },
  { "cubic_line", VTK_CUBIC_LINE, 4, "" },
  { "quadratic_polygon", VTK_QUADRATIC_POLYGON, 8, "" },
  { "triquadratic_pyramid", VTK_TRIQUADRATIC_PYRAMID, 19, "" },
  { "convex_point_set", VTK_CONVEX_POINT_SET, 9, "" },
  { "lagrange_curve_cubic", VTK_LAGRANGE_CURVE, 4, "" },
  { "lagrange_triangle_quadratic", VTK_LAGRANGE_TRIANGLE, 6, "" },
  { "lagrange_triangle_cubic", VTK_LAGRANGE_TRIANGLE, 10, "" },
  { "lagrange_triangle_bubble", VTK_LAGRANGE_TRIANGLE, 7, "" },
  { "lagrange_quadrilateral_quadratic", VTK_LAGRANGE_QUADRILATERAL, 9, "" },
  { "lagrange_tetrahedron_quadratic", VTK_LAGRANGE_TETRAHEDRON, 10, "" },
  { "lagrange_tetrahedron_bubble", VTK_LAGRANGE_TETRAHEDRON, 15, "" },
  { "lagrange_hexahedron_linear", VTK_LAGRANGE_HEXAHEDRON, 8, "" },
  { "lagrange_hexahedron_quadratic", VTK_LAGRANGE_HEXAHEDRON, 27, "" },
  { "lagrange_hexahedron_cubic", VTK_LAGRANGE_HEXAHEDRON, 64, "" },
  { "lagrange_wedge_quadratic", VTK_LAGRANGE_WEDGE, 18, "" },
  { "lagrange_wedge_bubble", VTK_LAGRANGE_WEDGE, 21, "" },
  { "bezier_curve_quadratic", VTK_BEZIER_CURVE, 3, "" },
  { "bezier_triangle_quadratic", VTK_BEZIER_TRIANGLE, 6, "" },
  { "bezier_quadrilateral_cubic", VTK_BEZIER_QUADRILATERAL, 16, "" },
  { "bezier_tetrahedron_cubic", VTK_BEZIER_TETRAHEDRON, 20, "" },
  { "bezier_hexahedron_quadratic", VTK_BEZIER_HEXAHEDRON, 27, "" },
  { "bezier_wedge_cubic", VTK_BEZIER_WEDGE, 40, "" },
  // A hexahedron of 20 ids, as converters write a quadratic one with the linear type: VTK's
  // filters use its first 8.
  { "hexahedron_extra_ids", VTK_HEXAHEDRON, 20, "" },
  { "hexahedron_short", VTK_HEXAHEDRON, 6, "cell 0 of type 12 has 6 points, fewer than its 8" },
  { "triangle_extra_ids", VTK_TRIANGLE, 4, "cell 0 of type 5 has 4 points, not 3" },
  { "quadratic_tetra_short", VTK_QUADRATIC_TETRA, 4,
    "cell 0 of type 24 has 4 points, fewer than its 10" },
  // Counts of no order leave VTK's higher-order cells without one (the tetrahedron of 5, the
  // wedge of 12 and the curve of 1 crash its surface filter).
  { "lagrange_hexahedron_10", VTK_LAGRANGE_HEXAHEDRON, 10,
    "cell 0 of type 72 has 10 points, not a count of one order" },
  { "lagrange_tetrahedron_5", VTK_LAGRANGE_TETRAHEDRON, 5, "cell 0 of type 71 has 5 points" },
  { "lagrange_wedge_12", VTK_LAGRANGE_WEDGE, 12, "cell 0 of type 73 has 12 points" },
  { "lagrange_curve_1", VTK_LAGRANGE_CURVE, 1, "cell 0 of type 68 has 1 points" },
  { "bezier_quadrilateral_6", VTK_BEZIER_QUADRILATERAL, 6, "cell 0 of type 77 has 6 points" },
  // Type ids without a VTK 9.1 cell class.
  { "lagrange_pyramid", VTK_LAGRANGE_PYRAMID, 5, "unknown cell type 74" },
  { "bezier_pyramid", VTK_BEZIER_PYRAMID, 5, "unknown cell type 81" },
  { "parametric_curve", VTK_PARAMETRIC_CURVE, 3, "unknown cell type 51" },
  { "higher_order_hexahedron", VTK_HIGHER_ORDER_HEXAHEDRON, 8, "unknown cell type 67" },
  { "unused_id_17", 17, 3, "unknown cell type 17" },
  { "unused_id_200", 200, 3, "unknown cell type 200" },
};

// One cell of TYPE naming IDS distinct points; the points sit on a small lattice, so every cell
// has an extent in each direction.
vtkSmartPointer<vtkUnstructuredGrid> oneCell(int type, int ids)
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkIdList> cell;
  for (int i = 0; i < ids; ++i)
  {
    points->InsertNextPoint(i % 3, (i / 3) % 3, i / 9);
    cell->InsertNextId(i);
  }
  grid->SetPoints(points);
  grid->InsertNextCell(type, cell);
  return grid;
}

struct Written
{
  std::string Path;
  bool Legacy;
};

class CellVerdict : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(CellVerdict, IsTheSameFromEveryWriter)
{
  const CellCase& c = GetParam();
  nori::test::TempDir dir;
  vtkSmartPointer<vtkUnstructuredGrid> grid = oneCell(c.Type, c.Ids);
  const auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
  const std::vector<Written> files = { { path("binary51.vtk"), true },
    { path("ascii42.vtk"), true }, { path("ascii.vtu"), false }, { path("zlib.vtu"), false } };
  ASSERT_TRUE(nori::test::writeLegacy(
    grid, files[0].Path, true, vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1));
  ASSERT_TRUE(nori::test::writeLegacy(
    grid, files[1].Path, false, vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2));
  ASSERT_TRUE(nori::test::writeXML(grid, "vtu", files[2].Path, nori::test::XMLEncodings[0]));
  ASSERT_TRUE(nori::test::writeXML(grid, "vtu", files[3].Path, nori::test::XMLEncodings[6]));

  const std::string refusal = c.Refusal;
  for (const Written& file : files)
  {
    SCOPED_TRACE(file.Path);
    std::string error;
    const bool passed = file.Legacy ? nori::LegacyVTKFileChecker::Check(file.Path, error)
                                    : nori::XMLVTKFileChecker::Check(file.Path, error);
    EXPECT_EQ(passed, refusal.empty()) << error;
    if (!refusal.empty())
    {
      EXPECT_NE(error.find(refusal), std::string::npos) << error;
    }
    // The reader the hosts call checks XML cell values after VTK read them, apart from the
    // checker's own pass.
    nori::DatasetFileReader reader;
    reader.SetFileName(file.Path);
    EXPECT_EQ(reader.Update(), refusal.empty()) << reader.errorMessage();
    if (refusal.empty())
    {
      ASSERT_NE(reader.GetOutput(), nullptr);
      EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 1);
      EXPECT_EQ(reader.GetOutput()->GetCellType(0), c.Type);
      vtkNew<vtkIdList> ids;
      reader.GetOutput()->GetCellPoints(0, ids);
      EXPECT_EQ(ids->GetNumberOfIds(), c.Ids);
    }
    else
    {
      EXPECT_NE(reader.errorMessage().find(refusal), std::string::npos) << reader.errorMessage();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, CellVerdict, ::testing::ValuesIn(cases),
  [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.Name); });

} // namespace
