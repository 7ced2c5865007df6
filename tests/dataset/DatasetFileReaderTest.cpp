/*
 * Writes small datasets into a temporary folder, reads them back through DatasetFileReader and
 * compares the result with the data in memory, or with what VTK's own reader or append filter
 * gives for the same input. Serial XML, legacy, partitioned, multiblock and STL, PLY or OBJ files
 * take this round trip, with parameterised suites crossing dataset types with encodings or thread
 * counts. The refusal tests go the other way: they damage a good file or write a small broken one
 * by hand, then check the error text and what the reader still holds. Expected counts such as 36,
 * 24 or 6 come from the shared fixtures, so a change to those datasets has to be followed here.
 */
#include "DatasetFileReader.h"

#include "RefusalContract.h"
#include "TempDir.h"
#include "XMLDatasetFixtures.h"

#include <vtkAppendFilter.h>
#include <vtkDataObject.h>
#include <vtkDataObjectWriter.h>
#include <vtkDataSetWriter.h>
#include <vtkExtractPolyDataPiece.h>
#include <vtkExtractUnstructuredGridPiece.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkOBJWriter.h>
#include <vtkPLYWriter.h>
#include <vtkSTLWriter.h>
#include <vtkXMLMultiBlockDataWriter.h>
#include <vtkXMLPImageDataReader.h>
#include <vtkXMLPPolyDataReader.h>
#include <vtkXMLPRectilinearGridReader.h>
#include <vtkXMLPStructuredGridReader.h>
#include <vtkXMLPUnstructuredGridReader.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

using nori::DatasetFileReader;
using nori::test::TempDir;

namespace
{

// Maps a file extension to the class the reader should report. Anything not matched falls through
// to image data, so a new dataset type needs its own branch here and also in partitionedReader, or
// it would be tested as an image.
const char* className(const std::string& extension)
{
  if (extension == "vtp")
  {
    return "vtkPolyData";
  }
  if (extension == "vtu")
  {
    return "vtkUnstructuredGrid";
  }
  if (extension == "vts")
  {
    return "vtkStructuredGrid";
  }
  if (extension == "vtr")
  {
    return "vtkRectilinearGrid";
  }
  return "vtkImageData";
}

// Writes DATA as a partitioned file of PIECES pieces with VTK's partitioned writers; unstructured
// data is split by VTK's piece extraction filters, structured data by extents.
bool writePartitioned(vtkDataSet* data, const std::string& extension, const std::string& path,
  int pieces, const nori::test::XMLEncoding& encoding)
{
  vtkSmartPointer<vtkXMLWriter> writer = nori::test::makeWriter(extension, true);
  // The encoding is set through the general writer type; the piece settings below need the
  // partitioned interface, hence the downcast of the same object.
  nori::test::configureWriter(writer, encoding);
  auto* parallel = vtkXMLPDataObjectWriter::SafeDownCast(writer);
  parallel->SetNumberOfPieces(pieces);
  // The end piece is inclusive: with 3 pieces the range is 0 to 2, so this one process writes the
  // summary file and all the piece files. A narrower range would leave pieces named in the summary
  // without a file.
  parallel->SetStartPiece(0);
  parallel->SetEndPiece(pieces - 1);
  vtkSmartPointer<vtkAlgorithm> split;
  if (extension == "vtu")
  {
    split = vtkSmartPointer<vtkExtractUnstructuredGridPiece>::New();
  }
  else if (extension == "vtp")
  {
    split = vtkSmartPointer<vtkExtractPolyDataPiece>::New();
  }
  // The extraction filter is joined as a pipeline connection, not run beforehand, because the
  // writer asks upstream for one piece at a time and the filter answers each request with that
  // part. For structured types split stays null and the data goes in directly.
  if (split)
  {
    split->SetInputDataObject(data);
    writer->SetInputConnection(split->GetOutputPort());
  }
  else
  {
    writer->SetInputDataObject(data);
  }
  writer->SetFileName(path.c_str());
  return writer->Write() == 1;
}

// Gives the VTK reader used as the reference for a partitioned file. The extension is that of the
// serial type, without the leading p: "vtu" selects the reader for a .pvtu file.
vtkSmartPointer<vtkXMLReader> partitionedReader(const std::string& extension)
{
  if (extension == "vtp")
  {
    return vtkSmartPointer<vtkXMLPPolyDataReader>::New();
  }
  if (extension == "vtu")
  {
    return vtkSmartPointer<vtkXMLPUnstructuredGridReader>::New();
  }
  if (extension == "vts")
  {
    return vtkSmartPointer<vtkXMLPStructuredGridReader>::New();
  }
  if (extension == "vtr")
  {
    return vtkSmartPointer<vtkXMLPRectilinearGridReader>::New();
  }
  return vtkSmartPointer<vtkXMLPImageDataReader>::New();
}

// Returns the file's bytes unchanged: it is opened without text mode, so line endings are not
// translated. That matters to replaceIn, which writes the same bytes back and whose callers search
// for exact text including a newline.
std::string read(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::ReadOnly);
  return file.readAll().toStdString();
}

