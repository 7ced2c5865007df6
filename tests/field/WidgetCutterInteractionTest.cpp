#include "WidgetCutter.h"

#include "OutputCapture.h"
#include "RenderHelpers.h"
#include "WidgetCutterFixture.h"

#include <vtkActor.h>
#include <vtkBoxWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkImageData.h>
#include <vtkPlane.h>
#include <vtkPlaneWidget.h>
#include <vtkPlanes.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

using nori::WidgetCutter;
using nori::test::StdoutCapture;

namespace
{

std::array<double, 6> boundsOf(vtkPolyData* data)
{
  std::array<double, 6> b;
  data->GetBounds(b.data());
  return b;
}

// The host: an offscreen render window with its interactor, an oblique camera, and a cutter set
// up the way the host sequence goes.
class CutterScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->grid = nori::test::makeCutterGrid();
    this->iren = vtkSmartPointer<vtkRenderWindowInteractor>::New();
    this->iren->SetRenderWindow(this->scene.Window);
    this->cutter = std::make_unique<WidgetCutter>();
    this->cutter->SetInputData(this->grid);
    this->cutter->SetInteractor(this->iren);
    this->cutter->Update();
    this->scene.Renderer->AddActor(this->cutter->GetCutterActor());
    this->scene.Renderer->AddActor(this->cutter->GetDataOutlineActor());
    this->scene.Renderer->ResetCamera();
    this->scene.Renderer->GetActiveCamera()->Elevation(35.0);
    this->scene.Renderer->GetActiveCamera()->Azimuth(25.0);
    this->scene.Renderer->ResetCamera();
    this->scene.Window->Render();
  }

  std::array<double, 2> toDisplay(double x, double y, double z)
  {
    vtkRenderer* renderer = this->scene.Renderer;
    renderer->SetWorldPoint(x, y, z, 1.0);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    return { d[0], d[1] };
  }

  // Press BUTTON at FROM, move to TO in steps, release: the path of a user's drag.
  void drag(const std::array<double, 2>& from, const std::array<double, 2>& to,
    unsigned long press = vtkCommand::LeftButtonPressEvent,
    unsigned long release = vtkCommand::LeftButtonReleaseEvent)
  {
    const int steps = 8;
    this->iren->SetEventInformation(static_cast<int>(from[0]), static_cast<int>(from[1]));
    this->iren->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
    this->iren->InvokeEvent(press, nullptr);
    for (int i = 1; i <= steps; ++i)
    {
      const double t = static_cast<double>(i) / steps;
      this->iren->SetEventInformation(static_cast<int>(from[0] + t * (to[0] - from[0])),
        static_cast<int>(from[1] + t * (to[1] - from[1])));
      this->iren->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
    }
    this->iren->InvokeEvent(release, nullptr);
  }

  vtkPolyData* cut() { return this->cutter->GetCutter()->GetOutput(); }

  // The scalar bar widget's representation in the renderer, if the widget is on.
  vtkScalarBarRepresentation* shownBar()
  {
    vtkPropCollection* props = this->scene.Renderer->GetViewProps();
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp())
    {
      vtkScalarBarRepresentation* bar = vtkScalarBarRepresentation::SafeDownCast(prop);
      if (bar && bar->GetScalarBarActor() == this->cutter->GetScalarBar())
      {
        return bar;
      }
    }
    return nullptr;
  }

  nori::test::RenderScene scene;
  vtkSmartPointer<vtkRenderWindowInteractor> iren;
  vtkSmartPointer<vtkUnstructuredGrid> grid;
  std::unique_ptr<WidgetCutter> cutter;
};

