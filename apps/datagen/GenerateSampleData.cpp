// Writes the sample datasets the gallery reads: a poly-data sphere, an unstructured grid of
// hexahedra and tetrahedra, a curved structured grid (each with scalar and vector fields) and
// a small STL part, all made with VTK's sources and legacy and STL writers.
#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridWriter.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>

#include <cmath>
#include <iostream>
#include <string>

namespace
{

// A scalar (distance from a probe point off the origin) and a vector (a swirl about z) at every
// point.
void addPointFields(vtkDataSet* data)
{
  // Both arrays need exactly one tuple per point, so they are filled in one pass in point id
  // order. The dataset must already hold its final points when this is called.
  vtkNew<vtkDoubleArray> distance;
  distance->SetName("distance");
  vtkNew<vtkDoubleArray> swirl;
  swirl->SetName("swirl");
  swirl->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    const double d[3] = { p[0] - 0.8, p[1] - 0.3, p[2] - 0.5 };
    distance->InsertNextValue(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    // The x and y parts are the position turned by 90 degrees about z, so their length grows with
    // the distance from the axis: the point (1, 0, 0.5) gets (0, 1, 0.1).
    swirl->InsertNextTuple3(-p[1], p[0], 0.2 * p[2]);
  }
  // Set as active scalars and vectors rather than merely added, so the legacy writers store them
  // as attributes.
  data->GetPointData()->SetScalars(distance);
  data->GetPointData()->SetVectors(swirl);
}

// Numbers the cells from 0 in the dataset's own order. Call it after the last cell is inserted, or
// the array comes out shorter than the cell count.
void addCellIndex(vtkDataSet* data)
{
  vtkNew<vtkIntArray> index;
  index->SetName("cell_index");
  for (vtkIdType i = 0; i < data->GetNumberOfCells(); ++i)
  {
    index->InsertNextValue(static_cast<int>(i));
  }
  data->GetCellData()->SetScalars(index);
}

bool writePolyData(const std::string& path)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(16);
  sphere->SetPhiResolution(12);
  sphere->SetRadius(1.0);
  // The source must run before its output has any points to attach fields to. The writer below
  // takes this data object instead of the source's port, so it writes the arrays added here.
  sphere->Update();
  vtkPolyData* poly = sphere->GetOutput();
  addPointFields(poly);
  addCellIndex(poly);
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputData(poly);
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToASCII();
  return writer->Write() == 1;
}

// A 3 x 3 x 2 block of hexahedra with a row of tetrahedra on top.
bool writeUnstructuredGrid(const std::string& path)
{
  const int nx = 4;
  const int ny = 4;
  const int nz = 3;
  vtkNew<vtkPoints> points;
  for (int k = 0; k < nz; ++k)
  {
    for (int j = 0; j < ny; ++j)
    {
      for (int i = 0; i < nx; ++i)
      {
        points->InsertNextPoint(i - 1.5, j - 1.5, k - 1.0);
      }
    }
  }
  // Maps lattice indices to point ids and relies on the insertion order above, with i running
  // fastest: id(1, 2, 1) is 1 + 4 * (2 + 4 * 1) = 25.
  const auto id = [&](int i, int j, int k)
  { return static_cast<vtkIdType>(i + nx * (j + ny * k)); };
  vtkNew<vtkUnstructuredGrid> grid;
  grid->SetPoints(points);
  for (int k = 0; k + 1 < nz; ++k)
  {
    for (int j = 0; j + 1 < ny; ++j)
    {
      for (int i = 0; i + 1 < nx; ++i)
      {
        // VTK expects the four corners of one face in ring order, then the opposite face in the
        // same order. Swapping two corners would give a twisted cell.
        const vtkIdType hex[8] = { id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k),
          id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
          id(i, j + 1, k + 1) };
        grid->InsertNextCell(VTK_HEXAHEDRON, 8, hex);
      }
    }
  }
  // Gives three tetrahedra, one for each lattice interval along x. Their bases lie in the top
  // layer at z = 1 and use the rows y = -0.5 and y = 0.5.
  for (int i = 0; i + 1 < nx; ++i)
  {
    // The grid shares this points object, so it grows with each apex. The apexes get ids from 48
    // on, after the 4 * 4 * 3 lattice points, which leaves the results of id() valid.
    const vtkIdType apex = points->InsertNextPoint(i - 1.0, 0.0, 1.8);
    const vtkIdType tetra[4] = { id(i, 1, nz - 1), id(i + 1, 1, nz - 1), id(i, 2, nz - 1), apex };
    grid->InsertNextCell(VTK_TETRA, 4, tetra);
  }
  // Fields come last so that they cover all 51 points and all 21 cells, 18 hexahedra and 3
  // tetrahedra.
  addPointFields(grid);
  addCellIndex(grid);
  vtkNew<vtkUnstructuredGridWriter> writer;
  writer->SetInputData(grid);
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToASCII();
  return writer->Write() == 1;
}

