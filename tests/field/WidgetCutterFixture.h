#pragma once

// Shared by the widget cutter tests: a small hexahedral grid with known arrays.

#include <vtkAppendFilter.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <QString>

#include <cmath>
#include <ostream>

// Readable QString (and QStringList) values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << '"' << text.toStdString() << '"';
}

namespace nori::test
{

// Hexahedra over x in [0, 4], y in [0, 4], z in [-2.5, 2.5] (5 x 5 x 6 points, 4 x 4 x 5 cells,
// each edge split REFINE times more); the default cutting plane z = 0 runs through the middle of
// a cell layer.
// Point arrays: 0 "pressure" = x (double), 1 "E" = (x, y, z + 10) (float), 2 "id" (int),
// 3 "speed" = y (double). Cell arrays: 0 "T" = the unit z layer of the cell, 0 to 4 (double),
// 1 "J" = (layer, 2 * layer, 3) (double).
inline vtkSmartPointer<vtkUnstructuredGrid> makeCutterGrid(int refine = 1)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(4 * refine + 1, 4 * refine + 1, 5 * refine + 1);
  image->SetOrigin(0.0, 0.0, -2.5);
  const double step = 1.0 / refine;
  image->SetSpacing(step, step, step);
  // Geometry first: the append filter keeps point and cell order but may reorder arrays.
  vtkNew<vtkAppendFilter> toGrid;
  toGrid->AddInputData(image);
  toGrid->Update();
  vtkSmartPointer<vtkUnstructuredGrid> grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->DeepCopy(toGrid->GetOutput());

  const vtkIdType nPoints = grid->GetNumberOfPoints();
  vtkNew<vtkDoubleArray> pressure;
  pressure->SetName("pressure");
  vtkNew<vtkFloatArray> field;
  field->SetName("E");
  field->SetNumberOfComponents(3);
  vtkNew<vtkIntArray> id;
  id->SetName("id");
  vtkNew<vtkDoubleArray> speed;
  speed->SetName("speed");
  for (vtkIdType i = 0; i < nPoints; ++i)
  {
    double p[3];
    grid->GetPoint(i, p);
    pressure->InsertNextValue(p[0]);
    field->InsertNextTuple3(p[0], p[1], p[2] + 10.0);
    id->InsertNextValue(static_cast<int>(i));
    speed->InsertNextValue(p[1]);
  }
  grid->GetPointData()->AddArray(pressure);
  grid->GetPointData()->AddArray(field);
  grid->GetPointData()->AddArray(id);
  grid->GetPointData()->AddArray(speed);

  const vtkIdType nCells = grid->GetNumberOfCells();
  vtkNew<vtkDoubleArray> layer;
  layer->SetName("T");
  vtkNew<vtkDoubleArray> current;
  current->SetName("J");
  current->SetNumberOfComponents(3);
  for (vtkIdType c = 0; c < nCells; ++c)
  {
    double cellBounds[6];
    grid->GetCellBounds(c, cellBounds);
    const double z = std::floor(0.5 * (cellBounds[4] + cellBounds[5]) + 2.5);
    layer->InsertNextValue(z);
    current->InsertNextTuple3(z, 2.0 * z, 3.0);
  }
  grid->GetCellData()->AddArray(layer);
  grid->GetCellData()->AddArray(current);
  return grid;
}

} // namespace nori::test
