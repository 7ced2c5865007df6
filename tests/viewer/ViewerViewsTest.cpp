// Each view's choices driven through the real window: picking chart points, the log views, the
// cut plane dragged with the mouse, the Smith chart marker, the dataset and part choices.
#include "DatasetView.h"
#include "NetworkView.h"
#include "PartView.h"
#include "PatternView.h"
#include "PolarCuts.h"
#include "ReadableText.h"
#include "ResultView.h"
#include "SmithChartReadoutValues.h"
#include "SmithView.h"
#include "ViewerTestSupport.h"

#include "vtkMyChartXY.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkAxis.h>
#include <vtkBoxWidget.h>
#include <vtkCaptionActor2D.h>
#include <vtkCellData.h>
#include <vtkChartLegend.h>
#include <vtkContext2D.h>
#include <vtkContextScene.h>
#include <vtkContextTransform.h>
#include <vtkCutter.h>
#include <vtkGlyph3D.h>
#include <vtkImplicitFunction.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPen.h>
#include <vtkPlane.h>
#include <vtkPlaneWidget.h>
#include <vtkPlot.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkProperty.h>
#include <vtkScalarBarActor.h>
#include <vtkStringArray.h>
#include <vtkStringOutputWindow.h>
#include <vtkTable.h>
#include <vtkTextProperty.h>
#include <vtkTransform2D.h>

#include <cmath>
#include <complex>
#include <functional>

