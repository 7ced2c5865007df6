#pragma once

#include "noriExport.h"

#include <QObject>
#include <QString>

#include <vtkNew.h>
#include <vtkType.h>

#include <map>

class vtkContextMouseEvent;
class vtkTable;

namespace nori
{

class ChartXYPlot;

// The points picked on a ChartXYPlot chart with the curve each came from and the units of its
// values, for a host's table and exports. It follows the plot's chosen-point table (which keeps
// its "num", "x", "y"): every pick the plot records is added here with the name of the curve the
// press found, every dropped pick removed. The host creates it after the plot and gives it the
// units of what is drawn.
class NORI_EXPORT ChartPickList : public QObject
{
  Q_OBJECT

public:
  // Follows PLOT, which must outlive this list.
  explicit ChartPickList(ChartXYPlot& plot, QObject* parent = nullptr);
  ~ChartPickList() override;

  ChartPickList(const ChartPickList&) = delete;
  ChartPickList& operator=(const ChartPickList&) = delete;

  // The unit of X and of each curve's Y by its column in the plot's table (1 the first curve),
  // as drawn (after a log or normalised view); later picks carry them. Empty by default.
  void setUnits(const QString& xUnit, const std::map<int, QString>& curveUnits);

  // Columns "num" (running number), "curve" (the curve's legend name), "x", "x unit", "y",
  // "y unit"; one row per pick, in the order of the plot's chosen-point table (no new
  // reference).
  vtkTable* table();
  // The delta marker: the last pick less the one before it, along X and Y, as drawn; false
  // (DX and DY untouched) with fewer than two picks.
  bool lastDelta(double& dx, double& dy);
  // Follows the plot's chosen points again; for after clearChosenTable, which emits nothing.
  void refresh();

Q_SIGNALS:
  // The list changed after the plot's chosen points did.
  void changed();

private:
  void remember(vtkIdType plotIndex, vtkIdType row, const vtkContextMouseEvent& mouse);
  void append(double x, double y, int curve);

  ChartXYPlot& Plot;
  vtkNew<vtkTable> Table;
  QString XUnit;
  std::map<int, QString> CurveUnits;
  // The curve column of the last press's find; 0 for none.
  int PressedCurve = 0;
};

} // namespace nori