TEST_F(CutterScene, UpdateStartsWithThePlaneWidgetAndItsPlane)
{
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 1);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 0);
  vtkPlane* plane = vtkPlane::SafeDownCast(this->cutter->GetCutter()->GetCutFunction());
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(this->cutter->GetCutter()->GetInput(), this->grid.GetPointer());
  // The widget sits on the dataset's centre, across x (VTK's default placement), and the cut is
  // there from the start: x = 2 across the whole dataset.
  double center[3];
  this->cutter->GetPlaneWidget()->GetCenter(center);
  EXPECT_NEAR(center[0], 2.0, 1e-9);
  EXPECT_NEAR(center[1], 2.0, 1e-9);
  EXPECT_NEAR(center[2], 0.0, 1e-9);
  double normal[3];
  this->cutter->GetPlaneWidget()->GetNormal(normal);
  EXPECT_NEAR(std::abs(normal[0]), 1.0, 1e-9);
  EXPECT_NEAR(plane->GetOrigin()[0], 2.0, 1e-9);
  const std::array<double, 6> b = boundsOf(this->cut());
  EXPECT_NEAR(b[0], 2.0, 1e-9);
  EXPECT_NEAR(b[1], 2.0, 1e-9);
  EXPECT_NEAR(b[2], 0.0, 1e-9);
  EXPECT_NEAR(b[3], 4.0, 1e-9);
  EXPECT_NEAR(b[4], -2.5, 1e-9);
  EXPECT_NEAR(b[5], 2.5, 1e-9);
  // The outline is the dataset's bounding box.
  vtkPolyDataMapper* outlineMapper =
    vtkPolyDataMapper::SafeDownCast(this->cutter->GetDataOutlineActor()->GetMapper());
  ASSERT_NE(outlineMapper, nullptr);
  const std::array<double, 6> ob = boundsOf(outlineMapper->GetInput());
  EXPECT_NEAR(ob[4], -2.5, 1e-9);
  EXPECT_NEAR(ob[5], 2.5, 1e-9);
  EXPECT_EQ(outlineMapper->GetInput()->GetNumberOfLines(), 12);
  // The bar's widget is on and shows the cutter's bar, a narrow bar at the left edge.
  vtkScalarBarRepresentation* bar = this->shownBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_DOUBLE_EQ(bar->GetPosition()[0], 0.01);
  EXPECT_DOUBLE_EQ(bar->GetPosition()[1], 0.1);
  EXPECT_DOUBLE_EQ(bar->GetPosition2()[0], 0.05);
  EXPECT_DOUBLE_EQ(bar->GetPosition2()[1], 0.7);
}

// Right after Update, refreshWidget or ResetCurrentWidgetPositon, before any mouse event, the
// cut is where the widget is drawn: on the plane widget's plane, or on the box widget's faces.
struct FollowCase
{
  const char* label;
  bool box;
  // Moves the widget by hand (no interaction event) and makes the call under test.
  std::function<void(WidgetCutter&)> act;
};

void PrintTo(const FollowCase& c, std::ostream* os)
{
  *os << c.label;
}

class CutterFollowsWidget
  : public CutterScene
  , public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(CutterFollowsWidget, CutIsWhereTheWidgetIs)
{
  const FollowCase& c = GetParam();
  c.act(*this->cutter);
  vtkPolyData* cut = this->cut();
  ASSERT_GT(cut->GetNumberOfPoints(), 0);
  if (!c.box)
  {
    double center[3];
    double normal[3];
    this->cutter->GetPlaneWidget()->GetCenter(center);
    this->cutter->GetPlaneWidget()->GetNormal(normal);
    for (vtkIdType i = 0; i < cut->GetNumberOfPoints(); ++i)
    {
      double p[3];
      cut->GetPoint(i, p);
      const double distance = (p[0] - center[0]) * normal[0] + (p[1] - center[1]) * normal[1] +
                              (p[2] - center[2]) * normal[2];
      ASSERT_NEAR(distance, 0.0, 1e-6) << "cut point " << i << " is off the widget's plane";
    }
    return;
  }
  // The box lies inside the grid, so its faces cut the grid exactly at the box's bounds.
  vtkNew<vtkPolyData> hexahedron;
  this->cutter->GetBoxWidget()->GetPolyData(hexahedron);
  const std::array<double, 6> box = boundsOf(hexahedron);
  const std::array<double, 6> b = boundsOf(cut);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(b[i], box[i], 1e-6) << "bound " << i;
  }
}

