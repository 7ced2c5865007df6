/*
 * Turns a press into a pick: the pointer is carried back through each plot's transform, the plot
 * is asked for its nearest point, and the first hit is signalled and selected. The base chart then
 * handles the press, hit or not.
 */
#include "vtkMyChartXY.h"

#include <vtkContextMouseEvent.h>
#include <vtkContextTransform.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix3x3.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlot.h>
#include <vtkTransform2D.h>

#include <cmath>

namespace nori
{

vtkStandardNewMacro(vtkMyChartXY);

vtkMyChartXY::vtkMyChartXY() = default;

vtkMyChartXY::~vtkMyChartXY() = default;

bool vtkMyChartXY::MouseButtonPressEvent(const vtkContextMouseEvent& mouse)
{
  const vtkIdType plotCount = this->GetNumberOfPlots();
  const vtkVector2i screen = mouse.GetScreenPos();
  // The comparisons are strict, so a press exactly on the border of the plot area picks nothing.
  if (screen.GetX() > this->Point1[0] && screen.GetX() < this->Point2[0] &&
      screen.GetY() > this->Point1[1] && screen.GetY() < this->Point2[1] && plotCount > 0)
  {
    for (vtkIdType i = 0; i < plotCount; ++i)
    {
      vtkPlot* plot = this->GetPlot(i);
      vtkContextTransform* item =
        plot ? vtkContextTransform::SafeDownCast(plot->GetParent()) : nullptr;
      // Without a parent transform the pointer cannot be expressed in the plot's coordinates, so
      // such a plot is skipped.
      if (!item || !item->GetTransform())
      {
        continue;
      }
      vtkTransform2D* transform = item->GetTransform();
      const vtkVector2f pos = mouse.GetPos();
      double in[2] = { pos.GetX(), pos.GetY() };
      double out[2] = { 0.0, 0.0 };
      transform->InverseTransformPoints(in, out, 1);
      const vtkVector2f clicked(static_cast<float>(out[0]), static_cast<float>(out[1]));

      // Five pixels expressed in plot units along each axis.
      vtkMatrix3x3* matrix = transform->GetMatrix();
      const float scaleX = static_cast<float>(matrix->GetElement(0, 0));
      const float scaleY = static_cast<float>(matrix->GetElement(1, 1));
      // At a scale of 50 pixels per unit the tolerance is 5 / 50 = 0.1 units; fabs keeps it
      // positive when an axis runs backwards.
      const vtkVector2f tolerance(
        std::fabs(5.0f * (1.0f / scaleX)), std::fabs(5.0f * (1.0f / scaleY)));

      if (!plot->GetVisible())
      {
        continue;
      }
      vtkVector2f location;
      vtkIdType segment = -1;
      const vtkIdType seriesIndex = plot->GetNearestPoint(clicked, tolerance, &location, &segment);
      if (seriesIndex >= 0)
      {
        // Emitted before SetSelection, so a directly connected slot still sees the plot's earlier
        // selection.
        Q_EMIT this->currentChosenPoint(location, clicked, mouse);
        vtkNew<vtkIdTypeArray> selection;
        selection->InsertNextValue(seriesIndex);
        plot->SetSelection(selection);
        // The first plot with a hit wins, even if a later one has a closer point.
        break;
      }
    }
  }
  return this->vtkChartXY::MouseButtonPressEvent(mouse);
}

} // namespace nori
