// Polyhedron cells: VTK's legacy and XML writers' files of two cube polyhedra pass the checks,
// read and draw as two unit cubes side by side; broken face streams are refused with one line
// before VTK's readers, which trust them, see the file.
#include "DatasetFileReader.h"
#include "DatasetFixtures.h"
#include "LegacyVTKFileChecker.h"
#include "RenderHelpers.h"
#include "TempDir.h"
#include "XMLDatasetFixtures.h"
#include "XMLVTKFileChecker.h"
#include "vtkNoriDataSetMapper.h"

#include <QFile>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellType.h>
#include <vtkDataWriter.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolygon.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// Two unit cubes [0,1] and [1,2] along x, each one polyhedron of six quadrilateral faces, on the
// 12 points of a 3 x 2 x 2 lattice.
vtkSmartPointer<vtkUnstructuredGrid> twoCubes()
{
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  vtkNew<vtkPoints> points;
  for (int k = 0; k < 2; ++k)
  {
    for (int j = 0; j < 2; ++j)
    {
      for (int i = 0; i < 3; ++i)
      {
        points->InsertNextPoint(i, j, k);
      }
    }
  }
  grid->SetPoints(points);
  const auto id = [](int i, int j, int k) { return static_cast<vtkIdType>(i + 3 * j + 6 * k); };
  for (int c = 0; c < 2; ++c)
  {
    const vtkIdType faces[] = { 4, id(c, 0, 0), id(c, 1, 0), id(c + 1, 1, 0), id(c + 1, 0, 0), 4,
      id(c, 0, 1), id(c + 1, 0, 1), id(c + 1, 1, 1), id(c, 1, 1), 4, id(c, 0, 0), id(c + 1, 0, 0),
      id(c + 1, 0, 1), id(c, 0, 1), 4, id(c, 1, 0), id(c, 1, 1), id(c + 1, 1, 1), id(c + 1, 1, 0),
      4, id(c, 0, 0), id(c, 0, 1), id(c, 1, 1), id(c, 1, 0), 4, id(c + 1, 0, 0), id(c + 1, 1, 0),
      id(c + 1, 1, 1), id(c + 1, 0, 1) };
    const vtkIdType corners[] = { id(c, 0, 0), id(c + 1, 0, 0), id(c + 1, 1, 0), id(c, 1, 0),
      id(c, 0, 1), id(c + 1, 0, 1), id(c + 1, 1, 1), id(c, 1, 1) };
    grid->InsertNextCell(VTK_POLYHEDRON, 8, corners, 6, faces);
  }
  return grid;
}

// The summed area of the polygons of DRAWN.
double surfaceArea(vtkPolyData* drawn)
{
  double area = 0.0;
  for (vtkIdType c = 0; c < drawn->GetNumberOfCells(); ++c)
  {
    vtkCell* face = drawn->GetCell(c);
    std::vector<vtkIdType> ids(static_cast<std::size_t>(face->GetNumberOfPoints()));
    std::iota(ids.begin(), ids.end(), 0);
    double normal[3];
    area +=
      vtkPolygon::ComputeArea(face->GetPoints(), face->GetNumberOfPoints(), ids.data(), normal);
  }
  return area;
}

struct Encoding
{
  const char* Name;
  const char* File;
  bool Legacy;
  bool Binary; // legacy only
  int Version; // legacy only
  int XML;     // index into XMLEncodings, XML only
};

void PrintTo(const Encoding& e, std::ostream* os)
{
  *os << e.Name;
}

const Encoding encodings[] = {
  { "legacy_ascii_42", "cubes.vtk", true, false, vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2, 0 },
  { "legacy_binary_42", "cubes.vtk", true, true, vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2, 0 },
  { "legacy_ascii_51", "cubes.vtk", true, false, vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1, 0 },
  { "legacy_binary_51", "cubes.vtk", true, true, vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1, 0 },
  { "xml_ascii", "cubes.vtu", false, false, 0, 0 },
  { "xml_binary", "cubes.vtu", false, false, 0, 1 },
  { "xml_appended", "cubes.vtu", false, false, 0, 4 },
  { "xml_appended_zlib", "cubes.vtu", false, false, 0, 6 },
};

class WrittenPolyhedra : public ::testing::TestWithParam<Encoding>
{
};

