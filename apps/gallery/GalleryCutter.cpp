/*
 * Cuts one shell dataset with a plane widget and then a box widget, saving a picture of each cut
 * and a text summary of the plane's cut. A single WidgetCutter, scene and camera serve both, so
 * each step builds on the state left by the one before. The array activated for the plane also
 * colours the box cut, and the plane's cut is written to disk before the widget type changes.
 */
#include "Gallery.h"
#include "GallerySupport.h"
#include "ReadableText.h"

#include "WidgetCutter.h"

#include <vtkActor.h>
#include <vtkBoxWidget.h>
#include <vtkCamera.h>
#include <vtkCellData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkProperty.h>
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
// Lists one line per array and gives "none" for an empty set. Abstract arrays are used so that
// non-numeric ones are listed too, and the null test matters because a std::string cannot be built
// from a null name.
std::string describeArrays(vtkFieldData* data)
{
  std::string text;
  for (int i = 0; i < data->GetNumberOfArrays(); ++i)
  {
    vtkAbstractArray* array = data->GetAbstractArray(i);
    text += std::string("  ") + (array->GetName() ? array->GetName() : "") + " (" +
            std::to_string(array->GetNumberOfComponents()) + " components)\n";
  }
  return text.empty() ? "  none\n" : text;
}
} // namespace

// The sample shell of data/field_sample.vtk cut by the plane widget and by the box widget, the
// way a host drives the cutter, and the plane's cut saved with one chosen array.
void runCutterGallery(Gallery& gallery)
{
  const vtkSmartPointer<vtkUnstructuredGrid> grid = readFieldSample(gallery, "cutter");
  if (!grid)
  {
    return;
  }
  WidgetScene scene;

  WidgetCutter cutter;
  // Input and interactor are set before Update, and the actors, scalar bar and array list are
  // fetched after it.
  cutter.SetInputData(grid);
  cutter.SetInteractor(scene.interactor);
  cutter.Update();
  scene.renderer->AddActor(cutter.GetCutterActor());
  scene.renderer->AddActor(cutter.GetDataOutlineActor());
  cutter.SetDataOutlineActorColor(0.2, 0.2, 0.2);
  cutter.SetScalarBarTitle("potential");
  app::makeScalarBarReadable(cutter.GetScalarBar(), scene.renderer, scene.window->GetSize()[0]);

  const std::vector<WidgetCutter::ArrayInformation> pointArrays =
    cutter.GetPointsArrayIndexAndNames();
  // The index is looked up by name, so it does not depend on the order of arrays in the file. It
  // is used again below to choose what is saved.
  const int potential = arrayIndex(pointArrays, "potential");
  {
    // The inner braces end this object's life right after the activation, on the early return as
    // well.
    QuietStdout quiet;
    if (!cutter.SetActiveScalarAttribute(potential, WidgetCutter::Points, 0))
    {
      gallery.fail("cutter: cannot activate the potential");
      return;
    }
  }
  // A vertical plane a little in front of the axis: an annulus through both poles.
  cutter.SetPlaneNormalDirection(WidgetCutter::NormalY);
  // The offset 0.25 is less than the shell's inner radius of 0.6, so the plane crosses the hollow
  // and the cut is a ring. Its radii are sqrt(0.36 - 0.0625), about 0.55, and sqrt(1 - 0.0625),
  // about 0.97.
  double center[3] = { 0.0, 0.25, 0.0 };
  cutter.SetCenter(center);

  vtkCamera* camera = scene.renderer->GetActiveCamera();
  camera->SetFocalPoint(0.0, 0.0, 0.0);
  // Looks from the negative y side, facing the cut. ResetCamera keeps the viewing direction but
  // picks the distance itself, so only the direction of this position counts.
  camera->SetPosition(1.6, -4.2, 1.6);
  camera->SetViewUp(0.0, 0.0, 1.0);
  scene.renderer->ResetCamera();
  gallery.addRender(scene.window, "cutter_plane_potential.png", "Widget cutter: plane cut",
    "WidgetCutter::SetInputData, SetInteractor, Update, SetActiveScalarAttribute(potential, "
    "Points, 0), SetPlaneNormalDirection(NormalY), SetCenter(0, 0.25, 0), GetCutterActor, "
    "GetDataOutlineActor",
    "The shell cut by the plane y = 0.25 and coloured by the dipole potential z / r^3: red above "
    "the equator, blue below, strongest at the inner radius. The plane widget's outline frames "
    "the cut, the dataset's bounding box is drawn in grey and the bar stands at the left edge.");

  // Save the plane's cut with the potential only.
  cutter.SelectFieldsToSaveForCutter(false, { { potential, QString("potential"), 1 } }, {});
  const std::string cutFile = gallery.outputPath("cutter_plane_cut.vtk");
  cutter.WriteTheCutterData(cutFile);
  // Reading the file back makes the summary describe what is on disk, not what the cutter holds in
  // memory.
  vtkNew<vtkPolyDataReader> cutReader;
  cutReader->SetFileName(cutFile.c_str());
  cutReader->Update();
  vtkPolyData* saved = cutReader->GetOutput();
  gallery.addText("cutter_plane_cut.txt",
    "cutter_plane_cut.vtk read back with vtkPolyDataReader\npoints: " +
      std::to_string(saved->GetNumberOfPoints()) +
      "\npolygons: " + std::to_string(saved->GetNumberOfPolys()) + "\npoint arrays:\n" +
      describeArrays(saved->GetPointData()) + "cell arrays:\n" +
      describeArrays(saved->GetCellData()),
    "Widget cutter: the saved cut",
    "WidgetCutter::SelectFieldsToSaveForCutter(false, {potential}, {}), WriteTheCutterData",
    "The plane's cut written as a legacy VTK poly-data file (cutter_plane_cut.vtk beside this "
    "page) keeping only the chosen point array; the cell arrays, with an empty list, are all "
    "kept.");

  // The box widget, shrunk into the shell's upper half: its six faces cut the shell.
  double box[6] = { -0.9, 0.9, -0.9, 0.9, 0.1, 0.8 };
  // A lower z bound of 0.1 keeps the box above the equator, where z / r^3 is positive, as the
  // caption says.
  cutter.GetBoxWidget()->PlaceWidget(box);
  cutter.GetBoxWidget()->GetOutlineProperty()->SetColor(0.1, 0.1, 0.1);
  cutter.SetWidgetType(WidgetCutter::BoxWidgetType);
  cutter.refreshWidget();
  // A higher viewpoint than before, so the top face is seen as well. The view-up direction carries
  // over from the plane picture, and the reset fits the distance again.
  camera->SetPosition(2.6, -3.4, 3.0);
  scene.renderer->ResetCamera();
  gallery.addRender(scene.window, "cutter_box_potential.png", "Widget cutter: box cut",
    "WidgetCutter::SetWidgetType(BoxWidgetType), refreshWidget",
    "The box widget placed over the upper half of the shell: where the shell's material meets "
    "the box's six faces, the faces are cut out and coloured by the potential (all positive "
    "there). The box widget's outline (dark) and handles show around the cut.");
}

} // namespace nori::gallery
