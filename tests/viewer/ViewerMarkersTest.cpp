// The network view's kept markers driven through the window: typed at a frequency, added and
// removed with the buttons, read in the table, drawn on the Smith chart and on the chart beside
// it, and in the scene description. The values are worked out by hand from the file's samples.
#include "NetworkView.h"
#include "SceneDescription.h"
#include "SmithChartNetworkProvider.h"
#include "ViewerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <vtkPlot.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTable.h>

#include <cmath>
#include <complex>

namespace nori::viewer::test
{
namespace
{
// A two-port on 50 ohm, RI pairs: S11 = 0.2, 0.5j, -0.6 and S22 = 0.5j, -0.6, 0.2 at 1, 2 and
// 3 GHz, S21 = S12 = 0.5. On 50 ohm, G = 0.5j is Z = 50 (1 + 0.5j) / (1 - 0.5j) = 30 + j40 ohm,
// Y = (30 - j40) / 2500 = 0.012 - j0.016 S, VSWR 3, RL 20 log10 2 = 6.021 dB; G = -0.6 is
// Z = 50 * 0.4 / 1.6 = 12.5 ohm, Y = 0.08 S, VSWR 1.6 / 0.4 = 4, RL 20 log10 (5 / 3) = 4.437 dB.
const QByteArray Fixture = "# GHz S RI R 50\n"
                           "1  0.2 0   0.5 0  0.5 0  0 0.5\n"
                           "2  0 0.5   0.5 0  0.5 0  -0.6 0\n"
                           "3  -0.6 0  0.5 0  0.5 0  0.2 0\n";

struct MarkerCase
{
  const char* name;
  int port;          // the reflection chosen
  const char* typed; // the frequency typed, GHz
  double gammaRe;    // the sample it lands on
  double gammaIm;
  QStringList cells; // the table's column
};

void PrintTo(const MarkerCase& c, std::ostream* os)
{
  *os << c.name;
}

class ViewerMarkers
  : public ViewerWindow
  , public ::testing::WithParamInterface<MarkerCase>
{
protected:
  NetworkView* openFixture()
  {
    const QString path = scratchDir("markers") + "/two_port.s2p";
    EXPECT_TRUE(writeFile(path, Fixture));
    return this->openAs<NetworkView>(path);
  }
};

// Types FREQUENCY into the view's frequency box as a user does, then presses Add.
void typeAndAdd(NetworkView* view, int port, const QString& frequency)
{
  view->markerParameterChooser()->setCurrentIndex(port);
  QLineEdit* edit = view->markerFrequencyBox()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, frequency);
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::mouseClick(view->addMarkerButton(), Qt::LeftButton);
}

QStringList columnOf(QTableWidget* table, int column)
{
  QStringList cells;
  for (int row = 0; row < table->rowCount(); ++row)
  {
    QTableWidgetItem* item = table->item(row, column);
    cells << (item ? item->text() : QString());
  }
  return cells;
}

TEST_P(ViewerMarkers, TypedMarkerLandsOnTheNearestSampleAndReads)
{
  const MarkerCase& c = GetParam();
  NetworkView* view = this->openFixture();
  ASSERT_NE(view, nullptr);
  typeAndAdd(view, c.port, c.typed);
  ASSERT_EQ(view->markers().size(), 1u);
  EXPECT_EQ(columnOf(view->markerTable(), 0), c.cells);
  EXPECT_EQ(view->markerTable()->horizontalHeaderItem(0)->text(), "M1");
  // On the Smith chart at its reflection.
  vtkPoints* points = view->smithMarkerPoints()->GetPoints();
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->GetNumberOfPoints(), 1);
  double p[3];
  points->GetPoint(0, p);
  // The chart's points are single precision.
  EXPECT_NEAR(p[0], c.gammaRe, 1e-7);
  EXPECT_NEAR(p[1], c.gammaIm, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewerMarkers,
  ::testing::Values(
    MarkerCase{ "s11_nearer_2_ghz", 0, "1.9", 0.0, 0.5,
      { "S11", "2 GHz", "0.5", "90", "30 + j40 ohm", "0.012 - j0.016 S", "3", "6.021" } },
    MarkerCase{ "s11_halfway_takes_the_lower", 0, "2.5", 0.0, 0.5,
      { "S11", "2 GHz", "0.5", "90", "30 + j40 ohm", "0.012 - j0.016 S", "3", "6.021" } },
    MarkerCase{ "s22_above_the_middle", 1, "2.6", 0.2, 0.0,
      { "S22", "3 GHz", "0.2", "0", "75 + j0 ohm", "0.01333 + j0 S", "1.5", "13.98" } },
    MarkerCase{ "s22_nearer_2_ghz", 1, "2.2", -0.6, 0.0,
      { "S22", "2 GHz", "0.6", "180", "12.5 + j0 ohm", "0.08 + j0 S", "4", "4.437" } }),
  [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// Markers are shared: each shows on the Smith chart and, while its parameter is drawn, on the
// chart beside it at the value drawn there; removing one takes it off both and the table.
TEST_F(ViewerMarkers, MarkersShowOnBothChartsAndGo)
{
  NetworkView* view = this->openFixture();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->removeMarkerButton()->isEnabled());
  view->renderAll();
  const QImage smithBare = view->smithPane()->grab();
  const QImage chartBare = view->chartPane()->grab();

  typeAndAdd(view, 0, "1.9"); // S11 at 2 GHz: |0.5j| = -6.0206 dB
  typeAndAdd(view, 1, "2");   // S22 at 2 GHz (-0.6): not drawn on the chart yet
  ASSERT_EQ(view->markers().size(), 2u);
  ASSERT_EQ(view->markerTable()->columnCount(), 2);
  view->renderAll();
  EXPECT_GT(differingPixels(smithBare, view->smithPane()->grab()), 100);
  EXPECT_GT(differingPixels(chartBare, view->chartPane()->grab()), 30);
  vtkPlot* onChart = view->chartMarkerPlot();
  ASSERT_NE(onChart, nullptr);
  ASSERT_EQ(onChart->GetInput()->GetNumberOfRows(), 1);
  EXPECT_NEAR(onChart->GetInput()->GetValue(0, 0).ToDouble(), 2.0, 1e-12);
  EXPECT_NEAR(onChart->GetInput()->GetValue(0, 1).ToDouble(), 20 * std::log10(0.5), 1e-12);

  // S22 checked: its marker joins the chart; in phase, the markers read degrees.
  view->parameterList()->item(3)->setCheckState(Qt::Checked);
  ASSERT_NE(view->chartMarkerPlot(), nullptr);
  ASSERT_EQ(view->chartMarkerPlot()->GetInput()->GetNumberOfRows(), 2);
  view->quantityChooser()->setCurrentIndex(NetworkView::Phase);
  vtkTable* phases = view->chartMarkerPlot()->GetInput();
  ASSERT_EQ(phases->GetNumberOfRows(), 2);
  EXPECT_NEAR(phases->GetValue(0, 1).ToDouble(), 90.0, 1e-9);
  EXPECT_NEAR(phases->GetValue(1, 0).ToDouble(), 2.0, 1e-12);
  EXPECT_NEAR(phases->GetValue(1, 1).ToDouble(), 180.0, 1e-9);

  // The description lists both, with their impedances.
  SceneDescription description;
  view->describe(description);
  ASSERT_EQ(description.smithCharts().size(), 1u);
  const auto& markers = description.smithCharts()[0].markers;
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].parameter, "S11");
  EXPECT_DOUBLE_EQ(markers[0].frequencyHz, 2e9);
  EXPECT_NEAR(markers[0].zOhm[0], 30.0, 1e-12);
  EXPECT_NEAR(markers[0].zOhm[1], 40.0, 1e-12);
  EXPECT_EQ(markers[1].parameter, "S22");
  EXPECT_DOUBLE_EQ(markers[1].frequencyHz, 2e9);
  EXPECT_NEAR(markers[1].zOhm[0], 12.5, 1e-12);
  EXPECT_NEAR(markers[1].zOhm[1], 0.0, 1e-12);