// A box well inside the grid, and a plane widget turned and moved off the centre.
void placeInnerBox(WidgetCutter& cutter)
{
  cutter.GetBoxWidget()->PlaceWidget(1.0, 3.0, 0.5, 2.5, -1.5, 1.0);
}

void movePlaneWidget(WidgetCutter& cutter)
{
  cutter.GetPlaneWidget()->SetNormal(0.0, 1.0, 0.0);
  cutter.GetPlaneWidget()->SetCenter(2.0, 0.75, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Calls, CutterFollowsWidget,
  ::testing::Values(FollowCase{ "Update", false, [](WidgetCutter&) {} },
    FollowCase{ "UpdateAgainAfterTheWidgetMoved", false,
      [](WidgetCutter& cutter)
      {
        movePlaneWidget(cutter);
        StdoutCapture quiet;
        cutter.Update();
      } },
    FollowCase{ "RefreshPlane", false,
      [](WidgetCutter& cutter)
      {
        movePlaneWidget(cutter);
        cutter.SetWidgetType(WidgetCutter::PlaneWidgetType);
        cutter.refreshWidget();
      } },
    FollowCase{ "RefreshBox", true,
      [](WidgetCutter& cutter)
      {
        placeInnerBox(cutter);
        cutter.SetWidgetType(WidgetCutter::BoxWidgetType);
        cutter.refreshWidget();
      } },
    FollowCase{ "ResetPlane", false,
      [](WidgetCutter& cutter)
      {
        // The cut first follows the moved widget, then the widget goes back to the centre.
        movePlaneWidget(cutter);
        cutter.SetWidgetType(WidgetCutter::PlaneWidgetType);
        cutter.refreshWidget();
        cutter.ResetCurrentWidgetPositon();
      } },
    FollowCase{ "ResetBox", true,
      [](WidgetCutter& cutter)
      {
        // Cut with the small box first; placed again, the box spans the grid and so does the cut.
        placeInnerBox(cutter);
        cutter.SetWidgetType(WidgetCutter::BoxWidgetType);
        cutter.refreshWidget();
        cutter.ResetCurrentWidgetPositon();
      } }),
  [](const auto& info) { return std::string(info.param.label); });

TEST_F(CutterScene, DraggingThePlaneMovesTheCut)
{
  // Grab the widget's plane (x = 2) away from its centre, where the normal arrow sits, and drag it
  // sideways: the plane translates, mostly along x.
  const std::array<double, 2> grab = this->toDisplay(2.0, 1.0, 1.2);
  const std::array<double, 2> to = { grab[0] + 60.0, grab[1] };
  this->drag(grab, to);
  this->scene.Window->Render();
  nori::test::writePng(nori::test::grabImage(this->scene.Window), "cutter_after_drag");

  vtkPlane* plane = vtkPlane::SafeDownCast(this->cutter->GetCutter()->GetCutFunction());
  ASSERT_NE(plane, nullptr);
  double center[3];
  double normal[3];
  this->cutter->GetPlaneWidget()->GetCenter(center);
  this->cutter->GetPlaneWidget()->GetNormal(normal);
  const double x = plane->GetOrigin()[0];
  EXPECT_GT(std::abs(x - 2.0), 0.3) << "the drag did not move the plane";
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(plane->GetOrigin()[i], center[i], 1e-9);
    EXPECT_NEAR(plane->GetNormal()[i], normal[i], 1e-9);
  }
  EXPECT_NEAR(std::abs(normal[0]), 1.0, 1e-9);
  // The cut is now the widget's plane: x = const across the whole dataset.
  ASSERT_GT(this->cut()->GetNumberOfPoints(), 0);
  const std::array<double, 6> b = boundsOf(this->cut());
  EXPECT_NEAR(b[0], x, 1e-6);
  EXPECT_NEAR(b[1], x, 1e-6);
  EXPECT_NEAR(b[2], 0.0, 1e-6);
  EXPECT_NEAR(b[3], 4.0, 1e-6);
  EXPECT_NEAR(b[4], -2.5, 1e-6);
  EXPECT_NEAR(b[5], 2.5, 1e-6);

  // Placing the widget again brings the cut back with it.
  this->cutter->ResetCurrentWidgetPositon();
  this->cutter->GetPlaneWidget()->GetCenter(center);
  EXPECT_NEAR(center[0], 2.0, 1e-9);
  EXPECT_NEAR(plane->GetOrigin()[0], 2.0, 1e-9);
  EXPECT_NEAR(boundsOf(this->cut())[0], 2.0, 1e-6);
  EXPECT_NEAR(boundsOf(this->cut())[1], 2.0, 1e-6);
}

