// The viewer's test host: the GL surface format before the QApplication, as nori-viewer sets it,
// multisampling off for stable pixels, and settings (the recent files) in the test output folder.
#include "GLDriverPin.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkOpenGLRenderWindow.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  nori::test::keepGLDriverLoaded();
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  const QString settings = QString(NORI_TEST_OUTPUT_DIR) + "/viewer-settings";
  QDir(settings).removeRecursively();
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("noriPostProcessing");
  QApplication::setApplicationName("nori-viewer-test");
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
