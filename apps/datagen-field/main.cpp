// Writes the sample field dataset: the field of an electric dipole (moment along z, at the origin)
// on a spherical shell with a quarter cut away, as an unstructured grid of hexahedra. Point data:
// "potential" (1 component), "E" (3) and "stress" (9, the Maxwell stress tensor without the
// permittivity factor); cell data: the same fields averaged onto the cells, named "cell_potential",
// "cell_E" and "cell_stress".
#include <vtkAppendFilter.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointDataToCellData.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace
{

void orderArrays(vtkDataSetAttributes* data, const std::vector<std::string>& names)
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

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::cerr << "usage: nori-datagen-field OUTPUT.vtk" << std::endl;
    return 2;
  }
  const double pi = std::acos(-1.0);
  // Radius, polar angle (poles left out so that no cell degenerates) and a 270 degree azimuth.
  const int nr = 8;
  const int nt = 24;
  const int np = 37;
  const double r0 = 0.6;
  const double r1 = 1.0;
  const double t0 = 0.15;
  const double t1 = pi - 0.15;
  const double p1 = 1.5 * pi;

  vtkNew<vtkStructuredGrid> shell;
  shell->SetDimensions(nr, nt, np);
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  vtkNew<vtkDoubleArray> potential;
  potential->SetName("potential");
  vtkNew<vtkFloatArray> field;
  field->SetName("E");
  field->SetNumberOfComponents(3);
  vtkNew<vtkFloatArray> stress;
  stress->SetName("stress");
  stress->SetNumberOfComponents(9);

  for (int k = 0; k < np; ++k)
  {
    const double phi = p1 * k / (np - 1);
    for (int j = 0; j < nt; ++j)
    {
      const double theta = t0 + (t1 - t0) * j / (nt - 1);
      for (int i = 0; i < nr; ++i)
      {
        const double r = r0 + (r1 - r0) * i / (nr - 1);
        const double x[3] = { r * std::sin(theta) * std::cos(phi),
          r * std::sin(theta) * std::sin(phi), r * std::cos(theta) };
        points->InsertNextPoint(x);
        // Dipole of unit moment along z: phi = z / r^3, E = (3 z x / r^2 - p) / r^3.
        const double r3 = r * r * r;
        const double zr2 = 3.0 * x[2] / (r * r);
        const double e[3] = { zr2 * x[0] / r3, zr2 * x[1] / r3, (zr2 * x[2] - 1.0) / r3 };
        potential->InsertNextValue(x[2] / r3);
        field->InsertNextTuple(e);
        const double e2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        double t[9];
        for (int a = 0; a < 3; ++a)
        {
          for (int b = 0; b < 3; ++b)
          {
            t[3 * a + b] = e[a] * e[b] - (a == b ? 0.5 * e2 : 0.0);
          }
        }
        stress->InsertNextTuple(t);
      }
    }
  }
  shell->SetPoints(points);
  shell->GetPointData()->AddArray(potential);
  shell->GetPointData()->AddArray(field);
  shell->GetPointData()->AddArray(stress);

  vtkNew<vtkPointDataToCellData> toCells;
  toCells->SetInputData(shell);
  toCells->PassPointDataOn();
  vtkNew<vtkAppendFilter> toUnstructured;
  toUnstructured->SetInputConnection(toCells->GetOutputPort());
  toUnstructured->Update();
  vtkUnstructuredGrid* grid = toUnstructured->GetOutput();
  vtkCellData* cellData = grid->GetCellData();
  for (int i = 0; i < cellData->GetNumberOfArrays(); ++i)
  {
    vtkDataArray* array = cellData->GetArray(i);
    array->SetName(("cell_" + std::string(array->GetName())).c_str());
  }
  // The append filter reorders arrays; the sample lists them by number of components.
  orderArrays(grid->GetPointData(), { "potential", "E", "stress" });
  orderArrays(cellData, { "cell_potential", "cell_E", "cell_stress" });
  grid->GetPointData()->SetActiveScalars(nullptr);
  grid->GetCellData()->SetActiveScalars(nullptr);

  vtkNew<vtkUnstructuredGridWriter> writer;
  writer->SetFileName(argv[1]);
  writer->SetInputData(grid);
  writer->SetFileTypeToBinary();
  // The older layout, readable by every VTK release a host may link.
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
  writer->SetHeader("dipole field sample");
  if (writer->Write() != 1)
  {
    std::cerr << "cannot write " << argv[1] << std::endl;
    return 1;
  }
  std::cout << argv[1] << ": " << grid->GetNumberOfPoints() << " points, "
            << grid->GetNumberOfCells() << " cells" << std::endl;
  return 0;
}
