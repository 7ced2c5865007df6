// Dataset handling, array lists, scalar activation with component extraction and the scalar-bar
// settings of FieldGraphGenerator.
#include "FieldGraphGenerator.h"

#include "FieldGraphGeneratorTestData.h"
#include "OutputCapture.h"
#include "RenderHelpers.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkDataSetMapper.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTextProperty.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using nori::FieldGraphGenerator;
using nori::test::StdoutCapture;

// Five-line description of one array, as the generator prints it.
QStringList block(const QString& name, int size, int components, const QString& range)
{
  // The closing empty string is the blank line that separates blocks, so blocks can be chained
  // with << without adding separators. The range is passed as text because the tests compare the
  // printed digits, for example "0 22".
  return { "name = " + name, QString("size = %1").arg(size),
    QString("component = %1").arg(components), "scalar range = " + range, "" };
}

// A generator showing a fresh 6 x 5 x 4 grid (120 points, 60 cells); the description printed by
// SetInputDataSet is swallowed.
class FieldGeneratorTest : public ::testing::Test
{
protected:
  // The interactor gets its render window before the bar widgets receive the interactor. The
  // capture starts last, just before the call that prints, and ends with SetUp, so each test
  // begins with its own empty capture.
  void SetUp() override
  {
    this->grid = nori::test::makeFieldGrid();
    this->interactor->SetRenderWindow(this->scene.Window);
    this->generator.SetScalarsScalarBarWidgetInteractor(this->interactor);
    this->generator.SetVectorsScalarBarWidgetInteractor(this->interactor);
    StdoutCapture quiet;
    this->generator.SetInputDataSet(this->grid);
  }

  // These accessors return the grid's own attribute data, not copies, so a test sees at once which
  // arrays the generator appended to or removed from the host's dataset.
  vtkPointData* points() { return this->grid->GetPointData(); }
  vtkCellData* cells() { return this->grid->GetCellData(); }
  vtkLookupTable* table() { return this->generator.GetScalarsLookupTable(); }

  // The host's window and interactor, declared first so that they outlive the generator.
  nori::test::RenderScene scene;
  vtkNew<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkUnstructuredGrid> grid;
  // Destroyed first, as members go in reverse order of declaration, while the grid, interactor and
  // window it was given still exist.
  FieldGraphGenerator generator;
};

TEST(FieldGraphGeneratorConstruction, BuildsTheDefaultDisplay)
{
  FieldGraphGenerator generator;
  EXPECT_EQ(generator.GetInputData(), nullptr);
  EXPECT_EQ(generator.GetScalarBarTitle(FieldGraphGenerator::ScalarsField), "scalars field");
  EXPECT_EQ(generator.GetScalarBarTitle(FieldGraphGenerator::VectorsField), "vectors field");
  EXPECT_EQ(generator.GetScalarBarNumberOfLabels(FieldGraphGenerator::ScalarsField), 10);
  EXPECT_EQ(generator.GetScalarBarNumberOfLabels(FieldGraphGenerator::VectorsField), 10);
  EXPECT_DOUBLE_EQ(generator.GetArrowSize(), 1.0);

  vtkLookupTable* table = generator.GetScalarsLookupTable();
  ASSERT_NE(table, nullptr);
  // With 150 colours the valid table indices run from 0 to 149. The hue goes from 0.67 (blue) down
  // to 0 (red), so low values appear cold and high values warm.
  EXPECT_EQ(table->GetNumberOfColors(), 150);
  EXPECT_DOUBLE_EQ(table->GetHueRange()[0], 0.67);
  EXPECT_DOUBLE_EQ(table->GetHueRange()[1], 0.0);
  // Blue at the low end, red at the high end.
  double low[3];
  double high[3];
  table->GetTableValue(0, low);
  table->GetTableValue(149, high);
  EXPECT_GT(low[2], 0.9);
  EXPECT_LT(low[0], 0.1);
  EXPECT_GT(high[0], 0.9);
  EXPECT_LT(high[2], 0.1);

  struct Bar
  {
    vtkScalarBarActor* actor;
    double x;
  };
  // Positions are fractions of the viewport, and Position2 is the bar's width and height. The
  // scalar bar covers x 0.8 to 0.88 and the vector bar starts at 0.9, so they stand side by side
  // without overlapping.
  for (const Bar& bar : { Bar{ generator.GetScalarsFieldScalarBarActor(), 0.8 },
         Bar{ generator.GetVectorsFieldScalarBarActor(), 0.9 } })
  {
    ASSERT_NE(bar.actor, nullptr);
    EXPECT_DOUBLE_EQ(bar.actor->GetBarRatio(), 0.25);
    EXPECT_EQ(bar.actor->GetTitleTextProperty()->GetJustification(), VTK_TEXT_LEFT);
    EXPECT_DOUBLE_EQ(bar.actor->GetPosition()[0], bar.x);
    EXPECT_DOUBLE_EQ(bar.actor->GetPosition()[1], 0.1);
    EXPECT_DOUBLE_EQ(bar.actor->GetPosition2()[0], 0.08);
    EXPECT_DOUBLE_EQ(bar.actor->GetPosition2()[1], 0.7);
  }
  // The scalar bar shares the generator's table, so a range set on that table also changes the
  // bar's labels. The vector bar must have a table of its own, or setting one field's range would
  // change the other's.
  EXPECT_EQ(generator.GetScalarsFieldScalarBarActor()->GetLookupTable(), table);
  EXPECT_NE(generator.GetVectorsFieldScalarBarActor()->GetLookupTable(), table);
  EXPECT_NE(generator.GetVectorsFieldScalarBarActor()->GetLookupTable(), nullptr);

  vtkActor* geometry = generator.GetGeometryActor();
  ASSERT_NE(geometry, nullptr);
  ASSERT_NE(geometry->GetMapper(), nullptr);
  // Scalar visibility has to be off, because otherwise the mapper would colour the geometry by the
  // dataset's active scalars and hide the actor's own colour.
  EXPECT_FALSE(geometry->GetMapper()->GetScalarVisibility());
  const double* colour = geometry->GetProperty()->GetColor();
  EXPECT_NEAR(colour[0], 248.0 / 255.0, 1e-6);
  EXPECT_NEAR(colour[1], 248.0 / 255.0, 1e-6);
  EXPECT_NEAR(colour[2], 164.0 / 255.0, 1e-6);
}

