// The vector field of FieldGraphGenerator: activation, the mask stride rule, both glyph
// pipelines, the level-of-detail actor, arrow size and lookup tables.
#include "FieldGraphGenerator.h"

#include "FieldGraphGeneratorTestData.h"
#include "OutputCapture.h"
#include "RenderHelpers.h"

#include <vtkArrowSource.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkIntArray.h>
#include <vtkLODActor.h>
#include <vtkLookupTable.h>
#include <vtkMapperCollection.h>
#include <vtkMaskPoints.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

using nori::FieldGraphGenerator;
using nori::test::StdoutCapture;

// Plays the host's window and interactor for the bar widgets; declared before the generator so
// that it outlives it.
struct Host
{
  // The generator is optional because the fixture constructs its host before any generator exists
  // and calls attach() later. Code that already has a generator can pass it here and be attached
  // at once.
  explicit Host(FieldGraphGenerator* generator = nullptr)
  {
    this->interactor->SetRenderWindow(this->scene.Window);
    if (generator)
    {
      this->attach(*generator);
    }
  }
  // Both bar widgets share the one interactor. The generator is handed a pointer to it, which is
  // why the host has to be destroyed after the generator.
  void attach(FieldGraphGenerator& generator)
  {
    generator.SetScalarsScalarBarWidgetInteractor(this->interactor);
    generator.SetVectorsScalarBarWidgetInteractor(this->interactor);
  }
  nori::test::RenderScene scene;
  vtkNew<vtkRenderWindowInteractor> interactor;
};

// Number of points in one default arrow. A glyph filter copies its source once per input point, so
// a glyph output should hold the kept points times this number.
vtkIdType arrowPoints()
{
  vtkNew<vtkArrowSource> arrow;
  arrow->Update();
  return arrow->GetOutput()->GetNumberOfPoints();
}

// The full-detail and coarse glyph pipelines, reached from what the generator hands out.
struct Pipelines
{
  // Walks each pipeline backwards, from the object the generator exposes to the filter feeding it:
  // glyph to mask on one side, actor to second level mapper to glyph to mask on the other.
  // SafeDownCast passes null through, so a stage that is absent or of another type leaves its
  // pointer null. Construct this after a rebuild, since the glyph has no input before the first
  // one.
  explicit Pipelines(FieldGraphGenerator& generator)
  {
    this->glyph = generator.GetArrowGlyph();
    this->mask = vtkMaskPoints::SafeDownCast(this->glyph->GetInputAlgorithm());
    this->actor = vtkLODActor::SafeDownCast(generator.GetVectorsFieldActor());
    // Item 0 is taken as the full-detail level and item 1 as the coarse one. With any other number
    // of levels both mappers stay null, and so do the coarse stages found through them.
    if (this->actor && this->actor->GetLODMappers()->GetNumberOfItems() == 2)
    {
      this->mapper =
        vtkPolyDataMapper::SafeDownCast(this->actor->GetLODMappers()->GetItemAsObject(0));
      this->coarseMapper =
        vtkPolyDataMapper::SafeDownCast(this->actor->GetLODMappers()->GetItemAsObject(1));
    }
    if (this->coarseMapper)
    {
      this->coarseGlyph = vtkGlyph3D::SafeDownCast(this->coarseMapper->GetInputAlgorithm());
    }
    if (this->coarseGlyph)
    {
      this->coarseMask = vtkMaskPoints::SafeDownCast(this->coarseGlyph->GetInputAlgorithm());
    }
  }

  // Reads the output of the last execution without calling Update(). A changed stride is therefore
  // not visible here until the generator itself runs the pipeline, which the rebuild tests depend
  // on. The mask must not be null.
  vtkIdType maskedPoints() const { return this->mask->GetOutput()->GetNumberOfPoints(); }
  vtkIdType coarseMaskedPoints() const
  {
    return this->coarseMask->GetOutput()->GetNumberOfPoints();
  }

  // Borrowed pointers into the generator's pipelines. Tests keep one Pipelines across several
  // rebuilds, so they also depend on a rebuild reusing the same filter objects.
  vtkGlyph3D* glyph = nullptr;
  vtkMaskPoints* mask = nullptr;
  vtkLODActor* actor = nullptr;
  vtkPolyDataMapper* mapper = nullptr;
  vtkPolyDataMapper* coarseMapper = nullptr;
  vtkGlyph3D* coarseGlyph = nullptr;
  vtkMaskPoints* coarseMask = nullptr;
};

