/*
 * Round-trips fixture datasets through legacy VTK files in a temporary folder and checks what
 * PolyDataReader and UnstructuredGridReader make of them: geometry, arrays, the boolean result and
 * the exact lines on standard output. The tests of unreadable paths and malformed bodies share one
 * order of steps: a reader first loads a good file, is then pointed at the bad one, and must
 * return false while still holding the dataset it had. Where printed lines are checked, the
 * capture starts after the files are written and before the update under test.
 */
#include "PolyDataReader.h"
#include "UnstructuredGridReader.h"

#include "DatasetFixtures.h"
#include "OutputCapture.h"
#include "TempDir.h"

#include <vtkCellData.h>
#include <vtkObject.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>

using nori::PolyDataReader;
using nori::UnstructuredGridReader;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

// The arrays every reader loads by default, and those only "read all" readers load.
const char* const ActiveArrays[] = { "velocity", "normal", "uv", "stress", "gid" };
// Compared only in the unstructured grid test; the polydata test stops at the active arrays plus
// "temperature" and "pressure".
const char* const AllArrays[] = { "char", "schar", "uchar", "short", "ushort", "int", "uint",
  "long", "ulong", "int64", "uint64", "ids", "second vector", "with names", "bits", "labels" };

struct Format
{
  // Major and minor digits run together: 42 is file version 4.2 and 51 is 5.1.
  int version;
  bool binary;
};

// Becomes the suffix of the test name, so it may hold only letters, digits and underscores: { 42,
// true } gives "v42Binary".
std::string formatName(const Format& f)
{
  return std::string("v") + std::to_string(f.version) + (f.binary ? "Binary" : "Ascii");
}

// Both encodings of both versions, because the cell sections differ: 4.2 stores each cell as a
// count followed by its ids, 5.1 stores separate offsets and connectivity arrays.
const Format Formats[] = { { 42, false }, { 42, true }, { 51, false }, { 51, true } };

class ReadsWhatVtkWrote : public ::testing::TestWithParam<Format>
{
protected:
  // GoogleTest builds a new fixture object for each test, so the fixed file names below do not
  // collide between formats.
  TempDir Dir;
};

