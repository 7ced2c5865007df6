// The window as a user meets it: every bundled sample in its view, refused files in a dialog
// with the window still usable, cancelling a read, several files at once, recent files, images.
#include "ViewerTestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <QVTKOpenGLNativeWidget.h>

#include <vector>

namespace nori::viewer::test
{
namespace
{
using Pixel = std::function<bool(int, int, int)>;

// A channel test rather than an exact colour, so slightly blended edge pixels still count: (200,
// 60, 60) passes. A half blend of pure red with white, (255, 128, 128), does not, because its
// green is over 90.
bool red(int r, int g, int b)
{
  return r > 150 && g < 90 && b < 90;
}
// Green may go higher than red here, so (0, 110, 200) counts as blue.
bool blue(int r, int g, int b)
{
  return b > 150 && r < 100 && g < 120;
}
// Grey means red within 12 of green and green within 12 of blue. The bounds on r keep out the
// white background (255) and near-black lines and text: (128, 130, 127) counts, (255, 255, 255)
// does not.
bool grey(int r, int g, int b)
{
  return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r < 210 && r > 20;
}

// A sample, the view it must get, and per pane a kind of pixel and how many at least.
struct SampleCase
{
  // Serves three times: as the sample to open, as the expected tab text and as the name in the
  // status message.
  const char* file;
  const char* kind;
  // Matched to the view's panes by index, so the order and the number of entries must be those of
  // the view. The s1p and s2p samples need two entries because their view has two panes.
  std::vector<std::pair<Pixel, int>> panes;
};

const std::vector<SampleCase> sampleCases = {
  { "sweep_sample.csv", "result file", { { red, 300 } } },
  { "pattern_patch.csv", "pattern", { { saturated, 20000 }, { red, 200 } } },
  { "smith_resonant_load.csv", "Smith chart data", { { blue, 200 }, { red, 200 } } },
  { "field_sample.vtk", "dataset", { { saturated, 20000 } } },
  { "sample_polydata.vtk", "dataset", { { saturated, 5000 } } },
  { "sample_structured.vtk", "dataset", { { saturated, 5000 } } },
  { "sample_unstructured.vtk", "dataset", { { saturated, 5000 } } },
  { "sample_part.stl", "part", { { grey, 20000 } } },
  { "field_rectilinear.vtr", "dataset", { { saturated, 5000 } } },
  { "antenna_feed.s1p", "network", { { red, 200 }, { red, 200 } } },
  { "bandpass_filter.s2p", "network", { { red, 200 }, { red, 200 } } },
};

// The window fixture supplies Window and open(), the parameter interface adds GetParam(). A suite
// of its own is needed because TEST_F already uses ViewerWindow directly.
class ViewerSample
  : public ViewerWindow
  , public ::testing::WithParamInterface<SampleCase>
{
};

TEST_P(ViewerSample, OpensInItsViewAndDraws)
{
  const SampleCase& c = GetParam();
  FileView* view = this->open(sample(c.file));
  // ASSERT, not EXPECT: the lines below dereference the view.
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->kindName().toStdString(), c.kind);
  EXPECT_EQ(this->Window->tabs()->count(), 1);
  EXPECT_EQ(this->Window->tabs()->tabText(0).toStdString(), c.file);
  const QString status = this->Window->statusBar()->currentMessage();
  // Only the start is compared, as more detail may follow the kind. For the first sample it is
  // "Read sweep_sample.csv: result file".
  EXPECT_TRUE(status.startsWith(QString("Read ") + c.file + ": " + c.kind)) << status.toStdString();

