#pragma once

#include "noriExport.h"

#include <array>
#include <string>
#include <vector>

class vtkChartXY;
class vtkRenderWindow;
class vtkRenderer;

namespace nori
{

/**
 * What a picture shows, as data: the charts with their titles, axes, visible series and legend;
 * the 3D views with the array they are coloured by, its range, the scalar bar's title and labels,
 * the camera and the screen box of the shown model; the Smith charts with their grids and
 * markers. Scripts that make reports, and tests, read it instead of pixels.
 *
 * Host sequence: render the window at its final size, then addWindow (or addChart / addView for
 * one part of it) and addSmith for each Smith chart, then toJson or write. Values are those drawn
 * (after a log view or a normalisation); screen boxes are in pixels of the picture, y down.
 *
 * The JSON shape:
 * `{"charts": [{"title", "x_axis": {"title", "min", "max", "log"}, "y_axis": {...},
 * "series": [{"name", "color": [r, g, b], "points", "min", "max"}], "legend": [str]}],
 * "views": [{"kind", "array", "component", "range", "scalar_bar": {"title", "labels"},
 * "camera": {"position", "focal_point", "view_up"}, "screen_box": [x0, y0, x1, y1]}],
 * "smith": [{"grids": [str], "markers": [{"parameter", "frequency_hz", "z_ohm": [re, im]}]}]}`;
 * null where a view has no coloured array, component or bar.
 */
class NORI_EXPORT SceneDescription
{
public:
  struct Axis
  {
    std::string title;
    double minimum = 0.0;
    double maximum = 0.0;
    bool log = false;
  };
  struct Series
  {
    std::string name;
    std::array<int, 3> color{ { 0, 0, 0 } };
    long long points = 0;
    /// Over the finite values of the series; both NaN when it has none.
    double minimum = 0.0;
    double maximum = 0.0;
  };
  struct Chart
  {
    std::string title;
    Axis xAxis;
    Axis yAxis;
    std::vector<Series> series;
    std::vector<std::string> legend;
  };
  struct View
  {
    /// "dataset", "pattern" or "part", as the host says.
    std::string kind;
    /// Empty when nothing is coloured by an array.
    std::string array;
    /// "magnitude", a component number, or empty for a one-component array.
    std::string component;
    bool hasRange = false;
    std::array<double, 2> range{ { 0.0, 0.0 } };
    bool hasScalarBar = false;
    std::string scalarBarTitle;
    std::vector<std::string> scalarBarLabels;
    std::array<double, 3> cameraPosition{ { 0.0, 0.0, 0.0 } };
    std::array<double, 3> cameraFocalPoint{ { 0.0, 0.0, 0.0 } };
    std::array<double, 3> cameraViewUp{ { 0.0, 0.0, 0.0 } };
    /// Pixels of the picture, y down: the box of the pixels the 3D props drew (from the depth
    /// buffer of the last render), or the projection of their bounds where that cannot be read.
    std::array<double, 4> screenBox{ { 0.0, 0.0, 0.0, 0.0 } };
  };
  struct Marker
  {
    std::string parameter;
    double frequencyHz = 0.0;
    std::array<double, 2> zOhm{ { 0.0, 0.0 } };
  };
  struct Smith
  {
    std::vector<std::string> grids;
    std::vector<Marker> markers;
  };

  /// Every renderer of WINDOW: its charts (those of context views) and, when it shows 3D props,
  /// a view of kind VIEWKIND. WINDOW must have been rendered at its final size. OFFSETX and
  /// OFFSETY place the window's top left corner in the picture (a pane of a larger picture).
  void addWindow(
    vtkRenderWindow* window, const std::string& viewKind, int offsetX = 0, int offsetY = 0);
  /// One chart as drawn.
  void addChart(vtkChartXY* chart);
  /// One 3D view; the screen box is measured in RENDERER's window, moved by the offsets.
  void addView(vtkRenderer* renderer, const std::string& kind, int offsetX = 0, int offsetY = 0);
  /// A Smith chart: the grid families shown and the markers read out on it.
  void addSmith(const Smith& smith);

  /// The charts added so far, in the order added.
  const std::vector<Chart>& charts() const { return this->Charts; }
  /// The 3D views added so far.
  const std::vector<View>& views() const { return this->Views; }
  /// The Smith charts added so far.
  const std::vector<Smith>& smithCharts() const { return this->SmithCharts; }

  /// The description in the JSON shape above, indented.
  std::string toJson() const;
  /// Writes toJson to PATH; false with errorMessage when the file cannot be written.
  bool write(const std::string& path);
  /// Why the last write failed; cleared by each write.
  const std::string& errorMessage() const { return this->Error; }

private:
  std::vector<Chart> Charts;
  std::vector<View> Views;
  std::vector<Smith> SmithCharts;
  std::string Error;
};

} // namespace nori
