/*
 * Turns bundled sample files into one text page and one picture. Three VTK files go through
 * MutiVTKFilesReader and two of them again through the fixed-type readers; what each reader
 * returns is described into a single string stream. That stream reaches the gallery only after the
 * last reader has run, so an unreadable file costs its own section and not the page. The STL part
 * follows on its own, because a failure there ends the function.
 */
#include "Gallery.h"

#include "MutiVTKFilesReader.h"
#include "PolyDataReader.h"
#include "STLActorGenerator.h"
#include "UnstructuredGridReader.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>

#include <sstream>

namespace nori::gallery
{
namespace
{

// Takes vtkDataSetAttributes, the common base of point and cell data, so one function serves both.
// It asks for abstract arrays because GetArray returns null for string arrays, which would then be
// lost from the list.
void describeArrays(std::ostringstream& page, const char* what, vtkDataSetAttributes* data)
{
  page << "  " << what << " arrays: " << data->GetNumberOfArrays() << "\n";
  for (int i = 0; i < data->GetNumberOfArrays(); ++i)
  {
    vtkAbstractArray* array = data->GetAbstractArray(i);
    page << "    " << (array->GetName() ? array->GetName() : "(unnamed)") << ": "
         << array->GetNumberOfComponents() << " component(s) x " << array->GetNumberOfTuples()
         << " [" << array->GetClassName() << "]";
    // String arrays fail this cast and are listed without a range.
    if (vtkDataArray* numbers = vtkDataArray::SafeDownCast(array))
    {
      double range[2];
      // Component -1 asks for the range of the vector length: a tuple (3, 4, 0) counts as 5. For a
      // one-component array it is the plain value range.
      numbers->GetRange(range, -1);
      page << " range " << range[0] << " .. " << range[1];
    }
    page << "\n";
  }
}

void describe(std::ostringstream& page, vtkDataSet* data)
{
  page << "  points: " << data->GetNumberOfPoints() << ", cells: " << data->GetNumberOfCells()
       << "\n";
  describeArrays(page, "point", data->GetPointData());
  describeArrays(page, "cell", data->GetCellData());
}

} // namespace

// The bundled datasets read as a host would: the multi-type reader finds each type, the
// fixed-type readers read the two they know; the STL part is shown as its actor.
void runDatasetGallery(Gallery& gallery)
{
  std::ostringstream page;
  const char* const files[] = { "sample_polydata.vtk", "sample_unstructured.vtk",
    "sample_structured.vtk" };
  for (const char* name : files)
  {
    MutiVTKFilesReader reader;
    reader.SetFileName(QString::fromStdString(gallery.dataPath(name)));
    page << "== " << name << " (MutiVTKFilesReader)\n";
    if (!reader.Update())
    {
      gallery.fail(std::string("MutiVTKFilesReader could not read ") + name);
      // The heading is already on the page, so the section says why it is empty and the loop goes
      // on with the next file.
      page << "  not read\n\n";
      continue;
    }
    page << "  type: " << reader.GetFileInnerTypeAsStrng().toStdString() << "\n";
    describe(page, reader.GetOutput());
    page << "\n";
  }

  PolyDataReader polyReader;
  polyReader.SetFileName(QString::fromStdString(gallery.dataPath("sample_polydata.vtk")));
  page << "== sample_polydata.vtk (PolyDataReader::Updata)\n";
  if (polyReader.Updata())
  {
    describe(page, polyReader.GetOutput());
  }
  else
  {
    gallery.fail("PolyDataReader could not read sample_polydata.vtk");
  }
  UnstructuredGridReader gridReader;
  gridReader.SetFileName(QString::fromStdString(gallery.dataPath("sample_unstructured.vtk")));
  page << "\n== sample_unstructured.vtk (UnstructuredGridReader::Update)\n";
  if (gridReader.Update())
  {
    describe(page, gridReader.GetOutput());
  }
  else
  {
    gallery.fail("UnstructuredGridReader could not read sample_unstructured.vtk");
  }
  // Handed over before the STL part starts, whose early return would otherwise drop the finished
  // page.
  gallery.addText("dataset_readers.txt", page.str(), "Legacy VTK datasets of three types",
    "MutiVTKFilesReader::SetFileName, Update, GetFileInnerTypeAsStrng, GetOutput; "
    "PolyDataReader::Updata; UnstructuredGridReader::Update",
    "Type, point and cell counts and the arrays of each bundled sample dataset.");

  STLActorGenerator stl;
  stl.SetFilePath(QString::fromStdString(gallery.dataPath("sample_part.stl")));
  if (!stl.Update())
  {
    gallery.fail("STLActorGenerator could not read sample_part.stl");
    return;
  }
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.15, 0.17, 0.22);
  renderer->AddActor(stl.GetActor());
  renderer->GetActiveCamera()->Elevation(-55.0);
  renderer->GetActiveCamera()->Azimuth(25.0);
  // Comes after the two turns: it keeps the viewing direction they set and moves the camera until
  // the part fits the view.
  renderer->ResetCamera();
  vtkNew<vtkRenderWindow> window;
  window->SetSize(500, 400);
  window->AddRenderer(renderer);
  // The mapper has its input only after a successful Update. STL facets are triangles, so the
  // number of polygons is the number of triangles.
  const vtkIdType triangles =
    vtkPolyData::SafeDownCast(stl.GetMapper()->GetInput())->GetNumberOfPolys();
  gallery.addRender(window, "dataset_stl_actor.png", "STL part as an actor",
    "STLActorGenerator::SetFilePath, Update, GetActor",
    "sample_part.stl (" + std::to_string(triangles) +
      " triangles) in the generator's default yellow, slightly glossy look.");
}

} // namespace nori::gallery
