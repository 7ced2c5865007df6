#pragma once

#include <vtkSmartPointer.h>

#include <string>

class vtkImageData;
class vtkRenderWindow;

namespace nori::app
{

// Renders WINDOW offscreen (multisampling off, so pixels are stable) and grabs its back buffer
// as an RGB image.
vtkSmartPointer<vtkImageData> grabOffscreen(vtkRenderWindow* window);

// True for an image without pixels or whose pixels all have one colour: what a window shows
// when it was grabbed before its scene was ready.
bool isBlankImage(vtkImageData* image);

// Writes IMAGE to PATH as PNG; false with ERROR when the folder is missing or the write fails.
bool writePng(vtkImageData* image, const std::string& path, std::string& error);

// Renders WINDOW and writes it to PATH as PNG. Refuses a blank image and reports a write
// failure; on false ERROR says why and nothing is written. GRABBED, when given, receives the
// image.
bool renderToPng(vtkRenderWindow* window, const std::string& path, std::string& error,
  vtkSmartPointer<vtkImageData>* grabbed = nullptr);

// IMAGE scaled to WIDTH pixels wide, the height in proportion (smoothly interpolated).
vtkSmartPointer<vtkImageData> scaledToWidth(vtkImageData* image, int width);

} // namespace nori::app