TEST_P(ReadsWhatVtkWrote, PolyData)
{
  auto written = nori::test::makePolyData();
  const QString path = this->Dir.filePath("poly.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(written, path.toStdString(), GetParam().binary, GetParam().version));
  PolyDataReader reader;
  reader.SetFileName(path);
  StdoutCapture out;
  ASSERT_TRUE(reader.Updata());
  // A successful read must print nothing; the captured text is shown if it did.
  EXPECT_TRUE(out.lines().isEmpty()) << out.text();
  vtkPolyData* read = reader.GetOutput();
  nori::test::expectSameGeometry(written, read);
  // Counted per kind, since a total of 6 cells would also fit a wrong split among verts, lines,
  // polys and strips.
  EXPECT_EQ(read->GetNumberOfVerts(), 2);
  EXPECT_EQ(read->GetNumberOfLines(), 1);
  EXPECT_EQ(read->GetNumberOfPolys(), 2);
  EXPECT_EQ(read->GetNumberOfStrips(), 1);
  nori::test::expectSameArray(written->GetPointData(), read->GetPointData(), "temperature");
  nori::test::expectSameArray(written->GetCellData(), read->GetCellData(), "pressure");
  // Looked up in the point data only; the one cell array compared here is "pressure".
  for (const char* name : ActiveArrays)
  {
    nori::test::expectSameArray(written->GetPointData(), read->GetPointData(), name);
  }
}

TEST_P(ReadsWhatVtkWrote, UnstructuredGridWithEveryArray)
{
  auto written = nori::test::makeUnstructuredGrid();
  const QString path = this->Dir.filePath("grid.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(written, path.toStdString(), GetParam().binary, GetParam().version));
  UnstructuredGridReader reader;
  reader.SetFileName(path);
  StdoutCapture out;
  ASSERT_TRUE(reader.Update());
  EXPECT_TRUE(out.lines().isEmpty()) << out.text();
  vtkUnstructuredGrid* read = reader.GetOutput();
  nori::test::expectSameGeometry(written, read);
  // Both casts bring the pointers to the common base class, as the braced list needs elements of a
  // single type.
  for (vtkDataSetAttributes* data : { static_cast<vtkDataSetAttributes*>(read->GetPointData()),
         static_cast<vtkDataSetAttributes*>(read->GetCellData()) })
  {
    // The written side is chosen by comparing pointers, so point data is held against point data
    // and cell data against cell data.
    vtkDataSetAttributes* source = data == read->GetPointData()
                                     ? static_cast<vtkDataSetAttributes*>(written->GetPointData())
                                     : written->GetCellData();
    for (const char* name : ActiveArrays)
    {
      nori::test::expectSameArray(source, data, name);
    }
    for (const char* name : AllArrays)
    {
      nori::test::expectSameArray(source, data, name);
    }
  }
  nori::test::expectSameArray(written->GetPointData(), read->GetPointData(), "temperature");
  nori::test::expectSameArray(written->GetCellData(), read->GetCellData(), "pressure");
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadsWhatVtkWrote, ::testing::ValuesIn(Formats),
  [](const ::testing::TestParamInfo<Format>& info) { return formatName(info.param); });

// A path that is missing, empty or names a folder: two lines, false, the reader untouched.
class MissingFile : public ::testing::TestWithParam<const char*>
{
protected:
  QString PathFor(const TempDir& dir) const
  {
    // Copied into a std::string so that the comparisons below look at the text and not at the
    // pointers.
    const std::string which = GetParam();
    if (which == "missing")
    {
      // Nothing is ever created under this name.
      return dir.filePath("absent.vtk");
    }
    if (which == "folder")
    {
      return dir.path();
    }
    if (which == "fifo")
    {
      // Not a regular file: opening it would block until a writer comes.
      const QString fifo = dir.filePath("fifo.vtk");
      // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
      // returning a QString cannot do.
      EXPECT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
      return fifo;
    }
    if (which == "device")
    {
      // A character device that never reaches an end, so a reader that tried to load it whole
      // would not finish.
      return "/dev/zero";
    }
    // The "empty" parameter ends up here: an empty path, unlike the file of zero bytes in
    // EmptyFileIsRefused.
    return QString();
  }
};

TEST_P(MissingFile, PolyDataReaderSaysSo)
{
  TempDir dir;
  const QString good = dir.filePath("good.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(nori::test::makePolyData(false), good.toStdString(), false, 42));
  PolyDataReader reader;
  reader.SetFileName(good);
  ASSERT_TRUE(reader.Updata());
  // Kept so that the failed update can be shown to leave both the output object and its contents
  // alone; the same pointer alone could still hold an emptied dataset.
  vtkPolyData* before = reader.GetOutput();

  const QString path = this->PathFor(dir);
  reader.SetFileName(path);
  StdoutCapture out;
  EXPECT_FALSE(reader.Updata());
  // The comparison is exact, wording and line order included. For the empty path the second line
  // has nothing after the prefix.
  EXPECT_EQ(out.lines(), QStringList({ "file polyData fail!", "file name is " + path }));
  EXPECT_EQ(reader.GetOutput(), before);
  EXPECT_EQ(reader.GetOutput()->GetNumberOfPoints(), 6);
}

TEST_P(MissingFile, UnstructuredGridReaderSaysSo)
{
  TempDir dir;
  const QString good = dir.filePath("good.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(nori::test::makeUnstructuredGrid(false), good.toStdString(), true, 51));
  UnstructuredGridReader reader;
  reader.SetFileName(good);
  ASSERT_TRUE(reader.Update());

  const QString path = this->PathFor(dir);
  reader.SetFileName(path);
  StdoutCapture out;
  EXPECT_FALSE(reader.Update());
  // The wording differs from PolyDataReader's, spelling and capital included, and is compared as
  // it stands.
  EXPECT_EQ(out.lines(), QStringList({ "Read unstructed grid fail!", "File name is " + path }));
  EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 6);
}

INSTANTIATE_TEST_SUITE_P(Paths, MissingFile,
  ::testing::Values("missing", "folder", "empty", "fifo", "device"),
  [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Setting a name does no reading, so the path need not exist, and the getter must return the
// spaces and non-ASCII letters unchanged.
TEST(LegacyDatasetReaders, FileNameIsKeptAsGiven)
{
  PolyDataReader poly;
  UnstructuredGridReader grid;
  EXPECT_TRUE(poly.GetFileName().isEmpty());
  EXPECT_TRUE(grid.GetFileName().isEmpty());
  const QString name = QString::fromUtf8("/no/such dir/Größe 測定.vtk");
  poly.SetFileName(name);
  grid.SetFileName(name);
  EXPECT_EQ(poly.GetFileName(), name);
  EXPECT_EQ(grid.GetFileName(), name);
}

TEST(LegacyDatasetReaders, SecondFileRefillsTheSameOutput)
{
  TempDir dir;
  const QString poly = dir.filePath("poly.vtk");
  const QString sphere = dir.filePath("other.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(nori::test::makePolyData(false), poly.toStdString(), false, 42));
  auto other = nori::test::makePolyData(false);
  // A seventh point that no cell uses, so the two files can be told apart by their point counts, 6
  // and 7.
  other->GetPoints()->InsertNextPoint(9, 9, 9);
  ASSERT_TRUE(nori::test::writeLegacy(other, sphere.toStdString(), true, 51));

  PolyDataReader reader;
  reader.SetFileName(poly);
  ASSERT_TRUE(reader.Updata());
  vtkPolyData* first = reader.GetOutput();
  EXPECT_EQ(first->GetNumberOfPoints(), 6);
  reader.SetFileName(sphere);
  ASSERT_TRUE(reader.Updata());
  // The output object stays the same across files, so code holding the pointer sees the new
  // contents.
  EXPECT_EQ(reader.GetOutput(), first);
  EXPECT_EQ(reader.GetOutput()->GetNumberOfPoints(), 7);

  auto grid = nori::test::makeUnstructuredGrid(false);
  const QString gridA = dir.filePath("a.vtk");
  ASSERT_TRUE(nori::test::writeLegacy(grid, gridA.toStdString(), false, 51));
  // Adds a seventh cell on the existing point 3. The temporary array lives until the end of the
  // statement, which is enough because InsertNextCell copies the ids.
  grid->InsertNextCell(VTK_VERTEX, 1, std::array<vtkIdType, 1>{ 3 }.data());
  const QString gridB = dir.filePath("b.vtk");
  // Version and encoding change along with the contents, so nothing about the first file's format
  // may carry over to the second read.
  ASSERT_TRUE(nori::test::writeLegacy(grid, gridB.toStdString(), true, 42));
  UnstructuredGridReader gridReader;
  gridReader.SetFileName(gridA);
  ASSERT_TRUE(gridReader.Update());
  EXPECT_EQ(gridReader.GetOutput()->GetNumberOfCells(), 6);
  gridReader.SetFileName(gridB);
  ASSERT_TRUE(gridReader.Update());
  EXPECT_EQ(gridReader.GetOutput()->GetNumberOfCells(), 7);
}

TEST(LegacyDatasetReaders, NonAsciiPathsOpen)
{
  TempDir dir;
  const QString path = dir.filePath(QString::fromUtf8("Ünïcødé 数据 ф.vtk"));
  // The writer gets the path as UTF-8 from toStdString while the reader gets the QString, so the
  // read succeeds only if both reach the same file.
  ASSERT_TRUE(
    nori::test::writeLegacy(nori::test::makePolyData(false), path.toStdString(), false, 42));
  PolyDataReader poly;
  poly.SetFileName(path);
  ASSERT_TRUE(poly.Updata());
  EXPECT_EQ(poly.GetOutput()->GetNumberOfPoints(), 6);
  const QString gridPath = dir.filePath(QString::fromUtf8("réseau ü.vtk"));
  ASSERT_TRUE(nori::test::writeLegacy(
    nori::test::makeUnstructuredGrid(false), gridPath.toStdString(), true, 51));
  UnstructuredGridReader grid;
  grid.SetFileName(gridPath);
  ASSERT_TRUE(grid.Update());
  EXPECT_EQ(grid.GetOutput()->GetNumberOfCells(), 6);
}

// A malformed body is refused before VTK's reader sees it (which crashes on these files): a
// message naming the file, false, the earlier dataset kept.
TEST(LegacyDatasetReaders, MalformedFilesAreRefusedAndKeepTheEarlierOutput)
{
  TempDir dir;
  const QString good = dir.filePath("good.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(nori::test::makePolyData(false), good.toStdString(), false, 42));
  // LINES announces 5 lines stored in 6 values, and the file stops right after that header, hence
  // "after 0" in the message.
  const QString bad =
    dir.write("bad.vtk", "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\nLINES 5 6\n");
  PolyDataReader poly;
  poly.SetFileName(good);
  ASSERT_TRUE(poly.Updata());
  poly.SetFileName(bad);
  {
    // The block ends the first capture before the second one starts further down.
    StdoutCapture out;
    EXPECT_FALSE(poly.Updata());
    EXPECT_EQ(out.lines(),
      QStringList(
        { "Refused VTK file " + bad +
          ": LINES: 6 values declared but the file ends after 0 (at the end of the file)" }));
  }
  EXPECT_EQ(poly.GetOutput()->GetNumberOfPoints(), 6);

  const QString goodGrid = dir.filePath("grid.vtk");
  ASSERT_TRUE(nori::test::writeLegacy(
    nori::test::makeUnstructuredGrid(false), goodGrid.toStdString(), false, 42));
  // 2000000000 points of 3 coordinates are 6000000000 values, more than 32 bits can count, while
  // the file holds 3. The message must show the full product.
  const QString badGrid = dir.write("badgrid.vtk",
    "# vtk DataFile Version 4.2\nt\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 2000000000 double\n"
    "0 0 0\n");
  UnstructuredGridReader grid;
  grid.SetFileName(goodGrid);
  ASSERT_TRUE(grid.Update());
  grid.SetFileName(badGrid);
  {
    StdoutCapture out;
    EXPECT_FALSE(grid.Update());
    EXPECT_EQ(out.lines(), QStringList({ "Refused VTK file " + badGrid +
                                         ": POINTS: 6000000000 values declared but the file ends "
                                         "after 3 (at the end of the file)" }));
  }
  EXPECT_EQ(grid.GetOutput()->GetNumberOfCells(), 6);
}

TEST(LegacyDatasetReaders, EmptyFileIsRefused)
{
  TempDir dir;
  const QString empty = dir.write("empty.vtk", "");
  PolyDataReader poly;
  poly.SetFileName(empty);
  StdoutCapture out;
  EXPECT_FALSE(poly.Updata());
  UnstructuredGridReader grid;
  grid.SetFileName(empty);
  EXPECT_FALSE(grid.Update());
  // The file exists, so the refusal is printed and not the two lines for an unreadable path. One
  // capture spans both readers, which gives the same line twice.
  EXPECT_EQ(out.lines(), QStringList({ "Refused VTK file " + empty + ": file is empty",
                           "Refused VTK file " + empty + ": file is empty" }));
}

// A well-formed file of another dataset type is VTK's reader's business: it reports the
// mismatch itself and the update still returns true with an empty dataset.
TEST(LegacyDatasetReaders, OtherDatasetTypeGivesAnEmptyOutput)
{
  TempDir dir;
  const QString gridPath = dir.filePath("grid.vtk");
  ASSERT_TRUE(nori::test::writeLegacy(
    nori::test::makeUnstructuredGrid(false), gridPath.toStdString(), false, 42));
  // This switch is global to the process, so it is turned on again at the end; the checks between
  // are EXPECTs, which do not leave the test early.
  vtkObject::GlobalWarningDisplayOff();
  PolyDataReader poly;
  poly.SetFileName(gridPath);
  EXPECT_TRUE(poly.Updata());
  // True from the update therefore does not mean that there is data; a caller has to look at the
  // output too.
  EXPECT_EQ(poly.GetOutput()->GetNumberOfPoints(), 0);
  vtkObject::GlobalWarningDisplayOn();
}

} // namespace
