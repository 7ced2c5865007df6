/*
 * Builds five small known datasets, writes them with VTK's XML writers in nine set-ups and
 * compares datasets with each other. makeDataset picks the geometry from a file extension and lets
 * addArrays fill in values derived from it; writeXML then gets a writer from makeWriter, sets it
 * up with configureWriter and writes one file. Give the same extension to makeDataset and
 * writeXML, since nothing here compares the two. The expectSame functions take the known dataset
 * first and the one under test second, and report through GoogleTest. Calls share no state but the
 * constant tables.
 */
#pragma once

// Small datasets of the five VTK dataset types, each with a scalar and a vector point array, a
// cell array and a field array of known values, and the VTK XML writers' encodings, for the
// tests of the dataset reader and the XML check.

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkLZ4DataCompressor.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkStructuredGrid.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLImageDataWriter.h>
#include <vtkXMLPImageDataWriter.h>
#include <vtkXMLPPolyDataWriter.h>
#include <vtkXMLPRectilinearGridWriter.h>
#include <vtkXMLPStructuredGridWriter.h>
#include <vtkXMLPUnstructuredGridWriter.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLRectilinearGridWriter.h>
#include <vtkXMLStructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>
#include <vtkZLibDataCompressor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nori::test
{

// Dataset types, by the name of the serial XML extension.
inline const char* const DatasetExtensions[] = { "vtp", "vtu", "vts", "vtr", "vti" };

// One XML writer set-up.
struct XMLEncoding
{
  const char* Name;
  int Mode; // vtkXMLWriter::Ascii, Binary or Appended
  // Matters in appended mode only: the data after the underscore is then base64 text, otherwise
  // raw bytes.
  bool Base64Appended;
  int Compressor; // 0 none, 1 zlib, 2 lz4
  // Width of the count and size words in front of binary data: eight bytes when set, else four. A
  // test that edits those words at fixed offsets has to match it.
  bool Header64;
};

// Tests pick entries by index as well as by looping, so add new ones at the end; an entry put in
// the middle would silently change the encoding of the tests that name a later index.
inline const XMLEncoding XMLEncodings[] = {
  { "ascii", 0, false, 0, false },
  { "binary", 1, false, 0, false },
  { "binary_zlib", 1, false, 1, true },
  { "binary_lz4", 1, false, 2, false },
  { "appended", 2, false, 0, false },
  { "appended_base64", 2, true, 0, true },
  { "appended_zlib", 2, false, 1, false },
  { "appended_lz4_64", 2, false, 2, true },
  { "appended_base64_zlib", 2, true, 1, false },
};

inline void configureWriter(vtkXMLWriter* writer, const XMLEncoding& encoding)
{
  writer->SetDataMode(encoding.Mode);
  writer->SetEncodeAppendedData(encoding.Base64Appended);
  // The width is set in both cases, so the layout of the file doesn't depend on the writer's
  // default.
  writer->SetHeaderTypeToUInt32();
  if (encoding.Header64)
  {
    writer->SetHeaderTypeToUInt64();
  }
  if (encoding.Compressor == 1)
  {
    // The temporary smart pointer may go at the end of the statement, because the writer takes its
    // own reference.
    writer->SetCompressor(vtkSmartPointer<vtkZLibDataCompressor>::New());
  }
  else if (encoding.Compressor == 2)
  {
    writer->SetCompressor(vtkSmartPointer<vtkLZ4DataCompressor>::New());
  }
  else
  {
    // VTK's XML writers compress with zlib unless told otherwise, so the plain encodings have to
    // clear the compressor.
    writer->SetCompressor(nullptr);
  }
  // Small blocks, so compressed arrays span several of them.
  writer->SetBlockSize(64);
}

// Point values are a function of the point's coordinates, so pieces and wholes can be compared.
inline void addArrays(vtkDataSet* data)
{
  vtkNew<vtkFloatArray> potential;
  potential->SetName("potential");
  vtkNew<vtkDoubleArray> field;
  field->SetName("E");
  field->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    // The first point of the image data is (-1, 0.5, 2), which gives -1 + 1 - 1 = -1 here and the
    // vector (0.5, 1, 1.5) below.
    potential->InsertNextValue(static_cast<float>(p[0] + 2 * p[1] - 0.5 * p[2]));
    field->InsertNextTuple3(p[1], -p[0], 0.25 * p[2] + 1);
  }
  data->GetPointData()->AddArray(potential);
  data->GetPointData()->AddArray(field);
  data->GetPointData()->SetActiveScalars("potential");
  vtkNew<vtkIntArray> material;
  material->SetName("material");
  vtkNew<vtkDoubleArray> center;
  center->SetName("cx");
  for (vtkIdType c = 0; c < data->GetNumberOfCells(); ++c)
  {
    double bounds[6];
    data->GetCellBounds(c, bounds);
    // The remainder keeps the sign of the floor, so values run from -6 to 6. The first image cell
    // starts at x = -1, y = 0.5: the floor of -0.5 is -1, and -1 % 7 stays -1.
    material->InsertNextValue(static_cast<int>(std::floor(bounds[0] + bounds[2])) % 7);
    center->InsertNextValue(0.5 * (bounds[0] + bounds[1]));
  }
  data->GetCellData()->AddArray(material);
  data->GetCellData()->AddArray(center);
  vtkNew<vtkDoubleArray> frequency;
  frequency->SetName("frequency");
  // Two values, while the other field array has one, so NumberOfTuples="2" in a written file leads
  // to this array.
  frequency->InsertNextValue(2.4e9);
  frequency->InsertNextValue(5.8e9);
  vtkNew<vtkStringArray> solver;
  // A string array is no vtkDataArray, so it takes the exact, non-numeric path of
  // expectSameArrays.
  solver->SetName("solver");
  solver->InsertNextValue("fdtd");
  data->GetFieldData()->AddArray(frequency);
  data->GetFieldData()->AddArray(solver);
}

