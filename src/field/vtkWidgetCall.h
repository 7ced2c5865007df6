#pragma once

#include "noriExport.h"

#include <vtkCommand.h>

class vtkPlane;
class vtkPlanes;

namespace nori
{

// Observer of the cutter's plane and box widgets: on every interaction event it copies the
// widget's current plane (or the box's six face planes) into the implicit function that the
// cutter cuts with, so the cut follows the widget at the next render.
class NORI_EXPORT vtkWidgetCall : public vtkCommand
{
public:
  vtkTypeMacro(vtkWidgetCall, vtkCommand);
  // A new callback with a reference count of one, the VTK way; the caller owns that reference.
  static vtkWidgetCall* New();

  // A fixed underlying type keeps every int a valid value, so an unknown type can be stored and
  // is simply ignored by Execute.
  enum CallbackWidgetType : int
  {
    CallbackBox = 0,
    CallbackPlane = 1
  };

  //@{
  // Copies and moves take the three members and the abort and passive flags; the copy starts
  // with a reference count of its own (use new, then Delete or a smart pointer).
  vtkWidgetCall(const vtkWidgetCall& other);
  vtkWidgetCall& operator=(const vtkWidgetCall& other);
  vtkWidgetCall(vtkWidgetCall&& other);
  vtkWidgetCall& operator=(vtkWidgetCall&& other);
  //@}

  //@{
  // The widget kind whose events Execute handles.
  void SetCallbackWidgetType(CallbackWidgetType type);
  CallbackWidgetType GetCallbackWidgetType() const { return this->callbackWidgetType; }
  //@}

  // CallbackBox: CALLER must be a vtkBoxWidget, its faces go to planesFunction. CallbackPlane:
  // CALLER must be a vtkPlaneWidget, its plane goes to planeFunction. Anything else (no type set
  // yet, a caller of another kind, a missing target) does nothing. EVENTID and CALLDATA are
  // ignored.
  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  // Until SetCallbackWidgetType is called this holds a value that is neither widget.
  CallbackWidgetType callbackWidgetType;
  //@{
  // Targets filled by Execute; not owned (the cutter owns them and sets these directly).
  vtkPlane* planeFunction;
  vtkPlanes* planesFunction;
  //@}

protected:
  vtkWidgetCall();
  ~vtkWidgetCall() override;
};

} // namespace nori
