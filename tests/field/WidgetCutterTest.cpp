/*
 * Exercises WidgetCutter, which cuts a dataset with a plane or box and colours the cut by a chosen
 * array, through its public methods and the VTK objects it hands out. Tests built on CutterFixture
 * start from a fresh grid, an interactor and a cutter, and activating a component writes an extra
 * array into that same grid. The results are therefore read from the grid's attributes, the
 * captured stdout lines and the lookup table's range. The saving tests follow a fixed order:
 * update, cut, select the fields, write, then read the file back. The last tests check which
 * objects copies share and what a moved-from cutter still holds.
 */
#include "WidgetCutter.h"

#include "OutputCapture.h"
#include "RenderHelpers.h"
#include "TempDir.h"
#include "WidgetCutterFixture.h"

#include <vtkActor.h>
#include <vtkBoxWidget.h>
#include <vtkCellData.h>
#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPlane.h>
#include <vtkPlaneWidget.h>
#include <vtkPlanes.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataReader.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkStringArray.h>
#include <vtksys/SystemTools.hxx>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>

using nori::WidgetCutter;
using nori::test::StdoutCapture;

namespace
{

// Goes through GetAbstractArray, because GetArray returns null for arrays that are not numeric,
// such as vtkStringArray. An unnamed array yields an empty string, so the position in the list
// still equals the array's index in the data.
QStringList arrayNames(vtkFieldData* data)
{
  QStringList names;
  for (int i = 0; i < data->GetNumberOfArrays(); ++i)
  {
    const char* name = data->GetAbstractArray(i)->GetName();
    names << QString::fromUtf8(name ? name : "");
  }
  return names;
}

// Keeps the order of the list, so comparing the result with a literal checks the positions as well
// as the names.
QStringList listedNames(const std::vector<WidgetCutter::ArrayInformation>& list)
{
  QStringList names;
  for (const WidgetCutter::ArrayInformation& info : list)
  {
    names << info.name;
  }
  return names;
}

// The elapsed time differs from run to run, so the shape of the line is matched rather than its
// text. The anchors reject extra text on either side, and a minus sign before the digits is
// accepted.
bool isTimingLine(const QString& line)
{
  static const QRegularExpression pattern("^Add scalar time  = -?[0-9]+$");
  return pattern.match(line).hasMatch();
}

// The deep copy gives the caller data that does not depend on the reader, which is destroyed on
// return. A file that cannot be read also gives an empty result, so a test that expects empty data
// has to check first that the file exists.
vtkSmartPointer<vtkPolyData> readBack(const std::string& path)
{
  vtkNew<vtkPolyDataReader> reader;
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkSmartPointer<vtkPolyData> data = vtkSmartPointer<vtkPolyData>::New();
  data->DeepCopy(reader->GetOutput());
  return data;
}

// A cutter on the test grid, driven by an interactor of a real (offscreen) render window.
class CutterFixture : public ::testing::Test
{
protected:
  // The window is attached before the cutter receives the interactor, since VTK widgets find their
  // renderer through the interactor's window. Update is not called here; tests that need the cut
  // function or an enabled widget call update() themselves.
  void SetUp() override
  {
    this->grid = nori::test::makeCutterGrid();
    this->iren->SetRenderWindow(this->scene.Window);
    this->cutter.SetInputData(this->grid);
    this->cutter.SetInteractor(this->iren);
  }

  // Updates without the activation chatter reaching the test log.
  void update()
  {
    // The capture lasts until the end of the function, so it covers the whole of the call below.
    StdoutCapture quiet;
    this->cutter.Update();
  }

  // Turns the cutting plane to the slice z = Z (through the grid's middle in x and y) and cuts.
  void cutAtZ(double z)
  {
    // Needs an earlier update(), as the tests that use it make, so that there is a cutting plane
    // to turn. The grid spans 0 to 4 in x and y, which puts its middle at 2.
    this->cutter.SetPlaneNormalDirection(WidgetCutter::NormalZ);
    double center[3] = { 2.0, 2.0, z };
    this->cutter.SetCenter(center);
    // Moving the plane only makes the filter out of date. Without this call GetOutput() would
    // still show the previous slice.
    this->cutter.GetCutter()->Update();
  }