// A quarter annulus, 8 x 5 x 3 points, bent about the z axis.
bool writeStructuredGrid(const std::string& path)
{
  const int dims[3] = { 8, 5, 3 };
  vtkNew<vtkPoints> points;
  for (int k = 0; k < dims[2]; ++k)
  {
    for (int j = 0; j < dims[1]; ++j)
    {
      // A structured grid has no explicit cells; it derives them from the point order, so i must
      // run fastest and k slowest, matching dims.
      for (int i = 0; i < dims[0]; ++i)
      {
        // Dividing by dims[0] - 1 makes the last column land on exactly 90 degrees. The radius
        // runs from 1.0 at j = 0 to 2.0 at j = 4.
        const double angle = 0.5 * M_PI * i / (dims[0] - 1);
        const double radius = 1.0 + 0.25 * j;
        points->InsertNextPoint(radius * std::cos(angle), radius * std::sin(angle), 0.3 * k);
      }
    }
  }
  vtkNew<vtkStructuredGrid> grid;
  grid->SetDimensions(dims);
  grid->SetPoints(points);
  addPointFields(grid);
  addCellIndex(grid);
  vtkNew<vtkStructuredGridWriter> writer;
  writer->SetInputData(grid);
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToBinary();
  return writer->Write() == 1;
}

// A plate with a round boss on top, triangulated.
bool writeSTL(const std::string& path)
{
  vtkNew<vtkCubeSource> plate;
  plate->SetXLength(2.0);
  plate->SetYLength(1.2);
  plate->SetZLength(0.2);
  vtkNew<vtkCylinderSource> boss;
  boss->SetRadius(0.35);
  boss->SetHeight(0.5);
  boss->SetResolution(24);
  vtkNew<vtkTransform> standUp;
  // vtkTransform premultiplies by default, so the rotation reaches the points first and the shift
  // second. The cylinder's axis turns from y to z, then its 0.5 height is centred at z = 0.35 and
  // spans 0.1 to 0.6. Its base thus rests on the plate's top at z = 0.1.
  standUp->Translate(0.4, 0.0, 0.35);
  standUp->RotateX(90.0);
  vtkNew<vtkTransformPolyDataFilter> placed;
  placed->SetInputConnection(boss->GetOutputPort());
  placed->SetTransform(standUp);
  vtkNew<vtkAppendPolyData> part;
  part->AddInputConnection(plate->GetOutputPort());
  part->AddInputConnection(placed->GetOutputPort());
  // STL holds triangles only, while the cube has quads and the cylinder has polygonal caps.
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputConnection(part->GetOutputPort());
  vtkNew<vtkSTLWriter> writer;
  writer->SetInputConnection(triangles->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToBinary();
  writer->SetHeader("noriPostProcessing sample part");
  return writer->Write() == 1;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::cerr << "usage: nori-datagen DATA_DIR" << std::endl;
    return 2;
  }
  const std::string dir = argv[1];
  // The chain stops at the first failure: later samples are not attempted, and files already
  // written stay in place. Nothing here creates the directory.
  const bool ok = writePolyData(dir + "/sample_polydata.vtk") &&
                  writeUnstructuredGrid(dir + "/sample_unstructured.vtk") &&
                  writeStructuredGrid(dir + "/sample_structured.vtk") &&
                  writeSTL(dir + "/sample_part.stl");
  if (!ok)
  {
    std::cerr << "writing the samples into " << dir << " failed" << std::endl;
    return 1;
  }
  return 0;
}
