// Writes the seed corpora of the dataset fuzz targets with VTK's own writers: small poly-data,
// unstructured-grid, structured-grid, structured-points and rectilinear-grid files in ASCII and
// binary, file versions 4.2 and 5.1, with point and cell attributes and a field block, field-data
// files in both encodings, an ASCII and a binary STL surface, and (given MESH_DIR) PLY parts in
// ASCII and both binary byte orders, with face lists, normals and colours, and OBJ parts.
//   nori-fuzz-seeds LEGACY_DIR STL_DIR [MESH_DIR]

#include <vtkCellData.h>
#include <vtkDataObject.h>
#include <vtkDataObjectWriter.h>
#include <vtkDataWriter.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkOBJWriter.h>
#include <vtkPLYWriter.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataWriter.h>
#include <vtkRectilinearGrid.h>
#include <vtkRectilinearGridWriter.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridWriter.h>
#include <vtkStructuredPoints.h>
#include <vtkStructuredPointsWriter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>

#include <cstdio>
#include <string>

namespace
{

// Scalars, a vector array on the points, a cell scalar and a one-tuple field array.
void addAttributes(vtkDataSet* data)
{
  // Array lengths follow the dataset, so its points and cells, or its dimensions, must be set
  // before the call.
  const vtkIdType points = data->GetNumberOfPoints();
  vtkNew<vtkFloatArray> scalars;
  scalars->SetName("scalars");
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetName("vectors");
  vectors->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < points; ++i)
  {
    // Values follow the point index: point 2 gets scalar 1.0 and vector (2, -2, 0.5).
    scalars->InsertNextValue(static_cast<float>(i) * 0.5f);
    vectors->InsertNextTuple3(i, -i, 0.25 * i);
  }
  // As the active scalars and vectors they are written in SCALARS and VECTORS sections; arrays
  // merely added would go to a FIELD block.
  data->GetPointData()->SetScalars(scalars);
  data->GetPointData()->SetVectors(vectors);
  vtkNew<vtkIntArray> cellIds;
  cellIds->SetName("cellIds");
  for (vtkIdType i = 0; i < data->GetNumberOfCells(); ++i)
  {
    cellIds->InsertNextValue(static_cast<int>(i));
  }
  data->GetCellData()->SetScalars(cellIds);
  vtkNew<vtkDoubleArray> time;
  time->SetName("TIME");
  time->InsertNextValue(1.5);
  data->GetFieldData()->AddArray(time);
}

// Writes data once for each pairing of file version and encoding, so the stem "sgrid" gives four
// files, from sgrid-v42-ascii.vtk to sgrid-v51-binary.vtk. Writer must accept the type of data and
// offer SetFileVersion().
template<typename Writer>
void writeAll(vtkDataObject* data, const std::string& dir, const std::string& stem)
{
  const int versions[] = { vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2,
    vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1 };
  for (int version : versions)
  {
    for (int type : { VTK_ASCII, VTK_BINARY })
    {
      vtkNew<Writer> writer;
      writer->SetInputData(data);
      writer->SetFileVersion(version);
      writer->SetFileType(type);
      // The 4.2 constant has the value 42. Any other version is labelled v51, so a further entry
      // in versions needs its own label here or its files would overwrite those of 5.1.
      const std::string name = dir + "/" + stem + (version == 42 ? "-v42" : "-v51") +
                               (type == VTK_ASCII ? "-ascii.vtk" : "-binary.vtk");
      writer->SetFileName(name.c_str());
      writer->Write();
    }
  }
}

} // namespace

