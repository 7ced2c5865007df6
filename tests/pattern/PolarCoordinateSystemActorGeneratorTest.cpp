/*
 * Checks the polar axes generator, mostly by reading settings back from the vtkPolarAxesActor it
 * hands out: the initial look, the reset of range and radius, the forwarding of bounds and camera,
 * and the sharing of one actor between copies. The last test follows the whole path from data to
 * picture. A table goes through the data provider, its points become a polyline in the plane z =
 * 0, and the polyline is rendered together with the axes. Pixels are then counted by colour, red
 * for the cut and black for the axes.
 */
#include "PolarCoordinateSystemActorGenerator.h"
#include "PolarCoordinateSystemDataProvider.h"

#include "OutputCapture.h"
#include "RenderHelpers.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolarAxesActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyLine.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using nori::PolarCoordinateSystemActorGenerator;

namespace
{

// Reads three components, so the pointer must reach at least that many doubles. The checks are
// EXPECTs, so one wrong colour does not hide the others, and the text in what tells which property
// failed.
void expectBlack(const double* colour, const char* what)
{
  EXPECT_DOUBLE_EQ(colour[0], 0.0) << what;
  EXPECT_DOUBLE_EQ(colour[1], 0.0) << what;
  EXPECT_DOUBLE_EQ(colour[2], 0.0) << what;
}

} // namespace

TEST(PolarCoordinateSystemActorGenerator, SetsUpBlackFullCircleAxes)
{
  PolarCoordinateSystemActorGenerator generator;
  vtkPolarAxesActor* axes = generator.getCoordinatePolarSystemActor();
  ASSERT_NE(axes, nullptr);
  EXPECT_DOUBLE_EQ(axes->GetPole()[0], 0.0);
  EXPECT_DOUBLE_EQ(axes->GetPole()[1], 0.0);
  EXPECT_DOUBLE_EQ(axes->GetPole()[2], 0.0);
  EXPECT_DOUBLE_EQ(axes->GetMinimumAngle(), 0.0);
  EXPECT_DOUBLE_EQ(axes->GetMaximumAngle(), 360.0);
  EXPECT_STREQ(axes->GetPolarLabelFormat(), "%6.2f");
  EXPECT_FALSE(axes->GetPickable());
  EXPECT_FALSE(axes->GetAxisTickVisibility());
  EXPECT_FALSE(axes->GetArcTickVisibility());
  EXPECT_TRUE(axes->GetPolarLabelVisibility());
  EXPECT_TRUE(axes->GetAutoSubdividePolarAxis());
  EXPECT_EQ(axes->GetUse2DMode(), 1);
  EXPECT_DOUBLE_EQ(axes->GetScreenSize(), 50.0);
  expectBlack(axes->GetPolarAxisProperty()->GetColor(), "polar axis");
  expectBlack(axes->GetPolarAxisTitleTextProperty()->GetColor(), "polar axis title");
  expectBlack(axes->GetPolarAxisLabelTextProperty()->GetColor(), "polar axis labels");
  expectBlack(axes->GetPolarArcsProperty()->GetColor(), "polar arcs");
  expectBlack(axes->GetSecondaryPolarArcsProperty()->GetColor(), "secondary arcs");
  expectBlack(axes->GetSecondaryRadialAxesProperty()->GetColor(), "secondary radial axes");
  expectBlack(axes->GetSecondaryRadialAxesTextProperty()->GetColor(), "secondary radial text");
  expectBlack(axes->GetLastRadialAxisProperty()->GetColor(), "last radial axis");
  expectBlack(axes->GetLastRadialAxisTextProperty()->GetColor(), "last radial text");
}

TEST(PolarCoordinateSystemActorGenerator, ResetThenCustomRange)
{
  PolarCoordinateSystemActorGenerator generator;
  vtkPolarAxesActor* axes = generator.getCoordinatePolarSystemActor();
  // Moves the radius away from 1 first, so that the check below shows the reset really writes it.
  axes->SetMaximumRadius(7.0);
  generator.resetPolarSystemActor();
  EXPECT_DOUBLE_EQ(axes->GetMaximumRadius(), 1.0);
  EXPECT_DOUBLE_EQ(axes->GetRange()[0], 0.0);
  EXPECT_DOUBLE_EQ(axes->GetRange()[1], 10.0);
  // The range holds the values shown along the axis, while the radius is its size in the scene.
  // Changing the range to -30..0 must therefore leave the radius at 1.
  generator.setCustomPolarAxisRange(-30, 0);
  EXPECT_DOUBLE_EQ(axes->GetRange()[0], -30.0);
  EXPECT_DOUBLE_EQ(axes->GetRange()[1], 0.0);
  EXPECT_DOUBLE_EQ(axes->GetMaximumRadius(), 1.0);
}

