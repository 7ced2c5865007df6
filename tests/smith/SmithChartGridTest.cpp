// The configurable grid: each family's lines checked against the curve it stands for, and the
// drawn pixels where hand-derived points of those curves fall.
#include "SmithChartGrid.h"

#include "RenderHelpers.h"

#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkFollower.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

using nori::SmithChartGrid;
using nori::test::countColor;
using nori::test::grabImage;
using nori::test::RenderScene;
using nori::test::Rgb;
using nori::test::writePng;
using Complex = std::complex<double>;

namespace
{
constexpr double Pi = 3.14159265358979323846;

// The points of cell CELL of LINES.
std::vector<Complex> cellPoints(vtkPolyData* lines, vtkIdType cell)
{
  vtkNew<vtkIdList> ids;
  lines->GetLines()->GetCellAtId(cell, ids);
  std::vector<Complex> points;
  for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
  {
    double p[3];
    lines->GetPoint(ids->GetId(k), p);
    points.emplace_back(p[0], p[1]);
  }
  return points;
}

// Normalised impedance of the chart point G.
Complex impedanceAt(Complex g)
{
  return (1.0 + g) / (1.0 - g);
}

// One cell of a family and the property every one of its points must have.
struct CurveCase
{
  const char* name;
  SmithChartGrid::Family family;
  vtkIdType cell;
  // Distance of point G from the curve, in the quantity the curve keeps constant.
  std::function<double(Complex)> error;
  // Points this close to G = 1 are skipped: r and x are infinite there.
  double skipNearOpen;
};

const CurveCase CurveCases[] = {
  // Default circle values 0.2, 0.5, 1, 2, 5 are cells 0..4; arcs +-0.2, +-0.5, +-1 ... follow.
  { "resistanceHalf", SmithChartGrid::Impedance, 1,
    [](Complex g) { return impedanceAt(g).real() - 0.5; }, 0.02 },
  { "resistanceTwo", SmithChartGrid::Impedance, 3,
    [](Complex g) { return impedanceAt(g).real() - 2.0; }, 0.02 },
  { "reactancePlusOne", SmithChartGrid::Impedance, 5 + 4,
    [](Complex g) { return impedanceAt(g).imag() - 1.0; }, 0.02 },
  { "reactanceMinusOne", SmithChartGrid::Impedance, 5 + 5,
    [](Complex g) { return impedanceAt(g).imag() + 1.0; }, 0.02 },
  // Admittance: y = (1 - G)/(1 + G) is the impedance of -G.
  { "conductanceOne", SmithChartGrid::Admittance, 2,
    [](Complex g) { return impedanceAt(-g).real() - 1.0; }, 0.0 },
  { "susceptancePlusTwo", SmithChartGrid::Admittance, 5 + 6,
    [](Complex g) { return impedanceAt(-g).imag() - 2.0; }, 0.0 },
  // VSWR 1.5, 2, 3: |G| = 0.2, 1/3, 0.5.
  { "vswrThree", SmithChartGrid::Vswr, 2, [](Complex g) { return std::abs(g) - 0.5; }, 0.0 },
  { "vswrOnePointFive", SmithChartGrid::Vswr, 0, [](Complex g) { return std::abs(g) - 0.2; }, 0.0 },
  // Q 0.5, 1, 2, each an upper (x > 0) and a lower arc: cells 2, 3 are Q = 1.
  { "qOneUpper", SmithChartGrid::ConstantQ, 2,
    [](Complex g)
    {
      const Complex z = impedanceAt(g);
      return z.imag() / z.real() - 1.0;
    },
    0.02 },
  { "qTwoLower", SmithChartGrid::ConstantQ, 5,
    [](Complex g)
    {
      const Complex z = impedanceAt(g);
      return z.imag() / z.real() + 2.0;
    },
    0.02 },
};

class GridCurves : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(GridCurves, EveryPointLiesOnItsCurveAndOnTheChart)
{
  const CurveCase& c = GetParam();
  SmithChartGrid grid;
  grid.setFamilyVisible(c.family, true);
  vtkPolyData* lines = grid.getFamilyLines(c.family);
  ASSERT_NE(lines, nullptr);
  ASSERT_LT(c.cell, lines->GetNumberOfLines());
  const std::vector<Complex> points = cellPoints(lines, c.cell);
  ASSERT_GT(points.size(), 50u);
  int checked = 0;
  for (const Complex& g : points)
  {
    EXPECT_LE(std::abs(g), 1.0 + 1e-9);
    if (std::abs(g - 1.0) < c.skipNearOpen || std::abs(g + 1.0) < 1e-6)
    {
      continue;
    }
    // Relative to the size of the quantity: points are exact to rounding.
    EXPECT_NEAR(c.error(g), 0.0, 1e-9) << g;
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(points.size()) / 2);
  // Neighbours are about one chord length apart: the line has no jumps.
  for (size_t k = 1; k < points.size(); ++k)
  {
    EXPECT_LT(std::abs(points[k] - points[k - 1]), 0.011) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, GridCurves, ::testing::ValuesIn(CurveCases),
  [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(SmithChartGrid, DefaultShowsFrameAndImpedanceOnly)
{
  SmithChartGrid grid;
  EXPECT_NE(grid.getFamilyLines(SmithChartGrid::Frame), nullptr);
  ASSERT_NE(grid.getFamilyLines(SmithChartGrid::Impedance), nullptr);
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::Admittance), nullptr);
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::Vswr), nullptr);
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::ConstantQ), nullptr);
  // Five circles and ten arcs; the frame is the rim and the real axis.
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::Impedance)->GetNumberOfLines(), 15);
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::Frame)->GetNumberOfLines(), 2);
  // Two line actors and fifteen labels.
  EXPECT_EQ(grid.getAssembly()->GetParts()->GetNumberOfItems(), 2 + 15);
  EXPECT_EQ(grid.getAssembly()->GetPickable(), 0);
}

