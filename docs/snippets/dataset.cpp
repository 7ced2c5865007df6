// Tour, dataset input: a legacy VTK dataset, any VTK dataset file by its content, an STL part.
#include "Tour.h"

//! [dataset_includes]
#include "DatasetFileReader.h"
#include "MutiVTKFilesReader.h"
#include "STLActorGenerator.h"

#include <QDebug>

#include <vtkActor.h>
#include <vtkPointSet.h>
#include <vtkRenderer.h>
//! [dataset_includes]

#include <vtkMapper.h>
#include <vtkRectilinearGrid.h>

#include <fstream>

namespace tour
{

vtkSmartPointer<vtkPointSet> dataset()
{
  Scene scene;
  vtkRenderer* renderer = scene.renderer;

  //! [dataset]
  nori::MutiVTKFilesReader reader;
  reader.SetFileName("model.vtk"); // POLYDATA, UNSTRUCTURED_GRID or STRUCTURED_GRID
  if (!reader.Update())
  {
    return nullptr; // the reader printed why
  }
  vtkSmartPointer<vtkPointSet> data = reader.GetOutput(); // keeps it past the reader

  nori::DatasetFileReader any;   // by content: legacy, XML, .pvt*, .vtm, STL, PLY, OBJ
  any.SetFileName("fields.vtr"); // the pieces of a .pvt* file are read on separate threads
  if (!any.Update())
  {
    qWarning() << any.errorMessage().c_str(); // one line; the earlier output is kept
  }
  vtkDataSet* field = any.GetOutput(); // here one vtkRectilinearGrid

  nori::STLActorGenerator part;
  part.SetFilePath("part.stl");
  if (part.Update())
  {
    renderer->AddActor(part.GetActor());
  }
  //! [dataset]

  // The sample field is an unstructured grid of 7104 points and 5796 cells.
  expect(reader.GetFileInnerTypeAsStrng() == "vtkUnstructuredGrid",
    "dataset: the type is found from the header");
  expect(data->GetNumberOfPoints() == 7104 && data->GetNumberOfCells() == 5796,
    "dataset: every point and cell is read");
  // The rectilinear sample's whole extent is 0..32 x 0..32 x 0..16 (its XML header says so).
  expect(vtkRectilinearGrid::SafeDownCast(field) != nullptr &&
           field->GetNumberOfPoints() == 33 * 33 * 17 && field->GetNumberOfCells() == 32 * 32 * 16,
    "dataset: the XML rectilinear grid is read whole, of its own type");
  // A binary STL file is 84 bytes of header and count, then 50 bytes per triangle.
  std::ifstream stl("part.stl", std::ios::binary | std::ios::ate);
  const long long triangles = (static_cast<long long>(stl.tellg()) - 84) / 50;
  expect(part.GetActor()->GetMapper()->GetInput()->GetNumberOfCells() == triangles,
    "dataset: one cell per triangle of the part");
  expect(scene.drawsSomething(), "dataset: the part is drawn");
  return data;
}

} // namespace tour
