// The grid and the data drawn together, the way a host shows them, checked on the pixels.
#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"

#include "RenderHelpers.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using nori::SmithChartCoordinateActor;
using nori::SmithChartDataProvider;
using nori::test::countColor;
using nori::test::countPixels;
using nori::test::grabImage;
using nori::test::RenderScene;
using nori::test::Rgb;
using nori::test::TempDir;
using nori::test::writePng;

namespace
{

// Data points chosen clear of the grid lines, so their markers are not tinted by them.
const std::array<std::array<double, 2>, 4> DataPoints = { {
  { -0.5, 0.5 },
  { -0.5, -0.2 },
  { 0.0, -0.45 },
  { 0.2, -0.6 },
} };

const Rgb Tomato = { 255, 99, 71 };
// Black at opacity 0.2 over white.
const Rgb GridGrey = { 204, 204, 204 };

bool isTomato(int r, int g, int b)
{
  return r > 190 && g > 60 && g < 110 && b > 40 && b < 90;
}

bool isCurveBlue(int r, int g, int b)
{
  return b > 140 && r < 60 && g < 80;
}

class SmithRender : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QByteArray text = "freq,re,im\n";
    for (size_t i = 0; i < DataPoints.size(); ++i)
    {
      text += QByteArray::number(static_cast<int>(i + 1)) + "," +
              QByteArray::number(DataPoints[i][0]) + "," + QByteArray::number(DataPoints[i][1]) +
              "\n";
    }
    data.setInputFilePath(dir.write("load.csv", text));
    ASSERT_TRUE(data.update());

    scene.Renderer->AddActor(grid.getSmithChartCoordinateActor());
    scene.Renderer->AddActor(data.getDataCurveActor());
    scene.Renderer->AddActor(data.getDataPointsActor());
    vtkCamera* camera = scene.Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, 5);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(1.1);
    scene.Renderer->ResetCameraClippingRange(-1.2, 1.2, -1.2, 1.2, -0.1, 0.1);
  }

  // Window pixel of the chart point (x, y).
  std::array<int, 2> toPixel(double x, double y)
  {
    scene.Renderer->SetWorldPoint(x, y, 0.0, 1.0);
    scene.Renderer->WorldToDisplay();
    const double* d = scene.Renderer->GetDisplayPoint();
    return { static_cast<int>(std::lround(d[0])), static_cast<int>(std::lround(d[1])) };
  }

  int colourNear(vtkImageData* image, double x, double y, int half, const Rgb& colour, int tol)
  {
    const auto p = toPixel(x, y);
    return countColor(
      image, colour, tol, p[0] - half, p[1] - half, p[0] + half + 1, p[1] + half + 1);
  }

  int matchingNear(
    vtkImageData* image, double x, double y, int half, bool (*predicate)(int, int, int))
  {
    const auto p = toPixel(x, y);
    return countPixels(
      image, predicate, p[0] - half, p[1] - half, p[0] + half + 1, p[1] + half + 1);
  }

  TempDir dir;
  RenderScene scene{ 400, 400 };
  SmithChartCoordinateActor grid;
  SmithChartDataProvider data;
};

TEST_F(SmithRender, GridMarkersAndCurveAppearWhereTheyBelong)
{
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_grid_and_data");

  // Grid: the rim all round, the real axis, and a resistance circle, in faint grey.
  for (double degrees : { 60.0, 100.0, 150.0, 200.0, 250.0, 300.0 })
  {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    EXPECT_GT(colourNear(image, std::cos(a), std::sin(a), 2, GridGrey, 8), 0)
      << "rim at " << degrees << " degrees";
  }
  EXPECT_GT(colourNear(image, -0.8, 0.0, 2, GridGrey, 8), 0) << "real axis";
  EXPECT_GT(colourNear(image, 0.5, -0.5, 2, GridGrey, 8), 0) << "circle r = 1";
  // Outside the rim there is nothing but background.
  EXPECT_EQ(
    countPixels(
      image, [](int r, int g, int b) { return r < 250 || g < 250 || b < 250; }, 0, 0, 400, 8),
    0);

  // Label 1.00 starts at the origin and reads to the right, a darker grey than the lines.
  {
    const auto origin = toPixel(0.0, 0.0);
    const auto end = toPixel(0.16, 0.045);
    const int labelPixels = countPixels(
      image, [](int r, int g, int b) { return r < 190 && r == g && g == b; }, origin[0] + 1,
      origin[1] + 2, end[0], end[1]);
    EXPECT_GT(labelPixels, 10);
  }

  // A tomato marker of about 8 x 8 pixels at each data point, and none anywhere else.
  for (const auto& p : DataPoints)
  {
    EXPECT_GE(colourNear(image, p[0], p[1], 3, Tomato, 12), 40) << p[0] << ", " << p[1];
  }
  const int allTomato = countPixels(image, isTomato);
  EXPECT_GE(allTomato, 4 * 40);
  EXPECT_LE(allTomato, 4 * 100);

  // The blue curve between the markers: sample the spline half way between two data points.
  vtkAlgorithm* curveSource = data.getDataCurveActor()->GetMapper()->GetInputAlgorithm();
  curveSource->Update();
  vtkPolyData* curve = vtkPolyData::SafeDownCast(curveSource->GetOutputDataObject(0));
  ASSERT_NE(curve, nullptr);
  const vtkIdType samples = curve->GetNumberOfPoints();
  ASSERT_GT(samples, 10);
  int checked = 0;
  int blue = 0;
  for (vtkIdType k = 0; k < samples; ++k)
  {
    double q[3];
    curve->GetPoint(k, q);
    bool underMarker = false;
    for (const auto& p : DataPoints)
    {
      underMarker = underMarker || std::hypot(q[0] - p[0], q[1] - p[1]) < 0.05;
    }
    if (!underMarker)
    {
      ++checked;
      blue += matchingNear(image, q[0], q[1], 3, isCurveBlue) >= 8 ? 1 : 0;
    }
  }
  EXPECT_GE(checked, samples / 2);
  EXPECT_EQ(blue, checked);
  // And not where the curve does not go.
  EXPECT_EQ(matchingNear(image, -0.75, 0.3, 6, isCurveBlue), 0);
  EXPECT_EQ(matchingNear(image, 0.6, 0.3, 6, isCurveBlue), 0);
  EXPECT_EQ(colourNear(image, -0.75, 0.3, 6, GridGrey, 30), 0);
}

TEST_F(SmithRender, SetActorColorRedrawsGridOnlyInNewColour)
{
  grid.setActorColor(1.0, 0.0, 0.0, 1.0);
  vtkSmartPointer<vtkImageData> image = grabImage(scene.Window);
  writePng(image, "smith_grid_red");

  const Rgb red = { 255, 0, 0 };
  for (double degrees : { 60.0, 150.0, 250.0 })
  {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    EXPECT_GT(colourNear(image, std::cos(a), std::sin(a), 2, red, 5), 0) << degrees;
  }
  EXPECT_GT(colourNear(image, -0.8, 0.0, 2, red, 5), 0);
  // No faint grey is left: every part, labels included, took the opaque colour.
  EXPECT_EQ(
    countPixels(image, [](int r, int g, int b) { return r == g && g == b && r > 120 && r < 240; }),
    0);
  // The data keeps its own colours.
  for (const auto& p : DataPoints)
  {
    EXPECT_GE(colourNear(image, p[0], p[1], 3, Tomato, 12), 40);
  }
}

} // namespace