TEST(SmithChartGrid, AdmittanceGridMirrorsTheImpedanceGridThroughTheCentre)
{
  SmithChartGrid grid;
  grid.setFamilyVisible(SmithChartGrid::Admittance, true);
  vtkPolyData* z = grid.getFamilyLines(SmithChartGrid::Impedance);
  vtkPolyData* y = grid.getFamilyLines(SmithChartGrid::Admittance);
  ASSERT_EQ(z->GetNumberOfLines(), y->GetNumberOfLines());
  for (vtkIdType cell = 0; cell < z->GetNumberOfLines(); ++cell)
  {
    const std::vector<Complex> zp = cellPoints(z, cell);
    const std::vector<Complex> yp = cellPoints(y, cell);
    ASSERT_EQ(zp.size(), yp.size()) << cell;
    for (size_t k = 0; k < zp.size(); ++k)
    {
      EXPECT_NEAR(std::abs(zp[k] + yp[k]), 0.0, 1e-12) << cell << " " << k;
    }
  }
  // The conductance circle g = 1 has centre (-1/2, 0), radius 1/2: it passes the centre and -1.
  const std::vector<Complex> g1 = cellPoints(y, 2);
  double nearestCentre = 1.0;
  double nearestShort = 1.0;
  for (const Complex& p : g1)
  {
    nearestCentre = std::min(nearestCentre, std::abs(p));
    nearestShort = std::min(nearestShort, std::abs(p + 1.0));
  }
  EXPECT_LT(nearestCentre, 1e-9);
  EXPECT_LT(nearestShort, 1e-9);
}