// Edits a file in place, changing only the first occurrence of the text. The search has to
// succeed, so a test cannot go on unnoticed with an undamaged file when a writer's output changes.
// The assertions need a void function, and a failed one leaves this function only, not the calling
// test.
void replaceIn(const std::string& path, const std::string& from, const std::string& to)
{
  std::string text = read(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  // The local QFile closes when the function returns, which flushes the new content before the
  // caller hands the path to a reader.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

} // namespace

// --- serial XML files, every type in every encoding ------------------------------------------

class SerialXMLRead
  : public ::testing::TestWithParam<std::tuple<const char*, nori::test::XMLEncoding>>
{
};

// One full round trip for a single type and encoding. Besides the arrays, it checks the reported
// format and class, and that a successful read leaves no error message behind.
TEST_P(SerialXMLRead, ReadsBackEveryArray)
{
  const std::string extension = std::get<0>(GetParam());
  const auto& encoding = std::get<1>(GetParam());
  TempDir dir;
  const std::string path = dir.filePath(QString("data.") + extension.c_str()).toStdString();
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset(extension);
  ASSERT_TRUE(nori::test::writeXML(data, extension, path, encoding));

  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetFormat(), DatasetFileReader::Format::XML);
  EXPECT_EQ(reader.GetDataSetClassName(), className(extension));
  EXPECT_FALSE(reader.IsFieldDataOnly());
  EXPECT_TRUE(reader.errorMessage().empty());
  nori::test::expectSameDataset(data, reader.GetOutput(), extension + " " + encoding.Name);
}

// Builds names such as "vtu_" followed by the encoding's name. GoogleTest needs them unique and
// limited to letters, digits and underscores, so encoding names must keep to those characters.
std::string serialName(
  const ::testing::TestParamInfo<std::tuple<const char*, nori::test::XMLEncoding>>& info)
{
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(EveryTypeAndEncoding, SerialXMLRead,
  ::testing::Combine(::testing::ValuesIn(nori::test::DatasetExtensions),
    ::testing::ValuesIn(nori::test::XMLEncodings)),
  serialName);

// The content decides, not the name: an image data file called .txt is still read.
TEST(DatasetFileReader, DetectsByContentNotName)
{
  TempDir dir;
  const std::string path = dir.filePath("field.txt").toStdString();
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset("vtr");
  ASSERT_TRUE(nori::test::writeXML(data, "vtr", path, nori::test::XMLEncodings[4]));
  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetDataSetClassName(), "vtkRectilinearGrid");
}

// --- legacy files ---------------------------------------------------------------------------

class LegacyRead : public ::testing::TestWithParam<std::tuple<const char*, bool>>
{
};

