// The viewer's pattern view: 3D surface, polar cuts and metrics of a pattern table.
#include "PatternView.h"

#include "FileKindDetector.h"
#include "LevelTransforms.h"
#include "PatternOverlay.h"
#include "ReadableText.h"
#include "SolverPatterns.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleImage.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace nori::viewer
{
namespace
{
// The whole surface in view, a little larger than the sphere round it that ResetCamera fits.
void fitSurface(vtkRenderer* renderer)
{
  // ResetCamera keeps the viewing direction, moves the camera back until the bounding sphere fits,
  // and puts the view angle back to 30 degrees. The zoom then narrows that to 30 / 1.2 = 25
  // degrees, so calling this again and again does not zoom in step by step.
  renderer->ResetCamera();
  renderer->GetActiveCamera()->Zoom(1.2);
}
} // namespace

PatternView::PatternView(const QString& path, QWidget* parent)
  : FileView(path, parent)
{
}

PatternView::~PatternView()
{
  // The cuts were drawn into the polar pane's renderer, and the panes belong to the base class, so
  // they still exist while this body runs.
  this->Cuts.clear();
}

// Works out which table to read, then loads it twice: into Surface for the 3D graph and into Table
// for the cuts, metrics and summary. present() needs both, so it may run only after this has
// returned true.
bool PatternView::read(QString& error)
{
  this->TablePath = this->path();
  std::string why;
  if (SolverPatterns::holdsPatterns(FileKindDetector::Detect(this->path().toStdString(), why)))
  {
    SolverPatterns patterns;
    // Kept as a member because rebuild() reads TablePath again when a dynamic range is taken off;
    // the folder goes when the view does.
    this->SolverTable = std::make_unique<QTemporaryDir>();
    this->TablePath = this->SolverTable->filePath(QFileInfo(this->path()).fileName());
    // A failed read skips the write, so no table is made from a half-read file. The message
    // prefers why and falls back to the reader's own text when why is empty.
    if (!patterns.read(this->path().toStdString()) ||
        !patterns.writePatternTable(0, this->TablePath.toStdString(), why))
    {
      error = QString::fromStdString(why.empty() ? patterns.errorMessage() : why);
      return false;
    }
  }
  this->Surface.setInputFileName(this->TablePath);
  if (!this->Surface.readerDelimitedTextFromLocal())
  {
    error = "cannot read the pattern table " + this->path();
    return false;
  }
  this->progress().report(50);
  this->Table.SetFilePath(this->TablePath);
  this->Table.SetFieldDelimiterCharacters(",");
  this->Table.SetHaveHeaders(true);
  // Column 0 is theta, so a usable table has at least two columns: theta and one phi cut.
  if (!this->Table.Update() || !this->Table.GetOutput() ||
      this->Table.GetOutput()->GetNumberOfColumns() < 2)
  {
    error = "cannot read the pattern table " + this->path();
    return false;
  }
  // Metrics the samples do not allow leave the view as it is; the panel says why.
  this->MetricsReady =
    this->Metrics.setPatternTable(this->Table.GetOutput()) && this->Metrics.update();
  this->progress().report(100);
  return true;
}

// The cast is there because GetOutput() is not const; nothing is changed. Theta is left out of the
// phi count, so a table of 37 columns reports 36. The table pointer is used unchecked, so read()
// must have succeeded.
QString PatternView::summary() const
{
  vtkTable* table = const_cast<DelimitedTextReader&>(this->Table).GetOutput();
  return QString("%1: pattern, %2 theta rows, %3 phi columns")
    .arg(fileName(this->path()))
    .arg(table->GetNumberOfRows())
    .arg(table->GetNumberOfColumns() - 1);
}

// Adds the panes, settles which phis start checked, fills the side panel, and only then connects
// the signals and draws. Bad options and headers fail here with an error; trouble in drawing is
// left to the note that rebuild() sets.
bool PatternView::present(QString& error)
{
  // The order matters: surfacePane() and polarPane() look the panes up by position, 0 and 1.
  RenderPane* surface = this->addPane();
  RenderPane* polar = this->addPane();
  // The cuts are flat: pan and zoom them, never turn them.
  vtkNew<vtkInteractorStyleImage> flat;
  polar->interactor()->SetInteractorStyle(flat);
  this->Surface.setInteractor(surface->interactor());

  // The phi columns, for the list; 0 and 90 checked, or the first when the table lacks them.
  PolarCoordinateSystemDataProvider columns;
  columns.setInputTable(this->Table.GetOutput());
  try
  {
    columns.update();
  }
  catch (const std::exception& e)
  {
    error = this->path() + " has a phi header that is not a number (" + e.what() + ")";
    return false;
  }
  const std::vector<double> phis = columns.getPhiHeadersValues();
  if (phis.empty())
  {
    error = this->path() + " has no phi columns";
    return false;
  }
  std::vector<double> drawn;
  const std::vector<double>& asked = this->displayOptions().phis;
  // Phis asked for must match a column exactly, and one missing phi refuses the whole view. Asking
  // for 0 and 45 on a table with 0 and 90 fails with "no column phi=45".
  for (double phi : asked)
  {
    if (std::find(phis.begin(), phis.end(), phi) == phis.end())
    {
      error = this->path() + " has no column phi=" + QString::number(phi);
      return false;
    }
    drawn.push_back(phi);
  }
  // These defaults apply only when no phi was asked for. Columns 0, 30, 60, 90 give 0 and 90;
  // columns 10 and 20 give neither, so the first, 10, is used below.
  for (double phi : { 0.0, 90.0 })
  {
    if (asked.empty() && std::find(phis.begin(), phis.end(), phi) != phis.end())
    {
      drawn.push_back(phi);
    }
  }
  if (drawn.empty())
  {
    drawn.push_back(phis.front());
  }

  this->PhiList = new QListWidget(this);
  this->PhiList->setObjectName("phis");
  for (double phi : phis)
  {
    auto* item = new QListWidgetItem(QString::number(phi), this->PhiList);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // The text is rounded to six significant digits, so the exact number is stored beside it.
    // rebuild() reads this one, which keeps it equal to the column's phi.
    item->setData(Qt::UserRole, phi);
    const bool shown = std::find(drawn.begin(), drawn.end(), phi) != drawn.end();
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
  }
  auto* phiBox =
    new QGroupBox(QString("Polar cuts: phi (at most %1)").arg(app::PolarCuts::maximumCuts()), this);
  new QVBoxLayout(phiBox);
  phiBox->layout()->addWidget(this->PhiList);
  this->panel()->addWidget(phiBox);

  this->Log = new QCheckBox("Log view (dB)", this);
  this->Log->setObjectName("log");
  this->Range = new QDoubleSpinBox(this);
  this->Range->setObjectName("range");
  this->Range->setRange(3, 120);
  this->Range->setValue(40);
  this->Range->setSuffix(" dB");
  this->Range->setDecimals(0);
  this->Range->setEnabled(false);
  const app::DisplayOptions& display = this->displayOptions();
  // A range of zero or less counts as not given and leaves the default of 40. One outside 3 to 120
  // is refused, because the spin box would quietly change it: 200 would become 120.
  if (display.range > 0)
  {
    if (display.range < this->Range->minimum() || display.range > this->Range->maximum())
    {
      error = QString("--range takes %1 to %2 dB in the viewer")
                .arg(this->Range->minimum())
                .arg(this->Range->maximum());
      return false;
    }
    this->Range->setValue(display.range);
  }
  this->Log->setChecked(display.log);
  // The toggled signal is not connected yet, so ticking the box in code does not enable the range;
  // it is done by hand.
  this->Range->setEnabled(display.log);
  auto* form = new QFormLayout();
  form->addRow(this->Log);
  form->addRow("Dynamic range", this->Range);
  this->panel()->addLayout(form);
  auto* metricsBox = new QGroupBox("Metrics of the chosen cuts", this);
  auto* metricsLayout = new QVBoxLayout(metricsBox);
  this->MetricsSummary = new QLabel(metricsBox);
  this->MetricsSummary->setObjectName("metricsSummary");
  this->MetricsSummary->setWordWrap(true);
  // The seven columns must agree with the header labels and with the order in which fillMetrics()
  // adds its cells.
  this->MetricsTable = new QTableWidget(0, 7, metricsBox);
  this->MetricsTable->setObjectName("metrics");
  this->MetricsTable->setHorizontalHeaderLabels(
    { "phi", "peak\nat", "peak\ndB", "HPBW", "FNBW", "SLL\ndB", "F/B\ndB" });
  // Narrow columns (two-line headers, tight padding) so the panel shows all seven unscrolled.
  this->MetricsTable->setStyleSheet("QTableWidget::item { padding: 0px 2px; }");
  this->MetricsTable->horizontalHeader()->setMinimumSectionSize(24);
  QFont small = this->MetricsTable->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  this->MetricsTable->setFont(small);
  this->MetricsTable->horizontalHeader()->setFont(small);
  this->MetricsTable->verticalHeader()->hide();
  this->MetricsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  this->MetricsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  this->MetricsTable->setMinimumHeight(150);
  metricsLayout->addWidget(this->MetricsSummary);
  metricsLayout->addWidget(this->MetricsTable);
  this->panel()->addWidget(metricsBox);
  if (this->MetricsReady)
  {
    const PatternMetrics::Peak peak = this->Metrics.getPeak();
    // The directivity is optional: without one, the text gives the reason in place of a figure in
    // dBi.
    const auto directivity = this->Metrics.getDirectivityDbi();
    this->MetricsSummary->setText(
      QString("Peak of the table's values %1 (%2 dB) at theta %3, phi %4; directivity %5")
        .arg(peak.power, 0, 'g', 4)
        .arg(peak.db, 0, 'f', 2)
        .arg(peak.theta, 0, 'f', 1)
        .arg(peak.phi, 0, 'f', 1)
        .arg(directivity ? QString::number(*directivity, 'f', 2) + " dBi"
                         : this->Metrics.getDirectivityReason()));
  }
  else
  {
    this->MetricsSummary->setText(
      "No metrics: " + QString::fromStdString(this->Metrics.errorMessage()));
  }
  this->panel()->addStretch(1);

  // Connected only now, so that filling the list and setting the boxes above causes no redraw
  // before the widgets rebuild() reads exist.
  connect(this->PhiList, &QListWidget::itemChanged, this, &PatternView::rebuild);
  connect(this->Log, &QCheckBox::toggled, this,
    [this](bool on)
    {
      this->Range->setEnabled(on);
      this->rebuild();
    });
  connect(
    this->Range, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &PatternView::rebuild);
  this->rebuild();
  return true;
}

// Redraws everything from the panel's state: surface, camera, metrics, then cuts. Problems are
// gathered in one note instead of stopping the work, so a surface that fails still leaves the cuts
// drawn.
void PatternView::rebuild()
{
  const bool log = this->Log->isChecked();
  QString note;
  // Over a dynamic range the surface draws a clamped copy of the table, made in memory.
  const double range = log ? this->Range->value() : 0;
  // The surface's input is changed only when the range differs from the one it holds. Log view at
  // 40 dB: 40 against 0 loads a clamped copy. Checking another phi: 40 against 40 keeps it. Log
  // view off: 0 against 40 reads the whole table again.
  if (range != this->SurfaceRange)
  {
    vtkNew<vtkTable> clamped;
    if (range > 0 && LevelTransforms::ClampBelowPeak(
                       this->Table.GetOutput(), range, LevelTransforms::Scale::Linear, clamped))
    {
      this->Surface.setInputTable(clamped);
      this->SurfaceRange = range;
    }
    else
    {
      if (range > 0)
      {
        note = "The surface's dynamic range cannot be applied; it shows every value.";
      }
      this->Surface.setInputFileName(this->TablePath);
      this->Surface.readerDelimitedTextFromLocal();
      // Recorded as 0 after a failed clamp too, so the next rebuild tries the range again.
      this->SurfaceRange = 0;
    }
  }
  this->Surface.setLogTheData(log);
  bool built = false;
  try
  {
    built = this->Surface.update();
  }
  catch (const std::exception& e)
  {
    note = QString("The surface cannot be built: ") + e.what();
  }
  RenderPane* surface = this->surfacePane();
  // The actor is added once, on the first build that succeeds; later builds update the same graph.
  if (built && !this->SurfaceShown)
  {
    surface->renderer->AddActor(this->Surface.getGainGraphActor());
    this->SurfaceShown = true;
    this->FramedLog = !log; // framed below
  }
  // The starting viewpoint comes back only when the log view or range changed. Checking a phi
  // leaves the direction the user has turned the surface to.
  if (built && (log != this->FramedLog || range != this->FramedRange))
  {
    vtkCamera* camera = surface->renderer->GetActiveCamera();
    camera->SetFocalPoint(0, 0, 0);
    // Only the direction of this position counts, since fitSurface() sets the distance. It looks
    // at the origin from positive x, negative y and above, with z up.
    camera->SetPosition(5, -7, 4);
    camera->SetViewUp(0, 0, 1);
    fitSurface(surface->renderer);
    this->FramedLog = log;
    this->FramedRange = range;
  }
  else if (!built && note.isEmpty())
  {
    note = "The surface cannot be built in this view.";
  }
  if (built)
  {
    // Shown at the screen's own pixel size: the text size of a 400-pixel picture reads there.
    app::makeScalarBarReadable(this->Surface.getScalarBarActor(), surface->renderer, 400);
  }

  app::PolarCutRequest request;
  for (int i = 0; i < this->PhiList->count(); ++i)
  {
    if (this->PhiList->item(i)->checkState() == Qt::Checked)
    {
      request.phis.push_back(this->PhiList->item(i)->data(Qt::UserRole).toDouble());
    }
  }
  request.log = log;
  request.dynamicRangeDb = log ? this->Range->value() : 0;
  RenderPane* polar = this->polarPane();
  // A widget may have no size before it is laid out, so each side is held to at least one pixel.
  request.width = std::max(1, polar->widget->width());
  request.height = std::max(1, polar->widget->height());
  // Called even with no phi checked, so that the rows of the last choice are removed.
  this->fillMetrics(request.phis);
  std::string why;
  if (request.phis.empty())
  {
    note += (note.isEmpty() ? "" : "\n") + QString("Check at least one phi.");
  }
  else if (!this->Cuts.build(this->Table.GetOutput(), request, polar->renderer, why))
  {
    note +=
      (note.isEmpty() ? "" : "\n") + QString("The cuts: the table ") + QString::fromStdString(why);
  }
  this->setNote(note);
  // Must follow the build, because the polar frame is sized from the axis limits of the cuts.
  this->reframe();
  this->changed();
}

void PatternView::fillMetrics(const std::vector<double>& phis)
{
  if (!this->MetricsTable)
  {
    return;
  }
  this->MetricsTable->setRowCount(0);
  if (!this->MetricsReady)
  {
    return;
  }
  // Fixed decimals, without the "-0.0" of a value that rounds to zero from below.
  const auto fixed = [](double value, int decimals)
  {
    // With one decimal, -0.04 becomes "-0.0"; nothing is left after taking out signs, points and
    // zeros, so the minus is dropped. -0.06 becomes "-0.1", where the 1 remains and the sign
    // stays.
    const QString text = QString::number(value, 'f', decimals);
    const bool negativeZero =
      text.startsWith('-') && QString(text).remove(QRegularExpression("[-.0]")).isEmpty();
    return negativeZero ? text.mid(1) : text;
  };
  const auto text = [&fixed](const std::optional<double>& value)
  { return value ? fixed(*value, 2) : QString("-"); };
  for (double phi : phis)
  {
    PatternMetrics::Cut cut;
    const int row = this->MetricsTable->rowCount();
    this->MetricsTable->insertRow(row);
    QStringList cells = { QString::number(phi) };
    // A cut that cannot be measured still gets its row, with two cells: the phi and the reason.
    // The loop below runs over the cells there are, so the other columns stay empty.
    if (this->Metrics.computeCut(PatternMetrics::PhiCut, phi, cut))
    {
      cells << fixed(cut.peakAngle, 1) << fixed(cut.peakDb, 2) << text(cut.hpbw) << text(cut.fnbw)
            << text(cut.sllDb) << text(cut.fbDb);
    }
    else
    {
      cells << QString::fromStdString(this->Metrics.errorMessage());
    }
    for (int c = 0; c < cells.size(); ++c)
    {
      this->MetricsTable->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
  }
}

void PatternView::reframe()
{
  // The pane's shape decides how much of the surface the camera holds: fit it again, seen from
  // where the camera is.
  if (!this->panes().empty() && this->SurfaceShown)
  {
    fitSurface(this->surfacePane()->renderer);
  }
  // Needs both panes and an axis with some length, so nothing is framed before there are cuts to
  // show.
  if (this->panes().size() == 2 && this->Cuts.axisMaximum() > this->Cuts.axisMinimum())
  {
    // The span is widened by 15 percent for a margin: an axis from -40 to 0 gives 1.15 * 40 = 46.
    frameFlat(this->polarPane(), 1.15 * (this->Cuts.axisMaximum() - this->Cuts.axisMinimum()));
  }
}

} // namespace nori::viewer
