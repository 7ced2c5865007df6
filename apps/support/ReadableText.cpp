#include "ReadableText.h"

#include <vtkAxis.h>
#include <vtkChartXY.h>
#include <vtkPolarAxesActor.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkTextProperty.h>
#include <vtkTextRenderer.h>

#include <algorithm>
#include <cmath>

namespace nori::app
{
namespace
{

// The representation that places BAR in RENDERER (a scalar bar widget's), if there is one.
vtkScalarBarRepresentation* placing(vtkScalarBarActor* bar, vtkRenderer* renderer)
{
  vtkPropCollection* props = renderer ? renderer->GetViewProps() : nullptr;
  if (!props)
  {
    return nullptr;
  }
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp())
  {
    auto* representation = vtkScalarBarRepresentation::SafeDownCast(prop);
    if (representation && representation->GetScalarBarActor() == bar)
    {
      return representation;
    }
  }
  return nullptr;
}

} // namespace

int readableFontSize(int width)
{
  return std::max(12, static_cast<int>(std::ceil(11.0 * width / 400.0)));
}

void makeScalarBarReadable(vtkScalarBarActor* bar, vtkRenderer* renderer, int width)
{
  const int size = readableFontSize(width);
  bar->UnconstrainedFontSizeOn();
  bar->SetNumberOfLabels(5);
  bar->SetLabelFormat("%.3g");
  for (vtkTextProperty* text : { bar->GetLabelTextProperty(), bar->GetTitleTextProperty() })
  {
    text->SetFontSize(size);
    text->SetColor(0.1, 0.1, 0.1);
    text->ShadowOff();
    text->ItalicOff();
  }
  bar->GetTitleTextProperty()->BoldOn();

  vtkScalarBarRepresentation* representation = placing(bar, renderer);
  double* position = representation ? representation->GetPosition() : bar->GetPosition();
  // Labels on the side facing the picture's middle, where there is room for them.
  if (position[0] > 0.5)
  {
    bar->SetTextPositionToPrecedeScalarBar();
  }
  else
  {
    bar->SetTextPositionToSucceedScalarBar();
  }
  // The title is centred over the bar: a bar near an edge moves in until its title fits.
  int box[4] = { 0, 0, 0, 0 };
  if (!representation || !bar->GetTitle() ||
      !vtkTextRenderer::GetInstance()->GetBoundingBox(
        bar->GetTitleTextProperty(), bar->GetTitle(), box, 72))
  {
    return;
  }
  // VTK centres it over the bar itself, which stands at the box's outer side; the outer edge
  // is taken as the centre, which keeps the title inside whatever the bar ratio.
  const double halfTitle = 0.5 * (box[1] - box[0]) + 4.0;
  const double boxWidth = representation->GetPosition2()[0] * width;
  double left = position[0] * width;
  if (position[0] > 0.5)
  {
    left = std::min(left, width - halfTitle - boxWidth);
  }
  else
  {
    left = std::max(left, halfTitle);
  }
  representation->SetPosition(left / width, position[1]);
}

void makeChartAxesReadable(vtkChartXY* chart, int width)
{
  const int size = readableFontSize(width);
  for (int side : { vtkAxis::LEFT, vtkAxis::BOTTOM })
  {
    vtkAxis* axis = chart->GetAxis(side);
    axis->GetLabelProperties()->SetFontSize(size - 2);
    axis->GetTitleProperties()->SetFontSize(size);
  }
}

void placePolarAxisTitle(vtkPolarAxesActor* axes, const std::string& title)
{
  axes->SetPolarAxisTitle(title.c_str());
  axes->SetPolarAxisTitleLocation(vtkPolarAxesActor::VTK_TITLE_EXTERN);
}

} // namespace nori::app
