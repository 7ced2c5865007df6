#pragma once

// The README's tour, one function per family, in the order a host calls them. Each runs its
// snippet in a scene of its own and reports what it checked.

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <string>

class vtkPointSet;
class vtkTable;

namespace tour
{

// An offscreen window with one white renderer and an interactor, as a host's view would have.
struct Scene
{
  Scene();
  // True when the rendered window holds a pixel that is not the background.
  bool drawsSomething();

  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindowInteractor> interactor;
};

// Prints "ok: WHAT" or "FAILED: WHAT" and counts the failures.
bool expect(bool condition, const std::string& what);
int failures();

// True when A and B agree to a relative TOLERANCE (of the larger magnitude).
bool near(double a, double b, double tolerance);

vtkSmartPointer<vtkTable> tabular();
void chart(vtkTable* lines);
void pattern();
void smith();
void network();
void smithNetwork();
vtkSmartPointer<vtkPointSet> dataset();
void field(vtkPointSet* data);
void firstPicture(vtkPointSet* data);

} // namespace tour
