#pragma once

#include <vtkSmartPointer.h>

#include <array>
#include <functional>
#include <string>

class QString;
class vtkImageData;
class vtkRenderWindow;
class vtkRenderer;

namespace nori::test
{

using Rgb = std::array<int, 3>;

// A render window of the given size with one renderer, multisampling off so pixels are stable.
struct RenderScene
{
  RenderScene(int width = 400, int height = 400, const Rgb& background = { 255, 255, 255 });
  vtkSmartPointer<vtkRenderWindow> Window;
  vtkSmartPointer<vtkRenderer> Renderer;
};

// Renders the window and returns its RGB pixels (row 0 is the bottom of the window).
vtkSmartPointer<vtkImageData> grabImage(vtkRenderWindow* window);

// Writes the image as NORI_TEST_OUTPUT_DIR/NAME.png for a person to look at; returns the path.
std::string writePng(vtkImageData* image, const std::string& name);

// The PNG at PATH as an image (row 0 at the bottom); null when it is missing or no PNG.
vtkSmartPointer<vtkImageData> readPng(const QString& path);

// Pixels whose channels are each within TOLERANCE of COLOUR, in the box [x0,x1) x [y0,y1)
// (a negative x1 or y1 means the image edge).
int countColor(vtkImageData* image, const Rgb& colour, int tolerance = 10, int x0 = 0, int y0 = 0,
  int x1 = -1, int y1 = -1);

// Pixels for which PREDICATE(r, g, b) holds, in the same kind of box.
int countPixels(vtkImageData* image, const std::function<bool(int, int, int)>& predicate,
  int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);

Rgb pixel(vtkImageData* image, int x, int y);

// Pixels whose channels are within TOLERANCE of COLOUR in the 5 x 5 box around where RENDERER shows
// the world point (X, Y, 0): "is this curve drawn through that point".
int countColorAt(vtkRenderer* renderer, vtkImageData* image, double x, double y, const Rgb& colour,
  int tolerance = 40);

} // namespace nori::test