// All the dataset types share the name data.vtk here, so the type can be told only from the file's
// DATASET line. The second parameter chooses between binary and ASCII.
TEST_P(LegacyRead, ReadsBackEveryArray)
{
  const std::string extension = std::get<0>(GetParam());
  const bool binary = std::get<1>(GetParam());
  TempDir dir;
  const std::string path = dir.filePath("data.vtk").toStdString();
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset(extension);
  vtkNew<vtkDataSetWriter> writer;
  writer->SetInputData(data);
  writer->SetFileName(path.c_str());
  writer->SetFileType(binary ? VTK_BINARY : VTK_ASCII);
  ASSERT_EQ(writer->Write(), 1);

  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetFormat(), DatasetFileReader::Format::Legacy);
  nori::test::expectSameDataset(data, reader.GetOutput(), extension + " legacy");
}

INSTANTIATE_TEST_SUITE_P(EveryTypeAsciiAndBinary, LegacyRead,
  ::testing::Combine(::testing::ValuesIn(nori::test::DatasetExtensions), ::testing::Bool()));

// Headers as old writers wrote them: blank lines before the encoding and the DATASET line, and
// keywords in lower case, which VTK's readers accept.
TEST(DatasetFileReader, LegacyHeaderAsVTKReadsIt)
{
  TempDir dir;
  const std::string path = dir.writeStd("old.vtk",
    "# vtk DataFile Version 2.0\nold points\n\nascii\n\ndataset structured_points\n"
    "dimensions 2 2 1\norigin 0 0 0\nspacing 1 1 1\npoint_data 4\n"
    "scalars level float 1\nlookup_table default\n0 1 2 3\n");
  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_TRUE(reader.GetOutput()->IsA("vtkImageData")) << reader.GetDataSetClassName();
  ASSERT_EQ(reader.GetOutput()->GetNumberOfPoints(), 4);
  vtkDataArray* level = reader.GetOutput()->GetPointData()->GetArray("level");
  ASSERT_NE(level, nullptr);
  // The four values in the file are 0 1 2 3 in point order, so each must equal its own index; a
  // shifted or reordered read would show.
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(level->GetComponent(i, 0), i);
  }
}

// A plain vtkDataObject has no points or cells, only field data. The reader must count this as a
// success, yet GetOutput, which gives a dataset, is null; the arrays are reached through
// GetOutputDataObject instead. Callers therefore have to ask IsFieldDataOnly before they use
// GetOutput.
TEST(DatasetFileReader, LegacyFieldDataOnlyIsReportedAsSuch)
{
  TempDir dir;
  const std::string path = dir.filePath("field.vtk").toStdString();
  vtkNew<vtkDataObject> object;
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset("vti");
  vtkNew<vtkFieldData> field;
  field->AddArray(data->GetFieldData()->GetArray("frequency"));
  object->SetFieldData(field);
  vtkNew<vtkDataObjectWriter> writer;
  writer->SetInputData(object);
  writer->SetFileName(path.c_str());
  ASSERT_EQ(writer->Write(), 1);

  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_TRUE(reader.IsFieldDataOnly());
  EXPECT_EQ(reader.GetOutput(), nullptr);
  ASSERT_NE(reader.GetOutputDataObject(), nullptr);
  nori::test::expectSameArrays(field, reader.GetOutputDataObject()->GetFieldData(), "field only");
}

// A count the file cannot hold is refused before VTK allocates it.
TEST(DatasetFileReader, RefusesLegacyRectilinearGridWithLyingCounts)
{
  // The header claims 100000 points along each axis, 10^15 in all, while the file holds two X
  // coordinates and nothing for Y or Z. The message has to name DIMENSIONS, which shows that the
  // refusal came from the claimed size.
  TempDir dir;
  const std::string path =
    dir.writeStd("grid.vtk", "# vtk DataFile Version 3.0\ngrid\nASCII\nDATASET RECTILINEAR_GRID\n"
                             "DIMENSIONS 100000 100000 100000\nX_COORDINATES 2 float\n0 1\n");
  DatasetFileReader reader;
  EXPECT_TRUE(nori::test::refusesOnOneLine(reader, path));
  EXPECT_NE(reader.errorMessage().find("DIMENSIONS"), std::string::npos) << reader.errorMessage();
}

