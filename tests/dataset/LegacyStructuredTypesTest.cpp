// The legacy pre-check on structured points, rectilinear grids and field-data-only files: files
// written by VTK's own writers in both encodings and both file versions pass, say what they
// hold and read back array by array; headers as VTK reads them pass; every prefix of a written
// file is refused or read by VTK safely; malformed sections are refused with a clear reason.
#include "LegacyVTKFileChecker.h"
#include "TempDir.h"
#include "vtkNoriDataSetMapper.h"

#include <vtkArrowSource.h>
#include <vtkCellData.h>
#include <vtkCutter.h>
#include <vtkDataObject.h>
#include <vtkDataObjectReader.h>
#include <vtkDataObjectWriter.h>
#include <vtkDataWriter.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkGlyph3D.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkPlane.h>
#include <vtkPlaneCutter.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkPolyDataMapper.h>
#include <vtkRectilinearGrid.h>
#include <vtkRectilinearGridReader.h>
#include <vtkRectilinearGridWriter.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredPoints.h>
#include <vtkStructuredPointsReader.h>
#include <vtkStructuredPointsWriter.h>

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using DatasetType = nori::LegacyVTKFileChecker::DatasetType;

// Point scalars and vectors, a cell scalar and a one-tuple field array on DATA.
void addAttributes(vtkDataSet* data)
{
  // Needs the dimensions of DATA to be set already, because the array lengths come from its point
  // and cell counts. Point 4 gets the scalar -1 and the vector (4, -8, 0.5), so a shifted or
  // swapped value shows up in the comparison.
  vtkNew<vtkFloatArray> scalars;
  scalars->SetName("Ez");
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetName("E");
  vectors->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    scalars->InsertNextValue(0.5f * static_cast<float>(i) - 3.0f);
    vectors->InsertNextTuple3(i, -2.0 * i, 0.125 * i);
  }
  data->GetPointData()->SetScalars(scalars);
  data->GetPointData()->SetVectors(vectors);
  vtkNew<vtkIntArray> material;
  material->SetName("material");
  // Cell values cycle through 0, 1, 2, so neighbouring cells differ.
  for (vtkIdType i = 0; i < data->GetNumberOfCells(); ++i)
  {
    material->InsertNextValue(static_cast<int>(i % 3));
  }
  data->GetCellData()->SetScalars(material);
  vtkNew<vtkDoubleArray> time;
  time->SetName("time");
  // One tuple whatever the size of the grid, as field data is not tied to points or cells. The
  // small value makes the ASCII files carry an exponent.
  time->InsertNextValue(1.5e-9);
  data->GetFieldData()->AddArray(time);
}

// 4 x 3 x 2 points make 24 points and 3 x 2 x 1 = 6 cells. The three dimensions, origins and
// spacings all differ, so mixed-up axes cannot go unnoticed.
vtkSmartPointer<vtkStructuredPoints> makeImage()
{
  auto image = vtkSmartPointer<vtkStructuredPoints>::New();
  image->SetDimensions(4, 3, 2);
  image->SetOrigin(-1.0, 0.5, 2.0);
  image->SetSpacing(0.25, 0.5, 1.5);
  // Must come after SetDimensions: before it there are no points or cells to fill.
  addAttributes(image);
  return image;
}

// Also 24 points and 6 cells, but with uneven steps along the axes. Values such as 0.1 have no
// exact binary form, so the ASCII files must carry enough digits to restore the double.
vtkSmartPointer<vtkRectilinearGrid> makeRectilinear()
{
  auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
  grid->SetDimensions(3, 4, 2);
  // The lengths 3, 4 and 2 must agree with SetDimensions above.
  const std::vector<std::vector<double>> axes = { { 0.0, 0.1, 0.4 }, { -1.0, 0.0, 0.5, 2.0 },
    { 3.0, 3.25 } };
  vtkNew<vtkDoubleArray> x, y, z;
  // Plain pointers for the loop only; x, y and z own the arrays, and the grid takes its own
  // references when they are set.
  vtkDoubleArray* arrays[] = { x, y, z };
  for (int a = 0; a < 3; ++a)
  {
    for (double v : axes[static_cast<std::size_t>(a)])
    {
      arrays[a]->InsertNextValue(v);
    }
  }
  grid->SetXCoordinates(x);
  grid->SetYCoordinates(y);
  grid->SetZCoordinates(z);
  addAttributes(grid);
  return grid;
}