  // Must stop the test on a mismatch, since the loop indexes the view's panes by the case's count.
  ASSERT_EQ(view->panes().size(), c.panes.size());
  for (size_t p = 0; p < c.panes.size(); ++p)
  {
    const QImage image = view->panes()[p]->grab();
    // The grab is in device pixels while the widget's size is in logical ones: a 400 x 300 widget
    // at ratio 2 must give 800 x 600.
    EXPECT_EQ(image.size(), view->panes()[p]->widget->size() * image.devicePixelRatio());
    EXPECT_GE(countPixels(image, c.panes[p].first), c.panes[p].second)
      << c.file << " pane " << p << " lacks its colour";
    // White background around what is drawn.
    EXPECT_GT(countPixels(image, [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; }),
      image.width() * image.height() / 10);
  }
  EXPECT_FALSE(this->Window->isBusy());
  EXPECT_FALSE(this->Window->progressBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Bundled, ViewerSample, ::testing::ValuesIn(sampleCases),
  [](const ::testing::TestParamInfo<SampleCase>& info)
  {
    // GoogleTest accepts only letters, digits and underscores in a parameter name, and names must
    // be unique. The extension is kept, so sweep_sample.csv becomes sweep_sample_csv.
    std::string name = info.param.file;
    for (char& ch : name)
    {
      // isalnum is undefined for a negative char, hence the cast.
      ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
  });

// A file the viewer cannot show, and a piece of what the dialog must say.
struct RefusalCase
{
  const char* name;
  QByteArray content; // null: the file is not created
  // Looked for in the refusal text, not in the dialog's main text, which must contain the file
  // name.
  const char* says;
};

// Besides the absent and the empty file: plain words with no table, a VTK header that announces
// 1000000000 points but is followed by three numbers, an STL that ends inside its first loop, and
// a table whose two columns are both VALUE with no KEY.
const std::vector<RefusalCase> refusalCases = {
  { "missing.csv", QByteArray(), "no such file: " },
  { "empty.csv", QByteArray(""), "empty.csv is empty" },
  { "unknown.txt", QByteArray("just some words\nand more words\n"), "unknown.txt" },
  { "broken.vtk",
    QByteArray("# vtk DataFile Version 3.0\nbroken\nASCII\nDATASET POLYDATA\n"
               "POINTS 1000000000 float\n1 2 3\n"),
    "broken.vtk: " },
  { "short.stl", QByteArray("solid part\n  facet normal 0 0 1\n    outer loop\n"),
    "Refused STL file " },
  { "keyless.csv", QByteArray("A || m || VALUE,B || m || VALUE\n1,2\n3,4\n"), "keyless.csv" },
};

class ViewerRefusal
  : public ViewerWindow
  , public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ViewerRefusal, ShowsTheMessageThenOpensAGoodFile)
{
  const RefusalCase& c = GetParam();
  const QString dir = scratchDir("refusal");
  const QString path = dir + "/" + c.name;
  // QByteArray("") is empty but not null, so empty.csv is written with zero bytes. Testing
  // isEmpty() here would leave it uncreated and turn that case into a second missing file.
  if (!c.content.isNull())
  {
    ASSERT_TRUE(writeFile(path, c.content));
  }
  QString refusal;
  EXPECT_EQ(this->open(path, &refusal), nullptr);
  EXPECT_FALSE(refusal.isEmpty());
  EXPECT_TRUE(refusal.contains(c.says)) << refusal.toStdString();
  EXPECT_FALSE(refusal.contains("--kind")) << "an option the viewer does not have";

  QMessageBox* box = this->refusalDialog();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(c.name)) << box->text().toStdString();
  // The dialog splits the message: the file is named in the main text and the reason stands
  // unchanged in the informative text.
  EXPECT_EQ(box->informativeText(), refusal);
  EXPECT_EQ(this->Window->tabs()->count(), 0);
  EXPECT_TRUE(this->Window->statusBar()->currentMessage().startsWith("Refused"));
  box->button(QMessageBox::Ok)->click();
  EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 5000));

  // The window goes on: the next file opens in its tab.
  FileView* view = this->open(sample("smith_resonant_load.csv"));
  ASSERT_NE(view, nullptr);
  // One tab, not two: the refused file left nothing behind.
  EXPECT_EQ(this->Window->tabs()->count(), 1);
  EXPECT_GT(countPixels(view->panes().front()->grab(), blue), 200);
}

INSTANTIATE_TEST_SUITE_P(Files, ViewerRefusal, ::testing::ValuesIn(refusalCases),
  [](const ::testing::TestParamInfo<RefusalCase>& info)
  {
    std::string name = info.param.name;
    // Cut at the first dot, so missing.csv becomes "missing". The stems must therefore differ
    // between cases: a broken.stl next to broken.vtk would give the same test name twice.
    return name.substr(0, name.find('.'));
  });

