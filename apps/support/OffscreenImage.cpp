/*
 * Renders a window to an image in memory, and checks, saves or scales such images. renderToPng
 * chains the steps: grab, refuse a blank result, write, and only then hand the image to the
 * caller. The images returned by grabOffscreen and scaledToWidth are deep copies, independent of
 * the filters that made them.
 */
#include "OffscreenImage.h"

#include <vtkImageData.h>
#include <vtkImageResize.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nori::app
{

vtkSmartPointer<vtkImageData> grabOffscreen(vtkRenderWindow* window)
{
  // Both settings must precede Render, since they govern how the frame is drawn.
  window->SetMultiSamples(0);
  window->OffScreenRenderingOn();
  window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(window);
  grab->SetInputBufferTypeToRGB();
  grab->ReadFrontBufferOff();
  grab->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->DeepCopy(grab->GetOutput());
  return image;
}

bool isBlankImage(vtkImageData* image)
{
  // The comparison below works on bytes, so an image of another scalar type is reported as blank
  // without a look at its pixels.
  if (!image || image->GetNumberOfPoints() == 0 || image->GetScalarType() != VTK_UNSIGNED_CHAR)
  {
    return true;
  }
  const int components = image->GetNumberOfScalarComponents();
  const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
  const vtkIdType count = image->GetNumberOfPoints();
  // Each pixel is compared with the first, and one difference ends the scan; with 3 components
  // pixel 5 starts at byte 15. A single pixel counts as blank.
  for (vtkIdType i = 1; i < count; ++i)
  {
    if (std::memcmp(pixels, pixels + components * i, components) != 0)
    {
      return false;
    }
  }
  return true;
}

bool writePng(vtkImageData* image, const std::string& path, std::string& error)
{
  // The PNG writer only reports a failed open through VTK's error output, so the folder is
  // checked here and the error code afterwards.
  const QFileInfo target(QString::fromStdString(path));
  if (!target.absoluteDir().exists())
  {
    error = "cannot write " + path + ": folder " + target.absolutePath().toStdString() +
            " does not exist";
    return false;
  }
  vtkNew<vtkPNGWriter> writer;
  writer->SetFileName(path.c_str());
  writer->SetInputData(image);
  writer->Write();
  // Success needs both a zero error code and a file present at the target.
  if (writer->GetErrorCode() != 0 || !QFileInfo(target.absoluteFilePath()).isFile())
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool renderToPng(vtkRenderWindow* window, const std::string& path, std::string& error,
  vtkSmartPointer<vtkImageData>* grabbed)
{
  vtkSmartPointer<vtkImageData> image = grabOffscreen(window);
  if (isBlankImage(image))
  {
    error = "refusing to write a blank image to " + path;
    return false;
  }
  if (!writePng(image, path, error))
  {
    return false;
  }
  // GRABBED is assigned only after the write has succeeded; on failure it keeps its old value.
  if (grabbed)
  {
    *grabbed = image;
  }
  return true;
}

vtkSmartPointer<vtkImageData> scaledToWidth(vtkImageData* image, int width)
{
  int dims[3];
  image->GetDimensions(dims);
  // An 800 x 600 image at width 400 gets 600 * 400 / 800 = 300 rows. The inner max avoids division
  // by zero for an empty image, and the outer one keeps a very flat image at one row.
  const int height = std::max(
    1, static_cast<int>(std::lround(static_cast<double>(dims[1]) * width / std::max(1, dims[0]))));
  vtkNew<vtkImageResize> resize;
  resize->SetInputData(image);
  resize->SetResizeMethodToOutputDimensions();
  resize->SetOutputDimensions(width, height, 1);
  resize->InterpolateOn();
  resize->Update();
  auto scaled = vtkSmartPointer<vtkImageData>::New();
  scaled->DeepCopy(resize->GetOutput());
  return scaled;
}

} // namespace nori::app
