// Marker readouts driven through the real interactor of an offscreen window: presses injected
// at the pixels of the markers, the caption read back on the pixels, the values the host gets.
#include "SmithChartReadout.h"
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"

#include "RenderHelpers.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

using nori::SmithChartGrid;
using nori::SmithChartNetworkProvider;
using nori::SmithChartReadout;
using nori::SmithChartReadoutValues;
using nori::test::countColor;
using nori::test::countPixels;
using nori::test::grabImage;
using nori::test::RenderScene;
using nori::test::Rgb;
using nori::test::writePng;
using Complex = std::complex<double>;

namespace
{
// The caption's background.
const Rgb Caption = { 255, 255, 204 };
const Rgb Tomato = { 255, 99, 71 };
const Rgb SecondMarker = { 0, 160, 0 };

// First curve: G = 0.2 + 0.4j (z = 1 + j) at 1.5 GHz among others; second: a 75 ohm curve.
const std::vector<double> FirstFrequencies = { 1.0e9, 1.5e9, 2.0e9 };
const std::vector<Complex> FirstGamma = { { -0.4, -0.6 }, { 0.2, 0.4 }, { 0.6, -0.3 } };
const std::vector<double> SecondFrequencies = { 3.0e9, 4.0e9 };
const std::vector<Complex> SecondGamma = { { -0.5, 0.5 }, { 1.0 / 3.0, 0.0 } };

class ReadoutScene : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(first.setReflection(FirstFrequencies, FirstGamma));
    ASSERT_TRUE(second.setReflection(SecondFrequencies, SecondGamma));
    second.setReferenceImpedance(75.0);
    second.setColor(0.6, 0.0, 0.6);
    second.setMarkerColor(0.0, 160.0 / 255.0, 0.0);

    grid.setLabelsVisible(false);
    scene.Renderer->AddActor(grid.getAssembly());
    for (SmithChartNetworkProvider* p : { &first, &second })
    {
      scene.Renderer->AddActor(p->getCurveActor());
      scene.Renderer->AddActor(p->getMarkersActor());
    }
    SmithChartGrid::frameChart(scene.Renderer);

    iren->SetRenderWindow(scene.Window);
    iren->SetInteractorStyle(style);
    readout.setRenderer(scene.Renderer);
    readout.addCurve(&first);
    readout.addCurve(&second);
    readout.setInteractor(iren);
    QObject::connect(&readout, &SmithChartReadout::readoutChanged,
      [this](const SmithChartReadoutValues& v) { delivered.push_back(v); });
    QObject::connect(&readout, &SmithChartReadout::readoutCleared, [this]() { ++cleared; });
    scene.Window->Render();
  }

  std::array<int, 2> toPixel(Complex g)
  {
    scene.Renderer->SetWorldPoint(g.real(), g.imag(), 0.0, 1.0);
    scene.Renderer->WorldToDisplay();
    const double* d = scene.Renderer->GetDisplayPoint();
    return { static_cast<int>(std::lround(d[0])), static_cast<int>(std::lround(d[1])) };
  }

  // The pointer moves to AT and the button goes down; the release is left to the caller, as
  // the style keeps its state until then.
  void press(unsigned long event, std::array<int, 2> at)
  {
    iren->SetEventInformation(at[0], at[1]);
    iren->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
    iren->InvokeEvent(event, nullptr);
  }

  void click(unsigned long event, std::array<int, 2> at)
  {
    press(event, at);
    iren->InvokeEvent(event == vtkCommand::LeftButtonPressEvent
                        ? vtkCommand::LeftButtonReleaseEvent
                        : vtkCommand::RightButtonReleaseEvent,
      nullptr);
  }

  // Caption background pixels (text covers part of it) in the 50 x 30 box at the corner that
  // opens from the marker at G towards the middle of the 400 x 400 window, 12 pixels off it.
  int captionBeside(vtkImageData* image, Complex g)
  {
    const auto p = toPixel(g);
    const int x0 = p[0] > 200 ? p[0] - 62 : p[0] + 12;
    const int y0 = p[1] > 200 ? p[1] - 42 : p[1] + 12;
    return countColor(image, Caption, 6, x0, y0, x0 + 50, y0 + 30);
  }

  RenderScene scene{ 400, 400 };
  vtkNew<vtkRenderWindowInteractor> iren;
  vtkNew<vtkInteractorStyleTrackballCamera> style;
  SmithChartGrid grid;
  SmithChartNetworkProvider first;
  SmithChartNetworkProvider second;
  SmithChartReadout readout;
  std::vector<SmithChartReadoutValues> delivered;
  int cleared = 0;
};