// --- partitioned files --------------------------------------------------------------------------

class PartitionedRead : public ::testing::TestWithParam<std::tuple<const char*, int>>
{
};

// The pieces, read on separate threads, merge into the dataset the serial file holds.
TEST_P(PartitionedRead, MergedEqualsTheSerialFile)
{
  const std::string extension = std::get<0>(GetParam());
  const int threads = std::get<1>(GetParam());
  TempDir dir;
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset(extension);
  const std::string serial = dir.filePath(QString("whole.") + extension.c_str()).toStdString();
  const std::string parted = dir.filePath(QString("whole.p") + extension.c_str()).toStdString();
  // The two files use different encodings, so agreement between them does not depend on both being
  // decoded the same way.
  ASSERT_TRUE(nori::test::writeXML(data, extension, serial, nori::test::XMLEncodings[6]));
  ASSERT_TRUE(writePartitioned(data, extension, parted, 3, nori::test::XMLEncodings[7]));
  // Five files are the least possible: the serial file, the partitioned summary and its three
  // pieces. Without this check, a writer that put out no pieces would show up later as a puzzling
  // read error.
  ASSERT_GE(QDir(dir.path()).entryList(QDir::Files).size(), 5) << "pieces were not written";

  DatasetFileReader whole;
  whole.SetFileName(serial);
  ASSERT_TRUE(whole.Update()) << whole.errorMessage();
  DatasetFileReader reader;
  reader.SetFileName(parted);
  reader.SetNumberOfThreads(threads);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetFormat(), DatasetFileReader::Format::Partitioned);
  EXPECT_EQ(reader.GetDataSetClassName(), className(extension));
  // Against the serial file and the data in memory only the cells are compared. Pieces of
  // unstructured data carry their own copies of points they share with a neighbour, so point
  // numbers after a merge can differ from the unsplit data. The point-for-point comparison is kept
  // for VTK's partitioned reader below, which merges the same pieces.
  nori::test::expectSameCells(whole.GetOutput(), reader.GetOutput(), "partitioned " + extension);
  nori::test::expectSameCells(data, reader.GetOutput(), "partitioned vs memory " + extension);
  // The same dataset as VTK's own partitioned reader gives, point for point.
  vtkSmartPointer<vtkXMLReader> vtkReader = partitionedReader(extension);
  vtkReader->SetFileName(parted.c_str());
  vtkReader->Update();
  nori::test::expectSameDataset(
    vtkDataSet::SafeDownCast(vtkReader->GetOutputDataObject(0)), reader.GetOutput(), "vs VTK");
}

INSTANTIATE_TEST_SUITE_P(EveryType, PartitionedRead,
  ::testing::Combine(::testing::ValuesIn(nori::test::DatasetExtensions), ::testing::Values(1, 0)));

