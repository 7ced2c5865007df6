#pragma once
// The base of the viewer's views: a side panel, render panes, reading in a worker.

#include "DisplayOptions.h"
#include "LoadProgress.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vtkNew.h>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;
class QVTKOpenGLNativeWidget;
class vtkContextView;
class vtkObject;
class vtkGenericOpenGLRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;

namespace nori
{
class ChartXYPlot;
class SceneDescription;
class DefaultDisplay;
} // namespace nori

namespace nori::viewer
{

// One render area of a view: the Qt widget, its VTK window and one renderer on white.
struct RenderPane
{
  QVTKOpenGLNativeWidget* widget = nullptr;
  vtkNew<vtkGenericOpenGLRenderWindow> window;
  vtkNew<vtkRenderer> renderer;

  vtkRenderWindowInteractor* interactor() const;
  // Renders now (the widget repaints on its own; this is for a picture wanted at once).
  void render();
  // What the pane shows, as its framebuffer.
  QImage grab();
};

// A tab of the viewer: one file of one kind. The window makes the view, runs read() in a worker
// thread, then present() in the GUI thread. A view owns the library objects that draw its file
// and the side panel of its choices; the library objects die before the panes they draw in.
class FileView : public QWidget
{
  Q_OBJECT
public:
  explicit FileView(const QString& path, QWidget* parent = nullptr);
  ~FileView() override;

  QString path() const { return this->Path; }
  // "result file", "pattern", ... for the status bar and the tab.
  virtual QString kindName() const = 0;

  // Reads the file; runs in a worker thread and so touches no render window, renderer or
  // widget. False with ERROR (the library's message) when the file is refused.
  virtual bool read(QString& error) = 0;
  // Builds the scene and the side panel from what read() got; GUI thread.
  virtual bool present(QString& error) = 0;
  // What was read, one line for the status bar.
  virtual QString summary() const = 0;

  // What the command line asks this view to show (nori-render's display options), set before
  // read(). honouredOptions() names the options the view takes; the window refuses the others.
  void setDisplayOptions(const app::DisplayOptions& options) { this->Display = options; }
  const app::DisplayOptions& displayOptions() const { return this->Display; }
  virtual std::vector<std::string> honouredOptions() const { return { "--kind" }; }
  // True for a view of a model (a dataset, a part), whose picture must hold pixels of the model
  // itself: a scalar bar alone is no picture.
  virtual bool showsModel() const { return false; }

  LoadProgress& progress() { return this->Progress; }
  const std::vector<std::unique_ptr<RenderPane>>& panes() const { return this->Panes; }
  // Renders every pane.
  void renderAll();
  // The whole view (side panel and panes) as the user sees it.
  QImage picture();
  // Adds what the panes show to DESCRIPTION, screen boxes in pixels of picture(); views of 3D
  // panes are of kind describedKind(). A view with Smith charts adds their grids and markers.
  virtual void describe(SceneDescription& description);
  // "dataset", "pattern" or "part": the kind of this view's 3D panes in a description.
  virtual std::string describedKind() const { return "dataset"; }

Q_SIGNALS:
  // The scene changed after a choice of the user; the panes have rendered.
  void sceneChanged();
  // A line for the window's status bar (where an export went, ...).
  void statusMessage(const QString& text);

protected:
  // Fits the cameras of flat scenes to the panes' new shape; called when a pane is resized.
  virtual void reframe() {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  RenderPane* addPane();
  // Puts PLOT's chart in PANE through VIEW (the pane's own renderer makes way for the view's),
  // its interactor style taking the pane's mouse: a left press picks, a right press drops.
  // The chart's title is drawn at the largest size up to 28 that fits the pane's width.
  void showChart(RenderPane* pane, vtkContextView* view, ChartXYPlot& plot);
  // The left axis of every viewer chart, set before PLOT's UpdatePlot: tick labels with the
  // digits their range needs and, when LEVELS (dB data), a floor levelFloorDb() below the peak.
  static void setChartAxis(ChartXYPlot& plot, bool levels);
  static double levelFloorDb() { return 100; }
  // TITLE for the left axis, saying so when the plot's floor holds the axis.
  static QString leftAxisTitle(ChartXYPlot& plot, const QString& title);
  // The layout of the side panel, for the view's choices.
  QVBoxLayout* panel() const { return this->PanelLayout; }
  // Where the panes go, right of the panel.
  QWidget* content() const { return this->Content; }
  // A line under the choices saying why a choice was refused; empty hides it.
  void setNote(const QString& text);
  // Renders every pane and says so.
  void changed();
  // Frames DISPLAY's dataset in PANE as the library frames a first picture, beside the bar. A
  // pane not shown yet knows neither its size nor where its bar draws: it is framed now and again
  // before the first render it can do. DISPLAY must outlive the view's panes.
  void frameModel(RenderPane* pane, const DefaultDisplay* display);
  // A flat scene seen face on down the z axis, parallel projection, framing HALFHEIGHT around
  // the origin in PANE (wider panes show more sideways).
  static void frameFlat(RenderPane* pane, double halfHeight);
  // The file name of PATH, without its folder.
  static QString fileName(const QString& path);

private:
  // Frames the pending pane if it can render now; true when done.
  bool framePending();
  // Sizes each chart's title to its pane (see showChart).
  void fitChartTitles();
  void paneRendered(vtkObject* caller, unsigned long event, void* data);

  QString Path;
  RenderPane* PendingPane = nullptr;
  const DefaultDisplay* PendingDisplay = nullptr;
  unsigned long PendingObserver = 0;
  vtkGenericOpenGLRenderWindow* ObservedWindow = nullptr;
  app::DisplayOptions Display;
  LoadProgress Progress;
  std::vector<std::unique_ptr<RenderPane>> Panes;
  std::vector<std::pair<RenderPane*, ChartXYPlot*>> Charts;
  QVBoxLayout* PanelLayout = nullptr;
  QWidget* Content = nullptr;
  QLabel* Note = nullptr;
};

} // namespace nori::viewer
