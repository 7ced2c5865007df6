// What the host sees: the geometry, scalar and vector field actors and both scalar bars rendered
// offscreen, checked by their pixels.
#include "FieldGraphGenerator.h"

#include "FieldGraphGeneratorTestData.h"
#include "OutputCapture.h"
#include "RenderHelpers.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using nori::FieldGraphGenerator;
using nori::test::countPixels;
using nori::test::StdoutCapture;

bool isBlue(int r, int g, int b)
{
  return b > 150 && b > r + 80 && b > g + 40;
}

bool isRed(int r, int g, int b)
{
  return r > 150 && r > b + 80 && r > g + 40;
}

bool isGreen(int r, int g, int b)
{
  return g > 150 && g > r + 60 && g > b + 60;
}

bool isPaint(int r, int g, int b)
{
  return r < 235 || g < 235 || b < 235;
}

// A 400 x 400 white scene whose camera looks down -z at the 6 x 5 x 4 grid, which fills the
// left half (x pixels about 0..200, y about 120..280) and leaves the bars' strip at the right
// free. The host objects are declared before the generator so that they outlive it.
class FieldRenderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->grid = nori::test::makeFieldGrid();
    this->interactor->SetRenderWindow(this->scene.Window);
    vtkCamera* camera = this->scene.Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(5.0, 2.0, 1.5);
    camera->SetPosition(5.0, 2.0, 30.0);
    camera->SetViewUp(0.0, 1.0, 0.0);
    camera->SetParallelScale(5.0);
    this->scene.Renderer->ResetCameraClippingRange(-1.0, 6.0, -1.0, 5.0, -1.0, 4.0);
    StdoutCapture quiet;
    this->generator.SetInputDataSet(this->grid);
    this->generator.SetScalarsScalarBarWidgetInteractor(this->interactor);
    this->generator.SetVectorsScalarBarWidgetInteractor(this->interactor);
  }

  vtkSmartPointer<vtkImageData> render(const std::string& name)
  {
    vtkSmartPointer<vtkImageData> image = nori::test::grabImage(this->scene.Window);
    const std::string path = nori::test::writePng(image, name);
    std::cout << "wrote " << path << std::endl;
    return image;
  }

  nori::test::RenderScene scene{ 400, 400 };
  vtkNew<vtkRenderWindowInteractor> interactor;
  vtkSmartPointer<vtkUnstructuredGrid> grid;
  FieldGraphGenerator generator;
};

TEST_F(FieldRenderTest, TheGeometryShowsInPaleYellow)
{
  this->generator.UpdateGeometryActor();
  this->scene.Renderer->AddActor(this->generator.GetGeometryActor());
  vtkSmartPointer<vtkImageData> image = this->render("field_geometry");
  // The front face, lit head-on, keeps the actor's colour; scalars do not colour it.
  EXPECT_GT(nori::test::countColor(image, { 248, 248, 164 }, 12, 10, 130, 190, 270), 6000);
  EXPECT_EQ(countPixels(image, isBlue), 0);
  EXPECT_EQ(countPixels(image, isRed), 0);
  // Outside the grid stays background.
  EXPECT_EQ(countPixels(image, isPaint, 220, 0, 400, 400), 0);

  this->generator.SetGeometryActorColor(0.0, 0.0, 1.0);
  image = this->render("field_geometry_blue");
  EXPECT_GT(countPixels(image, isBlue, 10, 130, 190, 270), 6000);
}

struct ColouringCase
{
  const char* label;
  int component;
  // A box at the low end and its colour, and a box expected red (high end): x0, y0, x1, y1.
  int low[4];
  bool (*lowColour)(int, int, int);
  int red[4];
};

class FieldRenderColouring
  : public FieldRenderTest
  , public ::testing::WithParamInterface<ColouringCase>
{
};