namespace nori::viewer::test
{
namespace
{
// The check box of ROW in LIST set to ON, as a click on it does.
void setChecked(QListWidget* list, int row, bool on)
{
  list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The column of MODEL whose header is NAME, or -1.
int column(const QAbstractItemModel* model, const QString& name)
{
  for (int c = 0; c < model->columnCount(); ++c)
  {
    if (model->headerData(c, Qt::Horizontal).toString() == name)
    {
      return c;
    }
  }
  return -1;
}

QStringList fileLines(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    return {};
  }
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The line of curve CURVE of VIEW's chart (the chart also holds the picked points and each
// curve's markers), null when there is none.
vtkPlot* curveLine(ResultView* view, int curve)
{
  vtkMyChartXY* chart = view->plot().GetChartXY();
  for (vtkIdType i = 0; i < chart->GetNumberOfPlots(); ++i)
  {
    vtkPlot* plot = chart->GetPlot(i);
    if (plot->IsA("vtkPlotLine") && curve-- == 0)
    {
      return plot;
    }
  }
  return nullptr;
}

// Where row ROW of curve CURVE of VIEW's chart is drawn, in the chart pane's widget.
QPoint chartPoint(ResultView* view, int curve, vtkIdType row)
{
  vtkPlot* plot = curveLine(view, curve);
  auto* item = vtkContextTransform::SafeDownCast(plot->GetParent());
  vtkTable* data = plot->GetInput();
  double in[2] = { data->GetValue(row, 0).ToDouble(), data->GetValue(row, curve + 1).ToDouble() };
  double out[2] = { 0, 0 };
  item->GetTransform()->TransformPoints(in, out, 1);
  return displayToWidget(view->panes().front().get(), out[0], out[1]);
}

void clickBox(QCheckBox* box)
{
  // On the indicator: a press right of the label misses the box.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

void click(RenderPane* pane, Qt::MouseButton button, const QPoint& at)
{
  mouse(pane->widget, QEvent::MouseButtonPress, button, button, at);
  mouse(pane->widget, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}

TEST_F(ViewerWindow, ChartPointPickedWithTheMouseIsInTheTableAndTheExport)
{
  auto* view = this->openAs<ResultView>(sample("sweep_sample.csv"));
  ASSERT_NE(view, nullptr);
  RenderPane* pane = view->panes().front().get();
  // The default chart: gain along theta (0, 5, ... 180) at the first frequency and phi.
  vtkTable* lines = view->lines();
  ASSERT_EQ(lines->GetNumberOfRows(), 37);
  const vtkIdType row = 6;
  const double x = lines->GetValue(row, 0).ToDouble();
  const double y = lines->GetValue(row, 1).ToDouble();
  EXPECT_DOUBLE_EQ(x, 30.0);

  // A press three pixels off the point picks the point itself.
  click(pane, Qt::LeftButton, chartPoint(view, 0, row) + QPoint(2, -2));
  vtkTable* picked = view->plot().GetChosenPointTable();
  ASSERT_EQ(picked->GetNumberOfRows(), 1);

  // The table view window lists it.
  auto* table = view->pickedPointsWindow().findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  const QAbstractItemModel* model = table->model();
  ASSERT_EQ(model->rowCount(), 1);
  const int xColumn = column(model, "x");
  const int yColumn = column(model, "y");
  ASSERT_GE(xColumn, 0);
  ASSERT_GE(yColumn, 0);
  EXPECT_NEAR(model->data(model->index(0, xColumn)).toDouble(), x, 1e-4);
  EXPECT_NEAR(model->data(model->index(0, yColumn)).toDouble(), y, 1e-4 * std::fabs(y));

  EXPECT_EQ(view->deltaLabel()->text(), "Delta marker: pick two points.");
  // A second point, then the export: a header and one line per pick.
  click(pane, Qt::LeftButton, chartPoint(view, 0, 20));
  ASSERT_EQ(model->rowCount(), 2);
  // The delta marker: theta 100 less 30, and the two gains' difference, in their units (the
  // picks hold the chart's single-precision points).
  const double dy = static_cast<double>(static_cast<float>(lines->GetValue(20, 1).ToDouble())) -
                    static_cast<double>(static_cast<float>(y));
  EXPECT_EQ(view->deltaLabel()->text(),
    QString("Delta of picks 0 to 1: dx = 70 deg, dy = %1 dBi").arg(dy, 0, 'g', 6));
  const QString dir = scratchDir("chart");
  QString error;
  ASSERT_TRUE(view->exportPickedPoints(dir + "/picked.csv", error)) << error.toStdString();
  const QStringList picks = fileLines(dir + "/picked.csv");
  ASSERT_EQ(picks.size(), 3);
  // Each pick names its curve and the units of its values.
  EXPECT_EQ(picks[0], "num,curve,x,x unit,y,y unit");
  const QStringList first = picks[1].split(',');
  ASSERT_EQ(first.size(), 6);
  EXPECT_EQ(first[1], QString::fromUtf8(lines->GetColumnName(1)));
  EXPECT_TRUE(first[1].endsWith("Gain")) << first[1].toStdString();
  EXPECT_NEAR(first[2].toDouble(), x, 1e-4);
  EXPECT_EQ(first[3], "deg");
  EXPECT_NEAR(first[4].toDouble(), y, 1e-4 * std::fabs(y));
  EXPECT_EQ(first[5], "dBi");
  EXPECT_NEAR(picks[2].split(',').value(2).toDouble(), 100.0, 1e-4);

  // A right press on a picked point drops it.
  click(pane, Qt::RightButton, chartPoint(view, 0, row));
  EXPECT_EQ(model->rowCount(), 1);

  // The curves: the scan column and one column per curve, every row.
  ASSERT_TRUE(view->exportCurves(dir + "/curves.csv", error)) << error.toStdString();
  const QStringList curves = fileLines(dir + "/curves.csv");
  ASSERT_EQ(curves.size(), 38);
  const QStringList header = curves[0].split(',');
  ASSERT_EQ(header.size(), 2);
  EXPECT_EQ(header[0], "Theta(deg)");
  EXPECT_EQ(header[1], QString::fromUtf8(lines->GetColumnName(1)) + "(dBi)");
  EXPECT_DOUBLE_EQ(curves[7].split(',').value(0).toDouble(), x);
  EXPECT_NEAR(curves[7].split(',').value(1).toDouble(), y, 1e-9);
  EXPECT_FALSE(view->exportCurves(dir + "/missing/curves.csv", error));
  EXPECT_TRUE(error.startsWith("no folder "));
}

TEST_F(ViewerWindow, CurveExportWritesTheLogViewAsDrawnWithUnits)
{
  auto* view = this->openAs<ResultView>(sample("sweep_sample.csv"));
  ASSERT_NE(view, nullptr);
  setChecked(view->valueList(), 0, false);
  setChecked(view->valueList(), 2, true); // GainLinear, unitless and positive
  clickBox(view->logBox());
  ASSERT_TRUE(view->logBox()->isChecked());
  const QString dir = scratchDir("chartlog");
  QString error;
  ASSERT_TRUE(view->exportCurves(dir + "/log.csv", error)) << error.toStdString();
  const QStringList rows = fileLines(dir + "/log.csv");
  vtkTable* lines = view->lines();
  ASSERT_EQ(rows.size(), lines->GetNumberOfRows() + 1);
  EXPECT_EQ(rows[0].split(',').value(1), QString::fromUtf8(lines->GetColumnName(1)) + "(dB)");
  for (vtkIdType r = 0; r < lines->GetNumberOfRows(); r += 9)
  {
    SCOPED_TRACE(r);
    const QStringList cells = rows[static_cast<int>(r) + 1].split(',');
    EXPECT_DOUBLE_EQ(cells.value(0).toDouble(), lines->GetValue(r, 0).ToDouble());
    // The writer keeps six significant digits.
    const double db = 10 * std::log10(lines->GetValue(r, 1).ToDouble());
    EXPECT_NEAR(cells.value(1).toDouble(), db, 1e-5 * std::fabs(db));
  }
  // The status bar says where it went.
  EXPECT_EQ(this->Window->statusBar()->currentMessage(),
    "Written " + QDir::toNativeSeparators(dir + "/log.csv"));
}

TEST_F(ViewerWindow, ChartChoicesChangeTheLines)
{
  auto* view = this->openAs<ResultView>(sample("sweep_sample.csv"));
  ASSERT_NE(view, nullptr);
  // Two frequencies held and two value columns: four curves.
  QListWidget* freq = view->heldList(0);
  ASSERT_NE(freq, nullptr);
  EXPECT_EQ(view->heldList(1), nullptr); // theta is the scan key
  setChecked(freq, 2, true);
  setChecked(view->valueList(), 1, true);
  EXPECT_EQ(view->lines()->GetNumberOfColumns(), 5);
  EXPECT_EQ(view->lines()->GetNumberOfRows(), 37);

  // Phi as the scan key: the held lists follow.
  view->scanChooser()->setCurrentIndex(2);
  EXPECT_NE(view->heldList(1), nullptr);
  EXPECT_EQ(view->heldList(2), nullptr);
  EXPECT_DOUBLE_EQ(view->lines()->GetValue(1, 0).ToDouble(), 15.0);

  // Nothing checked: the chart keeps its lines and the panel says why.
  setChecked(view->valueList(), 0, false);
  setChecked(view->valueList(), 1, false);
  auto* note = view->findChild<QLabel*>("note");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text().toStdString(), "Check at least one value column.");
}

TEST_F(ViewerWindow, ChartLogViewDrawsTenLogTenOfTheValues)
{
  auto* view = this->openAs<ResultView>(sample("sweep_sample.csv"));
  ASSERT_NE(view, nullptr);
  setChecked(view->valueList(), 0, false);
  setChecked(view->valueList(), 2, true); // GainLinear, positive
  RenderPane* pane = view->panes().front().get();
  const QImage linear = pane->grab();

  clickBox(view->logBox());
  ASSERT_TRUE(view->logBox()->isChecked());
  view->renderAll();
  const QImage log = pane->grab();
  EXPECT_GT(differingPixels(linear, log), 2000);
  vtkTable* drawn = curveLine(view, 0)->GetInput();
  vtkTable* lines = view->lines();
  for (vtkIdType r = 0; r < lines->GetNumberOfRows(); r += 6)
  {
    const double v = lines->GetValue(r, 1).ToDouble();
    EXPECT_NEAR(drawn->GetValue(r, 1).ToDouble(), 10 * std::log10(v), 1e-9) << "row " << r;
  }

  // Normalised as well: the peak at 0 dB.
  clickBox(view->normaliseBox());
  drawn = curveLine(view, 0)->GetInput();
  double peak = -1e300;
  for (vtkIdType r = 0; r < drawn->GetNumberOfRows(); ++r)
  {
    peak = std::max(peak, drawn->GetValue(r, 1).ToDouble());
  }
  EXPECT_NEAR(peak, 0.0, 1e-9);

  // Gain in dBi has negative values: the log view is refused and the box unchecked.
  setChecked(view->valueList(), 2, false);
  setChecked(view->valueList(), 0, true);
  clickBox(view->normaliseBox());
  clickBox(view->logBox());
  EXPECT_FALSE(view->logBox()->isChecked());
  auto* note = view->findChild<QLabel*>("note");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().startsWith("The log view needs positive values"))
    << note->text().toStdString();
}

// "Normalised to the peak" follows each value column's unit: a curve in dBi has its peak
// subtracted, a linear one is divided by its peak.
TEST_F(ViewerWindow, ChartNormalisedSubtractsTheDbPeakAndDividesLinearOnes)
{
  auto* view = this->openAs<ResultView>(sample("sweep_sample.csv"));
  ASSERT_NE(view, nullptr);
  // The defaults scan Theta at the first Freq (2.4) and Phi (0); Gain (dBi) is checked, add
  // GainLinear (no unit).
  ASSERT_EQ(view->scanChooser()->currentIndex(), 1);
  setChecked(view->valueList(), 2, true);
  clickBox(view->normaliseBox());
  ASSERT_TRUE(view->normaliseBox()->isChecked());
  vtkTable* drawn = curveLine(view, 0)->GetInput();
  ASSERT_NE(drawn, nullptr);
  ASSERT_EQ(drawn->GetNumberOfColumns(), 3);
  vtkIdType at90 = -1;
  for (vtkIdType r = 0; r < drawn->GetNumberOfRows(); ++r)
  {
    at90 = drawn->GetValue(r, 0).ToDouble() == 90 ? r : at90;
  }
  ASSERT_GE(at90, 0);
  // The file's rows at 2.4 GHz, phi 0: theta 0 (the peak of both curves) Gain 2.0746 dBi,
  // GainLinear 1.61236; theta 90 Gain -6.1778 dBi, GainLinear 0.241113.
  EXPECT_NEAR(drawn->GetValue(at90, 1).ToDouble(), -6.1778 - 2.0746, 1e-9);
  EXPECT_NEAR(drawn->GetValue(at90, 2).ToDouble(), 0.241113 / 1.61236, 1e-9);
  EXPECT_NEAR(drawn->GetValue(0, 1).ToDouble(), 0.0, 1e-12);
  EXPECT_NEAR(drawn->GetValue(0, 2).ToDouble(), 1.0, 1e-12);
  // The lines themselves, which the export writes, keep the file's values.
  EXPECT_NEAR(view->lines()->GetValue(at90, 1).ToDouble(), -6.1778, 1e-9);
}

TEST_F(ViewerWindow, PatternLogViewAndDynamicRangeSetThePolarAxis)
{
  auto* view = this->openAs<PatternView>(sample("pattern_patch.csv"));
  ASSERT_NE(view, nullptr);
  // The sample peaks at 4.46684 (6.50 dB), its smallest value is 0.0442261 (-13.54 dB).
  // Linear: 0 to the round 5. Log, 40 dB: the floor is the smallest value, the axis starts at
  // the whole 5 dB below it (-15) and spans the round 25 above the shifted peak (21.5): to 10.
  // Log, 10 dB: the floor is 6.50 - 10 = -3.50 dB, the axis -5 to -5 + 15.
  EXPECT_DOUBLE_EQ(view->cuts().axisMinimum(), 0);
  EXPECT_DOUBLE_EQ(view->cuts().axisMaximum(), 5);
  const QImage linearCuts = view->polarPane()->grab();
  const QImage linearSurface = view->surfacePane()->grab();

  clickBox(view->logBox());
  EXPECT_TRUE(view->rangeBox()->isEnabled());
  EXPECT_DOUBLE_EQ(view->cuts().axisMinimum(), -15);
  EXPECT_DOUBLE_EQ(view->cuts().axisMaximum(), 10);
  view->renderAll();
  EXPECT_GT(differingPixels(linearCuts, view->polarPane()->grab()), 1000);
  EXPECT_GT(differingPixels(linearSurface, view->surfacePane()->grab()), 1000);

  // The surface's colours span the levels drawn: from the smallest value to the peak,
  // 10 log10(4.46684 / 0.0442261) = 20.04 dB, within 40 dB; over 10 dB, exactly 10.
  const auto span = [view]
  {
    const double* range = view->surface().getLookupTable()->GetTableRange();
    return range[1] - range[0];
  };
  EXPECT_NEAR(span(), 20.043, 0.01);
  view->renderAll();
  const QImage wideSurface = view->surfacePane()->grab();

  view->rangeBox()->setValue(10);
  EXPECT_DOUBLE_EQ(view->cuts().axisMinimum(), -5);
  EXPECT_DOUBLE_EQ(view->cuts().axisMaximum(), 10);
  EXPECT_NEAR(span(), 10.0, 1e-3);
  view->renderAll();
  EXPECT_GT(differingPixels(wideSurface, view->surfacePane()->grab()), 1000);

  // The phi list: three cuts, each with its other half.
  setChecked(view->phiList(), 9, true); // phi 45
  ASSERT_EQ(view->cuts().drawnPhis(), (std::vector<double>{ 0, 45, 90 }));
  for (int i = 0; i < view->phiList()->count(); ++i)
  {
    setChecked(view->phiList(), i, false);
  }
  auto* note = view->findChild<QLabel*>("note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text().toStdString(), "Check at least one phi.");
}

// The polar legend, bottom left, shows each cut's colour beside its line.
TEST_F(ViewerWindow, PolarLegendHasColourSwatches)
{
  auto* view = this->openAs<PatternView>(sample("pattern_patch.csv"));
  ASSERT_NE(view, nullptr);
  view->renderAll();
  const QImage image = view->polarPane()->grab();
  // The legend's corner: two lines of 22 pixels from 10 above the bottom edge.
  const QImage corner = image.copy(0, image.height() - 60, 44, 60);
  for (int cut : { 0, 1 })
  {
    SCOPED_TRACE(cut);
    const double* colour = app::PolarCuts::cutColour(cut);
    EXPECT_GT(countPixels(corner,
                [colour](int r, int g, int b)
                {
                  return std::abs(r - 255 * colour[0]) < 25 && std::abs(g - 255 * colour[1]) < 25 &&
                         std::abs(b - 255 * colour[2]) < 25;
                }),
      40);
  }
}

// The surface's size changes with the log view and its dynamic range: the camera frames it
// again each time, so the whole surface fills a good part of the pane.
TEST_F(ViewerWindow, PatternSurfaceIsFramedAgainForEachView)
{
  auto* view = this->openAs<PatternView>(sample("pattern_patch.csv"));
  ASSERT_NE(view, nullptr);
  RenderPane* pane = view->surfacePane();
  struct Step
  {
    bool log;
    double range;
  };
  const Step steps[] = { { false, 40 }, { true, 40 }, { true, 10 }, { true, 60 }, { false, 60 } };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(testing::Message() << step.log << " " << step.range);
    if (view->logBox()->isChecked() != step.log)
    {
      clickBox(view->logBox());
    }
    view->rangeBox()->setValue(step.range);
    view->renderAll();
    auto* surface =
      vtkPointSet::SafeDownCast(view->surface().getGainGraphActor()->GetMapper()->GetInput());
    ASSERT_NE(surface, nullptr);
    ASSERT_GT(surface->GetNumberOfPoints(), 100);
    double box[4] = { 1e300, 1e300, -1e300, -1e300 };
    for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
    {
      double p[3];
      surface->GetPoint(i, p);
      const QPoint at = toWidget(pane, p);
      box[0] = std::min<double>(box[0], at.x());
      box[1] = std::min<double>(box[1], at.y());
      box[2] = std::max<double>(box[2], at.x());
      box[3] = std::max<double>(box[3], at.y());
    }
    const double width = pane->widget->width();
    const double height = pane->widget->height();
    // Inside the pane, a pixel or two of rounding aside, and not a small blob in its middle.
    EXPECT_GE(box[0], -2);
    EXPECT_GE(box[1], -2);
    EXPECT_LE(box[2], width + 2);
    EXPECT_LE(box[3], height + 2);
    EXPECT_GT(std::max((box[2] - box[0]) / width, (box[3] - box[1]) / height), 0.6);
  }
}

TEST_F(ViewerWindow, PatternMetricsTableFollowsTheChosenCuts)
{
  auto* view = this->openAs<PatternView>(sample("pattern_patch.csv"));
  ASSERT_NE(view, nullptr);
  QTableWidget* table = view->metricsTable();
  ASSERT_NE(table, nullptr);
  // The sample peaks at the pole, theta 0, at 4.46684: 10 log10 of it is 6.50 dB. Every phi cut
  // runs through the pole, so each cut's peak is there too, at cut angle 0.
  // The summary says what the peak is of: the table's values, linear and in dB.
  EXPECT_TRUE(view->metricsSummary()->text().startsWith(
    "Peak of the table's values 4.467 (6.50 dB) at theta 0.0"))
    << view->metricsSummary()->text().toStdString();
  // Every column is seen without scrolling sideways.
  QApplication::processEvents();
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0)
    << "viewport " << table->viewport()->width() << ", header "
    << table->horizontalHeader()->length();
  // And no cell is cut short: each text fits its column.
  for (int row = 0; row < table->rowCount(); ++row)
  {
    for (int c = 0; c < table->columnCount(); ++c)
    {
      const QString text = table->item(row, c)->text();
      EXPECT_LE(table->fontMetrics().horizontalAdvance(text), table->columnWidth(c))
        << text.toStdString();
    }
  }
  ASSERT_EQ(table->rowCount(), 2); // the default cuts, phi 0 and 90
  EXPECT_EQ(table->item(0, 0)->text().toStdString(), "0");
  EXPECT_EQ(table->item(1, 0)->text().toStdString(), "90");
  for (int row = 0; row < 2; ++row)
  {
    EXPECT_EQ(table->item(row, 1)->text().toStdString(), "0.0") << "row " << row;
    EXPECT_EQ(table->item(row, 2)->text().toStdString(), "6.50") << "row " << row;
    // A beamwidth, in degrees, of a single broad lobe.
    const double hpbw = table->item(row, 3)->text().toDouble();
    EXPECT_GT(hpbw, 30.0);
    EXPECT_LT(hpbw, 180.0);
  }

  // A third cut adds its row, in the order of the list.
  setChecked(view->phiList(), 9, true); // phi 45
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(1, 0)->text().toStdString(), "45");
  EXPECT_EQ(table->item(1, 2)->text().toStdString(), "6.50");
  // The E-plane (phi 0) and H-plane (phi 90) of a patch differ in width.
  EXPECT_NE(table->item(0, 3)->text(), table->item(2, 3)->text());
}

// The solvers' outputs open in the views of what they are: the NEC-2 dipole's far field in the
// pattern view with NEC's printed peak (2.14 dBi on the broadside), the openEMS patch's port in
// the network view as a one-port.
TEST_F(ViewerWindow, SolverOutputsOpenInTheirViews)
{
  auto* pattern = this->openAs<PatternView>(sample("solvers/dipole.out"));
  ASSERT_NE(pattern, nullptr);
  EXPECT_TRUE(pattern->metricsSummary()->text().startsWith(
    "Peak of the table's values 1.638 (2.14 dB) at theta 90.0"))
    << pattern->metricsSummary()->text().toStdString();
  ASSERT_GE(pattern->metricsTable()->rowCount(), 1);
  EXPECT_NEAR(pattern->metricsTable()->item(0, 3)->text().toDouble(), 78.0, 1.5);

  auto* network = this->openAs<NetworkView>(sample("solvers/patch/port_ut_1"));
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(network->network().portCount(), 1);
  EXPECT_EQ(network->network().frequencyCount(), 201u);
}

TEST_F(ViewerWindow, NetworkMarkerReadoutAndCurves)
{
  auto* view = this->openAs<NetworkView>(sample("bandpass_filter.s2p"));
  ASSERT_NE(view, nullptr);
  // The file's first row, dB and angle pairs at 1.8 GHz: S11 -0.0448118597 dB at -24.7494651
  // degrees, S21 -40.1866589 dB at -117.246465 degrees.
  const double s11Db = -0.0448118597;
  const double s21Db = -40.1866589;
  const double s21Phase = -117.246465;
  ASSERT_EQ(view->reflections().size(), 1u); // S11 on the chart
  vtkTable* curves = view->curves();
  ASSERT_NE(curves, nullptr);
  ASSERT_EQ(curves->GetNumberOfColumns(), 3);
  EXPECT_STREQ(curves->GetColumnName(1), "|S11| dB");
  EXPECT_STREQ(curves->GetColumnName(2), "|S21| dB");
  EXPECT_NEAR(curves->GetValue(0, 0).ToDouble(), 1.8, 1e-12);
  EXPECT_NEAR(curves->GetValue(0, 1).ToDouble(), s11Db, 1e-9);
  EXPECT_NEAR(curves->GetValue(0, 2).ToDouble(), s21Db, 1e-9);

  // A press by a marker of the chart: the library's caption, in the panel too.
  RenderPane* pane = view->smithPane();
  const QImage bare = pane->grab();
  SmithChartNetworkProvider* s11 = view->reflections().front().get();
  const size_t k = s11->getFrequencies().size() / 3;
  double p[3];
  s11->getPoints()->GetPoint(static_cast<vtkIdType>(k), p);
  qRegisterMetaType<SmithChartReadoutValues>("nori::SmithChartReadoutValues");
  QSignalSpy changed(&view->readout(), &SmithChartReadout::readoutChanged);
  click(pane, Qt::LeftButton, toWidget(pane, p) + QPoint(2, -1));
  ASSERT_EQ(changed.count(), 1);
  const SmithChartReadoutValues& values = view->readout().currentReadout();
  EXPECT_EQ(values.index, k);
  EXPECT_DOUBLE_EQ(values.frequencyHz, s11->getFrequencies()[k]);
  const double g = std::abs(values.gamma);
  EXPECT_NEAR(values.vswr, (1 + g) / (1 - g), 1e-9);
  EXPECT_EQ(view->readoutLabel()->text().toStdString(), formatSmithChartReadout(values));
  view->renderAll();
  EXPECT_GT(differingPixels(bare, pane->grab()), 200);

  // Phase: S21 at its first frequency; VSWR: the reflection only, the transmission left out.
  view->quantityChooser()->setCurrentIndex(NetworkView::Phase);
  curves = view->curves();
  ASSERT_NE(curves, nullptr);
  EXPECT_STREQ(curves->GetColumnName(2), "S21 phase (deg)");
  EXPECT_NEAR(curves->GetValue(0, 2).ToDouble(), s21Phase, 1e-7);
  view->quantityChooser()->setCurrentIndex(NetworkView::Vswr);
  curves = view->curves();
  ASSERT_NE(curves, nullptr);
  ASSERT_EQ(curves->GetNumberOfColumns(), 2);
  EXPECT_STREQ(curves->GetColumnName(1), "S11 VSWR");
  const double g0 = std::pow(10.0, s11Db / 20);
  EXPECT_NEAR(curves->GetValue(0, 1).ToDouble(), (1 + g0) / (1 - g0), 1e-6 * (1 + g0) / (1 - g0));
  auto* note = view->findChild<QLabel*>("note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text().toStdString(),
    "VSWR applies to reflections only (S11, S22, ...); not drawn: S21.");

  // S22 as well: a second curve on the chart.
  setChecked(view->parameterList(), 3, true);
  EXPECT_EQ(view->reflections().size(), 2u);
  EXPECT_EQ(view->curves()->GetNumberOfColumns(), 3);
}

// One frequency: each parameter is a marker with its legend entry, and VTK is not asked to draw
// a line through a single point.
TEST_F(ViewerWindow, NetworkOfOneFrequencyDrawsMarkersWithoutWarnings)
{
  const QString dir = scratchDir("onefrequency");
  ASSERT_TRUE(writeFile(dir + "/one.s2p", "# GHz S MA R 50\n1.0 0.5 10 0.7 -20 0.7 -20 0.4 30\n"));
  vtkNew<vtkStringOutputWindow> messages;
  vtkSmartPointer<vtkOutputWindow> previous = vtkOutputWindow::GetInstance();
  vtkOutputWindow::SetInstance(messages);
  auto* view = this->openAs<NetworkView>(dir + "/one.s2p");
  if (view)
  {
    view->renderAll();
  }
  vtkOutputWindow::SetInstance(previous);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(messages->GetOutput().find("<2 points"), std::string::npos) << messages->GetOutput();
  ASSERT_EQ(view->curves()->GetNumberOfRows(), 1);
  vtkChartXY* chart = view->chart().GetChartXY();
  for (int column = 1; column < view->curves()->GetNumberOfColumns(); ++column)
  {
    SCOPED_TRACE(column);
    EXPECT_FALSE(chart->GetPlot(2 * column - 1)->GetVisible());
    vtkPlot* markers = chart->GetPlot(2 * column);
    EXPECT_TRUE(markers->GetVisible());
    EXPECT_TRUE(markers->GetLegendVisibility());
    EXPECT_EQ(markers->GetLabel(), std::string(view->curves()->GetColumnName(column)));
  }
  // The markers are drawn: the chart has pixels of S21's colour.
  const double* s21 = app::PolarCuts::cutColour(2);
  const QImage picture = view->chartPane()->grab();
  EXPECT_GT(countPixels(picture,
              [s21](int r, int g, int b)
              {
                return std::abs(r - 255 * s21[0]) < 30 && std::abs(g - 255 * s21[1]) < 30 &&
                       std::abs(b - 255 * s21[2]) < 30;
              }),
    20);
}

// |S11| flat at -9.54 dB but for one near-zero sample (1.16e-17, -338.7 dB): the dB chart shows
// down to 100 dB below the peak and says so; its tick labels carry the digits their range needs.
TEST_F(ViewerWindow, NetworkDbChartHasAFloorBelowThePeak)
{
  const QString dir = scratchDir("dbfloor");
  QByteArray text = "# GHz S MA R 50\n";
  for (int i = 0; i < 11; ++i)
  {
    text += QByteArray::number(1.0 + 0.1 * i) + (i == 5 ? " 1.16e-17 0\n" : " 0.33333 0\n");
  }
  ASSERT_TRUE(writeFile(dir + "/notch.s1p", text));
  auto* view = this->openAs<NetworkView>(dir + "/notch.s1p");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->curves()->GetNumberOfRows(), 11);
  EXPECT_NEAR(view->curves()->GetValue(5, 1).ToDouble(), -338.7, 0.05);
  view->renderAll();
  vtkAxis* left = view->chart().GetChartXY()->GetAxis(vtkAxis::LEFT);
  // 20 log10(0.33333) = -9.5425 dB is the peak.
  const double peak = 20 * std::log10(0.33333);
  EXPECT_NEAR(left->GetMinimum(), peak - 100, 1e-9);
  EXPECT_GT(left->GetMaximum(), peak);
  EXPECT_EQ(left->GetTitle(), "Magnitude (dB), floor 100 dB below the peak");
  vtkStringArray* labels = left->GetTickLabels();
  ASSERT_GE(labels->GetNumberOfValues(), 3);
  for (vtkIdType i = 0; i < labels->GetNumberOfValues(); ++i)
  {
    EXPECT_NEAR(std::stod(labels->GetValue(i)), left->GetTickPositions()->GetValue(i), 1e-6)
      << labels->GetValue(i);
  }
  // Phase: no floor, the title as it is.
  view->quantityChooser()->setCurrentIndex(NetworkView::Phase);
  EXPECT_EQ(left->GetTitle(), "Phase (deg)");
  EXPECT_FALSE(view->chart().IsYAxisFloored());
}

