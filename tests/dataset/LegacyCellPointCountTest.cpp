// Cells of a fixed-size type that list more point ids than the type has (as converters write a
// quadratic hexahedron of 20 ids with the linear type 12) are accepted by the pre-check where VTK
// reads them and the filters the library runs use them exactly as the same cell with only its own
// ids (checked under the sanitizers too); the other types stay refused, and a cell with fewer ids
// is always refused. Files are binary legacy 5.1 unstructured grids written by
// VTK's writer.
#include "LegacyVTKFileChecker.h"
#include "MutiVTKFilesReader.h"
#include "RenderHelpers.h"
#include "TempDir.h"
#include "vtkNoriDataSetMapper.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkCutter.h>
#include <vtkDataWriter.h>
#include <vtkDoubleArray.h>
#include <vtkGenericCell.h>
#include <vtkGeometryFilter.h>
#include <vtkGlyph3D.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCutter.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Fixed-size cell types whose extra ids every filter the library runs ignores.
const int ExtraIdsIgnoredTypes[] = { VTK_EMPTY_CELL, VTK_TETRA, VTK_VOXEL, VTK_HEXAHEDRON,
  VTK_WEDGE, VTK_PYRAMID, VTK_QUADRATIC_TRIANGLE, VTK_QUADRATIC_QUAD, VTK_QUADRATIC_TETRA,
  VTK_QUADRATIC_HEXAHEDRON, VTK_QUADRATIC_WEDGE, VTK_QUADRATIC_PYRAMID, VTK_BIQUADRATIC_QUAD,
  VTK_TRIQUADRATIC_HEXAHEDRON, VTK_QUADRATIC_LINEAR_QUAD, VTK_QUADRATIC_LINEAR_WEDGE,
  VTK_BIQUADRATIC_QUADRATIC_WEDGE, VTK_BIQUADRATIC_QUADRATIC_HEXAHEDRON, VTK_BIQUADRATIC_TRIANGLE,
  VTK_TRIQUADRATIC_PYRAMID };

// The other fixed-size types: the surface filters draw every id of these (so the display and the
// cut would differ), and vtkGeometryFilter crashes on a pixel with extra ids.
const int ExtraIdsUsedTypes[] = { VTK_VERTEX, VTK_LINE, VTK_TRIANGLE, VTK_PIXEL, VTK_QUAD,
  VTK_PENTAGONAL_PRISM, VTK_HEXAGONAL_PRISM, VTK_QUADRATIC_EDGE, VTK_CUBIC_LINE };

// Points of a cell of TYPE as VTK's own cell class has them: a new cell of a fixed-size type
// holds its point count.
int pointsOf(int type)
{
  vtkNew<vtkGenericCell> cell;
  cell->SetCellType(type);
  return static_cast<int>(cell->GetNumberOfPoints());
}

// A grid of one cell of TYPE listing IDS point ids. The points are the type's own nodes at its
// parametric coordinates, then as many more as the largest case lists, placed outside the cell
// (x >= 3) so that a filter that used an extra id shows in its output's bounds. Point data: a
// scalar and a vector per point.
vtkSmartPointer<vtkUnstructuredGrid> oneCellGrid(int type, int ids, int points)
{
  vtkNew<vtkGenericCell> cell;
  cell->SetCellType(type);
  const int own = static_cast<int>(cell->GetNumberOfPoints());
  const double* pcoords = cell->GetParametricCoords();
  vtkNew<vtkPoints> xyz;
  for (int i = 0; i < points; ++i)
  {
    if (i < own && pcoords)
    {
      xyz->InsertNextPoint(pcoords + 3 * i);
    }
    else
    {
      xyz->InsertNextPoint(3.0 + i, 0.5 * i, 1.0);
    }
  }
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(xyz);
  std::vector<vtkIdType> list(static_cast<std::size_t>(ids));
  for (int i = 0; i < ids; ++i)
  {
    list[static_cast<std::size_t>(i)] = i;
  }
  grid->InsertNextCell(type, ids, list.data());
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetName("s");
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetName("v");
  vectors->SetNumberOfComponents(3);
  for (int i = 0; i < points; ++i)
  {
    const double* p = xyz->GetPoint(i);
    scalars->InsertNextValue(p[0] + 2.0 * p[1] + 3.0 * p[2]);
    vectors->InsertNextTuple3(1.0, 0.0, 0.5 * i);
  }
  grid->GetPointData()->SetScalars(scalars);
  grid->GetPointData()->SetVectors(vectors);
  return grid;
}

