// The viewer's network view: Smith chart with marker readouts, dB / phase / VSWR chart.
#include "NetworkView.h"

#include "MouseInteractorStyle.h"
#include "NetworkCurves.h"
#include "NetworkData.h"
#include "PolarCuts.h"
#include "SceneDescription.h"
#include "SmithChartReadoutValues.h"
#include "vtkMyChartXY.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkAxis.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleImage.h>
#include <vtkPlot.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkTextActor.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nori::viewer
{

NetworkView::NetworkView(const QString& path, QWidget* parent)
  : FileView(path, parent)
{
}

NetworkView::~NetworkView()
{
  this->Readout.removeCurves();
  this->Readout.setInteractor(nullptr);
  this->Plot.GetInteractorStyle()->SetScene(nullptr);
}

bool NetworkView::read(QString& error)
{
  this->Reader.setFileName(this->path().toStdString());
  if (!this->Reader.update())
  {
    error = QString::fromStdString(this->Reader.errorMessage());
    return false;
  }
  if (this->Reader.network().frequencyCount() == 0)
  {
    error = this->path() + " holds no frequencies to draw";
    return false;
  }
  return true;
}

QString NetworkView::summary() const
{
  const NetworkData& network = this->Reader.network();
  const auto counted = [](size_t n, const char* one, const char* many)
  { return QString("%1 %2").arg(n).arg(n == 1 ? one : many); };
  return QString("%1: network, %2, %3")
    .arg(fileName(this->path()))
    .arg(counted(network.portCount(), "port", "ports"))
    .arg(counted(network.frequencyCount(), "frequency", "frequencies"));
}

void NetworkView::describe(SceneDescription& description)
{
  SceneDescription::Smith smith;
  smith.grids = this->Grid.visibleFamilyNames();
  if (this->Readout.hasReadout())
  {
    const SmithChartReadoutValues& values = this->Readout.currentReadout();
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
      const QString name = ports < 10 ? QString("S%1%2").arg(to + 1).arg(from + 1)
                                      : QString("S%1_%2").arg(to + 1).arg(from + 1);
      auto* item = new QListWidgetItem(name, this->Parameters);
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      item->setData(Qt::UserRole, QList<QVariant>{ to, from });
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
  this->panel()->addStretch(1);

  connect(&this->Readout, &SmithChartReadout::readoutChanged, this,
    [this](const SmithChartReadoutValues& values)
    {
      this->ReadoutText->setText(QString::fromStdString(formatSmithChartReadout(values)));
      this->changed();
    });
  connect(&this->Readout, &SmithChartReadout::readoutCleared, this,
    [this]
    {
      this->ReadoutText->setText("Left press near a marker of the chart to read it.");
      this->changed();
    });
  connect(this->Parameters, &QListWidget::itemChanged, this, &NetworkView::rebuild);
  connect(this->Quantity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &NetworkView::rebuild);
  connect(this->Admittance, &QCheckBox::toggled, this,
    [this](bool on)
    {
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
  this->rebuild();
  return true;
}

void NetworkView::rebuild()
{
  const NetworkData& network = this->Reader.network();
  RenderPane* smith = this->smithPane();
  this->Readout.clear();
  this->Readout.removeCurves();
  for (const auto& reflection : this->Reflections)
  {
    smith->renderer->RemoveActor(reflection->getCurveActor());
    smith->renderer->RemoveActor(reflection->getMarkersActor());
  }
  this->Reflections.clear();

  static const NetworkCurves::Quantity quantities[] = { NetworkCurves::MagnitudeDb,
    NetworkCurves::PhaseDeg, NetworkCurves::Vswr };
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
      reflection->setMarkerSize(network.frequencyCount() > 100 ? 4.0 : 7.0);
      reflection->setCurveWidth(2.0);
      smith->renderer->AddActor(reflection->getCurveActor());
      smith->renderer->AddActor(reflection->getMarkersActor());
      this->Readout.addCurve(reflection.get());
      this->Reflections.push_back(std::move(reflection));
    }
    else if (quantities[chosen] == NetworkCurves::Vswr)
    {
      leftOut << item->text();
      continue;
    }
    curves.push_back({ to, from, quantities[chosen] });
    curveColours.push_back(i);
  }

  if (!leftOut.isEmpty())
  {
    note =
      "VSWR applies to reflections only (S11, S22, ...); not drawn: " + leftOut.join(", ") + ".";
  }
  std::string why;
  this->CurveTable = curves.empty() ? nullptr : NetworkCurves::makeTable(network, curves, why);
  if (this->CurveTable)
  {
    this->Plot.SetInputTable(this->CurveTable);
    this->Plot.UpdateInnerData();
    setChartAxis(this->Plot, quantities[chosen] == NetworkCurves::MagnitudeDb);
    this->Plot.UpdatePlot();
    for (size_t c = 0; c < curveColours.size(); ++c)
    {
      const double* colour = app::PolarCuts::cutColour(curveColours[c]);
      const auto byte = [](double v) { return static_cast<unsigned char>(std::lround(255.0 * v)); };
      const int column = static_cast<int>(c) + 1;
      this->Plot.SetLineColor(column, byte(colour[0]), byte(colour[1]), byte(colour[2]), 255);
      this->Plot.SetPointColor(column, byte(colour[0]), byte(colour[1]), byte(colour[2]), 255);
      if (this->CurveTable->GetNumberOfRows() < 2)
      {
        // One frequency is a point, not a line: the markers stand for the curve, legend too.
        vtkPlot* line = this->Plot.GetChartXY()->GetPlot(2 * column - 1);
        vtkPlot* markers = this->Plot.GetChartXY()->GetPlot(2 * column);
        line->SetVisible(false);
        markers->SetLegendVisibility(true);
        markers->SetLabel(line->GetLabel());
        this->Plot.SetPointType(column, ChartXYPlot::CirclePoint, 10.0f);
      }
    }
    this->Plot.SetChartTitle(fileName(this->path()));
    this->Plot.ChangeXAxisTitle(NetworkCurves::frequencyColumnName());
    this->Plot.ChangeYAxisTitle(leftAxisTitle(this->Plot, this->Quantity->currentText()));
    this->Plot.SetLegendOn(true);
  }
  else
  {
    note = curves.empty() ? "Check at least one parameter." : QString::fromStdString(why);
  }
  this->setNote(note);
  this->changed();
}

void NetworkView::reframe()
{
  if (!this->panes().empty())
  {
    frameFlat(this->smithPane(), 1.12);
  }
}

} // namespace nori::viewer