// The Smith chart's grid labels read: drawn near black (the grid lines are light grey and the
// curves coloured, so only the labels are this dark).
TEST_F(ViewerWindow, NetworkSmithGridLabelsAreDark)
{
  auto* view = this->openAs<NetworkView>(sample("antenna_feed.s1p"));
  ASSERT_NE(view, nullptr);
  view->renderAll();
  const auto dark = [](int r, int g, int b) { return r < 70 && g < 70 && b < 70; };
  const QImage image = view->smithPane()->grab();
  const int labels = countPixels(image, dark);
  EXPECT_GT(labels, 300);
  // Without labels nothing is that dark.
  view->grid().setLabelsVisible(false);
  view->renderAll();
  EXPECT_LT(countPixels(view->smithPane()->grab(), dark), labels / 20);
}

// The frequency axis on a log scale: the axis reports it, the curve is drawn elsewhere, and a
// press on a sample still picks that sample (the search maps samples as the log axis draws them).
TEST_F(ViewerWindow, NetworkLogFrequencyAxisKeepsPicksOnTheirSamples)
{
  auto* view = this->openAs<NetworkView>(sample("bandpass_filter.s2p"));
  ASSERT_NE(view, nullptr);
  RenderPane* pane = view->chartPane();
  view->renderAll();
  const QImage linear = pane->grab();
  clickBox(view->logFrequencyBox());
  ASSERT_TRUE(view->logFrequencyBox()->isChecked());
  view->renderAll();
  vtkMyChartXY* chart = view->chart().GetChartXY();
  vtkAxis* bottom = chart->GetAxis(vtkAxis::BOTTOM);
  EXPECT_TRUE(bottom->GetLogScaleActive());
  EXPECT_GT(differingPixels(linear, pane->grab()), 1000);

  // Where S21 (curve 2) row ROW is drawn: log10 of its frequency through the plot's transform.
  vtkTable* curves = view->curves();
  vtkPlot* s21 = chart->GetPlot(3);
  auto* item = vtkContextTransform::SafeDownCast(s21->GetParent());
  ASSERT_NE(item, nullptr);
  const vtkIdType rows[] = { 40, curves->GetNumberOfRows() / 2, curves->GetNumberOfRows() - 40 };
  std::vector<std::pair<double, double>> picked;
  QObject::connect(chart, &vtkMyChartXY::currentChosenPoint,
    [&picked](const vtkVector2f& p, const vtkVector2f&, const vtkContextMouseEvent&)
    { picked.emplace_back(p.GetX(), p.GetY()); });
  for (vtkIdType row : rows)
  {
    SCOPED_TRACE(row);
    double in[2] = { std::log10(curves->GetValue(row, 0).ToDouble()),
      curves->GetValue(row, 2).ToDouble() };
    double out[2] = { 0, 0 };
    item->GetTransform()->TransformPoints(in, out, 1);
    picked.clear();
    click(pane, Qt::LeftButton, displayToWidget(pane, out[0], out[1]));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_FLOAT_EQ(
      static_cast<float>(picked[0].first), static_cast<float>(curves->GetValue(row, 0).ToDouble()));
    EXPECT_FLOAT_EQ(static_cast<float>(picked[0].second),
      static_cast<float>(curves->GetValue(row, 2).ToDouble()));
  }
}