  // M1 chosen in the table and removed: S22's marker is M1 now.
  view->markerTable()->setCurrentCell(0, 0);
  QTest::mouseClick(view->removeMarkerButton(), Qt::LeftButton);
  ASSERT_EQ(view->markers().size(), 1u);
  EXPECT_EQ(view->markerTable()->item(0, 0)->text(), "S22");
  EXPECT_EQ(view->markerTable()->horizontalHeaderItem(0)->text(), "M1");
  ASSERT_EQ(view->chartMarkerPlot()->GetInput()->GetNumberOfRows(), 1);
  EXPECT_NEAR(view->chartMarkerPlot()->GetInput()->GetValue(0, 1).ToDouble(), 180.0, 1e-9);
  // The last one removed with nothing chosen: both charts as they were.
  view->markerTable()->setCurrentCell(-1, -1);
  view->quantityChooser()->setCurrentIndex(NetworkView::Decibels);
  view->parameterList()->item(3)->setCheckState(Qt::Unchecked);
  QTest::mouseClick(view->removeMarkerButton(), Qt::LeftButton);
  EXPECT_TRUE(view->markers().empty());
  EXPECT_EQ(view->chartMarkerPlot(), nullptr);
  EXPECT_EQ(view->smithMarkerPoints()->GetNumberOfPoints(), 0);
  view->renderAll();
  EXPECT_EQ(differingPixels(smithBare, view->smithPane()->grab()), 0);
  EXPECT_EQ(differingPixels(chartBare, view->chartPane()->grab()), 0);
}