  // Members are destroyed in reverse order of declaration: the cutter goes first, then the grid
  // and the interactor, and the scene with its window last. Keep the cutter below the others, so
  // that its widgets are released while the window still exists.
  nori::test::RenderScene scene;
  vtkNew<vtkRenderWindowInteractor> iren;
  vtkSmartPointer<vtkUnstructuredGrid> grid;
  WidgetCutter cutter;
};

// ---------------------------------------------------------------------------------------------
// Construction

TEST(WidgetCutterConstruction, BuildsTheLookupTableBarAndPipeline)
{
  WidgetCutter cutter;
  ASSERT_NE(cutter.GetScalarBar(), nullptr);
  EXPECT_STREQ(cutter.GetScalarBar()->GetTitle(), "Cutter");
  EXPECT_EQ(cutter.GetScalarBar()->GetLookupTable(), cutter.GetLookupTable());
  const double* position = cutter.GetScalarBar()->GetPositionCoordinate()->GetValue();
  EXPECT_DOUBLE_EQ(position[0], 0.01);
  EXPECT_DOUBLE_EQ(position[1], 0.1);
  // The second position of a scalar bar is relative to the first, so these two values are its
  // width and height as fractions of the viewport.
  const double* position2 = cutter.GetScalarBar()->GetPosition2Coordinate()->GetValue();
  EXPECT_DOUBLE_EQ(position2[0], 0.05);
  EXPECT_DOUBLE_EQ(position2[1], 0.7);

  vtkLookupTable* table = cutter.GetLookupTable();
  EXPECT_EQ(table->GetNumberOfColors(), 600);
  EXPECT_EQ(table->GetNumberOfTableValues(), 600);
  EXPECT_DOUBLE_EQ(table->GetHueRange()[0], 0.67);
  EXPECT_DOUBLE_EQ(table->GetHueRange()[1], 0.0);
  // Built: the low end is blue, the high end red.
  double low[4];
  double high[4];
  // Table values are RGBA, and the last of 600 colours has index 599. Hue 0.67 is about 241
  // degrees, which is blue, and hue 0 is red, so the first entry must be strong in blue and the
  // last in red.
  table->GetTableValue(0, low);
  table->GetTableValue(599, high);
  EXPECT_GT(low[2], 0.9);
  EXPECT_LT(low[0], 0.1);
  EXPECT_GT(high[0], 0.9);
  EXPECT_LT(high[2], 0.1);

  vtkPolyDataMapper* mapper = cutter.GetMapper();
  EXPECT_EQ(mapper->GetInterpolateScalarsBeforeMapping(), 1);
  EXPECT_EQ(mapper->GetColorMode(), VTK_COLOR_MODE_MAP_SCALARS);
  EXPECT_EQ(mapper->GetScalarVisibility(), 1);
  // With this flag the mapper takes its range from the lookup table and ignores its own scalar
  // range. That is why setting the range on the table is enough to recolour the cut.
  EXPECT_EQ(mapper->GetUseLookupTableScalarRange(), 1);
  EXPECT_EQ(mapper->GetLookupTable(), table);
  // Comparing the algorithm shows that the mapper is connected to the filter and does not hold a
  // fixed dataset, so a later cut reaches the actor without further calls.
  EXPECT_EQ(mapper->GetInputAlgorithm(), cutter.GetCutter());
  EXPECT_EQ(cutter.GetCutterActor()->GetMapper(), mapper);

  // No widget on, no cut function, no input yet.
  EXPECT_EQ(cutter.GetCutter()->GetCutFunction(), nullptr);
  EXPECT_EQ(cutter.GetCutter()->GetNumberOfInputConnections(0), 0);
  EXPECT_EQ(cutter.GetPlaneWidget()->GetEnabled(), 0);
  EXPECT_EQ(cutter.GetBoxWidget()->GetEnabled(), 0);
  EXPECT_TRUE(cutter.GetPointsArrayIndexAndNames().empty());
  EXPECT_TRUE(cutter.GetCellsArrayIndexAndNames().empty());
}

TEST(WidgetCutterConstruction, ConfiguresBothWidgets)
{
  WidgetCutter cutter;
  vtkPlaneWidget* plane = cutter.GetPlaneWidget();
  EXPECT_EQ(plane->GetResolution(), 10);
  EXPECT_DOUBLE_EQ(plane->GetHandleSize(), 0.001);
  EXPECT_EQ(plane->GetRepresentation(), VTK_PLANE_OUTLINE);
  EXPECT_DOUBLE_EQ(plane->GetPlaceFactor(), 1.0);
  // The accessors must return the widget's own property objects; the colour and size checks below
  // then describe what the widget really draws with.
  EXPECT_EQ(cutter.GetWidgetPlaneProperty(), plane->GetPlaneProperty());
  EXPECT_EQ(cutter.GetWidgetHandelProperty(), plane->GetHandleProperty());
  const double* planeColour = cutter.GetWidgetPlaneProperty()->GetColor();
  EXPECT_DOUBLE_EQ(planeColour[0], 0.9);
  EXPECT_DOUBLE_EQ(planeColour[1], 0.4);
  EXPECT_DOUBLE_EQ(planeColour[2], 0.4);
  EXPECT_FLOAT_EQ(cutter.GetWidgetPlaneProperty()->GetPointSize(), 2.0f);
  const double* handleColour = cutter.GetWidgetHandelProperty()->GetColor();
  EXPECT_DOUBLE_EQ(handleColour[0], 0.0);
  EXPECT_DOUBLE_EQ(handleColour[1], 0.4);
  EXPECT_DOUBLE_EQ(handleColour[2], 0.7);
  EXPECT_FLOAT_EQ(cutter.GetWidgetHandelProperty()->GetLineWidth(), 1.5f);

  EXPECT_DOUBLE_EQ(cutter.GetBoxWidget()->GetPlaceFactor(), 1.0);
  EXPECT_DOUBLE_EQ(cutter.GetBoxWidget()->GetHandleSize(), 0.003);
  // VTK widgets send InteractionEvent while the user drags them. This shows that something listens
  // on both widgets, not what the listener does.
  EXPECT_TRUE(plane->HasObserver(vtkCommand::InteractionEvent));
  EXPECT_TRUE(cutter.GetBoxWidget()->HasObserver(vtkCommand::InteractionEvent));
}

// ---------------------------------------------------------------------------------------------
// Input and array lists

TEST_F(CutterFixture, ListsTheArraysOfTheInputAsGiven)
{
  const std::vector<WidgetCutter::ArrayInformation> points =
    this->cutter.GetPointsArrayIndexAndNames();
  ASSERT_EQ(points.size(), 4u);
  // The component counts stand in the same order as the names below: position 1 is "E" with three
  // components, the others have one. The index is the position that SetActiveScalarAttribute
  // takes.
  const int components[4] = { 1, 3, 1, 1 };
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(points[i].index, i);
    EXPECT_EQ(points[i].numberOfComponents, components[i]);
  }
  EXPECT_EQ(listedNames(points), (QStringList{ "pressure", "E", "id", "speed" }));
  const std::vector<WidgetCutter::ArrayInformation> cells =
    this->cutter.GetCellsArrayIndexAndNames();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(listedNames(cells), (QStringList{ "T", "J" }));
  EXPECT_EQ(cells[1].index, 1);
  EXPECT_EQ(cells[1].numberOfComponents, 3);
}