TEST(SmithChartGrid, ConstantQArcRunsFromShortToOpenThroughTheHandDerivedPoint)
{
  // On the imaginary axis G = jt gives z = (1 - t^2 + 2jt)/(1 + t^2), so x/r = 2t/(1 - t^2) = 1
  // at t = sqrt(2) - 1.
  SmithChartGrid grid;
  grid.setFamilyVisible(SmithChartGrid::ConstantQ, true);
  grid.setQValues({ 1.0 });
  vtkPolyData* lines = grid.getFamilyLines(SmithChartGrid::ConstantQ);
  ASSERT_EQ(lines->GetNumberOfLines(), 2);
  const double t = std::sqrt(2.0) - 1.0;
  for (vtkIdType cell = 0; cell < 2; ++cell)
  {
    const std::vector<Complex> p = cellPoints(lines, cell);
    const Complex crossing(0.0, cell == 0 ? t : -t);
    double nearest = 1.0;
    double nearestShort = 1.0;
    double nearestOpen = 1.0;
    for (const Complex& g : p)
    {
      nearest = std::min(nearest, std::abs(g - crossing));
      nearestShort = std::min(nearestShort, std::abs(g + 1.0));
      nearestOpen = std::min(nearestOpen, std::abs(g - 1.0));
      EXPECT_TRUE(cell == 0 ? g.imag() >= -1e-12 : g.imag() <= 1e-12) << g;
    }
    // Samples are 0.01 apart along the arc.
    EXPECT_LT(nearest, 0.006) << cell;
    EXPECT_LT(nearestShort, 0.011) << cell;
    EXPECT_LT(nearestOpen, 0.011) << cell;
  }
  EXPECT_EQ(grid.getFamilyLabels(SmithChartGrid::ConstantQ), std::vector<std::string>{ "Q 1" });
}

TEST(SmithChartGrid, ValuesOutsideTheirRangeAreSkipped)
{
  SmithChartGrid grid;
  grid.setFamilyVisible(SmithChartGrid::Vswr, true);
  grid.setFamilyVisible(SmithChartGrid::ConstantQ, true);
  grid.setVswrValues({ 0.5, 1.0, std::nan(""), 3.0, INFINITY });
  grid.setQValues({ -1.0, 0.0, 2.0 });
  grid.setCircleValues({ -1.0, 1.0 });
  grid.setArcValues({});
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::Vswr)->GetNumberOfLines(), 1);
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::ConstantQ)->GetNumberOfLines(), 2);
  EXPECT_EQ(grid.getFamilyLines(SmithChartGrid::Impedance)->GetNumberOfLines(), 1);
  EXPECT_EQ(grid.getFamilyLabels(SmithChartGrid::Vswr), std::vector<std::string>{ "VSWR 3" });
}

struct LabelCase
{
  const char* name;
  double referenceOhms;
  bool inOhms;
  SmithChartGrid::Family family;
  std::vector<std::string> expected;
};

// Circles 0.5 and 2, arc 1 (drawn +1 then -1).
const LabelCase LabelCases[] = {
  { "normalised", 50.0, false, SmithChartGrid::Impedance, { "0.5", "2", "j1", "-j1" } },
  // The reference changes nothing while labels are normalised.
  { "normalisedAt75", 75.0, false, SmithChartGrid::Impedance, { "0.5", "2", "j1", "-j1" } },
  { "ohmsAt50", 50.0, true, SmithChartGrid::Impedance, { "25", "100", "j50", "-j50" } },
  { "ohmsAt75", 75.0, true, SmithChartGrid::Impedance, { "37.5", "150", "j75", "-j75" } },
  // 0.5 / 75 ohm = 6.667 mS, 2 / 75 ohm = 26.67 mS, 1 / 75 ohm = 13.33 mS.
  { "siemensAt75", 75.0, true, SmithChartGrid::Admittance,
    { "6.667mS", "26.67mS", "j13.33mS", "-j13.33mS" } },
};

class GridLabels : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(GridLabels, TextFollowsTheReference)
{
  const LabelCase& c = GetParam();
  SmithChartGrid grid;
  grid.setFamilyVisible(c.family, true);
  grid.setCircleValues({ 0.5, 2.0 });
  grid.setArcValues({ 1.0 });
  grid.setReferenceImpedance(c.referenceOhms);
  grid.setLabelsInOhms(c.inOhms);
  EXPECT_EQ(grid.getFamilyLabels(c.family), c.expected);
  EXPECT_EQ(grid.getReferenceImpedance(), c.referenceOhms);
}