// A generator attached to a host, its progress lines held back.
class FieldGraphGeneratorVectors : public ::testing::Test
{
protected:
  // Attaching happens in the body because both members are constructed by then.
  FieldGraphGeneratorVectors() { this->host.attach(this->generator); }

  // Shows DATA and builds the vector field of its array at INDEX.
  ::testing::AssertionResult showVectors(vtkDataSet* data, int index = 0,
    FieldGraphGenerator::StructureType type = FieldGraphGenerator::Points)
  {
    // The order matters: the index refers to the arrays of the current dataset, and a rebuild
    // needs an active field. Activation alone builds no glyphs, hence the separate update call.
    this->generator.SetInputDataSet(data);
    if (!this->generator.SetActiveVectorsAttribute(index, type))
    {
      return ::testing::AssertionFailure() << "SetActiveVectorsAttribute(" << index << ") refused";
    }
    this->generator.UpdateVectorsFieldActor();
    return ::testing::AssertionSuccess();
  }

  // Before the generator, so that the host outlives it.
  Host host;
  FieldGraphGenerator generator;
  // Tests that check messages open a second StdoutCapture while this one is live, so captures have
  // to nest.
  StdoutCapture quiet;
};

// Expected counts for one array size. The stride is tuples / 150000 in integer division, and the
// coarse stride is five times that. 299999 tuples give stride 1 and coarse stride 5, so 299999 and
// 60000 arrows; 300000 give 2 and 10, so 150000 and 30000. Below 150000 the stride is 0 and so is
// its multiple, so neither pipeline drops a point.
struct StrideCase
{
  vtkIdType tuples;
  vtkIdType arrows;       // kept by the full-detail mask
  vtkIdType coarseArrows; // kept by the coarse mask
};

class VectorStrideRule
  : public FieldGraphGeneratorVectors
  , public ::testing::WithParamInterface<StrideCase>
{
};

// Every stride-th point is kept from the first on; a stride of 0 keeps all of them.
TEST_P(VectorStrideRule, KeepsOneArrowPerStrideInBothPipelines)
{
  const StrideCase& c = GetParam();
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(c.tuples);
  ASSERT_TRUE(showVectors(cloud));

  Pipelines p(generator);
  ASSERT_NE(p.mask, nullptr);
  ASSERT_NE(p.coarseMask, nullptr);
  EXPECT_EQ(p.maskedPoints(), c.arrows);
  EXPECT_EQ(p.coarseMaskedPoints(), c.coarseArrows);
  // Checks that the glyph filters really ran on the masked points, not just that the masks were
  // set up.
  EXPECT_EQ(p.glyph->GetOutput()->GetNumberOfPoints(), c.arrows * arrowPoints());
  EXPECT_EQ(p.coarseGlyph->GetOutput()->GetNumberOfPoints(), c.coarseArrows * arrowPoints());
  // The kept points are the first and then every stride-th one.
  if (c.arrows > 1)
  {
    // A stride of 0 behaves like 1. Vertex i of the cloud lies at x = i, so the x coordinate of a
    // kept point is its original index: for 450000 tuples the second kept point is at x = 3.
    const vtkIdType stride = c.tuples / 150000 > 0 ? c.tuples / 150000 : 1;
    EXPECT_DOUBLE_EQ(p.mask->GetOutput()->GetPoint(0)[0], 0.0);
    EXPECT_DOUBLE_EQ(p.mask->GetOutput()->GetPoint(1)[0], static_cast<double>(stride));
  }
}

INSTANTIATE_TEST_SUITE_P(ArraySizes, VectorStrideRule,
  ::testing::Values(StrideCase{ 10, 10, 10 }, StrideCase{ 149999, 149999, 149999 },
    StrideCase{ 150000, 150000, 30000 }, StrideCase{ 299999, 299999, 60000 },
    StrideCase{ 300000, 150000, 30000 }, StrideCase{ 450000, 150000, 30000 }),
  [](const ::testing::TestParamInfo<StrideCase>& info)
  { return "Tuples" + std::to_string(info.param.tuples); });