struct WrittenCase
{
  const char* name;
  DatasetType type;
  // 42 or 51, from VTK's own version constants.
  int version;
  // VTK_ASCII or VTK_BINARY, passed straight to the writer.
  int encoding;
};

// Serves as test name suffix and as file name, for example "structured_points_v42_ascii". Any
// version other than 42 is labelled v51, so a third version needs a branch of its own here to keep
// the names unique.
std::string label(const WrittenCase& c)
{
  return std::string(c.name) + (c.version == 42 ? "_v42" : "_v51") +
         (c.encoding == VTK_ASCII ? "_ascii" : "_binary");
}

// The full product of 2 dataset types, 2 versions and 2 encodings: 8 cases.
std::vector<WrittenCase> writtenCases()
{
  std::vector<WrittenCase> cases;
  for (DatasetType type : { DatasetType::StructuredPoints, DatasetType::RectilinearGrid })
  {
    for (int version : { vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2,
           vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1 })
    {
      for (int encoding : { VTK_ASCII, VTK_BINARY })
      {
        cases.push_back(
          { type == DatasetType::StructuredPoints ? "structured_points" : "rectilinear_grid", type,
            version, encoding });
      }
    }
  }
  return cases;
}

// Builds a new dataset on each call. Any type other than StructuredPoints yields the rectilinear
// grid, which matches the branches in writeCase and readWithVtk.
vtkSmartPointer<vtkDataSet> sourceOf(DatasetType type)
{
  if (type == DatasetType::StructuredPoints)
  {
    return makeImage();
  }
  return makeRectilinear();
}

template<class Writer>
void writeWith(vtkDataObject* data, const WrittenCase& c, const std::string& path)
{
  vtkNew<Writer> writer;
  writer->SetInputData(data);
  writer->SetFileVersion(c.version);
  writer->SetFileType(c.encoding);
  writer->SetFileName(path.c_str());
  // ASSERT needs a function returning void, which is why writeCase and not this function returns
  // the path. A failed write leaves this function only.
  ASSERT_EQ(writer->Write(), 1);
}

std::string writeCase(const nori::test::TempDir& dir, const WrittenCase& c, vtkDataSet* data)
{
  // The label keeps the names of different cases apart.
  const std::string path = dir.filePath(QString::fromStdString(label(c) + ".vtk")).toStdString();
  if (c.type == DatasetType::StructuredPoints)
  {
    writeWith<vtkStructuredPointsWriter>(data, c, path);
  }
  else
  {
    writeWith<vtkRectilinearGridWriter>(data, c, path);
  }
  return path;
}

// What VTK's own reader for TYPE makes of the file at PATH; null when it reads nothing.
vtkSmartPointer<vtkDataSet> readWithVtk(DatasetType type, const std::string& path)
{
  vtkSmartPointer<vtkDataReader> reader;
  if (type == DatasetType::StructuredPoints)
  {
    reader = vtkSmartPointer<vtkStructuredPointsReader>::New();
  }
  else
  {
    reader = vtkSmartPointer<vtkRectilinearGridReader>::New();
  }
  reader->SetFileName(path.c_str());
  // Without these switches VTK's reader keeps only the selected arrays of a kind, and the array
  // counts compared later would depend on that selection.
  reader->ReadAllScalarsOn();
  reader->ReadAllVectorsOn();
  reader->ReadAllFieldsOn();
  reader->Update();
  // The returned smart pointer takes its own reference before the local reader is destroyed, so
  // the dataset outlives it. Null if the output is not a dataset.
  return vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
}