TEST(FieldGraphGeneratorConstruction, WithoutADatasetEveryOperationIsAHarmlessNoOp)
{
  FieldGraphGenerator generator;
  StdoutCapture capture;
  // Passing null is accepted and prints nothing, as do the description, the array lists and the
  // geometry update. The activations and the scalar update below do print, so the two groups are
  // checked one after the other.
  generator.SetInputDataSet(nullptr);
  generator.PrintInputDataSetInformation();
  EXPECT_TRUE(generator.GetPointsArrayIndexAndNames().empty());
  EXPECT_TRUE(generator.GetCellsArrayIndexAndNames().empty());
  generator.UpdateGeometryActor();
  EXPECT_TRUE(capture.lines().isEmpty());

  EXPECT_FALSE(generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  EXPECT_FALSE(generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Cells, 0));
  EXPECT_FALSE(generator.SetActiveVectorsAttribute(0, FieldGraphGenerator::Points));
  generator.UpdateScalarFieldActor();
  // The captured lines accumulate. The list holds one message for each of the three refused
  // activations, followed by the one from UpdateScalarFieldActor, in call order.
  EXPECT_EQ(
    capture.lines(), (QStringList{ "Error! Index illegal!", "Error! Index illegal!",
                       "Error! Index illegal!", "A scalar field should be activated first! " }));
}

