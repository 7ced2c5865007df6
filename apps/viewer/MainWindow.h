#pragma once
// The viewer's window: tabs, menus, recent files, drag and drop, the reading queue.

#include "DisplayOptions.h"
#include "LibraryOutput.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace nori::viewer
{

class FileView;

// The viewer's window: it opens files (File > Open, the recent files, drag and drop, the
// command line), gives each its tab with the view its content asks for, and routes the menus to
// the current view. Files are read one after the other in a worker thread, with a progress bar
// and a cancel button in the status bar; the window keeps repainting meanwhile.
class MainWindow : public QMainWindow
{
  Q_OBJECT
public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Queues PATH to be read; the tab appears when it is read (fileOpened), or a dialog says why
  // not (fileRefused). A file already open (the same file by its canonical path) is not read
  // again: its tab becomes the current one (fileFocused).
  void openFile(const QString& path);
  void openFiles(const QStringList& paths);

  // True while a file is read or waits to be.
  bool isBusy() const;
  // Stops the file being read and drops the queue; the window stays as it was.
  void cancelLoading();

  // Off: a refused file is only signalled and written to the status bar, without a dialog
  // (the --screenshot mode). On by default.
  void setRefusalDialogs(bool on) { this->RefusalDialogs = on; }

  // The display options every file opened from now on is shown with (nori-viewer's command
  // line); a file whose kind or view they do not fit is refused with the option's error.
  void setDisplayOptions(const app::DisplayOptions& options) { this->Display = options; }

  FileView* currentView() const;
  QTabWidget* tabs() const { return this->Tabs; }
  // The lines the library prints on its own while the window lives (standard output, Qt's and
  // VTK's messages), one per line, in View > Messages; hidden until asked for.
  QPlainTextEdit* messages() const { return this->Messages; }
  QDockWidget* messagesDock() const { return this->MessagesDock; }
  QProgressBar* progressBar() const { return this->Progress; }
  QPushButton* cancelButton() const { return this->Cancel; }

  // Writes the current view as PNG; false with ERROR when there is none or the write fails.
  bool saveImage(const QString& path, QString& error);

  // The recent files, newest first (kept with QSettings).
  QStringList recentFiles() const;

  // The filters of File > Open: every supported kind first, one per kind, then all files.
  static QString openFilters();

Q_SIGNALS:
  void fileOpened(nori::viewer::FileView* view);
  void fileRefused(const QString& path, const QString& error);
  void fileCancelled(const QString& path);
  void fileFocused(nori::viewer::FileView* view);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  struct Job;
  void startNext();
  void finishJob();
  void refuse(const QString& path, const QString& error);
  void rememberRecent(const QString& path);
  void fillRecentMenu();
  void openDialog();
  void saveImageDialog();
  void closeTab(int index);

  QTabWidget* Tabs = nullptr;
  QPlainTextEdit* Messages = nullptr;
  QDockWidget* MessagesDock = nullptr;
  std::unique_ptr<app::LibraryOutput> LibraryLines;
  QProgressBar* Progress = nullptr;
  QPushButton* Cancel = nullptr;
  QLabel* Reading = nullptr;
  QMenu* RecentMenu = nullptr;
  QStringList Pending;
  std::unique_ptr<Job> Current;
  bool RefusalDialogs = true;
  app::DisplayOptions Display;
};

} // namespace nori::viewer
