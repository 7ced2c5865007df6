// The framing of a model: every corner of its bounds lands inside the free region less the
// margin (checked through VTK's own projection and on rendered pixels), as close as the fit
// allows; and the pixel measures that tell the model from its overlays.
#include "ModelFraming.h"

#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
using nori::ModelFraming;

struct FrameCase
{
  const char* name;
  int width;
  int height;
  std::array<double, 6> bounds;
  std::array<double, 3> direction;
  std::array<double, 3> up;
  std::array<double, 4> region;
  bool parallel;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
  *os << c.name;
}

// The display position of each corner of BOUNDS, from VTK's projection of the framed camera.
std::vector<std::array<double, 2>> projectedCorners(vtkRenderer* renderer, const double* bounds)
{
  std::vector<std::array<double, 2>> corners;
  for (int k = 0; k < 8; ++k)
  {
    renderer->SetWorldPoint(
      bounds[k & 1 ? 1 : 0], bounds[k & 2 ? 3 : 2], bounds[k & 4 ? 5 : 4], 1.0);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();
    corners.push_back({ display[0], display[1] });
  }
  return corners;
}

// A box of BOUNDS in RENDERER, blue: a face seen square on under the headlight would be white,
// the background's colour, if the box were.
vtkActor* addCube(vtkRenderer* renderer, const double* bounds)
{
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(bounds);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cube->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(0.2, 0.4, 0.8);
  renderer->AddActor(actor);
  return actor;
}

class Framing : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(Framing, PutsEveryCornerInsideTheRegionLessTheMarginAndFillsIt)
{
  const FrameCase& c = GetParam();
  nori::test::RenderScene scene(c.width, c.height);
  addCube(scene.Renderer, c.bounds.data());
  scene.Renderer->GetActiveCamera()->SetParallelProjection(c.parallel);

  ModelFraming::Frame(
    scene.Renderer, c.bounds.data(), c.direction.data(), c.up.data(), c.region.data());

  // The camera looks the way asked, with the up asked for on screen.
  double projection[3];
  scene.Renderer->GetActiveCamera()->GetDirectionOfProjection(projection);
  const double norm = std::sqrt(c.direction[0] * c.direction[0] + c.direction[1] * c.direction[1] +
                                c.direction[2] * c.direction[2]);
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_NEAR(projection[k], c.direction[k] / norm, 1e-9);
  }

  const double m = ModelFraming::DefaultMargin;
  const double left = (c.region[0] + m) * c.width;
  const double right = (c.region[2] - m) * c.width;
  const double bottom = (c.region[1] + m) * c.height;
  const double top = (c.region[3] - m) * c.height;
  double slack = std::numeric_limits<double>::infinity();
  double sumX = 0;
  double sumY = 0;
  for (const auto& p : projectedCorners(scene.Renderer, c.bounds.data()))
  {
    EXPECT_GE(p[0], left - 0.01);
    EXPECT_LE(p[0], right + 0.01);
    EXPECT_GE(p[1], bottom - 0.01);
    EXPECT_LE(p[1], top + 0.01);
    slack = std::min({ slack, p[0] - left, right - p[0], p[1] - bottom, top - p[1] });
    sumX += p[0];
    sumY += p[1];
  }
  // As close as it fits: some corner touches the margin (to a hundredth of a pixel).
  EXPECT_LT(slack, 0.01);
  // And the model stands in the region, whichever side of the picture that is.
  EXPECT_GT(sumX / 8, left);
  EXPECT_LT(sumX / 8, right);

  // The pixels agree: the model's box is inside the margin and reaches it.
  const ModelFraming::PixelBox box = ModelFraming::ModelPixels(scene.Renderer);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.x0, std::floor(left) - 1);
  EXPECT_LE(box.x1, std::ceil(right) + 1);
  EXPECT_GE(box.y0, std::floor(bottom) - 1);
  EXPECT_LE(box.y1, std::ceil(top) + 1);
  const double pixelSlack =
    std::min({ box.x0 - left, right - box.x1, box.y0 - bottom, top - box.y1 });
  EXPECT_LT(pixelSlack, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Views, Framing,
  ::testing::Values(FrameCase{ "oblique_cube_landscape", 800, 600, { -1, 1, -1, 1, -1, 1 },
                      { -1, 1.4, -0.9 }, { 0, 0, 1 }, { 0, 0, 1, 1 }, false },
    FrameCase{ "oblique_cube_portrait", 300, 900, { -1, 1, -1, 1, -1, 1 }, { -1, 1.4, -0.9 },
      { 0, 0, 1 }, { 0, 0, 1, 1 }, false },
    FrameCase{ "long_bar_wide_picture", 1200, 300, { 0, 10, 0, 1, 0, 1 }, { -1, 1.4, -0.9 },
      { 0, 0, 1 }, { 0, 0, 1, 1 }, false },
    FrameCase{ "tall_box_left_of_a_bar", 800, 600, { 0, 1, 0, 1, 0, 5 }, { -1, 1.4, -0.9 },
      { 0, 0, 1 }, { 0, 0, 0.75, 1 }, false },
    FrameCase{ "plate_from_above_right_of_a_bar", 640, 480, { 0, 2, 0, 1, 0, 0 }, { 0, 0, -1 },
      { 0, 1, 0 }, { 0.3, 0, 1, 1 }, false },
    FrameCase{ "far_from_the_origin", 500, 500, { 1e5, 1e5 + 3, -7, -4, 20, 21 }, { 1, 1, -1 },
      { 0, 0, 1 }, { 0, 0, 1, 1 }, false },
    FrameCase{ "parallel_projection", 800, 400, { -1, 1, -2, 2, 0, 1 }, { 0, 1, 0 }, { 0, 0, 1 },
      { 0, 0, 0.8, 1 }, true },
    FrameCase{ "up_along_the_view", 400, 400, { 0, 1, 0, 1, 0, 1 }, { 0, 0, -1 }, { 0, 0, 1 },
      { 0, 0, 1, 1 }, false }));

