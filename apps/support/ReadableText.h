#pragma once

#include <string>

class vtkChartXY;
class vtkPolarAxesActor;
class vtkRenderer;
class vtkScalarBarActor;

namespace nori::app
{

// Text settings the gallery and nori-render share so that their pictures read at the size they
// are shown: at full size and in 400-pixel-wide copies (the README's thumbnails).

// Font size in pixels for text in an image WIDTH pixels wide: 11 pixels once the image is scaled
// to 400 pixels wide, and never under 12.
int readableFontSize(int width);

// The scalar bar's labels and title at the readable size of an image WIDTH pixels wide (VTK
// otherwise shrinks them to fit a narrow bar), dark on a light background, five labels of three
// significant digits. The labels go on the side of the bar that faces the picture's middle. A bar
// placed by a scalar bar widget's representation in RENDERER (switched on first) and standing near
// an edge moves in until its title, centred over it, fits in the picture.
void makeScalarBarReadable(vtkScalarBarActor* bar, vtkRenderer* renderer, int width);

// The tick labels and titles of CHART's left and bottom axes at the readable size of an image
// WIDTH pixels wide (tick labels two sizes smaller than titles, so that they keep their room).
void makeChartAxesReadable(vtkChartXY* chart, int width);

// TITLE for the polar axis, placed beyond the axis end rather than over the "0.0 deg" angle label
// that sits beside it (VTK's default place).
void placePolarAxisTitle(vtkPolarAxesActor* axes, const std::string& title);

} // namespace nori::app
