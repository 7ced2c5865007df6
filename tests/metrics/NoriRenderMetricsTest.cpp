// nori-render's pattern metrics and dynamic range, on the pictures: a beam exp(3 (cos t - 1))
// along +Z written by the test, whose half-power points are at cos t = 1 - ln2 / 3, drawn as
// polar cuts and as the surface.
#include "PatternTables.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkSmartPointer.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
using nori::test::TempDir;
constexpr double pi = 3.14159265358979323846;

nori::test::ToolRun runRender(const QStringList& args)
{
  return nori::test::runTool(QStringLiteral(NORI_RENDER_EXECUTABLE), args);
}

QString writeBeam(const TempDir& dir)
{
  const std::string text = nori::test::patternTableText(
    5, [](int t, int) { return std::exp(3.0 * (std::cos(t * pi / 180) - 1.0)); });
  return dir.write("beam.csv", QByteArray::fromStdString(text));
}

// The image, rows counted from the bottom as VTK stores them.
struct Image
{
  vtkSmartPointer<vtkImageData> data;
  int width = 0;
  int height = 0;

  const unsigned char* at(int x, int y) const
  {
    return static_cast<const unsigned char*>(this->data->GetScalarPointer(x, y, 0));
  }
  bool near(int x, int y, int r, int g, int b, int tolerance) const
  {
    const unsigned char* p = this->at(x, y);
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
  }
  // Pixels of colour (R, G, B) in the box [X0, X1] x [Y0, Y1], clipped to the image.
  int count(int x0, int x1, int y0, int y1, int r, int g, int b, int tolerance) const
  {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(this->height - 1, y1); ++y)
    {
      for (int x = std::max(0, x0); x <= std::min(this->width - 1, x1); ++x)
      {
        n += this->near(x, y, r, g, b, tolerance) ? 1 : 0;
      }
    }
    return n;
  }
};