TEST(ModelFraming, TellsTheModelsPixelsFromTheOverlaysAndPutsVisibilityBack)
{
  nori::test::RenderScene scene(400, 300);
  const double unit[6] = { -0.5, 0.5, -0.5, 0.5, -0.5, 0.5 };
  vtkActor* actor = addCube(scene.Renderer, unit);
  vtkNew<vtkActor> hidden;
  hidden->SetMapper(actor->GetMapper());
  hidden->SetPosition(5, 0, 0);
  hidden->VisibilityOff();
  scene.Renderer->AddActor(hidden);
  vtkNew<vtkTextActor> text;
  text->SetInput("MMMM");
  text->GetTextProperty()->SetColor(0, 0, 0);
  text->GetTextProperty()->SetFontSize(20);
  text->SetDisplayPosition(10, 250);
  scene.Renderer->AddActor2D(text);
  const double bounds[6] = { -0.5, 0.5, -0.5, 0.5, -0.5, 0.5 };
  const double direction[3] = { 0, 0, -1 };
  const double up[3] = { 0, 1, 0 };
  const double region[4] = { 0.5, 0, 1, 0.8 };
  ModelFraming::Frame(scene.Renderer, bounds, direction, up, region, 0.0);

  const ModelFraming::PixelBox model = ModelFraming::ModelPixels(scene.Renderer);
  const ModelFraming::PixelBox overlay = ModelFraming::OverlayPixels(scene.Renderer);
  // The cube alone, in the right half below the top fifth: a square seen face on.
  ASSERT_FALSE(model.empty());
  EXPECT_GE(model.x0, 199);
  EXPECT_LE(model.y1, 241);
  EXPECT_NEAR(model.x1 - model.x0, model.y1 - model.y0, 2);
  EXPECT_NEAR(static_cast<double>(model.count), (model.x1 - model.x0) * (model.y1 - model.y0),
    0.02 * model.count);
  // The text alone, at its place.
  ASSERT_FALSE(overlay.empty());
  EXPECT_GE(overlay.x0, 10);
  EXPECT_GE(overlay.y0, 249);
  EXPECT_LT(overlay.x1, 200);
  // Visibility as it was.
  EXPECT_TRUE(actor->GetVisibility());
  EXPECT_FALSE(hidden->GetVisibility());
  EXPECT_TRUE(text->GetVisibility());
}

TEST(ModelFraming, LeavesTheStripBesideABarFree)
{
  nori::test::RenderScene scene(800, 600);
  double region[4];
  ModelFraming::FreeRegion(scene.Renderer, region);
  EXPECT_EQ(std::vector<double>(region, region + 4), std::vector<double>({ 0, 0, 1, 1 }));

  vtkNew<vtkLookupTable> table;
  table->Build();
  vtkNew<vtkScalarBarActor> bar;
  bar->SetLookupTable(table);
  bar->SetPosition(0.8, 0.1);
  bar->SetPosition2(0.08, 0.7);
  scene.Renderer->AddActor2D(bar);
  ModelFraming::FreeRegion(scene.Renderer, region);
  const ModelFraming::PixelBox drawn = ModelFraming::OverlayPixels(scene.Renderer);
  ASSERT_FALSE(drawn.empty());
  // Left of everything the bar draws, labels included, over the whole height.
  EXPECT_DOUBLE_EQ(region[0], 0.0);
  EXPECT_DOUBLE_EQ(region[1], 0.0);
  EXPECT_DOUBLE_EQ(region[2], drawn.x0 / 800.0);
  EXPECT_DOUBLE_EQ(region[3], 1.0);
  EXPECT_LE(region[2], 0.81);
  EXPECT_GT(region[2], 0.6);

  // A bar along the bottom leaves the strip above it instead.
  bar->SetOrientationToHorizontal();
  bar->SetPosition(0.1, 0.02);
  bar->SetPosition2(0.8, 0.12);
  ModelFraming::FreeRegion(scene.Renderer, region);
  const ModelFraming::PixelBox bottom = ModelFraming::OverlayPixels(scene.Renderer);
  EXPECT_DOUBLE_EQ(region[1], bottom.y1 / 600.0);
  EXPECT_DOUBLE_EQ(region[0], 0.0);
  EXPECT_DOUBLE_EQ(region[2], 1.0);
}

} // namespace
