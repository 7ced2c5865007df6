/*
 * Draws two pictures from one rectilinear grid: the potential as a coloured surface, then a plane
 * cut through the same data. Both go through a single window, renderer and camera, so the surface
 * and its scalar bar are taken out before the cutter's actors go in. The grid is read once and
 * handed to both field objects. A failure is reported to the gallery and ends the function, which
 * leaves out the pictures not yet added.
 */
#include "Gallery.h"
#include "GallerySupport.h"
#include "ReadableText.h"

#include "DatasetFileReader.h"
#include "FieldGraphGenerator.h"
#include "WidgetCutter.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkDataSet.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <string>

namespace nori::gallery
{

// The Cartesian field of data/field_rectilinear.vtr (written by apps/datagen-rectilinear), a
// rectilinear grid as FDTD solvers dump them, read by content with the dataset file reader and
// shown through the same scalar display and plane cut as any other dataset.
void runRectilinearGallery(Gallery& gallery)
{
  DatasetFileReader reader;
  reader.SetFileName(gallery.dataPath("field_rectilinear.vtr"));
  if (!reader.Update())
  {
    gallery.fail("rectilinear field: " + reader.errorMessage());
    return;
  }
  // The pointer is raw, but the reader stays in scope until the function returns and is destroyed
  // after the scene, generator and cutter declared below it.
  vtkDataSet* grid = reader.GetOutput();
  WidgetScene scene;
  vtkCamera* camera = scene.renderer->GetActiveCamera();
  // ResetCamera later moves the focal point to the middle of the visible actors and picks the
  // distance, so these values settle the viewing direction, (2.4, -3.4, 2.1), and not the framing.
  camera->SetFocalPoint(0.0, 0.0, 0.5);
  camera->SetPosition(2.4, -3.4, 2.6);
  camera->SetViewUp(0.0, 0.0, 1.0);

  FieldGraphGenerator generator;
  {
    QuietStdout quiet;
    generator.SetInputDataSet(grid);
  }
  generator.SetScalarsScalarBarWidgetInteractor(scene.interactor);
  generator.SetScalarBarTitle("potential", FieldGraphGenerator::ScalarsField);
  // A missing array gives -1 here; the test below is on what SetActiveScalarAttribute returns, not
  // on the index.
  const int potential = arrayIndex(generator.GetPointsArrayIndexAndNames(), "potential");
  if (!generator.SetActiveScalarAttribute(potential, FieldGraphGenerator::Points, 0))
  {
    gallery.fail("rectilinear field: cannot activate the potential");
    return;
  }
  generator.UpdateScalarFieldActor();
  app::makeScalarBarReadable(
    generator.GetScalarsFieldScalarBarActor(), scene.renderer, scene.window->GetSize()[0]);
  scene.renderer->AddActor(generator.GetScalarsFieldActor());
  scene.renderer->ResetCamera();
  gallery.addRender(scene.window, "rectilinear_field_potential.png",
    "Rectilinear grid: scalar field",
    "DatasetFileReader::SetFileName(field_rectilinear.vtr), Update, GetOutput; "
    "FieldGraphGenerator::SetInputDataSet, SetActiveScalarAttribute(potential, Points, 0), "
    "UpdateScalarFieldActor",
    "A " + std::to_string(grid->GetNumberOfPoints()) +
      "-point rectilinear grid (XML, zlib compressed) graded towards a pair of opposite "
      "charges at (-0.3, 0, 0.5) and (0.3, 0, 0.5), 0.1 below the top face: the potential on the "
      "grid's outer faces, positive (red) over the positive charge, negative (blue) over the "
      "other, near zero (green) far from both.");
  // The surface lies on the grid's outer faces and would hide the cut if it stayed in the
  // renderer.
  scene.renderer->RemoveActor(generator.GetScalarsFieldActor());
  generator.SetScalarsScalarBarWidgetInteractor(nullptr);

  WidgetCutter cutter;
  cutter.SetInputData(grid);
  cutter.SetInteractor(scene.interactor);
  cutter.Update();
  {
    QuietStdout quiet;
    if (!cutter.SetActiveScalarAttribute(
          arrayIndex(cutter.GetPointsArrayIndexAndNames(), "potential"), WidgetCutter::Points, 0))
    {
      gallery.fail("rectilinear cut: cannot activate the potential");
      return;
    }
  }
  cutter.SetScalarBarTitle("potential");
  app::makeScalarBarReadable(cutter.GetScalarBar(), scene.renderer, scene.window->GetSize()[0]);
  cutter.SetPlaneNormalDirection(WidgetCutter::NormalZ);
  double center[3] = { 0.0, 0.0, 0.5 };
  cutter.SetCenter(center);
  cutter.SetDataOutlineActorColor(0.2, 0.2, 0.2);
  scene.renderer->AddActor(cutter.GetCutterActor());
  scene.renderer->AddActor(cutter.GetDataOutlineActor());
  // The focal point is now where the first ResetCamera left it, at the centre of the first
  // picture's actors, so the new direction is measured from there and not from (0, 0, 0.5). The
  // second ResetCamera then frames the cut and the outline.
  camera->SetPosition(0.8, -2.6, 3.2);
  scene.renderer->ResetCamera();
  gallery.addRender(scene.window, "rectilinear_cut_potential.png", "Rectilinear grid: plane cut",
    "WidgetCutter::SetInputData(rectilinear grid), SetActiveScalarAttribute(potential, Points, "
    "0), SetPlaneNormalDirection(NormalZ), SetCenter(0, 0, 0.5)",
    "The same grid cut by the plane z = 0.5 through both charges: the potential peaks at the "
    "two charges, red at x = -0.3 and blue at x = 0.3, with the zero line between them along "
    "x = 0; the grey box is the grid's outline.");
}

} // namespace nori::gallery