TEST_F(ViewerWindow, CancelledReadLeavesNoTabAndTheWindowUsable)
{
  // Both spies are connected before openFiles, as a spy records only what is emitted after it is
  // made.
  QSignalSpy cancelled(this->Window.get(), &MainWindow::fileCancelled);
  QSignalSpy opened(this->Window.get(), &MainWindow::fileOpened);
  // Two files, so that one is still waiting in the queue when the first is cancelled.
  this->Window->openFiles({ sample("field_sample.vtk"), sample("sample_part.stl") });
  EXPECT_TRUE(this->Window->isBusy());
  EXPECT_TRUE(this->Window->cancelButton()->isVisible());
  EXPECT_TRUE(this->Window->progressBar()->isVisible());
  // The button, as a user presses it: the file being read and the queue both go.
  QTest::mouseClick(this->Window->cancelButton(), Qt::LeftButton);
  // wait() answers to a signal that arrives while it runs. The cancel therefore has to finish
  // through the event loop, not inside the click itself.
  ASSERT_TRUE(cancelled.wait(30000));
  EXPECT_EQ(cancelled.front().at(0).toString(), sample("field_sample.vtk"));
  // Zero covers the queued sample_part.stl as well as the cancelled file.
  EXPECT_EQ(opened.count(), 0);
  EXPECT_EQ(this->Window->tabs()->count(), 0);
  EXPECT_FALSE(this->Window->isBusy());
  EXPECT_FALSE(this->Window->cancelButton()->isVisible());

  // The same file again: a cancelled read must not count as already open or block a new one.
  EXPECT_NE(this->open(sample("field_sample.vtk")), nullptr);
  EXPECT_EQ(this->Window->tabs()->count(), 1);
}

TEST_F(ViewerWindow, BigFileIsReadOffTheWindowWithProgress)
{
  // A result file of 60 000 rows: frequency x theta x phi.
  QByteArray content =
    "Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,Gain || dBi || VALUE\n";
  // 20 x 60 x 50 gives the 60000 rows the status message must report, with no key combination
  // repeated. For f = 1, t = 2, p = 3 the row is 1.01,6,21.6,0.006.
  for (int f = 0; f < 20; ++f)
  {
    for (int t = 0; t < 60; ++t)
    {
      for (int p = 0; p < 50; ++p)
      {
        content += QByteArray::number(1 + 0.01 * f) + "," + QByteArray::number(3 * t) + "," +
                   QByteArray::number(7.2 * p) + "," + QByteArray::number(0.001 * (f + t + p)) +
                   "\n";
      }
    }
  }
  const QString path = scratchDir("big") + "/big_result.csv";
  ASSERT_TRUE(writeFile(path, content));

  QSignalSpy progressed(this->Window->progressBar(), &QProgressBar::valueChanged);
  QSignalSpy opened(this->Window.get(), &MainWindow::fileOpened);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  // An interval of 0 fires on each pass of the event loop, so a read that blocked the window's
  // thread would hold the ticks back.
  ticker.start(0);
  this->Window->openFile(path);
  // Back at once: the file is read in the worker, the window waits with its progress bar.
  EXPECT_TRUE(this->Window->isBusy());
  EXPECT_EQ(this->Window->tabs()->count(), 0);
  EXPECT_TRUE(this->Window->progressBar()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 120000));
  ticker.stop();
  EXPECT_GT(ticks, 0); // the event loop ran while the file was read
  bool partway = false;
  for (const QList<QVariant>& value : progressed)
  {
    // The first signal argument is the new value. Zero and below are a reset or a start, not
    // progress, so at least one value from 1 to 100 is needed.
    partway = partway || (value.at(0).toInt() > 0 && value.at(0).toInt() <= 100);
  }
  EXPECT_TRUE(partway) << "the reader reported no progress";
  EXPECT_TRUE(this->Window->statusBar()->currentMessage().startsWith(
    "Read big_result.csv: result file, 3 key and 1 value columns, 60000 rows"))
    << this->Window->statusBar()->currentMessage().toStdString();
}

TEST_F(ViewerWindow, SeveralFilesEachInItsTabAndRemembered)
{
  const QStringList files = { sample("sweep_sample.csv"), sample("sample_part.stl"),
    sample("smith_resonant_load.csv") };
  QSignalSpy opened(this->Window.get(), &MainWindow::fileOpened);
  this->Window->openFiles(files);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 3; }, 60000));
  ASSERT_EQ(this->Window->tabs()->count(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(this->Window->tabs()->tabText(i), QFileInfo(files[i]).fileName());
  }
  // The last one read is in front and says so.
  EXPECT_EQ(this->Window->currentView()->path(), files[2]);
  EXPECT_TRUE(this->Window->statusBar()->currentMessage().startsWith(
    "Read smith_resonant_load.csv: Smith chart data, "));
  const QStringList recent = this->Window->recentFiles();
  ASSERT_GE(recent.size(), 3);
  // Newest first, hence the reversed indices. Entries beyond the first three are not looked at.
  EXPECT_EQ(recent.mid(0, 3),
    QStringList({ QFileInfo(files[2]).absoluteFilePath(), QFileInfo(files[1]).absoluteFilePath(),
      QFileInfo(files[0]).absoluteFilePath() }));

  // Reopened, a file is not read again: its tab comes to the front, and the file moves to the
  // front of the recent list without a second entry.
  QSignalSpy focused(this->Window.get(), &MainWindow::fileFocused);
  ASSERT_NE(this->open(files[0]), nullptr);
  // A file already open is reported by fileFocused instead of fileOpened, which is why the opened
  // count stays at 3.
  EXPECT_EQ(focused.count(), 1);
  EXPECT_EQ(opened.count(), 3);
  EXPECT_EQ(this->Window->tabs()->count(), 3);
  EXPECT_EQ(this->Window->currentView()->path(), files[0]);
  EXPECT_EQ(this->Window->statusBar()->currentMessage(), "Already open: " + files[0]);
  const QStringList again = this->Window->recentFiles();
  EXPECT_EQ(again.front(), QFileInfo(files[0]).absoluteFilePath());
  EXPECT_EQ(again.count(QFileInfo(files[0]).absoluteFilePath()), 1);
}

