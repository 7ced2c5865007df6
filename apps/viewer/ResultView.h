#pragma once
// The viewer's result-file view: the XY chart of chosen lines, picked points, CSV export.

#include "FileView.h"

#include "ChartPickList.h"
#include "ChartXYPlot.h"
#include "ResultLineSelection.h"
#include "TableViewWidget.h"
#include "TextFileParser.h"

#include <vtkNew.h>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class vtkContextView;
class vtkTable;

namespace nori::viewer
{

// A result file ("name || unit || KEY|VALUE" header) as an XY chart of chosen lines: the scan
// key along X, the held keys' values and the value columns as check lists, log and normalised
// views, the legend. A left press on a curve picks its nearest point, a right press drops it;
// the picked points are listed in the table view window. Curves and picks export as CSV.
class ResultView : public FileView
{
  Q_OBJECT
public:
  explicit ResultView(const QString& path, QWidget* parent = nullptr);
  ~ResultView() override;

  QString kindName() const override { return "result file"; }
  bool read(QString& error) override;
  bool present(QString& error) override;
  QString summary() const override;
  // The lines of --scan, --hold and --value are chosen as nori-render chooses them.
  std::vector<std::string> honouredOptions() const override
  {
    return { "--kind", "--scan", "--hold", "--value", "--log", "--normalize" };
  }

  ChartXYPlot& plot() { return this->Plot; }
  // The lines drawn: column 0 the scan key, one column per curve (before the log or normalised
  // view).
  vtkTable* lines() { return this->Lines; }
  // The picked points with their curves and units, as listed and exported.
  ChartPickList& picks() { return this->Picks; }
  // The window listing the picked points (hidden until asked for).
  TableViewWidget& pickedPointsWindow() { return *this->Picked; }

  // Writes the curves as drawn (after the log or normalised view), each column headed by its
  // name and unit, or the picked points, to PATH as CSV; false with ERROR.
  bool exportCurves(const QString& path, QString& error);
  bool exportPickedPoints(const QString& path, QString& error);

  // The side panel's choices, for tests and scripts driving the view.
  QComboBox* scanChooser() const { return this->Scan; }
  QListWidget* valueList() const { return this->Values; }
  QCheckBox* logBox() const { return this->Log; }
  QCheckBox* normaliseBox() const { return this->Normalise; }
  QCheckBox* legendBox() const { return this->Legend; }
  // The delta marker: the last two picks' differences along X and Y, or how to get them.
  QLabel* deltaLabel() const { return this->Delta; }
  // The check list of the held values of key column KEY; null for the scan key.
  QListWidget* heldList(int key) const;

private:
  void rebuildHeldLists();
  void checkSelection(const ResultLineSelection& selection);
  void rebuildChart();
  // The unit of value column VALUE as drawn in the current view.
  QString drawnUnit(int value) const;
  bool exportTable(vtkTable* table, const QString& path, QString& error);
  void exportDialog(bool picks);

  TextFileParser Parser;
  ChartXYPlot Plot;
  ChartPickList Picks{ this->Plot };
  std::unique_ptr<TableViewWidget> Picked;
  vtkNew<vtkContextView> ContextView;
  vtkNew<vtkTable> Lines;
  vtkNew<vtkTable> NormalisedLines; // Lines normalised to each curve's peak, when asked
  QString ReadError;

  QComboBox* Scan = nullptr;
  QWidget* HeldBox = nullptr;
  std::vector<QListWidget*> Held; // one per key column, null at the scan key
  QListWidget* Values = nullptr;
  QCheckBox* Log = nullptr;
  QCheckBox* Normalise = nullptr;
  QCheckBox* Legend = nullptr;
  QLabel* Delta = nullptr;
};

} // namespace nori::viewer