int main(int argc, char** argv)
{
  // argv[0] counts too, so two directories make 3 and the optional mesh directory makes 4. The
  // directories must already exist, because the VTK writers do not create them.
  if (argc != 3 && argc != 4)
  {
    std::fprintf(stderr, "usage: %s LEGACY_DIR STL_DIR [MESH_DIR]\n", argv[0]);
    return 2;
  }
  const std::string legacyDir = argv[1];
  const std::string stlDir = argv[2];

  vtkNew<vtkSphereSource> sphere;
  // The lowest useful resolution keeps the seeds small: two poles and one ring of four points, 6
  // points and 8 triangles in all.
  sphere->SetThetaResolution(4);
  sphere->SetPhiResolution(3);
  sphere->Update();
  vtkNew<vtkPolyData> poly;
  // A deep copy keeps the added attributes off the sphere's own output, which the STL and mesh
  // parts below use again.
  poly->DeepCopy(sphere->GetOutput());
  addAttributes(poly);
  writeAll<vtkPolyDataWriter>(poly, legacyDir, "polydata");

  vtkNew<vtkUnstructuredGrid> grid;
  vtkNew<vtkPoints> gridPoints;
  const double corners[][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 1, 1 } };
  for (const auto& c : corners)
  {
    gridPoints->InsertNextPoint(c);
  }
  grid->SetPoints(gridPoints);
  // Cells hold indices into corners. The triangle shares points 1 and 2 with the tetrahedron and
  // is the only cell to use point 4.
  const vtkIdType tetra[] = { 0, 1, 2, 3 };
  const vtkIdType triangle[] = { 1, 2, 4 };
  grid->InsertNextCell(VTK_TETRA, 4, tetra);
  grid->InsertNextCell(VTK_TRIANGLE, 3, triangle);
  // The same tetrahedron as a polyhedron, for its face stream inside CELLS.
  const vtkIdType faces[] = { 3, 0, 1, 2, 3, 0, 1, 3, 3, 1, 2, 3, 3, 0, 2, 3 };
  // The second 4 is the number of faces. Each face starts with its point count, so 3, 0, 1, 2 is
  // the triangle on points 0, 1 and 2, and the four faces take 16 entries.
  grid->InsertNextCell(VTK_POLYHEDRON, 4, tetra, 4, faces);
  addAttributes(grid);
  writeAll<vtkUnstructuredGridWriter>(grid, legacyDir, "ugrid");

  vtkNew<vtkStructuredGrid> structured;
  structured->SetDimensions(2, 2, 2);
  vtkNew<vtkPoints> structuredPoints;
  // A structured grid expects x to vary fastest, then y, then z, so i must stay the innermost
  // loop.
  for (int k = 0; k < 2; ++k)
  {
    for (int j = 0; j < 2; ++j)
    {
      for (int i = 0; i < 2; ++i)
      {
        // The 0.5 * i term shears the grid: i = 1, j = 0, k = 1 lands at (1, 0, 1.5), a shape that
        // origin and spacing alone could not describe.
        structuredPoints->InsertNextPoint(i, j, k + 0.5 * i);
      }
    }
  }
  structured->SetPoints(structuredPoints);
  addAttributes(structured);
  writeAll<vtkStructuredGridWriter>(structured, legacyDir, "sgrid");

  vtkNew<vtkStructuredPoints> image;
  // Dimensions count points, not cells: 3 x 2 x 2 gives 12 points and 2 cells. No points are
  // stored, so addAttributes() gets its counts from these numbers.
  image->SetDimensions(3, 2, 2);
  image->SetOrigin(-1.0, 0.0, 0.5);
  image->SetSpacing(0.5, 1.0, 2.0);
  addAttributes(image);
  writeAll<vtkStructuredPointsWriter>(image, legacyDir, "spoints");

  vtkNew<vtkRectilinearGrid> rectilinear;
  rectilinear->SetDimensions(3, 2, 2);
  // Each axis has a different value type, so the files carry double, float and int coordinates.
  // The array lengths must match the dimensions 3, 2 and 2.
  vtkNew<vtkDoubleArray> x;
  vtkNew<vtkFloatArray> y;
  vtkNew<vtkIntArray> z;
  for (double v : { 0.0, 0.25, 1.0 })
  {
    x->InsertNextValue(v);
  }
  y->InsertNextValue(-1.0f);
  y->InsertNextValue(1.5f);
  z->InsertNextValue(0);
  z->InsertNextValue(3);
  rectilinear->SetXCoordinates(x);
  rectilinear->SetYCoordinates(y);
  rectilinear->SetZCoordinates(z);
  addAttributes(rectilinear);
  writeAll<vtkRectilinearGridWriter>(rectilinear, legacyDir, "rgrid");

  // The data-object writer has no file version setting.
  vtkNew<vtkDataObject> fieldOnly;
  // Shares the image's field data, which holds the TIME array that addAttributes() put there, so
  // these files have a field block and no geometry.
  fieldOnly->SetFieldData(image->GetFieldData());
  for (int type : { VTK_ASCII, VTK_BINARY })
  {
    vtkNew<vtkDataObjectWriter> writer;
    writer->SetInputData(fieldOnly);
    writer->SetFileType(type);
    const std::string name =
      legacyDir + (type == VTK_ASCII ? "/field-ascii.vtk" : "/field-binary.vtk");
    writer->SetFileName(name.c_str());
    writer->Write();
  }

  for (int type : { VTK_ASCII, VTK_BINARY })
  {
    vtkNew<vtkSTLWriter> writer;
    writer->SetInputData(sphere->GetOutput());
    writer->SetFileType(type);
    const std::string name =
      stlDir + (type == VTK_ASCII ? "/sphere-ascii.stl" : "/sphere-binary.stl");
    writer->SetFileName(name.c_str());
    writer->Write();
  }
  if (argc == 4)
  {
    const std::string meshDir = argv[3];
    // By default this filter splits points along sharp edges, so its output can have more points
    // than the sphere. The colours are therefore counted from part.
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputConnection(sphere->GetOutputPort());
    normals->Update();
    vtkPolyData* part = normals->GetOutput();
    vtkNew<vtkUnsignedCharArray> colours;
    colours->SetNumberOfComponents(3);
    colours->SetName("colours");
    for (vtkIdType i = 0; i < part->GetNumberOfPoints(); ++i)
    {
      // The remainder is taken before the subtraction, which keeps both values within a byte:
      // point 3 gets (3, 252, 7).
      colours->InsertNextTuple3(i % 256, 255 - i % 256, 7);
    }
    part->GetPointData()->AddArray(colours);
    const struct
    {
      const char* Name;
      int Type;
      // Byte order affects only the binary files; the ASCII entries just need a valid value.
      int Order;
      bool Colours;
    } plys[] = { { "ascii", VTK_ASCII, VTK_LITTLE_ENDIAN, false },
      { "ascii-colours", VTK_ASCII, VTK_LITTLE_ENDIAN, true },
      { "binary-le", VTK_BINARY, VTK_LITTLE_ENDIAN, false },
      { "binary-be-colours", VTK_BINARY, VTK_BIG_ENDIAN, true } };
    for (const auto& p : plys)
    {
      vtkNew<vtkPLYWriter> writer;
      writer->SetInputData(part);
      writer->SetFileType(p.Type);
      writer->SetDataByteOrder(p.Order);
      // The PLY writer takes colours from a point array found by name. Entries that skip this step
      // are written without colours, although part carries the array.
      if (p.Colours)
      {
        writer->SetArrayName("colours");
        writer->SetColorModeToDefault();
      }
      const std::string name = meshDir + "/part-" + p.Name + ".ply";
      writer->SetFileName(name.c_str());
      writer->Write();
    }
    // OBJ is a text format, so one file is enough, with no encoding or byte order to vary.
    vtkNew<vtkOBJWriter> obj;
    obj->SetInputData(part);
    const std::string name = meshDir + "/part.obj";
    obj->SetFileName(name.c_str());
    obj->Write();
  }
  return 0;
}
