/*
 * Wires a chart into a view the caller supplies: the window is set up first, then the chart joins
 * the view's scene, and its interactor style is given that same scene before the interactor takes
 * the style over.
 */
#include "ChartView.h"

#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h"

#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace nori::app
{

void showChart(ChartXYPlot& plot, vtkContextView* view, int width, int height)
{
  view->GetRenderWindow()->SetSize(width, height);
  view->GetRenderWindow()->SetMultiSamples(0);
  view->GetRenderWindow()->OffScreenRenderingOn();
  view->GetRenderer()->SetBackground(1, 1, 1);
  view->GetScene()->AddItem(plot.GetChartXY());
  plot.GetInteractorStyle()->SetScene(view->GetScene());
  view->GetInteractor()->SetInteractorStyle(plot.GetInteractorStyle());
}

} // namespace nori::app