// The host's stride of 4 has to survive two activations, each of which could apply the automatic
// rule. That rule gives 100 / 150000 = 0 and would keep all 100 points, whereas 4 keeps 25 and the
// coarse stride of 20 keeps 5.
TEST_F(FieldGraphGeneratorVectors, AStrideSetByTheHostIsNeverReplaced)
{
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(100);
  vtkNew<vtkFloatArray> other;
  other->SetName("other");
  other->SetNumberOfComponents(3);
  other->SetNumberOfTuples(100);
  other->FillValue(2.0);
  cloud->GetPointData()->AddArray(other);
  generator.SetInputDataSet(cloud);
  generator.SetMaskPointsStride(4);
  ASSERT_TRUE(generator.SetActiveVectorsAttribute(0, FieldGraphGenerator::Points));
  ASSERT_TRUE(generator.SetActiveVectorsAttribute(1, FieldGraphGenerator::Points));
  generator.UpdateVectorsFieldActor();
  Pipelines p(generator);
  EXPECT_EQ(p.maskedPoints(), 25);
  EXPECT_EQ(p.coarseMaskedPoints(), 5);
  // The second activation wins: "other" was added after "v", so it has index 1.
  EXPECT_EQ(cloud->GetPointData()->GetVectors(), other.GetPointer());
}

TEST_F(FieldGraphGeneratorVectors, TheStrideTakesEffectAtTheNextRebuild)
{
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(60);
  ASSERT_TRUE(showVectors(cloud));
  Pipelines p(generator);
  ASSERT_EQ(p.maskedPoints(), 60);
  // Setting the stride only stores it. After the rebuild stride 6 keeps 10 of 60 points, and
  // coarse stride 30 keeps points 0 and 30.
  generator.SetMaskPointsStride(6);
  EXPECT_EQ(p.maskedPoints(), 60);
  generator.UpdateVectorsFieldActor();
  EXPECT_EQ(p.maskedPoints(), 10);
  EXPECT_EQ(p.coarseMaskedPoints(), 2);
}

TEST_F(FieldGraphGeneratorVectors, ExtremeStridesKeepAtLeastTheFirstPoint)
{
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(30);
  ASSERT_TRUE(showVectors(cloud));
  Pipelines p(generator);
  ASSERT_NE(p.mask, nullptr);
  ASSERT_NE(p.coarseMask, nullptr);
  struct Case
  {
    int stride;
    vtkIdType arrows;
    vtkIdType coarseArrows;
  };
  // Zero and negative strides keep all 30 points in both pipelines. Stride 29 keeps points 0 and
  // 29, while its coarse stride of 145 keeps just the first; stride 7 keeps 0, 7, 14, 21 and 28,
  // and 35 again just the first. Five times the largest int does not fit in an int, yet the coarse
  // mask must still keep one point.
  for (const Case& c : { Case{ std::numeric_limits<int>::max(), 1, 1 }, Case{ -4, 30, 30 },
         Case{ 0, 30, 30 }, Case{ 29, 2, 1 }, Case{ 7, 5, 1 } })
  {
    generator.SetMaskPointsStride(c.stride);
    generator.UpdateVectorsFieldActor();
    EXPECT_EQ(p.maskedPoints(), c.arrows) << c.stride;
    EXPECT_EQ(p.coarseMaskedPoints(), c.coarseArrows) << c.stride;
  }
}

// One refused activation. The components describe the extra array at index 1, behind the valid "v"
// at index 0. The type is a plain int so that a case can pass a value, such as 2, that is not a
// valid structure type.
struct VectorRefusalCase
{
  const char* label;
  int components;
  int index;
  int type;
  const char* message;
};

class VectorRefusal
  : public FieldGraphGeneratorVectors
  , public ::testing::WithParamInterface<VectorRefusalCase>
{
};

