/*
 * Checks a VTK command that, when a widget fires an event, copies the widget's plane or its six
 * box faces into target objects held by pointer. The callback type and the kind of caller must
 * agree, otherwise the targets stay as they were. A shared fixture places both widgets on known
 * bounds and hands the command two targets in their default state, so a test can set a type, run
 * the command and read the targets. Copying and moving the command are checked for its members,
 * its flags and separate reference counts.
 */
#include "vtkWidgetCall.h"

#include <vtkBoxWidget.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneWidget.h>
#include <vtkPlanes.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <array>
#include <ostream>

using nori::vtkWidgetCall;

namespace
{

// A callback with its own targets, a plane widget and a box widget placed away from the VTK
// defaults, so that any copy shows in the targets.
class WidgetCallFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    double bounds[6] = { 1.0, 3.0, 2.0, 6.0, -1.0, 1.0 };
    // The plane widget places itself only when it has an input.
    this->planeWidget->SetInputData(this->input);
    // A factor of 1 keeps the bounds at full size, and it is applied by PlaceWidget, so it must be
    // set first. The plane's origin lands on the centre of the bounds: (1+3)/2 = 2, (2+6)/2 = 4,
    // (-1+1)/2 = 0.
    this->planeWidget->SetPlaceFactor(1.0);
    this->planeWidget->PlaceWidget(bounds);
    // Turned away from the target's default normal (0, 0, 1), so a copied normal can be told from
    // an untouched one.
    this->planeWidget->SetNormal(0.0, 1.0, 0.0);
    this->boxWidget->SetPlaceFactor(1.0);
    this->boxWidget->PlaceWidget(bounds);
    this->call->planeFunction = this->plane;
    this->call->planesFunction = this->planes;
  }

  // Compares with vtkPlane's defaults, origin (0, 0, 0) and normal (0, 0, 1). Exact comparison
  // works because nothing is computed when no copy takes place.
  bool planeUntouched()
  {
    const double* origin = this->plane->GetOrigin();
    const double* normal = this->plane->GetNormal();
    return origin[0] == 0.0 && origin[1] == 0.0 && origin[2] == 0.0 && normal[0] == 0.0 &&
           normal[1] == 0.0 && normal[2] == 1.0;
  }

  // A new vtkPlanes has no points or normals and so counts zero planes; a box copy makes it six.
  bool planesUntouched() { return this->planes->GetNumberOfPlanes() == 0; }

  vtkNew<vtkPolyData> input;
  vtkNew<vtkPlaneWidget> planeWidget;
  vtkNew<vtkBoxWidget> boxWidget;
  vtkNew<vtkPlane> plane;
  vtkNew<vtkPlanes> planes;
  // Members are destroyed in reverse order, so the fixture's reference to the callback goes before
  // the targets.
  vtkSmartPointer<vtkWidgetCall> call = vtkSmartPointer<vtkWidgetCall>::New();
};

TEST_F(WidgetCallFixture, NewInstanceHasNoWidgetTypeAndOneReference)
{
  vtkSmartPointer<vtkWidgetCall> fresh = vtkSmartPointer<vtkWidgetCall>::New();
  EXPECT_EQ(fresh->GetReferenceCount(), 1);
  EXPECT_NE(fresh->GetCallbackWidgetType(), vtkWidgetCall::CallbackBox);
  EXPECT_NE(fresh->GetCallbackWidgetType(), vtkWidgetCall::CallbackPlane);
  EXPECT_EQ(fresh->planeFunction, nullptr);
  EXPECT_EQ(fresh->planesFunction, nullptr);
  EXPECT_TRUE(fresh->IsA("vtkCommand"));
  EXPECT_STREQ(fresh->GetClassName(), "vtkWidgetCall");
}

TEST_F(WidgetCallFixture, PlaneTypeCopiesTheWidgetPlane)
{
  this->call->SetCallbackWidgetType(vtkWidgetCall::CallbackPlane);
  this->call->Execute(this->planeWidget, vtkCommand::InteractionEvent, nullptr);

  const double* origin = this->plane->GetOrigin();
  const double* normal = this->plane->GetNormal();
  EXPECT_DOUBLE_EQ(origin[0], 2.0);
  EXPECT_DOUBLE_EQ(origin[1], 4.0);
  EXPECT_DOUBLE_EQ(origin[2], 0.0);
  EXPECT_NEAR(normal[0], 0.0, 1e-12);
  EXPECT_NEAR(normal[1], 1.0, 1e-12);
  EXPECT_NEAR(normal[2], 0.0, 1e-12);
  EXPECT_TRUE(this->planesUntouched());
}