// A 4 x 3 x 2 point block in each type; the poly data and the unstructured grid are made of
// disjoint cells (no shared points), so a split into pieces appends back to the same points.
inline vtkSmartPointer<vtkDataSet> makeDataset(const std::string& extension)
{
  // The three structured types get 24 points and 3 x 2 x 1 = 6 cells. The other two also get six
  // cells, but 18 points as poly data (6 x 3) and 36 as an unstructured grid (3 x 4 + 3 x 8).
  // Tests search written files for these counts, so a new size here means new search texts there.
  const int nx = 4;
  const int ny = 3;
  const int nz = 2;
  vtkSmartPointer<vtkDataSet> data;
  if (extension == "vti")
  {
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetExtent(0, nx - 1, 0, ny - 1, 0, nz - 1);
    image->SetOrigin(-1, 0.5, 2);
    image->SetSpacing(0.5, 0.25, 1);
    data = image;
  }
  else if (extension == "vtr")
  {
    auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
    grid->SetDimensions(nx, ny, nz);
    // Rows are padded with zeros to four entries. The loop stops at counts[a], so the padding is
    // never read: y takes -1, 0, 2 and z takes 0, 0.75.
    const double steps[3][4] = { { 0, 0.5, 1.5, 3.5 }, { -1, 0, 2, 0 }, { 0, 0.75, 0, 0 } };
    const int counts[3] = { nx, ny, nz };
    vtkSmartPointer<vtkDoubleArray> axes[3];
    for (int a = 0; a < 3; ++a)
    {
      axes[a] = vtkSmartPointer<vtkDoubleArray>::New();
      for (int i = 0; i < counts[a]; ++i)
      {
        axes[a]->InsertNextValue(steps[a][i]);
      }
    }
    grid->SetXCoordinates(axes[0]);
    grid->SetYCoordinates(axes[1]);
    grid->SetZCoordinates(axes[2]);
    data = grid;
  }
  else if (extension == "vts")
  {
    auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
    grid->SetDimensions(nx, ny, nz);
    vtkNew<vtkPoints> points;
    for (int k = 0; k < nz; ++k)
    {
      for (int j = 0; j < ny; ++j)
      {
        for (int i = 0; i < nx; ++i)
        {
          // Structured grids number their points with i fastest, then j, then k, so the loop
          // nesting must stay as it is. The grid is sheared and bent: i = 1, j = 2, k = 1 gives
          // (1.2, 2, 0.8).
          points->InsertNextPoint(i + 0.1 * j, j * j * 0.5, k - 0.2 * i);
        }
      }
    }
    grid->SetPoints(points);
    data = grid;
  }
  else
  {
    // Six disjoint triangles (poly data) or tetrahedra and hexahedra (unstructured grid).
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    vtkNew<vtkCellArray> cells;
    const bool poly = extension == "vtp";
    vtkNew<vtkUnsignedCharArray> types;
    for (int c = 0; c < 6; ++c)
    {
      // Cells start 2 apart and are 1 wide, so neighbours don't touch.
      const double x = c * 2.0;
      // Three corners for poly data; otherwise even cells get four and odd cells eight.
      const int size = poly ? 3 : (c % 2 ? 8 : 4);
      cells->InsertNextCell(size);
      for (int v = 0; v < size; ++v)
      {
        // The bits of v choose the corner: bit 0 steps in x, bit 1 in y and bit 2 in z. Cell 1
        // with v = 5 (binary 101) gives (3, 0.1, 1).
        const vtkIdType id = points->InsertNextPoint(x + (v & 1), (v >> 1 & 1) + 0.1 * c, v >> 2);
        cells->InsertCellPoint(id);
      }
      // Counting corners in binary is VTK's voxel order. A VTK_HEXAHEDRON walks round each face
      // instead, so that type would need another point order above.
      types->InsertNextValue(size == 8 ? VTK_VOXEL : VTK_TETRA);
    }
    if (poly)
    {
      auto polyData = vtkSmartPointer<vtkPolyData>::New();
      polyData->SetPoints(points);
      polyData->SetPolys(cells);
      data = polyData;
    }
    else
    {
      auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
      grid->SetPoints(points);
      // This SetCells overload takes the types as int, so the bytes are widened first.
      std::vector<int> cellTypes;
      for (vtkIdType c = 0; c < types->GetNumberOfValues(); ++c)
      {
        cellTypes.push_back(types->GetValue(c));
      }
      grid->SetCells(cellTypes.data(), cells);
      data = grid;
    }
  }
  // Has to come last, because the array values are computed from the finished points and cells.
  addArrays(data);
  return data;
}