TEST_F(ReadoutScene, LeftClickShowsCaptionSecondClickMovesItRightClickRemovesIt)
{
  vtkSmartPointer<vtkImageData> before = grabImage(scene.Window);
  EXPECT_EQ(countColor(before, Caption, 6), 0);

  // Two pixels off the marker of z = 1 + j.
  auto target = toPixel(FirstGamma[1]);
  press(vtkCommand::LeftButtonPressEvent, { target[0] + 2, target[1] - 1 });
  ASSERT_EQ(delivered.size(), 1u);
  const SmithChartReadoutValues& v = delivered[0];
  EXPECT_EQ(v.curve, 0);
  EXPECT_EQ(v.index, 1u);
  EXPECT_EQ(v.frequencyHz, 1.5e9);
  EXPECT_EQ(v.gamma, FirstGamma[1]);
  // Hand-derived: z = 1 + j, so Z = 50 + j50 ohm and Y = (50 - j50)/5000 S.
  EXPECT_NEAR(v.impedance.real(), 50.0, 1e-9);
  EXPECT_NEAR(v.impedance.imag(), 50.0, 1e-9);
  EXPECT_NEAR(v.admittance.real(), 0.01, 1e-12);
  EXPECT_NEAR(v.admittance.imag(), -0.01, 1e-12);
  EXPECT_NEAR(v.vswr, (3.0 + std::sqrt(5.0)) / 2.0, 1e-12);
  EXPECT_TRUE(readout.hasReadout());
  EXPECT_STREQ(readout.getCaptionActor()->GetInput(),
    "1.5 GHz\n|Gamma| 0.4472 at 63.43 deg\nZ 50 + j50 ohm\nY 0.01 - j0.01 S\nVSWR 2.618\n"
    "RL 6.99 dB");
  // The press was the readout's: the camera style did not start rotating.
  EXPECT_EQ(style->GetState(), VTKIS_NONE);
  iren->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);

  vtkSmartPointer<vtkImageData> shown = grabImage(scene.Window);
  writePng(shown, "smith_readout_first");
  // The caption opens down and to the left of an upper-right marker, with text in it.
  const int firstCaption = captionBeside(shown, FirstGamma[1]);
  EXPECT_GT(firstCaption, 600);
  EXPECT_EQ(captionBeside(shown, FirstGamma[0]), 0);
  {
    const auto p = toPixel(FirstGamma[1]);
    EXPECT_GT(countPixels(
                shown, [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; }, p[0] - 130,
                p[1] - 120, p[0] - 6, p[1] - 6),
      50);
    // The marker stays visible on its halo.
    EXPECT_GT(countColor(shown, Tomato, 12, p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5), 30);
    EXPECT_GT(countColor(shown, { 26, 26, 26 }, 8, p[0] - 8, p[1] - 8, p[0] + 9, p[1] + 9), 40);
  }

  // A click on the lower-left marker moves the readout there.
  click(vtkCommand::LeftButtonPressEvent, toPixel(FirstGamma[0]));
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].index, 0u);
  EXPECT_EQ(delivered[1].frequencyHz, 1.0e9);
  vtkSmartPointer<vtkImageData> moved = grabImage(scene.Window);
  writePng(moved, "smith_readout_moved");
  EXPECT_EQ(captionBeside(moved, FirstGamma[1]), 0);
  EXPECT_GT(captionBeside(moved, FirstGamma[0]), 600);

  // A right click anywhere removes it, once.
  click(vtkCommand::RightButtonPressEvent, { 20, 20 });
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(readout.hasReadout());
  vtkSmartPointer<vtkImageData> gone = grabImage(scene.Window);
  writePng(gone, "smith_readout_removed");
  EXPECT_EQ(countColor(gone, Caption, 6), 0);
  EXPECT_EQ(countColor(gone, { 26, 26, 26 }, 8), 0);
  // With nothing to remove, a right press is the style's again and nothing is signalled.
  press(vtkCommand::RightButtonPressEvent, { 20, 20 });
  EXPECT_EQ(style->GetState(), VTKIS_DOLLY);
  iren->InvokeEvent(vtkCommand::RightButtonReleaseEvent, nullptr);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(ReadoutScene, SecondNetworkIsDrawnInItsOwnColourAndReadWithItsReference)
{
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  for (const Complex& g : SecondGamma)
  {
    const auto p = toPixel(g);
    EXPECT_GT(countColor(image, SecondMarker, 12, p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5), 30);
    EXPECT_EQ(countColor(image, Tomato, 12, p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5), 0);
  }
  for (const Complex& g : FirstGamma)
  {
    const auto p = toPixel(g);
    EXPECT_GT(countColor(image, Tomato, 12, p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5), 30);
  }

  click(vtkCommand::LeftButtonPressEvent, toPixel(SecondGamma[1]));
  ASSERT_EQ(delivered.size(), 1u);
  // G = 1/3 on 75 ohm: Z = 75 (4/3)/(2/3) = 150 ohm, VSWR 2.
  EXPECT_EQ(delivered[0].curve, 1);
  EXPECT_EQ(delivered[0].frequencyHz, 4.0e9);
  EXPECT_EQ(delivered[0].referenceOhms, 75.0);
  EXPECT_NEAR(delivered[0].impedance.real(), 150.0, 1e-9);
  EXPECT_NEAR(delivered[0].vswr, 2.0, 1e-12);
}