TEST_F(CutterScene, BoxWidgetCutsAlongItsSixFaces)
{
  // A finer grid, and box faces between its points, so the cut has plenty of points per face.
  this->grid = nori::test::makeCutterGrid(5);
  this->cutter->SetInputData(this->grid);
  this->cutter->Update();
  const std::array<double, 6> box = { 1.3, 2.7, 0.5, 3.5, -1.2, 1.2 };
  std::array<double, 6> place = box;
  this->cutter->GetBoxWidget()->PlaceWidget(place.data());
  this->cutter->SetWidgetType(WidgetCutter::BoxWidgetType);
  this->cutter->refreshWidget();

  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 0);
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetInteractor(), nullptr);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 1);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetInteractor(), this->iren.GetPointer());
  vtkPlanes* planes = vtkPlanes::SafeDownCast(this->cutter->GetCutter()->GetCutFunction());
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(planes->GetNumberOfPlanes(), 6);

  this->scene.Window->Render();
  nori::test::writePng(nori::test::grabImage(this->scene.Window), "cutter_box");
  vtkPolyData* cut = this->cut();
  ASSERT_GT(cut->GetNumberOfPoints(), 0);
  const std::array<double, 6> b = boundsOf(cut);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(b[i], box[i], 1e-6) << "bound " << i;
  }
  // The points lie on the faces of the box (a few near its edges are interpolated slightly
  // inside), and every face is cut.
  std::array<int, 6> onFace = { 0, 0, 0, 0, 0, 0 };
  int onSomeFace = 0;
  const vtkIdType n = cut->GetNumberOfPoints();
  for (vtkIdType i = 0; i < n; ++i)
  {
    double p[3];
    cut->GetPoint(i, p);
    bool somewhere = false;
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_GE(p[axis], box[2 * axis] - 1e-6);
      EXPECT_LE(p[axis], box[2 * axis + 1] + 1e-6);
      for (int side = 0; side < 2; ++side)
      {
        if (std::abs(p[axis] - box[2 * axis + side]) < 1e-6)
        {
          ++onFace[2 * axis + side];
          somewhere = true;
        }
      }
    }
    onSomeFace += somewhere ? 1 : 0;
  }
  EXPECT_GT(onSomeFace, 0.9 * n);
  for (int f = 0; f < 6; ++f)
  {
    EXPECT_GT(onFace[f], 20) << "face " << f;
  }

  EXPECT_NE(this->shownBar(), nullptr);

  // Back to the plane: the box goes off, the plane widget's plane drives the cut again.
  this->cutter->SetWidgetType(WidgetCutter::PlaneWidgetType);
  this->cutter->refreshWidget();
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 0);
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 1);
  vtkPlane* plane = vtkPlane::SafeDownCast(this->cutter->GetCutter()->GetCutFunction());
  ASSERT_NE(plane, nullptr);
  EXPECT_NEAR(plane->GetOrigin()[0], 2.0, 1e-9);
  this->scene.Window->Render();
  const std::array<double, 6> pb = boundsOf(this->cut());
  EXPECT_NEAR(pb[0], 2.0, 1e-6);
  EXPECT_NEAR(pb[1], 2.0, 1e-6);
  EXPECT_NEAR(pb[5], 2.5, 1e-6);
}