TEST_F(WidgetCallFixture, BoxTypeCopiesTheSixFaces)
{
  this->call->SetCallbackWidgetType(vtkWidgetCall::CallbackBox);
  // Event id 0 instead of InteractionEvent: the copy must not depend on which event arrives.
  this->call->Execute(this->boxWidget, 0, nullptr);

  ASSERT_EQ(this->planes->GetNumberOfPlanes(), 6);
  // Every face plane passes through one face of the placed box: its origin has one coordinate
  // on a bound, and together the six faces cover all six bounds.
  const std::array<double, 6> bounds = { 1.0, 3.0, 2.0, 6.0, -1.0, 1.0 };
  std::array<bool, 6> seen = { false, false, false, false, false, false };
  for (int i = 0; i < 6; ++i)
  {
    vtkPlane* face = this->planes->GetPlane(i);
    const double* n = face->GetNormal();
    const double* o = face->GetOrigin();
    for (int axis = 0; axis < 3; ++axis)
    {
      if (std::abs(std::abs(n[axis]) - 1.0) < 1e-9)
      {
        // The normals are expected to point outwards, so the sign picks the lower or upper bound.
        // A normal of (0, 1, 0) gives axis 1, side 1 and bounds[3] = 6; (-1, 0, 0) gives bounds[0]
        // = 1.
        const int side = n[axis] < 0 ? 0 : 1;
        EXPECT_NEAR(o[axis], bounds[2 * axis + side], 1e-9) << "face " << i;
        seen[2 * axis + side] = true;
      }
    }
  }
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_TRUE(seen[i]) << "bound " << i << " has no face";
  }
  EXPECT_TRUE(this->planeUntouched());
}

// Events before the type is set, with a caller of the wrong kind or without a target must leave
// both targets alone (and must not crash).
struct IgnoredCase
{
  const char* what;
  int type;   // -1: never set
  int caller; // 0 box widget, 1 plane widget, 2 a plain object, 3 null
  // Clears both pointers in the callback; the fixture still owns the objects, so they can be
  // inspected afterwards.
  bool dropTargets;
};

void PrintTo(const IgnoredCase& c, std::ostream* os)
{
  *os << c.what;
}

class WidgetCallIgnoredEventTest
  : public WidgetCallFixture
  , public ::testing::WithParamInterface<IgnoredCase>
{
};

TEST_P(WidgetCallIgnoredEventTest, LeavesTargetsUntouched)
{
  const IgnoredCase& c = GetParam();
  if (c.type >= 0)
  {
    this->call->SetCallbackWidgetType(static_cast<vtkWidgetCall::CallbackWidgetType>(c.type));
  }
  if (c.dropTargets)
  {
    this->call->planeFunction = nullptr;
    this->call->planesFunction = nullptr;
  }
  vtkNew<vtkPoints> other;
  // The order must match the numbering of IgnoredCase::caller, which indexes this array.
  vtkObject* callers[4] = { this->boxWidget, this->planeWidget, other, nullptr };
  this->call->Execute(callers[c.caller], vtkCommand::InteractionEvent, nullptr);
  EXPECT_TRUE(this->planeUntouched());
  EXPECT_TRUE(this->planesUntouched());
}

// Tests are named by index because the descriptions contain spaces and commas, which GoogleTest
// does not allow in names; PrintTo shows the description instead. Inserting a case renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, WidgetCallIgnoredEventTest,
  ::testing::Values(IgnoredCase{ "unset type, plane widget", -1, 1, false },
    IgnoredCase{ "unset type, box widget", -1, 0, false },
    IgnoredCase{ "box type, plane widget", 0, 1, false },
    IgnoredCase{ "plane type, box widget", 1, 0, false },
    IgnoredCase{ "plane type, other object", 1, 2, false },
    IgnoredCase{ "box type, null caller", 0, 3, false },
    IgnoredCase{ "unknown type 2", 2, 1, false }, IgnoredCase{ "unknown type -5", -5, 0, false },
    IgnoredCase{ "plane type, no target", 1, 1, true },
    IgnoredCase{ "box type, no target", 0, 0, true }),
  [](const ::testing::TestParamInfo<IgnoredCase>& info) { return std::to_string(info.index); });

