#pragma once

// How nori-render and the gallery put an XY chart on screen.

class vtkContextView;

namespace nori
{
class ChartXYPlot;
}

namespace nori::app
{

// Shows PLOT's chart in VIEW as a host does: WIDTH x HEIGHT offscreen, no multisampling, on
// white, driven by the chart's own interactor style.
void showChart(ChartXYPlot& plot, vtkContextView* view, int width, int height);

} // namespace nori::app