std::string writeBinary51(
  const nori::test::TempDir& dir, const std::string& name, vtkUnstructuredGrid* grid)
{
  const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
  vtkNew<vtkUnstructuredGridWriter> writer;
  writer->SetInputData(grid);
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1);
  writer->SetFileTypeToBinary();
  writer->SetFileName(path.c_str());
  EXPECT_EQ(writer->Write(), 1) << path;
  return path;
}

// What the library's filters make of DATA: surface extraction (both filters), a cut through the
// cell's middle by either cutter, and arrow glyphs on the points.
struct FilterResults
{
  vtkIdType surfacePoints, surfaceCells, geometryCells, cutCells, planeCutCells, glyphPoints;
  double surfaceBounds[6];
  double cutBounds[6];
};

FilterResults runFilters(vtkDataSet* data)
{
  FilterResults r{};
  // The surface extraction of the library's mapper, which releases what VTK 9.1's own
  // vtkDataSetSurfaceFilter leaks on unstructured grids.
  vtkNew<nori::vtkNoriDataSetMapper> mapper;
  auto* surface =
    vtkPolyDataAlgorithm::SafeDownCast(mapper->GetPolyDataMapper()->GetInputAlgorithm());
  surface->SetInputData(data);
  surface->Update();
  r.surfacePoints = surface->GetOutput()->GetNumberOfPoints();
  r.surfaceCells = surface->GetOutput()->GetNumberOfCells();
  surface->GetOutput()->GetBounds(r.surfaceBounds);

  // Called as vtkDataSetSurfaceFilter delegates to it, with the grid's description built here:
  // VTK 9.1's vtkGeometryFilter::RequestData leaks the one it builds.
  vtkNew<vtkGeometryFilter> geometry;
  vtkNew<vtkPolyData> extracted;
  std::unique_ptr<vtkGeometryFilterHelper> info(
    vtkGeometryFilterHelper::CharacterizeUnstructuredGrid(vtkUnstructuredGrid::SafeDownCast(data)));
  geometry->UnstructuredGridExecute(data, extracted, info.get(), nullptr);
  r.geometryCells = extracted->GetNumberOfCells();

  // Through the parametric centre of every cell type's nodes, off any node.
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(0.4321, 0.3, 0.3);
  plane->SetNormal(1.0, 0.1, 0.05);
  vtkNew<vtkCutter> cutter;
  cutter->SetInputData(data);
  cutter->SetCutFunction(plane);
  cutter->Update();
  r.cutCells = cutter->GetOutput()->GetNumberOfCells();
  cutter->GetOutput()->GetBounds(r.cutBounds);

  vtkNew<vtkPlaneCutter> planeCutter;
  planeCutter->SetInputData(data);
  planeCutter->SetPlane(plane);
  planeCutter->Update();
  vtkDataSet* planeCut = vtkDataSet::SafeDownCast(planeCutter->GetOutputDataObject(0));
  r.planeCutCells = planeCut ? planeCut->GetNumberOfCells() : -1;

  vtkNew<vtkArrowSource> arrow;
  vtkNew<vtkGlyph3D> glyph;
  glyph->SetInputData(data);
  glyph->SetSourceConnection(arrow->GetOutputPort());
  glyph->SetVectorModeToUseVector();
  glyph->Update();
  r.glyphPoints = glyph->GetOutput()->GetNumberOfPoints();
  return r;
}

void expectSameBounds(const double* a, const double* b, const char* what)
{
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(a[i], b[i], 1e-9) << what << " bound " << i;
  }
}

struct ExtraCase
{
  int type;
  int extra; // ids beyond the type's own points
};

std::vector<ExtraCase> extraCases()
{
  std::vector<ExtraCase> cases;
  for (int type : ExtraIdsIgnoredTypes)
  {
    cases.push_back({ type, 1 });
    cases.push_back({ type, 12 });
  }
  return cases;
}