// A new writer of type SERIAL, or PARTITIONED when PARTITIONED is set.
template<typename Serial, typename Partitioned>
vtkSmartPointer<vtkXMLWriter> newWriter(bool partitioned)
{
  if (partitioned)
  {
    return vtkSmartPointer<Partitioned>::New();
  }
  return vtkSmartPointer<Serial>::New();
}

// Extensions outside DatasetExtensions fall through to the image writer, whereas makeDataset falls
// back to an unstructured grid. A new type therefore needs a branch in both.
inline vtkSmartPointer<vtkXMLWriter> makeWriter(const std::string& extension, bool partitioned)
{
  if (extension == "vtp")
  {
    return newWriter<vtkXMLPolyDataWriter, vtkXMLPPolyDataWriter>(partitioned);
  }
  if (extension == "vtu")
  {
    return newWriter<vtkXMLUnstructuredGridWriter, vtkXMLPUnstructuredGridWriter>(partitioned);
  }
  if (extension == "vts")
  {
    return newWriter<vtkXMLStructuredGridWriter, vtkXMLPStructuredGridWriter>(partitioned);
  }
  if (extension == "vtr")
  {
    return newWriter<vtkXMLRectilinearGridWriter, vtkXMLPRectilinearGridWriter>(partitioned);
  }
  return newWriter<vtkXMLImageDataWriter, vtkXMLPImageDataWriter>(partitioned);
}

