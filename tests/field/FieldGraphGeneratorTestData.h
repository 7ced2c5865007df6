#pragma once

// Datasets shared by the field display tests: a small unstructured grid of hexahedra built from an
// image grid with VTK filters, carrying point and cell arrays of 1, 3 and 9 components.

#include <vtkAppendFilter.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointDataToCellData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

// Readable failure output for captured lines (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& lines, std::ostream* os)
{
  *os << "{\n";
  for (const QString& line : lines)
  {
    *os << "  \"" << line.toStdString() << "\"\n";
  }
  *os << "}";
}

namespace nori::test
{

// Puts the arrays of DATA in the order of NAMES (filters may reorder them).
inline void orderArrays(vtkDataSetAttributes* data, const std::vector<std::string>& names)
{
  std::vector<vtkSmartPointer<vtkAbstractArray>> arrays;
  for (const std::string& name : names)
  {
    arrays.emplace_back(data->GetAbstractArray(name.c_str()));
  }
  for (const auto& array : arrays)
  {
    data->RemoveArray(array->GetName());
  }
  for (const auto& array : arrays)
  {
    data->AddArray(array);
  }
}

// Point arrays, in this order: "s" (1 component, double, x + 2y + 3z), "v" (3, float,
// (1 + x, 2 + y, 3 + z), never zero), "t" (9, double, component c of point i is 10 i + c).
// Cell arrays: the point arrays averaged onto the cells, named "cs", "cv" and "ct".
inline vtkSmartPointer<vtkUnstructuredGrid> makeFieldGrid(int nx = 6, int ny = 5, int nz = 4)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(nx, ny, nz);
  image->SetSpacing(1.0, 1.0, 1.0);
  vtkNew<vtkDoubleArray> s;
  s->SetName("s");
  vtkNew<vtkFloatArray> v;
  v->SetName("v");
  v->SetNumberOfComponents(3);
  vtkNew<vtkDoubleArray> t;
  t->SetName("t");
  t->SetNumberOfComponents(9);
  const vtkIdType n = image->GetNumberOfPoints();
  s->SetNumberOfTuples(n);
  v->SetNumberOfTuples(n);
  t->SetNumberOfTuples(n);
  for (vtkIdType i = 0; i < n; ++i)
  {
    double x[3];
    image->GetPoint(i, x);
    s->SetValue(i, x[0] + 2.0 * x[1] + 3.0 * x[2]);
    v->SetTuple3(i, 1.0 + x[0], 2.0 + x[1], 3.0 + x[2]);
    for (int c = 0; c < 9; ++c)
    {
      t->SetComponent(i, c, 10.0 * static_cast<double>(i) + c);
    }
  }
  image->GetPointData()->AddArray(s);
  image->GetPointData()->AddArray(v);
  image->GetPointData()->AddArray(t);

  vtkNew<vtkPointDataToCellData> toCells;
  toCells->SetInputData(image);
  toCells->PassPointDataOn();
  vtkNew<vtkAppendFilter> toGrid;
  toGrid->SetInputConnection(toCells->GetOutputPort());
  toGrid->Update();
  vtkSmartPointer<vtkUnstructuredGrid> grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->ShallowCopy(toGrid->GetOutput());
  vtkCellData* cells = grid->GetCellData();
  for (int i = 0; i < cells->GetNumberOfArrays(); ++i)
  {
    vtkDataArray* array = cells->GetArray(i);
    array->SetName(("c" + std::string(array->GetName())).c_str());
  }
  orderArrays(grid->GetPointData(), { "s", "v", "t" });
  orderArrays(cells, { "cs", "cv", "ct" });
  // Filters leave attributes active; a fresh dataset from a reader has none.
  grid->GetPointData()->SetActiveScalars(nullptr);
  grid->GetPointData()->SetActiveVectors(nullptr);
  grid->GetCellData()->SetActiveScalars(nullptr);
  grid->GetCellData()->SetActiveVectors(nullptr);
  return grid;
}

// COUNT vertices along x with one three-component point array "v" of (1, 0, 0) vectors.
inline vtkSmartPointer<vtkPolyData> makeVectorCloud(vtkIdType count)
{
  vtkNew<vtkPoints> points;
  points->SetNumberOfPoints(count);
  vtkNew<vtkFloatArray> v;
  v->SetName("v");
  v->SetNumberOfComponents(3);
  v->SetNumberOfTuples(count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    points->SetPoint(i, static_cast<double>(i), 0.0, 0.0);
    v->SetTuple3(i, 1.0, 0.0, 0.0);
  }
  vtkSmartPointer<vtkPolyData> cloud = vtkSmartPointer<vtkPolyData>::New();
  cloud->SetPoints(points);
  cloud->GetPointData()->AddArray(v);
  return cloud;
}

} // namespace nori::test
