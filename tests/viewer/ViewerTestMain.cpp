// The viewer's test host: the GL surface format before the QApplication, as nori-viewer sets it,
// multisampling off for stable pixels, and settings (the recent files) in the test output folder.
#include "GLDriverPin.h"
#include "LeakCheck.h"

// Before Qt: the threading library it includes uses the word Qt defines as a macro (emit).
#include <vtkSMPTools.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSurfaceFormat>
#include <QThreadPool>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkOpenGLRenderWindow.h>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char** argv)
{
  // The command tests start nori-viewer in forked children; as in the suite's test host, VTK's
  // parallel loops run on this thread, so that no worker holds a lock at a fork.
  vtkSMPTools::SetBackend("Sequential");
  nori::test::keepGLDriverLoaded();
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  // One settings folder per process: ctest runs the tests in parallel, each its own recent files.
  const QString settings =
    QString(NORI_TEST_OUTPUT_DIR) + "/viewer-settings/" + QString::number(getpid());
  QDir(settings).removeRecursively();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("noriPostProcessing");
  QApplication::setApplicationName("nori-viewer-test");
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // The readers' worker threads end before the process does, so that the leak checker finds
  // no thread half-way.
  QThreadPool::globalInstance()->waitForDone();
  QDir(settings).removeRecursively();
  return status;
}