// Poly data numbers its cells kind after kind (verts, lines, polys, strips); merged pieces keep
// that order and their cell data follows it, as VTK's own partitioned reader gives them.
TEST(DatasetFileReader, PartitionedPolyDataKeepsTheCellKindOrder)
{
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> verts;
  vtkNew<vtkCellArray> lines;
  vtkNew<vtkCellArray> polys;
  for (int c = 0; c < 4; ++c)
  {
    const double x = 3.0 * c;
    const vtkIdType a = points->InsertNextPoint(x, 0, 0);
    const vtkIdType b = points->InsertNextPoint(x + 1, 0, 0);
    const vtkIdType d = points->InsertNextPoint(x, 1, 0);
    verts->InsertNextCell(1, &a);
    const vtkIdType line[] = { a, b };
    lines->InsertNextCell(2, line);
    const vtkIdType triangle[] = { a, b, d };
    polys->InsertNextCell(3, triangle);
  }
  poly->SetPoints(points);
  poly->SetVerts(verts);
  poly->SetLines(lines);
  poly->SetPolys(polys);
  vtkNew<vtkIntArray> order;
  order->SetName("order");
  // This runs after the cell arrays are set, since GetNumberOfCells counts what they hold. Each
  // cell stores its own number, so a value that ends up beside the wrong cell after merging is
  // visible in the comparison.
  for (vtkIdType c = 0; c < poly->GetNumberOfCells(); ++c)
  {
    order->InsertNextValue(static_cast<int>(c));
  }
  poly->GetCellData()->AddArray(order);
  TempDir dir;
  const std::string parted = dir.filePath("kinds.pvtp").toStdString();
  ASSERT_TRUE(writePartitioned(poly, "vtp", parted, 2, nori::test::XMLEncodings[6]));
  DatasetFileReader reader;
  reader.SetFileName(parted);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  vtkNew<vtkXMLPPolyDataReader> vtkReader;
  vtkReader->SetFileName(parted.c_str());
  vtkReader->Update();
  // Four cells of three kinds make 12. Checking the reference first keeps the comparison below
  // from passing on two empty results.
  ASSERT_EQ(vtkReader->GetOutput()->GetNumberOfCells(), 12);
  nori::test::expectSameDataset(vtkReader->GetOutput(), reader.GetOutput(), "cell kinds");
}

// One way to spoil the path of a piece. Name also becomes the test's name, so it is limited to
// letters, digits and underscores.
struct PieceFault
{
  const char* Name;
  const char* Replacement; // the Source of the first piece becomes this
  const char* Expected;    // in the error message
};

class PartitionedRefusal : public ::testing::TestWithParam<PieceFault>
{
};

// The reader first loads the good file, then is given the spoiled one. The same pointer must come
// back afterwards, so a refusal may neither clear the output nor put a partly read one in its
// place.
TEST_P(PartitionedRefusal, RefusesAndKeepsTheEarlierOutput)
{
  TempDir dir;
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset("vtu");
  const std::string parted = dir.filePath("whole.pvtu").toStdString();
  ASSERT_TRUE(writePartitioned(data, "vtu", parted, 2, nori::test::XMLEncodings[4]));
  DatasetFileReader reader;
  reader.SetFileName(parted);
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  vtkDataSet* before = reader.GetOutput();

  // A copy of a real piece outside the folder, so a reader that followed the path would succeed.
  QDir(dir.path()).mkdir("inner");
  const std::string inner = dir.filePath("inner/whole.pvtu").toStdString();
  QFile::copy(QString::fromStdString(parted), QString::fromStdString(inner));
  // The second piece of the inner file is a copy of the first outer piece, so it exists and can be
  // read. whole_0.vtu is left out of the inner folder on purpose: the changed Source of the first
  // piece is then the only fault, and "../whole_0.vtu" does lead to a real file.
  QFile::copy(dir.filePath("whole_0.vtu"), dir.filePath("inner/whole_1.vtu"));
  std::string replacement = GetParam().Replacement;
  // The temporary folder's path is known only at run time, so the table holds a marker word that
  // is swapped here for the full path of an existing piece.
  if (replacement == "ABSOLUTE")
  {
    replacement = dir.filePath("whole_0.vtu").toStdString();
  }
  replaceIn(inner, "Source=\"whole_0.vtu\"", "Source=\"" + replacement + "\"");
  EXPECT_TRUE(nori::test::refusesOnOneLine(reader, inner));
  EXPECT_NE(reader.errorMessage().find(GetParam().Expected), std::string::npos)
    << reader.errorMessage();
  EXPECT_EQ(reader.errorMessage().find('\n'), std::string::npos);
  EXPECT_EQ(reader.GetOutput(), before);
}