struct DistanceCase
{
  int dx;
  int dy;
  bool selects;
};

class PickDistance
  : public ReadoutScene
  , public ::testing::WithParamInterface<DistanceCase>
{
};

TEST_P(PickDistance, OnlyPressesWithinTheToleranceSelect)
{
  const DistanceCase& c = GetParam();
  const auto p = toPixel(FirstGamma[2]);
  press(vtkCommand::LeftButtonPressEvent, { p[0] + c.dx, p[1] + c.dy });
  EXPECT_EQ(readout.hasReadout(), c.selects);
  EXPECT_EQ(delivered.size(), c.selects ? 1u : 0u);
  // A press that selects nothing is left to the style, which starts rotating the camera.
  EXPECT_EQ(style->GetState(), c.selects ? VTKIS_NONE : VTKIS_ROTATE);
}

// Default tolerance 6 pixels (the marker's own pixel is rounded, so half a pixel either way);
// the markers are at least 60 pixels apart.
INSTANTIATE_TEST_SUITE_P(Offsets, PickDistance,
  ::testing::Values(DistanceCase{ 0, 0, true }, DistanceCase{ 3, 3, true },
    DistanceCase{ -5, 0, true }, DistanceCase{ 5, 5, false }, DistanceCase{ 0, -8, false },
    DistanceCase{ 40, 40, false }));

TEST_F(ReadoutScene, PickingFollowsTheCamera)
{
  // Zoomed in twice and panned onto the upper-right marker: its pixel moves, and so does the
  // place a press has to hit.
  const auto before = toPixel(FirstGamma[1]);
  vtkCamera* camera = scene.Renderer->GetActiveCamera();
  camera->SetParallelScale(0.55);
  camera->SetFocalPoint(0.3, 0.3, 0.0);
  camera->SetPosition(0.3, 0.3, 5.0);
  const auto after = toPixel(FirstGamma[1]);
  ASSERT_GT(std::hypot(after[0] - before[0], after[1] - before[1]), 50.0);
  click(vtkCommand::LeftButtonPressEvent, before);
  EXPECT_TRUE(delivered.empty());
  click(vtkCommand::LeftButtonPressEvent, after);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].index, 1u);
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_readout_zoomed");
  EXPECT_GT(captionBeside(image, FirstGamma[1]), 600);
}

TEST_F(ReadoutScene, MarkersOfAHiddenOrDetachedCurveAreNotPicked)
{
  second.getMarkersActor()->SetVisibility(0);
  EXPECT_FALSE(readout.selectAt(toPixel(SecondGamma[0])[0], toPixel(SecondGamma[0])[1]));
  readout.removeCurves();
  EXPECT_FALSE(readout.selectAt(toPixel(FirstGamma[0])[0], toPixel(FirstGamma[0])[1]));
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(readout.clear());
}

TEST_F(ReadoutScene, DetachedInteractorNoLongerReachesTheReadout)
{
  readout.setInteractor(nullptr);
  press(vtkCommand::LeftButtonPressEvent, toPixel(FirstGamma[1]));
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(style->GetState(), VTKIS_ROTATE);
}

} // namespace