// Writes DATA with VTK's serial XML writer into PATH.
inline bool writeXML(vtkDataSet* data, const std::string& extension, const std::string& path,
  const XMLEncoding& encoding)
{
  vtkSmartPointer<vtkXMLWriter> writer = makeWriter(extension, false);
  configureWriter(writer, encoding);
  writer->SetInputDataObject(data);
  writer->SetFileName(path.c_str());
  return writer->Write() == 1;
}

// Every array of EXPECTED is in ACTUAL with the same components, tuples and values.
// With ORDERED, also in the same order.
inline void expectSameArrays(
  vtkFieldData* expected, vtkFieldData* actual, const std::string& what, bool ordered = true)
{
  // A failed ASSERT leaves only this function, so a caller that checks several attribute sets goes
  // on to the next one.
  ASSERT_NE(actual, nullptr) << what;
  if (ordered)
  {
    // Without ORDERED the count isn't compared, so further arrays in ACTUAL are accepted.
    ASSERT_EQ(actual->GetNumberOfArrays(), expected->GetNumberOfArrays()) << what;
  }
  for (int a = 0; a < expected->GetNumberOfArrays(); ++a)
  {
    vtkAbstractArray* e = expected->GetAbstractArray(a);
    // Looked up by name even when ordered, so a missing array and a misplaced one give different
    // messages.
    vtkAbstractArray* r = actual->GetAbstractArray(e->GetName());
    ASSERT_NE(r, nullptr) << what << ": no array " << e->GetName();
    if (ordered)
    {
      EXPECT_EQ(actual->GetAbstractArray(a), r) << what << ": " << e->GetName() << " not at " << a;
    }
    EXPECT_EQ(r->GetNumberOfComponents(), e->GetNumberOfComponents()) << e->GetName();
    // Stops here on a mismatch, since the loops below index both arrays by the expected tuple
    // count.
    ASSERT_EQ(r->GetNumberOfTuples(), e->GetNumberOfTuples()) << what << ": " << e->GetName();
    auto* ed = vtkDataArray::SafeDownCast(e);
    auto* rd = vtkDataArray::SafeDownCast(r);
    // Numeric arrays are compared by value as doubles; a different value type alone is no failure
    // here.
    if (ed && rd)
    {
      for (vtkIdType i = 0; i < e->GetNumberOfTuples(); ++i)
      {
        for (int c = 0; c < e->GetNumberOfComponents(); ++c)
        {
          const double x = ed->GetComponent(i, c);
          // The allowance is absolute near zero and relative for large values: about 1e-6 at 0,
          // and about 2400 at 2.4e9.
          ASSERT_NEAR(rd->GetComponent(i, c), x, 1e-6 * (1 + std::fabs(x)))
            << what << ": " << e->GetName() << " tuple " << i << " component " << c;
        }
      }
    }
    else
    {
      ASSERT_EQ(r->GetDataType(), e->GetDataType()) << e->GetName();
      for (vtkIdType i = 0; i < e->GetNumberOfValues(); ++i)
      {
        ASSERT_EQ(r->GetVariantValue(i), e->GetVariantValue(i)) << e->GetName() << " " << i;
      }
    }
  }
}