TEST_F(CutterScene, ScalingTheBoxWithTheMouseMovesTheCut)
{
  const std::array<double, 6> box = { 1.0, 3.0, 1.0, 3.0, -1.0, 1.0 };
  std::array<double, 6> place = box;
  this->cutter->GetBoxWidget()->PlaceWidget(place.data());
  this->cutter->SetWidgetType(WidgetCutter::BoxWidgetType);
  this->cutter->refreshWidget();
  this->scene.Window->Render();
  const std::array<double, 6> before = boundsOf(this->cut());

  // The right button on the box scales it; upwards makes it bigger.
  const std::array<double, 2> grab = this->toDisplay(2.0, 2.0, 1.0);
  this->drag(grab, { grab[0], grab[1] + 40.0 }, vtkCommand::RightButtonPressEvent,
    vtkCommand::RightButtonReleaseEvent);
  this->scene.Window->Render();

  const std::array<double, 6> after = boundsOf(this->cut());
  EXPECT_LT(after[0], before[0] - 0.05);
  EXPECT_GT(after[1], before[1] + 0.05);
  EXPECT_GT(after[5], before[5] + 0.05);
  // The cut still follows the widget's faces exactly.
  vtkNew<vtkPlanes> faces;
  this->cutter->GetBoxWidget()->GetPlanes(faces);
  vtkPlanes* planes = vtkPlanes::SafeDownCast(this->cutter->GetCutter()->GetCutFunction());
  ASSERT_NE(planes, nullptr);
  for (int i = 0; i < 6; ++i)
  {
    for (int k = 0; k < 3; ++k)
    {
      EXPECT_NEAR(planes->GetPlane(i)->GetOrigin()[k], faces->GetPlane(i)->GetOrigin()[k], 1e-9);
    }
  }
}

// Counts the errors VTK reports on one object.
struct ErrorCounter
{
  explicit ErrorCounter(vtkObject* watched)
  {
    this->callback->SetClientData(this);
    this->callback->SetCallback([](vtkObject*, unsigned long, void* self, void*)
      { ++static_cast<ErrorCounter*>(self)->count; });
    watched->AddObserver(vtkCommand::ErrorEvent, this->callback);
  }
  vtkNew<vtkCallbackCommand> callback;
  int count = 0;
};

TEST_F(CutterScene, SwitchingNeverSwitchesADetachedWidgetOff)
{
  ErrorCounter planeErrors(this->cutter->GetPlaneWidget());
  ErrorCounter boxErrors(this->cutter->GetBoxWidget());
  this->cutter->SetWidgetType(WidgetCutter::PlaneWidgetType);
  this->cutter->refreshWidget(); // the box widget loses its interactor here
  this->cutter->refreshWidget();
  this->cutter->TurnAllWidgetOff();
  this->cutter->SetWidgetType(WidgetCutter::BoxWidgetType);
  this->cutter->refreshWidget(); // now the plane widget is detached
  this->cutter->refreshWidget();
  this->cutter->TurnAllWidgetOff();
  EXPECT_EQ(planeErrors.count, 0);
  EXPECT_EQ(boxErrors.count, 0);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 0);
  this->cutter->TurnWidgetOn();
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 1);
}

