// The design circles over the Smith chart: every drawn point of a stability circle makes the
// other port reflect fully, every point of a gain or noise circle has that gain or noise figure
// (from independent forms), clipping keeps them on the chart, and the pixels fall where
// hand-chosen points of the circles are.
#include "SmithChartCircles.h"

#include "NetworkData.h"
#include "RenderHelpers.h"
#include "SmithChartGrid.h"
#include "TwoPortFigures.h"

#include <vtkAssembly.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

using nori::SmithChartCircles;
using nori::TwoPortFigures;
using nori::test::countColor;
using nori::test::grabImage;
using nori::test::RenderScene;
using nori::test::Rgb;
using nori::test::writePng;
using C = std::complex<double>;
using Matrix = std::vector<C>;

namespace
{
constexpr double kPi = 3.14159265358979323846;

C polarDeg(double magnitude, double degrees)
{
  return std::polar(magnitude, degrees * kPi / 180.0);
}

// A potentially unstable transistor: both stability circles cross the chart.
const Matrix kDevice = { polarDeg(0.65, -95), polarDeg(0.12, 40), polarDeg(5.0, 115),
  polarDeg(0.8, -35) };

std::vector<C> linePoints(vtkPolyData* lines)
{
  std::vector<C> points;
  for (vtkIdType k = 0; lines && k < lines->GetNumberOfPoints(); ++k)
  {
    double p[3];
    lines->GetPoint(k, p);
    points.emplace_back(p[0], p[1]);
  }
  return points;
}

// Noise figure in dB from the admittance form F = Fmin + (Rn / Gs) |Ys - Yopt|^2,
// Y = (1 - G) / (Z0 (1 + G)): a form of its own, not the one the circles come from.
double admittanceNoiseDb(double nfminDb, C gammaOpt, double rn, C gs)
{
  const C ys = (1.0 - gs) / (1.0 + gs); // times Z0: normalised admittances
  const C yopt = (1.0 - gammaOpt) / (1.0 + gammaOpt);
  return 10.0 * std::log10(std::pow(10.0, nfminDb / 10) + rn / ys.real() * std::norm(ys - yopt));
}

struct Family
{
  const char* name;
  SmithChartCircles::Family family;
  // What must hold at every drawn point G of the family, off the rim.
  std::function<double(C)> residual;
};

void PrintTo(const Family& f, std::ostream* os)
{
  *os << f.name;
}

class CircleFamilies : public ::testing::TestWithParam<Family>
{
};

const double kNfmin = 0.8, kRn = 0.15;
const C kGammaOpt = polarDeg(0.45, 150);

TEST_P(CircleFamilies, EveryDrawnPointHoldsTheFamilysProperty)
{
  const Family& f = GetParam();
  SmithChartCircles circles;
  circles.setStability(kDevice);
  circles.setAvailableGain(kDevice, { 10.0, 13.0 });
  circles.setNoiseFigure(kNfmin, kGammaOpt, kRn, { 1.0, 2.0 });
  const std::vector<C> points = linePoints(circles.getFamilyLines(f.family));
  ASSERT_GT(points.size(), 50u);
  int interior = 0;
  for (C g : points)
  {
    EXPECT_LE(std::abs(g), 1.0 + 1e-12) << g;
    if (std::abs(g) < 1.0 - 1e-9)
    {
      ++interior;
      EXPECT_NEAR(f.residual(g), 0.0, 1e-9) << f.name << " at " << g;
    }
  }
  EXPECT_GT(interior, 40);
}

INSTANTIATE_TEST_SUITE_P(Families, CircleFamilies,
  ::testing::Values(
    Family{ "input_stability", SmithChartCircles::InputStability,
      [](C g) { return std::abs(TwoPortFigures::outputReflection(kDevice, g)) - 1; } },
    Family{ "output_stability", SmithChartCircles::OutputStability,
      [](C g) { return std::abs(TwoPortFigures::inputReflection(kDevice, g)) - 1; } },
    Family{ "available_gain", SmithChartCircles::AvailableGain,
      [](C g)
      {
        // Which of the two levels this point is on.
        const double db = 10 * std::log10(TwoPortFigures::availableGain(kDevice, g));
        return std::min(std::abs(db - 10.0), std::abs(db - 13.0));
      } },
    Family{ "noise_figure", SmithChartCircles::NoiseFigure,
      [](C g)
      {
        const double nf = admittanceNoiseDb(kNfmin, kGammaOpt, kRn, g);
        return std::min(std::abs(nf - 1.0), std::abs(nf - 2.0));
      } }),
  [](const ::testing::TestParamInfo<Family>& info) { return info.param.name; });

struct TickCase
{
  const char* name;
  SmithChartCircles::Family family;
  // |Gamma| of the other port with this port terminated in G.
  std::function<double(C)> otherReflection;
};

void PrintTo(const TickCase& c, std::ostream* os)
{
  *os << c.name;
}

class UnstableTicks : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(UnstableTicks, PointFromTheCircleIntoTheUnstableSide)
{
  const TickCase& c = GetParam();
  SmithChartCircles circles;
  circles.setStability(kDevice);
  vtkPolyData* ticks = circles.getUnstableSideTicks(c.family);
  ASSERT_NE(ticks, nullptr);
  ASSERT_GT(ticks->GetNumberOfCells(), 5);
  ASSERT_EQ(ticks->GetNumberOfPoints(), 2 * ticks->GetNumberOfCells());
  for (vtkIdType k = 0; k < ticks->GetNumberOfPoints(); k += 2)
  {
    double foot[3], tip[3];
    ticks->GetPoint(k, foot);
    ticks->GetPoint(k + 1, tip);
    EXPECT_NEAR(c.otherReflection(C(foot[0], foot[1])), 1.0, 1e-9);
    // The tip is on the chart, and a termination there makes the other port reflect more than
    // it receives.
    EXPECT_LE(std::hypot(tip[0], tip[1]), 1.0);
    EXPECT_GT(c.otherReflection(C(tip[0], tip[1])), 1.0) << tip[0] << " " << tip[1];
  }
  circles.setUnstableSideTicks(false);
  EXPECT_EQ(circles.getUnstableSideTicks(c.family)->GetNumberOfCells(), 0);
  EXPECT_GT(circles.getFamilyLines(c.family)->GetNumberOfCells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, UnstableTicks,
  ::testing::Values(TickCase{ "input", SmithChartCircles::InputStability,
                      [](C g) { return std::abs(TwoPortFigures::outputReflection(kDevice, g)); } },
    TickCase{ "output", SmithChartCircles::OutputStability,
      [](C g) { return std::abs(TwoPortFigures::inputReflection(kDevice, g)); } }),
  [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.name; });

TEST(SmithChartCircles, OnlyStabilityCirclesHaveTicks)
{
  SmithChartCircles circles;
  circles.setAvailableGain(kDevice, { 10.0 });
  circles.setNoiseFigure(kNfmin, kGammaOpt, kRn, { 1.0 });
  EXPECT_EQ(circles.getUnstableSideTicks(SmithChartCircles::AvailableGain)->GetNumberOfCells(), 0);
  EXPECT_EQ(circles.getUnstableSideTicks(SmithChartCircles::NoiseFigure)->GetNumberOfCells(), 0);
}

TEST(SmithChartCircles, LevelsNoSourceReachesAreLeftOut)
{
  SmithChartCircles circles;
  const double mag = 10 * std::log10(TwoPortFigures::maximumAvailableGain({ 0.6, 0.04, 4.0, 0.5 }));
  circles.setAvailableGain({ 0.6, 0.04, 4.0, 0.5 }, { mag - 1, mag + 1 });
  EXPECT_EQ(circles.getCircles(SmithChartCircles::AvailableGain).size(), 1u);
  circles.setNoiseFigure(kNfmin, kGammaOpt, kRn, { 0.5, 1.5 });
  EXPECT_EQ(circles.getCircles(SmithChartCircles::NoiseFigure).size(), 1u);
  circles.clear(SmithChartCircles::NoiseFigure);
  EXPECT_TRUE(circles.getCircles(SmithChartCircles::NoiseFigure).empty());
  EXPECT_EQ(circles.getFamilyLines(SmithChartCircles::NoiseFigure)->GetNumberOfCells(), 0);
}

TEST(SmithChartCircles, NoiseCirclesOfANetworkFileTakeItsRnAndReference)
{
  // A noise point: NFmin 0.8 dB, Gopt 0.45 at 150 degrees, Rn = 7.5 ohms on 50 ohms (rn 0.15).
  // Every point of its 1.5 dB circle has 1.5 dB by the admittance form with Rn / Z0 = 7.5 / 50.
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(2, { 1e9 }, { 0.0, 1.0, 1.0, 0.0 }, { 50, 50 }));
  net.setNoiseReference(50);
  net.setNoise({ { 1e9, kNfmin, kGammaOpt, 7.5 } });
  SmithChartCircles circles;
  circles.setNoiseFigure(net, 0, { 1.5 });
  const std::vector<C> points = linePoints(circles.getFamilyLines(SmithChartCircles::NoiseFigure));
  ASSERT_GT(points.size(), 50u);
  for (C g : points)
  {
    EXPECT_NEAR(admittanceNoiseDb(kNfmin, kGammaOpt, 7.5 / 50, g), 1.5, 1e-9) << g;
  }
  circles.setNoiseFigure(net, 1, { 1.5 });
  EXPECT_TRUE(circles.getCircles(SmithChartCircles::NoiseFigure).empty());
}

TEST(SmithChartCircles, NearlyStraightStabilityCircleStaysBoundedAndOnItsCurve)
{
  // s11 0.3, s12 0.13, s21 5, s22 0.5: Delta = 0.15 - 0.65 = -0.5, |Delta| = |s22|, so the
  // output stability circle is the line Re(G (1 - 0.3 Delta / 0.5)) = 0.91, i.e. Re G = 0.7, 0.7
  // from the centre. With s22 raised by e = 1e-6 of itself, Delta = -0.5 + 0.15 e and the circle
  // has the radius |s12 s21| / (|s22|^2 - |Delta|^2) = 0.65 / (0.5 e + 0.15 e) = 1e6 (to e^2).
  const Matrix s = { 0.3, 0.13, 5.0, 0.5 * (1 + 1e-6) };
  SmithChartCircles circles;
  circles.setStability(s);
  EXPECT_NEAR(circles.getCircles(SmithChartCircles::OutputStability).front().radius, 1e6, 10.0);
  vtkPolyData* lines = circles.getFamilyLines(SmithChartCircles::OutputStability);
  ASSERT_EQ(lines->GetNumberOfCells(), 1);
  EXPECT_LE(lines->GetNumberOfPoints(), 4097);
  for (C g : linePoints(lines))
  {
    if (std::abs(g) < 1.0 - 1e-9)
    {
      EXPECT_NEAR(std::abs(TwoPortFigures::inputReflection(s, g)), 1.0, 1e-6) << g;
      EXPECT_NEAR(g.real(), 0.7, 1e-5) << g;
    }
  }
}

// The circles drawn face on in opaque colours, read back on the pixels.
class CirclePixels : public ::testing::Test
{
protected:
  void SetUp() override
  {
    nori::SmithChartGrid::frameChart(scene.Renderer);
    circles.setLineWidth(2);
    circles.setFamilyColor(SmithChartCircles::InputStability, 1, 0, 0, 1);
    circles.setFamilyColor(SmithChartCircles::AvailableGain, 0, 0.6, 0, 1);
    circles.setFamilyColor(SmithChartCircles::NoiseFigure, 0, 0, 1, 1);
    scene.Renderer->AddActor(circles.getAssembly());
  }

