// Kept apart from the Qt headers: Xlib defines macros (Bool, None, Status) that break them.
#include "SharedDisplay.h"

#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkVersionMacros.h>
#include <vtkXOpenGLRenderWindow.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace nori
{
namespace
{

// Null until Open succeeds and again after Close; Open uses it to tell whether a connection
// already exists.
Display* sharedConnection = nullptr;

// The creation function VTK calls for each overridden vtkRenderWindow::New(). The display must be
// set before the window is first used, or the window would connect by itself.
vtkObject* newWindowOnSharedDisplay()
{
  vtkXOpenGLRenderWindow* window = vtkXOpenGLRenderWindow::New();
  std::string error;
  if (void* display = SharedDisplay::Open(error))
  {
    window->SetDisplayId(display);
  }
  else
  {
    std::cerr << error << std::endl;
  }
  return window;
}

// Replaces the render window override of VTK's OpenGL module with one that shares the display.
class vtkSharedDisplayFactory : public vtkObjectFactory
{
public:
  static vtkSharedDisplayFactory* New()
  {
    auto* factory = new vtkSharedDisplayFactory;
    // A plain new skips the setup that VTK's standard New macro performs, so it is done here.
    factory->InitializeObjectBase();
    return factory;
  }
  vtkTypeMacro(vtkSharedDisplayFactory, vtkObjectFactory);
  // VTK compares this with its own version when the factory is registered.
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "X render windows on one shared display"; }

protected:
  vtkSharedDisplayFactory()
  {
    this->RegisterOverride("vtkRenderWindow", "vtkXOpenGLRenderWindow",
      "X render window on the shared display", 1, &newWindowOnSharedDisplay);
  }
};

} // namespace

void* SharedDisplay::Open(std::string& error, int attempts)
{
  if (sharedConnection)
  {
    return sharedConnection;
  }
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    error = "no X display: DISPLAY is not set (run under Xvfb, e.g. xvfb-run -a)";
    return nullptr;
  }
  for (int attempt = 1; attempt <= attempts; ++attempt)
  {
    sharedConnection = XOpenDisplay(nullptr);
    if (sharedConnection)
    {
      return sharedConnection;
    }
    // The wait grows with each failure and none follows the last: 3 attempts sleep 100 + 200 = 300
    // ms in total.
    if (attempt < attempts)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
  }
  error = "cannot open X display " + std::string(name) + " after " + std::to_string(attempts) +
          " attempts (server not running, or at its client limit)";
  return nullptr;
}

bool SharedDisplay::ShareWithNewRenderWindows()
{
  static bool installed = false;
  if (installed)
  {
    return true;
  }
  // Only where VTK would make an X window anyway.
  vtkSmartPointer<vtkRenderWindow> probe =
    vtkSmartPointer<vtkRenderWindow>::Take(vtkRenderWindow::New());
  if (!vtkXOpenGLRenderWindow::SafeDownCast(probe))
  {
    return false;
  }
  probe = nullptr;
  // Switches off the overrides registered so far. This must come before RegisterFactory, or the
  // new factory's override would be disabled too.
  vtkObjectFactory::SetAllEnableFlags(0, "vtkRenderWindow");
  vtkSmartPointer<vtkSharedDisplayFactory> factory =
    vtkSmartPointer<vtkSharedDisplayFactory>::Take(vtkSharedDisplayFactory::New());
  // VTK takes its own reference to the factory, so it outlives the local smart pointer.
  vtkObjectFactory::RegisterFactory(factory);
  installed = true;
  return true;
}

void SharedDisplay::Close()
{
  if (sharedConnection)
  {
    XCloseDisplay(sharedConnection);
    // Reset so that a later Open connects again instead of returning a closed display.
    sharedConnection = nullptr;
  }
}

} // namespace nori