TEST(PolarCoordinateSystemActorGenerator, ForwardsBoundsCameraAndModified)
{
  PolarCoordinateSystemActorGenerator generator;
  vtkPolarAxesActor* axes = generator.getCoordinatePolarSystemActor();
  // The four x and y limits all differ, so a swapped pair would show up in the comparison.
  double bounds[6] = { -2, 3, -4, 5, 0, 0 };
  generator.setBoundary(bounds);
  generator.setBoundary(nullptr); // ignored
  // Read only after the null call, so the comparison also proves that null left the earlier bounds
  // in place.
  double read[6];
  axes->GetBounds(read);
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_DOUBLE_EQ(read[i], bounds[i]) << i;
  }
  vtkNew<vtkCamera> camera;
  generator.setCamera(camera);
  EXPECT_EQ(axes->GetCamera(), camera.Get());
  // Taken after the setters, which may raise the modification time themselves. VTK's time stamps
  // only grow, so a strictly greater value means that Update marked the actor as modified.
  const vtkMTimeType before = axes->GetMTime();
  generator.Update();
  EXPECT_GT(axes->GetMTime(), before);
}

TEST(PolarCoordinateSystemActorGenerator, CopiesShareTheActorAndDieInAnyOrder)
{
  // Two passes, so that the source and the copy each get to be the one destroyed first.
  for (bool sourceFirst : { true, false })
  {
    auto source = std::make_unique<PolarCoordinateSystemActorGenerator>();
    auto copy = std::make_unique<PolarCoordinateSystemActorGenerator>(*source);
    PolarCoordinateSystemActorGenerator assigned;
    vtkPolarAxesActor* own = assigned.getCoordinatePolarSystemActor();
    // The count before the extra reference is the baseline. If it is 1, Register makes it 2 and
    // the assignment must bring it back to 1; releasing twice or not at all would give 0 or 2.
    const int ownReferences = own->GetReferenceCount();
    own->Register(nullptr); // keep it alive to see the assignment drop exactly one reference
    assigned = *copy;
    // By now assigned holds the shared actor, so a self-assignment that lost it would show in the
    // pointer comparison below, not in the count of own.
    assigned = assigned;
    EXPECT_EQ(own->GetReferenceCount(), ownReferences);
    // Gives back the extra reference. The actor may be destroyed here, so own must not be used
    // afterwards.
    own->UnRegister(nullptr);

    vtkPolarAxesActor* shared = source->getCoordinatePolarSystemActor();
    EXPECT_EQ(copy->getCoordinatePolarSystemActor(), shared);
    EXPECT_EQ(assigned.getCoordinatePolarSystemActor(), shared);
    (sourceFirst ? source : copy).reset();
    // Picks the generator that was not reset; the other pointer is now null. The range set through
    // the survivor is read through assigned, which shows that both still reach the same living
    // actor.
    PolarCoordinateSystemActorGenerator& survivor = sourceFirst ? *copy : *source;
    survivor.setCustomPolarAxisRange(-3, 3);
    EXPECT_DOUBLE_EQ(assigned.getCoordinatePolarSystemActor()->GetRange()[0], -3.0);
  }
}

