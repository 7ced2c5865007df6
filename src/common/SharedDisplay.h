#pragma once

#include "noriExport.h"

#include <string>

namespace nori
{

/// One connection to the X display of $DISPLAY for every VTK render window of the process.
///
/// VTK's X render window opens a connection of its own for each window and aborts the process
/// when the server does not answer at once. A process that makes many windows, next to others
/// doing the same on one busy server, then runs into the server's client limit or its listen
/// queue. A host (a test runner, a batch renderer) calls ShareWithNewRenderWindows once at start;
/// the display is then opened at the first window, with retries and a clear message, and handed
/// to every window made through vtkRenderWindow::New(), VTK's own classes included.
///
/// Windows embedded in Qt widgets (vtkGenericOpenGLRenderWindow) are not concerned.
class NORI_EXPORT SharedDisplay
{
public:
  /// The shared connection (an X Display*), opened on the first call. A server that refuses (too
  /// many clients at once, still starting) is asked again for about ATTEMPTS x ATTEMPTS / 20
  /// seconds (8 attempts: 3.6 s). Null with ERROR, one line naming the display, when there is
  /// none; a later call tries again. Owned here: windows given it never close it.
  static void* Open(std::string& error, int attempts = 8);

  /// Makes every render window created from now on by vtkRenderWindow::New() an X render window
  /// on the shared connection, opened at the first such window. When it cannot be opened the
  /// message goes to standard error and the window is left to open its own. Calling it again
  /// does nothing; false when VTK's X render window is not the one the process would create.
  static bool ShareWithNewRenderWindows();

  /// Closes the shared connection. Only for a host that has destroyed all its windows.
  static void Close();
};

} // namespace nori
