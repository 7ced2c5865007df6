#pragma once

#include <string>

namespace nori::render
{

// The X display of $DISPLAY, opened once and shared by every render window of nori-render (see
// nori::SharedDisplay), so that a busy server is asked for one connection only. VTK's X render
// window aborts the process when it cannot connect, so nori-render opens the display first and
// explains instead. Null with ERROR when there is no display.
void* openDisplay(std::string& error);
// Closes it once the windows are gone.
void closeDisplay(void* display);

} // namespace nori::render