TEST(FieldGraphGeneratorConstruction, ADatasetTheHostReleasedReadsAsNone)
{
  FieldGraphGenerator generator;
  StdoutCapture capture;
  {
    // This smart pointer holds the dataset's one lasting reference. When the block ends the grid
    // is destroyed, and GetInputData must then give null, which means the generator observes its
    // input without owning it.
    vtkSmartPointer<vtkUnstructuredGrid> grid = nori::test::makeFieldGrid(2, 2, 2);
    generator.SetInputDataSet(grid);
    ASSERT_EQ(generator.GetInputData(), grid.GetPointer());
  }
  EXPECT_EQ(generator.GetInputData(), nullptr);
  EXPECT_TRUE(generator.GetPointsArrayIndexAndNames().empty());
  // SetInputDataSet has already printed a description, so the count is remembered and must stay
  // the same after the two calls that follow.
  const int printed = capture.lines().size();
  generator.PrintInputDataSetInformation();
  generator.UpdateGeometryActor();
  EXPECT_EQ(capture.lines().size(), printed);
  EXPECT_FALSE(generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  EXPECT_EQ(capture.lines().last(), "Error! Index illegal!");
}

TEST_F(FieldGeneratorTest, PrintsTheDatasetDescription)
{
  // An unnamed array prints an empty name; a string array gets no block.
  vtkNew<vtkIntArray> unnamed;
  unnamed->InsertNextValue(-4);
  unnamed->InsertNextValue(9);
  this->points()->AddArray(unnamed);
  vtkNew<vtkStringArray> labels;
  labels->SetName("labels");
  labels->InsertNextValue("a");
  this->cells()->AddArray(labels);

  StdoutCapture capture;
  // Setting the same dataset again prints a fresh description, which now includes the arrays added
  // above.
  this->generator.SetInputDataSet(this->grid);
  QStringList expected = { "", "", "=============================", "Input data information:", "",
    "points num = 120", "Points data array information:", "" };
  // The range of v is that of a single component, 1 to 6. The magnitude would start at sqrt(14),
  // as the auto-range test shows. The unnamed array reports its own size of 2, not the 120 points
  // of the grid.
  expected << block("s", 120, 1, "0 22") << block("v", 120, 3, "1 6")
           << block("t", 120, 9, "0 1190") << block("", 2, 1, "-4 9");
  expected << "cell num = 60"
           << ""
           << "Cells data array information:"
           << "";
  // The cell data holds four arrays at this point, but there are just three blocks, because a
  // string array has no components or range to describe as numbers.
  expected << block("cs", 60, 1, "3 19") << block("cv", 60, 3, "1.5 5.5")
           << block("ct", 60, 9, "185 1005");
  expected << "============================="
           << ""
           << "";
  EXPECT_EQ(capture.lines(), expected);
  EXPECT_EQ(this->generator.GetInputData(), this->grid.GetPointer());
}

TEST_F(FieldGeneratorTest, ListsThePointAndCellArraysInOrder)
{
  struct Expected
  {
    const char* name;
    int components;
  };
  // A failed ASSERT inside the lambda leaves the lambda, not the test, so later checks still run.
  // The size check comes first because the loop indexes both vectors.
  const auto check = [](const std::vector<FieldGraphGenerator::ArrayInformation>& list,
                       const std::vector<Expected>& expected,
                       FieldGraphGenerator::StructureType type)
  {
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
      // The index must equal the array's position, since callers hand it back to
      // SetActiveScalarAttribute.
      EXPECT_EQ(list[i].index, static_cast<int>(i));
      EXPECT_EQ(list[i].name, expected[i].name);
      EXPECT_EQ(list[i].numberOfComponents, expected[i].components);
      EXPECT_EQ(list[i].structureType, type);
    }
  };
  check(this->generator.GetPointsArrayIndexAndNames(), { { "s", 1 }, { "v", 3 }, { "t", 9 } },
    FieldGraphGenerator::Points);
  check(this->generator.GetCellsArrayIndexAndNames(), { { "cs", 1 }, { "cv", 3 }, { "ct", 9 } },
    FieldGraphGenerator::Cells);

  // The lists show the arrays present now, extracted ones included.
  StdoutCapture quiet;
  // Component 4 of the nine-component array t is appended at position 3 under the name "4", so the
  // earlier indices keep their meaning.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(2, FieldGraphGenerator::Points, 4));
  check(this->generator.GetPointsArrayIndexAndNames(),
    { { "s", 1 }, { "v", 3 }, { "t", 9 }, { "4", 1 } }, FieldGraphGenerator::Points);
}

TEST_F(FieldGeneratorTest, AOneComponentArrayBecomesTheActiveScalarsAsItIs)
{
  StdoutCapture capture;
  // The component argument is not looked at for a one-component array.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 7));
  EXPECT_TRUE(capture.lines().isEmpty());
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 3);
  EXPECT_EQ(this->points()->GetScalars(), this->points()->GetArray("s"));
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[1], 22.0);
}

// The unnamed namespace keeps this type separate from the struct of the same name in the component
// extraction tests, which has other fields. Without it the two definitions would clash in one
// program.
struct ExtractionCase
{
  const char* label;
  int index;
  FieldGraphGenerator::StructureType type;
  int component;
  const char* expectedName;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one inherited from the fixture.
class FieldGeneratorExtraction
  : public FieldGeneratorTest
  , public ::testing::WithParamInterface<ExtractionCase>
{
};

TEST_P(FieldGeneratorExtraction, AppendsTheComponentAsTheActiveScalars)
{
  const ExtractionCase& c = GetParam();
  // Both branches are cast to the common base, because the conditional operator cannot combine
  // pointers to two sibling classes by itself.
  vtkDataSetAttributes* data = c.type == FieldGraphGenerator::Points
                                 ? static_cast<vtkDataSetAttributes*>(this->points())
                                 : static_cast<vtkDataSetAttributes*>(this->cells());
  // The source is fetched before the activation. Its pointer stays good because extraction appends
  // a new array and leaves the existing ones in place.
  vtkDataArray* source = data->GetArray(c.index);
  const int n = source->GetNumberOfComponents();

  StdoutCapture capture;
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(c.index, c.type, c.component));
  // Three arrays become four, and the new one is at index 3. It is read by position so that its
  // name can be checked separately.
  ASSERT_EQ(data->GetNumberOfArrays(), 4);
  vtkDataArray* extracted = data->GetArray(3);
  ASSERT_NE(extracted, nullptr);
  EXPECT_STREQ(extracted->GetName(), c.expectedName);
  EXPECT_TRUE(extracted->IsA("vtkDoubleArray"));
  EXPECT_EQ(extracted->GetNumberOfComponents(), 1);
  EXPECT_EQ(data->GetScalars(), extracted);
  ASSERT_EQ(extracted->GetNumberOfTuples(), source->GetNumberOfTuples());
  // The sum of squares is built for each tuple and then replaced by the plain component unless the
  // row asks for -1. A point vector (1, 2, 3), for instance, has magnitude sqrt(14), about 3.74.
  for (vtkIdType i = 0; i < source->GetNumberOfTuples(); ++i)
  {
    double expected = 0.0;
    for (int k = 0; k < n; ++k)
    {
      expected += source->GetComponent(i, k) * source->GetComponent(i, k);
    }
    expected = c.component >= 0 ? source->GetComponent(i, c.component) : std::sqrt(expected);
    ASSERT_DOUBLE_EQ(extracted->GetComponent(i, 0), expected) << "tuple " << i;
  }
  const double* range = extracted->GetRange(0);
  // Activation also sets the lookup table to the range of the extracted array, not to that of its
  // multi-component source.
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[0], range[0]);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[1], range[1]);

  QStringList expectedLines = { QString(" nComponents = %1").arg(n),
    QString(" nTuples = %1").arg(source->GetNumberOfTuples()),
    c.component >= 0 ? QString("extract comp =  %1").arg(c.component) : QString("magnitude ") };
  if (c.type == FieldGraphGenerator::Cells)
  {
    // A default stream prints doubles with up to six significant digits and no trailing zeros, the
    // form the generator's descriptions take, so 1.5 reads "1.5" and 3.0 reads "3". Cell
    // extractions print this extra block, while point extractions stop after the three extraction
    // lines.
    std::ostringstream rangeText;
    rangeText << range[0] << " " << range[1];
    expectedLines << block(c.expectedName, 60, 1, QString::fromStdString(rangeText.str()));
  }
  EXPECT_EQ(capture.lines(), expectedLines);

  // The next activation removes the extracted array before anything else.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, c.type, 0));
  EXPECT_EQ(data->GetNumberOfArrays(), 3);
  EXPECT_EQ(data->GetArray(c.expectedName), nullptr);
  EXPECT_EQ(data->GetScalars(), data->GetArray(0));
}