TEST(PolarCoordinateSystemActorGenerator, DrawsAPolarCutInsideTheAxes)
{
  // A patch-like cut at phi 0: 1 at broadside, falling off towards theta +-180.
  auto table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkIntArray> theta;
  theta->SetName("Theta");
  vtkNew<vtkDoubleArray> gain;
  gain->SetName("Phi=0");
  for (int t = -180; t <= 180; t += 5)
  {
    theta->InsertNextValue(t);
    // The factor pi / 360 gives half of theta in radians. The gain is thus 1 at theta 0, 0.15 +
    // 0.85 * 0.5 = 0.575 at +-90 and 0.15 at +-180.
    gain->InsertNextValue(0.15 + 0.85 * std::pow(std::cos(t * M_PI / 360.0), 2));
  }
  table->AddColumn(theta);
  table->AddColumn(gain);
  nori::PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(table);
  provider.update();
  vtkNew<vtkPoints> plot;
  vtkNew<vtkPoints> angles;
  provider.getFixedPhiArrayByIndex(0, 0.0, plot, angles);
  // From -180 to 180 in steps of 5 there are 360 / 5 + 1 = 73 values, both ends included.
  ASSERT_EQ(plot->GetNumberOfPoints(), 73);

  vtkNew<vtkPolyData> cut;
  cut->SetPoints(plot);
  vtkNew<vtkCellArray> lines;
  // The call announces the number of ids in the cell, so exactly that many InsertCellPoint calls
  // have to follow.
  lines->InsertNextCell(plot->GetNumberOfPoints());
  for (vtkIdType i = 0; i < plot->GetNumberOfPoints(); ++i)
  {
    lines->InsertCellPoint(i);
  }
  cut->SetLines(lines);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(cut);
  vtkNew<vtkActor> cutActor;
  cutActor->SetMapper(mapper);
  cutActor->GetProperty()->SetColor(1, 0, 0);
  cutActor->GetProperty()->SetLineWidth(3);

  nori::test::RenderScene scene(400, 400, { 255, 255, 255 });
  scene.Renderer->AddActor(cutActor);
  PolarCoordinateSystemActorGenerator generator;
  generator.resetPolarSystemActor();
  generator.setCustomPolarAxisRange(0, 1);
  // A square of half-width 1 matches the axes' maximum radius of 1, so the camera fitted to it
  // below shows the full circle.
  double bounds[6] = { -1, 1, -1, 1, 0, 0 };
  generator.setBoundary(bounds);
  generator.setCamera(scene.Renderer->GetActiveCamera());
  scene.Renderer->AddActor(generator.getCoordinatePolarSystemActor());
  scene.Renderer->GetActiveCamera()->SetPosition(0, 0, 5);
  scene.Renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);
  scene.Renderer->ResetCamera(bounds);
  // Comes after the camera has its final position, so that the axes are drawn for the view that is
  // grabbed.
  generator.Update();

  auto image = nori::test::grabImage(scene.Window);
  nori::test::writePng(image, "polar_cut_phi0");
  // The thresholds leave room for pixels blended with the white background at the edges of lines.
  auto red = [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; };
  auto black = [](int r, int g, int b) { return r < 80 && g < 80 && b < 80; };
  EXPECT_GT(nori::test::countPixels(image, red), 300);

  // The outer arc (radius 1) passes through the top of the circle; the cut does not reach it.
  double top[4] = { 0, 1, 0, 1 };
  // World points are homogeneous, hence the fourth component 1. The projection uses the active
  // camera, so it matches the image only while the camera stays as it was when grabbed.
  scene.Renderer->SetWorldPoint(top);
  scene.Renderer->WorldToDisplay();
  const int tx = static_cast<int>(scene.Renderer->GetDisplayPoint()[0]);
  const int ty = static_cast<int>(scene.Renderer->GetDisplayPoint()[1]);
  EXPECT_GT(nori::test::countPixels(image, black, tx - 6, ty - 4, tx + 6, ty + 4), 0);
  // Nor at the left end of the circle, while the cut's broadside point (1, 0) reaches the arc.
  double left[4] = { -1, 0, 0, 1 };
  scene.Renderer->SetWorldPoint(left);
  scene.Renderer->WorldToDisplay();
  const int lx = static_cast<int>(scene.Renderer->GetDisplayPoint()[0]);
  const int ly = static_cast<int>(scene.Renderer->GetDisplayPoint()[1]);
  // The arc runs vertically here and horizontally at the top, so the search box is taller than
  // wide here and wider than tall there.
  EXPECT_GT(nori::test::countPixels(image, black, lx - 4, ly - 6, lx + 4, ly + 6), 0);
  // At theta +-180 the gain is 0.15, so the cut crosses the left side near x = -0.15, far from the
  // arc at -1.
  EXPECT_EQ(nori::test::countPixels(image, red, lx - 4, ly - 6, lx + 4, ly + 6), 0);
  const int axesBlack = nori::test::countPixels(image, black);
  EXPECT_GT(axesBlack, 500);

  // Without the axes no black is left: it was all theirs.
  generator.getCoordinatePolarSystemActor()->VisibilityOff();
  // A second grab is needed because the first image still holds the axes. The red count guards
  // against a blank picture passing the test for no black.
  auto bare = nori::test::grabImage(scene.Window);
  EXPECT_EQ(nori::test::countPixels(bare, black), 0);
  EXPECT_GT(nori::test::countPixels(bare, red), 300);
}
