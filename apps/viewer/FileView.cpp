// The base of the viewer's views: a side panel, render panes, reading in a worker.
#include "FileView.h"

#include "SceneDescription.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "ChartXYPlot.h"
#include "DefaultDisplay.h"
#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h"

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCamera.h>
#include <vtkChartLegend.h>
#include <vtkCommand.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>
#include <vtkTextRenderer.h>

namespace nori::viewer
{

vtkRenderWindowInteractor* RenderPane::interactor() const
{
  return this->window->GetInteractor();
}

void RenderPane::render()
{
  this->window->Render();
}

// Reads the widget's framebuffer as it stands and does not render first.
QImage RenderPane::grab()
{
  return this->widget->grabFramebuffer();
}

FileView::FileView(const QString& path, QWidget* parent)
  : QWidget(parent)
  , Path(path)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFixedWidth(330);
  auto* panelWidget = new QWidget(scroll);
  this->PanelLayout = new QVBoxLayout(panelWidget);
  scroll->setWidget(panelWidget);
  layout->addWidget(scroll);

  this->Content = new QWidget(this);
  auto* contentLayout = new QHBoxLayout(this->Content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this->Content, 1);

  // The note has a parent but no place in the layout yet. setNote() adds it on first use, so it
  // comes below whatever the derived view has put in the panel by then.
  this->Note = new QLabel(panelWidget);
  this->Note->setObjectName("note");
  this->Note->setWordWrap(true);
  this->Note->setStyleSheet("color: #a01010");
  this->Note->hide();
}

FileView::~FileView()
{
  // The widget keeps its window beyond this view: the window must not call back into it.
  this->PendingPane = nullptr;
  if (this->ObservedWindow)
  {
    this->ObservedWindow->RemoveObserver(this->PendingObserver);
  }
}

// The returned pointer stays good while Panes keeps the pane: each one is allocated on its own, so
// growing the vector does not move it.
RenderPane* FileView::addPane()
{
  auto pane = std::make_unique<RenderPane>();
  pane->widget = new QVTKOpenGLNativeWidget(this->Content);
  pane->widget->setRenderWindow(pane->window);
  pane->window->SetMultiSamples(0);
  pane->renderer->SetBackground(1, 1, 1);
  pane->window->AddRenderer(pane->renderer);
  pane->widget->setMinimumSize(200, 200);
  // Lets eventFilter() see the widget's size changes.
  pane->widget->installEventFilter(this);
  this->Content->layout()->addWidget(pane->widget);
  this->Panes.push_back(std::move(pane));
  return this->Panes.back().get();
}

bool FileView::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Resize)
  {
    this->fitChartTitles();
    this->reframe();
  }
  // The event is passed on, so the widget still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void FileView::showChart(RenderPane* pane, vtkContextView* view, ChartXYPlot& plot)
{
  // The context view brings its own renderer, so the pane's is taken out of the window.
  pane->window->RemoveRenderer(pane->renderer);
  view->SetRenderWindow(pane->window);
  view->SetInteractor(pane->interactor());
  view->GetRenderer()->SetBackground(1, 1, 1);
  view->GetScene()->AddItem(plot.GetChartXY());
  // The plot's address is kept for fitChartTitles(), so the plot must live as long as this view
  // uses its charts.
  this->Charts.emplace_back(pane, &plot);
  // The legend beside the plot area, where it covers no curve.
  plot.GetChartXY()->GetLegend()->SetInline(false);
  plot.GetInteractorStyle()->SetScene(view->GetScene());
  pane->interactor()->SetInteractorStyle(plot.GetInteractorStyle());
}

void FileView::fitChartTitles()
{
  for (const auto& [pane, plot] : this->Charts)
  {
    vtkChartXY* chart = plot->GetChartXY();
    vtkTextProperty* title = chart->GetTitleProperties();
    vtkTextRenderer* text = vtkTextRenderer::GetInstance();
    // In device pixels: 800 wide at a ratio of 2 counts as 1600.
    const double width = pane->widget->width() * pane->widget->devicePixelRatioF();
    if (!text || width <= 0 || chart->GetTitle().empty())
    {
      continue;
    }
    // The chart centres its title over the plot area, which the legend beside it pushes left:
    // the room is twice the distance from that centre to the nearer edge.
    const int* p1 = chart->GetPoint1();
    const int* p2 = chart->GetPoint2();
    // Until the chart has been laid out its two corners may coincide, and the middle of the widget
    // is used instead.
    const double centre = p2[0] > p1[0] ? 0.5 * (p1[0] + p2[0]) : 0.5 * width;
    // With a width of 800 and a plot area from 60 to 600 the centre is 330 and the room 660, so
    // the title may take 0.92 * 660 = 607 pixels.
    const double room = 2 * std::min(centre, width - centre);
    // The largest size, from 28 down, whose title leaves a margin on either side.
    int size = 28;
    for (; size > 8; --size)
    {
      title->SetFontSize(size);
      int box[4];
      if (text->GetBoundingBox(title, chart->GetTitle(), box, pane->window->GetDPI()) &&
          box[1] - box[0] <= 0.92 * room)
      {
        break;
      }
    }
    // If no size fits, the loop ends at 8, which was not tried in it and is set here.
    title->SetFontSize(size);
  }
}