INSTANTIATE_TEST_SUITE_P(PointsAndCells, FieldGeneratorExtraction,
  ::testing::Values(ExtractionCase{ "PointX", 1, FieldGraphGenerator::Points, 0, "X" },
    ExtractionCase{ "PointY", 1, FieldGraphGenerator::Points, 1, "Y" },
    ExtractionCase{ "PointZ", 1, FieldGraphGenerator::Points, 2, "Z" },
    ExtractionCase{ "PointMagnitude", 1, FieldGraphGenerator::Points, -1, "Magnitude" },
    ExtractionCase{ "PointTensor3", 2, FieldGraphGenerator::Points, 3, "3" },
    ExtractionCase{ "PointTensorMagnitude", 2, FieldGraphGenerator::Points, -1, "Magnitude" },
    ExtractionCase{ "CellY", 1, FieldGraphGenerator::Cells, 1, "Y" },
    ExtractionCase{ "CellMagnitude", 1, FieldGraphGenerator::Cells, -1, "Magnitude" },
    ExtractionCase{ "CellTensor8", 2, FieldGraphGenerator::Cells, 8, "8" }),
  [](const ::testing::TestParamInfo<ExtractionCase>& info) { return info.param.label; });

TEST_F(FieldGeneratorTest, AOneComponentCellArrayIsDescribedWhenActivated)
{
  StdoutCapture capture;
  // The component -5 is ignored for a one-component array. Unlike the same activation on point
  // data, which is silent, this one prints a heading and a description block.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Cells, -5));
  QStringList expected = { "Current using cells scalar field information:(original) " };
  expected << block("cs", 60, 1, "3 19");
  EXPECT_EQ(capture.lines(), expected);
  EXPECT_EQ(this->cells()->GetScalars(), this->cells()->GetArray("cs"));
  // Activating cell data must not make a point array active, because a dataset keeps separate
  // active scalars for points and cells.
  EXPECT_EQ(this->points()->GetScalars(), nullptr);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[0], 3.0);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[1], 19.0);
}

TEST_F(FieldGeneratorTest, TheMapperFollowsThePointOrCellDataOfTheActiveArray)
{
  StdoutCapture quiet;
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Cells, 0));
  this->generator.UpdateScalarFieldActor();
  // The mapper is fetched after UpdateScalarFieldActor, since the scalar actor has none before its
  // first successful update.
  vtkMapper* mapper = this->generator.GetScalarsFieldActor()->GetMapper();
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->GetInput(), this->grid.GetPointer());
  EXPECT_EQ(mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  EXPECT_EQ(mapper->GetLookupTable(), this->table());
  // With this flag the colours follow the table's range instead of the mapper's own, so changing
  // the range on the table is enough to recolour the field.
  EXPECT_TRUE(mapper->GetUseLookupTableScalarRange());
  EXPECT_TRUE(mapper->GetScalarVisibility());
  EXPECT_EQ(
    this->generator.GetScalarsFieldActor()->GetProperty()->GetRepresentation(), VTK_SURFACE);

  // There is no second UpdateScalarFieldActor here: the activation itself must switch the existing
  // mapper from cell to point data, or the mapper would keep colouring by the cell scalars.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, 2));
  EXPECT_EQ(mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_DATA);
}

