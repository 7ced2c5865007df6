#pragma once

// Small datasets of every kind, written by VTK's own writers, for the tests of the first picture
// a host shows (nori-render's and the viewer's). Each writer returns false when the write fails.
// The expected array of each varies so that its high values lie low on the screen (or, for the
// line of a 1-D image, on the left), while any id array grows the other way.

#include <vtkAppendFilter.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkStringArray.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridWriter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLImageDataWriter.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLRectilinearGridWriter.h>
#include <vtkXMLStructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <QString>

#include <algorithm>
#include <functional>

namespace nori::test::firstpicture
{

// Fills a new point (or cell) array NAME of DATA from F(x, y, z) at each point (cell centre).
inline void addScalar(vtkDataSet* data, const char* name, bool cells,
  const std::function<double(const double*)>& f, int components = 1)
{
  vtkNew<vtkDoubleArray> array;
  array->SetName(name);
  array->SetNumberOfComponents(components);
  const vtkIdType count = cells ? data->GetNumberOfCells() : data->GetNumberOfPoints();
  array->SetNumberOfTuples(count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    double p[3];
    if (cells)
    {
      double bounds[6];
      data->GetCellBounds(i, bounds);
      p[0] = (bounds[0] + bounds[1]) / 2;
      p[1] = (bounds[2] + bounds[3]) / 2;
      p[2] = (bounds[4] + bounds[5]) / 2;
    }
    else
    {
      data->GetPoint(i, p);
    }
    // A vector field: the value along x, nothing across, so its magnitude is |f|.
    for (int c = 0; c < components; ++c)
    {
      array->SetComponent(i, c, c == 0 ? f(p) : 0.0);
    }
  }
  (cells ? static_cast<vtkDataSetAttributes*>(data->GetCellData()) : data->GetPointData())
    ->AddArray(array);
}

// An id array counting the points (or cells) in order: it grows with x, then y, then z.
inline void addIds(vtkDataSet* data, const char* name, bool cells)
{
  vtkNew<vtkIdTypeArray> ids;
  ids->SetName(name);
  const vtkIdType count = cells ? data->GetNumberOfCells() : data->GetNumberOfPoints();
  for (vtkIdType i = 0; i < count; ++i)
  {
    ids->InsertNextValue(i);
  }
  (cells ? static_cast<vtkDataSetAttributes*>(data->GetCellData()) : data->GetPointData())
    ->AddArray(ids);
}

inline vtkSmartPointer<vtkImageData> image(int nx, int ny, int nz)
{
  auto grid = vtkSmartPointer<vtkImageData>::New();
  grid->SetDimensions(nx, ny, nz);
  grid->SetSpacing(1.0 / std::max(1, nx - 1), 1.0 / std::max(1, nx - 1), 1.0 / std::max(1, nx - 1));
  return grid;
}

template<typename Writer>
bool write(vtkDataObject* data, const QString& path)
{
  vtkNew<Writer> writer;
  writer->SetInputData(data);
  writer->SetFileName(path.toUtf8().constData());
  return writer->Write() == 1;
}

// Each writes its dataset to PATH with a VTK writer.
inline bool sphereWithNormals(const QString& path)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(32);
  sphere->SetPhiResolution(24);
  sphere->Update();
  vtkPolyData* data = sphere->GetOutput();
  // The sphere's own unit normals come first; a person colours by the thickness.
  addScalar(data, "THICKNESS", false, [](const double* p) { return -p[2]; });
  return write<vtkXMLPolyDataWriter>(data, path);
}

inline bool hexahedraWithIds(const QString& path)
{
  vtkNew<vtkAppendFilter> toGrid;
  toGrid->AddInputData(image(6, 6, 6));
  toGrid->Update();
  vtkUnstructuredGrid* grid = toGrid->GetOutput();
  addIds(grid, "GlobalNodeId", false);
  addIds(grid, "vtkOriginalPointIds", false);
  addScalar(grid, "THICKNESS", true, [](const double* p) { return -p[2]; });
  return write<vtkXMLUnstructuredGridWriter>(grid, path);
}

inline vtkSmartPointer<vtkStructuredGrid> curvedGrid(int nx, int ny, int nz, double thickness)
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
        const double x = 2.0 * i / (nx - 1);
        const double y = 1.0 * j / (ny - 1);
        points->InsertNextPoint(x, y, nz > 1 ? thickness * k / (nz - 1) + 0.1 * x * x : 0.0);
      }
    }
  }
  grid->SetPoints(points);
  return grid;
}