// Pairs arrays by name and not by position, so the order in the file does not matter; the equal
// counts rule out extra arrays. Every expected array must be numeric and named, since GetArray
// gives null for other kinds. Value types are not compared, only the values as doubles.
void expectSameArrays(vtkFieldData* expected, vtkFieldData* read, const char* where)
{
  ASSERT_EQ(read->GetNumberOfArrays(), expected->GetNumberOfArrays()) << where;
  for (int a = 0; a < expected->GetNumberOfArrays(); ++a)
  {
    vtkDataArray* want = expected->GetArray(a);
    vtkDataArray* got = read->GetArray(want->GetName());
    ASSERT_NE(got, nullptr) << where << " " << want->GetName();
    ASSERT_EQ(got->GetNumberOfTuples(), want->GetNumberOfTuples()) << want->GetName();
    ASSERT_EQ(got->GetNumberOfComponents(), want->GetNumberOfComponents()) << want->GetName();
    for (vtkIdType t = 0; t < want->GetNumberOfTuples(); ++t)
    {
      for (int k = 0; k < want->GetNumberOfComponents(); ++k)
      {
        // Equal within 4 units in the last place, which leaves no room for digits lost in an ASCII
        // file.
        EXPECT_DOUBLE_EQ(got->GetComponent(t, k), want->GetComponent(t, k))
          << want->GetName() << " tuple " << t;
      }
    }
  }
}

class WrittenByVtkWriters : public ::testing::TestWithParam<WrittenCase>
{
};

TEST_P(WrittenByVtkWriters, PassSayWhatTheyHoldAndReadBack)
{
  const WrittenCase c = GetParam();
  nori::test::TempDir dir;
  const vtkSmartPointer<vtkDataSet> source = sourceOf(c.type);
  const std::string path = writeCase(dir, c, source);

  std::string error;
  // Starts as None so that the type compared below must have been set by the check.
  DatasetType type = DatasetType::None;
  ASSERT_TRUE(nori::LegacyVTKFileChecker::Check(path, error, type)) << error;
  EXPECT_EQ(type, c.type);
  EXPECT_STREQ(nori::LegacyVTKFileChecker::DatasetClassName(type),
    c.type == DatasetType::StructuredPoints ? "vtkStructuredPoints" : "vtkRectilinearGrid");

  const vtkSmartPointer<vtkDataSet> read = readWithVtk(c.type, path);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetNumberOfPoints(), source->GetNumberOfPoints());
  ASSERT_EQ(read->GetNumberOfCells(), source->GetNumberOfCells());
  // For structured points the coordinates are computed from origin and spacing, so this checks
  // both at once: point 5 of the 4 x 3 x 2 image is (-0.75, 1, 2).
  for (vtkIdType i = 0; i < source->GetNumberOfPoints(); ++i)
  {
    double want[3];
    double got[3];
    source->GetPoint(i, want);
    read->GetPoint(i, got);
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_DOUBLE_EQ(got[k], want[k]) << "point " << i;
    }
  }
  expectSameArrays(source->GetPointData(), read->GetPointData(), "point data");
  expectSameArrays(source->GetCellData(), read->GetCellData(), "cell data");
  expectSameArrays(source->GetFieldData(), read->GetFieldData(), "field data");
}