TEST_F(ViewerWindow, NetworkSummaryCountsInTheSingular)
{
  auto* view = this->openAs<NetworkView>(sample("antenna_feed.s1p"));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->summary().startsWith("antenna_feed.s1p: network, 1 port, "))
    << view->summary().toStdString();
  EXPECT_TRUE(view->summary().endsWith(" frequencies")) << view->summary().toStdString();
}

// A parameter keeps its colour on both charts whichever others are checked; the grid check boxes
// change the Smith chart's pixels.
TEST_F(ViewerWindow, NetworkParametersKeepTheirColoursAndGridsToggle)
{
  auto* view = this->openAs<NetworkView>(sample("bandpass_filter.s2p"));
  ASSERT_NE(view, nullptr);
  const auto penOf = [&](int column)
  {
    unsigned char rgba[4];
    view->chart().GetChartXY()->GetPlot(2 * column - 1)->GetPen()->GetColor(rgba);
    return std::array<int, 3>{ rgba[0], rgba[1], rgba[2] };
  };
  ASSERT_STREQ(view->curves()->GetColumnName(2), "|S21| dB");
  const std::array<int, 3> s21 = penOf(2);
  setChecked(view->parameterList(), 3, true); // S22: a reflection on the Smith chart
  ASSERT_EQ(view->reflections().size(), 2u);
  double s22[3];
  view->reflections().back()->getCurveActor()->GetProperty()->GetColor(s22);

  setChecked(view->parameterList(), 0, false); // S11 off: S21 and S22 move up the lists
  ASSERT_STREQ(view->curves()->GetColumnName(1), "|S21| dB");
  EXPECT_EQ(penOf(1), s21);
  ASSERT_EQ(view->reflections().size(), 1u);
  double s22After[3];
  view->reflections().front()->getCurveActor()->GetProperty()->GetColor(s22After);
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_DOUBLE_EQ(s22After[k], s22[k]) << k;
  }

  RenderPane* pane = view->smithPane();
  view->renderAll();
  const QImage bare = pane->grab();
  for (QCheckBox* box : { view->admittanceBox(), view->vswrCirclesBox() })
  {
    box->setChecked(true);
    view->renderAll();
    EXPECT_GT(differingPixels(bare, pane->grab()), 500) << box->text().toStdString();
    box->setChecked(false);
    view->renderAll();
    EXPECT_EQ(differingPixels(bare, pane->grab()), 0) << box->text().toStdString();
  }
}