TEST_P(WrittenPolyhedra, PassReadAndDrawAsTwoCubes)
{
  const Encoding& e = GetParam();
  nori::test::TempDir dir;
  const std::string path = dir.filePath(e.File).toStdString();
  vtkSmartPointer<vtkUnstructuredGrid> grid = twoCubes();
  ASSERT_TRUE(e.Legacy ? nori::test::writeLegacy(grid, path, e.Binary, e.Version)
                       : nori::test::writeXML(grid, "vtu", path, nori::test::XMLEncodings[e.XML]));

  std::string error;
  EXPECT_TRUE(e.Legacy ? nori::LegacyVTKFileChecker::Check(path, error)
                       : nori::XMLVTKFileChecker::Check(path, error))
    << error;
  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  vtkDataSet* read = reader.GetOutput();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetNumberOfCells(), 2);
  for (vtkIdType c = 0; c < 2; ++c)
  {
    EXPECT_EQ(read->GetCellType(c), VTK_POLYHEDRON);
    vtkNew<vtkIdList> ids;
    read->GetCellPoints(c, ids);
    EXPECT_EQ(ids->GetNumberOfIds(), 8);
  }

  // The surface the library's mapper draws: the 12 faces less the shared one seen from both
  // sides, 10 unit squares, over the box [0,2] x [0,1] x [0,1].
  vtkNew<nori::vtkNoriDataSetMapper> mapper;
  mapper->SetInputData(read);
  auto* surface =
    vtkPolyDataAlgorithm::SafeDownCast(mapper->GetPolyDataMapper()->GetInputAlgorithm());
  surface->SetInputData(read);
  surface->Update();
  vtkPolyData* drawn = surface->GetOutput();
  EXPECT_EQ(drawn->GetNumberOfPolys(), 10);
  EXPECT_NEAR(surfaceArea(drawn), 10.0, 1e-9);
  double bounds[6];
  drawn->GetBounds(bounds);
  const double box[6] = { 0, 2, 0, 1, 0, 1 };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_DOUBLE_EQ(bounds[i], box[i]) << i;
  }

  // Drawn red on white, seen along z in a parallel projection: a 2:1 rectangle.
  nori::test::RenderScene scene(400, 400);
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(1, 0, 0);
  actor->GetProperty()->SetAmbient(1.0);
  actor->GetProperty()->SetDiffuse(0.0);
  scene.Renderer->AddActor(actor);
  scene.Renderer->GetActiveCamera()->ParallelProjectionOn();
  scene.Renderer->GetActiveCamera()->SetPosition(1, 0.5, 10);
  scene.Renderer->GetActiveCamera()->SetFocalPoint(1, 0.5, 0.5);
  scene.Renderer->GetActiveCamera()->SetViewUp(0, 1, 0);
  scene.Renderer->ResetCamera();
  vtkSmartPointer<vtkImageData> image = nori::test::grabImage(scene.Window);
  int x0 = 400, x1 = -1, y0 = 400, y1 = -1;
  for (int y = 0; y < 400; ++y)
  {
    for (int x = 0; x < 400; ++x)
    {
      const nori::test::Rgb p = nori::test::pixel(image, x, y);
      if (p[0] > 200 && p[1] < 60 && p[2] < 60)
      {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  ASSERT_GT(x1, x0) << nori::test::writePng(image, std::string("polyhedra_") + e.Name);
  const double width = x1 - x0 + 1;
  const double height = y1 - y0 + 1;
  EXPECT_NEAR(width / height, 2.0, 0.05) << nori::test::writePng(image, e.Name);
  // Every pixel of that rectangle is the cubes' colour: no face is missing.
  EXPECT_EQ(nori::test::countColor(image, { 255, 0, 0 }, 60, x0, y0, x1 + 1, y1 + 1),
    static_cast<int>(width * height));
}

INSTANTIATE_TEST_SUITE_P(Writers, WrittenPolyhedra, ::testing::ValuesIn(encodings),
  [](const ::testing::TestParamInfo<Encoding>& info) { return std::string(info.param.Name); });

// One polyhedron on the 4 corners of the unit right tetrahedron; its whole face stream is
// "4  3 0 1 2  3 0 1 3  3 1 2 3  3 0 2 3" (17 values).
const char* const WholeStream = "4 3 0 1 2 3 0 1 3 3 1 2 3 3 0 2 3";

int countValues(const std::string& stream)
{
  return stream.empty() ? 0 : static_cast<int>(std::count(stream.begin(), stream.end(), ' ')) + 1;
}

const char* const TetraPoints = "0 0 0 1 0 0 0 1 0 0 0 1";

// A legacy 4.2 file of the polyhedron whose CELLS entry is STREAM.
std::string legacy42(const std::string& stream)
{
  const int n = countValues(stream);
  return std::string("# vtk DataFile Version 4.2\npolyhedron\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                     "POINTS 4 float\n") +
         TetraPoints + "\nCELLS 1 " + std::to_string(n + 1) + "\n" + std::to_string(n) + " " +
         stream + "\nCELL_TYPES 1\n42\n";
}

// The same as a legacy 5.1 file: the stream is the cell's connectivity.
std::string legacy51(const std::string& stream)
{
  const int n = countValues(stream);
  return std::string("# vtk DataFile Version 5.1\npolyhedron\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                     "POINTS 4 float\n") +
         TetraPoints + "\nCELLS 2 " + std::to_string(n) + "\nOFFSETS vtktypeint64\n0 " +
         std::to_string(n) + "\nCONNECTIVITY vtktypeint64\n" + stream + "\nCELL_TYPES 1\n42\n";
}

// The same as a .vtu: the cell's points in connectivity, the stream in faces, its end in
// faceoffsets (or OFFSETS when given), of cell TYPE.
std::string xml(const std::string& stream, const std::string& offsets = std::string(),
  const std::string& type = "42")
{
  const std::string end = offsets.empty() ? std::to_string(countValues(stream)) : offsets;
  return std::string("<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" "
                     "byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
                     "<UnstructuredGrid><Piece NumberOfPoints=\"4\" NumberOfCells=\"1\">\n"
                     "<Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" "
                     "format=\"ascii\">") +
         TetraPoints +
         "</DataArray></Points>\n<Cells>\n"
         "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 3</DataArray>\n"
         "<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">4</DataArray>\n"
         "<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">" +
         type +
         "</DataArray>\n"
         "<DataArray type=\"Int64\" Name=\"faces\" format=\"ascii\">" +
         stream +
         "</DataArray>\n"
         "<DataArray type=\"Int64\" Name=\"faceoffsets\" format=\"ascii\">" +
         end + "</DataArray>\n</Cells></Piece></UnstructuredGrid></VTKFile>\n";
}

std::string write(const nori::test::TempDir& dir, const char* name, const std::string& text)
{
  const std::string path = dir.filePath(name).toStdString();
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
  return path;
}

TEST(PolyhedronFaceStream, TheWholeStreamPassesInEveryFormat)
{
  nori::test::TempDir dir;
  for (const auto& [name, text] :
    { std::pair<const char*, std::string>("t42.vtk", legacy42(WholeStream)),
      std::pair<const char*, std::string>("t51.vtk", legacy51(WholeStream)),
      std::pair<const char*, std::string>("t.vtu", xml(WholeStream)) })
  {
    const std::string path = write(dir, name, text);
    nori::DatasetFileReader reader;
    reader.SetFileName(path);
    ASSERT_TRUE(reader.Update()) << name << ": " << reader.errorMessage();
    ASSERT_EQ(reader.GetOutput()->GetNumberOfCells(), 1) << name;
    EXPECT_EQ(reader.GetOutput()->GetCellType(0), VTK_POLYHEDRON) << name;
    // Three right triangles of area 1/2 and the equilateral one of side sqrt(2).
    vtkNew<nori::vtkNoriDataSetMapper> mapper;
    auto* surface =
      vtkPolyDataAlgorithm::SafeDownCast(mapper->GetPolyDataMapper()->GetInputAlgorithm());
    surface->SetInputData(reader.GetOutput());
    surface->Update();
    EXPECT_EQ(surface->GetOutput()->GetNumberOfPolys(), 4) << name;
    EXPECT_NEAR(surfaceArea(surface->GetOutput()), 1.5 + std::sqrt(3.0) / 2.0, 1e-6) << name;
  }
}

// The file at PATH is refused by its checker (the legacy one when LEGACY) and by the dataset
// reader, each saying REFUSAL, the reader in one line.
void expectRefused(const std::string& path, bool legacy, const std::string& refusal)
{
  std::string error;
  EXPECT_FALSE(legacy ? nori::LegacyVTKFileChecker::Check(path, error)
                      : nori::XMLVTKFileChecker::Check(path, error));
  EXPECT_NE(error.find(refusal), std::string::npos) << error;
  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  EXPECT_FALSE(reader.Update());
  EXPECT_NE(reader.errorMessage().find(refusal), std::string::npos) << reader.errorMessage();
  EXPECT_EQ(reader.errorMessage().find('\n'), std::string::npos) << reader.errorMessage();
}

// The ids of a legacy cell count as a face stream's only when CELL_TYPES makes it a polyhedron:
// the polygon "1 4 0 1 2 3" would be a whole stream of one face on points 0 to 3, but as a
// polygon it names point 4 of 4.
TEST(PolyhedronFaceStream, LegacyIdsCountByTheCellsType)
{
  const std::string cells = std::string("CELLS 2 25\n17 ") + WholeStream + "\n6 1 4 0 1 2 3\n";
  const std::string head = std::string("# vtk DataFile Version 4.2\nmixed\nASCII\n"
                                       "DATASET UNSTRUCTURED_GRID\nPOINTS 4 float\n") +
                           TetraPoints + "\n";
  nori::test::TempDir dir;
  expectRefused(
    write(dir, "polygon.vtk", head + cells + "CELL_TYPES 2\n42 7\n"), true, "point 4 of 4");
  // Both cells polyhedra, CELL_TYPES first: the second stream names points 0 to 3 only.
  const std::string path = write(dir, "types_first.vtk", head + "CELL_TYPES 2\n42 42\n" + cells);
  std::string error;
  EXPECT_TRUE(nori::LegacyVTKFileChecker::Check(path, error)) << error;
}

struct BrokenStream
{
  const char* Name;
  std::string Stream;
  const char* Refusal;
};

void PrintTo(const BrokenStream& b, std::ostream* os)
{
  *os << b.Name;
}

const BrokenStream brokenStreams[] = {
  { "no_face_count", "0", "a polyhedron with no faces" },
  { "face_of_two_points", "4 2 0 1 3 0 1 3 3 1 2 3 3 0 2 3 0", "a face of fewer than 3 points" },
  { "last_face_missing", "4 3 0 1 2 3 0 1 3 3 1 2 3", "fewer values than its faces declare" },
  { "face_longer_than_the_cell", "2 3 0 1 2 9 0 1 2", "fewer values than its faces declare" },
  { "face_count_past_the_cell", "1000000000 3 0 1 2", "fewer values than its faces declare" },
  { "value_after_the_last_face", "4 3 0 1 2 3 0 1 3 3 1 2 3 3 0 2 3 2",
    "more values than its faces declare" },
  { "point_past_the_points", "4 3 0 1 2 3 0 1 3 3 1 2 3 3 0 2 7", "point 7 of 4" },
  { "negative_point_id", "4 3 0 1 2 3 0 1 3 3 1 2 3 3 0 2 -1", "negative point id" },
};

class BrokenFaceStream : public ::testing::TestWithParam<BrokenStream>
{
};

TEST_P(BrokenFaceStream, IsRefusedWithOneLineInEveryFormat)
{
  const BrokenStream& b = GetParam();
  nori::test::TempDir dir;
  for (const auto& [name, text] :
    { std::pair<const char*, std::string>("b42.vtk", legacy42(b.Stream)),
      std::pair<const char*, std::string>("b51.vtk", legacy51(b.Stream)),
      std::pair<const char*, std::string>("b.vtu", xml(b.Stream)) })
  {
    SCOPED_TRACE(name);
    expectRefused(
      write(dir, name, text), std::string(name).find(".vtk") != std::string::npos, b.Refusal);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, BrokenFaceStream, ::testing::ValuesIn(brokenStreams),
  [](const ::testing::TestParamInfo<BrokenStream>& info) { return std::string(info.param.Name); });

struct BrokenXML
{
  const char* Name;
  std::string Text;
  const char* Refusal;
};

void PrintTo(const BrokenXML& b, std::ostream* os)
{
  *os << b.Name;
}

// TEXT without its faces and faceoffsets arrays.
std::string withoutFaceArrays(std::string text)
{
  const std::size_t from = text.find("<DataArray type=\"Int64\" Name=\"faces\"");
  text.erase(from, text.find("</Cells>") - from);
  return text;
}

// How the faces and faceoffsets arrays of a .vtu can disagree with each other and the cells.
const BrokenXML brokenXML[] = {
  { "offset_past_the_faces", xml(WholeStream, "20"), "holds 17 values, not 20" },
  { "offset_short_of_the_faces", xml(WholeStream, "12"), "fewer values than its faces declare" },
  { "polyhedron_without_faces", xml("", "-1"), "cell 0 of type 42 is a polyhedron without faces" },
  { "polyhedron_without_face_arrays", withoutFaceArrays(xml(WholeStream)),
    "cell 0 of type 42 is a polyhedron without faces" },
  { "offset_below_minus_one", xml(WholeStream, "-5"), "face offsets must grow" },
  { "faces_of_a_tetrahedron", xml(WholeStream, "", "10"), "cell 0 of type 10 has faces" },
};

class BrokenPolyhedronXML : public ::testing::TestWithParam<BrokenXML>
{
};

TEST_P(BrokenPolyhedronXML, IsRefusedWithOneLine)
{
  const BrokenXML& b = GetParam();
  nori::test::TempDir dir;
  expectRefused(write(dir, "b.vtu", b.Text), false, b.Refusal);
}

INSTANTIATE_TEST_SUITE_P(Arrays, BrokenPolyhedronXML, ::testing::ValuesIn(brokenXML),
  [](const ::testing::TestParamInfo<BrokenXML>& info) { return std::string(info.param.Name); });

} // namespace