void FileView::setChartAxis(ChartXYPlot& plot, bool levels)
{
  plot.SetYAxisLabelsFollowRange(true);
  plot.SetYAxisFloorBelowPeak(levels ? levelFloorDb() : 0);
}

// Asks the plot whether it is floored, so setChartAxis() has to come first for the title to
// mention the floor.
QString FileView::leftAxisTitle(ChartXYPlot& plot, const QString& title)
{
  return plot.IsYAxisFloored()
           ? QString("%1, floor %2 dB below the peak").arg(title).arg(levelFloorDb())
           : title;
}

void FileView::setNote(const QString& text)
{
  if (this->Note->parentWidget() && this->PanelLayout->indexOf(this->Note) < 0)
  {
    this->PanelLayout->addWidget(this->Note);
  }
  this->Note->setText(text);
  this->Note->setVisible(!text.isEmpty());
}

// Titles and any waiting frame come before the render, so that the picture drawn already has both.
void FileView::renderAll()
{
  this->fitChartTitles();
  this->framePending();
  for (const auto& pane : this->Panes)
  {
    pane->render();
    pane->widget->update();
  }
}

void FileView::changed()
{
  this->renderAll();
  Q_EMIT this->sceneChanged();
}

void FileView::describe(SceneDescription& description)
{
  for (const auto& pane : this->Panes)
  {
    const QPoint corner = pane->widget->mapTo(this, QPoint(0, 0));
    description.addWindow(pane->window, this->describedKind(), corner.x(), corner.y());
  }
}

// Renders first, so the grabbed image shows the current state.
QImage FileView::picture()
{
  this->renderAll();
  return this->grab().toImage();
}

// Frames at once, then keeps the request until the window is ready and has a size. The display is
// held as a raw pointer and must outlive that wait.
void FileView::frameModel(RenderPane* pane, const DefaultDisplay* display)
{
  display->Frame(pane->renderer);
  this->PendingPane = pane;
  this->PendingDisplay = display;
  // One observer serves all later requests, so it is added only the first time a frame has to
  // wait.
  if (this->framePending() || this->PendingObserver)
  {
    return;
  }
  // The widget's own first paint does not pass through renderAll: frame right after it.
  this->ObservedWindow = pane->window;
  this->PendingObserver =
    pane->window->AddObserver(vtkCommand::EndEvent, this, &FileView::paneRendered);
}

void FileView::paneRendered(vtkObject*, unsigned long, void*)
{
  if (!this->PendingPane)
  {
    return;
  }
  // Put off to the event loop, because changed() renders and this runs at the end of a render.
  // With this view as context, the call is dropped if the view goes first. When several are
  // queued, only the first finds a frame pending.
  QTimer::singleShot(0, this,
    [this]
    {
      if (this->framePending())
      {
        this->changed();
      }
    });
}

// Returns true once for each request it carries out, and false while the window is not ready or
// nothing is waiting.
bool FileView::framePending()
{
  RenderPane* pane = this->PendingPane;
  if (!pane || !pane->window->GetReadyForRendering() || pane->window->GetSize()[0] <= 0)
  {
    return false;
  }
  // Cleared before framing, so a request is not carried out twice.
  this->PendingPane = nullptr;
  this->PendingDisplay->Frame(pane->renderer);
  return true;
}

void FileView::frameFlat(RenderPane* pane, double halfHeight)
{
  vtkCamera* camera = pane->renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 10);
  camera->SetViewUp(0, 1, 0);
  const double aspect =
    static_cast<double>(std::max(1, pane->widget->width())) / std::max(1, pane->widget->height());
  // The scale is half the visible height. In a pane of 400 by 800 the aspect is 0.5, so a half
  // height of 5 becomes 10 and the half width is still 5. A wide pane keeps the half height as
  // given.
  camera->SetParallelScale(halfHeight * std::max(1.0, 1.0 / aspect));
  // The view looks along z, so flat content has to lie between z = -1 and 1 to be sure of being
  // drawn.
  pane->renderer->ResetCameraClippingRange(
    -2 * halfHeight, 2 * halfHeight, -2 * halfHeight, 2 * halfHeight, -1, 1);
}

QString FileView::fileName(const QString& path)
{
  return QFileInfo(path).fileName();
}

} // namespace nori::viewer