TEST_F(CutterFixture, ListsComeFromTheCopyTakenAtSetInputData)
{
  // Arrays that the host or an extraction adds later are not listed...
  {
    StdoutCapture quiet;
    // "E" has three components, so choosing one makes the cutter add an extracted array to the
    // grid. This stands for the change made by the cutter itself, and the array "late" for one
    // made by the host.
    ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Points, 0));
  }
  vtkNew<vtkDoubleArray> late;
  late->SetName("late");
  late->SetNumberOfTuples(this->grid->GetNumberOfCells());
  late->Fill(1.0);
  this->grid->GetCellData()->AddArray(late);
  // Proves that the extraction really reached the grid: it now has five point arrays while the
  // list below still has four. Without this check the list could match simply because nothing had
  // been added.
  EXPECT_EQ(this->grid->GetPointData()->GetNumberOfArrays(), 5);
  EXPECT_EQ(listedNames(this->cutter.GetPointsArrayIndexAndNames()),
    (QStringList{ "pressure", "E", "id", "speed" }));
  EXPECT_EQ(listedNames(this->cutter.GetCellsArrayIndexAndNames()), (QStringList{ "T", "J" }));

  // ... and a new SetInputData takes a new copy; a null dataset is ignored.
  vtkNew<vtkPolyData> other;
  // A string array shows up in the list too, although it cannot be activated as scalars.
  vtkNew<vtkStringArray> label;
  label->SetName("label");
  other->GetPointData()->AddArray(label);
  this->cutter.SetInputData(other);
  EXPECT_EQ(listedNames(this->cutter.GetPointsArrayIndexAndNames()), (QStringList{ "label" }));
  this->cutter.SetInputData(nullptr);
  EXPECT_EQ(listedNames(this->cutter.GetPointsArrayIndexAndNames()), (QStringList{ "label" }));
}

// ---------------------------------------------------------------------------------------------
// Plane, normal and representation setters

struct NormalCase
{
  // Held as a plain int, so that values outside the enum, such as 3 and -1, can be passed through
  // a cast.
  int direction;
  double normal[3]; // expected; all zero: unchanged
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of its type. Without it a failure would show the case as raw bytes.
void PrintTo(const NormalCase& c, std::ostream* os)
{
  *os << "direction " << c.direction;
}

// CutterFixture already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class CutterPlaneNormalTest
  : public CutterFixture
  , public ::testing::WithParamInterface<NormalCase>
{
};

TEST_P(CutterPlaneNormalTest, SetsWidgetAndCuttingPlaneNormals)
{
  const NormalCase& c = GetParam();
  // The cut function is null after construction, so the plane can be fetched only once an update
  // has set it.
  this->update();
  vtkPlane* plane = vtkPlane::SafeDownCast(this->cutter.GetCutter()->GetCutFunction());
  ASSERT_NE(plane, nullptr);
  // Start both from a direction that differs from every axis, so "unchanged" is visible.
  const double start[3] = { 0.6, 0.0, 0.8 };
  // The vector has length one, since 0.36 + 0.64 = 1. A setter that normalises its argument leaves
  // it as it is, and the "unchanged" cases can be compared within 1e-12.
  this->cutter.GetPlaneWidget()->SetNormal(0.6, 0.0, 0.8);
  plane->SetNormal(0.6, 0.0, 0.8);

  this->cutter.SetPlaneNormalDirection(
    static_cast<WidgetCutter::PlaneNormalDirection>(c.direction));

  // An exact comparison with zero is fine here, because the expected normals are literals and not
  // computed.
  const bool unchanged = c.normal[0] == 0.0 && c.normal[1] == 0.0 && c.normal[2] == 0.0;
  double widgetNormal[3];
  this->cutter.GetPlaneWidget()->GetNormal(widgetNormal);
  for (int i = 0; i < 3; ++i)
  {
    const double expected = unchanged ? start[i] : c.normal[i];
    EXPECT_NEAR(widgetNormal[i], expected, 1e-12) << "widget " << i;
    EXPECT_NEAR(plane->GetNormal()[i], expected, 1e-12) << "plane " << i;
  }
}

// Directions 0, 1 and 2 select the x, y and z axes. The values 3 and -1 lie just outside on either
// side and must leave both normals at the starting vector.
INSTANTIATE_TEST_SUITE_P(Directions, CutterPlaneNormalTest,
  ::testing::Values(NormalCase{ 0, { 1, 0, 0 } }, NormalCase{ 1, { 0, 1, 0 } },
    NormalCase{ 2, { 0, 0, 1 } }, NormalCase{ 3, { 0, 0, 0 } }, NormalCase{ -1, { 0, 0, 0 } }));

TEST_F(CutterFixture, SetCenterMovesWidgetAndCuttingPlane)
{
  this->update();
  this->cutter.SetPlaneNormalDirection(WidgetCutter::NormalZ);
  double center[3] = { 1.5, 2.5, 0.75 };
  this->cutter.SetCenter(center);
  double widgetCenter[3];
  this->cutter.GetPlaneWidget()->GetCenter(widgetCenter);
  vtkPlane* plane = vtkPlane::SafeDownCast(this->cutter.GetCutter()->GetCutFunction());
  ASSERT_NE(plane, nullptr);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(widgetCenter[i], center[i], 1e-12);
    EXPECT_DOUBLE_EQ(plane->GetOrigin()[i], center[i]);
  }
  // The cut follows the moved plane at its next execution.
  this->cutter.GetCutter()->Update();
  // VTK orders bounds as xmin, xmax, ymin, ymax, zmin, zmax. Entries 4 and 5 both being 0.75 means
  // that the cut is flat and lies in the moved plane.
  double bounds[6];
  this->cutter.GetCutter()->GetOutput()->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], 0.75, 1e-9);
  EXPECT_NEAR(bounds[5], 0.75, 1e-9);
  // A null centre is ignored, so the origin keeps its last value.
  this->cutter.SetCenter(nullptr);
  EXPECT_DOUBLE_EQ(plane->GetOrigin()[2], 0.75);
}

struct RepresentationCase
{
  int representation;
  int expected; // VTK_POINTS, VTK_WIREFRAME, VTK_SURFACE
};

void PrintTo(const RepresentationCase& c, std::ostream* os)
{
  *os << "representation " << c.representation;
}

class CutterRepresentationTest : public ::testing::TestWithParam<RepresentationCase>
{
};