INSTANTIATE_TEST_SUITE_P(PiecePaths, PartitionedRefusal,
  ::testing::Values(PieceFault{ "climbing", "../whole_0.vtu", "leaves the folder" },
    PieceFault{ "climbing_inside", "sub/../../whole_0.vtu", "leaves the folder" },
    PieceFault{ "absolute", "ABSOLUTE", "absolute path" },
    PieceFault{ "missing", "whole_9.vtu", "'whole_9.vtu' is missing" },
    PieceFault{ "empty", "", "names no file" }),
  [](const ::testing::TestParamInfo<PieceFault>& info) { return std::string(info.param.Name); });

// A piece whose content is broken is refused with its name.
TEST(DatasetFileReader, RefusesABrokenPieceByName)
{
  TempDir dir;
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset("vti");
  const std::string parted = dir.filePath("img.pvti").toStdString();
  ASSERT_TRUE(writePartitioned(data, "vti", parted, 2, nori::test::XMLEncodings[0]));
  const std::string piece = dir.filePath("img_1.vti").toStdString();
  // The piece stays well-formed XML but gets a new PointData holding an array of only two values,
  // too few for half of a 24-point image. The original element's opening tag is turned into Dummy,
  // which takes over its attributes and arrays.
  replaceIn(piece, "<PointData",
    "<PointData><DataArray type=\"Float32\" Name=\"bad\" "
    "format=\"ascii\">1 2</DataArray></PointData><Dummy");
  // The inserted closing tag is followed directly by Dummy, not by a newline, so searching for the
  // tag with its newline skips it and finds the original one. Both replacements are needed, in
  // this order, for the tags to match up.
  replaceIn(piece, "</PointData>\n", "</Dummy>\n");
  DatasetFileReader reader;
  EXPECT_TRUE(nori::test::refusesOnOneLine(reader, parted));
  EXPECT_NE(reader.errorMessage().find("img_1.vti"), std::string::npos) << reader.errorMessage();
}

// --- multiblock files ---------------------------------------------------------------------------

TEST(DatasetFileReader, MultiBlockMergesIntoOneDataset)
{
  TempDir dir;
  const auto write = [&](vtkDataObject* a, vtkDataObject* b, const std::string& name)
  {
    vtkNew<vtkMultiBlockDataSet> blocks;
    blocks->SetBlock(0, a);
    blocks->SetBlock(1, b);
    vtkNew<vtkXMLMultiBlockDataWriter> writer;
    writer->SetInputData(blocks);
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    writer->SetFileName(path.c_str());
    // A non-fatal check is used because the lambda returns the path, and GoogleTest's fatal
    // assertions can only leave a function that returns nothing.
    EXPECT_EQ(writer->Write(), 1);
    return path;
  };
  vtkSmartPointer<vtkDataSet> poly = nori::test::makeDataset("vtp");
  vtkSmartPointer<vtkDataSet> grid = nori::test::makeDataset("vtu");
  vtkSmartPointer<vtkDataSet> image = nori::test::makeDataset("vti");

  DatasetFileReader reader;
  // Blocks of different classes are merged into an unstructured grid, the class that can hold the
  // cells of both. The grid goes in as block 0, matching the order in which the append filter
  // below receives its inputs; swapping one of them would shift the point values.
  reader.SetFileName(write(grid, image, "mixed.vtm"));
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetFormat(), DatasetFileReader::Format::MultiBlock);
  EXPECT_EQ(reader.GetDataSetClassName(), "vtkUnstructuredGrid");
  vtkNew<vtkAppendFilter> expected;
  expected->AddInputData(grid);
  expected->AddInputData(image);
  expected->Update();
  // The sums show that points are appended and not merged: 36 from the grid and 24 from the image,
  // with 6 cells from each.
  ASSERT_EQ(reader.GetOutput()->GetNumberOfPoints(), 36 + 24);
  ASSERT_EQ(reader.GetOutput()->GetNumberOfCells(), 6 + 6);
  nori::test::expectSameArrays(expected->GetOutput()->GetPointData(),
    reader.GetOutput()->GetPointData(), "mixed blocks", false);

  // The same reader is used again, so its earlier unstructured result must be replaced. Two poly
  // data blocks stay poly data, and giving the same block twice doubles its 6 cells to 12, so
  // repeats are not dropped.
  reader.SetFileName(write(poly, poly, "poly.vtm"));
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  EXPECT_EQ(reader.GetDataSetClassName(), "vtkPolyData");
  EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 12);
}