// The normal box follows the plane the widget has, turned by the mouse (the widget reports each
// step of a drag with an interaction event) or set from the box.
TEST_F(ViewerWindow, PlaneNormalBoxFollowsTheTurnedPlane)
{
  auto* view = this->openAs<DatasetView>(sample("field_sample.vtk"));
  ASSERT_NE(view, nullptr);
  view->displayChooser()->setCurrentIndex(DatasetView::PlaneCut);
  QComboBox* box = view->normalChooser();
  ASSERT_EQ(box->currentText(), "Z");
  vtkPlaneWidget* widget = view->cutter().GetPlaneWidget();
  struct Case
  {
    double normal[3];
    int index;
    const char* text;
  };
  const Case cases[] = { { { 0, 1, 1 }, 3, "(0.000, 0.707, 0.707)" },
    { { 0.6, 0, -0.8 }, 3, "(0.600, 0.000, -0.800)" }, { { 0, -2, 0 }, 1, "Y" },
    { { 0, 0, 1 }, 2, "Z" } };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    widget->SetNormal(c.normal[0], c.normal[1], c.normal[2]);
    widget->InvokeEvent(vtkCommand::InteractionEvent);
    EXPECT_EQ(box->currentIndex(), c.index);
    EXPECT_EQ(box->currentText().toStdString(), c.text);
    // The oblique entry is there only while the plane is oblique.
    EXPECT_EQ(box->count(), c.index == 3 ? 4 : 3);
  }
  // Chosen in the box after a turn: the plane takes the axis and the oblique entry goes.
  widget->SetNormal(1, 1, 0);
  widget->InvokeEvent(vtkCommand::InteractionEvent);
  ASSERT_EQ(box->count(), 4);
  box->setCurrentIndex(0);
  double n[3];
  widget->GetNormal(n);
  EXPECT_NEAR(std::fabs(n[0]), 1.0, 1e-12);
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentText(), "X");
}

