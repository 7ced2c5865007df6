/*
 * Gives VTK its New function and an empty middle-press handler that stops the base class reacting.
 */
#include "MouseInteractorStyle.h"

#include <vtkObjectFactory.h>

namespace nori
{

vtkStandardNewMacro(MouseInteractorStyle);

MouseInteractorStyle::MouseInteractorStyle(QObject* parent)
  : QObject(parent)
{
}

MouseInteractorStyle::~MouseInteractorStyle() = default;

void MouseInteractorStyle::OnMiddleButtonDown() {}

} // namespace nori