struct RefusalCase
{
  const char* label;
  int index;
  // Held as an int so that a row can also carry numbers that match neither Points (0) nor Cells
  // (1).
  int type;
  int component;
  const char* message;
};

class FieldGeneratorRefusal
  : public FieldGeneratorTest
  , public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(FieldGeneratorRefusal, RefusesWithItsMessageAndChangesNothing)
{
  const RefusalCase& c = GetParam();
  StdoutCapture capture;
  EXPECT_FALSE(this->generator.SetActiveScalarAttribute(
    c.index, static_cast<FieldGraphGenerator::StructureType>(c.type), c.component));
  EXPECT_EQ(capture.lines(), QStringList{ c.message });
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 3);
  EXPECT_EQ(this->cells()->GetNumberOfArrays(), 3);
  EXPECT_EQ(this->points()->GetScalars(), nullptr);
  EXPECT_EQ(this->cells()->GetScalars(), nullptr);
  // No scalar field became active.
  EXPECT_FALSE(this->generator.SetScalarBarRangeToAuto(FieldGraphGenerator::ScalarsField));
}

// Valid array indices are 0 to 2 in both attribute sets, and valid components run from -1 to the
// component count minus 1. For the nine-component array 8 is the last one, so 9 is refused. The
// component message reports both the requested index and the count.
INSTANTIATE_TEST_SUITE_P(BadArguments, FieldGeneratorRefusal,
  ::testing::Values(RefusalCase{ "PointIndexNegative", -1, 0, 0, "Error! Index illegal!" },
    RefusalCase{ "PointIndexPastEnd", 3, 0, 0, "Error! Index illegal!" },
    RefusalCase{ "CellIndexNegative", -1, 1, 0, "Error! Index illegal!" },
    RefusalCase{ "CellIndexPastEnd", 3, 1, 0, "Error! Index illegal!" },
    RefusalCase{ "PointComponentBelowMinusOne", 1, 0, -2,
      "Error! Extracting component index is -2, current array component is 3" },
    RefusalCase{ "PointComponentPastEnd", 1, 0, 3,
      "Error! Extracting component index is 3, current array component is 3" },
    RefusalCase{ "CellTensorComponentPastEnd", 2, 1, 9,
      "Error! Extracting component index is 9, current array component is 9" },
    RefusalCase{ "StructureTypeTwo", 0, 2, 0, "Wrong structure type" },
    RefusalCase{ "StructureTypeNegative", 0, -1, 0, "Wrong structure type" }),
  [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

TEST_F(FieldGeneratorTest, EveryActivationFirstRemovesTheEarlierExtraction)
{
  StdoutCapture quiet;
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, 0));
  ASSERT_EQ(this->points()->GetNumberOfArrays(), 4);
  // An activation of the cell data removes the point data's extraction too.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Cells, 0));
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 3);
  ASSERT_EQ(this->cells()->GetNumberOfArrays(), 4);
  // Position 3 holds the extracted array until step one removes it: then it is past the end,
  // and the failure leaves the field active.
  EXPECT_FALSE(this->generator.SetActiveScalarAttribute(3, FieldGraphGenerator::Cells, 0));
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 3);
  EXPECT_EQ(this->cells()->GetNumberOfArrays(), 3);
  EXPECT_TRUE(this->generator.SetScalarBarRangeToAuto(FieldGraphGenerator::ScalarsField));

  // A call with a wrong structure type removes the earlier extraction as well.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(2, FieldGraphGenerator::Points, -1));
  ASSERT_EQ(this->points()->GetNumberOfArrays(), 4);
  EXPECT_FALSE(this->generator.SetActiveScalarAttribute(
    0, static_cast<FieldGraphGenerator::StructureType>(2), 0));
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 3);
}

TEST_F(FieldGeneratorTest, AStringArrayPositionIsRefused)
{
  vtkNew<vtkStringArray> labels;
  labels->SetName("labels");
  labels->SetNumberOfValues(120);
  this->points()->AddArray(labels);
  StdoutCapture capture;
  // Positions count string arrays too, so 3 does name an array here, but not a numeric one. Both
  // activations treat it like an index past the end and leave the array in place.
  EXPECT_FALSE(this->generator.SetActiveScalarAttribute(3, FieldGraphGenerator::Points, 0));
  EXPECT_FALSE(this->generator.SetActiveVectorsAttribute(3, FieldGraphGenerator::Points));
  EXPECT_EQ(capture.lines(), (QStringList{ "Error! Index illegal!", "Error! Index illegal!" }));
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 4);
}