TEST_P(VectorRefusal, RefusesWithItsMessageAndKeepsTheEarlierField)
{
  const VectorRefusalCase& c = GetParam();
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(20);
  vtkNew<vtkDoubleArray> candidate;
  candidate->SetName("candidate");
  candidate->SetNumberOfComponents(c.components);
  candidate->SetNumberOfTuples(20);
  // Three components of 9 have a length of about 15.6, and "v" has length 1 throughout, so a
  // candidate activated by mistake would show in the table range.
  candidate->FillValue(9.0);
  cloud->GetPointData()->AddArray(candidate);
  generator.SetInputDataSet(cloud);
  ASSERT_TRUE(generator.SetActiveVectorsAttribute(0, FieldGraphGenerator::Points));
  // Fetched before the refused call, so the range checks below look at the table the earlier field
  // set up.
  vtkLookupTable* table =
    vtkLookupTable::SafeDownCast(generator.GetVectorsFieldScalarBarActor()->GetLookupTable());
  ASSERT_NE(table, nullptr);
  {
    StdoutCapture capture;
    EXPECT_FALSE(generator.SetActiveVectorsAttribute(
      c.index, static_cast<FieldGraphGenerator::StructureType>(c.type)));
    // Compares the whole captured output, so the text must match exactly, leading space included,
    // and no further line may be printed.
    EXPECT_EQ(capture.lines(), QStringList{ c.message });
  }
  EXPECT_EQ(cloud->GetPointData()->GetVectors(), cloud->GetPointData()->GetArray("v"));
  EXPECT_DOUBLE_EQ(table->GetTableRange()[0], 1.0);
  EXPECT_DOUBLE_EQ(table->GetTableRange()[1], 1.0);
  // The earlier field is still active: it can be rebuilt without complaint.
  StdoutCapture capture;
  generator.UpdateVectorsFieldActor();
  EXPECT_TRUE(capture.lines().isEmpty());
  EXPECT_EQ(generator.GetArrowGlyph()->GetOutput()->GetNumberOfPoints(), 20 * arrowPoints());
}

// The cloud has two point arrays and no cell arrays. Index 2 is thus the first one past the end
// for points, and index 0 is already past the end for cells.
INSTANTIATE_TEST_SUITE_P(BadArrays, VectorRefusal,
  ::testing::Values(VectorRefusalCase{ "OneComponent", 1, 1, 0,
                      " To set as a vector attribute, the array must have 3 component!" },
    VectorRefusalCase{
      "TwoComponents", 2, 1, 0, " To set as a vector attribute, the array must have 3 component!" },
    VectorRefusalCase{ "FourComponents", 4, 1, 0,
      " To set as a vector attribute, the array must have 3 component!" },
    VectorRefusalCase{ "NineComponents", 9, 1, 0,
      " To set as a vector attribute, the array must have 3 component!" },
    VectorRefusalCase{ "IndexNegative", 3, -1, 0, "Error! Index illegal!" },
    VectorRefusalCase{ "IndexPastEnd", 3, 2, 0, "Error! Index illegal!" },
    VectorRefusalCase{ "CellIndexPastEnd", 3, 0, 1, "Error! Index illegal!" },
    VectorRefusalCase{ "StructureTypeTwo", 3, 1, 2, "Wrong vector structure type!" }),
  [](const ::testing::TestParamInfo<VectorRefusalCase>& info) { return info.param.label; });

TEST_F(FieldGraphGeneratorVectors, NothingIsBuiltBeforeAnActivation)
{
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(20);
  generator.SetInputDataSet(cloud);
  {
    StdoutCapture capture;
    generator.UpdateVectorsFieldActor();
    // Prints the same complaint as the update but still stores the size, which the last check of
    // this test finds again after the first rebuild.
    generator.SetArrowSize(2.0);
    EXPECT_EQ(capture.lines(), (QStringList{ "A vector field should be activated first! ",
                                 "A vector field should be activated first! " }));
  }
  // The glyph filter and the mapper exist from the start; what is missing before a rebuild is
  // their input.
  EXPECT_EQ(generator.GetArrowGlyph()->GetInputAlgorithm(), nullptr);
  ASSERT_NE(generator.GetVectorsFieldActor()->GetMapper(), nullptr);
  EXPECT_EQ(generator.GetVectorsFieldActor()->GetMapper()->GetNumberOfInputConnections(0), 0);
  // The glyph filter's own default until the first rebuild; the stored size is used then.
  EXPECT_DOUBLE_EQ(generator.GetArrowSize(), 1.0);
  ASSERT_TRUE(generator.SetActiveVectorsAttribute(0, FieldGraphGenerator::Points));
  EXPECT_DOUBLE_EQ(generator.GetArrowSize(), 1.0);
  generator.UpdateVectorsFieldActor();
  EXPECT_DOUBLE_EQ(generator.GetArrowSize(), 2.0);
}