TEST_F(CutterScene, NewInputIsPlacedAndOutlinedAtTheNextUpdate)
{
  vtkSmartPointer<vtkUnstructuredGrid> other = nori::test::makeCutterGrid();
  vtkNew<vtkTransform> shift;
  shift->Translate(10.0, -5.0, 3.0);
  vtkNew<vtkTransformFilter> move;
  move->SetTransform(shift);
  move->SetInputData(other);
  move->Update();
  vtkSmartPointer<vtkUnstructuredGrid> moved = vtkSmartPointer<vtkUnstructuredGrid>::New();
  moved->DeepCopy(move->GetOutput());

  this->cutter->SetInputData(moved);
  // Nothing moves before Update.
  double center[3];
  this->cutter->GetPlaneWidget()->GetCenter(center);
  EXPECT_NEAR(center[0], 2.0, 1e-9);
  this->cutter->Update();
  this->cutter->GetPlaneWidget()->GetCenter(center);
  EXPECT_NEAR(center[0], 12.0, 1e-9);
  EXPECT_NEAR(center[1], -3.0, 1e-9);
  EXPECT_NEAR(center[2], 3.0, 1e-9);
  EXPECT_EQ(this->cutter->GetCutter()->GetInput(), moved.GetPointer());
  vtkPolyDataMapper* outlineMapper =
    vtkPolyDataMapper::SafeDownCast(this->cutter->GetDataOutlineActor()->GetMapper());
  ASSERT_NE(outlineMapper, nullptr);
  const std::array<double, 6> ob = boundsOf(outlineMapper->GetInput());
  EXPECT_NEAR(ob[0], 10.0, 1e-9);
  EXPECT_NEAR(ob[1], 14.0, 1e-9);
  // The box widget and the planes start on the new bounding box.
  this->cutter->SetWidgetType(WidgetCutter::BoxWidgetType);
  this->cutter->refreshWidget();
  this->cutter->GetCutter()->Update();
  const std::array<double, 6> b = boundsOf(this->cut());
  EXPECT_NEAR(b[0], 10.0, 1e-6);
  EXPECT_NEAR(b[1], 14.0, 1e-6);
  EXPECT_NEAR(b[4], 0.5, 1e-6);
  EXPECT_NEAR(b[5], 5.5, 1e-6);
}

TEST_F(CutterScene, TurningWidgetsOffAndOnKeepsTheCutFunction)
{
  vtkImplicitFunction* function = this->cutter->GetCutter()->GetCutFunction();
  this->cutter->TurnAllWidgetOff();
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 0);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 0);
  this->cutter->TurnWidgetOn();
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 1);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 0);
  this->cutter->SetWidgetType(WidgetCutter::BoxWidgetType);
  this->cutter->TurnWidgetOn();
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 1);
  this->cutter->SetWidgetType(static_cast<WidgetCutter::WidgetType>(7));
  this->cutter->TurnAllWidgetOff();
  this->cutter->TurnWidgetOn();
  this->cutter->refreshWidget();
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 0);
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 0);
  EXPECT_EQ(this->cutter->GetCutter()->GetCutFunction(), function);
}