// Same class, counts, points, cell connectivity and arrays.
inline void expectSameDataset(vtkDataSet* expected, vtkDataSet* actual, const std::string& what)
{
  ASSERT_NE(actual, nullptr) << what;
  // IsA also accepts a subclass of the expected class.
  EXPECT_TRUE(actual->IsA(expected->GetClassName())) << what << ": " << actual->GetClassName();
  // Equal counts are asserted first, because the loops below use the expected ones to index both
  // datasets.
  ASSERT_EQ(actual->GetNumberOfPoints(), expected->GetNumberOfPoints()) << what;
  ASSERT_EQ(actual->GetNumberOfCells(), expected->GetNumberOfCells()) << what;
  for (vtkIdType i = 0; i < expected->GetNumberOfPoints(); ++i)
  {
    double e[3];
    double r[3];
    expected->GetPoint(i, e);
    actual->GetPoint(i, r);
    for (int c = 0; c < 3; ++c)
    {
      ASSERT_NEAR(r[c], e[c], 1e-6 * (1 + std::fabs(e[c]))) << what << ": point " << i;
    }
  }
  vtkNew<vtkIdList> e;
  vtkNew<vtkIdList> r;
  for (vtkIdType c = 0; c < expected->GetNumberOfCells(); ++c)
  {
    ASSERT_EQ(actual->GetCellType(c), expected->GetCellType(c)) << what << ": cell " << c;
    expected->GetCellPoints(c, e);
    actual->GetCellPoints(c, r);
    ASSERT_EQ(r->GetNumberOfIds(), e->GetNumberOfIds()) << what << ": cell " << c;
    for (vtkIdType k = 0; k < e->GetNumberOfIds(); ++k)
    {
      // Ids must match one by one, so the points have to be numbered alike; expectSameCells is the
      // check for output that renumbers them.
      ASSERT_EQ(r->GetId(k), e->GetId(k)) << what << ": cell " << c;
    }
  }
  expectSameArrays(expected->GetPointData(), actual->GetPointData(), what + " point data");
  expectSameArrays(expected->GetCellData(), actual->GetCellData(), what + " cell data");
  expectSameArrays(expected->GetFieldData(), actual->GetFieldData(), what + " field data");
}

// Same cells in the same order, each with the same point coordinates and point values, and the
// same cell and field arrays; the point numbering may differ (pieces repeat shared points).
inline void expectSameCells(vtkDataSet* expected, vtkDataSet* actual, const std::string& what)
{
  ASSERT_NE(actual, nullptr) << what;
  // Point counts are left out on purpose: a point on the border of two pieces may occur once in
  // EXPECTED and twice in ACTUAL.
  ASSERT_EQ(actual->GetNumberOfCells(), expected->GetNumberOfCells()) << what;
  vtkNew<vtkIdList> e;
  vtkNew<vtkIdList> r;
  vtkPointData* ep = expected->GetPointData();
  vtkPointData* rp = actual->GetPointData();
  for (vtkIdType c = 0; c < expected->GetNumberOfCells(); ++c)
  {
    ASSERT_EQ(actual->GetCellType(c), expected->GetCellType(c)) << what << ": cell " << c;
    expected->GetCellPoints(c, e);
    actual->GetCellPoints(c, r);
    ASSERT_EQ(r->GetNumberOfIds(), e->GetNumberOfIds()) << what << ": cell " << c;
    for (vtkIdType k = 0; k < e->GetNumberOfIds(); ++k)
    {
      // Corner k is looked up through each dataset's own id, so differing ids are fine as long as
      // they lead to the same place and values.
      double pe[3];
      double pr[3];
      expected->GetPoint(e->GetId(k), pe);
      actual->GetPoint(r->GetId(k), pr);
      for (int i = 0; i < 3; ++i)
      {
        ASSERT_NEAR(pr[i], pe[i], 1e-6 * (1 + std::fabs(pe[i]))) << what << ": cell " << c;
      }
      for (int a = 0; a < ep->GetNumberOfArrays(); ++a)
      {
        // GetArray returns null for a non-numeric array, so EXPECTED may carry only numeric point
        // arrays, as those from addArrays are.
        vtkDataArray* ea = ep->GetArray(a);
        vtkDataArray* ra = rp->GetArray(ea->GetName());
        ASSERT_NE(ra, nullptr) << what << ": no point array " << ea->GetName();
        for (int i = 0; i < ea->GetNumberOfComponents(); ++i)
        {
          const double x = ea->GetComponent(e->GetId(k), i);
          ASSERT_NEAR(ra->GetComponent(r->GetId(k), i), x, 1e-6 * (1 + std::fabs(x)))
            << what << ": " << ea->GetName() << " at cell " << c;
        }
      }
    }
  }
  // Cells keep their order, so their arrays can be compared tuple by tuple, which point arrays
  // can't.
  expectSameArrays(expected->GetCellData(), actual->GetCellData(), what + " cell data");
  expectSameArrays(expected->GetFieldData(), actual->GetFieldData(), what + " field data");
}

} // namespace nori::test
