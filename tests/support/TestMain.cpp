// Plays the host: one QApplication for the whole run, multisampling off for stable pixels, one X
// connection for every render window of the process, opened at the first window, and VTK's
// parallel loops run on this thread alone.
#include "GLDriverPin.h"
#include "SharedDisplay.h"

// Before Qt: the threading library it includes uses the word Qt defines as a macro (emit).
#include <vtkSMPTools.h>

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
  // The dataset tests read hostile files in forked children. A child is a copy of this thread
  // only: a lock that one of VTK's worker threads held at the fork (the sanitizer allocator's,
  // the C library's) stays locked in the child, which then waits forever. Without workers there
  // is no such lock.
  vtkSMPTools::SetBackend("Sequential");
  nori::test::keepGLDriverLoaded();
  QApplication app(argc, argv);
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  // Many test processes open windows at once on one server: one connection each, asked for
  // again when the server is busy, keeps them inside its client limit and listen queue.
  nori::SharedDisplay::ShareWithNewRenderWindows();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