// Every prefix of the file either is refused, or is read by VTK's reader without a fault (the
// sanitizer build turns a fault into a failure).
TEST_P(WrittenByVtkWriters, EveryPrefixIsRefusedOrReadSafely)
{
  const WrittenCase c = GetParam();
  nori::test::TempDir dir;
  const std::string path = writeCase(dir, c, sourceOf(c.type));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Cut files can make VTK's reader complain at many lengths. The switch is global, so it is
  // turned on again after the loop, whose checks are EXPECTs that never leave the test early.
  vtkObject::GlobalWarningDisplayOff();
  int accepted = 0;
  // Runs from the empty prefix to one byte short of the whole file; the whole file is covered by
  // the test above.
  for (int n = 0; n < bytes.size(); ++n)
  {
    std::string error;
    DatasetType type = DatasetType::None;
    // The check runs in memory at each length, so only accepted prefixes have to be written to
    // disk.
    if (!nori::LegacyVTKFileChecker::CheckBuffer(bytes.constData(), n, error, type))
    {
      EXPECT_FALSE(error.empty()) << "prefix " << n;
      // A refused prefix must not report a type, even when its DATASET line was complete.
      EXPECT_EQ(type, DatasetType::None);
      continue;
    }
    ++accepted;
    EXPECT_EQ(type, c.type) << "prefix " << n;
    // Each accepted prefix is written under the same name, as VTK's reader is given a path and not
    // a buffer.
    const std::string prefix = dir.writeStd("prefix.vtk", bytes.left(n));
    EXPECT_NE(readWithVtk(c.type, prefix), nullptr) << "prefix " << n;
  }
  vtkObject::GlobalWarningDisplayOn();
  // Prefixes that end between whole sections are files too.
  EXPECT_GT(accepted, 0);
}

INSTANTIATE_TEST_SUITE_P(BothTypes, WrittenByVtkWriters, ::testing::ValuesIn(writtenCases()),
  [](const ::testing::TestParamInfo<WrittenCase>& info) { return label(info.param); });

struct TextCase
{
  // Used unchanged as the test name suffix, so letters, digits and underscores only, and unique
  // within the table.
  const char* name;
  // The whole file if it starts with "# vtk"; otherwise the part that follows Header.
  const char* text;
  DatasetType type;  // None: refused
  // Left empty and not looked at for accepted files.
  const char* error; // part of the refusal
};

// Version 3.0, title and encoding lines, put before the texts that bring no header of their own.
// The degenerate grids further down use it as well.
const char* const Header = "# vtk DataFile Version 3.0\ntitle\nASCII\n";