inline bool legacyStructuredVectors(const QString& path)
{
  auto grid = curvedGrid(9, 7, 5, 1.0);
  addScalar(grid, "p", false, [](const double*) { return 300.0; });
  addScalar(
    grid, "E", false, [](const double* p) { return 3.0 - p[2]; }, 3);
  return write<vtkStructuredGridWriter>(grid, path);
}

inline bool flatGrid(const QString& path)
{
  auto grid = curvedGrid(21, 11, 1, 0.0);
  addScalar(grid, "potential", false, [](const double* p) { return p[0]; });
  addScalar(
    grid, "E", false, [](const double* p) { return 2.0 - p[1]; }, 3);
  return write<vtkXMLStructuredGridWriter>(grid, path);
}

inline bool rectilinearConstant(const QString& path)
{
  vtkNew<vtkRectilinearGrid> grid;
  grid->SetDimensions(5, 6, 7);
  vtkNew<vtkDoubleArray> x;
  vtkNew<vtkDoubleArray> y;
  vtkNew<vtkDoubleArray> z;
  for (int i = 0; i < 5; ++i)
  {
    x->InsertNextValue(0.25 * i * i);
  }
  for (int j = 0; j < 6; ++j)
  {
    y->InsertNextValue(0.2 * j);
  }
  for (int k = 0; k < 7; ++k)
  {
    z->InsertNextValue(0.15 * k);
  }
  grid->SetXCoordinates(x);
  grid->SetYCoordinates(y);
  grid->SetZCoordinates(z);
  addScalar(grid, "TEMP", false, [](const double*) { return 300.0; });
  addScalar(grid, "P", false, [](const double* p) { return -p[2]; });
  return write<vtkXMLRectilinearGridWriter>(grid, path);
}

inline bool image3d(const QString& path)
{
  auto grid = image(16, 16, 16);
  addScalar(grid, "T", false, [](const double* p) { return -p[2]; });
  return write<vtkXMLImageDataWriter>(grid, path);
}

inline bool image1d(const QString& path)
{
  auto grid = image(128, 1, 1);
  addScalar(grid, "signal", false, [](const double* p) { return -p[0]; });
  return write<vtkXMLImageDataWriter>(grid, path);
}

inline bool stringsOnly(const QString& path)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(16);
  sphere->SetPhiResolution(12);
  sphere->GenerateNormalsOff();
  sphere->Update();
  vtkNew<vtkPolyData> data;
  data->DeepCopy(sphere->GetOutput());
  vtkNew<vtkStringArray> names;
  names->SetName("NAME");
  for (vtkIdType c = 0; c < data->GetNumberOfCells(); ++c)
  {
    names->InsertNextValue(c % 2 ? "France" : "Spain");
  }
  data->GetCellData()->AddArray(names);
  return write<vtkXMLPolyDataWriter>(data, path);
}

// Two lines in the y = 0 plane, one along x and one along z: the dataset is flat across y.
inline bool linesOnly(const QString& path)
{
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(0, 0, 0.5);
  vtkNew<vtkCellArray> lines;
  lines->InsertNextCell({ 0, 1 });
  lines->InsertNextCell({ 0, 2 });
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  data->SetLines(lines);
  return write<vtkXMLPolyDataWriter>(data, path);
}

inline bool oneVertex(const QString& path)
{
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0.5, -2, 3);
  vtkNew<vtkCellArray> vertices;
  vertices->InsertNextCell({ 0 });
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  data->SetVerts(vertices);
  return write<vtkXMLPolyDataWriter>(data, path);
}

// Points and a point array, no cells.
inline bool pointsWithoutCells(const QString& path)
{
  vtkNew<vtkPoints> points;
  for (int i = 0; i < 10; ++i)
  {
    points->InsertNextPoint(i, i % 3, 0.5 * i);
  }
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  addScalar(data, "T", false, [](const double* p) { return p[0]; });
  return write<vtkXMLPolyDataWriter>(data, path);
}

// 96 quads, each with its four corners on one spot.
inline bool zeroAreaQuads(const QString& path)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> quads;
  for (int q = 0; q < 96; ++q)
  {
    const vtkIdType first = points->GetNumberOfPoints();
    for (int corner = 0; corner < 4; ++corner)
    {
      points->InsertNextPoint(q % 12, q / 12, 0);
    }
    quads->InsertNextCell({ first, first + 1, first + 2, first + 3 });
  }
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  data->SetPolys(quads);
  return write<vtkPolyDataWriter>(data, path);
}

} // namespace nori::test::firstpicture