// The cutters' scalar bar keeps readable text: not shrunk by VTK to the bar's width, at the size
// the pattern view's bar has.
TEST_F(ViewerWindow, CutterScalarBarTextIsReadable)
{
  auto* view = this->openAs<DatasetView>(sample("field_sample.vtk"));
  ASSERT_NE(view, nullptr);
  for (int display : { DatasetView::PlaneCut, DatasetView::BoxCut })
  {
    SCOPED_TRACE(display);
    view->displayChooser()->setCurrentIndex(display);
    view->renderAll();
    vtkScalarBarActor* bar = view->cutter().GetScalarBar();
    ASSERT_TRUE(bar->GetVisibility());
    EXPECT_TRUE(bar->GetUnconstrainedFontSize());
    EXPECT_EQ(bar->GetLabelTextProperty()->GetFontSize(), app::readableFontSize(400));
    EXPECT_GE(bar->GetLabelTextProperty()->GetFontSize(), 12);
  }
}

TEST_F(ViewerWindow, DraggingThePlaneMovesTheCut)
{
  auto* view = this->openAs<DatasetView>(sample("field_sample.vtk"));
  ASSERT_NE(view, nullptr);
  view->displayChooser()->setCurrentIndex(DatasetView::PlaneCut);
  RenderPane* pane = view->panes().front().get();
  view->renderAll();
  vtkPlaneWidget* widget = view->cutter().GetPlaneWidget();
  ASSERT_TRUE(widget->GetEnabled());
  auto* plane = vtkPlane::SafeDownCast(view->cutter().GetCutter()->GetCutFunction());
  ASSERT_NE(plane, nullptr);
  double before[3];
  widget->GetCenter(before);
  const QImage first = pane->grab();

  // Grab the plane between its centre (the normal's foot) and its corners (the handles), and
  // drag it 40 pixels up the window: z is up.
  double o[3], p1[3], p2[3], grab[3];
  widget->GetOrigin(o);
  widget->GetPoint1(p1);
  widget->GetPoint2(p2);
  for (int i = 0; i < 3; ++i)
  {
    grab[i] = o[i] + 0.3 * (p1[i] - o[i]) + 0.6 * (p2[i] - o[i]);
  }
  const QPoint start = toWidget(pane, grab);
  mouse(pane->widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, start);
  mouse(pane->widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
  for (int step = 1; step <= 8; ++step)
  {
    mouse(
      pane->widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start - QPoint(0, 5 * step));
  }
  mouse(
    pane->widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start - QPoint(0, 40));

  double after[3];
  widget->GetCenter(after);
  EXPECT_GT(after[2], before[2] + 1e-3);
  // The cut follows the widget: its plane through the new centre, the cut lying in it.
  double origin[3];
  plane->GetOrigin(origin);
  const double* normal = plane->GetNormal();
  EXPECT_NEAR((after[0] - origin[0]) * normal[0] + (after[1] - origin[1]) * normal[1] +
                (after[2] - origin[2]) * normal[2],
    0.0, 1e-9);
  view->cutter().GetCutter()->Update();
  vtkPolyData* cut = view->cutter().GetCutter()->GetOutput();
  ASSERT_GT(cut->GetNumberOfPoints(), 0);
  double bounds[6];
  cut->GetBounds(bounds);
  EXPECT_NEAR(bounds[4], after[2], 1e-6);
  EXPECT_NEAR(bounds[5], after[2], 1e-6);
  view->renderAll();
  const QImage moved = pane->grab();
  EXPECT_GT(differingPixels(first, moved), 500);
  // For a person to look at.
  moved.save(scratchDir("drag") + "/moved_cut.png");
}

TEST_F(ViewerWindow, CutPlaneNormalsAndTheBoxCutter)
{
  auto* view = this->openAs<DatasetView>(sample("field_sample.vtk"));
  ASSERT_NE(view, nullptr);
  view->displayChooser()->setCurrentIndex(DatasetView::PlaneCut);
  double bounds[6];
  view->dataSet()->GetBounds(bounds);
  // Each normal: the cut through the dataset's centre lies flat across that axis.
  for (int axis : { 0, 1, 2 })
  {
    view->normalChooser()->setCurrentIndex(axis);
    vtkCutter* cutter = view->cutter().GetCutter();
    cutter->Update();
    double cut[6];
    cutter->GetOutput()->GetBounds(cut);
    ASSERT_GT(cutter->GetOutput()->GetNumberOfPoints(), 0) << "axis " << axis;
    const double centre = (bounds[2 * axis] + bounds[2 * axis + 1]) / 2;
    EXPECT_NEAR(cut[2 * axis], centre, 1e-6) << "axis " << axis;
    EXPECT_NEAR(cut[2 * axis + 1], centre, 1e-6) << "axis " << axis;
  }
  RenderPane* pane = view->panes().front().get();
  view->renderAll();
  const QImage plane = pane->grab();

  // The box: its widget on, the plane's off, and the cut is the box's surface in the data.
  view->displayChooser()->setCurrentIndex(DatasetView::BoxCut);
  EXPECT_TRUE(view->cutter().GetBoxWidget()->GetEnabled());
  EXPECT_FALSE(view->cutter().GetPlaneWidget()->GetEnabled());
  vtkCutter* cutter = view->cutter().GetCutter();
  EXPECT_TRUE(cutter->GetCutFunction()->IsA("vtkPlanes"));
  cutter->Update();
  EXPECT_GT(cutter->GetOutput()->GetNumberOfPoints(), 0);
  view->renderAll();
  EXPECT_GT(differingPixels(plane, pane->grab()), 1000);

  // Back to the field: no cutter widget is left on.
  view->displayChooser()->setCurrentIndex(DatasetView::Field);
  EXPECT_FALSE(view->cutter().GetBoxWidget()->GetEnabled());
  EXPECT_FALSE(view->cutter().GetPlaneWidget()->GetEnabled());
}

TEST_F(ViewerWindow, SavedCutHoldsTheCheckedArrays)
{
  auto* view = this->openAs<DatasetView>(sample("field_sample.vtk"));
  ASSERT_NE(view, nullptr);
  const QString dir = scratchDir("cut");
  QString error;
  EXPECT_FALSE(view->saveCut(dir + "/cut.vtk", error));
  EXPECT_EQ(error.toStdString(), "show a plane or box cut first");

  view->displayChooser()->setCurrentIndex(DatasetView::PlaneCut);
  QListWidget* arrays = view->savedArrays();
  QStringList kept;
  for (int i = 0; i < arrays->count(); ++i)
  {
    const QString name = arrays->item(i)->text();
    const bool keep = name == "potential (points)" || name == "cell_E (cells)";
    setChecked(arrays, i, keep);
  }
  ASSERT_TRUE(view->saveCut(dir + "/cut.vtk", error)) << error.toStdString();
  vtkNew<vtkPolyDataReader> reader;
  reader->SetFileName((dir + "/cut.vtk").toStdString().c_str());
  reader->Update();
  vtkPolyData* saved = reader->GetOutput();
  ASSERT_GT(saved->GetNumberOfPoints(), 0);
  EXPECT_NE(saved->GetPointData()->GetArray("potential"), nullptr);
  EXPECT_EQ(saved->GetPointData()->GetArray("E"), nullptr);
  EXPECT_EQ(saved->GetPointData()->GetArray("stress"), nullptr);
  EXPECT_NE(saved->GetCellData()->GetArray("cell_E"), nullptr);
  EXPECT_EQ(saved->GetCellData()->GetArray("cell_potential"), nullptr);
}

TEST_F(ViewerWindow, FieldComponentsAndVectorStride)
{
  auto* view = this->openAs<DatasetView>(sample("field_sample.vtk"));
  ASSERT_NE(view, nullptr);
  QComboBox* arrays = view->arrayChooser();
  const int e = arrays->findText("E (points, 3 comp.)");
  ASSERT_GE(e, 0);
  arrays->setCurrentIndex(e);
  QComboBox* component = view->componentChooser();
  ASSERT_EQ(component->count(), 4); // magnitude, then 0, 1, 2
  EXPECT_EQ(component->currentText().toStdString(), "Magnitude");
  FieldGraphGenerator& field = view->field();
  EXPECT_EQ(field.GetScalarBarTitle(FieldGraphGenerator::ScalarsField).toStdString(), "|E|");
  EXPECT_GE(field.GetScalarsLookupTable()->GetRange()[0], 0.0);
  component->setCurrentIndex(1);
  EXPECT_EQ(field.GetScalarBarTitle(FieldGraphGenerator::ScalarsField).toStdString(), "E[0]");
  EXPECT_LT(field.GetScalarsLookupTable()->GetRange()[0], 0.0);

  // The bar goes with its box, and comes back.
  RenderPane* pane = view->panes().front().get();
  view->renderAll();
  const QImage withBar = pane->grab();
  clickBox(view->scalarBarBox());
  view->renderAll();
  EXPECT_GT(differingPixels(withBar, pane->grab()), 1000);
  clickBox(view->scalarBarBox());
  view->renderAll();
  EXPECT_EQ(differingPixels(withBar, pane->grab()), 0);

  // Arrows on every Nth point: ceil(points / N) of them.
  view->displayChooser()->setCurrentIndex(DatasetView::Vectors);
  const vtkIdType points = view->dataSet()->GetNumberOfPoints();
  for (int stride : { 1, 4, 7 })
  {
    view->strideBox()->setValue(stride);
    vtkDataObject* input = field.GetArrowGlyph()->GetInputDataObject(0, 0);
    auto* masked = vtkPointSet::SafeDownCast(input);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->GetNumberOfPoints(), (points + stride - 1) / stride) << "stride " << stride;
  }
  view->arrowSizeBox()->setValue(0.25);
  EXPECT_DOUBLE_EQ(field.GetArrowGlyph()->GetScaleFactor(), 0.25);

  // A one-component array has no arrows: the panel says so.
  arrays->setCurrentIndex(arrays->findText("potential (points, 1 comp.)"));
  auto* note = view->findChild<QLabel*>("note");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().startsWith("Arrows need an array of three components"));
}

