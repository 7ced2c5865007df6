#pragma once

#include "noriExport.h"

#include <QObject>

#include <vtkChartXY.h>
#include <vtkVector.h>

class vtkContextMouseEvent;

namespace nori
{

// The XY chart that ChartXYPlot shows. On every mouse press inside the plot area it looks for
// the visible curve under the pointer (a sample, or for a line a segment, within five pixels),
// takes that curve's sample nearest to the pointer and reports it through currentChosenPoint
// before vtkChartXY handles the press as usual. The tooltip names the curve a press would pick.
class NORI_EXPORT vtkMyChartXY
  : public QObject
  , public vtkChartXY
{
  Q_OBJECT

public:
  vtkTypeMacro(vtkMyChartXY, vtkChartXY);
  // A new chart with a reference count of one, the VTK way; the caller owns that reference.
  static vtkMyChartXY* New();

  // For New(); hosts create the chart with New() (or ChartXYPlot does).
  vtkMyChartXY();
  ~vtkMyChartXY() override;

  vtkMyChartXY(const vtkMyChartXY&) = delete;
  vtkMyChartXY& operator=(const vtkMyChartXY&) = delete;

  // The index of the visible plot drawn within RADIUS pixels of SCENEPOS (scene coordinates):
  // the nearest one and, at equal distance, the one drawn last (on top); -1 when there is none.
  // ROW is the plot's sample nearest to SCENEPOS and LOCATION that sample in plot units.
  vtkIdType FindPlotUnder(
    const vtkVector2f& scenePos, float radius, vtkIdType& row, vtkVector2f& location);

Q_SIGNALS:
  // CHOSENPOINT is the data point found, as its plot returned it; CLIKEDPOINT the pointer in the
  // same plot's coordinates; MOUSE the press.
  void currentChosenPoint(const vtkVector2f& chosenPoint, const vtkVector2f& clikedPoint,
    const vtkContextMouseEvent& mouse);
  // Emitted just before currentChosenPoint: the plot index and the row of the sample found.
  void chosenPlotPoint(vtkIdType plotIndex, vtkIdType row, const vtkContextMouseEvent& mouse);

private:
  bool MouseButtonPressEvent(const vtkContextMouseEvent& mouse) override;
  bool MouseMoveEvent(const vtkContextMouseEvent& mouse) override;
};

} // namespace nori