TEST_F(WidgetCallFixture, RunsAsObserverOfTheWidget)
{
  this->call->SetCallbackWidgetType(vtkWidgetCall::CallbackPlane);
  this->planeWidget->AddObserver(vtkCommand::InteractionEvent, this->call, 0.0);
  // The observer is registered for InteractionEvent alone, so this event must not reach it.
  this->planeWidget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  EXPECT_TRUE(this->planeUntouched());
  this->planeWidget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  EXPECT_DOUBLE_EQ(this->plane->GetOrigin()[1], 4.0);
  EXPECT_NEAR(this->plane->GetNormal()[1], 1.0, 1e-12);
}

TEST_F(WidgetCallFixture, CopiesTakeTheMembersAndAReferenceOfTheirOwn)
{
  this->call->SetCallbackWidgetType(vtkWidgetCall::CallbackBox);
  this->call->AbortFlagOn();
  this->call->PassiveObserverOn();

  // Take adopts the reference that new creates; a plain smart pointer assignment would add a
  // second one and the count would be 2. The source's count must not be copied along or changed.
  vtkSmartPointer<vtkWidgetCall> copy =
    vtkSmartPointer<vtkWidgetCall>::Take(new vtkWidgetCall(*this->call));
  EXPECT_EQ(copy->GetReferenceCount(), 1);
  EXPECT_EQ(this->call->GetReferenceCount(), 1);
  EXPECT_EQ(copy->GetCallbackWidgetType(), vtkWidgetCall::CallbackBox);
  EXPECT_EQ(copy->planeFunction, this->plane.GetPointer());
  EXPECT_EQ(copy->planesFunction, this->planes.GetPointer());
  EXPECT_EQ(copy->GetAbortFlag(), 1);
  EXPECT_EQ(copy->GetPassiveObserver(), 1);

  // The copy drives the same targets.
  copy->Execute(this->boxWidget, 0, nullptr);
  EXPECT_EQ(this->planes->GetNumberOfPlanes(), 6);

  vtkSmartPointer<vtkWidgetCall> moved =
    vtkSmartPointer<vtkWidgetCall>::Take(new vtkWidgetCall(std::move(*copy)));
  EXPECT_EQ(moved->GetReferenceCount(), 1);
  EXPECT_EQ(moved->GetCallbackWidgetType(), vtkWidgetCall::CallbackBox);
  EXPECT_EQ(moved->planesFunction, this->planes.GetPointer());
  // Moving copies: the source keeps its members.
  EXPECT_EQ(copy->planesFunction, this->planes.GetPointer());

  // Dropping the copies first, then the source, must release each exactly once (ASan run).
  copy = nullptr;
  moved = nullptr;
  // The source still works on its targets after both copies are gone, so their destruction must
  // not have taken the targets with them.
  this->call->Execute(this->boxWidget, 0, nullptr);
  EXPECT_EQ(this->planes->GetNumberOfPlanes(), 6);
}

TEST_F(WidgetCallFixture, AssignmentsCopyTheThreeMembers)
{
  this->call->SetCallbackWidgetType(vtkWidgetCall::CallbackPlane);
  vtkSmartPointer<vtkWidgetCall> target = vtkSmartPointer<vtkWidgetCall>::New();
  // Raises the count to 2 so that it differs from the source's 1; an assignment that copied the
  // count would show. The UnRegister below balances it.
  target->Register(nullptr);
  *target = *this->call;
  EXPECT_EQ(target->GetCallbackWidgetType(), vtkWidgetCall::CallbackPlane);
  EXPECT_EQ(target->planeFunction, this->plane.GetPointer());
  EXPECT_EQ(target->planesFunction, this->planes.GetPointer());
  // Assignment leaves each object's own reference count alone.
  EXPECT_EQ(target->GetReferenceCount(), 2);
  EXPECT_EQ(this->call->GetReferenceCount(), 1);
  target->UnRegister(nullptr);

  vtkSmartPointer<vtkWidgetCall> other = vtkSmartPointer<vtkWidgetCall>::New();
  *other = std::move(*target);
  EXPECT_EQ(other->GetCallbackWidgetType(), vtkWidgetCall::CallbackPlane);
  EXPECT_EQ(other->planeFunction, this->plane.GetPointer());
  EXPECT_EQ(target->planeFunction, this->plane.GetPointer());
  other->Execute(this->planeWidget, 0, nullptr);
  EXPECT_DOUBLE_EQ(this->plane->GetOrigin()[1], 4.0);
}

} // namespace