// A marker of a port the file does not have is refused and nothing changes.
TEST_F(ViewerMarkers, RefusesAPortTheFileLacks)
{
  NetworkView* view = this->openFixture();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->addMarker(2, 1e9));
  EXPECT_FALSE(view->addMarker(-1, 1e9));
  EXPECT_FALSE(view->removeMarker(0));
  EXPECT_TRUE(view->markers().empty());
  EXPECT_EQ(view->markerTable()->columnCount(), 0);
}
// A one-port on 50 ohm: Z = 75, 30 + j40 and 12.5 ohm at 1, 2 and 3 GHz. On 75 ohm the 12.5 ohm
// load is G = (12.5 - 75) / 87.5 = -5/7: VSWR 75 / 12.5 = 6, RL 20 log10 1.4 = 2.923 dB; the
// 75 ohm load is the centre.
const QByteArray OnePort = "# GHz S RI R 50\n"
                           "1  0.2 0\n"
                           "2  0 0.5\n"
                           "3  -0.6 0\n";

// Types TEXT into SPIN's line as a user does and confirms it.
void typeInto(QAbstractSpinBox* spin, const QString& text)
{
  QLineEdit* edit = spin->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// A typed reference redraws the chart on it and the markers read on it; the impedance of a
// load does not change with the reference.
TEST_F(ViewerMarkers, TypedReferenceRedrawsAndRereads)
{
  const QString path = scratchDir("reference") + "/one_port.s1p";
  ASSERT_TRUE(writeFile(path, OnePort));
  auto* view = this->openAs<NetworkView>(path);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->noiseTable(), nullptr); // no noise data, no noise panel
  EXPECT_DOUBLE_EQ(view->referenceBox()->value(), 50.0);
  ASSERT_TRUE(view->addMarker(0, 3e9));
  EXPECT_EQ(view->markerTable()->item(6, 0)->text(), "4");
  view->renderAll();
  const QImage before = view->smithPane()->grab();

  typeInto(view->referenceBox(), "75");
  ASSERT_EQ(view->markers().size(), 1u);
  const QStringList cells = columnOf(view->markerTable(), 0);
  ASSERT_EQ(cells.size(), 8);
  EXPECT_EQ(cells[0], "S11");
  EXPECT_EQ(cells[1], "3 GHz");
  EXPECT_EQ(cells[2], "0.7143");
  EXPECT_DOUBLE_EQ(std::abs(cells[3].toDouble()), 180.0); // a negative real: +180 or -180
  EXPECT_EQ(cells[4], "12.5 + j0 ohm");
  EXPECT_EQ(cells[5], "0.08 + j0 S");
  EXPECT_EQ(cells[6], "6");
  EXPECT_EQ(cells[7], "2.923");
  EXPECT_NEAR(view->markers()[0].referenceOhms, 75.0, 1e-12);
  // The curve moved: the 75 ohm load sits at the centre now, the marker at -5/7.
  ASSERT_EQ(view->reflections().size(), 1u);
  double p[3];
  view->reflections().front()->getPoints()->GetPoint(0, p);
  EXPECT_NEAR(p[0], 0.0, 1e-7);
  EXPECT_NEAR(p[1], 0.0, 1e-7);
  view->smithMarkerPoints()->GetPoints()->GetPoint(0, p);
  EXPECT_NEAR(p[0], -5.0 / 7.0, 1e-7);
  view->renderAll();
  EXPECT_GT(differingPixels(before, view->smithPane()->grab()), 200);
  // The file itself is untouched.
  EXPECT_EQ(view->network().s(2, 0, 0), std::complex<double>(-0.6, 0.0));
}

