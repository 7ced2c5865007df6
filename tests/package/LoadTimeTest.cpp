// A host that links only the library gets the real rendering implementations.
#include "../support/GLDriverPin.h"
#include "CommonFunction.h"

#include <vtkContextDevice2D.h>
#include <vtkInteractorStyleSwitchBase.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkTextRenderer.h>

#include <cstdio>
#include <cstring>

namespace
{
// Checks that VTK's object factories hand out the OpenGL and FreeType classes in a program that
// links only the library. Each result goes through expect, which prints it and counts failures
// here, and main turns the count into the exit code.
int failures = 0;

// Does not stop on a failure, so one run reports all checks.
void expect(bool condition, const char* what)
{
  std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition)
  {
    ++failures;
  }
}
} // namespace

int main()
{
  nori::test::keepGLDriverLoaded();
  // A real host calls into the library; without a call the linker may drop it as unneeded.
  expect(nori::CommonFunction::trim(" nori ") == "nori", "the library is loaded");
  vtkSmartPointer<vtkRenderWindow> window = vtkSmartPointer<vtkRenderWindow>::New();
  expect(window->IsA("vtkOpenGLRenderWindow") != 0, "vtkRenderWindow::New() is an OpenGL2 window");
  std::printf("render window class: %s\n", window->GetClassName());
  // Size and off-screen mode are set before the first Render, which creates the actual window.
  window->SetSize(32, 32);
  window->OffScreenRenderingOn();
  window->Render();
  expect(window->SupportsOpenGL() != 0, "the window renders with OpenGL");

  // A shared instance owned by VTK, so it is held as a plain pointer and not deleted here.
  vtkTextRenderer* text = vtkTextRenderer::GetInstance();
  expect(text != nullptr && text->IsA("vtkMathTextFreeTypeTextRenderer") != 0,
    "a FreeType text renderer is registered");

  vtkSmartPointer<vtkContextDevice2D> device = vtkSmartPointer<vtkContextDevice2D>::New();
  expect(device != nullptr && device->IsA("vtkOpenGLContextDevice2D") != 0,
    "the 2D context device is the OpenGL2 one");

  vtkSmartPointer<vtkInteractorStyleSwitchBase> style =
    vtkSmartPointer<vtkInteractorStyleSwitchBase>::New();
  expect(style != nullptr && style->IsA("vtkInteractorStyleSwitch") != 0,
    "the interactor style switch is the interaction-style one");

  // The 6 is the number of expect calls in main and has to change with them.
  std::printf("%d passed, %d failed\n", 6 - failures, failures);
  return failures == 0 ? 0 : 1;
}
