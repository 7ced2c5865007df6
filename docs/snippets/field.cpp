// Tour, field display and cutting: the magnitude of a vector field, and a plane cut saved to a
// file.
#include "Tour.h"

//! [field_includes]
#include "FieldGraphGenerator.h"
#include "WidgetCutter.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
//! [field_includes]

//! [first_picture_includes]
#include "DefaultArrayChooser.h"
#include "DefaultDisplay.h"
//! [first_picture_includes]
#include "ModelFraming.h"
#include "PolyDataReader.h"

#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cmath>

namespace tour
{

void field(vtkPointSet* data)
{
  Scene scene;
  vtkRenderer* renderer = scene.renderer;
  vtkRenderWindowInteractor* interactor = scene.interactor;

  //! [field]
  nori::FieldGraphGenerator field;
  field.SetInputDataSet(data);
  auto arrays = field.GetPointsArrayIndexAndNames(); // fill the host's chooser
  const int e = arrays[1].index;                     // here E, three components
  field.SetScalarsScalarBarWidgetInteractor(interactor);
  field.SetActiveScalarAttribute(e, nori::FieldGraphGenerator::Points, -1); // -1: magnitude
  field.UpdateScalarFieldActor();
  renderer->AddActor(field.GetScalarsFieldActor());

  nori::WidgetCutter cutter;
  cutter.SetInputData(data);
  cutter.SetInteractor(interactor);
  cutter.Update(); // the plane widget follows the user's drags
  cutter.SetActiveScalarAttribute(e, nori::WidgetCutter::Points, 0);
  cutter.SetPlaneNormalDirection(nori::WidgetCutter::NormalY); // the plane y = 0
  renderer->AddActor(cutter.GetCutterActor());
  renderer->GetRenderWindow()->Render();
  cutter.SelectFieldsToSaveForCutter(true, {}, {}); // the cut as drawn, every array
  cutter.WriteTheCutterData("cut.vtk");             // as legacy VTK poly data
  //! [field]

  expect(scene.drawsSomething(), "field: the field and the cut are drawn");
  // The colour range is the range of |E| over the points, computed here from the array itself.
  vtkDataArray* source = data->GetPointData()->GetArray("E");
  double low = 1e300, high = -1e300;
  for (vtkIdType i = 0; source && i < source->GetNumberOfTuples(); ++i)
  {
    const double* v = source->GetTuple3(i);
    const double m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    low = std::min(low, m);
    high = std::max(high, m);
  }
  const double* range = field.GetScalarsLookupTable()->GetTableRange();
  expect(arrays.size() >= 2 && arrays[1].name == "E" && near(range[0], low, 1e-6) &&
           near(range[1], high, 1e-6),
    "field: the colours span the magnitude of E");
  // Every point of the saved cut lies in the plane y = 0.
  nori::PolyDataReader saved;
  saved.SetFileName("cut.vtk");
  const bool read = saved.Updata();
  vtkPolyData* cut = read ? saved.GetOutput() : nullptr;
  bool inPlane = cut && cut->GetNumberOfPoints() > 0;
  double bounds[6] = { 0, 0, 0, 0, 0, 0 };
  data->GetBounds(bounds);
  const double size = std::max(bounds[1] - bounds[0], bounds[5] - bounds[4]);
  for (vtkIdType i = 0; inPlane && i < cut->GetNumberOfPoints(); ++i)
  {
    inPlane = std::abs(cut->GetPoint(i)[1]) <= 1e-6 * size;
  }
  expect(inPlane, "field: the saved cut lies in the plane y = 0");
}

void firstPicture(vtkPointSet* data)
{
  Scene scene;
  vtkRenderer* renderer = scene.renderer;
  vtkRenderWindowInteractor* interactor = scene.interactor;

  //! [first_picture]
  // What nori-render and the viewer show before any option is touched.
  const auto chosen = nori::DefaultArrayChooser::Choose(data); // not normals, ids or strings
  const nori::DefaultDisplay display(data); // a line, a slice, a flat view, as the data asks
  nori::FieldGraphGenerator field;
  field.SetInputDataSet(display.GetShownData());
  field.SetScalarsScalarBarWidgetInteractor(interactor);
  if (chosen.found())
  {
    field.SetScalarBarTitle(QString::fromStdString(chosen.title(chosen.component)),
      nori::FieldGraphGenerator::ScalarsField);
    field.SetActiveScalarAttribute(chosen.index,
      chosen.cells ? nori::FieldGraphGenerator::Cells : nori::FieldGraphGenerator::Points,
      chosen.component); // -1, the magnitude, for a vector field
    field.UpdateScalarFieldActor();
    display.StyleActor(field.GetScalarsFieldActor(), true);
    renderer->AddActor(field.GetScalarsFieldActor());
  }
  display.Frame(renderer); // the whole model in view, with a margin, beside the bar
  //! [first_picture]

  // The vector field E, by its magnitude, comes before the scalar potential.
  expect(chosen.found() && chosen.name == "E" && chosen.component == -1,
    "first picture: coloured by |E|");
  // The model lies inside the window's 5 % margin and left of everything the bar draws.
  const nori::ModelFraming::PixelBox model = nori::ModelFraming::ModelPixels(renderer);
  const nori::ModelFraming::PixelBox bar = nori::ModelFraming::OverlayPixels(renderer);
  const int* size = scene.window->GetSize();
  expect(!model.empty() && !bar.empty() && model.x0 >= 0.05 * size[0] - 1 &&
           model.y0 >= 0.05 * size[1] - 1 && model.y1 <= 0.95 * size[1] + 1 && model.x1 < bar.x0,
    "first picture: the model is inside its margin, beside the bar");
  field.SetScalarsScalarBarWidgetInteractor(nullptr);
}

} // namespace tour