// The numbers sit just past a limit. DIMENSIONS 2 2 2 give 8 points, so POINT_DATA 7 is refused; 3
// 2 1 give 2 cells, a flat axis counting as one layer. ORIGIN 1e308 with SPACING 1e308 puts the
// third point at 3e308, above the largest double of about 1.8e308. In ImageBoxBeyondMeasure each
// side is 1.5e308 and fits, but the diagonal of about 2.1e308 does not. The accepted polydata
// spans 2e150, whose square still fits.
const TextCase TextCases[] = {
  // Headers as VTK's reader takes them.
  { "BlankLinesBeforeEncodingAndDataset",
    "# vtk DataFile Version 2.0\ntitle\n\n\nASCII\n\n  \nDATASET STRUCTURED_POINTS\n"
    "DIMENSIONS 2 1 1\nORIGIN 0 0 0\nSPACING 1 1 1\n",
    DatasetType::StructuredPoints, "" },
  { "LowerCaseKeywordsVersionOne",
    "# vtk DataFile Version 1.0\ntitle\nascii\ndataset structured_points\ndimensions 2 2 1\n"
    "aspect_ratio 1 1 1\norigin 0 0 0\npoint_data 4\nscalars s float\nlookup_table default\n"
    "1 2 3 4\n",
    DatasetType::StructuredPoints, "" },
  { "RectilinearMixedCase",
    "# vtk DataFile Version 5.1\ntitle\nAscii\nDataSet Rectilinear_Grid\nDimensions 2 1 1\n"
    "x_coordinates 2 float\n0 1\nY_Coordinates 1 double\n0\nz_coordinates 1 int\n0\n"
    "Cell_Data 1\nScalars c int 1\nLookup_Table default\n7\n",
    DatasetType::RectilinearGrid, "" },
  { "FieldDataOnly",
    "# vtk DataFile Version 4.2\ntitle\nASCII\n\nFIELD FieldData 2\nfreq 1 3 double\n1e9 2e9 3e9\n"
    "name 1 1 int\n4\n",
    DatasetType::FieldData, "" },
  // Refusals.
  { "VersionTooNew",
    "# vtk DataFile Version 5.2\ntitle\nASCII\nDATASET STRUCTURED_POINTS\nDIMENSIONS 1 1 1\n",
    DatasetType::None, "unsupported file version" },
  { "FieldDataThenMore",
    "# vtk DataFile Version 4.2\ntitle\nASCII\nFIELD f 1\na 1 1 int\n4\nPOINT_DATA 1\n",
    DatasetType::None, "after the field data" },
  { "UnknownDatasetType", "DATASET UNSTRUCTURED_POINTS\nDIMENSIONS 1 1 1\n", DatasetType::None,
    "unsupported dataset type 'UNSTRUCTURED_POINTS'" },
  { "ImageWithoutDimensions", "DATASET STRUCTURED_POINTS\nORIGIN 0 0 0\nSPACING 1 1 1\n",
    DatasetType::None, "structured points without DIMENSIONS" },
  { "ImagePointDataCount",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 2 2 2\nPOINT_DATA 7\nSCALARS s float\n"
    "LOOKUP_TABLE default\n1 2 3 4 5 6 7\n",
    DatasetType::None, "POINT_DATA 7 does not match the 8 points" },
  { "ImageCellDataCount",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 3 2 1\nCELL_DATA 3\nSCALARS s float\n"
    "LOOKUP_TABLE default\n1 2 3\n",
    DatasetType::None, "CELL_DATA 3 does not match the 2 cells" },
  { "ImageNonFiniteSpacing", "DATASET STRUCTURED_POINTS\nDIMENSIONS 2 2 2\nSPACING 1 nan 1\n",
    DatasetType::None, "SPACING: 'nan' is not a finite number" },
  { "ImageSecondOrigin",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 2 2 2\nORIGIN 0 0 0\nORIGIN 1 1 1\n", DatasetType::None,
    "second ORIGIN line" },
  { "ImageWithPoints", "DATASET STRUCTURED_POINTS\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\n",
    DatasetType::None, "unexpected keyword 'POINTS' in structured_points" },
  { "ImageDimensionsOverflow",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 2147483647 2147483647 2147483647\n", DatasetType::None,
    "DIMENSIONS overflow" },
  // A field array whose name starts with "extent" would be VTK's extent, read before DIMENSIONS.
  { "ImageFieldNameReadAsExtent",
    "DATASET STRUCTURED_POINTS\nFIELD f 1\nextentX 1 1 int\n5\nDIMENSIONS 1 1 1\n",
    DatasetType::None, "takes the word 'extentX' for the grid's DIMENSIONS" },
  { "RectilinearCoordinateCount",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 3 1 1\nX_COORDINATES 2 float\n0 1\n"
    "Y_COORDINATES 1 float\n0\nZ_COORDINATES 1 float\n0\n",
    DatasetType::None, "X_COORDINATES has 2 values where DIMENSIONS give 3" },
  { "RectilinearMissingAxis",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 2 1 1\nX_COORDINATES 2 float\n0 1\n"
    "Y_COORDINATES 1 float\n0\n",
    DatasetType::None, "Z_COORDINATES missing" },
  { "RectilinearStringCoordinates",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 1 1 1\nX_COORDINATES 1 string\na\n", DatasetType::None,
    "numeric data type required" },
  { "RectilinearInfiniteCoordinate",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 2 1 1\nX_COORDINATES 2 double\n0 1e999\n",
    DatasetType::None, "is not a finite double" },
  { "RectilinearTruncatedCoordinates",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 3 1 1\nX_COORDINATES 3 float\n0 1\n", DatasetType::None,
    "3 values declared but the file ends after 2" },
  { "RectilinearSecondAxis",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 1 1 1\nX_COORDINATES 1 float\n0\nX_COORDINATES 1 float\n"
    "0\n",
    DatasetType::None, "second X_COORDINATES section" },
  { "ImagePointsBeyondDouble",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 3 1 1\nORIGIN 1e308 0 0\nSPACING 1e308 1 1\n",
    DatasetType::None, "ORIGIN and SPACING put points beyond the range of a double" },
  // Found by the degenerate-grid test: vtkPlaneCutter crashes on a box whose diagonal overflows.
  { "ImageBoxBeyondMeasure",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 2 2 1\nORIGIN -1e308 -1e308 0\nSPACING 1.5e308 1.5e308 "
    "1\n",
    DatasetType::None, "the structured_points's points span more than VTK can measure" },
  { "RectilinearBoxBeyondMeasure",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 2 1 1\nX_COORDINATES 2 double\n-1e308 1e308\n"
    "Y_COORDINATES 1 float\n0\nZ_COORDINATES 1 float\n0\n",
    DatasetType::None, "the rectilinear_grid's points span more than VTK can measure" },
  // The same crash on point sets.
  { "UnstructuredPointsBeyondMeasure",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 4 double\n-1e308 -1e308 0 1e308 -1e308 0 0 1e308 0 0 0 "
    "1e308\nCELLS 1 5\n4 0 1 2 3\nCELL_TYPES 1\n10\n",
    DatasetType::None, "the unstructured_grid's points span more than VTK can measure" },
  { "PolyDataLargeFinitePoints",
    "DATASET POLYDATA\nPOINTS 2 double\n-1e150 0 0 1e150 0 0\nLINES 1 3\n2 0 1\n",
    DatasetType::PolyData, "" },
  { "RectilinearDimensionsWordInData",
    "DATASET RECTILINEAR_GRID\nFIELD f 1\ndimensionsOfX 1 1 int\n5\nDIMENSIONS 1 1 1\n"
    "X_COORDINATES 1 float\n0\nY_COORDINATES 1 float\n0\nZ_COORDINATES 1 float\n0\n",
    DatasetType::None, "takes the word 'dimensionsOfX' for the grid's DIMENSIONS" },
};