TEST_P(CutterRepresentationTest, SetsTheCutActorRepresentation)
{
  const RepresentationCase& c = GetParam();
  WidgetCutter cutter;
  // From points, so that every valid value shows a change and an invalid one none.
  cutter.GetCutterActor()->GetProperty()->SetRepresentationToPoints();
  cutter.SetRepresentationType(static_cast<WidgetCutter::PlaneRepresentation>(c.representation));
  EXPECT_EQ(cutter.GetCutterActor()->GetProperty()->GetRepresentation(), c.expected);
  // Value 2 expects points, where the first round already began, so that round cannot tell it from
  // an ignored value. Starting again from wireframe separates them: 2 must switch to points, while
  // 3 and -1 must leave wireframe. Value 0 in turn shows its change only in the first round.
  cutter.GetCutterActor()->GetProperty()->SetRepresentationToWireframe();
  cutter.SetRepresentationType(static_cast<WidgetCutter::PlaneRepresentation>(c.representation));
  EXPECT_EQ(cutter.GetCutterActor()->GetProperty()->GetRepresentation(),
    c.representation >= 0 && c.representation <= 2 ? c.expected : VTK_WIREFRAME);
}

// The class numbers its representations differently from VTK, where points are 0, wireframe 1 and
// surface 2. A value therefore has to be translated and not passed on: 0 must give wireframe, 1
// surface and 2 points.
INSTANTIATE_TEST_SUITE_P(Values, CutterRepresentationTest,
  ::testing::Values(RepresentationCase{ 0, VTK_WIREFRAME }, RepresentationCase{ 1, VTK_SURFACE },
    RepresentationCase{ 2, VTK_POINTS }, RepresentationCase{ 3, VTK_POINTS },
    RepresentationCase{ -1, VTK_POINTS }));

TEST(WidgetCutterSetters, ScalarBarAndOutlineSettersReachTheirObjects)
{
  WidgetCutter cutter;
  cutter.SetScalarBarTitle("Ez (V/m)");
  EXPECT_STREQ(cutter.GetScalarBar()->GetTitle(), "Ez (V/m)");
  cutter.SetScalarBarNumberOfLabel(7);
  EXPECT_EQ(cutter.GetScalarBar()->GetNumberOfLabels(), 7);
  // vtkScalarBarActor clamps its label count to at most 64, so 100 is accepted and stored as 64.
  cutter.SetScalarBarNumberOfLabel(100);
  EXPECT_EQ(cutter.GetScalarBar()->GetNumberOfLabels(), 64);
  cutter.SetScalarBarRange(-3.0, 9.0);
  EXPECT_DOUBLE_EQ(cutter.GetLookupTable()->GetTableRange()[0], -3.0);
  EXPECT_DOUBLE_EQ(cutter.GetLookupTable()->GetTableRange()[1], 9.0);
  cutter.SetScalarBarDisplayPosition(12, 34);
  // The coordinate system is checked along with the numbers, because 12 and 34 are pixels here. In
  // the normalised system they would place the bar far outside the viewport.
  EXPECT_EQ(cutter.GetScalarBar()->GetPositionCoordinate()->GetCoordinateSystem(), VTK_DISPLAY);
  EXPECT_DOUBLE_EQ(cutter.GetScalarBar()->GetPositionCoordinate()->GetValue()[0], 12.0);
  EXPECT_DOUBLE_EQ(cutter.GetScalarBar()->GetPositionCoordinate()->GetValue()[1], 34.0);
  cutter.SetDataOutlineActorColor(0.1, 0.2, 0.3);
  const double* colour = cutter.GetDataOutlineActor()->GetProperty()->GetColor();
  EXPECT_DOUBLE_EQ(colour[0], 0.1);
  EXPECT_DOUBLE_EQ(colour[1], 0.2);
  EXPECT_DOUBLE_EQ(colour[2], 0.3);
}

// ---------------------------------------------------------------------------------------------
// Activation of a scalar attribute

TEST(WidgetCutterRange, AutoRangeNeedsAnActiveAttribute)
{
  WidgetCutter cutter;
  // A range set beforehand makes it visible that the refused call leaves the table alone.
  cutter.SetScalarBarRange(2.0, 3.0);
  StdoutCapture out;
  EXPECT_FALSE(cutter.SetScalarBarRangeToAuto());
  EXPECT_EQ(out.lines(), (QStringList{ "Error, scalars attribute must be set !" }));
  EXPECT_DOUBLE_EQ(cutter.GetLookupTable()->GetTableRange()[0], 2.0);
  EXPECT_DOUBLE_EQ(cutter.GetLookupTable()->GetTableRange()[1], 3.0);
}

TEST_F(CutterFixture, AutoRangeRestoresTheActiveArrayRange)
{
  {
    // The block ends this capture before the next one starts, so the timing line of the activation
    // cannot appear in the output that is expected to be empty below.
    StdoutCapture quiet;
    ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(3, WidgetCutter::Points, 0));
  }
  this->cutter.SetScalarBarRange(-50.0, 50.0);
  StdoutCapture out;
  // The range comes from the active array, "speed", which runs from 0 to 4. Overwriting the table
  // with -50 to 50 first proves that the call writes it back.
  EXPECT_TRUE(this->cutter.SetScalarBarRangeToAuto());
  EXPECT_TRUE(out.lines().isEmpty());
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[1], 4.0);
}

// One request that must fail, with the exact line it prints. The type is an int, 0 for point data
// and 1 for cell data, so that 2 and -1 can be passed as well.
struct RefusedCase
{
  const char* what;
  int index;
  int type;
  int component;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
  *os << c.what;
}

class CutterRefusedActivationTest
  : public CutterFixture
  , public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(CutterRefusedActivationTest, WritesOneLineAndChangesNothing)
{
  const RefusedCase& c = GetParam();
  // Chosen to differ from the 0 to 4 that a successful activation of these arrays tends to set, so
  // a range changed by mistake would show.
  this->cutter.SetScalarBarRange(-1.0, 1.0);
  StdoutCapture out;
  EXPECT_FALSE(this->cutter.SetActiveScalarAttribute(
    c.index, static_cast<WidgetCutter::StructureType>(c.type), c.component));
  EXPECT_EQ(out.lines(), (QStringList{ c.message }));
  EXPECT_EQ(this->grid->GetPointData()->GetNumberOfArrays(), 4);
  EXPECT_EQ(this->grid->GetCellData()->GetNumberOfArrays(), 2);
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[0], -1.0);
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[1], 1.0);
  // Still no active attribute.
  EXPECT_FALSE(this->cutter.SetScalarBarRangeToAuto());
}

