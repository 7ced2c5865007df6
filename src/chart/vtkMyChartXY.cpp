#include "vtkMyChartXY.h"

#include <vtkAxis.h>
#include <vtkContextMapper2D.h>
#include <vtkContextMouseEvent.h>
#include <vtkContextScene.h>
#include <vtkContextTransform.h>
#include <vtkDataArray.h>
#include <vtkIdTypeArray.h>
#include <vtkMatrix3x3.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlot.h>
#include <vtkPlotLine.h>
#include <vtkTable.h>
#include <vtkTooltipItem.h>
#include <vtkTransform2D.h>

#include <cmath>
#include <limits>

namespace nori
{

namespace
{

constexpr float pickRadius = 5.0f;

// Distance from P to the segment A-B, and the parameter (0 at A, 1 at B) of the nearest point.
double segmentDistance(const double p[2], const double a[2], const double b[2], double& t)
{
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  const double length2 = dx * dx + dy * dy;
  t = length2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2 : 0.0;
  t = std::min(1.0, std::max(0.0, t));
  return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

} // namespace

vtkStandardNewMacro(vtkMyChartXY);

vtkMyChartXY::vtkMyChartXY()
{
  // A right click would otherwise select the sample VTK's own search finds, which highlights a
  // pick the press just dropped; the press handler keeps the highlight on the pick.
  this->SetClickActionToButton(vtkChart::SELECT, vtkContextMouseEvent::NO_BUTTON);
}

vtkMyChartXY::~vtkMyChartXY() = default;

vtkIdType vtkMyChartXY::FindPlotUnder(
  const vtkVector2f& scenePos, float radius, vtkIdType& row, vtkVector2f& location)
{
  vtkIdType found = -1;
  double best = std::numeric_limits<double>::infinity();
  const double p[2] = { scenePos.GetX(), scenePos.GetY() };
  for (vtkIdType i = 0; i < this->GetNumberOfPlots(); ++i)
  {
    vtkPlot* plot = this->GetPlot(i);
    vtkContextTransform* item =
      plot ? vtkContextTransform::SafeDownCast(plot->GetParent()) : nullptr;
    vtkTable* table = plot ? plot->GetInput() : nullptr;
    if (!item || !item->GetTransform() || !plot->GetVisible() || !table)
    {
      continue;
    }
    vtkDataArray* xs =
      plot->GetUseIndexForXSeries()
        ? nullptr
        : vtkDataArray::SafeDownCast(plot->GetData()->GetInputAbstractArrayToProcess(0, table));
    vtkDataArray* ys =
      vtkDataArray::SafeDownCast(plot->GetData()->GetInputAbstractArrayToProcess(1, table));
    if (!ys)
    {
      continue;
    }
    // The plot draws log10 of its values on a logarithmic axis, then maps them to the scene.
    const bool logX = plot->GetXAxis() && plot->GetXAxis()->GetLogScaleActive();
    const bool logY = plot->GetYAxis() && plot->GetYAxis()->GetLogScaleActive();
    vtkMatrix3x3* m = item->GetTransform()->GetMatrix();
    const bool line = vtkPlotLine::SafeDownCast(plot) != nullptr;
    double previous[2] = { 0, 0 };
    bool havePrevious = false;
    double plotBest = std::numeric_limits<double>::infinity();
    vtkIdType plotRow = -1;
    for (vtkIdType r = 0; r < ys->GetNumberOfTuples(); ++r)
    {
      double x = xs ? xs->GetComponent(r, 0) : static_cast<double>(r);
      double y = ys->GetComponent(r, 0);
      x = logX ? std::log10(x) : x;
      y = logY ? std::log10(y) : y;
      if (!std::isfinite(x) || !std::isfinite(y))
      {
        havePrevious = false;
        continue;
      }
      const double s[2] = { m->GetElement(0, 0) * x + m->GetElement(0, 1) * y + m->GetElement(0, 2),
        m->GetElement(1, 0) * x + m->GetElement(1, 1) * y + m->GetElement(1, 2) };
      double distance = std::hypot(p[0] - s[0], p[1] - s[1]);
      vtkIdType nearest = r;
      if (line && havePrevious)
      {
        // A press beside a segment picks the segment's end nearer to the pointer.
        double t = 0;
        const double d = segmentDistance(p, previous, s, t);
        if (d < distance)
        {
          distance = d;
          const double toPrevious = std::hypot(p[0] - previous[0], p[1] - previous[1]);
          const double toThis = std::hypot(p[0] - s[0], p[1] - s[1]);
          nearest = toPrevious < toThis ? r - 1 : r;
        }
      }
      if (distance < plotBest)
      {
        plotBest = distance;
        plotRow = nearest;
      }
      previous[0] = s[0];
      previous[1] = s[1];
      havePrevious = true;
    }
    // Later plots are drawn over earlier ones: at equal distance the later one is the one seen.
    if (plotRow >= 0 && plotBest <= radius && plotBest <= best)
    {
      best = plotBest;
      found = i;
      row = plotRow;
      const double x = xs ? xs->GetComponent(plotRow, 0) : static_cast<double>(plotRow);
      location =
        vtkVector2f(static_cast<float>(x), static_cast<float>(ys->GetComponent(plotRow, 0)));
    }
  }
  return found;
}

bool vtkMyChartXY::MouseButtonPressEvent(const vtkContextMouseEvent& mouse)
{
  const vtkVector2i screen = mouse.GetScreenPos();
  if (screen.GetX() > this->Point1[0] && screen.GetX() < this->Point2[0] &&
      screen.GetY() > this->Point1[1] && screen.GetY() < this->Point2[1] &&
      this->GetNumberOfPlots() > 0)
  {
    vtkIdType row = -1;
    vtkVector2f location;
    const vtkIdType index = this->FindPlotUnder(mouse.GetPos(), pickRadius, row, location);
    if (index >= 0)
    {
      vtkPlot* plot = this->GetPlot(index);
      auto* item = vtkContextTransform::SafeDownCast(plot->GetParent());
      const vtkVector2f pos = mouse.GetPos();
      double in[2] = { pos.GetX(), pos.GetY() };
      double out[2] = { 0.0, 0.0 };
      item->GetTransform()->InverseTransformPoints(in, out, 1);
      const vtkVector2f clicked(static_cast<float>(out[0]), static_cast<float>(out[1]));
      // The highlight follows the pick: a press that drops a pick leaves no sample highlighted.
      for (vtkIdType i = 0; i < this->GetNumberOfPlots(); ++i)
      {
        this->GetPlot(i)->SetSelection(nullptr);
      }
      if (mouse.GetButton() != vtkContextMouseEvent::RIGHT_BUTTON)
      {
        vtkNew<vtkIdTypeArray> selection;
        selection->InsertNextValue(row);
        plot->SetSelection(selection);
      }
      Q_EMIT this->chosenPlotPoint(index, row, mouse);
      Q_EMIT this->currentChosenPoint(location, clicked, mouse);
    }
  }
  return this->vtkChartXY::MouseButtonPressEvent(mouse);
}

bool vtkMyChartXY::MouseMoveEvent(const vtkContextMouseEvent& mouse)
{
  const bool handled = this->vtkChartXY::MouseMoveEvent(mouse);
  vtkTooltipItem* tooltip = this->GetTooltip();
  if (mouse.GetButton() != vtkContextMouseEvent::NO_BUTTON || !tooltip)
  {
    return handled;
  }
  // The tooltip names the sample a press here would pick, by the same search.
  vtkIdType row = -1;
  vtkVector2f location;
  const vtkIdType index = this->FindPlotUnder(mouse.GetPos(), pickRadius, row, location);
  if (index >= 0)
  {
    tooltip->SetPosition(mouse.GetScreenPos().Cast<float>());
    this->SetTooltipInfo(mouse, location.Cast<double>(), row, this->GetPlot(index));
  }
  tooltip->SetVisible(index >= 0);
  if (this->GetScene())
  {
    this->GetScene()->SetDirty(true);
  }
  return handled;
}

} // namespace nori
