// Tour, Smith chart: the grid and a resonant load's reflection coefficient.
#include "Tour.h"

//! [smith_includes]
#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"

#include <vtkAssembly.h>
#include <vtkRenderer.h>
//! [smith_includes]

#include <vtkActor.h>
#include <vtkPoints.h>

namespace tour
{

void smith()
{
  Scene scene;
  vtkRenderer* renderer = scene.renderer;

  //! [smith]
  nori::SmithChartCoordinateActor grid;
  nori::SmithChartDataProvider data;
  data.setInputFilePath("load.csv"); // header, then f, Re(Gamma), Im(Gamma)
  data.update();
  renderer->AddActor(grid.getSmithChartCoordinateActor());
  renderer->AddActor(data.getDataCurveActor());
  renderer->AddActor(data.getDataPointsActor());
  //! [smith]

  expect(scene.drawsSomething(), "smith: the grid and the data are drawn");
  // 41 rows; the first is f 0.600, Gamma 0.654737 - 0.514217 j.
  vtkPoints* points = data.getAllPointsOfXY();
  expect(points->GetNumberOfPoints() == 41, "smith: one point per row");
  // The points hold floats: a relative 1e-6 is a few float steps.
  expect(points->GetNumberOfPoints() > 0 && near(points->GetPoint(0)[0], 0.654737, 1e-6) &&
           near(points->GetPoint(0)[1], -0.514217, 1e-6),
    "smith: the first point is the first row's Gamma");
}

} // namespace tour