class ExtraIds : public ::testing::TestWithParam<ExtraCase>
{
};

TEST_P(ExtraIds, AreReadAndIgnoredByTheFilters)
{
  const ExtraCase c = GetParam();
  const int own = pointsOf(c.type);
  const int points = own + c.extra;
  nori::test::TempDir dir;
  const std::string exactPath = writeBinary51(dir, "exact.vtk", oneCellGrid(c.type, own, points));
  const std::string extraPath =
    writeBinary51(dir, "extra.vtk", oneCellGrid(c.type, own + c.extra, points));

  std::string error;
  ASSERT_TRUE(nori::LegacyVTKFileChecker::Check(extraPath, error)) << error;
  ASSERT_TRUE(nori::LegacyVTKFileChecker::Check(exactPath, error)) << error;

  nori::MutiVTKFilesReader exact;
  exact.SetFileName(QString::fromStdString(exactPath));
  ASSERT_TRUE(exact.Update());
  const FilterResults expected = runFilters(exact.GetOutput());

  nori::MutiVTKFilesReader reader;
  reader.SetFileName(QString::fromStdString(extraPath));
  ASSERT_TRUE(reader.Update());
  vtkPointSet* read = reader.GetOutput();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetNumberOfCells(), 1);
  EXPECT_EQ(read->GetCellType(0), c.type);
  // VTK keeps every id of the file.
  vtkNew<vtkIdList> ids;
  read->GetCellPoints(0, ids);
  EXPECT_EQ(ids->GetNumberOfIds(), own + c.extra);

  const FilterResults got = runFilters(read);
  EXPECT_EQ(got.surfacePoints, expected.surfacePoints);
  EXPECT_EQ(got.surfaceCells, expected.surfaceCells);
  EXPECT_EQ(got.geometryCells, expected.geometryCells);
  EXPECT_EQ(got.cutCells, expected.cutCells);
  EXPECT_EQ(got.planeCutCells, expected.planeCutCells);
  EXPECT_EQ(got.glyphPoints, expected.glyphPoints);
  if (expected.surfacePoints > 0)
  {
    expectSameBounds(got.surfaceBounds, expected.surfaceBounds, "surface");
    // No extra point (all at x >= 3) reaches the surface.
    EXPECT_LT(got.surfaceBounds[1], 3.0);
  }
  if (expected.cutCells > 0)
  {
    expectSameBounds(got.cutBounds, expected.cutBounds, "cut");
  }
}

std::string extraLabel(const ::testing::TestParamInfo<ExtraCase>& info)
{
  return "type" + std::to_string(info.param.type) + "_plus" + std::to_string(info.param.extra);
}

INSTANTIATE_TEST_SUITE_P(FixedSizeTypes, ExtraIds, ::testing::ValuesIn(extraCases()), extraLabel);

class ExtraIdsUsed : public ::testing::TestWithParam<int>
{
};

TEST_P(ExtraIdsUsed, AreRefused)
{
  const int type = GetParam();
  const int own = pointsOf(type);
  nori::test::TempDir dir;
  const std::string path = writeBinary51(dir, "extra.vtk", oneCellGrid(type, own + 1, own + 1));
  std::string error;
  EXPECT_FALSE(nori::LegacyVTKFileChecker::Check(path, error));
  EXPECT_NE(error.find("cell 0 of type " + std::to_string(type) + " has " +
                       std::to_string(own + 1) + " points, not " + std::to_string(own)),
    std::string::npos)
    << error;
}

