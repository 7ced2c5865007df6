/*
 * Swallows middle-button presses and, when the pointer leaves, walks the scene's top-level items
 * to hide chart tooltips, rendering at most once however many were showing.
 */
#include "MouseInteractorStyle.h"

#include <vtkChartXY.h>
#include <vtkContextScene.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTooltipItem.h>

namespace nori
{

vtkStandardNewMacro(MouseInteractorStyle);

MouseInteractorStyle::MouseInteractorStyle(QObject* parent)
  : QObject(parent)
{
}

MouseInteractorStyle::~MouseInteractorStyle() = default;

void MouseInteractorStyle::OnMiddleButtonDown() {}

void MouseInteractorStyle::OnLeave()
{
  vtkContextScene* scene = this->GetScene();
  if (!scene)
  {
    return;
  }
  bool hidden = false;
  for (unsigned int i = 0; i < scene->GetNumberOfItems(); ++i)
  {
    // An item that is not a vtkChartXY casts to null and is passed over.
    auto* chart = vtkChartXY::SafeDownCast(scene->GetItem(i));
    vtkTooltipItem* tooltip = chart ? chart->GetTooltip() : nullptr;
    if (tooltip && tooltip->GetVisible())
    {
      tooltip->SetVisible(false);
      hidden = true;
    }
  }
  if (hidden)
  {
    // Hiding alone repaints nothing: the dirty mark must precede Render, and without an interactor
    // the change waits for the next render.
    scene->SetDirty(true);
    if (this->Interactor)
    {
      this->Interactor->Render();
    }
  }
}

} // namespace nori
