/*
 * Draws one sample dataset as geometry, as a scalar field, as arrows and as the default first
 * picture, all with one scene and one generator. Each display follows the same path: choose the
 * array, update the actor, add it, render, then remove it so that the next picture starts from an
 * empty scene. The scalar bar's interactor is set before a display is built and set back to null
 * after its picture. An array that cannot be activated ends the function, so the later pictures
 * depend on the earlier steps.
 */
#include "Gallery.h"
#include "GallerySupport.h"
#include "ReadableText.h"

#include "DefaultArrayChooser.h"
#include "DefaultDisplay.h"
#include "FieldGraphGenerator.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkUnstructuredGrid.h>

#include <string>
#include <vector>

namespace nori::gallery
{
namespace
{
// Looks into the cut-away quarter of the shell, z up.
void frameShell(vtkRenderer* renderer)
{
  // The position matters only as a direction, from +X, -Y and above, because ResetCamera moves the
  // camera along it until the shell fits. Zoom has to come last: it narrows the view angle, 30
  // degrees to 24 for a factor of 1.25, and ResetCamera would work out its distance from that
  // angle and undo the gain.
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->SetFocalPoint(0.0, 0.0, 0.0);
  camera->SetPosition(3.2, -3.6, 2.2);
  camera->SetViewUp(0.0, 0.0, 1.0);
  renderer->ResetCamera();
  camera->Zoom(1.25);
}

} // namespace

// The dipole field of data/field_sample.vtk (written by apps/datagen-field) as geometry, as a
// scalar field with its bar and as an arrow field, the way a host shows a dataset.
void runFieldGallery(Gallery& gallery)
{
  const vtkSmartPointer<vtkUnstructuredGrid> grid = readFieldSample(gallery, "field display");
  if (!grid)
  {
    return;
  }
  // Host objects first, so that they outlive the generator whose bar widgets use them.
  WidgetScene scene;

  FieldGraphGenerator generator;
  // Has to exist before SetInputDataSet runs, because the text used below is what that call
  // prints.
  QuietStdout description;
  generator.SetInputDataSet(grid);
  gallery.addText("field_sample_description.txt", description.text(),
    "Field display: description of the sample dataset",
    "FieldGraphGenerator::SetInputDataSet (PrintInputDataSetInformation)",
    "What the generator prints for the dipole sample: point and cell counts and one block per "
    "array with its size, components and the range of its first component.");

  generator.UpdateGeometryActor();
  scene.renderer->AddActor(generator.GetGeometryActor());
  // The view is set once here; the scalar and arrow pictures set none of their own.
  frameShell(scene.renderer);
  gallery.addRender(scene.window, "field_geometry.png", "Field display: geometry",
    "FieldGraphGenerator::SetInputDataSet, UpdateGeometryActor, GetGeometryActor",
    "The sample grid, a spherical shell of " + std::to_string(grid->GetNumberOfCells()) +
      " hexahedra between radii 0.6 and 1 with a quarter cut away, in the geometry actor's pale "
      "yellow.");
  scene.renderer->RemoveActor(generator.GetGeometryActor());

  generator.SetScalarsScalarBarWidgetInteractor(scene.interactor);
  generator.SetScalarBarTitle("potential", FieldGraphGenerator::ScalarsField);
  // Taken once and used for both lookups, the potential here and E further down, so the input must
  // not change between them.
  const auto pointArrays = generator.GetPointsArrayIndexAndNames();
  if (!generator.SetActiveScalarAttribute(
        arrayIndex(pointArrays, "potential"), FieldGraphGenerator::Points, 0))
  {
    gallery.fail("field display: cannot activate the potential");
    return;
  }
  generator.UpdateScalarFieldActor();
  // Runs after the update and gets the window's width, the first value of GetSize.
  app::makeScalarBarReadable(
    generator.GetScalarsFieldScalarBarActor(), scene.renderer, scene.window->GetSize()[0]);
  scene.renderer->AddActor(generator.GetScalarsFieldActor());
  gallery.addRender(scene.window, "field_scalar_potential.png",
    "Field display: scalar field with its bar",
    "FieldGraphGenerator::SetScalarsScalarBarWidgetInteractor, SetActiveScalarAttribute(potential, "
    "Points, 0), UpdateScalarFieldActor, GetScalarsFieldActor",
    "The dipole potential z / r^3 on the shell: positive (red) above the equator, negative (blue) "
    "below, strongest at the inner radius near the axis. The bar stands at the right edge.");
  scene.renderer->RemoveActor(generator.GetScalarsFieldActor());
  // Releases the scalar bar from the interactor before the arrow field's bar takes the same one.
  generator.SetScalarsScalarBarWidgetInteractor(nullptr);

  generator.SetVectorsScalarBarWidgetInteractor(scene.interactor);
  generator.SetScalarBarTitle("|E|", FieldGraphGenerator::VectorsField);
  if (!generator.SetActiveVectorsAttribute(
        arrayIndex(pointArrays, "E"), FieldGraphGenerator::Points))
  {
    gallery.fail("field display: cannot activate E");
    return;
  }
  // Every third point and a small scale: the field grows as 1 / r^3 towards the inner radius.
  generator.SetMaskPointsStride(3);
  // From radius 1 to the inner radius 0.6 the field grows by 1 / 0.6^3, about 4.6 times, so the
  // scale has to suit the longest arrows at the inner edge and not the average one.
  generator.SetArrowSize(0.03);
  generator.UpdateVectorsFieldActor();
  app::makeScalarBarReadable(
    generator.GetVectorsFieldScalarBarActor(), scene.renderer, scene.window->GetSize()[0]);
  scene.renderer->AddActor(generator.GetVectorsFieldActor());
  gallery.addRender(scene.window, "field_vectors_E.png", "Field display: arrow field",
    "FieldGraphGenerator::SetActiveVectorsAttribute(E, Points), SetMaskPointsStride(3), "
    "SetArrowSize(0.03), UpdateVectorsFieldActor, GetVectorsFieldActor",
    "E of the dipole on every third grid point, arrows turned along E, scaled and coloured by "
    "its length: the field leaves the upper pole, runs around the shell and returns at the lower "
    "one.");
  scene.renderer->RemoveActor(generator.GetVectorsFieldActor());
  generator.SetVectorsScalarBarWidgetInteractor(nullptr);

  // The first picture every host shows of the sample, with nothing chosen: the library's
  // default array, display and framing.
  const DefaultArrayChooser::Choice chosen = DefaultArrayChooser::Choose(grid);
  // The choice above is made on the grid, but its index is applied to the data that display
  // returns, so both must keep their arrays in the same order.
  const DefaultDisplay display(grid);
  generator.SetInputDataSet(display.GetShownData());
  generator.SetScalarsScalarBarWidgetInteractor(scene.interactor);
  generator.SetScalarBarTitle(
    QString::fromStdString(chosen.title(chosen.component)), FieldGraphGenerator::ScalarsField);
  // found() is tested first, so the index of an empty choice never reaches the generator. The
  // cells flag decides whether that index counts cell or point arrays.
  if (!chosen.found() ||
      !generator.SetActiveScalarAttribute(chosen.index,
        chosen.cells ? FieldGraphGenerator::Cells : FieldGraphGenerator::Points, chosen.component))
  {
    gallery.fail("field display: no default array to colour by");
    return;
  }
  generator.UpdateScalarFieldActor();
  app::makeScalarBarReadable(
    generator.GetScalarsFieldScalarBarActor(), scene.renderer, scene.window->GetSize()[0]);
  display.StyleActor(generator.GetScalarsFieldActor(), true);
  scene.renderer->AddActor(generator.GetScalarsFieldActor());
  // Called once the actor is in the renderer; it sets the view of this picture in place of the one
  // from frameShell.
  display.Frame(scene.renderer);
  gallery.addRender(scene.window, "field_first_picture.png", "Field display: the first picture",
    "DefaultArrayChooser::Choose, DefaultDisplay::GetShownData, StyleActor, Frame",
    "What nori-render, the viewer and a host show before any option is touched: coloured by " +
      chosen.title(chosen.component) +
      " (the vector field, by magnitude, before the scalars), the whole shell inside a margin "
      "and beside the bar.");
  scene.renderer->RemoveActor(generator.GetScalarsFieldActor());
  generator.SetScalarsScalarBarWidgetInteractor(nullptr);
}

} // namespace nori::gallery