INSTANTIATE_TEST_SUITE_P(FixedSizeTypes, ExtraIdsUsed, ::testing::ValuesIn(ExtraIdsUsedTypes),
  [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

class FewerIds : public ::testing::TestWithParam<int>
{
};

TEST_P(FewerIds, AreRefused)
{
  const int type = GetParam();
  const int own = pointsOf(type);
  nori::test::TempDir dir;
  const std::string path = writeBinary51(dir, "fewer.vtk", oneCellGrid(type, own - 1, own));
  std::string error;
  EXPECT_FALSE(nori::LegacyVTKFileChecker::Check(path, error));
  EXPECT_NE(error.find("cell 0 of type " + std::to_string(type) + " has " +
                       std::to_string(own - 1) + " points, fewer than its " + std::to_string(own)),
    std::string::npos)
    << error;
  nori::MutiVTKFilesReader reader;
  reader.SetFileName(QString::fromStdString(path));
  EXPECT_FALSE(reader.Update());
}

std::vector<int> typesWithPoints()
{
  std::vector<int> types(std::begin(ExtraIdsUsedTypes), std::end(ExtraIdsUsedTypes));
  for (int type : ExtraIdsIgnoredTypes)
  {
    if (pointsOf(type) > 0)
    {
      types.push_back(type);
    }
  }
  return types;
}

INSTANTIATE_TEST_SUITE_P(FixedSizeTypes, FewerIds, ::testing::ValuesIn(typesWithPoints()),
  [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

// Red pixels of DATA drawn as a red surface on white, seen from a fixed oblique camera.
int redPixels(vtkDataSet* data, const std::string& picture)
{
  nori::test::RenderScene scene(300, 300);
  vtkNew<nori::vtkNoriDataSetMapper> mapper;
  mapper->SetInputData(data);
  mapper->ScalarVisibilityOff();
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(1.0, 0.0, 0.0);
  actor->GetProperty()->SetAmbient(1.0);
  actor->GetProperty()->SetDiffuse(0.0);
  scene.Renderer->AddActor(actor);
  scene.Renderer->GetActiveCamera()->Azimuth(30.0);
  scene.Renderer->GetActiveCamera()->Elevation(20.0);
  scene.Renderer->ResetCamera(-1.5, 1.5, -1.5, 1.5, -1.5, 1.5);
  auto image = nori::test::grabImage(scene.Window);
  nori::test::writePng(image, picture);
  return nori::test::countColor(image, { 255, 0, 0 }, 30);
}

// The converter's case: a quadratic hexahedron's 20 nodes written with the linear type 12 draws
// as the linear hexahedron of its 8 corners.
TEST(ExtraIds, TwentyNodeHexahedronOfTheLinearTypeDrawsAsItsCorners)
{
  vtkNew<vtkGenericCell> quadratic;
  quadratic->SetCellType(VTK_QUADRATIC_HEXAHEDRON);
  const double* nodes = quadratic->GetParametricCoords();
  vtkNew<vtkPoints> points;
  for (int i = 0; i < 20; ++i)
  {
    points->InsertNextPoint(
      2.0 * nodes[3 * i] - 1.0, 2.0 * nodes[3 * i + 1] - 1.0, 2.0 * nodes[3 * i + 2] - 1.0);
  }
  std::vector<vtkIdType> ids(20);
  for (int i = 0; i < 20; ++i)
  {
    ids[static_cast<std::size_t>(i)] = i;
  }
  auto make = [&](int count)
  {
    auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
    grid->SetPoints(points);
    grid->InsertNextCell(VTK_HEXAHEDRON, count, ids.data());
    return grid;
  };
  nori::test::TempDir dir;
  const std::string twentyPath = writeBinary51(dir, "hex20.vtk", make(20));
  const std::string eightPath = writeBinary51(dir, "hex8.vtk", make(8));

  nori::MutiVTKFilesReader twenty;
  twenty.SetFileName(QString::fromStdString(twentyPath));
  ASSERT_TRUE(twenty.Update());
  EXPECT_EQ(twenty.GetFileInnerTypeAsStrng(), "vtkUnstructuredGrid");
  nori::MutiVTKFilesReader eight;
  eight.SetFileName(QString::fromStdString(eightPath));
  ASSERT_TRUE(eight.Update());

  const int drawn = redPixels(twenty.GetOutput(), "legacy_hex_twenty_ids");
  const int expected = redPixels(eight.GetOutput(), "legacy_hex_eight_ids");
  // The cube covers a good part of the window, and exactly the same pixels as its 8 corners do.
  EXPECT_GT(expected, 300 * 300 / 10);
  EXPECT_EQ(drawn, expected);
}

} // namespace