TEST_F(ViewerWindow, DroppedAndRecentFilesOpenInTabs)
{
  // A file dropped on the window, as a file manager drops it.
  QMimeData data;
  data.setUrls({ QUrl::fromLocalFile(sample("sample_part.stl")) });
  // The events are built and sent by hand, with no real drag. They hold a pointer to data, which
  // has to outlive both.
  QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(this->Window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QSignalSpy opened(this->Window.get(), &MainWindow::fileOpened);
  QDropEvent drop(QPoint(600, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(this->Window.get(), &drop);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 60000));
  EXPECT_EQ(this->Window->tabs()->tabText(0).toStdString(), "sample_part.stl");

  // File > Open Recent lists it first; choosing it brings its tab to the front, with no second
  // tab, even when another tab is current.
  QMenu* recent = nullptr;
  for (QMenu* menu : this->Window->findChildren<QMenu*>())
  {
    // The title is compared with its mnemonic ampersand, as it is stored in the menu.
    recent = menu->title() == "Open &Recent" ? menu : recent;
  }
  ASSERT_NE(recent, nullptr);
  // The menu is never popped up here, so the signal is emitted by hand to let its listeners
  // prepare the entries before they are read.
  Q_EMIT recent->aboutToShow();
  ASSERT_FALSE(recent->actions().isEmpty());
  // This pointer is used again after another file has been opened, so the action has to live until
  // trigger().
  QAction* first = recent->actions().front();
  EXPECT_EQ(first->text(), QFileInfo(sample("sample_part.stl")).absoluteFilePath());
  ASSERT_NE(this->open(sample("sweep_sample.csv")), nullptr);
  // The second file must be in front, or the return to index 0 below would prove nothing.
  ASSERT_EQ(this->Window->tabs()->currentIndex(), 1);
  QSignalSpy focused(this->Window.get(), &MainWindow::fileFocused);
  first->trigger();
  // Checked without waiting: the switch happens within trigger().
  ASSERT_EQ(focused.count(), 1);
  EXPECT_EQ(this->Window->tabs()->count(), 2);
  EXPECT_EQ(this->Window->tabs()->currentIndex(), 0);

  // Closing a tab closes its view.
  QPointer<FileView> view = this->Window->currentView();
  // Emits the signal that a click on the tab's close button would emit.
  this->Window->tabs()->tabCloseRequested(0);
  EXPECT_EQ(this->Window->tabs()->count(), 1);
  // QPointer turns null when the object is destroyed. No events run in between, so the view must
  // be deleted during the close; a deleteLater() would fail here.
  EXPECT_TRUE(view.isNull());
}

TEST_F(ViewerWindow, SavesTheCurrentViewAsPng)
{
  QString error;
  const QString dir = scratchDir("save");
  // Nothing has been opened yet, so saving must fail with a reason.
  EXPECT_FALSE(this->Window->saveImage(dir + "/none.png", error));
  EXPECT_EQ(error.toStdString(), "no view to save");

  FileView* view = this->open(sample("sample_part.stl"));
  ASSERT_NE(view, nullptr);
  const QString path = dir + "/part.png";
  ASSERT_TRUE(this->Window->saveImage(path, error)) << error.toStdString();
  const QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  // Unlike the pane grabs, the saved picture is compared with the view's logical size, with no
  // pixel ratio applied.
  EXPECT_EQ(saved.size(), view->size());
  EXPECT_GT(countPixels(saved, grey), 20000);

  // A view is open now, so the folder is what fails: it must be reported, not created.
  EXPECT_FALSE(this->Window->saveImage(dir + "/no/such/folder/part.png", error));
  EXPECT_TRUE(error.startsWith("no folder ")) << error.toStdString();
}

} // namespace
} // namespace nori::viewer::test