// For a three-component array 0 to 2 select a component and -1 the magnitude, so 3 and -2 are the
// nearest refused values. Indices 4 and 2 are the first past the end of the point and cell arrays.
// Cases are named by number because GoogleTest names cannot contain the blanks and minus signs in
// the case texts.
INSTANTIATE_TEST_SUITE_P(Cases, CutterRefusedActivationTest,
  ::testing::Values(RefusedCase{ "point -1", -1, 0, 0, "Error! Index illegal!" },
    RefusedCase{ "point past end", 4, 0, 0, "Error! Index illegal!" },
    RefusedCase{ "cell -1", -1, 1, 0, "Error! Index illegal!" },
    RefusedCase{ "cell past end", 2, 1, 0, "Error! Index illegal!" },
    RefusedCase{ "point component 3", 1, 0, 3,
      "Error! Extracting component index is 3, current array component is 3" },
    RefusedCase{ "point component -2", 1, 0, -2,
      "Error! Extracting component index is -2, current array component is 3" },
    RefusedCase{ "cell component 7", 1, 1, 7,
      "Error! Extracting component index is 7, current array component is 3" },
    RefusedCase{ "type 2", 0, 2, 0, "Wrong structure type" },
    RefusedCase{ "type -1", 0, -1, 0, "Wrong structure type" }),
  [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::to_string(info.index); });

TEST_F(CutterFixture, StringArrayPositionIsRefused)
{
  // Position 4 does exist once this array is added, but it holds text and not numbers. It must be
  // refused with the same message as a position past the end.
  vtkNew<vtkStringArray> labels;
  labels->SetName("labels");
  labels->SetNumberOfValues(this->grid->GetNumberOfPoints());
  this->grid->GetPointData()->AddArray(labels);
  StdoutCapture out;
  EXPECT_FALSE(this->cutter.SetActiveScalarAttribute(4, WidgetCutter::Points, 0));
  EXPECT_EQ(out.lines(), (QStringList{ "Error! Index illegal!" }));
}

TEST_F(CutterFixture, OneComponentPointArrayBecomesActiveScalars)
{
  StdoutCapture out;
  // Component 42 is out of range, yet it is accepted: an array with one component needs no
  // extraction, so the argument has no effect. The single output line and the unchanged array
  // count confirm that nothing was extracted.
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(3, WidgetCutter::Points, 42));
  const QStringList lines = out.lines();
  // Stops the test before the list is indexed, and joins the lines so that a failure shows what
  // was printed.
  ASSERT_EQ(lines.size(), 1) << lines.join("|").toStdString();
  EXPECT_TRUE(isTimingLine(lines[0])) << lines[0].toStdString();

  EXPECT_EQ(this->grid->GetPointData()->GetNumberOfArrays(), 4);
  ASSERT_NE(this->grid->GetPointData()->GetScalars(), nullptr);
  EXPECT_STREQ(this->grid->GetPointData()->GetScalars()->GetName(), "speed");
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[1], 4.0);
  EXPECT_EQ(this->cutter.GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_DATA);
}

TEST_F(CutterFixture, PointComponentIsExtractedAndRemovedAgain)
{
  StdoutCapture out;
  // Component 1 is copied into a new one-component array "Y", appended after the four host arrays
  // at position 4. The three lines before the timing describe the source array; its 150 tuples are
  // one for each grid point.
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Points, 1));
  QStringList lines = out.lines();
  ASSERT_EQ(lines.size(), 4) << lines.join("|").toStdString();
  EXPECT_EQ(
    lines.mid(0, 3), (QStringList{ " nComponents = 3", " nTuples = 150", "extract comp =  1" }));
  EXPECT_TRUE(isTimingLine(lines[3])) << lines[3].toStdString();

  vtkPointData* pd = this->grid->GetPointData();
  EXPECT_EQ(arrayNames(pd), (QStringList{ "pressure", "E", "id", "speed", "Y" }));
  vtkDataArray* y = pd->GetArray(4);
  EXPECT_EQ(pd->GetScalars(), y);
  EXPECT_TRUE(y->IsA("vtkDoubleArray"));
  EXPECT_EQ(y->GetNumberOfComponents(), 1);
  EXPECT_DOUBLE_EQ(y->GetRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(y->GetRange()[1], 4.0);

  // The next activation takes the extracted array out before anything else; the magnitude is
  // the norm of (x, y, z + 10).
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Points, -1));
  EXPECT_EQ(arrayNames(pd), (QStringList{ "pressure", "E", "id", "speed", "Magnitude" }));
  const double* range = this->cutter.GetLookupTable()->GetTableRange();
  // The smallest norm is at x = y = 0, z = -2.5, where the vector is (0, 0, 7.5). The largest is
  // at x = y = 4, z = 2.5: the root of 16 + 16 + 156.25, about 13.72.
  EXPECT_NEAR(range[0], 7.5, 1e-6);
  EXPECT_NEAR(range[1], std::sqrt(16.0 + 16.0 + 12.5 * 12.5), 1e-5);
  // "pressure" has one component, so nothing new is added and the removal of the last extraction
  // leaves just the host's arrays.
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(0, WidgetCutter::Points, 0));
  EXPECT_EQ(arrayNames(pd), (QStringList{ "pressure", "E", "id", "speed" }));
}

TEST_F(CutterFixture, CellComponentReportsItsPosition)
{
  StdoutCapture out;
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Cells, 0));
  const QStringList lines = out.lines();
  // Extraction from cells prints one line more than from points: the position of the new array. It
  // is 2 here, right behind "T" and "J".
  ASSERT_EQ(lines.size(), 5) << lines.join("|").toStdString();
  EXPECT_EQ(lines.mid(0, 4),
    (QStringList{ " nComponents = 3", " nTuples = 80", "extract comp =  0", "indexxxxx = 2" }));
  EXPECT_TRUE(isTimingLine(lines[4])) << lines[4].toStdString();

  vtkCellData* cd = this->grid->GetCellData();
  EXPECT_EQ(arrayNames(cd), (QStringList{ "T", "J", "X" }));
  EXPECT_EQ(cd->GetScalars(), cd->GetArray(2));
  // The mapper must be switched to cell data together with the active scalars; otherwise it would
  // keep looking for colours in the point data.
  EXPECT_EQ(this->cutter.GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[1], 4.0);
}

