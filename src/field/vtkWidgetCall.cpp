#include "vtkWidgetCall.h"

#include <vtkBoxWidget.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneWidget.h>
#include <vtkPlanes.h>

namespace nori
{

namespace
{
constexpr auto noWidgetType = static_cast<vtkWidgetCall::CallbackWidgetType>(-1);
}

vtkStandardNewMacro(vtkWidgetCall);

vtkWidgetCall::vtkWidgetCall()
  : callbackWidgetType(noWidgetType)
  , planeFunction(nullptr)
  , planesFunction(nullptr)
{
}

// vtkCommand's own copy constructor leaves the reference count and the weak-pointer list of
// vtkObjectBase uninitialised, so the copy is built on the default constructor instead and takes
// the command flags by hand.
vtkWidgetCall::vtkWidgetCall(const vtkWidgetCall& other)
  : vtkCommand()
  , callbackWidgetType(other.callbackWidgetType)
  , planeFunction(other.planeFunction)
  , planesFunction(other.planesFunction)
{
  this->InitializeObjectBase();
  this->AbortFlag = other.AbortFlag;
  this->PassiveObserver = other.PassiveObserver;
}

vtkWidgetCall& vtkWidgetCall::operator=(const vtkWidgetCall& other)
{
  this->callbackWidgetType = other.callbackWidgetType;
  this->planeFunction = other.planeFunction;
  this->planesFunction = other.planesFunction;
  return *this;
}

// The members are plain values and borrowed pointers: moving is copying.
vtkWidgetCall::vtkWidgetCall(vtkWidgetCall&& other)
  : vtkWidgetCall(static_cast<const vtkWidgetCall&>(other))
{
}

vtkWidgetCall& vtkWidgetCall::operator=(vtkWidgetCall&& other)
{
  return *this = static_cast<const vtkWidgetCall&>(other);
}

vtkWidgetCall::~vtkWidgetCall() = default;

void vtkWidgetCall::SetCallbackWidgetType(CallbackWidgetType type)
{
  this->callbackWidgetType = type;
}

void vtkWidgetCall::Execute(vtkObject* caller, unsigned long, void*)
{
  switch (this->callbackWidgetType)
  {
    case CallbackBox:
    {
      vtkBoxWidget* box = vtkBoxWidget::SafeDownCast(caller);
      if (box && this->planesFunction)
      {
        box->GetPlanes(this->planesFunction);
      }
      break;
    }
    case CallbackPlane:
    {
      vtkPlaneWidget* planeWidget = vtkPlaneWidget::SafeDownCast(caller);
      if (planeWidget && this->planeFunction)
      {
        planeWidget->GetPlane(this->planeFunction);
      }
      break;
    }
    default:
      break;
  }
}

} // namespace nori