TEST_F(FieldGraphGeneratorVectors, ArrowSizeScalesTheGlyphsOfBothPipelines)
{
  // With a single vertex the bounds of the output are those of one arrow; more vertices would add
  // their spacing to the width.
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(1);
  ASSERT_TRUE(showVectors(cloud));
  Pipelines p(generator);
  // A unit vector along x: the default arrow is one unit long, times the scale factor.
  double bounds[6];
  p.glyph->GetOutput()->GetBounds(bounds);
  // 0.6 is the size used when the host has set none. It reaches the glyph filter at the rebuild,
  // replacing the filter's own default of 1.0.
  EXPECT_NEAR(bounds[1] - bounds[0], 0.6, 1e-6);
  {
    StdoutCapture capture;
    generator.SetArrowSize(2.5); // rebuilds at once when a field is active
    EXPECT_TRUE(capture.lines().isEmpty());
  }
  EXPECT_DOUBLE_EQ(generator.GetArrowSize(), 2.5);
  // The bounds are read without an update, so the new width also shows that SetArrowSize ran both
  // pipelines.
  p.glyph->GetOutput()->GetBounds(bounds);
  EXPECT_NEAR(bounds[1] - bounds[0], 2.5, 1e-6);
  p.coarseGlyph->GetOutput()->GetBounds(bounds);
  EXPECT_NEAR(bounds[1] - bounds[0], 2.5, 1e-6);
}

TEST_F(FieldGraphGeneratorVectors, ArrowsAreColouredByLengthOverTheFiniteMagnitudeRange)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> v;
  v->SetName("v");
  v->SetNumberOfComponents(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The lengths are 5, 2, NaN and 10. The tuple with the NaN must be left out of the range, which
  // gives 2 to 10.
  const double tuples[4][3] = { { 3.0, 4.0, 0.0 }, { 0.0, 0.0, 2.0 }, { nan, 1.0, 1.0 },
    { 0.0, 10.0, 0.0 } };
  for (int i = 0; i < 4; ++i)
  {
    points->InsertNextPoint(i, 0.0, 0.0);
    v->InsertNextTuple(tuples[i]);
  }
  vtkNew<vtkPolyData> cloud;
  cloud->SetPoints(points);
  // A one-component array placed ahead of "v", so the vectors have index 1 and the index is seen
  // to count all arrays, not just those fit to be vectors.
  vtkNew<vtkIntArray> first;
  first->SetName("first");
  first->SetNumberOfTuples(4);
  cloud->GetPointData()->AddArray(first);
  cloud->GetPointData()->AddArray(v);

  generator.SetInputDataSet(cloud);
  ASSERT_TRUE(generator.SetActiveVectorsAttribute(1, FieldGraphGenerator::Points));
  EXPECT_EQ(cloud->GetPointData()->GetVectors(), v.GetPointer());
  vtkScalarsToColors* table = generator.GetVectorsFieldScalarBarActor()->GetLookupTable();
  EXPECT_DOUBLE_EQ(table->GetRange()[0], 2.0);
  EXPECT_DOUBLE_EQ(table->GetRange()[1], 10.0);

  // Overwrites the range first, so that the return to 2 and 10 proves the automatic range was
  // applied again, on the same table object.
  generator.SetScalarBarRange(0.0, 1.0, FieldGraphGenerator::VectorsField);
  EXPECT_TRUE(generator.SetScalarBarRangeToAuto(FieldGraphGenerator::VectorsField));
  EXPECT_DOUBLE_EQ(table->GetRange()[0], 2.0);
  EXPECT_DOUBLE_EQ(table->GetRange()[1], 10.0);

  generator.UpdateVectorsFieldActor();
  Pipelines p(generator);
  vtkPolyDataMapper* mapper = p.mapper;
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->GetLookupTable(), table);
  EXPECT_EQ(mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_DATA);
  // The mapper has to take its range from the table; with its own scalar range, the range set
  // through the scalar bar would not reach the arrows.
  EXPECT_TRUE(mapper->GetUseLookupTableScalarRange());
  EXPECT_TRUE(mapper->GetScalarVisibility());
  // The glyph scalars are the vector lengths, which the lookup table maps.
  vtkDataArray* scalars = p.glyph->GetOutput()->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  EXPECT_DOUBLE_EQ(scalars->GetRange()[1], 10.0);
  // The first output point belongs to the arrow of the first vertex, (3, 4, 0), whose length is 5.
  EXPECT_DOUBLE_EQ(scalars->GetTuple1(0), 5.0);
}

