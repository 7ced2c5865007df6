// Kept apart from the Qt headers: Xlib defines macros (Bool, None, Status) that break them.
#include "DisplayCheck.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace nori::gallery
{

void* openDisplay(std::string& error)
{
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    error = "no X display; run headless with: xvfb-run -a nori-render FILE -o OUT.png";
    return nullptr;
  }
  for (int attempt = 1; attempt <= 8; ++attempt)
  {
    if (Display* display = XOpenDisplay(nullptr))
    {
      return display;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
  }
  error = "no X display at " + std::string(name) +
          "; run headless with: xvfb-run -a nori-render FILE -o OUT.png";
  return nullptr;
}

void closeDisplay(void* display)
{
  if (display)
  {
    XCloseDisplay(static_cast<Display*>(display));
  }
}

} // namespace nori::gallery