// --- display parts ----------------------------------------------------------------------------

TEST(DatasetFileReader, ReadsDisplayParts)
{
  TempDir dir;
  vtkSmartPointer<vtkDataSet> poly = nori::test::makeDataset("vtp");
  // The STL file is named part.bin, so its extension gives no hint and the format has to be found
  // from the content.
  const std::string stl = dir.filePath("part.bin").toStdString();
  const std::string ply = dir.filePath("part.ply").toStdString();
  const std::string obj = dir.filePath("part.obj").toStdString();
  vtkNew<vtkSTLWriter> stlWriter;
  stlWriter->SetInputData(poly);
  stlWriter->SetFileName(stl.c_str());
  stlWriter->SetFileTypeToBinary();
  ASSERT_EQ(stlWriter->Write(), 1);
  vtkNew<vtkPLYWriter> plyWriter;
  plyWriter->SetInputData(poly);
  plyWriter->SetFileName(ply.c_str());
  ASSERT_EQ(plyWriter->Write(), 1);
  vtkNew<vtkOBJWriter> objWriter;
  objWriter->SetInputData(poly);
  objWriter->SetFileName(obj.c_str());
  ASSERT_EQ(objWriter->Write(), 1);
  const std::pair<std::string, DatasetFileReader::Format> files[] = {
    { stl, DatasetFileReader::Format::STL }, { ply, DatasetFileReader::Format::PLY },
    { obj, DatasetFileReader::Format::OBJ }
  };
  for (const auto& file : files)
  {
    // A new reader for each file keeps the result of one format from standing in for another that
    // failed to load.
    DatasetFileReader reader;
    reader.SetFileName(file.first);
    ASSERT_TRUE(reader.Update()) << file.first << ": " << reader.errorMessage();
    EXPECT_EQ(reader.GetFormat(), file.second) << file.first;
    EXPECT_EQ(reader.GetDataSetClassName(), "vtkPolyData");
    // Every format must give the same counts: 6 cells and 18 points, three to a cell. That is also
    // how STL stores facets, each with its own three corners, so a reader that joined equal
    // corners would come out with fewer points.
    EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 6) << file.first;
    EXPECT_EQ(reader.GetOutput()->GetNumberOfPoints(), 18) << file.first;
  }
}

// An ASCII unstructured grid of three points and the cells given.
std::string triangleGrid(const char* connectivity, const char* offsets, const char* types)
{
  // The cell count is the number of spaces in the type list plus one: "5" gives 1 and "5 5" gives
  // 2. Types must therefore be separated by single spaces with none at the end, or NumberOfCells
  // would no longer match the list. Connectivity and offsets go in as given, which lets callers
  // make them inconsistent.
  const int cells = static_cast<int>(std::count(types, types + std::strlen(types), ' ')) + 1;
  return std::string("<VTKFile type=\"UnstructuredGrid\" version=\"1.0\"><UnstructuredGrid>"
                     "<Piece NumberOfPoints=\"3\" NumberOfCells=\"") +
         std::to_string(cells) +
         "\"><Points><DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">"
         "0 0 0 1 0 0 0 1 0</DataArray></Points><Cells>"
         "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">" +
         connectivity + "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">" +
         offsets + "</DataArray><DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">" +
         types + "</DataArray></Cells></Piece></UnstructuredGrid></VTKFile>\n";
}

// A file that must be refused. Content is an owned string because some rows build it with
// triangleGrid, whose temporary result would not outlive the table's construction if only a
// pointer were kept.
struct BadFile
{
  const char* Name;
  std::string Content;
  const char* Expected;
};