  // Pixels of COLOUR within 2 pixels of the chart point G.
  int colourAt(vtkImageData* image, C g, const Rgb& colour)
  {
    return nori::test::countColorAt(scene.Renderer, image, g.real(), g.imag(), colour);
  }

  RenderScene scene{ 400, 400 };
  SmithChartCircles circles;
};

const Rgb kRed = { 255, 0, 0 };
const Rgb kGreen = { 0, 153, 0 };
const Rgb kBlue = { 0, 0, 255 };

TEST_F(CirclePixels, CirclesPassThroughHandChosenSources)
{
  // Sources chosen by hand; each circle's level is the one that source gives, by the admittance
  // form for noise and by the available-gain formula for gain, so the circle must pass there.
  const C noisy(0.3, 0.2);
  const C gainy(0.2, -0.5); // |Gamma out| = 0.72 there: a stable source
  circles.setNoiseFigure(
    kNfmin, kGammaOpt, kRn, { admittanceNoiseDb(kNfmin, kGammaOpt, kRn, noisy) });
  circles.setAvailableGain(
    kDevice, { 10 * std::log10(TwoPortFigures::availableGain(kDevice, gainy)) });
  circles.setStability(kDevice);
  scene.Renderer->AddActor(circles.getAssembly());
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_circles");
  EXPECT_GT(colourAt(image, noisy, kBlue), 0);
  EXPECT_GT(colourAt(image, gainy, kGreen), 0);
  // Not at the centres of those circles.
  EXPECT_EQ(
    colourAt(image, circles.getCircles(SmithChartCircles::NoiseFigure)[0].centre, kBlue), 0);
  EXPECT_EQ(
    colourAt(image, circles.getCircles(SmithChartCircles::AvailableGain)[0].centre, kGreen), 0);
  // The input stability circle at a point of it on the chart: where it crosses the real axis
  // inside the rim, found from |Gamma out| = 1 by bisection along the axis.
  double lo = -1, hi = 1;
  auto excess = [](double x) { return std::abs(TwoPortFigures::outputReflection(kDevice, x)) - 1; };
  ASSERT_LT(excess(lo) * excess(hi), 0) << "the circle crosses the real axis once on the chart";
  for (int k = 0; k < 60; ++k)
  {
    const double mid = 0.5 * (lo + hi);
    (excess(lo) * excess(mid) <= 0 ? hi : lo) = mid;
  }
  EXPECT_GT(colourAt(image, C(lo, 0), kRed), 0) << lo;
  EXPECT_EQ(colourAt(image, C(0, 0), kRed), 0);

  // Cleared, the same assembly draws nothing of the family.
  circles.clear(SmithChartCircles::NoiseFigure);
  circles.getAssembly();
  scene.Window->Render();
  vtkSmartPointer<vtkImageData> after = grabImage(scene.Window);
  EXPECT_EQ(colourAt(after, noisy, kBlue), 0);
  EXPECT_GT(colourAt(after, gainy, kGreen), 0);
}

} // namespace