TEST_F(ViewerWindow, SmithMarkerCaptionReadsTheRow)
{
  auto* view = this->openAs<SmithView>(sample("smith_resonant_load.csv"));
  ASSERT_NE(view, nullptr);
  RenderPane* pane = view->panes().front().get();
  const QImage bare = pane->grab();
  const auto caption = [](int r, int g, int b) { return r > 245 && g > 245 && b > 200 && b < 235; };
  EXPECT_LT(countPixels(bare, caption), 50);

  // Row 10 of the file: 0.850,0.080045,-0.419351,7.393.
  double p[3];
  view->data().getAllPointsOfXY()->GetPoint(10, p);
  // The chart's points are single precision.
  EXPECT_NEAR(p[0], 0.080045, 1e-7);
  EXPECT_NEAR(p[1], -0.419351, 1e-7);
  QSignalSpy marked(view, &SmithView::markerChanged);
  click(pane, Qt::LeftButton, toWidget(pane, p) + QPoint(3, -2));
  ASSERT_EQ(marked.count(), 1);
  EXPECT_EQ(marked.front().at(0).toInt(), 10);
  const QStringList lines = view->readout().split('\n');
  const QStringList names = { "Frequency (GHz)", "Re(Gamma)", "Im(Gamma)", "Return loss (dB)" };
  const std::vector<double> values = { 0.85, 0.080045, -0.419351, 7.393 };
  ASSERT_EQ(lines.size(), 4);
  for (int i = 0; i < 4; ++i)
  {
    const QStringList parts = lines[i].split(": ");
    ASSERT_EQ(parts.size(), 2) << lines[i].toStdString();
    EXPECT_EQ(parts[0], names[i]);
    EXPECT_NEAR(parts[1].toDouble(), values[static_cast<size_t>(i)], 1e-9);
  }
  EXPECT_TRUE(view->caption()->GetVisibility());
  EXPECT_EQ(std::string(view->caption()->GetCaption()), view->readout().toStdString());
  view->renderAll();
  const QImage marked10 = pane->grab();
  EXPECT_GT(countPixels(marked10, caption), 500);
  marked10.save(scratchDir("smith") + "/marker.png"); // for a person to look at

  // A press away from the curve takes the marker off.
  click(pane, Qt::LeftButton, QPoint(5, 5));
  ASSERT_EQ(marked.count(), 2);
  EXPECT_EQ(marked.back().at(0).toInt(), -1);
  EXPECT_FALSE(view->caption()->GetVisibility());
  view->renderAll();
  EXPECT_LT(countPixels(pane->grab(), caption), 50);

  // The grid goes with its box.
  const QImage withGrid = pane->grab();
  clickBox(view->gridBox());
  EXPECT_GT(differingPixels(withGrid, pane->grab()), 1000);
}

