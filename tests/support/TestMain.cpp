// Plays the host: one QApplication for the whole run, multisampling off for stable pixels.
#include "GLDriverPin.h"

#include <QApplication>

#include <vtkOpenGLRenderWindow.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  // "minimal" rather than "offscreen": the offscreen plugin leaks its screen at exit, which hides
  // real leaks from the leak checker.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "minimal");
  }
  nori::test::keepGLDriverLoaded();
  QApplication app(argc, argv);
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
