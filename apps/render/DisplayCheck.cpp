/*
 * Opens the shared X display, or explains how to run headless; a display that was opened is handed
 * back to closeDisplay.
 */
#include "DisplayCheck.h"

#include "SharedDisplay.h"

#include <cstdlib>

namespace nori::render
{

void* openDisplay(std::string& error)
{
  const std::string hint = "run headless with: xvfb-run -a nori-render FILE -o OUT.png";
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    error = "no X display; " + hint;
    return nullptr;
  }
  void* display = SharedDisplay::Open(error);
  if (!display)
  {
    // Replaces the text from Open so that the message names the display tried.
    error = "no X display at " + std::string(name) + "; " + hint;
    return nullptr;
  }
  SharedDisplay::ShareWithNewRenderWindows();
  return display;
}

void closeDisplay(void* display)
{
  if (display)
  {
    SharedDisplay::Close();
  }
}

} // namespace nori::render