// Every viewer chart keeps its legend beside the plot area, where it covers no curve.
TEST_F(ViewerWindow, ChartLegendsStayClearOfTheCurves)
{
  struct Case
  {
    const char* file;
    std::function<ChartXYPlot*(FileView*)> plot;
  };
  const Case cases[] = {
    { "sweep_sample.csv", [](FileView* v) { return &qobject_cast<ResultView*>(v)->plot(); } },
    { "bandpass_filter.s2p", [](FileView* v) { return &qobject_cast<NetworkView*>(v)->plot(); } },
    { "smith_resonant_load.csv", [](FileView* v) { return &qobject_cast<SmithView*>(v)->plot(); } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    FileView* view = this->open(sample(c.file));
    ASSERT_NE(view, nullptr);
    view->renderAll();
    vtkChartXY* chart = c.plot(view)->GetChartXY();
    vtkContext2D* painter = chart->GetScene()->GetLastPainter();
    ASSERT_NE(painter, nullptr);
    const vtkRectf legend = chart->GetLegend()->GetBoundingRect(painter);
    const int* p2 = chart->GetPoint2();
    ASSERT_GT(legend.GetWidth(), 10);
    // Left of the plot area's right edge would put it over the curves.
    EXPECT_GE(legend.GetX(), p2[0]) << "legend x " << legend.GetX() << ", plot area to " << p2[0];
    EXPECT_LE(legend.GetX() + legend.GetWidth(), chart->GetScene()->GetSceneWidth());
    EXPECT_GE(legend.GetY(), 0);
  }
}

// A long chart title in a narrow window: drawn whole, clear of the pane's left and right edges.
TEST_F(ViewerWindow, ChartTitleFitsItsPane)
{
  this->Window->resize(900, 600);
  auto* view = this->openAs<ResultView>(sample("sweep_sample.csv"));
  ASSERT_NE(view, nullptr);
  clickBox(view->normaliseBox());
  QApplication::processEvents();
  view->renderAll();
  RenderPane* pane = view->panes().front().get();
  const QImage image = pane->grab();
  double colour[3];
  view->plot().GetChartXY()->GetTitleProperties()->GetColor(colour);
  const auto title = [&colour](int r, int g, int b)
  {
    return std::abs(r - 255 * colour[0]) < 12 && std::abs(g - 255 * colour[1]) < 12 &&
           std::abs(b - 255 * colour[2]) < 12;
  };
  // Only the title has its colour: rows of the top fifth.
  const QImage top = image.copy(0, 0, image.width(), image.height() / 5);
  EXPECT_GT(countPixels(top, title), 200);
  const int edge = 4;
  EXPECT_EQ(countPixels(top.copy(0, 0, edge, top.height()), title), 0);
  EXPECT_EQ(countPixels(top.copy(top.width() - edge, 0, edge, top.height()), title), 0);
  // Gain in dBi less its peak is a level in dB.
  EXPECT_EQ(view->plot().GetChartXY()->GetAxis(vtkAxis::LEFT)->GetTitle(), "Gain(dB)");
}

TEST_F(ViewerWindow, SmithDataCurvesAgainstFrequency)
{
  auto* view = this->openAs<SmithView>(sample("smith_resonant_load.csv"));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->panes().size(), 2u); // the chart, and the curves beside it
  // The file's first row: 0.600 GHz, Gamma = 0.654737 - j0.514217, return loss 1.592 dB.
  const double g = std::abs(std::complex<double>(0.654737, -0.514217));
  vtkTable* curves = view->curves();
  ASSERT_NE(curves, nullptr);
  EXPECT_STREQ(curves->GetColumnName(1), "|S11| dB");
  EXPECT_NEAR(curves->GetValue(0, 0).ToDouble(), 0.6, 1e-12);
  // The points are single precision; the file rounds the return loss to 1e-3 dB.
  EXPECT_NEAR(curves->GetValue(0, 1).ToDouble(), 20 * std::log10(g), 1e-6);
  EXPECT_NEAR(curves->GetValue(0, 1).ToDouble(), -1.592, 1e-3);
  const QImage decibels = view->panes()[1]->grab();

  view->quantityChooser()->setCurrentIndex(1);
  EXPECT_STREQ(view->curves()->GetColumnName(1), "S11 phase (deg)");
  EXPECT_NEAR(view->curves()->GetValue(0, 1).ToDouble(),
    std::atan2(-0.514217, 0.654737) * 180 / 3.14159265358979323846, 1e-5);
  view->quantityChooser()->setCurrentIndex(2);
  EXPECT_STREQ(view->curves()->GetColumnName(1), "S11 VSWR");
  EXPECT_NEAR(view->curves()->GetValue(0, 1).ToDouble(), (1 + g) / (1 - g), 1e-5);
  view->renderAll();
  EXPECT_GT(differingPixels(decibels, view->panes()[1]->grab()), 1000);
}

TEST_F(ViewerWindow, PartTakesTheChosenColourAndOpacity)
{
  auto* view = this->openAs<PartView>(sample("sample_part.stl"));
  ASSERT_NE(view, nullptr);
  RenderPane* pane = view->panes().front().get();
  const auto reddish = [](int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; };
  EXPECT_EQ(countPixels(pane->grab(), reddish), 0);
  view->setColour(QColor(200, 30, 30));
  EXPECT_GT(countPixels(pane->grab(), reddish), 20000);
  view->opacitySlider()->setValue(30);
  EXPECT_NEAR(view->actor()->GetProperty()->GetOpacity(), 0.3, 1e-12);
}

TEST_F(ViewerWindow, MeshPartTakesTheChosenColour)
{
  // A tetrahedron as an OBJ file: four vertices, four faces.
  const QString path = scratchDir("mesh") + "/tetra.obj";
  ASSERT_TRUE(writeFile(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                              "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n"));
  auto* view = this->openAs<PartView>(path);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->kindName().toStdString(), "part");
  EXPECT_TRUE(
    this->Window->statusBar()->currentMessage().startsWith("Read tetra.obj: part, 4 faces"))
    << this->Window->statusBar()->currentMessage().toStdString();
  RenderPane* pane = view->panes().front().get();
  const auto reddish = [](int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; };
  EXPECT_EQ(countPixels(pane->grab(), reddish), 0);
  view->setColour(QColor(200, 30, 30));
  EXPECT_GT(countPixels(pane->grab(), reddish), 5000);
}

} // namespace
} // namespace nori::viewer::test
