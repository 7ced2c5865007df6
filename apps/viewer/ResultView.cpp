// The viewer's result-file view: the XY chart of chosen lines, picked points, CSV export.
#include "ResultView.h"

#include "LevelTransforms.h"
#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDelimitedTextReader.h>
#include <vtkDelimitedTextWriter.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkPlot.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nori::viewer
{
namespace
{
// "freq" and "GHz" give "freq(GHz)", and a name without a unit stays bare. The panel, the chart
// and the CSV headings share this form.
QString axisTitle(const QString& name, const QString& unit)
{
  return unit.isEmpty() ? name : name + "(" + unit + ")";
}

// A check list of TEXTS in a titled box, the first FIRSTCHECKED items checked.
QListWidget* checkList(const QStringList& texts, int firstChecked, QWidget* parent)
{
  auto* list = new QListWidget(parent);
  for (int i = 0; i < texts.size(); ++i)
  {
    auto* item = new QListWidgetItem(texts[i], list);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(i < firstChecked ? Qt::Checked : Qt::Unchecked);
  }
  // 22 pixels a row plus 8, up to 160: three rows take 74, while seven would need 162 and so
  // scroll.
  list->setMaximumHeight(std::min(160, 22 * static_cast<int>(texts.size()) + 8));
  return list;
}

// Gives the checked rows in ascending order. Callers use them directly as indexes into the
// parser's key values or value columns, so a list must keep the order of the data it was filled
// from.
QList<int> checkedRows(const QListWidget* list)
{
  QList<int> rows;
  for (int i = 0; i < list->count(); ++i)
  {
    if (list->item(i)->checkState() == Qt::Checked)
    {
      rows.append(i);
    }
  }
  return rows;
}

// The layout makes the box the parent of the widget inside. rebuildHeldLists() counts on this: it
// reaches the box through the list's parent and deletes both together.
QGroupBox* titled(const QString& title, QWidget* inside, QWidget* parent)
{
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(inside);
  return box;
}
} // namespace

ResultView::ResultView(const QString& path, QWidget* parent)
  : FileView(path, parent)
  , Picked(std::make_unique<TableViewWidget>())
{
  // The table of picks has no parent widget, so it is a window of its own, owned by the view
  // through its unique_ptr.
  this->Picked->setWindowTitle("Picked points - " + fileName(path));
  this->Picked->resize(360, 300);
}

ResultView::~ResultView()
{
  // The style holds the scene; the scene goes with the view, the style with the plot.
  this->Plot.GetInteractorStyle()->SetScene(nullptr);
}

bool ResultView::read(QString& error)
{
  this->Parser.SetFileName(this->path());
  // Watched before Update(), which does the reading, so that progress can be reported while it
  // runs.
  this->progress().watch(this->Parser.getTextReader());
  if (!this->Parser.Update())
  {
    error = "cannot read the result file " + this->path();
    const QString why = this->Parser.getErrorMessage();
    error += why.isEmpty() ? QString() : ": " + why;
    return false;
  }
  // The chart needs a key to scan along X and a value to draw. Later code takes both for granted,
  // for instance when it indexes the keys by the scan row.
  if (this->Parser.getEachColNameOfKey().isEmpty() ||
      this->Parser.getEachColNameOfValue().isEmpty())
  {
    error = this->path() + " needs at least one key and one value column for an XY chart";
    return false;
  }
  return true;
}

QString ResultView::summary() const
{
  auto& parser = const_cast<TextFileParser&>(this->Parser);
  vtkTable* table = parser.getOriginalTable();
  // A parser without a table counts as 0 rows, so this works even where nothing was read.
  return QString("%1: result file, %2 key and %3 value columns, %4 rows")
    .arg(fileName(this->path()))
    .arg(parser.getEachColNameOfKey().size())
    .arg(parser.getEachColNameOfValue().size())
    .arg(table ? table->GetNumberOfRows() : 0);
}

// Builds the panel in a state that matches the command line's selection, then draws once through
// rebuildChart(). A selection that does not fit the file fails before the key and value lists are
// made.
bool ResultView::present(QString& error)
{
  showChart(this->addPane(), this->ContextView, this->Plot);
  this->Plot.setMarkerEnable(true);
  this->Picked->SetInputTable(this->Picks.table());
  this->Delta = new QLabel(this);
  this->Delta->setObjectName("delta");
  this->Delta->setWordWrap(true);
  this->Delta->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Compares the last two picks. Their numbers are table rows counted from 0, so with three picks
  // the text reads "picks 1 to 2". The units come from the last pick's row, column 3 for x and
  // column 5 for y.
  const auto showDelta = [this]
  {
    double dx = 0;
    double dy = 0;
    vtkTable* picks = this->Picks.table();
    if (!this->Picks.lastDelta(dx, dy))
    {
      this->Delta->setText("Delta marker: pick two points.");
      return;
    }
    const vtkIdType last = picks->GetNumberOfRows() - 1;
    const auto unit = [picks, last](int column)
    {
      const QString text = QString::fromStdString(picks->GetValue(last, column).ToString());
      return text.isEmpty() ? text : " " + text;
    };
    this->Delta->setText(QString("Delta of picks %1 to %2: dx = %3%4, dy = %5%6")
                           .arg(last - 1)
                           .arg(last)
                           .arg(dx, 0, 'g', 6)
                           .arg(unit(3))
                           .arg(dy, 0, 'g', 6)
                           .arg(unit(5)));
  };
  // Called once by hand to show the prompt, as no change has been signalled yet.
  showDelta();
  connect(&this->Picks, &ChartPickList::changed, this,
    [this, showDelta]
    {
      this->Picked->RefreshTableData(this->Picks.table());
      showDelta();
    });

  const QList<QString> keys = this->Parser.getEachColNameOfKey();
  const QList<QString> units = this->Parser.getEachColUnitOfKey();

  // The lines the command line asks for, or the default ones: the key with the most distinct
  // values scanned, every other key at its first value, the first value column.
  const app::DisplayOptions& display = this->displayOptions();
  ResultLineSelection::Request request;
  if (!display.scan.empty())
  {
    request.ScanKeys.push_back(display.scan);
  }
  request.Holds = display.holds;
  request.Values = display.values;
  ResultLineSelection selection;
  // The same selection step serves the command line here and the checked items in rebuildChart(),
  // so both follow one set of rules.
  if (!selection.SelectFrom(this->Parser, request, this->path().toStdString()))
  {
    error = QString::fromStdString(selection.errorMessage());
    return false;
  }

  // One entry per key in the parser's order, so the current index is also the key's index wherever
  // Scan is read.
  this->Scan = new QComboBox(this);
  this->Scan->setObjectName("scan");
  for (int k = 0; k < keys.size(); ++k)
  {
    this->Scan->addItem(axisTitle(keys[k], units.value(k)));
  }
  this->Scan->setCurrentIndex(selection.ScanKeys().front());
  this->panel()->addWidget(titled("Scan key (X axis)", this->Scan, this));

  // The held lists have a container of their own, so they can be thrown away and made again
  // without losing their place in the panel.
  this->HeldBox = new QWidget(this);
  new QVBoxLayout(this->HeldBox);
  this->HeldBox->layout()->setContentsMargins(0, 0, 0, 0);
  this->panel()->addWidget(this->HeldBox);

  QStringList valueNames;
  const QList<QString> valueUnits = this->Parser.getEachColUnitOfValue();
  const QList<QString> values = this->Parser.getEachColNameOfValue();
  for (int v = 0; v < values.size(); ++v)
  {
    valueNames << axisTitle(values[v], valueUnits.value(v));
  }
  // The first column is ticked only for now; checkSelection() sets the ticks to the selection
  // before anything is drawn.
  this->Values = checkList(valueNames, 1, this);
  this->Values->setObjectName("values");
  this->panel()->addWidget(titled("Value columns", this->Values, this));

  this->Log = new QCheckBox("Log view (10 log10)", this);
  this->Log->setObjectName("log");
  this->Log->setChecked(display.log);
  this->Normalise = new QCheckBox("Normalised to the peak", this);
  this->Normalise->setObjectName("normalise");
  this->Normalise->setChecked(display.normalize);
  this->Legend = new QCheckBox("Legend", this);
  this->Legend->setObjectName("legend");
  this->Legend->setChecked(true);
  // Connected after the boxes have been set above, so their starting states cause no redraw.
  for (QCheckBox* box : { this->Log, this->Normalise, this->Legend })
  {
    this->panel()->addWidget(box);
    connect(box, &QCheckBox::toggled, this, &ResultView::rebuildChart);
  }

  auto* showPicks = new QPushButton("Picked points...", this);
  auto* clearPicks = new QPushButton("Clear picked points", this);
  auto* exportCurves = new QPushButton("Export curves as CSV...", this);
  auto* exportPicks = new QPushButton("Export picked points as CSV...", this);
  for (QPushButton* button : { showPicks, clearPicks, exportCurves, exportPicks })
  {
    this->panel()->addWidget(button);
  }
  auto* hint = new QLabel("Left press on a curve: pick its nearest point. Right press: drop it.");
  hint->setWordWrap(true);
  this->panel()->addWidget(hint);
  this->panel()->addWidget(this->Delta);
  this->panel()->addStretch(1);
  connect(showPicks, &QPushButton::clicked, this,
    [this]
    {
      this->Picked->SetVisible(true);
      this->Picked->raise();
    });
  connect(clearPicks, &QPushButton::clicked, this,
    [this]
    {
      this->Plot.clearChosenTable();
      this->Picks.refresh();
      this->Plot.RefreshTheChart();
      this->changed();
    });
  connect(exportCurves, &QPushButton::clicked, this, [this] { this->exportDialog(false); });
  connect(exportPicks, &QPushButton::clicked, this, [this] { this->exportDialog(true); });
  connect(this->Values, &QListWidget::itemChanged, this, &ResultView::rebuildChart);
  // The lists must be rebuilt before the chart. Held has a null entry for the old scan key, and
  // rebuildChart() reads a list for each key but the scanned one: going from key 0 to key 1 would
  // have it read the null at Held[0].
  connect(this->Scan, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    [this]
    {
      this->rebuildHeldLists();
      this->rebuildChart();
    });

  // The order is fixed: the lists must exist before the selection can be ticked in them, and the
  // chart is drawn from those ticks.
  this->rebuildHeldLists();
  this->checkSelection(selection);
  this->rebuildChart();
  return true;
}

// Carries a selection over into the panel's ticks. It replaces the ticks of the rows it visits, so
// the defaults set by checkList() do not linger.
void ResultView::checkSelection(const ResultLineSelection& selection)
{
  const QList<QList<double>> keyData = this->Parser.getEachColDataOfKey();
  for (int k = 0; k < static_cast<int>(this->Held.size()); ++k)
  {
    QListWidget* list = this->Held[k];
    // The scan key has no list, as it is not held at a value.
    if (!list)
    {
      continue;
    }
    // Each tick would otherwise signal itemChanged and redraw the chart from a half-set list.
    const QSignalBlocker blocker(list);
    const QList<double>& held = selection.HeldByKey().value(k);
    for (int row = 0; row < list->count(); ++row)
    {
      // The parser's number is compared, not the row's text, which is rounded for display.
      // SameValue() decides what counts as equal.
      const double value = keyData.value(k).value(row);
      const bool checked = std::any_of(held.begin(), held.end(),
        [value](double h) { return ResultLineSelection::SameValue(h, value); });
      list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }
  const QSignalBlocker blocker(this->Values);
  for (int row = 0; row < this->Values->count(); ++row)
  {
    this->Values->item(row)->setCheckState(
      selection.Values().contains(row) ? Qt::Checked : Qt::Unchecked);
  }
}

// Null for an index out of range and also for the scan key, so callers have to check.
QListWidget* ResultView::heldList(int key) const
{
  return key >= 0 && key < static_cast<int>(this->Held.size()) ? this->Held[key] : nullptr;
}

// Replaces the lists for the present scan key. It deletes the old ones at once, so it must not be
// called from a signal of one of them, which would destroy its sender.
void ResultView::rebuildHeldLists()
{
  for (QListWidget* list : this->Held)
  {
    if (list)
    {
      delete list->parentWidget(); // its group box
    }
  }
  this->Held.clear();
  const QList<QString> keys = this->Parser.getEachColNameOfKey();
  const QList<QString> units = this->Parser.getEachColUnitOfKey();
  const QList<QList<double>> keyData = this->Parser.getEachColDataOfKey();
  for (int k = 0; k < keys.size(); ++k)
  {
    if (k == this->Scan->currentIndex())
    {
      // The null keeps Held[k] in step with key k. Three keys with key 1 scanned give list, null,
      // list.
      this->Held.push_back(nullptr);
      continue;
    }
    QStringList texts;
    for (double value : keyData.value(k))
    {
      texts << QString::number(value);
    }
    // Starts with the first value ticked, so after a change of scan key the chart has one held
    // combination. The signal is connected afterwards, so the filling redraws nothing.
    QListWidget* list = checkList(texts, 1, this->HeldBox);
    list->setObjectName("held" + keys[k]);
    this->HeldBox->layout()->addWidget(
      titled("Held " + axisTitle(keys[k], units.value(k)), list, this->HeldBox));
    connect(list, &QListWidget::itemChanged, this, &ResultView::rebuildChart);
    this->Held.push_back(list);
  }
}

// Turns the panel's ticks into a selection, has the parser cut the lines, applies normalising and
// the log view, then sets titles and units. When something is left unchecked or the selection
// fails, it sets a note and returns before the plot is touched.
void ResultView::rebuildChart()
{
  const QList<QString> keys = this->Parser.getEachColNameOfKey();
  const QList<QString> keyUnits = this->Parser.getEachColUnitOfKey();
  const QList<QString> values = this->Parser.getEachColNameOfValue();
  const QList<QString> valueUnits = this->Parser.getEachColUnitOfValue();
  const QList<QList<double>> keyData = this->Parser.getEachColDataOfKey();
  const int scan = this->Scan->currentIndex();

  // The checked items as a request of the one selection, which the lines are then cut by.
  ResultLineSelection::Request request;
  request.ScanKeys.push_back(keys[scan].toStdString());
  for (int k = 0; k < keys.size(); ++k)
  {
    if (k == scan)
    {
      continue;
    }
    std::vector<double> chosen;
    // The row leads back to the parser's full number; the text in the list is rounded and might
    // match no row of the data.
    for (int row : checkedRows(this->Held[k]))
    {
      chosen.push_back(keyData[k][row]);
    }
    if (chosen.empty())
    {
      this->setNote("Check at least one value of " + keys[k] + ".");
      return;
    }
    request.Holds.emplace_back(keys[k].toStdString(), chosen);
  }
  for (int row : checkedRows(this->Values))
  {
    request.Values.push_back(values[row].toStdString());
  }
  if (request.Values.empty())
  {
    this->setNote("Check at least one value column.");
    return;
  }
  ResultLineSelection selection;
  if (!selection.SelectFrom(this->Parser, request, this->path().toStdString()))
  {
    this->setNote(QString::fromStdString(selection.errorMessage()));
    return;
  }
  // From here on the value columns are indexes, in the order the selection gives; scales, units
  // and curves below all go by this order.
  const QList<int> chosenValues = selection.Values();

  this->Parser.setScanParameterIndex(scan);
  this->Parser.setOtherKeyParameter(selection.Held());
  // Empties the table left from the last drawing, so that only the lines now chosen are in it. The
  // scan key and held values must be set on the parser before it cuts them.
  this->Lines->Initialize();
  this->Parser.getChosenLinesFromKey(chosenValues, this->Lines);
  // Column 0 is the X axis, so fewer than two columns means there is no curve.
  if (this->Lines->GetNumberOfColumns() < 2 || this->Lines->GetNumberOfRows() == 0)
  {
    this->setNote("No lines to draw: " + this->Parser.getErrorMessage());
    return;
  }

  QString note;
  if (this->Log->isChecked())
  {
    // 10 log10 of a value at or below zero is no number: the chart would drop those points.
    double low = std::numeric_limits<double>::infinity();
    // Starts at column 1: the X values are not put through the logarithm and may be zero or
    // negative.
    for (vtkIdType c = 1; c < this->Lines->GetNumberOfColumns(); ++c)
    {
      for (vtkIdType r = 0; r < this->Lines->GetNumberOfRows(); ++r)
      {
        const double v = this->Lines->GetValue(r, c).ToDouble();
        // Values that are not numbers are passed over, so a gap in a curve does not rule out the
        // log view.
        low = std::isnan(v) ? low : std::min(low, v);
      }
    }
    // Values 0.5 and 0 give a lowest of 0, so the log view is refused and its box unticked. If no
    // value is a number, low stays infinite and the log view is kept.
    if (!(low > 0))
    {
      note = QString("The log view needs positive values; the lowest is %1.").arg(low);
      // Without the blocker, unticking would call this method again from within itself. The rest
      // of this pass reads the box afresh and draws the linear chart.
      const QSignalBlocker blocker(this->Log);
      this->Log->setChecked(false);
    }
  }
  this->setNote(note);

  // Read only after the check above, which may have unticked the box.
  const bool log = this->Log->isChecked();
  const bool normalise = this->Normalise->isChecked();
  // Each curve normalised to its peak as its value column's unit says: dB data minus the peak,
  // linear data divided by it.
  if (normalise)
  {
    std::vector<LevelTransforms::Scale> scales;
    // One scale for each value column, not for each curve: two columns at three held combinations
    // give six curves but two scales.
    for (int v : chosenValues)
    {
      scales.push_back(LevelTransforms::ScaleOfUnit(valueUnits.value(v).toStdString()));
    }
    // The result goes into a table of its own, so Lines keeps the values as the file has them.
    LevelTransforms::NormaliseColumns(this->Lines, scales, this->NormalisedLines);
  }
  this->Plot.SetInputTable(
    normalise ? this->NormalisedLines.GetPointer() : this->Lines.GetPointer());
  // The plot's own normalising stays off, as the table it is given has already been normalised
  // where that was asked for.
  this->Plot.SetNormalizeTheData(false);
  this->Plot.SetLogTheData(log);
  // Together with the logarithm this gives 10 log10: a value of 100 is drawn as 20.
  this->Plot.SetLogFactory(10.0);
  this->Plot.UpdateInnerData();
  // Levels: the log view, or value columns in dB.
  bool levels = log;
  // One column in dB is enough to treat the axis as levels, even beside linear columns.
  for (int v : chosenValues)
  {
    levels = levels || LevelTransforms::ScaleOfUnit(valueUnits.value(v).toStdString()) ==
                         LevelTransforms::Scale::Decibel;
  }
  setChartAxis(this->Plot, levels);
  this->Plot.UpdatePlot();
  this->Plot.SetChartTitle(
    fileName(this->path()) + (normalise ? " (normalised)" : "") + (log ? " (log view)" : ""));
  this->Plot.ChangeXAxisTitle(axisTitle(keys[scan], keyUnits.value(scan)));
  // Several value columns share one axis, so it gets the plain title "Value" and no unit.
  const QString valueName =
    chosenValues.size() == 1 ? values[chosenValues.front()] : QString("Value");
  // The unit as drawn: a normalised level is in dB, a normalised linear value has none.
  const QString valueUnit =
    chosenValues.size() == 1 ? this->drawnUnit(chosenValues.front()) : QString();
  this->Plot.ChangeYAxisTitle(
    leftAxisTitle(this->Plot, log ? valueName + "(10 log10)" : axisTitle(valueName, valueUnit)));
  this->Plot.SetLegendOn(this->Legend->isChecked());
  // Gives each curve the unit it is drawn in, for the picks. With two value columns and three held
  // combinations, curves 1 to 6 take (c - 1) % 2 = 0, 1, 0, 1, 0, 1. It must come after the log
  // check, since drawnUnit() reads the boxes.
  std::map<int, QString> curveUnits;
  for (vtkIdType c = 1; c < this->Lines->GetNumberOfColumns(); ++c)
  {
    // The chosen lines hold the chosen value columns in turn for each held combination.
    curveUnits[static_cast<int>(c)] =
      this->drawnUnit(chosenValues[static_cast<int>((c - 1) % chosenValues.size())]);
  }
  this->Picks.setUnits(keyUnits.value(scan), curveUnits);
  this->changed();
}

// The one way to disk for both exports. It writes comma-separated text without quotes and reports
// the path in the status message, or returns false with the reason in error.
bool ResultView::exportTable(vtkTable* table, const QString& path, QString& error)
{
  const QFileInfo info(path);
  if (!info.absoluteDir().exists())
  {
    error = "no folder " + info.absolutePath() + " to write " + info.fileName() + " into";
    return false;
  }
  // An earlier file goes first, so that finding one after the write shows that this write made it.
  QFile::remove(path);
  vtkNew<vtkDelimitedTextWriter> writer;
  writer->SetFileName(path.toLocal8Bit().constData());
  writer->SetFieldDelimiter(",");
  writer->SetUseStringDelimiter(false);
  writer->SetInputData(table);
  if (!writer->Write() || !QFileInfo::exists(path))
  {
    error = "cannot write " + path;
    return false;
  }
  Q_EMIT this->statusMessage("Written " + QDir::toNativeSeparators(path));
  return true;
}

// The unit a value column has on the chart, given the boxes as they are now. For a linear column
// in V: "dB" in the log view, none when normalised, otherwise "V". The log view is looked at
// first, so it wins when both boxes are ticked.
QString ResultView::drawnUnit(int value) const
{
  if (this->Log->isChecked())
  {
    return "dB";
  }
  const QString unit =
    const_cast<TextFileParser&>(this->Parser).getEachColUnitOfValue().value(value);
  // A linear quantity divided by its peak has no unit left; a level less its peak is in dB.
  const bool db =
    LevelTransforms::ScaleOfUnit(unit.toStdString()) == LevelTransforms::Scale::Decibel;
  if (this->Normalise->isChecked())
  {
    return db ? QString("dB") : QString();
  }
  return unit;
}

// Writes what the chart shows, normalised or in dB as drawn, with the unit added to each heading.
bool ResultView::exportCurves(const QString& path, QString& error)
{
  // The chart's lines read the plot's working table, which holds the values as drawn.
  vtkPlot* first = this->Plot.GetChartXY()->GetPlot(1);
  vtkTable* drawn = first ? first->GetInput() : nullptr;
  // Lines is refilled on each redraw, so a different number of columns means the plot's table does
  // not belong to the present lines.
  if (!drawn || drawn->GetNumberOfColumns() != this->Lines->GetNumberOfColumns())
  {
    error = "no curves to export";
    return false;
  }
  vtkNew<vtkTable> headed;
  // Headings are changed on a copy, because the chart still draws from the plot's table.
  headed->DeepCopy(drawn);
  const QList<QString> keyUnits = this->Parser.getEachColUnitOfKey();
  const int scan = this->Scan->currentIndex();
  headed->GetColumn(0)->SetName(
    axisTitle(QString::fromUtf8(drawn->GetColumnName(0)), keyUnits.value(scan))
      .toUtf8()
      .constData());
  const QList<int> chosenValues = checkedRows(this->Values);
  // Uses the same turn of value columns as the pick units in rebuildChart(). With no column
  // checked the headings stay bare, which also keeps the remainder from dividing by zero.
  for (vtkIdType c = 1; c < headed->GetNumberOfColumns() && !chosenValues.isEmpty(); ++c)
  {
    const QString unit =
      this->drawnUnit(chosenValues[static_cast<int>((c - 1) % chosenValues.size())]);
    headed->GetColumn(c)->SetName(
      axisTitle(QString::fromUtf8(drawn->GetColumnName(c)), unit).toUtf8().constData());
  }
  return this->exportTable(headed, path, error);
}

bool ResultView::exportPickedPoints(const QString& path, QString& error)
{
  return this->exportTable(this->Picks.table(), path, error);
}

// Offers a name built from the result file: "run1.csv" becomes "run1_curves.csv" or
// "run1_picked.csv".
void ResultView::exportDialog(bool picks)
{
  const QString path =
    QFileDialog::getSaveFileName(this, picks ? "Export picked points" : "Export curves",
      QFileInfo(this->path()).completeBaseName() + (picks ? "_picked.csv" : "_curves.csv"),
      "CSV files (*.csv)");
  // An empty path means the dialog was cancelled, so nothing is written and no note is set.
  if (path.isEmpty())
  {
    return;
  }
  QString error;
  if (!(picks ? this->exportPickedPoints(path, error) : this->exportCurves(path, error)))
  {
    this->setNote(error);
  }
}

} // namespace nori::viewer
