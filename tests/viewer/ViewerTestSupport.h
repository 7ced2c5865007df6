#pragma once

#include "FileView.h"
#include "MainWindow.h"

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class vtkRenderer;

namespace nori::viewer::test
{

// A bundled sample's path.
QString sample(const QString& name);
// A fresh folder NAME of the running test under the test output folder, emptied first.
QString scratchDir(const QString& name);
// Writes CONTENT to PATH; false when it cannot.
bool writeFile(const QString& path, const QByteArray& content);

// Pixels of IMAGE for which PREDICATE(r, g, b) holds.
int countPixels(const QImage& image, const std::function<bool(int, int, int)>& predicate);
// Pixels that differ between two images of one size (-1 for different sizes).
int differingPixels(const QImage& a, const QImage& b);
bool saturated(int r, int g, int b);

// Where the world point P shows in PANE, in the Qt widget's coordinates (top-left origin).
QPoint toWidget(RenderPane* pane, const double p[3]);
// A point of the VTK display (bottom-left origin) in the widget's coordinates.
QPoint displayToWidget(RenderPane* pane, double x, double y);

// Sends a mouse event to WIDGET at POS as the window system would: TYPE press, move or
// release, BUTTON the button pressed or released, BUTTONS those held.
void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
  const QPoint& pos);

// A shown viewer window; open() reads a file in it as File > Open does and waits for the tab or
// the refusal.
class ViewerWindow : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  // The view of PATH once it is shown (rendered), or null with REFUSAL set to the message.
  FileView* open(const QString& path, QString* refusal = nullptr);
  template<typename View>
  View* openAs(const QString& path)
  {
    FileView* view = this->open(path);
    return qobject_cast<View*>(view);
  }
  // The refusal dialog the window shows, once it is up; null if none appears.
  QMessageBox* refusalDialog();

  std::unique_ptr<MainWindow> Window;
};

} // namespace nori::viewer::test