TEST_F(FieldGeneratorTest, OnlyArraysTheGeneratorAddedAreEverRemoved)
{
  StdoutCapture quiet;
  // The host removes an array in front of the extracted one: the remembered position now
  // names nothing, and the extracted array sits one place earlier.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(2, FieldGraphGenerator::Points, 0));
  this->points()->RemoveArray("s");
  vtkNew<vtkDoubleArray> hostArray;
  hostArray->SetName("host");
  hostArray->SetNumberOfTuples(120);
  hostArray->FillValue(5.0);
  this->points()->AddArray(hostArray);
  ASSERT_EQ(this->points()->GetNumberOfArrays(), 4); // v, t, X, host
  // Index 0 now means v, because s is gone. X is removed first and then component 1 of v is
  // appended as Y, so the count stays at 4.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 1));
  ASSERT_EQ(this->points()->GetNumberOfArrays(), 4); // v, t, host, Y
  EXPECT_EQ(this->points()->GetArray("host"), hostArray.GetPointer());
  EXPECT_EQ(this->points()->GetArray("X"), nullptr);
  EXPECT_NE(this->points()->GetArray("Y"), nullptr);
}

TEST_F(FieldGeneratorTest, ANewDatasetKeepsAllOfItsArrays)
{
  StdoutCapture quiet;
  // This leaves Magnitude at position 3 of the first grid. The generator must forget it when the
  // dataset changes, or the next activation would look for it in the wrong dataset.
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, -1));
  // Another dataset with four arrays: the old remembered position 3 names a host array there.
  vtkSmartPointer<vtkUnstructuredGrid> other = nori::test::makeFieldGrid(3, 3, 3);
  vtkNew<vtkDoubleArray> fourth;
  fourth->SetName("fourth");
  fourth->SetNumberOfTuples(27);
  other->GetPointData()->AddArray(fourth);
  vtkNew<vtkDoubleArray> cellFourth;
  cellFourth->SetName("cellFourth");
  cellFourth->SetNumberOfTuples(8);
  other->GetCellData()->AddArray(cellFourth);
  this->generator.SetInputDataSet(other);

  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Cells, 2));
  EXPECT_EQ(other->GetPointData()->GetNumberOfArrays(), 4);
  EXPECT_EQ(other->GetPointData()->GetArray("fourth"), fourth.GetPointer());
  ASSERT_EQ(other->GetCellData()->GetNumberOfArrays(), 5);
  // The new grid's cell data already has four arrays, so the extraction lands at position 4, and
  // the host's array at position 3 keeps its place.
  EXPECT_STREQ(other->GetCellData()->GetArray(4)->GetName(), "Z");

  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  EXPECT_EQ(other->GetPointData()->GetNumberOfArrays(), 4);
  EXPECT_EQ(other->GetPointData()->GetArray("fourth"), fourth.GetPointer());
  EXPECT_EQ(other->GetCellData()->GetNumberOfArrays(), 4);
  EXPECT_EQ(other->GetCellData()->GetArray("cellFourth"), cellFourth.GetPointer());
  // The first dataset keeps what was extracted from it.
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 4);
  EXPECT_NE(this->points()->GetArray("Magnitude"), nullptr);
}

TEST_F(FieldGeneratorTest, AnExtractionNeverReplacesAHostArrayOfTheSameName)
{
  // Adding an array to VTK attribute data replaces an existing one of the same name. An extraction
  // simply named Y would therefore discard this array, so a free name such as Y_1 is needed.
  vtkNew<vtkDoubleArray> hostY;
  hostY->SetName("Y");
  hostY->SetNumberOfTuples(120);
  hostY->FillValue(-3.0);
  this->points()->AddArray(hostY);
  StdoutCapture quiet;
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, 1));
  ASSERT_EQ(this->points()->GetNumberOfArrays(), 5);
  EXPECT_EQ(this->points()->GetArray("Y"), hostY.GetPointer());
  vtkDataArray* extracted = this->points()->GetArray(4);
  EXPECT_STREQ(extracted->GetName(), "Y_1");
  EXPECT_EQ(this->points()->GetScalars(), extracted);
  // The host's array is filled with -3, a value the second component of v does not take at this
  // tuple, so the check tells the extracted data from the host's.
  EXPECT_EQ(extracted->GetComponent(7, 0), this->points()->GetArray("v")->GetComponent(7, 1));
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  EXPECT_EQ(this->points()->GetNumberOfArrays(), 4);
  EXPECT_EQ(this->points()->GetArray("Y"), hostY.GetPointer());
}

TEST_F(FieldGeneratorTest, ExtractedArraysOutliveTheGenerator)
{
  vtkDataArray* extracted = nullptr;
  {
    FieldGraphGenerator shortLived;
    StdoutCapture quiet;
    shortLived.SetInputDataSet(this->grid);
    ASSERT_TRUE(shortLived.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, 2));
    // This connects the grid to a mapper inside the short-lived generator, so the count of 1
    // checked for the grid below also shows that this connection is released.
    shortLived.UpdateGeometryActor();
    extracted = this->points()->GetArray("Z");
  }
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(this->points()->GetArray(3), extracted);
  // The one remaining reference is the dataset's. The grid's count is likewise 1, held by the
  // fixture's smart pointer, although the fixture's own generator still has the grid as its input.
  EXPECT_EQ(extracted->GetReferenceCount(), 1);
  EXPECT_EQ(this->grid->GetReferenceCount(), 1);
}

