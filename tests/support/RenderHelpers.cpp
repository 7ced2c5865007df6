/*
 * Renders a scene off screen, copies its pixels into an image and counts those that match. A test
 * fills the scene's renderer and passes the window to grabImage; the counters then work on the
 * returned image. countColorAt calls countColor, which calls countPixels, where the box is
 * clipped. The counters need unsigned char scalars with at least three components, as grabImage
 * delivers.
 */
#include "RenderHelpers.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <QDir>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nori::test
{

RenderScene::RenderScene(int width, int height, const Rgb& background)
  : Window(vtkSmartPointer<vtkRenderWindow>::New())
  , Renderer(vtkSmartPointer<vtkRenderer>::New())
{
  this->Window->SetSize(width, height);
  this->Window->SetMultiSamples(0);
  this->Window->OffScreenRenderingOn();
  this->Renderer->SetBackground(
    background[0] / 255.0, background[1] / 255.0, background[2] / 255.0);
  this->Window->AddRenderer(this->Renderer);
}

vtkSmartPointer<vtkImageData> grabImage(vtkRenderWindow* window)
{
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
  // A deep copy, so the result does not depend on the filter, which ends with this function.
  image->DeepCopy(grab->GetOutput());
  return image;
}

std::string writePng(vtkImageData* image, const std::string& name)
{
  // The PNG writer does not create folders; mkpath also succeeds when the folder already exists.
  QDir().mkpath(NORI_TEST_OUTPUT_DIR);
  const std::string path = std::string(NORI_TEST_OUTPUT_DIR) + "/" + name + ".png";
  vtkNew<vtkPNGWriter> writer;
  writer->SetFileName(path.c_str());
  writer->SetInputData(image);
  writer->Write();
  return path;
}

int countPixels(vtkImageData* image, const std::function<bool(int, int, int)>& predicate, int x0,
  int y0, int x1, int y1)
{
  int dims[3];
  image->GetDimensions(dims);
  // In an image 400 wide, x1 = -1 and x1 = 500 both become 400.
  x1 = x1 < 0 ? dims[0] : std::min(x1, dims[0]);
  y1 = y1 < 0 ? dims[1] : std::min(y1, dims[1]);
  const int nc = image->GetNumberOfScalarComponents();
  const auto* data = static_cast<const unsigned char*>(image->GetScalarPointer());
  int count = 0;
  for (int y = std::max(0, y0); y < y1; ++y)
  {
    for (int x = std::max(0, x0); x < x1; ++x)
    {
      // Rows follow each other with x running fastest: with 400 RGB pixels per row, (10, 2) starts
      // at byte (2 * 400 + 10) * 3 = 2430.
      const unsigned char* p = data + (static_cast<size_t>(y) * dims[0] + x) * nc;
      if (predicate(p[0], p[1], p[2]))
      {
        ++count;
      }
    }
  }
  return count;
}

vtkSmartPointer<vtkImageData> readPng(const QString& path)
{
  vtkNew<vtkPNGReader> reader;
  const QByteArray name = path.toUtf8();
  // Checked first, so a missing or foreign file gives null instead of an empty image.
  if (!reader->CanReadFile(name.constData()))
  {
    return nullptr;
  }
  reader->SetFileName(name.constData());
  reader->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->DeepCopy(reader->GetOutput());
  return image;
}

int countColor(
  vtkImageData* image, const Rgb& colour, int tolerance, int x0, int y0, int x1, int y1)
{
  return countPixels(
    image,
    [&](int r, int g, int b)
    {
      return std::abs(r - colour[0]) <= tolerance && std::abs(g - colour[1]) <= tolerance &&
             std::abs(b - colour[2]) <= tolerance;
    },
    x0, y0, x1, y1);
}

int countColorAt(
  vtkRenderer* renderer, vtkImageData* image, double x, double y, const Rgb& colour, int tolerance)
{
  // The projection uses the renderer's present camera and window size, so both must be unchanged
  // since the image was grabbed.
  renderer->SetWorldPoint(x, y, 0.0, 1.0);
  renderer->WorldToDisplay();
  const double* d = renderer->GetDisplayPoint();
  const int px = static_cast<int>(std::lround(d[0]));
  const int py = static_cast<int>(std::lround(d[1]));
  // The upper bounds are exclusive: px = 100 covers columns 98 to 102.
  return countColor(image, colour, tolerance, px - 2, py - 2, px + 3, py + 3);
}

Rgb pixel(vtkImageData* image, int x, int y)
{
  // Nothing is clipped here, so x and y must lie inside the image.
  const auto* p = static_cast<const unsigned char*>(image->GetScalarPointer(x, y, 0));
  return { p[0], p[1], p[2] };
}

} // namespace nori::test
