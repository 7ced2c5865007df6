#pragma once

#include "noriExport.h"

#include <QObject>

#include <vtkChartXY.h>
#include <vtkVector.h>

class vtkContextMouseEvent;

namespace nori
{

// The XY chart that ChartXYPlot shows. On every mouse press inside the plot area it looks for
// the data point nearest to the pointer, within five pixels, searching the plots in index order,
// and reports it through currentChosenPoint before vtkChartXY handles the press as usual.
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

Q_SIGNALS:
  // CHOSENPOINT is the data point found, as its plot returned it; CLIKEDPOINT the pointer in the
  // same plot's coordinates; MOUSE the press.
  void currentChosenPoint(const vtkVector2f& chosenPoint, const vtkVector2f& clikedPoint,
    const vtkContextMouseEvent& mouse);

private:
  bool MouseButtonPressEvent(const vtkContextMouseEvent& mouse) override;
};

} // namespace nori