TEST_F(CutterScene, CutIsColouredByTheChosenArrayWithBarAndOutline)
{
  // The slice z = 0, across which "pressure" = x varies.
  this->cutter->SetPlaneNormalDirection(WidgetCutter::NormalZ);
  double center[3] = { 2.0, 2.0, 0.0 };
  this->cutter->SetCenter(center);
  {
    StdoutCapture quiet;
    ASSERT_TRUE(this->cutter->SetActiveScalarAttribute(0, WidgetCutter::Points, 0));
  }
  this->cutter->SetDataOutlineActorColor(0.0, 0.0, 0.0);
  this->cutter->TurnAllWidgetOff();
  vtkSmartPointer<vtkImageData> image = nori::test::grabImage(this->scene.Window);
  nori::test::writePng(image, "cutter_coloured_plane");

  // "pressure" = x runs from blue to red across the slice; the bar stands at the left edge.
  auto blue = [](int r, int g, int b) { return b > 150 && r < 60 && g < 90; };
  auto red = [](int r, int g, int b) { return r > 150 && g < 60 && b < 60; };
  EXPECT_GT(nori::test::countPixels(image, blue, 40, 0), 300);
  EXPECT_GT(nori::test::countPixels(image, red, 40, 0), 300);
  EXPECT_GT(nori::test::countPixels(image, red, 0, 40, 24, 330), 50);
  EXPECT_GT(nori::test::countPixels(image, blue, 0, 40, 24, 330), 50);
  EXPECT_GT(nori::test::countColor(image, { 0, 0, 0 }, 40), 200);

  // A narrower table range saturates: the low half of the slice turns blue.
  this->cutter->SetScalarBarRange(2.0, 4.0);
  vtkSmartPointer<vtkImageData> narrow = nori::test::grabImage(this->scene.Window);
  EXPECT_GT(nori::test::countPixels(narrow, blue, 40, 0),
    nori::test::countPixels(image, blue, 40, 0) + 500);
  ASSERT_TRUE(this->cutter->SetScalarBarRangeToAuto());
  vtkSmartPointer<vtkImageData> restored = nori::test::grabImage(this->scene.Window);
  EXPECT_NEAR(nori::test::countPixels(restored, blue, 40, 0),
    nori::test::countPixels(image, blue, 40, 0), 20);

  // Drawn as points, the slice covers far fewer pixels.
  auto coloured = [](int r, int g, int b) { return std::abs(r - g) > 60 || std::abs(g - b) > 60; };
  const int surface = nori::test::countPixels(image, coloured, 40, 0);
  this->cutter->SetRepresentationType(WidgetCutter::RepresentationPoints);
  vtkSmartPointer<vtkImageData> points = nori::test::grabImage(this->scene.Window);
  nori::test::writePng(points, "cutter_points");
  EXPECT_LT(nori::test::countPixels(points, coloured, 40, 0), surface / 4);
  EXPECT_GT(nori::test::countPixels(points, coloured, 40, 0), 10);
}

TEST_F(CutterScene, CellComponentColoursTheCut)
{
  // Cut across the cell layers (normal y) so that the layer index shows as bands.
  this->cutter->SetPlaneNormalDirection(WidgetCutter::NormalY);
  double center[3] = { 2.0, 2.0, 0.0 };
  this->cutter->SetCenter(center);
  {
    StdoutCapture quiet;
    ASSERT_TRUE(this->cutter->SetActiveScalarAttribute(1, WidgetCutter::Cells, 0));
  }
  this->cutter->TurnAllWidgetOff();
  vtkSmartPointer<vtkImageData> image = nori::test::grabImage(this->scene.Window);
  nori::test::writePng(image, "cutter_cell_component");
  ASSERT_NE(this->cut()->GetCellData()->GetScalars(), nullptr);
  EXPECT_STREQ(this->cut()->GetCellData()->GetScalars()->GetName(), "X");
  // Shaded, so told by the dominant channel.
  auto blue = [](int r, int g, int b) { return b > r + 40 && b > g + 40; };
  auto red = [](int r, int g, int b) { return r > g + 40 && r > b + 40; };
  EXPECT_GT(nori::test::countPixels(image, blue, 40, 0), 200);
  EXPECT_GT(nori::test::countPixels(image, red, 40, 0), 200);
}

// ---------------------------------------------------------------------------------------------
// Lifetimes: the host's window and interactor against the cutter and its copies

