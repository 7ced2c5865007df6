// Tour, XY charts: the sweep lines in a host's context view, with picking.
#include "Tour.h"

//! [chart_includes]
#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h" // GetChartXY() returns it; the scene takes it as a context item

#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkRenderWindowInteractor.h>
//! [chart_includes]

#include <vtkContextMouseEvent.h>
#include <vtkPlot.h>
#include <vtkRenderWindow.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <cmath>

namespace tour
{

void chart(vtkTable* lines)
{
  vtkNew<vtkContextView> view; // the host's view
  view->GetRenderWindow()->SetSize(400, 300);
  view->GetRenderWindow()->OffScreenRenderingOn();
  vtkSmartPointer<vtkTable> chosen;
  auto use = [&](vtkTable* table) { chosen = table; };

  //! [chart]
  nori::ChartXYPlot plot;
  plot.SetInputTable(lines);
  plot.SetLogTheData(true); // optional: 10 log10 of every value
  plot.UpdateInnerData();
  plot.UpdatePlot();
  plot.setMarkerEnable(true);                   // left press picks a point, right press drops it
  view->GetScene()->AddItem(plot.GetChartXY()); // the host's vtkContextView
  plot.GetInteractorStyle()->SetScene(view->GetScene());
  view->GetInteractor()->SetInteractorStyle(plot.GetInteractorStyle());
  QObject::connect(&plot, &nori::ChartXYPlot::sig_chartChanged,
    [&] { use(plot.GetChosenPointTable()); }); // columns num, x, y
  //! [chart]

  view->GetRenderWindow()->Render();
  // Plot 0 holds the chosen points, then a line and a marker plot per curve.
  const vtkIdType curves = lines->GetNumberOfColumns() - 1;
  expect(plot.GetChartXY()->GetNumberOfPlots() == 1 + 2 * curves,
    "chart: the chosen-point plot and two plots per curve");
  // The log view of the first value: 10 log10(1.61236).
  vtkTable* drawn = plot.GetChartXY()->GetPlot(1)->GetInput();
  expect(drawn && near(drawn->GetValue(0, 1).ToDouble(), 10.0 * std::log10(1.61236), 1e-9),
    "chart: the log view draws 10 log10 of the value");
  // The press the chart reports for the first point of the first curve reaches the host's slot.
  vtkContextMouseEvent press;
  press.SetButton(vtkContextMouseEvent::LEFT_BUTTON);
  const vtkVector2f point(0.0f, drawn ? drawn->GetValue(0, 1).ToFloat() : 0.0f);
  plot.slotAddRemoveChosenPoints(point, point, press);
  expect(chosen && chosen->GetNumberOfRows() == 1 && chosen->GetValue(0, 2).ToFloat() == point[1],
    "chart: a left press picks the point and the host's slot sees it");
}

} // namespace tour