TEST_F(CutterFixture, OneComponentCellArrayPrintsOnlyTheTiming)
{
  StdoutCapture out;
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(0, WidgetCutter::Cells, 0));
  const QStringList lines = out.lines();
  ASSERT_EQ(lines.size(), 1) << lines.join("|").toStdString();
  EXPECT_TRUE(isTimingLine(lines[0]));
  EXPECT_STREQ(this->grid->GetCellData()->GetScalars()->GetName(), "T");
  EXPECT_EQ(this->cutter.GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
}

TEST_F(CutterFixture, FailedActivationStillRemovesTheEarlierExtraction)
{
  StdoutCapture quiet;
  // Extracts from the cell data on purpose, while the failing request below is for point data. The
  // clean-up has to happen before the index is checked, and in the attributes that hold the old
  // extraction, not in those being asked for.
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Cells, 2));
  ASSERT_EQ(this->grid->GetCellData()->GetNumberOfArrays(), 3);
  EXPECT_FALSE(this->cutter.SetActiveScalarAttribute(4, WidgetCutter::Points, 0));
  EXPECT_EQ(arrayNames(this->grid->GetCellData()), (QStringList{ "T", "J" }));
}

TEST_F(CutterFixture, OnlyArraysItAddedAreEverRemoved)
{
  StdoutCapture quiet;
  // A host array already named "X" is not replaced by the extracted component.
  vtkNew<vtkDoubleArray> hostX;
  hostX->SetName("X");
  hostX->SetNumberOfTuples(this->grid->GetNumberOfPoints());
  hostX->Fill(-7.0);
  this->grid->GetPointData()->AddArray(hostX);
  // Component 0 of "E" would be called "X" as well, and VTK's AddArray replaces an array of the
  // same name. The count of six, four arrays of the grid plus both of these, shows that the host's
  // array was not overwritten.
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Points, 0));
  vtkPointData* pd = this->grid->GetPointData();
  ASSERT_EQ(pd->GetNumberOfArrays(), 6);
  EXPECT_EQ(pd->GetArray("X"), hostX.GetPointer());
  vtkDataArray* extracted = pd->GetScalars();
  ASSERT_NE(extracted, hostX.GetPointer());
  // The host's array holds -7 throughout, so a maximum of 4 identifies the x values of the
  // extraction.
  EXPECT_DOUBLE_EQ(extracted->GetRange()[1], 4.0);

  // The host removes an array in front of the extracted one: its remembered position now names
  // a host array, which must survive the next activation.
  pd->RemoveArray("id");
  // Taking out "id" moves the later arrays down by one, so the extracted array goes from position
  // 5 to 4 and the host's "X" from 4 to 3. Removal by the old position alone would miss the
  // extraction, yet the next activation has to drop it and keep the host's arrays.
  ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(0, WidgetCutter::Points, 0));
  EXPECT_EQ(arrayNames(pd), (QStringList{ "pressure", "E", "speed", "X" }));
  EXPECT_EQ(pd->GetArray("X"), hostX.GetPointer());
}

TEST_F(CutterFixture, NewLookupTableTakesLaterRangesOnly)
{
  vtkNew<vtkLookupTable> table;
  table->SetTableRange(100.0, 200.0);
  // A raw pointer is enough, since the mapper and the scalar bar still hold references to this
  // table after the cutter has taken another.
  vtkLookupTable* original = this->cutter.GetLookupTable();
  this->cutter.SetLookupTable(table);
  EXPECT_EQ(this->cutter.GetLookupTable(), table.GetPointer());
  // The new table receives the ranges set from now on, but the mapper and the bar stay connected
  // to the first one. A caller who wants the cut drawn with the new table has to set it on them
  // too.
  EXPECT_EQ(this->cutter.GetMapper()->GetLookupTable(), original);
  EXPECT_EQ(this->cutter.GetScalarBar()->GetLookupTable(), original);
  {
    StdoutCapture quiet;
    ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(0, WidgetCutter::Points, 0));
  }
  EXPECT_DOUBLE_EQ(table->GetTableRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(table->GetTableRange()[1], 4.0);
  this->cutter.SetScalarBarRange(5.0, 6.0);
  EXPECT_DOUBLE_EQ(table->GetTableRange()[1], 6.0);
  // A null table keeps the current one.
  this->cutter.SetLookupTable(nullptr);
  EXPECT_EQ(this->cutter.GetLookupTable(), table.GetPointer());
}

// ---------------------------------------------------------------------------------------------
// Saving the cut

TEST_F(CutterFixture, FileWrittenBeforeAnySelectionIsEmptyPolyData)
{
  // A live cut exists after this call, so the empty file comes from the missing selection and not
  // from a pipeline that never ran.
  this->update();
  nori::test::TempDir dir;
  const std::string path = dir.filePath("cut.vtk").toStdString();
  this->cutter.WriteTheCutterData(path);
  // Has to come before reading, because a missing file would also be read back as empty data. The
  // second argument demands a regular file and not a folder.
  ASSERT_TRUE(vtksys::SystemTools::FileExists(path, true));
  vtkSmartPointer<vtkPolyData> read = readBack(path);
  EXPECT_EQ(read->GetNumberOfPoints(), 0);
  EXPECT_EQ(read->GetNumberOfCells(), 0);
  EXPECT_EQ(read->GetPointData()->GetNumberOfArrays(), 0);
}

// A selection and the arrays the file must contain afterwards. The numbers are positions in the
// arrays of the cut, so 4 in the point data, or 2 in the cell data, means the extracted array.
struct SaveCase
{
  const char* what;
  bool extractCell; // extract the magnitude of cell array "J" rather than "Y" of point array "E"
  bool allFields;
  std::vector<int> points;
  std::vector<int> cells;
  QStringList pointNames;
  QStringList cellNames;
};