Image render(const TempDir& dir, const QString& input, QStringList options)
{
  const QString png = dir.filePath("out.png");
  options << input << "-q"
          << "-o" << png;
  const nori::test::ToolRun run = runRender(options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Image image;
  vtkNew<vtkPNGReader> reader;
  if (run.exitCode != 0 || !reader->CanReadFile(png.toUtf8().constData()))
  {
    return image;
  }
  reader->SetFileName(png.toUtf8().constData());
  reader->Update();
  image.data = vtkSmartPointer<vtkImageData>::New();
  image.data->DeepCopy(reader->GetOutput());
  int dims[3];
  image.data->GetDimensions(dims);
  image.width = dims[0];
  image.height = dims[1];
  return image;
}

const int magenta[3] = { 255, 0, 255 };
const int cutRed[3] = { 217, 25, 25 };

TEST(NoriRenderMetrics, PolarCutShowsItsHalfPowerPointsAndSummary)
{
  TempDir dir;
  const QString beam = writeBeam(dir);
  const Image plain = render(dir, beam, { "--view", "polar", "--phi", "0" });
  const Image marked = render(dir, beam, { "--view", "polar", "--phi", "0", "--metrics" });
  ASSERT_TRUE(plain.data && marked.data);
  ASSERT_EQ(marked.width, 800);
  // Peak 1 -> polar axis 0..1 over a parallel scale of 1.15: 300 / 1.15 pixels per unit. The
  // half-power points at radius 0.5, theta = +-acos(1 - ln2 / 3), around the centre (400, 300).
  const double perUnit = 300.0 / 1.15;
  const double half = std::acos(1.0 - std::log(2.0) / 3.0);
  for (double angle : { half, -half })
  {
    const int x = static_cast<int>(std::lround(400 + 0.5 * perUnit * std::cos(angle)));
    const int y = static_cast<int>(std::lround(300 + 0.5 * perUnit * std::sin(angle)));
    EXPECT_GE(marked.count(x - 3, x + 3, y - 3, y + 3, magenta[0], magenta[1], magenta[2], 40), 20)
      << angle;
  }
  // No marker anywhere without --metrics, and no summary text in the top left corner.
  EXPECT_EQ(plain.count(0, 799, 0, 599, magenta[0], magenta[1], magenta[2], 40), 0);
  EXPECT_EQ(plain.count(5, 250, 565, 599, 25, 25, 25, 40), 0);
  EXPECT_GT(marked.count(5, 250, 565, 599, 25, 25, 25, 40), 50);
}

TEST(NoriRenderMetrics, SurfaceMarksThePeakDirection)
{
  TempDir dir;
  const QString beam = writeBeam(dir);
  for (const QStringList& view : { QStringList{}, QStringList{ "--range", "20" } })
  {
    const Image plain = render(dir, beam, view);
    const Image marked = render(dir, beam, QStringList(view) << "--metrics");
    ASSERT_TRUE(plain.data && marked.data);
    EXPECT_EQ(plain.count(0, 799, 0, 599, magenta[0], magenta[1], magenta[2], 40), 0);
    // The beam points along +Z, which the camera shows up: the marker sits above the centre.
    double sumX = 0;
    double sumY = 0;
    int n = 0;
    for (int y = 0; y < marked.height; ++y)
    {
      for (int x = 0; x < marked.width; ++x)
      {
        if (marked.near(x, y, magenta[0], magenta[1], magenta[2], 40))
        {
          sumX += x;
          sumY += y;
          ++n;
        }
      }
    }
    ASSERT_GT(n, 100) << view.join(" ").toStdString();
    EXPECT_NEAR(sumX / n, 400, 80) << view.join(" ").toStdString();
    EXPECT_GT(sumY / n, 400) << view.join(" ").toStdString();
  }
}

TEST(NoriRenderMetrics, RangeClampsTheLogViewBelowThePeak)
{
  // -10 dB is reached at cos t = 1 - ln10 / 3 (t = 76.6 degrees): with --range 10 everything
  // behind sits at the floor, which the axis puts at the centre, so no part of the cut is left of
  // the centre; the plain log view reaches down to the back's -26 dB, well left of it.
  TempDir dir;
  const QString beam = writeBeam(dir);
  const Image log = render(dir, beam, { "--view", "polar", "--phi", "0", "--log" });
  const Image ranged = render(dir, beam, { "--view", "polar", "--phi", "0", "--range", "10" });
  ASSERT_TRUE(log.data && ranged.data);
  const auto leftOfCentre = [](const Image& image)
  { return image.count(0, 380, 150, 450, cutRed[0], cutRed[1], cutRed[2], 40); };
  EXPECT_GT(leftOfCentre(log), 100);
  EXPECT_EQ(leftOfCentre(ranged), 0);
  // The right half still shows the beam.
  EXPECT_GT(ranged.count(420, 799, 0, 599, cutRed[0], cutRed[1], cutRed[2], 40), 100);
}

TEST(NoriRenderMetrics, WrongOptionsAreUsageErrors)
{
  TempDir dir;
  const QString beam = writeBeam(dir);
  for (const QStringList& args : { QStringList{ beam, "--range", "0", "-o", dir.filePath("x.png") },
         QStringList{ beam, "--range", "-3", "-o", dir.filePath("x.png") },
         QStringList{ beam, "--range", "ten", "-o", dir.filePath("x.png") },
         QStringList{ beam, "--range", "-o", dir.filePath("x.png") },
         QStringList{ beam, "--kind", "smith", "--metrics", "-o", dir.filePath("x.png") } })
  {
    const nori::test::ToolRun run = runRender(args);
    EXPECT_EQ(run.exitCode, 2) << args.join(" ").toStdString() << "\n" << run.err;
    EXPECT_NE(run.err.find("nori-render: error: "), std::string::npos) << run.err;
  }
}

} // namespace