TEST_P(FieldRenderColouring, ColoursTheFieldByTheChosenComponentAndShowsItsBar)
{
  const ColouringCase& c = GetParam();
  {
    StdoutCapture quiet;
    ASSERT_TRUE(
      this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, c.component));
    this->generator.UpdateScalarFieldActor();
  }
  this->scene.Renderer->AddActor(this->generator.GetScalarsFieldActor());
  vtkSmartPointer<vtkImageData> image = this->render(std::string("field_scalar_") + c.label);

  const int boxArea = 20 * 20;
  EXPECT_GT(countPixels(image, c.lowColour, c.low[0], c.low[1], c.low[2], c.low[3]), boxArea / 2);
  EXPECT_EQ(countPixels(image, isRed, c.low[0], c.low[1], c.low[2], c.low[3]), 0);
  EXPECT_GT(countPixels(image, isRed, c.red[0], c.red[1], c.red[2], c.red[3]), boxArea / 2);
  EXPECT_EQ(countPixels(image, isBlue, c.red[0], c.red[1], c.red[2], c.red[3]), 0);

  // The scalar bar stands at x 0.8 .. 0.88 of the view and shows both ends of the colours;
  // the vector bar's strip beside it stays empty.
  EXPECT_GT(countPixels(image, isBlue, 320, 40, 352, 320), 20);
  EXPECT_GT(countPixels(image, isRed, 320, 40, 352, 320), 20);
  EXPECT_EQ(countPixels(image, isPaint, 360, 0, 400, 400), 0);
}

// Component X grows to the right, Y upwards. The magnitude grows towards the upper right; its
// minimum lies on the hidden back face, so the visible low corner is green, not blue.
INSTANTIATE_TEST_SUITE_P(Components, FieldRenderColouring,
  ::testing::Values(ColouringCase{ "X", 0, { 5, 180, 25, 200 }, isBlue, { 175, 180, 195, 200 } },
    ColouringCase{ "Y", 1, { 80, 125, 100, 145 }, isBlue, { 80, 255, 100, 275 } },
    ColouringCase{ "Magnitude", -1, { 5, 125, 25, 145 }, isGreen, { 175, 255, 195, 275 } }),
  [](const ::testing::TestParamInfo<ColouringCase>& info) { return info.param.label; });

TEST_F(FieldRenderTest, TheScalarBarRangeRecoloursAtTheNextRender)
{
  {
    StdoutCapture quiet;
    ASSERT_TRUE(this->generator.SetActiveScalarAttribute(1, FieldGraphGenerator::Points, 0));
    this->generator.UpdateScalarFieldActor();
  }
  this->scene.Renderer->AddActor(this->generator.GetScalarsFieldActor());
  // Everything at or below the low end of the table: the whole face turns blue.
  this->generator.SetScalarBarRange(100.0, 200.0, FieldGraphGenerator::ScalarsField);
  vtkSmartPointer<vtkImageData> image = this->render("field_scalar_range_low");
  EXPECT_EQ(countPixels(image, isRed, 0, 0, 300, 400), 0);
  EXPECT_GT(countPixels(image, isBlue, 10, 130, 190, 270), 6000);

  ASSERT_TRUE(this->generator.SetScalarBarRangeToAuto(FieldGraphGenerator::ScalarsField));
  image = this->render("field_scalar_range_auto");
  EXPECT_GT(countPixels(image, isRed, 150, 130, 200, 270), 500);
}

TEST_F(FieldRenderTest, ArrowsAppearWithTheVectorFieldAndItsBar)
{
  {
    StdoutCapture quiet;
    ASSERT_TRUE(this->generator.SetActiveVectorsAttribute(1, FieldGraphGenerator::Points));
    this->generator.SetArrowSize(0.1);
    this->generator.UpdateVectorsFieldActor();
  }
  this->scene.Renderer->AddActor(this->generator.GetVectorsFieldActor());
  vtkSmartPointer<vtkImageData> image = this->render("field_vectors");
  // Arrows over the grid's area, coloured by length: the short ones at the lower left green (the
  // shortest, blue, hide behind them), the long ones at the upper right red.
  const int painted = countPixels(image, isPaint, 0, 100, 300, 300);
  EXPECT_GT(painted, 1000);
  EXPECT_GT(countPixels(image, isGreen, 0, 100, 100, 200), 20);
  EXPECT_EQ(countPixels(image, isRed, 0, 100, 100, 200), 0);
  EXPECT_GT(countPixels(image, isRed, 150, 200, 300, 300), 20);
  // Only the vector bar shows, at x 0.9 .. 0.98; the scalar bar's strip is empty.
  EXPECT_GT(countPixels(image, isBlue, 360, 40, 392, 320), 20);
  EXPECT_EQ(countPixels(image, isPaint, 300, 0, 355, 400), 0);

  // A stride of 4 leaves a quarter of the arrows.
  {
    StdoutCapture quiet;
    this->generator.SetMaskPointsStride(4);
    this->generator.UpdateVectorsFieldActor();
  }
  image = this->render("field_vectors_stride4");
  const int sparse = countPixels(image, isPaint, 0, 100, 300, 300);
  EXPECT_GT(sparse, 50);
  EXPECT_LT(sparse, painted / 2);
}

} // namespace