TEST(FieldGraphGeneratorScalarBars, TitleAndLabelsGoToTheChosenBar)
{
  FieldGraphGenerator generator;
  // The non-ASCII characters check the conversion in both directions: the bar stores the title as
  // UTF-8 bytes, and the getter must turn them back into the same QString.
  const QString title = QString::fromUtf8("|E| in V/m \u00b5\u00c4");
  generator.SetScalarBarTitle(title, FieldGraphGenerator::VectorsField);
  EXPECT_EQ(generator.GetScalarBarTitle(FieldGraphGenerator::VectorsField), title);
  EXPECT_EQ(generator.GetScalarBarTitle(FieldGraphGenerator::ScalarsField), "scalars field");
  EXPECT_EQ(generator.GetVectorsFieldScalarBarActor()->GetTitle(), title.toStdString());

  struct LabelCase
  {
    int requested;
    int kept;
  };
  // The label count is kept within 0 to 64, so 100 becomes 64 and -3 becomes 0. The last pass
  // leaves the scalar bar at 0, which the final checks of this test rely on.
  for (const LabelCase& c : { LabelCase{ 5, 5 }, LabelCase{ 100, 64 }, LabelCase{ -3, 0 } })
  {
    generator.SetScalarBarNumberOfLabels(c.requested, FieldGraphGenerator::ScalarsField);
    EXPECT_EQ(generator.GetScalarBarNumberOfLabels(FieldGraphGenerator::ScalarsField), c.kept);
    EXPECT_EQ(generator.GetScalarBarNumberOfLabels(FieldGraphGenerator::VectorsField), 10);
  }

  // Any other field type: nothing set, and the getters' neutral answers.
  const auto other = static_cast<FieldGraphGenerator::FieldType>(2);
  generator.SetScalarBarTitle("ignored", other);
  generator.SetScalarBarNumberOfLabels(3, other);
  generator.SetScalarBarRange(1.0, 2.0, other);
  EXPECT_EQ(generator.GetScalarBarTitle(other), QString());
  EXPECT_EQ(generator.GetScalarBarNumberOfLabels(other), -1);
  EXPECT_EQ(generator.GetScalarBarRange(other), nullptr);
  // For an unknown field type the result is true although nothing was changed, so true does not
  // prove that a range was set.
  EXPECT_TRUE(generator.SetScalarBarRangeToAuto(other));
  EXPECT_EQ(generator.GetScalarBarTitle(FieldGraphGenerator::VectorsField), title);
  EXPECT_EQ(generator.GetScalarBarNumberOfLabels(FieldGraphGenerator::ScalarsField), 0);
  EXPECT_EQ(generator.GetScalarBarNumberOfLabels(FieldGraphGenerator::VectorsField), 10);
}

TEST(FieldGraphGeneratorScalarBars, AutoRangeNeedsAnActiveAttribute)
{
  FieldGraphGenerator generator;
  StdoutCapture capture;
  // False here means that no attribute was activated for that field. Each field is checked
  // separately and prints its own message.
  EXPECT_FALSE(generator.SetScalarBarRangeToAuto(FieldGraphGenerator::ScalarsField));
  EXPECT_FALSE(generator.SetScalarBarRangeToAuto(FieldGraphGenerator::VectorsField));
  EXPECT_EQ(capture.lines(), (QStringList{ "Error, scalars attribute must be set !",
                               "Error, vectors attribute must be set !" }));
}

TEST_F(FieldGeneratorTest, AutoRangeRestoresTheActiveArraysRange)
{
  StdoutCapture quiet;
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  ASSERT_TRUE(this->generator.SetActiveVectorsAttribute(1, FieldGraphGenerator::Points));
  // The vector table is reached through its bar, which returns the base class for colour maps.
  // SafeDownCast gives null for another kind of map, hence the check below.
  auto* vectorsTable =
    vtkLookupTable::SafeDownCast(this->generator.GetVectorsFieldScalarBarActor()->GetLookupTable());
  ASSERT_NE(vectorsTable, nullptr);

  // Both ranges differ from those of the data, so the resets below have something to undo, and a
  // range written to the wrong table would be noticed.
  this->generator.SetScalarBarRange(-5.0, 5.0, FieldGraphGenerator::ScalarsField);
  this->generator.SetScalarBarRange(7.0, 8.0, FieldGraphGenerator::VectorsField);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[0], -5.0);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[1], 5.0);
  EXPECT_DOUBLE_EQ(vectorsTable->GetTableRange()[0], 7.0);
  EXPECT_DOUBLE_EQ(vectorsTable->GetTableRange()[1], 8.0);

  EXPECT_TRUE(this->generator.SetScalarBarRangeToAuto(FieldGraphGenerator::ScalarsField));
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(this->table()->GetTableRange()[1], 22.0);
  // The vectors' bar is untouched by the scalars' reset, then gets the magnitude range.
  EXPECT_DOUBLE_EQ(vectorsTable->GetTableRange()[0], 7.0);
  EXPECT_TRUE(this->generator.SetScalarBarRangeToAuto(FieldGraphGenerator::VectorsField));
  // Vectors are coloured by length, so the range is that of the magnitude: from (1, 2, 3), about
  // 3.742, to (6, 6, 6), about 10.392.
  EXPECT_NEAR(vectorsTable->GetTableRange()[0], std::sqrt(1.0 + 4.0 + 9.0), 1e-6);
  EXPECT_NEAR(vectorsTable->GetTableRange()[1], std::sqrt(36.0 + 36.0 + 36.0), 1e-6);
}