TEST_F(CutterScene, HostReleasingItsInteractorFirstIsSafe)
{
  auto copy = std::make_unique<WidgetCutter>(*this->cutter);
  vtkWeakPointer<vtkRenderWindowInteractor> watched = this->iren.GetPointer();
  this->iren = nullptr;
  this->scene.Window = nullptr;
  this->scene.Renderer = nullptr;
  // The cutter still holds the interactor, so the widgets keep working.
  ASSERT_NE(watched, nullptr);
  this->cutter->SetWidgetType(WidgetCutter::BoxWidgetType);
  this->cutter->refreshWidget();
  EXPECT_EQ(this->cutter->GetBoxWidget()->GetEnabled(), 1);
  watched->SetEventInformation(200, 200);
  watched->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
  this->cutter.reset();
  EXPECT_EQ(copy->GetBoxWidget()->GetEnabled(), 1);
  ASSERT_NE(watched, nullptr);
  copy.reset();
  // The last cutter took the interactor (and with it the window) along.
  EXPECT_EQ(watched, nullptr);
}

TEST_F(CutterScene, InteractorOutlivingTheCutterGetsNoStaleObservers)
{
  const std::array<double, 2> grab = this->toDisplay(3.0, 1.5, 0.0);
  const int hostProps = 2; // cut and outline
  EXPECT_GT(this->scene.Renderer->GetViewProps()->GetNumberOfItems(), hostProps);
  // A copy dying first leaves the widgets to the other.
  {
    WidgetCutter copy(*this->cutter);
  }
  EXPECT_EQ(this->cutter->GetPlaneWidget()->GetEnabled(), 1);
  this->cutter.reset();
  // The widgets died switched off: their props have left the renderer and their observers the
  // interactor, so the host's next drag and render reach nothing that is gone.
  EXPECT_EQ(this->scene.Renderer->GetViewProps()->GetNumberOfItems(), hostProps);
  this->drag(grab, { grab[0], grab[1] + 60.0 });
  this->iren->InvokeEvent(vtkCommand::RightButtonPressEvent, nullptr);
  this->iren->InvokeEvent(vtkCommand::RightButtonReleaseEvent, nullptr);
  this->scene.Window->Render();
  SUCCEED();
}

TEST_F(CutterScene, AssigningOverTheLastHolderDetachesItsWidgets)
{
  // A second view with its own cutter, widgets on.
  nori::test::RenderScene second;
  vtkNew<vtkRenderWindowInteractor> secondInteractor;
  secondInteractor->SetRenderWindow(second.Window);
  WidgetCutter other;
  other.SetInputData(this->grid);
  other.SetInteractor(secondInteractor);
  other.Update();
  second.Window->Render();
  ASSERT_GT(second.Renderer->GetViewProps()->GetNumberOfItems(), 0);

  // Its widgets die in the assignment: they leave the second view and its interactor first.
  other = *this->cutter;
  EXPECT_EQ(second.Renderer->GetViewProps()->GetNumberOfItems(), 0);
  secondInteractor->SetEventInformation(200, 200);
  secondInteractor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
  secondInteractor->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
  secondInteractor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
  // The assigned cutter now drives the first view's widgets.
  EXPECT_EQ(other.GetPlaneWidget(), this->cutter->GetPlaneWidget());
  EXPECT_EQ(other.GetPlaneWidget()->GetEnabled(), 1);
}

TEST(WidgetCutterWithoutHost, UnplacedAndUnattachedCallsDoNotCrash)
{
  // Without SetInteractor the widgets get the cutter's own interactor, which has no window:
  // VTK refuses to switch them on.
  const int warnings = vtkObject::GetGlobalWarningDisplay();
  vtkObject::GlobalWarningDisplayOff();
  {
    WidgetCutter cutter;
    cutter.refreshWidget();
    cutter.SetWidgetType(WidgetCutter::BoxWidgetType);
    cutter.refreshWidget();
    cutter.TurnAllWidgetOff();
    cutter.TurnWidgetOn();
    cutter.ResetCurrentWidgetPositon();
    cutter.Update();
    EXPECT_EQ(cutter.GetCutter()->GetOutput()->GetNumberOfPoints(), 0);
    cutter.SelectFieldsToSaveForCutter(true, {}, {});
  }
  vtkObject::SetGlobalWarningDisplay(warnings);
  SUCCEED();
}

} // namespace