void PrintTo(const SaveCase& c, std::ostream* os)
{
  *os << c.what;
}

class CutterSaveSelectionTest
  : public CutterFixture
  , public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(CutterSaveSelectionTest, KeepsExactlyTheChosenArrays)
{
  const SaveCase& c = GetParam();
  this->update();
  {
    // Adds "Y" to the point data or "Magnitude" to the cell data, after the input was copied.
    StdoutCapture quiet;
    ASSERT_TRUE(c.extractCell ? this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Cells, -1)
                              : this->cutter.SetActiveScalarAttribute(1, WidgetCutter::Points, 1));
  }
  // The cut has to run again after the activation, so that its output carries the extracted array
  // before the selection copies it.
  this->cutter.GetCutter()->Update();
  vtkPolyData* cut = this->cutter.GetCutter()->GetOutput();
  // With an empty cut the point and cell counts compared below could match without proving
  // anything.
  ASSERT_GT(cut->GetNumberOfPoints(), 0);

  std::vector<WidgetCutter::ArrayInformation> points;
  for (int i : c.points)
  {
    // The name stays empty and the component count is 1 even for "E", which has three. The
    // selection must therefore go by the index alone.
    points.push_back({ i, QString(), 1 });
  }
  std::vector<WidgetCutter::ArrayInformation> cells;
  for (int i : c.cells)
  {
    cells.push_back({ i, QString(), 1 });
  }
  this->cutter.SelectFieldsToSaveForCutter(c.allFields, points, cells);
  nori::test::TempDir dir;
  const std::string path = dir.filePath("cut.vtk").toStdString();
  this->cutter.WriteTheCutterData(path);

  vtkSmartPointer<vtkPolyData> read = readBack(path);
  EXPECT_EQ(read->GetNumberOfPoints(), cut->GetNumberOfPoints());
  EXPECT_EQ(read->GetNumberOfCells(), cut->GetNumberOfCells());
  // The legacy writer puts the active attributes first, so the file's order is not compared.
  QStringList pointNames = arrayNames(read->GetPointData());
  QStringList cellNames = arrayNames(read->GetCellData());
  pointNames.sort();
  cellNames.sort();
  QStringList expectedPoints = c.pointNames;
  QStringList expectedCells = c.cellNames;
  expectedPoints.sort();
  expectedCells.sort();
  EXPECT_EQ(pointNames, expectedPoints);
  EXPECT_EQ(cellNames, expectedCells);
  // The live cut keeps all its arrays: only the frozen copy was trimmed.
  EXPECT_EQ(cut->GetPointData()->GetNumberOfArrays(), c.extractCell ? 4 : 5);
  // A point extraction gives the live cut 5 point and 2 cell arrays, a cell extraction 4 and 3.
  // These numbers hold whatever was selected for saving.
  EXPECT_EQ(cut->GetCellData()->GetNumberOfArrays(), c.extractCell ? 3 : 2);
}

// An empty list keeps the arrays of its side: points { 0, 3 } with no cells still saves "T" and
// "J". A list that matches nothing, such as { 9 }, keeps none. With all fields the lists are
// ignored and the arrays of the original input are saved, so { 4 } does not bring back the
// extracted "Y".
INSTANTIATE_TEST_SUITE_P(Cases, CutterSaveSelectionTest,
  ::testing::Values(
    SaveCase{ "points 0 and 3", false, false, { 0, 3 }, {}, { "pressure", "speed" }, { "T", "J" } },
    SaveCase{ "points 3, 0 and 4, cell 1", false, false, { 3, 0, 4 }, { 1 },
      { "pressure", "speed", "Y" }, { "J" } },
    SaveCase{ "empty lists keep all", false, false, {}, {}, { "pressure", "E", "id", "speed", "Y" },
      { "T", "J" } },
    SaveCase{ "cell 2 only keeps the extracted cell array", true, false, { 1 }, { 2 }, { "E" },
      { "Magnitude" } },
    SaveCase{ "positions outside the cut keep nothing", false, false, { 9 }, { 5 }, {}, {} },
    SaveCase{ "all fields drops a point extraction", false, true, { 4 }, { 0 },
      { "pressure", "E", "id", "speed" }, { "T", "J" } },
    SaveCase{ "all fields drops a cell extraction", true, true, {}, { 2 },
      { "pressure", "E", "id", "speed" }, { "T", "J" } }),
  [](const ::testing::TestParamInfo<SaveCase>& info) { return std::to_string(info.index); });

TEST_F(CutterFixture, SavedCopyIsFrozenAtSelection)
{
  this->update();
  this->cutAtZ(0.0);
  // Copies the output as it stands, so the slice must be up to date here; cutAtZ has just run the
  // filter.
  this->cutter.SelectFieldsToSaveForCutter(false, {}, {});
  // Moving the plane afterwards changes the cut but not the copy that is written.
  this->cutAtZ(1.25);
  double liveBounds[6];
  this->cutter.GetCutter()->GetOutput()->GetBounds(liveBounds);
  // Makes sure the live cut really moved. If it were still at 0, the checks on the file would pass
  // even without a frozen copy.
  ASSERT_NEAR(liveBounds[4], 1.25, 1e-9);

  nori::test::TempDir dir;
  const std::string path = dir.filePath("frozen.vtk").toStdString();
  this->cutter.WriteTheCutterData(path);
  vtkSmartPointer<vtkPolyData> read = readBack(path);
  ASSERT_GT(read->GetNumberOfPoints(), 0);
  double bounds[6];
  read->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], 0.0, 1e-6);
  EXPECT_NEAR(bounds[5], 0.0, 1e-6);
  EXPECT_NEAR(bounds[0], 0.0, 1e-6);
  EXPECT_NEAR(bounds[1], 4.0, 1e-6);
}

