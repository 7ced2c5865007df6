// The viewer's Smith chart view: the chart, its data and a marker caption.
#include "SmithView.h"

#include "SceneDescription.h"
#include "SmithChartGrid.h"

#include "MouseInteractorStyle.h"
#include "NetworkCurves.h"

#include <QComboBox>
#include <QFormLayout>
#include <vtkContextView.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCallbackCommand.h>
#include <vtkCaptionActor2D.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleImage.h>
#include <vtkPoints.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkVariantArray.h>

#include <complex>
#include <utility>
#include <vector>

namespace nori::viewer
{
namespace
{
// Shows reflection data on a Smith chart in the first pane and, when the first column's name
// carries a frequency unit, against frequency in a second. read fills Data, and present builds the
// panes and the side panel from it. A left press or the clear button ends in markAt, which sets
// Marked; the caption and the panel's label then take their text from readout. rebuildCurves turns
// Reflection into the second chart's table each time the quantity changes. The pick radius is
// compared squared and inclusively, so a point exactly 12 pixels away still counts.
constexpr double pickRadius = 12; // pixels
} // namespace

SmithView::SmithView(const QString& path, QWidget* parent)
  : FileView(path, parent)
{
  // Hidden until markAt finds a point; the styling below is set once and kept for each later
  // marker.
  this->Caption->SetVisibility(false);
  this->Caption->BorderOff();
  this->Caption->LeaderOn();
  this->Caption->SetPadding(4);
  // Width and height are fractions of the viewport, not pixels, so the caption box grows with the
  // pane.
  this->Caption->SetWidth(0.28);
  this->Caption->SetHeight(0.14);
  vtkTextProperty* text = this->Caption->GetCaptionTextProperty();
  text->SetColor(0.1, 0.1, 0.1);
  text->SetFontSize(14);
  text->BoldOff();
  text->ItalicOff();
  text->ShadowOff();
  text->SetJustificationToLeft();
  text->SetBackgroundColor(1, 1, 0.85);
  text->SetBackgroundOpacity(0.9);
  this->Caption->GetProperty()->SetColor(0.2, 0.2, 0.2);
}

SmithView::~SmithView()
{
  // Members are destroyed in reverse order, ContextView before Plot, so the style lets go of its
  // scene while both still exist.
  this->Plot.GetInteractorStyle()->SetScene(nullptr);
  // PressTag is 0 until present has added the observer. The observer calls a method of this view,
  // so it must be gone before the view is.
  if (!this->panes().empty() && this->PressTag)
  {
    this->panes().front()->interactor()->RemoveObserver(this->PressTag);
  }
}

bool SmithView::read(QString& error)
{
  this->Data.setInputFilePath(this->path());
  if (!this->Data.update())
  {
    error = "cannot read Smith chart data from " + this->path() +
            " (a header line, then x and y of the chart plane in columns 1 and 2)";
    return false;
  }
  return true;
}

void SmithView::describe(SceneDescription& description)
{
  SceneDescription::Smith smith;
  smith.grids = { SmithChartGrid::familyName(SmithChartGrid::Frame),
    SmithChartGrid::familyName(SmithChartGrid::Impedance) };
  description.addSmith(smith);
  // Pane 0 is the Smith chart, covered by the grid families above. The loop starts at 1 for the
  // curves' chart and does nothing when the data gave no frequencies.
  for (size_t p = 1; p < this->panes().size(); ++p)
  {
    RenderPane* pane = this->panes()[p].get();
    // The pane's top left corner in this view's own coordinates, which places its window within
    // the whole picture.
    const QPoint corner = pane->widget->mapTo(this, QPoint(0, 0));
    description.addWindow(pane->window, this->describedKind(), corner.x(), corner.y());
  }
}

QString SmithView::summary() const
{
  auto& data = const_cast<SmithChartDataProvider&>(this->Data);
  return QString("%1: Smith chart data, %2 points")
    .arg(fileName(this->path()))
    .arg(data.getAllPointsOfXY()->GetNumberOfPoints());
}

bool SmithView::present(QString& error)
{
  Q_UNUSED(error);
  // The Smith chart must be the first pane added: reframe, onPress, markAt and the destructor all
  // reach it as panes().front().
  RenderPane* pane = this->addPane();
  pane->renderer->AddActor(this->Chart.getSmithChartCoordinateActor());
  pane->renderer->AddActor(this->Data.getDataCurveActor());
  pane->renderer->AddActor(this->Data.getDataPointsActor());
  pane->renderer->AddActor2D(this->Caption);
  // A chart is flat: pan and zoom it, never turn it.
  vtkNew<vtkInteractorStyleImage> flat;
  pane->interactor()->SetInteractorStyle(flat);
  // Priority 1.0 runs onPress ahead of the interactor style, whose observers have priority 0. The
  // press is not consumed, so the style still handles it afterwards.
  this->PressTag = pane->interactor()->AddObserver(
    vtkCommand::LeftButtonPressEvent, this, &SmithView::onPress, 1.0);

  this->Grid = new QCheckBox("Resistance and reactance grid", this);
  this->Grid->setObjectName("grid");
  this->Grid->setChecked(true);
  this->panel()->addWidget(this->Grid);
  connect(this->Grid, &QCheckBox::toggled, this,
    [this](bool on)
    {
      this->Chart.getSmithChartCoordinateActor()->SetVisibility(on);
      this->changed();
    });

  auto* box = new QGroupBox("Marker", this);
  auto* layout = new QVBoxLayout(box);
  this->Readout = new QLabel("Left press near a point of the curve to read it.", box);
  this->Readout->setObjectName("readout");
  this->Readout->setWordWrap(true);
  this->Readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* clear = new QPushButton("Clear marker", box);
  layout->addWidget(this->Readout);
  layout->addWidget(clear);
  this->panel()->addWidget(box);
  this->panel()->addStretch(1);
  // A position far outside the window matches no point, so markAt takes its miss path: caption
  // hidden, hint restored, markerChanged(-1) emitted.
  connect(clear, &QPushButton::clicked, this, [this] { this->markAt(-1000000, -1000000); });

  // The reflection as a one-port network, its frequencies in hertz from the unit in the first
  // column's name, for the library's curves.
  const std::vector<std::string> names = this->Data.getColumnNames();
  const QString first = names.empty() ? QString() : QString::fromStdString(names.front());
  double scale = 0;
  for (const auto& unit : { std::make_pair("GHz", 1e9), std::make_pair("MHz", 1e6),
         std::make_pair("kHz", 1e3), std::make_pair("Hz", 1.0) })
  {
    // The first unit found wins. "Hz" has to come last because "GHz", "MHz" and "kHz" contain it:
    // for "freq (MHz)" the scale becomes 1e6 at the second step and the later match on "Hz" leaves
    // it. With no unit it stays 0, and no second pane is made.
    scale = scale == 0 && first.contains(unit.first, Qt::CaseInsensitive) ? unit.second : scale;
  }
  std::vector<double> frequencies;
  std::vector<std::complex<double>> gamma;
  vtkPoints* points = this->Data.getAllPointsOfXY();
  for (vtkIdType i = 0; scale > 0 && i < points->GetNumberOfPoints(); ++i)
  {
    vtkVariantArray* row = this->Data.getRowById(static_cast<int>(i));
    double p[3];
    points->GetPoint(i, p);
    // Point i and row i are taken as the same record. With a scale of 1e9, a first column of 2.4
    // becomes 2.4e9 Hz. A missing row gives 0, which keeps the two vectors equally long.
    frequencies.push_back(row ? scale * row->GetValue(0).ToDouble() : 0.0);
    gamma.emplace_back(p[0], p[1]);
  }
  // When this fails, Quantity and CurveTable stay null; rebuildCurves is only reached from inside
  // this block, so it can rely on Quantity.
  if (scale > 0 && this->Reflection.assign(1, frequencies, gamma, { 50.0 }))
  {
    showChart(this->addPane(), this->ContextView, this->Plot);
    this->Quantity = new QComboBox(this);
    this->Quantity->setObjectName("quantity");
    this->Quantity->addItems({ "Magnitude (dB)", "Phase (deg)", "VSWR" });
    auto* form = new QFormLayout();
    form->addRow("Chart", this->Quantity);
    // Inserted rather than appended, since the stretch already ends the panel and would push the
    // row to the bottom.
    this->panel()->insertLayout(1, form);
    // Connected after addItems, because filling an empty combo box already changes its index; the
    // first build is the explicit call below.
    connect(this->Quantity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
      &SmithView::rebuildCurves);
    this->rebuildCurves();
  }
  this->reframe();
  this->changed();
  return true;
}

void SmithView::rebuildCurves()
{
  // Indexed by the combo box's current row, so the order must match the items added in present.
  static const NetworkCurves::Quantity quantities[] = { NetworkCurves::MagnitudeDb,
    NetworkCurves::PhaseDeg, NetworkCurves::Vswr };
  std::string why;
  // An index of -1, no selection, falls back to the first quantity.
  this->CurveTable = NetworkCurves::makeTable(
    this->Reflection, { { 0, 0, quantities[std::max(0, this->Quantity->currentIndex())] } }, why);
  // On failure the note gives the reason and the plot is left as it was, while curves() now
  // returns null.
  if (!this->CurveTable)
  {
    this->setNote(QString::fromStdString(why));
    return;
  }
  this->Plot.SetInputTable(this->CurveTable);
  this->Plot.UpdateInnerData();
  setChartAxis(this->Plot,
    quantities[std::max(0, this->Quantity->currentIndex())] == NetworkCurves::MagnitudeDb);
  this->Plot.UpdatePlot();
  this->Plot.SetChartTitle(fileName(this->path()));
  this->Plot.ChangeXAxisTitle(NetworkCurves::frequencyColumnName());
  this->Plot.ChangeYAxisTitle(leftAxisTitle(this->Plot, this->Quantity->currentText()));
  this->changed();
}

void SmithView::reframe()
{
  // There is nothing to frame until present has added the chart's pane.
  if (!this->panes().empty())
  {
    frameFlat(this->panes().front().get(), 1.12);
  }
}

void SmithView::onPress(vtkObject*, unsigned long, void*)
{
  // VTK gives the event position in display pixels from the bottom left, the same system markAt
  // projects the points into.
  const int* position = this->panes().front()->interactor()->GetEventPosition();
  this->markAt(position[0], position[1]);
}

int SmithView::markAt(int x, int y)
{
  vtkRenderer* renderer = this->panes().front()->renderer;
  vtkPoints* points = this->Data.getAllPointsOfXY();
  int nearest = -1;
  double best = pickRadius * pickRadius;
  // Points are projected anew at each call, so the radius stays 12 pixels at any zoom. The best
  // squared distance starts at 144; a point 3 and 4 pixels off gives 25 and replaces it. Equal
  // distances replace too, so the last of several coincident points is marked.
  for (vtkIdType i = 0; points && i < points->GetNumberOfPoints(); ++i)
  {
    double world[4] = { 0, 0, 0, 1 };
    points->GetPoint(i, world);
    renderer->SetWorldPoint(world);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();
    const double d2 = (display[0] - x) * (display[0] - x) + (display[1] - y) * (display[1] - y);
    if (d2 <= best)
    {
      best = d2;
      nearest = static_cast<int>(i);
    }
  }
  // Set before readout is called below, which reads Marked to choose its row.
  this->Marked = nearest;
  if (nearest >= 0)
  {
    double world[3];
    points->GetPoint(nearest, world);
    this->Caption->SetAttachmentPoint(world);
    this->Caption->SetCaption(this->readout().toUtf8().constData());
    this->Caption->SetVisibility(true);
    this->Readout->setText(this->readout());
  }
  else
  {
    this->Caption->SetVisibility(false);
    this->Readout->setText("Left press near a point of the curve to read it.");
  }
  this->changed();
  // Sent for misses too, with -1, and after the caption and label are up to date.
  Q_EMIT this->markerChanged(nearest);
  return nearest;
}

QString SmithView::readout() const
{
  if (this->Marked < 0)
  {
    return {};
  }
  auto& data = const_cast<SmithChartDataProvider&>(this->Data);
  const std::vector<std::string> names = data.getColumnNames();
  vtkVariantArray* row = data.getRowById(this->Marked);
  QStringList lines;
  for (vtkIdType c = 0; row && c < row->GetNumberOfValues(); ++c)
  {
    // Columns beyond the header's names are labelled by their index from 0, so a fourth value
    // under three names reads "column 3: ...". A missing row gives an empty text.
    const QString name = c < static_cast<vtkIdType>(names.size())
                           ? QString::fromStdString(names[static_cast<size_t>(c)])
                           : QString("column %1").arg(c);
    lines << name + ": " + QString::fromStdString(row->GetValue(c).ToString());
  }
  return lines.join("\n");
}

} // namespace nori::viewer
