// Plays the host: one QApplication for the whole run, multisampling off for stable pixels.
#include <QApplication>

#include <vtkOpenGLRenderWindow.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