class TextFiles : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextFiles, HaveTheExpectedVerdict)
{
  const TextCase& c = GetParam();
  std::string text = c.text;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  if (text.rfind("# vtk", 0) != 0)
  {
    text = Header + text;
  }
  std::string error;
  DatasetType type = DatasetType::None;
  const bool ok = nori::LegacyVTKFileChecker::CheckBuffer(text.data(), text.size(), error, type);
  // The table has no separate flag for the verdict: a type other than None means that the file
  // must be accepted.
  EXPECT_EQ(ok, c.type != DatasetType::None) << error;
  // Holds for refusals too, where the reported type must be None.
  EXPECT_EQ(type, c.type);
  if (!ok)
  {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, TextFiles, ::testing::ValuesIn(TextCases),
  [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Field data alone, as VTK's data-object writer writes it, in both encodings.
TEST(FieldDataFiles, WrittenByVtkPassAndReadBack)
{
  // A bare data object has no points or cells, so the file holds nothing but its field data.
  vtkNew<vtkDataObject> object;
  vtkNew<vtkDoubleArray> freq;
  freq->SetName("frequency");
  freq->SetNumberOfComponents(2);
  for (int i = 0; i < 5; ++i)
  {
    // Five tuples of two components; tuple 3 is (3e9, -1.5).
    freq->InsertNextTuple2(1e9 * i, -0.5 * i);
  }
  object->GetFieldData()->AddArray(freq);
  nori::test::TempDir dir;
  for (int encoding : { VTK_ASCII, VTK_BINARY })
  {
    // Names the encoding in the failure messages, since both run in one test.
    SCOPED_TRACE(encoding == VTK_ASCII ? "ascii" : "binary");
    const std::string path =
      dir.filePath(encoding == VTK_ASCII ? "ascii.vtk" : "binary.vtk").toStdString();
    // The file version is not set, so these files have the writer's default one.
    vtkNew<vtkDataObjectWriter> writer;
    writer->SetInputData(object);
    writer->SetFileType(encoding);
    writer->SetFileName(path.c_str());
    ASSERT_EQ(writer->Write(), 1);

    std::string error;
    DatasetType type = DatasetType::None;
    ASSERT_TRUE(nori::LegacyVTKFileChecker::Check(path, error, type)) << error;
    EXPECT_EQ(type, DatasetType::FieldData);
    // The class name for field data is the plain data object, not a dataset class.
    EXPECT_STREQ(nori::LegacyVTKFileChecker::DatasetClassName(type), "vtkDataObject");

    vtkNew<vtkDataObjectReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    expectSameArrays(object->GetFieldData(), reader->GetOutput()->GetFieldData(), "field data");
  }
}

TEST(LegacyDatasetType, IsNoneAfterARefusalAndNamesTheOlderTypes)
{
  const std::string poly = std::string(Header) + "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\n";
  std::string error;
  DatasetType type = DatasetType::None;
  ASSERT_TRUE(nori::LegacyVTKFileChecker::CheckBuffer(poly.data(), poly.size(), error, type));
  EXPECT_EQ(type, DatasetType::PolyData);
  // Dropping the last 3 characters leaves "0 0", two of the three coordinates. The same variable
  // still holds PolyData from the call before, so this shows that a refusal resets it.
  EXPECT_FALSE(nori::LegacyVTKFileChecker::CheckBuffer(poly.data(), poly.size() - 3, error, type));
  EXPECT_EQ(type, DatasetType::None);
  EXPECT_STREQ(nori::LegacyVTKFileChecker::DatasetClassName(DatasetType::UnstructuredGrid),
    "vtkUnstructuredGrid");
  EXPECT_STREQ(
    nori::LegacyVTKFileChecker::DatasetClassName(DatasetType::StructuredGrid), "vtkStructuredGrid");
  // An empty string and not a null pointer, so the result can be used as text without a test.
  EXPECT_STREQ(nori::LegacyVTKFileChecker::DatasetClassName(DatasetType::None), "");
}

} // namespace

namespace
{

struct OddGrid
{
  const char* name;
  // Ends with the VECTORS line and needs a POINT_DATA count; the test appends that many vectors.
  const char* text; // after the header
  // False for the single point and for the grids without points, where the extraction must give an
  // output with no points.
  bool surface;     // whether the grid has a surface to extract
};

// Grids the pre-check accepts although they are degenerate: the readers and the filters the
// library runs on a field (surface, both cutters, glyphs) must handle them.
const OddGrid DegenerateGrids[] = {
  { "ZeroSpacing",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 3 3 2\nORIGIN 0 0 0\nSPACING 0 1 0\nPOINT_DATA 18\n"
    "VECTORS v float\n",
    true },
  { "NegativeSpacing",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 3 3 2\nORIGIN 0 0 0\nSPACING -1 1 -0.5\nPOINT_DATA 18\n"
    "VECTORS v float\n",
    true },
  { "LargeFiniteBox",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 3 3 2\nORIGIN -1e150 0 0\nSPACING 1e150 1e150 1e150\n"
    "POINT_DATA 18\nVECTORS v float\n",
    true },
  { "OnePoint",
    "DATASET STRUCTURED_POINTS\nDIMENSIONS 1 1 1\nORIGIN 0 0 0\nSPACING 1 1 1\nPOINT_DATA 1\n"
    "VECTORS v float\n",
    false },
  { "NoPoints", "DATASET STRUCTURED_POINTS\nDIMENSIONS 0 3 2\nPOINT_DATA 0\nVECTORS v float\n",
    false },
  { "UnsortedCoordinates",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 3 3 2\nX_COORDINATES 3 float\n2 0 1\n"
    "Y_COORDINATES 3 float\n0 0 0\nZ_COORDINATES 2 float\n1 -1\nPOINT_DATA 18\nVECTORS v float\n",
    true },
  { "RectilinearNoPoints",
    "DATASET RECTILINEAR_GRID\nDIMENSIONS 0 1 1\nX_COORDINATES 0 float\nY_COORDINATES 1 float\n0\n"
    "Z_COORDINATES 1 float\n0\nPOINT_DATA 0\nVECTORS v float\n",
    false },
};

class OddGrids : public ::testing::TestWithParam<OddGrid>
{
};

TEST_P(OddGrids, AreReadAndFilteredSafely)
{
  const OddGrid& g = GetParam();
  std::string text = std::string(Header) + g.text;
  // The vectors: one per point, as the text's POINT_DATA count says.
  const std::size_t at = text.find("POINT_DATA ") + 11;
  // "POINT_DATA " is 11 characters long, so the substring starts at the count, and stoi stops at
  // the line break: 18 for ZeroSpacing.
  const int points = std::stoi(text.substr(at));
  for (int i = 0; i < points; ++i)
  {
    // Point 5 gets "2 1 2.500000". The constant middle component keeps every vector from being
    // zero, so each arrow has a direction and a length.
    text += std::to_string(i % 3) + " 1 " + std::to_string(0.5 * i) + "\n";
  }
  std::string error;
  DatasetType type = DatasetType::None;
  // Besides the verdict this delivers the type that picks VTK's reader below, so the table needs
  // no type column.
  ASSERT_TRUE(nori::LegacyVTKFileChecker::CheckBuffer(text.data(), text.size(), error, type))
    << error;
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("odd.vtk", QByteArray::fromStdString(text));
  vtkObject::GlobalWarningDisplayOff();
  const vtkSmartPointer<vtkDataSet> read = readWithVtk(type, path);
  ASSERT_NE(read, nullptr);
  // The count in the text must agree with the dimensions: 3 x 3 x 2 gives 18, and a zero dimension
  // gives 0.
  EXPECT_EQ(read->GetNumberOfPoints(), points);

  // The mapper is used only for the surface filter it feeds its inner mapper from. That filter is
  // given the input and updated directly, so no render window is needed. The mapper has to stay
  // alive while the pointer is in use.
  vtkNew<nori::vtkNoriDataSetMapper> mapper;
  auto* surface =
    vtkPolyDataAlgorithm::SafeDownCast(mapper->GetPolyDataMapper()->GetInputAlgorithm());
  surface->SetInputData(read);
  surface->Update();
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(0.5, 0.5, 0.25);
  // Tilted against the axes, so the plane does not run along the grid's faces.
  plane->SetNormal(1.0, 0.2, 0.1);
  // Nothing is asserted about either cut: the tests ask only that both cutters get through these
  // grids.
  vtkNew<vtkCutter> cutter;
  cutter->SetInputData(read);
  cutter->SetCutFunction(plane);
  cutter->Update();
  // Run in addition to vtkCutter because it is a separate implementation.
  vtkNew<vtkPlaneCutter> planeCutter;
  planeCutter->SetInputData(read);
  planeCutter->SetPlane(plane);
  planeCutter->Update();
  vtkNew<vtkArrowSource> arrow;
  vtkNew<vtkGlyph3D> glyph;
  glyph->SetInputData(read);
  glyph->SetSourceConnection(arrow->GetOutputPort());
  // Takes direction and size from the "v" array and not from normals.
  glyph->SetVectorModeToUseVector();
  glyph->Update();
  vtkObject::GlobalWarningDisplayOn();
  // One arrow a point, whatever the spacing.
  EXPECT_EQ(
    glyph->GetOutput()->GetNumberOfPoints(), points * arrow->GetOutput()->GetNumberOfPoints());
  // Compares whether there is a surface at all with the flag, so one line checks both kinds of
  // grid.
  EXPECT_EQ(surface->GetOutput()->GetNumberOfPoints() > 0, g.surface);
}

INSTANTIATE_TEST_SUITE_P(Degenerate, OddGrids, ::testing::ValuesIn(DegenerateGrids),
  [](const ::testing::TestParamInfo<OddGrid>& info) { return std::string(info.param.name); });

} // namespace