// A two-port's noise data: NFmin, Gamma_opt (drawn on the chart) and Rn in ohms, the file's
// Rn being normalised to its 50 ohm. Gamma_opt = 0.5j is Zopt = 30 + j40 ohm; on 75 ohm it is
// (-45 + j40) / (105 + j40) = 0.5358 at 117.5 deg; Gamma_opt = 0.2 is Zopt = 75 ohm, the centre.
TEST_F(ViewerMarkers, NoiseParametersOfATwoPort)
{
  const QString path = scratchDir("noise") + "/noisy.s2p";
  ASSERT_TRUE(writeFile(path, Fixture + "! noise parameters\n"
                                        "1 1.5 0.5 90 0.4\n"
                                        "2 2.0 0.2 0 0.3\n"));
  auto* view = this->openAs<NetworkView>(path);
  ASSERT_NE(view, nullptr);
  QTableWidget* table = view->noiseTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 2);
  const auto row = [&](int r)
  {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
    {
      cells << table->item(r, c)->text();
    }
    return cells;
  };
  EXPECT_EQ(row(0), QStringList({ "1 GHz", "1.5", "0.5", "90", "20" }));
  EXPECT_EQ(row(1), QStringList({ "2 GHz", "2", "0.2", "0", "15" }));
  vtkPoints* points = view->gammaOptPoints()->GetPoints();
  ASSERT_EQ(points->GetNumberOfPoints(), 2);
  double p[3];
  points->GetPoint(0, p);
  EXPECT_NEAR(p[0], 0.0, 1e-7);
  EXPECT_NEAR(p[1], 0.5, 1e-7);

  // Drawn, and gone with its box.
  view->renderAll();
  const QImage shown = view->smithPane()->grab();
  view->gammaOptBox()->setChecked(false);
  view->renderAll();
  EXPECT_GT(differingPixels(shown, view->smithPane()->grab()), 20);
  view->gammaOptBox()->setChecked(true);

  typeInto(view->referenceBox(), "75");
  EXPECT_EQ(row(0), QStringList({ "1 GHz", "1.5", "0.5358", "117.5", "20" }));
  EXPECT_EQ(row(1).mid(1, 2), QStringList({ "2", "0" }));
  view->gammaOptPoints()->GetPoints()->GetPoint(0, p);
  EXPECT_NEAR(p[0], -25.0 / 101.0, 1e-7);
  EXPECT_NEAR(p[1], 48.0 / 101.0, 1e-7);
  view->gammaOptPoints()->GetPoints()->GetPoint(1, p);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 0.0, 1e-7);
}
} // namespace
} // namespace nori::viewer::test