INSTANTIATE_TEST_SUITE_P(References, GridLabels, ::testing::ValuesIn(LabelCases),
  [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(SmithChartGrid, ReferenceThatIsNotAnImpedanceIsIgnored)
{
  SmithChartGrid grid;
  for (double bad : { 0.0, -50.0, std::nan("") })
  {
    grid.setReferenceImpedance(bad);
    EXPECT_EQ(grid.getReferenceImpedance(), 50.0) << bad;
  }
}

TEST(SmithChartGrid, HidingFamiliesAndLabelsRebuildsTheSameAssembly)
{
  SmithChartGrid grid;
  vtkAssembly* assembly = grid.getAssembly();
  grid.setLabelsVisible(false);
  grid.setFamilyVisible(SmithChartGrid::Vswr, true);
  EXPECT_EQ(grid.getAssembly(), assembly);
  // Frame, impedance and VSWR lines, no labels.
  EXPECT_EQ(assembly->GetParts()->GetNumberOfItems(), 3);
  EXPECT_TRUE(grid.getFamilyLabels(SmithChartGrid::Impedance).empty());
  grid.setFamilyVisible(SmithChartGrid::Impedance, false);
  grid.setFamilyVisible(SmithChartGrid::Frame, false);
  EXPECT_EQ(grid.getAssembly()->GetParts()->GetNumberOfItems(), 1);
  EXPECT_FALSE(grid.isFamilyVisible(SmithChartGrid::Impedance));
  EXPECT_TRUE(grid.isFamilyVisible(SmithChartGrid::Vswr));
}

// The labels' size and opacity: the default, then the host's larger opaque style, in place.
TEST(SmithChartGrid, LabelStyleSetsTheLabelsHeightAndOpacity)
{
  SmithChartGrid grid;
  vtkAssembly* assembly = grid.getAssembly();
  struct Case
  {
    double height;
    bool opaque;
    double wantHeight;
    bool wantOpaque;
  };
  // A height that is not positive keeps the one before.
  const Case cases[] = { { 0, false, 0.04, false }, { 0.06, true, 0.06, true },
    { -1, false, 0.06, false } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.height);
    if (c.height != 0)
    {
      grid.setLabelStyle(c.height, c.opaque);
    }
    ASSERT_EQ(grid.getAssembly(), assembly);
    int followers = 0;
    vtkProp3DCollection* parts = assembly->GetParts();
    parts->InitTraversal();
    while (vtkProp3D* part = parts->GetNextProp3D())
    {
      auto* follower = vtkFollower::SafeDownCast(part);
      if (!follower)
      {
        continue;
      }
      ++followers;
      EXPECT_DOUBLE_EQ(follower->GetScale()[0], c.wantHeight);
      // Not opaque: 1.75 times the lines' 0.2 (impedance) or 0.3 (frame).
      const double opacity = follower->GetProperty()->GetOpacity();
      if (c.wantOpaque)
      {
        EXPECT_DOUBLE_EQ(opacity, 1.0);
      }
      else
      {
        EXPECT_LT(opacity, 0.6);
      }
    }
    EXPECT_GT(followers, 10);
  }
}

struct FrameCase
{
  int width;
  int height;
  // Where the rim's right end (1, 0) and top (0, 1) fall. The wider side leaves room: with
  // margin 1.12 the shorter side spans 2.24 chart radii, so a radius is side / 2.24 pixels.
  double rightX;
  double topY;
};

class FrameChart : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameChart, UnitCircleFitsTheShorterSideWithItsMargin)
{
  const FrameCase& c = GetParam();
  RenderScene scene(c.width, c.height);
  SmithChartGrid grid;
  scene.Renderer->AddActor(grid.getAssembly());
  SmithChartGrid::frameChart(scene.Renderer);
  const auto displayOf = [&scene](double x, double y)
  {
    scene.Renderer->SetWorldPoint(x, y, 0.0, 1.0);
    scene.Renderer->WorldToDisplay();
    const double* d = scene.Renderer->GetDisplayPoint();
    return std::array<double, 2>{ d[0], d[1] };
  };
  const auto centre = displayOf(0.0, 0.0);
  EXPECT_NEAR(centre[0], c.width / 2.0, 0.5);
  EXPECT_NEAR(centre[1], c.height / 2.0, 0.5);
  EXPECT_NEAR(displayOf(1.0, 0.0)[0], c.rightX, 0.5);
  EXPECT_NEAR(displayOf(0.0, 1.0)[1], c.topY, 0.5);
  // The rim is drawn there, inside the window.
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  const int x = static_cast<int>(std::lround(c.rightX));
  const int y = static_cast<int>(std::lround(c.height / 2.0));
  EXPECT_GT(nori::test::countPixels(
              image, [](int r, int g, int b) { return r < 250 || g < 250 || b < 250; }, x - 2,
              y + 4, x + 3, y + 20),
    0);
}

