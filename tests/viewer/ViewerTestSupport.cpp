/*
 * Helpers that let the viewer tests drive a real window and judge what it draws. ViewerWindow
 * shows a MainWindow for each test, and its open() turns the window's asynchronous signals into a
 * returned view or null. The mouse helpers then work in widget coordinates: toWidget() projects a
 * world point and hands it to displayToWidget(), whose result goes to mouse(). The pixel counters
 * compare images grabbed before and after such a step.
 */
#include "ViewerTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QVTKOpenGLNativeWidget.h>
#include <cmath>
#include <vtkRenderer.h>

namespace nori::viewer::test
{

QString sample(const QString& name)
{
  return QString(NORI_SAMPLE_DIR) + "/" + name;
}

QString scratchDir(const QString& name)
{
  // One folder per test: ctest runs the tests of this program in parallel processes.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QString owner = test ? QString("%1.%2").arg(test->test_suite_name(), test->name()) : "none";
  // Names of parameterised tests contain slashes, which would otherwise add folder levels:
  // "A/B.C/0" becomes "A_B.C_0".
  owner.replace(QRegularExpression("[^A-Za-z0-9_.]"), "_");
  const QString path = QString(NORI_TEST_OUTPUT_DIR) + "/viewer/" + owner + "/" + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  // A short write counts as failure too.
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

int countPixels(const QImage& image, const std::function<bool(int, int, int)>& predicate)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      const QRgb p = image.pixel(x, y);
      count += predicate(qRed(p), qGreen(p), qBlue(p)) ? 1 : 0;
    }
  }
  return count;
}

int differingPixels(const QImage& a, const QImage& b)
{
  if (a.size() != b.size())
  {
    return -1;
  }
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
  {
    for (int x = 0; x < a.width(); ++x)
    {
      count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
  }
  return count;
}

bool saturated(int r, int g, int b)
{
  // The spread between the strongest and weakest channel tells colour from grey: (200, 30, 30)
  // gives 170 and passes, any grey gives 0.
  return std::max({ r, g, b }) - std::min({ r, g, b }) > 80;
}

QPoint displayToWidget(RenderPane* pane, double x, double y)
{
  // Rows count from opposite ends, hence the flip: in a widget 600 high, display y 0 is row 599
  // and y 599 is row 0.
  return QPoint(static_cast<int>(std::lround(x)),
    pane->widget->height() - 1 - static_cast<int>(std::lround(y)));
}

QPoint toWidget(RenderPane* pane, const double p[3])
{
  double world[4] = { p[0], p[1], p[2], 1 };
  // The projection uses the renderer's current camera, so a point computed before the camera moves
  // is stale.
  pane->renderer->SetWorldPoint(world);
  pane->renderer->WorldToDisplay();
  const double* display = pane->renderer->GetDisplayPoint();
  return displayToWidget(pane, display[0], display[1]);
}

void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
  const QPoint& pos)
{
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  // Delivery is synchronous: the widget's handlers have run when this returns, so callers can
  // check the result at once.
  QApplication::sendEvent(widget, &event);
}

void ViewerWindow::SetUp()
{
  this->Window = std::make_unique<MainWindow>();
  this->Window->resize(1200, 800);
  this->Window->show();
  // A fatal failure here makes GoogleTest skip the test body.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(this->Window.get()));
}

void ViewerWindow::TearDown()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (auto* box = qobject_cast<QMessageBox*>(widget))
    {
      box->close();
    }
  }
  this->Window.reset();
  QApplication::processEvents();
}

FileView* ViewerWindow::open(const QString& path, QString* refusal)
{
  // The spies are connected before openFile(), so that a signal emitted during the call is counted
  // as well.
  QSignalSpy opened(this->Window.get(), &MainWindow::fileOpened);
  QSignalSpy refused(this->Window.get(), &MainWindow::fileRefused);
  QSignalSpy focused(this->Window.get(), &MainWindow::fileFocused);
  this->Window->openFile(path);
  const bool done =
    QTest::qWaitFor([&] { return opened.count() + refused.count() + focused.count() > 0; }, 60000);
  EXPECT_TRUE(done) << "neither opened nor refused: " << path.toStdString();
  // fileFocused also ends the wait and, like fileOpened, leads on to the current view.
  if (refused.count() > 0)
  {
    if (refusal)
    {
      *refusal = refused.front().at(1).toString();
    }
    return nullptr;
  }
  if (!done)
  {
    return nullptr;
  }
  FileView* view = this->Window->currentView();
  // Laid out and drawn at its size before anything reads its pixels.
  QApplication::processEvents();
  if (view)
  {
    view->renderAll();
  }
  return view;
}

QMessageBox* ViewerWindow::refusalDialog()
{
  QMessageBox* found = nullptr;
  // Polls while running the event loop, for up to ten seconds, so the dialog can still appear
  // during the wait.
  const bool up = QTest::qWaitFor(
    [&]
    {
      for (QWidget* widget : QApplication::topLevelWidgets())
      {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
        {
          found = box;
        }
      }
      return found != nullptr;
    },
    10000);
  return up ? found : nullptr;
}

} // namespace nori::viewer::test
