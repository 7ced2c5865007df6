// The scene and the check reporting the tour steps share.
#include "Tour.h"

#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace tour
{
namespace
{
// One total for the whole process: expect raises it, failures reads it and nothing here resets it,
// so it carries across tour steps.
int failureCount = 0;
}

Scene::Scene()
{
  this->window->SetSize(400, 400);
  this->window->SetMultiSamples(0);
  this->window->OffScreenRenderingOn();
  // drawsSomething takes 255 in each colour channel as empty, so another background colour would
  // make an empty scene count as drawn.
  this->renderer->SetBackground(1, 1, 1);
  this->window->AddRenderer(this->renderer);
  this->interactor->SetRenderWindow(this->window);
}

bool Scene::drawsSomething()
{
  this->renderer->ResetCamera();
  this->window->Render();
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(this->window);
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkUnsignedCharArray* pixels =
    vtkUnsignedCharArray::SafeDownCast(grab->GetOutput()->GetPointData()->GetScalars());
  const int components = pixels->GetNumberOfComponents();
  for (vtkIdType i = 0; i < pixels->GetNumberOfTuples(); ++i)
  {
    // Stops at the three colour channels, so an alpha value never counts as drawing.
    for (int c = 0; c < std::min(components, 3); ++c)
    {
      if (pixels->GetValue(i * components + c) != 255)
      {
        return true;
      }
    }
  }
  return false;
}

bool expect(bool condition, const std::string& what)
{
  std::cout << (condition ? "ok: " : "FAILED: ") << what << std::endl;
  if (!condition)
  {
    ++failureCount;
  }
  return condition;
}

int failures()
{
  return failureCount;
}

bool near(double a, double b, double tolerance)
{
  // With tolerance 0.01, 100 and 101 agree, as 1 <= 1.01. Two zeros agree only because of <=;
  // against zero, a nonzero value fails for any tolerance below 1.
  return std::abs(a - b) <= tolerance * std::max(std::abs(a), std::abs(b));
}

} // namespace tour
