// The viewer's network view: Smith chart with marker readouts, dB / phase / VSWR chart.
#include "NetworkView.h"

#include "MouseInteractorStyle.h"
#include "NetworkConversions.h"
#include "NetworkCurves.h"
#include "NetworkData.h"
#include "PolarCuts.h"
#include "SceneDescription.h"
#include "SmithChartMarkers.h"
#include "SmithChartReadoutValues.h"
#include "vtkMyChartXY.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkAxis.h>
#include <vtkCellArray.h>
#include <vtkChart.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkCoordinate.h>
#include <vtkDoubleArray.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleImage.h>
#include <vtkPlot.h>
#include <vtkPlotPoints.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nori::viewer
{

namespace
{
// The height that shows ROWS rows of TABLE, its header and a horizontal scroll bar.
int tableHeight(QTableWidget* table, int rows)
{
  // Before the table is shown its header has no size yet: a line of text and a margin a row.
  const int row =
    std::max(table->verticalHeader()->defaultSectionSize(), table->fontMetrics().height() + 10);
  // The header counts as one more row. For 8 rows of 30 pixels, a frame of 1 and a scroll bar of
  // 16, this gives 9 * 30 + 2 + 16 = 288.
  return (rows + 1) * row + 2 * table->frameWidth() +
         table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}
} // namespace

NetworkView::NetworkView(const QString& path, QWidget* parent)
  : FileView(path, parent)
{
}

// Unhooks the readout and the chart's style while what they point to still exists. The reflections
// are members, destroyed after this body, and the panes with their interactors belong to the base
// class and go later still.
NetworkView::~NetworkView()
{
  this->Readout.removeCurves();
  this->Readout.setInteractor(nullptr);
  this->Plot.GetInteractorStyle()->SetScene(nullptr);
}

// Runs in the worker, so it only fills data. The reader keeps the network as the file gives it,
// while Shown is the copy that is drawn and that setReferenceImpedance() replaces.
bool NetworkView::read(QString& error)
{
  this->Reader.setFileName(this->path().toStdString());
  if (!this->Reader.update())
  {
    error = QString::fromStdString(this->Reader.errorMessage());
    return false;
  }
  // An empty network is refused here because present() takes the first, middle and last frequency
  // without checking.
  if (this->Reader.network().frequencyCount() == 0)
  {
    error = this->path() + " holds no frequencies to draw";
    return false;
  }
  this->Shown = this->Reader.network();
  return true;
}

QString NetworkView::summary() const
{
  const NetworkData& network = this->Reader.network();
  // Picks the word by the number, giving "1 port" but "2 ports".
  const auto counted = [](size_t n, const char* one, const char* many)
  { return QString("%1 %2").arg(n).arg(n == 1 ? one : many); };
  return QString("%1: network, %2, %3")
    .arg(fileName(this->path()))
    .arg(counted(network.portCount(), "port", "ports"))
    .arg(counted(network.frequencyCount(), "frequency", "frequencies"));
}

// Lists the kept markers first, then the live readout if there is one, and adds the chart pane as
// a window placed by its corner within this view.
void NetworkView::describe(SceneDescription& description)
{
  SceneDescription::Smith smith;
  smith.grids = this->Grid.visibleFamilyNames();
  for (const SmithChartReadoutValues& marker : this->Markers)
  {
    // In a kept marker, curve is a port index counted from zero, so the pair (curve, curve) names
    // its reflection.
    smith.markers.push_back({ NetworkCurves::parameterName(marker.curve, marker.curve),
      marker.frequencyHz, { { marker.impedance.real(), marker.impedance.imag() } } });
  }
  if (this->Readout.hasReadout())
  {
    const SmithChartReadoutValues& values = this->Readout.currentReadout();
    // In the live readout, curve is instead a position in Reflections. A negative value becomes a
    // huge one in the cast, so the bounds test below covers it too.
    const size_t curve = static_cast<size_t>(values.curve);
    smith.markers.push_back(
      { curve < this->Reflections.size() ? this->Reflections[curve]->getName() : std::string(),
        values.frequencyHz, { { values.impedance.real(), values.impedance.imag() } } });
  }
  description.addSmith(smith);
  RenderPane* chart = this->chartPane();
  const QPoint corner = chart->widget->mapTo(this, QPoint(0, 0));
  description.addWindow(chart->window, this->describedKind(), corner.x(), corner.y());
}

// Builds the scene, then the panel, then the connections, and draws once at the end through
// rebuild(). Signals are connected after the widgets have their first values, so filling them does
// not set off a redraw for each item.
bool NetworkView::present(QString& error)
{
  // The command line's choices, checked before anything is built: the parameters by the
  // library's own name rule, the view among the charts this view has.
  const app::DisplayOptions& display = this->displayOptions();
  const int ports = this->Reader.network().portCount();
  std::vector<std::pair<int, int>> asked;
  for (const std::string& name : display.params)
  {
    int to = 0;
    int from = 0;
    std::string why;
    if (!NetworkCurves::parseParameter(name, ports, to, from, why))
    {
      error = QString::fromStdString(why);
      return false;
    }
    asked.emplace_back(to, from);
  }
  // This number is used as the index of the Quantity box, whose entries must keep the order of
  // these constants and of the table in rebuild(). A view name not tested below leaves the dB
  // chart.
  int quantity = Decibels;
  if (display.view == "phase")
  {
    quantity = Phase;
  }
  else if (display.view == "vswr")
  {
    quantity = Vswr;
  }
  else if (display.view == "delay")
  {
    error = "the viewer's network view has no group delay chart (smith, db, phase or vswr)";
    return false;
  }
  RenderPane* smith = this->addPane();
  RenderPane* chart = this->addPane();
  // The chart shares the window with its XY chart: labels half as large again and opaque read.
  this->Grid.setLabelStyle(0.06, true);
  smith->renderer->AddActor(this->Grid.getAssembly());
  vtkNew<vtkInteractorStyleImage> flat;
  // The interactor holds its own reference to the style, so the style outlives this local
  // variable.
  smith->interactor()->SetInteractorStyle(flat);
  this->Readout.setRenderer(smith->renderer);
  this->Readout.setInteractor(smith->interactor());

  showChart(chart, this->ContextView, this->Plot);

  // Every S parameter; those asked for checked, or S11, and S21 of a two-port or more.
  this->Parameters = new QListWidget(this);
  this->Parameters->setObjectName("parameters");
  for (int to = 0; to < ports; ++to)
  {
    for (int from = 0; from < ports; ++from)
    {
      // From ten ports on, the indices need a separator: S111 could mean 11 and 1 or 1 and 11,
      // whereas S11_1 is clear. Below ten, S21 is enough.
      const QString name = ports < 10 ? QString("S%1%2").arg(to + 1).arg(from + 1)
                                      : QString("S%1_%2").arg(to + 1).arg(from + 1);
      auto* item = new QListWidgetItem(name, this->Parameters);
      // Without the selectable flag a row can only be checked or unchecked, never highlighted.
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      // rebuild() reads the parameter back from this zero-based pair instead of parsing the name.
      item->setData(Qt::UserRole, QList<QVariant>{ to, from });
      // With nothing asked for, a one-port shows S11 alone, and a three-port shows S11 and S21.
      const bool shown = asked.empty() ? (to == 0 && from == 0) || (to == 1 && from == 0)
                                       : std::find(asked.begin(), asked.end(),
                                           std::make_pair(to, from)) != asked.end();
      item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
  }
  this->Parameters->setMaximumHeight(160);
  this->Quantity = new QComboBox(this);
  this->Quantity->setObjectName("quantity");
  this->Quantity->addItems({ "Magnitude (dB)", "Phase (deg)", "VSWR" });
  this->Quantity->setCurrentIndex(quantity);
  this->Admittance = new QCheckBox("Admittance grid", this);
  this->Admittance->setObjectName("admittance");
  this->VswrCircles = new QCheckBox("VSWR circles", this);
  this->VswrCircles->setObjectName("vswrCircles");
  this->LogFrequency = new QCheckBox("Log frequency axis", this);
  this->LogFrequency->setObjectName("logFrequency");
  auto* box = new QGroupBox("Parameters", this);
  auto* form = new QFormLayout(box);
  form->addRow(this->Parameters);
  form->addRow("Chart", this->Quantity);
  form->addRow(this->Admittance);
  form->addRow(this->VswrCircles);
  this->Reference = new QDoubleSpinBox(this);
  this->Reference->setObjectName("reference");
  // The decimals come before the range, because the box rounds its limits to them: with Qt's
  // default of two, the lower limit 0.001 would become 0, which is no usable reference.
  this->Reference->setDecimals(3);
  this->Reference->setRange(0.001, 1e6);
  // The box shows the real part of the first port's reference, as one value stands for all the
  // ports here.
  this->Reference->setValue(this->Shown.references().front().real());
  // The value is reported when editing ends. With tracking on, typing 75 would renormalise the
  // network to 7 ohm on the way.
  this->Reference->setKeyboardTracking(false);
  this->Reference->setToolTip("Every port is redrawn on this reference (the file's network "
                              "renormalised); the markers read on it.");
  form->addRow("Reference (ohm)", this->Reference);
  form->addRow(this->LogFrequency);
  this->panel()->addWidget(box);

  auto* marker = new QGroupBox("Marker", this);
  auto* markerLayout = new QVBoxLayout(marker);
  this->ReadoutText = new QLabel("Left press near a marker of the chart to read it.", marker);
  this->ReadoutText->setObjectName("readout");
  this->ReadoutText->setWordWrap(true);
  this->ReadoutText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  markerLayout->addWidget(this->ReadoutText);
  this->panel()->addWidget(marker);

  // Kept markers: a reflection at a typed frequency, or the one a press read.
  const std::vector<double>& band = this->Reader.network().frequencies();
  auto* kept = new QGroupBox("Markers", this);
  auto* keptLayout = new QFormLayout(kept);
  this->MarkerParameter = new QComboBox(kept);
  this->MarkerParameter->setObjectName("markerParameter");
  for (int port = 0; port < ports; ++port)
  {
    this->MarkerParameter->addItem(
      QString::fromStdString(NetworkCurves::parameterName(port, port)));
  }
  this->MarkerFrequency = new QDoubleSpinBox(kept);
  this->MarkerFrequency->setObjectName("markerFrequency");
  // Nine decimals of a GHz resolve 1 Hz. They are set before the range so that the band's limits
  // are not rounded to Qt's default of two decimals.
  this->MarkerFrequency->setDecimals(9);
  this->MarkerFrequency->setRange(band.front() * 1e-9, band.back() * 1e-9);
  // Starts on the middle sample: index 100 of 201, or index 0 when there is a single one.
  this->MarkerFrequency->setValue(band[band.size() / 2] * 1e-9);
  this->MarkerFrequency->setToolTip("The marker lands on the file's sample nearest to this "
                                    "frequency; its values are the file's, not interpolated.");
  this->AddMarker = new QPushButton("Add marker", kept);
  this->AddMarker->setObjectName("addMarker");
  this->RemoveMarker = new QPushButton("Remove marker", kept);
  this->RemoveMarker->setObjectName("removeMarker");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(this->AddMarker);
  buttons->addWidget(this->RemoveMarker);
  // The table is turned on its side: each quantity is a row and each marker a column, so adding a
  // marker adds a column.
  this->MarkerTable = new QTableWidget(8, 0, kept);
  this->MarkerTable->setObjectName("markerTable");
  this->MarkerTable->setVerticalHeaderLabels(
    { "Parameter", "Frequency", "|Gamma|", "Angle (deg)", "Z", "Y", "VSWR", "Return loss (dB)" });
  this->MarkerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Selecting whole columns matches what the remove button works on, one marker.
  this->MarkerTable->setSelectionBehavior(QAbstractItemView::SelectColumns);
  this->MarkerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Every quantity in sight without scrolling; markers beyond the width scroll sideways.
  this->MarkerTable->setMinimumHeight(tableHeight(this->MarkerTable, 8));
  keptLayout->addRow("Parameter", this->MarkerParameter);
  keptLayout->addRow("Frequency (GHz)", this->MarkerFrequency);
  keptLayout->addRow(buttons);
  keptLayout->addRow(this->MarkerTable);
  this->panel()->addWidget(kept);
  this->panel()->addStretch(1);

  if (!this->Shown.noise().empty())
  {
    auto* noise = new QGroupBox("Noise parameters", this);
    auto* noiseLayout = new QVBoxLayout(noise);
    this->GammaOptBox = new QCheckBox("Gamma_opt on the chart", noise);
    this->GammaOptBox->setObjectName("gammaOpt");
    this->GammaOptBox->setChecked(true);
    this->NoiseTable = new QTableWidget(0, 5, noise);
    this->NoiseTable->setObjectName("noiseTable");
    this->NoiseTable->setHorizontalHeaderLabels(
      { "Frequency", "NFmin (dB)", "|Gamma_opt|", "Angle (deg)", "Rn (ohm)" });
    this->NoiseTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    this->NoiseTable->verticalHeader()->hide();
    this->NoiseTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Room for at most six rows: ten noise points show six and scroll for the rest, while two
    // points take only the height of two.
    this->NoiseTable->setMinimumHeight(tableHeight(
      this->NoiseTable, std::min<int>(6, static_cast<int>(this->Shown.noise().size()))));
    noiseLayout->addWidget(this->GammaOptBox);
    noiseLayout->addWidget(this->NoiseTable);
    // The last entry of the panel is the stretch added above. Inserting one place before the end
    // keeps this box over it, with the other groups.
    this->panel()->insertWidget(this->panel()->count() - 1, noise);
    vtkNew<vtkPolyDataMapper> optMapper;
    // The mapper stays tied to this one data object. updateNoise() refills it in place, so the
    // actor never needs a new mapper.
    optMapper->SetInputData(this->GammaOptPoints);
    this->GammaOptActor->SetMapper(optMapper);
    this->GammaOptActor->GetProperty()->SetColor(0.8, 0.0, 0.8);
    this->GammaOptActor->GetProperty()->SetPointSize(9.0);
    this->GammaOptActor->GetProperty()->SetLineWidth(1.5);
    smith->renderer->AddActor(this->GammaOptActor);
    connect(this->GammaOptBox, &QCheckBox::toggled, this,
      [this](bool on)
      {
        this->GammaOptActor->SetVisibility(on);
        this->changed();
      });
    this->updateNoise();
  }

  vtkNew<vtkPolyDataMapper> markerMapper;
  // As with Gamma_opt, updateMarkers() refills this data object and the mapper picks up the
  // change.
  markerMapper->SetInputData(this->MarkerPoints);
  this->MarkerActor->SetMapper(markerMapper);
  this->MarkerActor->GetProperty()->SetColor(0.0, 0.0, 0.0);
  this->MarkerActor->GetProperty()->SetPointSize(11.0);
  smith->renderer->AddActor(this->MarkerActor);
  connect(this->AddMarker, &QPushButton::clicked, this,
    [this] {
      // Ports were added to the box in order, so its index is the port. The GHz typed by the user
      // go back to hertz here.
      this->addMarker(this->MarkerParameter->currentIndex(), this->MarkerFrequency->value() * 1e9);
    });
  connect(this->RemoveMarker, &QPushButton::clicked, this,
    [this]
    {
      const int column = this->MarkerTable->currentColumn();
      // Without a current column the newest marker goes: of three, index 2. With no markers at all
      // the result is -1, which removeMarker() turns down.
      this->removeMarker(column >= 0 ? column : static_cast<int>(this->Markers.size()) - 1);
    });

  connect(&this->Readout, &SmithChartReadout::readoutChanged, this,
    [this](const SmithChartReadoutValues& values)
    {
      this->ReadoutText->setText(QString::fromStdString(formatSmithChartReadout(values)));
      // A press readies its marker to be kept.
      const size_t curve = static_cast<size_t>(values.curve);
      // The readout counts the curves drawn, not the ports. With S11 and S33 checked, curve 1 is
      // looked up as port 2, which selects S33 in the box.
      if (curve < this->ReflectionPorts.size())
      {
        this->MarkerParameter->setCurrentIndex(this->ReflectionPorts[curve]);
        this->MarkerFrequency->setValue(values.frequencyHz * 1e-9);
      }
      this->changed();
    });
  connect(&this->Readout, &SmithChartReadout::readoutCleared, this,
    [this]
    {
      this->ReadoutText->setText("Left press near a marker of the chart to read it.");
      this->changed();
    });
  connect(this->Parameters, &QListWidget::itemChanged, this, &NetworkView::rebuild);
  connect(this->Reference, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
    &NetworkView::setReferenceImpedance);
  connect(this->Quantity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &NetworkView::rebuild);
  connect(this->Admittance, &QCheckBox::toggled, this,
    [this](bool on)
    {
      // Only visibility changes, so a new render is enough and the curves need no rebuild().
      this->Grid.setFamilyVisible(SmithChartGrid::Admittance, on);
      this->changed();
    });
  connect(this->LogFrequency, &QCheckBox::toggled, this,
    [this](bool on)
    {
      // Frequencies are positive, so the axis can always take the log scale.
      this->Plot.GetChartXY()->GetAxis(vtkAxis::BOTTOM)->SetLogScale(on);
      this->Plot.RefreshTheChart();
      this->changed();
    });
  connect(this->VswrCircles, &QCheckBox::toggled, this,
    [this](bool on)
    {
      this->Grid.setFamilyVisible(SmithChartGrid::Vswr, on);
      this->changed();
    });
  // The first drawing. It comes last because it reads the list, the quantity box and the marker
  // table made above.
  this->rebuild();
  return true;
}

// Redraws both panes from Shown and the panel's choices. It drops the old reflections, walks the
// checked parameters to collect the new curves, has NetworkCurves make one table of them for the
// chart, and ends in updateMarkers(), which places the kept markers on the result and renders.
void NetworkView::rebuild()
{
  const NetworkData& network = this->Shown;
  RenderPane* smith = this->smithPane();
  this->Readout.clear();
  // The readout holds bare pointers to the reflections, so it must let go of them before they are
  // destroyed below.
  this->Readout.removeCurves();
  for (const auto& reflection : this->Reflections)
  {
    smith->renderer->RemoveActor(reflection->getCurveActor());
    smith->renderer->RemoveActor(reflection->getMarkersActor());
  }
  this->Reflections.clear();
  this->ReflectionPorts.clear();
  this->CurveParameters.clear();
  this->ChartMarkers = nullptr;

  // Indexed by the Quantity box, hence in the order of its entries.
  static const NetworkCurves::Quantity quantities[] = { NetworkCurves::MagnitudeDb,
    NetworkCurves::PhaseDeg, NetworkCurves::Vswr };
  // A box without a selection reports -1, which is taken as the first entry, dB.
  const int chosen = std::max(0, this->Quantity->currentIndex());
  std::vector<NetworkCurves::Curve> curves;
  // Each parameter keeps the colour of its place in the list, whichever others are checked.
  std::vector<int> curveColours;
  QString note;
  QStringList leftOut;
  for (int i = 0; i < this->Parameters->count(); ++i)
  {
    QListWidgetItem* item = this->Parameters->item(i);
    if (item->checkState() != Qt::Checked)
    {
      continue;
    }
    const QList<QVariant> ports = item->data(Qt::UserRole).toList();
    const int to = ports.value(0).toInt();
    const int from = ports.value(1).toInt();
    if (to == from)
    {
      // A reflection goes on the chart, in its own colour.
      auto reflection = std::make_unique<SmithChartNetworkProvider>();
      reflection->setNetwork(network, to);
      reflection->setName(item->text().toStdString());
      const double* colour = app::PolarCuts::cutColour(i);
      reflection->setCurveColor(colour[0], colour[1], colour[2]);
      reflection->setMarkerColor(colour[0], colour[1], colour[2]);
      // Dense sweeps get smaller markers so that neighbours stay apart: 101 samples are drawn at
      // size 4, 100 at size 7.
      reflection->setMarkerSize(network.frequencyCount() > 100 ? 4.0 : 7.0);
      reflection->setCurveWidth(2.0);
      smith->renderer->AddActor(reflection->getCurveActor());
      smith->renderer->AddActor(reflection->getMarkersActor());
      // The curves are added in the order of Reflections and ReflectionPorts, which is what lets a
      // readout's curve number index both. The pointer stays valid as the vector grows, since each
      // provider has its own allocation.
      this->Readout.addCurve(reflection.get());
      this->Reflections.push_back(std::move(reflection));
      this->ReflectionPorts.push_back(to);
    }
    else if (quantities[chosen] == NetworkCurves::Vswr)
    {
      // A transmission has no VSWR. Skipping the rest of the loop keeps it out of the curve lists,
      // so with S11 and S21 checked only S11 is drawn and the note names S21.
      leftOut << item->text();
      continue;
    }
    // These three lists grow together: entry c describes column c + 1 of the table, column 0 being
    // the frequency.
    curves.push_back({ to, from, quantities[chosen] });
    this->CurveParameters.emplace_back(to, from);
    // The list position picks the colour. In a two-port S21 is row 2 and keeps colour 2 even when
    // S12, row 1, is unchecked.
    curveColours.push_back(i);
  }

  if (!leftOut.isEmpty())
  {
    note =
      "VSWR applies to reflections only (S11, S22, ...); not drawn: " + leftOut.join(", ") + ".";
  }
  std::string why;
  // A null table means either that nothing was left to draw or that makeTable() failed and gave
  // its reason; the else branch below tells the two apart.
  this->CurveTable = curves.empty() ? nullptr : NetworkCurves::makeTable(network, curves, why);
  if (this->CurveTable)
  {
    this->Plot.SetInputTable(this->CurveTable);
    this->Plot.UpdateInnerData();
    // The axis has to be set after the new data is in and before UpdatePlot(). Only the dB chart
    // is treated as levels, with a floor below its peak.
    setChartAxis(this->Plot, quantities[chosen] == NetworkCurves::MagnitudeDb);
    this->Plot.UpdatePlot();
    for (size_t c = 0; c < curveColours.size(); ++c)
    {
      const double* colour = app::PolarCuts::cutColour(curveColours[c]);
      // Colour components run from 0 to 1 and the chart wants bytes, so 0.5 becomes 128 after
      // rounding.
      const auto byte = [](double v) { return static_cast<unsigned char>(std::lround(255.0 * v)); };
      const int column = static_cast<int>(c) + 1;
      this->Plot.SetLineColor(column, byte(colour[0]), byte(colour[1]), byte(colour[2]), 255);
      this->Plot.SetPointColor(column, byte(colour[0]), byte(colour[1]), byte(colour[2]), 255);
      if (this->CurveTable->GetNumberOfRows() < 2)
      {
        // One frequency is a point, not a line: the markers stand for the curve, legend too.
        vtkPlot* line = this->Plot.GetChartXY()->GetPlot(2 * column - 1);
        // Each column has two plots, the line and then its points: column 1 owns plots 1 and 2,
        // column 2 owns 3 and 4.
        vtkPlot* markers = this->Plot.GetChartXY()->GetPlot(2 * column);
        line->SetVisible(false);
        markers->SetLegendVisibility(true);
        markers->SetLabel(line->GetLabel());
        this->Plot.SetPointType(column, ChartXYPlot::CirclePoint, 10.0f);
      }
    }
    this->Plot.SetChartTitle(fileName(this->path()));
    this->Plot.ChangeXAxisTitle(NetworkCurves::frequencyColumnName());
    // Asked for after setChartAxis(), because the title mentions the floor when that floor holds
    // the axis.
    this->Plot.ChangeYAxisTitle(leftAxisTitle(this->Plot, this->Quantity->currentText()));
    this->Plot.SetLegendOn(true);
  }
  else
  {
    note = curves.empty() ? "Check at least one parameter." : QString::fromStdString(why);
  }
  this->setNote(note);
  // Needs the new CurveTable and CurveParameters to find the markers' values. It also does the
  // rendering, so no separate changed() is called here.
  this->updateMarkers();
}

// Puts the whole network on one real reference for all ports, then refreshes everything computed
// from it: markers, noise points and curves. Returns false with a note, leaving Shown as it was,
// when the network cannot be converted.
bool NetworkView::setReferenceImpedance(double ohms)
{
  // Starts from the file's network each time, not from Shown, so going from 50 to 75 and back to
  // 50 ohm piles up no rounding errors.
  NetworkData renormalised = this->Reader.network();
  const std::vector<std::complex<double>> references(
    static_cast<size_t>(renormalised.portCount()), ohms);
  if (!renormalised.renormalise(references))
  {
    this->setNote(QString("The network has no form on a reference of %1 ohm.").arg(ohms));
    return false;
  }
  this->Shown = std::move(renormalised);
  // The box does not exist before present(). When the call came from the box the values already
  // agree and there is nothing to write back.
  if (this->Reference && this->Reference->value() != ohms)
  {
    // Without the blocker, setValue() would signal a change and call this method again from within
    // itself.
    const QSignalBlocker quiet(this->Reference);
    this->Reference->setValue(ohms);
  }
  for (SmithChartReadoutValues& marker : this->Markers)
  {
    // Port and sample index stay as they were; the values read there are computed anew from the
    // converted network.
    SmithChartMarkers::readout(this->Shown, marker.curve, marker.index, marker);
  }
  // Done before rebuild(), whose final render then shows the moved noise points as well.
  this->updateNoise();
  this->rebuild();
  return true;
}

// Refills the noise table and the Gamma_opt points from Shown. Called by present() and after each
// change of reference.
void NetworkView::updateNoise()
{
  // The table is made only for a file with noise data, so a null pointer means there is nothing to
  // update.
  if (!this->NoiseTable)
  {
    return;
  }
  const std::vector<NetworkData::NoisePoint>& noise = this->Shown.noise();
  // Gamma_opt is given on the noise reference; the chart may be on another.
  const std::complex<double> from = this->Shown.noiseReference();
  const std::complex<double> to = this->Shown.references().front();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> vertices;
  vtkNew<vtkCellArray> line;
  // Opens a single polyline of known length. The loop must then add exactly one point per noise
  // entry, which joins the Gamma_opt points in the order of the data.
  line->InsertNextCell(static_cast<vtkIdType>(noise.size()));
  this->NoiseTable->setRowCount(static_cast<int>(noise.size()));
  for (size_t k = 0; k < noise.size(); ++k)
  {
    const NetworkData::NoisePoint& point = noise[k];
    // Moves the point to the chart's reference. A Gamma_opt of 0 on 50 ohm lands at (50 - 75) /
    // (50 + 75) = -0.2 on a 75 ohm chart.
    const std::complex<double> gamma = renormalise({ point.gammaOpt }, { from }, { to }).front();
    const vtkIdType id = points->InsertNextPoint(gamma.real(), gamma.imag(), 0.0);
    vertices->InsertNextCell(1, &id);
    line->InsertCellPoint(id);
    // Frequency, magnitude and angle go through the same formatter as the markers, so both tables
    // read alike.
    const SmithChartReadoutFields fields =
      formatSmithChartReadoutFields(makeSmithChartReadout(point.frequency, gamma, to.real()));
    const QString cells[] = { QString::fromStdString(fields.frequency),
      QString::number(point.nfminDb, 'g', 4), QString::fromStdString(fields.magnitude),
      QString::fromStdString(fields.angleDegrees), QString::number(point.rn, 'g', 4) };
    for (int column = 0; column < 5; ++column)
    {
      this->NoiseTable->setItem(static_cast<int>(k), column, new QTableWidgetItem(cells[column]));
    }
  }
  this->GammaOptPoints->SetPoints(points);
  this->GammaOptPoints->SetVerts(vertices);
  this->GammaOptPoints->SetLines(line);
  this->GammaOptPoints->Modified();
}

// Null while no kept marker has a curve on the XY chart.
vtkPlot* NetworkView::chartMarkerPlot() const
{
  return this->ChartMarkers;
}

// Keeps a marker for the reflection of a zero-based port at the sample nearest to the given
// frequency. When no readout can be made it returns false and changes nothing. Existing markers
// are not compared, so the same sample can be kept twice.
bool NetworkView::addMarker(int port, double hertz)
{
  const NetworkData& network = this->Shown;
  SmithChartReadoutValues values;
  if (!SmithChartMarkers::readout(
        network, port, SmithChartMarkers::nearestSample(network.frequencies(), hertz), values))
  {
    return false;
  }
  this->Markers.push_back(values);
  this->updateMarkers();
  return true;
}

bool NetworkView::removeMarker(int column)
{
  if (column < 0 || column >= static_cast<int>(this->Markers.size()))
  {
    return false;
  }
  // Names follow positions, so removing M1 of three turns the old M2 into M1 and M3 into M2.
  this->Markers.erase(this->Markers.begin() + column);
  this->updateMarkers();
  return true;
}

// Draws the kept markers anew in three places: points and labels on the Smith chart, columns in
// the table, crosses on the XY chart. Markers is the only source, so callers change that list, or
// the curves, and then call this.
void NetworkView::updateMarkers()
{
  RenderPane* smith = this->smithPane();
  for (const auto& label : this->MarkerLabels)
  {
    smith->renderer->RemoveActor2D(label);
  }
  this->MarkerLabels.clear();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> vertices;
  this->MarkerTable->setColumnCount(static_cast<int>(this->Markers.size()));
  // The chart's markers: those of the parameters it draws, at the values it draws.
  vtkNew<vtkTable> onChart;
  vtkNew<vtkDoubleArray> chartX;
  chartX->SetName(NetworkCurves::frequencyColumnName());
  vtkNew<vtkDoubleArray> chartY;
  chartY->SetName("Markers");
  QStringList names;
  for (size_t m = 0; m < this->Markers.size(); ++m)
  {
    const SmithChartReadoutValues& values = this->Markers[m];
    const QString name = QString("M%1").arg(m + 1);
    names << name;
    const vtkIdType id = points->InsertNextPoint(values.gamma.real(), values.gamma.imag(), 0.0);
    vertices->InsertNextCell(1, &id);
    vtkNew<vtkTextActor> label;
    label->SetInput(name.toUtf8().constData());
    // World coordinates tie the label to its point, so the text follows when the camera moves or
    // zooms.
    label->GetPositionCoordinate()->SetCoordinateSystemToWorld();
    label->GetPositionCoordinate()->SetValue(values.gamma.real(), values.gamma.imag(), 0.0);
    label->GetTextProperty()->SetFontSize(14);
    label->GetTextProperty()->SetBold(true);
    label->GetTextProperty()->SetColor(0.0, 0.0, 0.0);
    smith->renderer->AddActor2D(label);
    this->MarkerLabels.push_back(label);

    const SmithChartReadoutFields fields = formatSmithChartReadoutFields(values);
    const QString cells[] = { QString::fromStdString(
                                NetworkCurves::parameterName(values.curve, values.curve)),
      QString::fromStdString(fields.frequency), QString::fromStdString(fields.magnitude),
      QString::fromStdString(fields.angleDegrees), QString::fromStdString(fields.impedance),
      QString::fromStdString(fields.admittance), QString::fromStdString(fields.vswr),
      QString::fromStdString(fields.returnLossDb) };
    for (int row = 0; row < 8; ++row)
    {
      this->MarkerTable->setItem(row, static_cast<int>(m), new QTableWidgetItem(cells[row]));
    }

    // A marker goes on the XY chart only if its reflection is drawn there. With the parameter
    // unchecked it remains on the Smith chart and in the table.
    const auto column = std::find(this->CurveParameters.begin(), this->CurveParameters.end(),
      std::make_pair(values.curve, values.curve));
    if (this->CurveTable && column != this->CurveParameters.end())
    {
      const vtkIdType row = static_cast<vtkIdType>(values.index);
      // One more for the frequency column. With S11, S21 and S22 drawn, S22 is at position 2 and
      // so in column 3.
      const vtkIdType col = static_cast<vtkIdType>(column - this->CurveParameters.begin()) + 1;
      chartX->InsertNextValue(this->CurveTable->GetValue(row, 0).ToDouble());
      // The value comes from the table being plotted, so the cross sits on the curve whichever
      // quantity is chosen.
      chartY->InsertNextValue(this->CurveTable->GetValue(row, col).ToDouble());
    }
  }
  // Set once the columns exist, as the table ignores labels beyond its column count.
  this->MarkerTable->setHorizontalHeaderLabels(names);
  this->MarkerPoints->SetPoints(points);
  this->MarkerPoints->SetVerts(vertices);
  this->MarkerPoints->Modified();

  vtkChartXY* chart = this->Plot.GetChartXY();
  if (this->ChartMarkers)
  {
    // Reached when markers change without a rebuild(): the previous crosses must go, or they would
    // stay beside the new ones.
    chart->RemovePlotInstance(this->ChartMarkers);
    this->ChartMarkers = nullptr;
  }
  // With nothing to mark, no plot is added and chartMarkerPlot() returns null.
  if (chartX->GetNumberOfTuples() > 0)
  {
    onChart->AddColumn(chartX);
    onChart->AddColumn(chartY);
    this->ChartMarkers = chart->AddPlot(vtkChart::POINTS);
    // Column 0 is the frequency and column 1 the value, in the order they were added.
    this->ChartMarkers->SetInputData(onChart, 0, 1);
    this->ChartMarkers->SetColor(0, 0, 0, 255);
    this->ChartMarkers->SetWidth(3.0);
    this->ChartMarkers->SetLegendVisibility(false);
    this->ChartMarkers->SetLabel("Markers");
    if (auto* cross = vtkPlotPoints::SafeDownCast(this->ChartMarkers))
    {
      cross->SetMarkerStyle(vtkPlotPoints::CROSS);
      cross->SetMarkerSize(20.0);
    }
  }
  this->RemoveMarker->setEnabled(!this->Markers.empty());
  this->changed();
}

void NetworkView::reframe()
{
  // A resize can come before present() has added the panes, when there is nothing to frame.
  if (!this->panes().empty())
  {
    // Gamma is plotted directly as x and y, so the chart's outer circle has radius 1, and a half
    // height of 1.12 leaves a margin of 0.12 above and below it.
    frameFlat(this->smithPane(), 1.12);
  }
}

} // namespace nori::viewer