TEST_F(FieldGraphGeneratorVectors, TheActorDrawsTheFullDetailGlyphsWithTheCoarseOnesAsLevels)
{
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(50);
  ASSERT_TRUE(showVectors(cloud));
  Pipelines p(generator);
  ASSERT_NE(p.actor, nullptr);
  ASSERT_NE(p.mapper, nullptr);
  ASSERT_NE(p.coarseMapper, nullptr);
  EXPECT_NE(p.mapper, p.coarseMapper);
  EXPECT_EQ(p.actor->GetMapper(), p.mapper);
  EXPECT_EQ(p.mapper->GetInputAlgorithm(), p.glyph);
  EXPECT_EQ(p.coarseMapper->GetLookupTable(), p.mapper->GetLookupTable());
  // Both masks read the dataset directly. The coarse one is not chained behind the other, so its
  // stride counts original points and the two strides do not multiply.
  EXPECT_EQ(p.mask->GetInput(), cloud.GetPointer());
  EXPECT_EQ(p.coarseMask->GetInput(), cloud.GetPointer());
}

TEST_F(FieldGraphGeneratorVectors, AHostLookupTableLastsUntilTheNextRebuild)
{
  vtkSmartPointer<vtkPolyData> cloud = nori::test::makeVectorCloud(5);
  ASSERT_TRUE(showVectors(cloud));
  Pipelines p(generator);
  vtkScalarsToColors* own = generator.GetVectorsFieldScalarBarActor()->GetLookupTable();
  vtkNew<vtkLookupTable> hostTable;
  // Replaces the table of the full-detail mapper alone. The coarse mapper and the scalar bar keep
  // the generator's own table, and the next rebuild puts that one back on the full-detail mapper
  // as well.
  generator.SetVectorsLookupTable(hostTable);
  EXPECT_EQ(p.mapper->GetLookupTable(), hostTable.GetPointer());
  EXPECT_EQ(p.coarseMapper->GetLookupTable(), own);
  EXPECT_EQ(generator.GetVectorsFieldScalarBarActor()->GetLookupTable(), own);
  generator.UpdateVectorsFieldActor();
  EXPECT_EQ(p.mapper->GetLookupTable(), own);
}

TEST_F(FieldGraphGeneratorVectors, CellVectorsAreActivatedOnTheCellData)
{
  vtkSmartPointer<vtkUnstructuredGrid> grid = nori::test::makeFieldGrid();
  generator.SetInputDataSet(grid);
  // Cell arrays are ordered "cs", "cv", "ct", so index 1 is the three-component one. The point
  // arrays have a vector at index 1 too, so the check for null point vectors shows that the
  // structure type was honoured.
  ASSERT_TRUE(generator.SetActiveVectorsAttribute(1, FieldGraphGenerator::Cells));
  EXPECT_EQ(grid->GetCellData()->GetVectors(), grid->GetCellData()->GetArray("cv"));
  EXPECT_EQ(grid->GetPointData()->GetVectors(), nullptr);
  generator.UpdateVectorsFieldActor();
  Pipelines p(generator);
  EXPECT_EQ(p.mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  // The magnitude range of the cell vectors: (1.5, 2.5, 3.5) to (5.5, 5.5, 5.5).
  vtkScalarsToColors* table = generator.GetVectorsFieldScalarBarActor()->GetLookupTable();
  // The 6 x 5 x 4 points give cell centres from (0.5, 0.5, 0.5) to (4.5, 3.5, 2.5). Adding (1, 2,
  // 3) gives the two extreme vectors, with lengths of about 4.555 and 9.526. The tolerance allows
  // for "cv" being averaged from a float array.
  EXPECT_NEAR(table->GetRange()[0], std::sqrt(1.5 * 1.5 + 2.5 * 2.5 + 3.5 * 3.5), 1e-5);
  EXPECT_NEAR(table->GetRange()[1], std::sqrt(3 * 5.5 * 5.5), 1e-5);
}

} // namespace
