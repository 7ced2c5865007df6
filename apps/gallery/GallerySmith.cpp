/*
 * Draws one reflection curve on two Smith chart grids, first with the grid's default colours on
 * white, then with a recoloured grid on a dark background. The data is read once; its curve and
 * marker actors are added to both renderers, while each picture has a window, renderer and grid
 * actor of its own. An unreadable file is reported to the gallery and leaves out both pictures.
 */
#include "Gallery.h"

#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"
#include "SmithChartGrid.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <QString>

namespace nori::gallery
{
// The reflection coefficient of a resonant load (data/smith_resonant_load.csv, written by
// scripts/make-smith-sample.py) on the Smith chart grid, as a host shows it.
void runSmithGallery(Gallery& gallery)
{
  SmithChartDataProvider data;
  data.setInputFilePath(QString::fromStdString(gallery.dataPath("smith_resonant_load.csv")));
  if (!data.update())
  {
    gallery.fail("Smith chart data: cannot read smith_resonant_load.csv");
    return;
  }
  // Read after update has succeeded, as the first caption quotes the count.
  const long long points = data.getAllPointsOfXY()->GetNumberOfPoints();

  SmithChartCoordinateActor grid;
  {
    // The block limits this window and renderer to the first picture; the data provider stays
    // outside it because its actors are used again in the second.
    vtkNew<vtkRenderWindow> window;
    window->SetSize(600, 600);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(1, 1, 1);
    renderer->AddActor(grid.getSmithChartCoordinateActor());
    renderer->AddActor(data.getDataCurveActor());
    renderer->AddActor(data.getDataPointsActor());
    window->AddRenderer(renderer);
    SmithChartGrid::frameChart(renderer);
    gallery.addRender(window, "smith_resonant_load.png",
      "Smith chart: reflection coefficient of a series RLC load, 0.6 to 1.6 GHz",
      "SmithChartCoordinateActor::getSmithChartCoordinateActor; "
      "SmithChartDataProvider::setInputFilePath, update, getDataCurveActor, getDataPointsActor",
      "A 40 ohm series RLC load resonant at 1 GHz on a 50 ohm line: " + std::to_string(points) +
        " frequency points (tomato markers) and the spline through them (blue). The locus follows "
        "the circle of resistance 0.8 from the capacitive lower half, across the real axis at "
        "resonance, into the inductive upper half.");
  }

  // The same scene with the grid recoloured for a dark background.
  SmithChartCoordinateActor darkGrid;
  // Red, green, blue, then opacity: 0.5 lets half of the dark background through the pale yellow
  // lines.
  darkGrid.setActorColor(0.85, 0.85, 0.6, 0.5);
  {
    vtkNew<vtkRenderWindow> window;
    window->SetSize(600, 600);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(0.08, 0.09, 0.12);
    renderer->AddActor(darkGrid.getSmithChartCoordinateActor());
    renderer->AddActor(data.getDataCurveActor());
    renderer->AddActor(data.getDataPointsActor());
    window->AddRenderer(renderer);
    SmithChartGrid::frameChart(renderer);
    gallery.addRender(window, "smith_grid_recoloured.png", "Smith chart grid recoloured",
      "SmithChartCoordinateActor::setActorColor(0.85, 0.85, 0.6, 0.5)",
      "setActorColor gives every circle, arc, the real axis and every label one colour and "
      "opacity.");
  }
}

} // namespace nori::gallery