TEST_F(CutterFixture, UnwritableFileIsReportedByVtkOnly)
{
  this->update();
  // Gives the writer a selected copy to save, so that the missing folder is the obstacle and not
  // missing data.
  this->cutter.SelectFieldsToSaveForCutter(true, {}, {});
  nori::test::TempDir dir;
  const std::string path = dir.filePath("missing/folder/cut.vtk").toStdString();
  // The warning switch is global to the process, so its value is saved and put back for the tests
  // that follow. No ASSERT may stand between the two calls, since it would return early and leave
  // VTK's messages off.
  const int warnings = vtkObject::GetGlobalWarningDisplay();
  vtkObject::GlobalWarningDisplayOff();
  StdoutCapture out;
  this->cutter.WriteTheCutterData(path);
  vtkObject::SetGlobalWarningDisplay(warnings);
  EXPECT_TRUE(out.lines().isEmpty());
  EXPECT_FALSE(vtksys::SystemTools::FileExists(path, true));
}

// ---------------------------------------------------------------------------------------------
// Copies and moves

TEST_F(CutterFixture, CopiesSharePipelineAndOutliveTheSource)
{
  this->update();
  // Held on the heap so that it can be destroyed in the middle of the test, while the other owners
  // live on.
  auto copy = std::make_unique<WidgetCutter>(this->cutter);
  EXPECT_EQ(copy->GetCutter(), this->cutter.GetCutter());
  EXPECT_EQ(copy->GetPlaneWidget(), this->cutter.GetPlaneWidget());
  EXPECT_EQ(copy->GetScalarBar(), this->cutter.GetScalarBar());
  EXPECT_EQ(copy->GetPointsArrayIndexAndNames().size(), 4u);

  // The copy drives the same plane: moving it moves the source's cut.
  copy->SetPlaneNormalDirection(WidgetCutter::NormalZ);
  double center[3] = { 2.0, 2.0, -1.5 };
  copy->SetCenter(center);
  // The filter is run through the source although the copy moved the plane. The new slice at z =
  // -1.5 appears because both hold the same filter and plane.
  this->cutter.GetCutter()->Update();
  double bounds[6];
  this->cutter.GetCutter()->GetOutput()->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], -1.5, 1e-9);

  // Either may die first.
  WidgetCutter* source = new WidgetCutter(*copy);
  // The second copy was made from this one, so it must keep its own references: activation and the
  // change of widget below work after the first copy is gone.
  copy.reset();
  {
    StdoutCapture quiet;
    EXPECT_TRUE(source->SetActiveScalarAttribute(0, WidgetCutter::Points, 0));
  }
  source->SetWidgetType(WidgetCutter::BoxWidgetType);
  source->refreshWidget();
  EXPECT_EQ(this->cutter.GetBoxWidget()->GetEnabled(), 1);
  // Destroying one owner must not switch off a widget that another still uses, so the box stays
  // enabled and the cut function stays in place.
  delete source;
  EXPECT_EQ(this->cutter.GetBoxWidget()->GetEnabled(), 1);
  // The box cuts with a vtkPlanes, where the plane widget uses a single vtkPlane. The std::string
  // makes this a comparison of text and not of pointers.
  EXPECT_EQ(this->cutter.GetCutter()->GetCutFunction()->GetClassName(), std::string("vtkPlanes"));
}

TEST_F(CutterFixture, CopyAssignmentSharesAndKeepsThePlainMembers)
{
  {
    StdoutCapture quiet;
    ASSERT_TRUE(this->cutter.SetActiveScalarAttribute(3, WidgetCutter::Points, 0));
  }
  this->cutter.SetWidgetType(WidgetCutter::BoxWidgetType);
  WidgetCutter other;
  // The target already owns a complete pipeline from its construction, and the assignment replaces
  // it with the shared one.
  other = this->cutter;
  EXPECT_EQ(other.GetMapper(), this->cutter.GetMapper());
  EXPECT_EQ(other.GetLookupTable(), this->cutter.GetLookupTable());
  // scalarFieldActive and scalarRange came along.
  other.SetScalarBarRange(-9.0, 9.0);
  StdoutCapture out;
  EXPECT_TRUE(other.SetScalarBarRangeToAuto());
  // Read through the source, although the copy reset the range: the maximum returns from 9 to 4
  // here because both use one lookup table.
  EXPECT_DOUBLE_EQ(this->cutter.GetLookupTable()->GetTableRange()[1], 4.0);
  // widgetType came along: refreshWidget on the copy switches to the box.
  other.refreshWidget();
  EXPECT_EQ(this->cutter.GetBoxWidget()->GetEnabled(), 1);
  // Self-assignment must not release the shared objects before taking them over again.
  other = other;
  EXPECT_EQ(other.GetCutter(), this->cutter.GetCutter());
}

TEST_F(CutterFixture, MoveLeavesTheSourceEmpty)
{
  this->update();
  // Remembered to compare identity after the move. The pointer stays valid because the moved-to
  // cutter takes over the reference.
  vtkCutter* pipeline = this->cutter.GetCutter();
  WidgetCutter moved(std::move(this->cutter));
  EXPECT_EQ(moved.GetCutter(), pipeline);
  // Move construction empties the source, so its getters return null; code that holds a moved-from
  // cutter has to test them before use.
  EXPECT_EQ(this->cutter.GetCutter(), nullptr);
  EXPECT_EQ(this->cutter.GetPlaneWidget(), nullptr);
  EXPECT_EQ(this->cutter.GetScalarBar(), nullptr);
  EXPECT_EQ(moved.GetPlaneWidget()->GetEnabled(), 1);
  EXPECT_EQ(moved.GetPointsArrayIndexAndNames().size(), 4u);

  // Move assignment copies: both share the pipeline afterwards, and the emptied source can be
  // assigned to again.
  WidgetCutter target;
  // Unlike construction, this leaves the right-hand side usable: its filter is still the shared
  // one afterwards.
  target = std::move(moved);
  EXPECT_EQ(target.GetCutter(), pipeline);
  EXPECT_EQ(moved.GetCutter(), pipeline);
  // The target here is the fixture's emptied cutter, so assignment has to cope with null members
  // on its left side.
  this->cutter = target;
  EXPECT_EQ(this->cutter.GetCutter(), pipeline);
}

} // namespace
