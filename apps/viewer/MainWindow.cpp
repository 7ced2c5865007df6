// The viewer's window: tabs, menus, recent files, drag and drop, the reading queue.
#include "MainWindow.h"

#include "FileKindDetector.h"
#include "FileView.h"
#include "ViewFactory.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace nori::viewer
{
namespace
{
// Runs the window around a single reading slot. Paths enter Pending through openFile();
// startNext() vets the first one, makes its view and hands read() to a worker, and finishJob()
// puts the view in a tab or drops it, then calls startNext() again. Current is set while a job is
// out, so files are read one at a time. A view belongs to its job until it enters a tab, and code
// that gives it up before then has to delete it.
constexpr int recentCount = 8;
const char* recentKey = "recentFiles";
} // namespace

// The file being read: its view (not yet in a tab) and the worker's result.
struct MainWindow::Job
{
  FileView* view = nullptr;
  QString error;
  QFutureWatcher<bool> watcher;
};

MainWindow::MainWindow(QWidget* parent)
  : QMainWindow(parent)
{
  // Lets the fileOpened and fileFocused signals carry their view pointer through queued
  // connections, which need a registered type.
  qRegisterMetaType<FileView*>();
  this->setWindowTitle("nori-viewer");
  this->setAcceptDrops(true);
  this->Tabs = new QTabWidget(this);
  this->Tabs->setTabsClosable(true);
  this->Tabs->setDocumentMode(true);
  this->setCentralWidget(this->Tabs);
  connect(this->Tabs, &QTabWidget::tabCloseRequested, this, &MainWindow::closeTab);

  QMenu* file = this->menuBar()->addMenu("&File");
  file->addAction("&Open...", this, &MainWindow::openDialog, QKeySequence::Open);
  this->RecentMenu = file->addMenu("Open &Recent");
  connect(this->RecentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
  file->addAction("&Save Image as PNG...", this, &MainWindow::saveImageDialog,
    QKeySequence(Qt::CTRL | Qt::Key_S));
  file->addAction(
    "&Close Tab", this, [this] { this->closeTab(this->Tabs->currentIndex()); },
    QKeySequence::Close);
  file->addSeparator();
  file->addAction("&Quit", this, &QWidget::close, QKeySequence::Quit);

  this->Messages = new QPlainTextEdit(this);
  this->Messages->setObjectName("messages");
  this->Messages->setReadOnly(true);
  // The oldest lines are dropped past this count, so a talkative library cannot grow the pane
  // without bound.
  this->Messages->setMaximumBlockCount(5000);
  this->MessagesDock = new QDockWidget("Messages", this);
  this->MessagesDock->setObjectName("messagesDock");
  this->MessagesDock->setWidget(this->Messages);
  this->addDockWidget(Qt::BottomDockWidgetArea, this->MessagesDock);
  this->MessagesDock->hide();
  QMenu* view = this->menuBar()->addMenu("&View");
  view->addAction(this->MessagesDock->toggleViewAction());
  // Lines may come from the reading thread: they reach the pane through the event loop.
  QPointer<QPlainTextEdit> pane = this->Messages;
  this->LibraryLines = std::make_unique<app::LibraryOutput>(
    [pane](const std::string& line)
    {
      const QString text = QString::fromStdString(line);
      if (pane)
      {
        // Widgets may be touched in the GUI thread only. With the pane as context, the queued call
        // runs in the pane's thread and is discarded if the pane dies first.
        QMetaObject::invokeMethod(
          pane.data(), [pane, text] { pane->appendPlainText(text); }, Qt::QueuedConnection);
      }
    });

  this->Reading = new QLabel(this);
  this->Progress = new QProgressBar(this);
  this->Progress->setRange(0, 100);
  this->Progress->setMaximumWidth(200);
  this->Cancel = new QPushButton("Cancel", this);
  this->Cancel->setObjectName("cancel");
  for (QWidget* w : std::initializer_list<QWidget*>{ this->Reading, this->Progress, this->Cancel })
  {
    this->statusBar()->addPermanentWidget(w);
    w->hide();
  }
  connect(this->Cancel, &QPushButton::clicked, this, &MainWindow::cancelLoading);
  this->statusBar()->showMessage("Open a file: File > Open, or drop it here.");
  this->resize(1200, 800);
}

// Tears down in a fixed order: queue, worker, tabs, then the capture of library output. The
// capture goes last so that lines printed by dying views still have somewhere to go.
MainWindow::~MainWindow()
{
  this->Pending.clear();
  if (this->Current)
  {
    this->Current->view->progress().cancel();
    // The worker still uses the job's view and error string, so neither may be destroyed before it
    // returns. Cancelling first keeps this wait short when the reader reports progress.
    this->Current->watcher.waitForFinished();
    // This view never reached a tab, and finishJob() will not run for it any more.
    delete this->Current->view;
  }
  // The views' library objects may print as they die.
  while (this->Tabs->count() > 0)
  {
    QWidget* tab = this->Tabs->widget(0);
    this->Tabs->removeTab(0);
    delete tab;
  }
  this->LibraryLines.reset();
}

void MainWindow::openFiles(const QStringList& paths)
{
  for (const QString& path : paths)
  {
    this->openFile(path);
  }
}

// Switches to the tab that already shows the file, or queues the path and starts reading if the
// slot is free. When a job is running the path just waits, since finishJob() calls startNext().
void MainWindow::openFile(const QString& path)
{
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // The canonical path is empty for a file that does not exist. Such a path skips the search and
  // is queued, so that startNext() refuses it with a proper message.
  if (!canonical.isEmpty())
  {
    for (int i = 0; i < this->Tabs->count(); ++i)
    {
      auto* view = qobject_cast<FileView*>(this->Tabs->widget(i));
      if (view && QFileInfo(view->path()).canonicalFilePath() == canonical)
      {
        this->Tabs->setCurrentIndex(i);
        this->statusBar()->showMessage("Already open: " + view->path());
        this->rememberRecent(view->path());
        Q_EMIT this->fileFocused(view);
        return;
      }
    }
  }
  this->Pending.append(path);
  if (!this->Current)
  {
    this->startNext();
  }
}

bool MainWindow::isBusy() const
{
  return this->Current || !this->Pending.isEmpty();
}

void MainWindow::cancelLoading()
{
  // The queue is emptied first, because finishJob() will call startNext() once the worker gives up
  // and would otherwise go on to the next file. The job stays in Current until then, so isBusy()
  // remains true for a while after this call.
  this->Pending.clear();
  if (this->Current)
  {
    this->Current->view->progress().cancel();
    this->Reading->setText("Cancelling...");
  }
}

// Takes paths until one gets as far as a worker or the queue is empty. A refusal continues the
// loop, so one bad file does not hold up those behind it. This runs in the GUI thread; only read()
// is handed over.
void MainWindow::startNext()
{
  while (!this->Current && !this->Pending.isEmpty())
  {
    const QString path = this->Pending.takeFirst();
    std::string why;
    if (!FileKindDetector::CheckInputFile(path.toStdString(), why))
    {
      this->refuse(path, QString::fromStdString(why));
      continue;
    }
    // A kind given by the display options wins over detection, and Detect() is then not called.
    // Otherwise Detect() leaves its reason in the string that the refusal below shows.
    const nori::FileKind kind = this->Display.kind != nori::FileKind::Unknown
                                  ? this->Display.kind
                                  : FileKindDetector::Detect(path.toStdString(), why);
    // A solver's output opens in the view of what it is drawn as (displayedAs).
    const nori::FileKind shownAs = app::displayedAs(kind, this->Display.view);
    FileView* view = createView(shownAs, path);
    if (!view)
    {
      // A refusal names no command-line option: most files are opened from the menus.
      QString message =
        why.empty() ? "the viewer has no view for " + path : QString::fromStdString(why);
      message.remove("; --kind names the kind").remove(" (--kind names the kind)");
      this->refuse(path, message);
      continue;
    }
    if (!app::checkDisplayOptions(shownAs, this->Display, why))
    {
      delete view;
      this->refuse(path, QString::fromStdString(why));
      continue;
    }
    why.clear();
    // The view must exist before this check, since the accepted options are its own answer. The
    // first given option missing from its list refuses the file, and the emptied string doubles as
    // the flag for that.
    const std::vector<std::string> honoured = view->honouredOptions();
    for (const std::string& option : app::givenDisplayOptions(this->Display))
    {
      if (std::find(honoured.begin(), honoured.end(), option) == honoured.end())
      {
        why = "the viewer's " + view->kindName().toStdString() + " view does not take " + option;
        break;
      }
    }
    if (!why.empty())
    {
      delete view;
      this->refuse(path, QString::fromStdString(why));
      continue;
    }
    view->setDisplayOptions(this->Display);
    this->Current = std::make_unique<Job>();
    // The lambda below keeps this bare pointer. The Job sits on the heap, so moving the unique_ptr
    // in finishJob() does not change its address.
    Job* job = this->Current.get();
    job->view = view;
    this->Reading->setText("Reading " + QFileInfo(path).fileName());
    this->Progress->setValue(0);
    for (QWidget* w :
      std::initializer_list<QWidget*>{ this->Reading, this->Progress, this->Cancel })
    {
      w->show();
    }
    // progressed() may be emitted in the worker; as the progress bar lives in the GUI thread, Qt
    // queues the call there.
    connect(&view->progress(), &LoadProgress::progressed, this->Progress, &QProgressBar::setValue);
    // Connected before setFuture(), so that even a read that ends at once is noticed.
    connect(&job->watcher, &QFutureWatcher<bool>::finished, this, &MainWindow::finishJob);
    job->watcher.setFuture(QtConcurrent::run([job] { return job->view->read(job->error); }));
  }
}

// Sorts the finished job into cancelled, refused or read, in that order: a cancelled file is
// dropped even if read() returned true. Current is emptied at the start, which is what allows the
// startNext() at the end to begin another job.
void MainWindow::finishJob()
{
  std::unique_ptr<Job> job = std::move(this->Current);
  for (QWidget* w : std::initializer_list<QWidget*>{ this->Reading, this->Progress, this->Cancel })
  {
    w->hide();
  }
  FileView* view = job->view;
  const QString path = view->path();
  if (view->progress().cancelled())
  {
    delete view;
    this->statusBar()->showMessage("Cancelled reading " + path);
    Q_EMIT this->fileCancelled(path);
  }
  else if (!job->watcher.result())
  {
    delete view;
    this->refuse(path, job->error);
  }
  else
  {
    const int index = this->Tabs->addTab(view, QFileInfo(path).fileName());
    this->Tabs->setTabToolTip(index, path);
    this->Tabs->setCurrentIndex(index);
    QString error;
    // The view is already the current tab while its scene is built, so a failure has to take the
    // tab out again. removeTab() does not delete the page, hence the separate delete.
    if (!view->present(error))
    {
      this->Tabs->removeTab(index);
      delete view;
      this->refuse(path, error);
    }
    else
    {
      this->statusBar()->showMessage("Read " + view->summary());
      connect(view, &FileView::statusMessage, this->statusBar(),
        [this](const QString& text) { this->statusBar()->showMessage(text); });
      this->rememberRecent(path);
      Q_EMIT this->fileOpened(view);
    }
  }
  this->startNext();
}

// The one way out for files that are not shown, whether stopped before, during or after reading.
// The signal is emitted with or without the dialog, so a caller can rely on it.
void MainWindow::refuse(const QString& path, const QString& error)
{
  this->statusBar()->showMessage("Refused " + path);
  if (this->RefusalDialogs)
  {
    // Not exec(): the window stays usable and the dialog never blocks a caller's event loop.
    auto* box = new QMessageBox(QMessageBox::Warning, "nori-viewer",
      "Cannot open " + QFileInfo(path).fileName(), QMessageBox::Ok, this);
    box->setObjectName("refusal");
    box->setInformativeText(error);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  Q_EMIT this->fileRefused(path, error);
}

FileView* MainWindow::currentView() const
{
  return qobject_cast<FileView*>(this->Tabs->currentWidget());
}

bool MainWindow::saveImage(const QString& path, QString& error)
{
  FileView* view = this->currentView();
  if (!view)
  {
    error = "no view to save";
    return false;
  }
  const QFileInfo info(path);
  // Checked ahead of rendering the picture, so that a missing folder gets a clearer message than a
  // failed write.
  if (!info.absoluteDir().exists())
  {
    error = "no folder " + info.absolutePath() + " to write " + info.fileName() + " into";
    return false;
  }
  if (!view->picture().save(path, "PNG"))
  {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

QStringList MainWindow::recentFiles() const
{
  return QSettings().value(recentKey).toStringList();
}

void MainWindow::rememberRecent(const QString& path)
{
  QStringList recent = this->recentFiles();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Removing the path before putting it in front avoids duplicates. With 8 entries, reopening a
  // listed file leaves 8 in a new order, while a new file makes 9 and the last one is dropped.
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > recentCount)
  {
    recent.removeLast();
  }
  QSettings().setValue(recentKey, recent);
}

void MainWindow::fillRecentMenu()
{
  // Rebuilt at each opening of the menu, so it reflects what the settings hold at that moment.
  this->RecentMenu->clear();
  for (const QString& path : this->recentFiles())
  {
    this->RecentMenu->addAction(path, this, [this, path] { this->openFile(path); });
  }
  if (this->RecentMenu->isEmpty())
  {
    this->RecentMenu->addAction("(none)")->setEnabled(false);
  }
}

void MainWindow::openDialog()
{
  this->openFiles(QFileDialog::getOpenFileNames(this, "Open", QString(), openFilters()));
}

QString MainWindow::openFilters()
{
  QStringList filters;
  for (const std::string& filter : FileKindDetector::DialogFilters())
  {
    filters << QString::fromStdString(filter);
  }
  // Qt's file dialogs expect their filters in one string, separated by two semicolons.
  return filters.join(";;");
}

void MainWindow::saveImageDialog()
{
  FileView* view = this->currentView();
  if (!view)
  {
    return;
  }
  const QString path = QFileDialog::getSaveFileName(
    this, "Save image", QFileInfo(view->path()).completeBaseName() + ".png", "PNG images (*.png)");
  QString error;
  // An empty path means the dialog was dismissed; both branches then do nothing.
  if (!path.isEmpty() && !this->saveImage(path, error))
  {
    QMessageBox::warning(this, "nori-viewer", error);
  }
  else if (!path.isEmpty())
  {
    this->statusBar()->showMessage("Saved " + path);
  }
}

void MainWindow::closeTab(int index)
{
  // With no tab open the menu action passes -1, for which widget() returns null, and the call has
  // no effect.
  QWidget* view = this->Tabs->widget(index);
  if (view)
  {
    this->Tabs->removeTab(index);
    delete view;
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->mimeData()->hasUrls())
  {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event)
{
  for (const QUrl& url : event->mimeData()->urls())
  {
    // The drag is accepted for URLs of whatever scheme; those that are not local files are passed
    // over here.
    if (url.isLocalFile())
    {
      this->openFile(url.toLocalFile());
    }
  }
  event->acceptProposedAction();
}

} // namespace nori::viewer