// 400 x 200: radius 200 / 2.24 = 89.29 px; 200 x 400: the same radius across the width.
INSTANTIATE_TEST_SUITE_P(Windows, FrameChart,
  ::testing::Values(FrameCase{ 400, 400, 200.0 + 200.0 / 1.12, 200.0 + 200.0 / 1.12 },
    FrameCase{ 400, 200, 200.0 + 100.0 / 1.12, 100.0 + 100.0 / 1.12 },
    FrameCase{ 200, 400, 100.0 + 100.0 / 1.12, 200.0 + 100.0 / 1.12 }));

// The grid drawn face on, each family in its own opaque colour, read back on the pixels.
class GridPixels : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SmithChartGrid::frameChart(scene.Renderer);
    grid.setLabelsVisible(false);
    grid.setFamilyColor(SmithChartGrid::Frame, 0.0, 0.0, 0.0, 1.0);
    grid.setFamilyColor(SmithChartGrid::Impedance, 0.0, 0.0, 1.0, 1.0);
    grid.setFamilyColor(SmithChartGrid::Admittance, 1.0, 0.0, 0.0, 1.0);
    grid.setFamilyColor(SmithChartGrid::Vswr, 0.0, 0.6, 0.0, 1.0);
    grid.setFamilyColor(SmithChartGrid::ConstantQ, 0.6, 0.0, 0.6, 1.0);
  }

  // Pixels of COLOUR within 2 pixels of the chart point G.
  int colourAt(vtkImageData* image, Complex g, const Rgb& colour)
  {
    return nori::test::countColorAt(scene.Renderer, image, g.real(), g.imag(), colour);
  }

  RenderScene scene{ 400, 400 };
  SmithChartGrid grid;
};

const Rgb Blue = { 0, 0, 255 };
const Rgb Red = { 255, 0, 0 };
const Rgb Green = { 0, 153, 0 };
const Rgb Purple = { 153, 0, 153 };

TEST_F(GridPixels, VswrThreeCircleIsDrawnAtHalfTheChartRadius)
{
  grid.setFamilyVisible(SmithChartGrid::Impedance, false);
  grid.setFamilyVisible(SmithChartGrid::Vswr, true);
  grid.setVswrValues({ 3.0 });
  scene.Renderer->AddActor(grid.getAssembly());
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_grid_vswr3");
  for (double degrees : { 20.0, 100.0, 200.0, 290.0 })
  {
    const Complex unit = std::polar(1.0, degrees * Pi / 180.0);
    EXPECT_GT(colourAt(image, 0.5 * unit, Green), 0) << degrees;
    // Not at 0.4 or 0.6 of the radius, and the rim is the frame's black.
    EXPECT_EQ(colourAt(image, 0.4 * unit, Green), 0) << degrees;
    EXPECT_EQ(colourAt(image, 0.6 * unit, Green), 0) << degrees;
    EXPECT_GT(colourAt(image, unit, { 0, 0, 0 }), 0) << degrees;
  }
}