class RefusedFile : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(RefusedFile, OneLineNamingTheFile)
{
  TempDir dir;
  const std::string path =
    dir.writeStd(GetParam().Name, QByteArray::fromStdString(GetParam().Content));
  DatasetFileReader reader;
  EXPECT_TRUE(nori::test::refusesOnOneLine(reader, path));
  const std::string& message = reader.errorMessage();
  // Searching backwards from position 0 can match only at the very start, so this is a test that
  // the message begins with the full path and a colon.
  EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
  EXPECT_NE(message.find(GetParam().Expected), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  // This reader never loaded anything before, so after the refusal there must be no output at all,
  // not even a partly filled one.
  EXPECT_EQ(reader.GetOutputDataObject(), nullptr);
}

// The counts are kept large and the files tiny, so a size must be checked against the content. In
// face.ply index 7 is out of range for three vertices; in face.obj, which counts from 1, index 3
// is the first beyond the two defined. For the grids, point 99 exceeds three points, offsets "3 2"
// go down, and type 9, a quad, needs four points but gets three.
INSTANTIATE_TEST_SUITE_P(Contents, RefusedFile,
  ::testing::Values(BadFile{ "text.vtu", "hello world\n", "not a VTK dataset" },
    BadFile{ "ply.ply",
      "ply\nformat ascii 1.0\nelement vertex 1000000000\nproperty float x\n"
      "property float y\nproperty float z\nend_header\n0 0 0\n",
      "file ends inside element vertex" },
    BadFile{ "face.ply",
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
      "property float y\nproperty float z\nelement face 1\n"
      "property list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n"
      "0 1 0\n3 0 1 7\n",
      "names vertex 7" },
    BadFile{ "face.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", "not defined" },
    BadFile{ "points.vtu",
      "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\">"
      "<UnstructuredGrid><Piece NumberOfPoints=\"1000000000\" NumberOfCells=\"0\"><Points>"
      "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0"
      "</DataArray></Points></Piece></UnstructuredGrid></VTKFile>\n",
      "holds 3 values" },
    BadFile{ "empty.vtk", "", "is empty" },
    // Cell values the reader checks on what VTK read, not before.
    BadFile{ "point_id.vtu", triangleGrid("0 1 99", "3", "5"), "names point 99 of 3" },
    BadFile{ "offsets.vtu", triangleGrid("0 1 2 0 1 2", "3 2", "5 5"), "never decrease" },
    BadFile{ "type.vtu", triangleGrid("0 1 2", "3", "200"), "unknown cell type 200" },
    BadFile{ "type_size.vtu", triangleGrid("0 1 2", "3", "9"), "has 3 points, fewer than its 4" }),
  [](const ::testing::TestParamInfo<BadFile>& info)
  {
    // The row's name is a file name with an extension, and GoogleTest does not accept a dot in a
    // test name: "face.ply" becomes "face_ply". This also keeps it distinct from "face_obj".
    std::string name = info.param.Name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
  });

// A path that does not exist is refused like a broken file: the output pointer, the format and the
// text from Describe all still belong to good.vti, so the reader's state stays consistent with the
// data it holds.
TEST(DatasetFileReader, MissingFileKeepsTheEarlierOutput)
{
  TempDir dir;
  const std::string path = dir.filePath("good.vti").toStdString();
  ASSERT_TRUE(
    nori::test::writeXML(nori::test::makeDataset("vti"), "vti", path, nori::test::XMLEncodings[1]));
  DatasetFileReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update());
  vtkDataSet* before = reader.GetOutput();
  EXPECT_TRUE(nori::test::refusesOnOneLine(reader, dir.filePath("none.vti").toStdString()));
  EXPECT_EQ(reader.GetOutput(), before);
  EXPECT_EQ(reader.GetFormat(), DatasetFileReader::Format::XML);
  EXPECT_NE(reader.Describe().find("vtkImageData: 24 points, 6 cells"), std::string::npos)
    << reader.Describe();
}