TEST_F(FieldGeneratorTest, GetScalarBarRangeReportsTheMappersOwnRange)
{
  StdoutCapture quiet;
  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  this->generator.UpdateScalarFieldActor();
  this->generator.SetScalarBarRange(-5.0, 5.0, FieldGraphGenerator::ScalarsField);
  const double* range = this->generator.GetScalarBarRange(FieldGraphGenerator::ScalarsField);
  ASSERT_NE(range, nullptr);
  const double* mapperRange = this->generator.GetScalarsFieldActor()->GetMapper()->GetScalarRange();
  // The two pointers are compared, not the numbers behind them: the getter hands out the mapper's
  // own storage. The range -5 to 5 was written to the lookup table, so this test does not expect
  // to find it here.
  EXPECT_EQ(range, mapperRange);
  EXPECT_NE(this->generator.GetScalarBarRange(FieldGraphGenerator::VectorsField), nullptr);
}

TEST_F(FieldGeneratorTest, AHostLookupTableIsHeldAndUsedFromTheNextUpdate)
{
  StdoutCapture quiet;
  // Created with a plain New, the table starts with one reference, owned by this test. The
  // generator and the bar add two, and Delete then gives up the test's own, which leaves the 2
  // checked below.
  vtkLookupTable* hostTable = vtkLookupTable::New();
  hostTable->SetHueRange(0.3, 0.3);
  hostTable->Build();
  this->generator.SetScalarsLookupTable(hostTable);
  hostTable->Delete(); // the generator's reference keeps it alive
  ASSERT_EQ(this->generator.GetScalarsLookupTable(), hostTable);
  EXPECT_EQ(hostTable->GetReferenceCount(), 2); // the generator and the bar
  EXPECT_EQ(this->generator.GetScalarsFieldScalarBarActor()->GetLookupTable(), hostTable);

  ASSERT_TRUE(this->generator.SetActiveScalarAttribute(0, FieldGraphGenerator::Points, 0));
  // The activation must write its range to the host's table, not to the default one that was
  // replaced.
  EXPECT_DOUBLE_EQ(hostTable->GetTableRange()[1], 22.0);
  this->generator.SetScalarBarRange(2.0, 3.0, FieldGraphGenerator::ScalarsField);
  EXPECT_DOUBLE_EQ(hostTable->GetTableRange()[0], 2.0);
  this->generator.UpdateScalarFieldActor();
  // The mapper takes the table at this update and adds a third reference, which the last count of
  // this test includes.
  EXPECT_EQ(this->generator.GetScalarsFieldActor()->GetMapper()->GetLookupTable(), hostTable);

  // A null table is ignored; setting the same table again keeps exactly one reference.
  this->generator.SetScalarsLookupTable(nullptr);
  this->generator.SetScalarsLookupTable(hostTable);
  EXPECT_EQ(this->generator.GetScalarsLookupTable(), hostTable);
  EXPECT_EQ(hostTable->GetReferenceCount(), 3); // generator, bar, mapper
}

TEST_F(FieldGeneratorTest, UpdateScalarFieldActorNeedsAnActivation)
{
  StdoutCapture capture;
  this->generator.UpdateScalarFieldActor();
  EXPECT_EQ(capture.lines(), QStringList{ "A scalar field should be activated first! " });
  // The scalar actor has no mapper until a field is active and updated, unlike the geometry actor,
  // which has one from construction.
  EXPECT_EQ(this->generator.GetScalarsFieldActor()->GetMapper(), nullptr);
}

TEST_F(FieldGeneratorTest, TheGeometryActorShowsTheDatasetInItsColour)
{
  this->generator.UpdateGeometryActor();
  vtkMapper* mapper = this->generator.GetGeometryActor()->GetMapper();
  EXPECT_EQ(mapper->GetInput(), this->grid.GetPointer());
  // The colour goes straight to the actor's property, so no further UpdateGeometryActor call is
  // needed for it to take effect.
  this->generator.SetGeometryActorColor(0.1, 0.2, 0.3);
  const double* colour = this->generator.GetGeometryActor()->GetProperty()->GetColor();
  EXPECT_DOUBLE_EQ(colour[0], 0.1);
  EXPECT_DOUBLE_EQ(colour[1], 0.2);
  EXPECT_DOUBLE_EQ(colour[2], 0.3);
}

} // namespace