TEST_F(GridPixels, AdmittanceAndImpedanceCirclesAppearMirrored)
{
  grid.setFamilyVisible(SmithChartGrid::Admittance, true);
  grid.setCircleValues({ 1.0 });
  grid.setArcValues({});
  scene.Renderer->AddActor(grid.getAssembly());
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_grid_both");
  // r = 1: centre (1/2, 0), radius 1/2; g = 1: centre (-1/2, 0). Off the real axis, where the
  // two touch at the centre.
  for (double degrees : { 45.0, 90.0, 135.0, 225.0, 270.0 })
  {
    const Complex onR = 0.5 + std::polar(0.5, degrees * Pi / 180.0);
    EXPECT_GT(colourAt(image, onR, Blue), 0) << degrees;
    EXPECT_EQ(colourAt(image, onR, Red), 0) << degrees;
    EXPECT_GT(colourAt(image, -onR, Red), 0) << degrees;
    EXPECT_EQ(colourAt(image, -onR, Blue), 0) << degrees;
  }
}

// A host adds the assembly once and then only toggles families (the viewer's check boxes): the
// next render shows the change without another getAssembly().
TEST_F(GridPixels, FamiliesToggledAfterTheAssemblyIsInTheSceneAppearAndVanish)
{
  grid.setCircleValues({ 1.0 });
  grid.setArcValues({});
  grid.setVswrValues({ 3.0 });
  scene.Renderer->AddActor(grid.getAssembly());
  const Complex onG = -0.5 + std::polar(0.5, 90.0 * Pi / 180.0);
  const Complex onVswr = std::polar(0.5, 200.0 * Pi / 180.0);
  vtkSmartPointer<vtkImageData> before = grabImage(scene.Window);
  EXPECT_EQ(colourAt(before, onG, Red), 0);
  EXPECT_EQ(colourAt(before, onVswr, Green), 0);

  grid.setFamilyVisible(SmithChartGrid::Admittance, true);
  grid.setFamilyVisible(SmithChartGrid::Vswr, true);
  vtkSmartPointer<vtkImageData> shown = grabImage(scene.Window);
  writePng(shown, "smith_grid_toggled_on");
  EXPECT_GT(colourAt(shown, onG, Red), 0);
  EXPECT_GT(colourAt(shown, onVswr, Green), 0);

  grid.setFamilyVisible(SmithChartGrid::Admittance, false);
  grid.setFamilyVisible(SmithChartGrid::Vswr, false);
  vtkSmartPointer<vtkImageData> hidden = grabImage(scene.Window);
  EXPECT_EQ(colourAt(hidden, onG, Red), 0);
  EXPECT_EQ(colourAt(hidden, onVswr, Green), 0);
}

TEST_F(GridPixels, QOneArcCrossesTheImaginaryAxisAtTheHandDerivedPoint)
{
  grid.setFamilyVisible(SmithChartGrid::Impedance, false);
  grid.setFamilyVisible(SmithChartGrid::ConstantQ, true);
  grid.setQValues({ 1.0 });
  scene.Renderer->AddActor(grid.getAssembly());
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_grid_q1");
  const double t = std::sqrt(2.0) - 1.0;
  EXPECT_GT(colourAt(image, Complex(0.0, t), Purple), 0);
  EXPECT_GT(colourAt(image, Complex(0.0, -t), Purple), 0);
  // Not through j itself, nor through the centre.
  EXPECT_EQ(colourAt(image, Complex(0.0, 0.6), Purple), 0);
  EXPECT_EQ(colourAt(image, Complex(0.0, 0.0), Purple), 0);
  // Half way along the upper arc, r = x: z = 1 + j is G = (z - 1)/(z + 1) = j/(2 + j) = (1 + 2j)/5.
  EXPECT_GT(colourAt(image, Complex(0.2, 0.4), Purple), 0);
}

} // namespace
