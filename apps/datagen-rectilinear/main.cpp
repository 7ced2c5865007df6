// Writes the Cartesian field sample: the electrostatic field of a pair of opposite point charges
// (+1 at (-0.3, 0, 0.5), -1 at (0.3, 0, 0.5)) on a rectilinear grid over [-1, 1] x [-1, 1] x
// [0, 0.6] whose lines crowd towards the charges, the way an FDTD solver grades its mesh. Point
// data: "potential" (1 component) and "E" (3); cell data: "cell_potential", the potential at each
// cell centre. The charges are softened over a radius of 0.2 so the field stays finite and smooth.
// Written with VTK's XML writer, appended and zlib compressed.
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkXMLRectilinearGridWriter.h>
#include <vtkZLibDataCompressor.h>

#include <cmath>
#include <iostream>

namespace
{

constexpr double charges[2][4] = { { -0.3, 0.0, 0.5, 1.0 }, { 0.3, 0.0, 0.5, -1.0 } };
constexpr double soft = 0.2;

// N coordinates from LO to HI, denser near the middle: a sinh grading of a uniform spacing.
vtkNew<vtkDoubleArray> graded(int n, double lo, double hi, double centre)
{
  vtkNew<vtkDoubleArray> axis;
  const double strength = 2.0;
  const double a = std::asinh((lo - centre) * strength);
  const double b = std::asinh((hi - centre) * strength);
  for (int i = 0; i < n; ++i)
  {
    axis->InsertNextValue(centre + std::sinh(a + (b - a) * i / (n - 1)) / strength);
  }
  return axis;
}

// Potential sum q / r and its field -grad, with r softened to sqrt(r^2 + soft^2).
double potential(const double p[3], double e[3])
{
  double phi = 0;
  e[0] = e[1] = e[2] = 0;
  for (const auto& q : charges)
  {
    const double d[3] = { p[0] - q[0], p[1] - q[1], p[2] - q[2] };
    const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + soft * soft);
    phi += q[3] / r;
    for (int i = 0; i < 3; ++i)
    {
      e[i] += q[3] * d[i] / (r * r * r);
    }
  }
  return phi;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::cerr << "usage: nori-datagen-rectilinear <output.vtr>\n";
    return 2;
  }
  vtkNew<vtkRectilinearGrid> grid;
  const int nx = 33;
  const int ny = 33;
  const int nz = 17;
  grid->SetDimensions(nx, ny, nz);
  grid->SetXCoordinates(graded(nx, -1, 1, 0));
  grid->SetYCoordinates(graded(ny, -1, 1, 0));
  grid->SetZCoordinates(graded(nz, 0, 0.6, 0.5));

  vtkNew<vtkFloatArray> phi;
  phi->SetName("potential");
  vtkNew<vtkFloatArray> field;
  field->SetName("E");
  field->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
  {
    double p[3];
    double e[3];
    grid->GetPoint(i, p);
    phi->InsertNextValue(static_cast<float>(potential(p, e)));
    field->InsertNextTuple(e);
  }
  grid->GetPointData()->AddArray(phi);
  grid->GetPointData()->AddArray(field);
  grid->GetPointData()->SetActiveScalars("potential");

  vtkNew<vtkFloatArray> cellPhi;
  cellPhi->SetName("cell_potential");
  for (vtkIdType c = 0; c < grid->GetNumberOfCells(); ++c)
  {
    double bounds[6];
    grid->GetCellBounds(c, bounds);
    const double centre[3] = { 0.5 * (bounds[0] + bounds[1]), 0.5 * (bounds[2] + bounds[3]),
      0.5 * (bounds[4] + bounds[5]) };
    double e[3];
    cellPhi->InsertNextValue(static_cast<float>(potential(centre, e)));
  }
  grid->GetCellData()->AddArray(cellPhi);

  vtkNew<vtkXMLRectilinearGridWriter> writer;
  writer->SetInputData(grid);
  writer->SetFileName(argv[1]);
  writer->SetDataModeToAppended();
  writer->EncodeAppendedDataOff();
  writer->SetCompressor(vtkNew<vtkZLibDataCompressor>());
  if (writer->Write() != 1)
  {
    std::cerr << "nori-datagen-rectilinear: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << "wrote " << argv[1] << ": " << grid->GetNumberOfPoints() << " points, "
            << grid->GetNumberOfCells() << " cells\n";
  return 0;
}
