/*
 * Finds the marker nearest to a mouse press, measured in display pixels, and shows its derived
 * values in a caption with a halo. The interactor calls onPress, which sends a left press to
 * selectAt and a right press to clear; selectAt projects the markers of the visible curves, and
 * show updates the actors and notifies the host. A flag tells whether a readout is up, while the
 * last values outlive its removal. Picking needs a renderer, whose camera and size it reads at
 * each press.
 */
#include "SmithChartReadout.h"

#include "SmithChartNetworkProvider.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <array>
#include <cmath>
#include <limits>

namespace nori
{
namespace
{
// Ahead of the interactor style (priority 0), so a press that selects can stop there.
constexpr float PressPriority = 1.0f;
// Pixels between the marker and the nearest corner of the caption.
constexpr int CaptionOffset = 12;
// The halo sits just behind the chart plane, so the marker itself stays on top of it.
constexpr double HaloDepth = -0.01;
} // namespace

SmithChartReadout::SmithChartReadout(QObject* parent)
  : QObject(parent)
  , pressCommand(vtkSmartPointer<vtkCallbackCommand>::New())
  , caption(vtkSmartPointer<vtkTextActor>::New())
  , highlight(vtkSmartPointer<vtkActor>::New())
  , tolerance(6.0)
  , shown(false)
{
  // The callback is static and gets this object as a raw pointer through the client data, so the
  // command must be detached from the interactor before the object dies.
  this->pressCommand->SetCallback(&SmithChartReadout::onPress);
  this->pressCommand->SetClientData(this);

  vtkTextProperty* text = this->caption->GetTextProperty();
  text->SetFontFamilyToArial();
  text->SetFontSize(13);
  text->SetColor(0.0, 0.0, 0.0);
  text->SetBackgroundColor(1.0, 1.0, 0.8);
  text->SetBackgroundOpacity(1.0);
  text->SetFrame(1);
  text->SetFrameColor(0.3, 0.3, 0.3);
  text->SetFrameWidth(1);
  // The position is an offset in display pixels from a reference point in world coordinates. The
  // caption therefore follows its marker when the camera moves, while the gap between them stays
  // the same on screen.
  this->caption->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
  vtkNew<vtkCoordinate> anchor;
  anchor->SetCoordinateSystemToWorld();
  this->caption->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
  this->caption->SetPickable(0);
  this->caption->SetVisibility(0);

  vtkNew<vtkPoints> haloPoint;
  // The point stays at the local origin and only the actor is moved: a position of (0.3, 0.4, 0)
  // draws the halo at (0.3, 0.4, -0.01).
  haloPoint->InsertNextPoint(0.0, 0.0, HaloDepth);
  vtkNew<vtkCellArray> vertex;
  const vtkIdType id = 0;
  vertex->InsertNextCell(1, &id);
  vtkNew<vtkPolyData> halo;
  halo->SetPoints(haloPoint);
  halo->SetVerts(vertex);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(halo);
  this->highlight->SetMapper(mapper);
  this->highlight->GetProperty()->SetColor(0.1, 0.1, 0.1);
  // Twice the provider's default marker size of 8, which leaves a dark ring about 4 pixels wide
  // round the marker.
  this->highlight->GetProperty()->SetPointSize(16);
  this->highlight->SetPickable(0);
  this->highlight->SetVisibility(0);
}

SmithChartReadout::~SmithChartReadout()
{
  // Stops the presses first, as the interactor may outlive this object; then takes the caption and
  // halo out of the renderer, which would otherwise go on holding them.
  this->setInteractor(nullptr);
  this->setRenderer(nullptr);
}

void SmithChartReadout::setRenderer(vtkRenderer* target)
{
  // Visibility is left alone, so a readout that is shown moves to the new renderer with its
  // actors. Null just detaches them.
  if (this->renderer)
  {
    this->renderer->RemoveActor2D(this->caption);
    this->renderer->RemoveActor(this->highlight);
  }
  this->renderer = target;
  if (this->renderer)
  {
    this->renderer->AddActor(this->highlight);
    this->renderer->AddActor2D(this->caption);
  }
}

void SmithChartReadout::setInteractor(vtkRenderWindowInteractor* target)
{
  if (this->interactor)
  {
    // Removing by command drops both the left and the right press registration in one call.
    this->interactor->RemoveObserver(this->pressCommand);
  }
  this->interactor = target;
  if (this->interactor)
  {
    this->interactor->AddObserver(
      vtkCommand::LeftButtonPressEvent, this->pressCommand, PressPriority);
    this->interactor->AddObserver(
      vtkCommand::RightButtonPressEvent, this->pressCommand, PressPriority);
  }
}

void SmithChartReadout::addCurve(SmithChartNetworkProvider* curve)
{
  if (curve)
  {
    this->curves.push_back(curve);
  }
}

void SmithChartReadout::removeCurves()
{
  // Done first, so the host hears that the readout has gone and no caption remains for a curve
  // that may be destroyed once detached.
  this->clear();
  this->curves.clear();
}

void SmithChartReadout::setPickTolerance(double pixels)
{
  // Zero is allowed and accepts only a marker projected exactly onto the pressed position.
  if (std::isfinite(pixels) && pixels >= 0.0)
  {
    this->tolerance = pixels;
  }
}

bool SmithChartReadout::selectAt(int x, int y)
{
  if (!this->renderer)
  {
    return false;
  }
  // Project every marker once through the camera matrix rather than point by point through the
  // renderer, which recomputes that matrix for each call.
  vtkMatrix4x4* matrix = this->renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(
    this->renderer->GetTiledAspectRatio(), -1.0, 1.0);
  const int* size = this->renderer->GetSize();
  const int* origin = this->renderer->GetOrigin();
  // Distances are compared squared, which saves the square root: the default tolerance of 6 pixels
  // starts the search at 36.
  double best = this->tolerance * this->tolerance;
  int bestCurve = -1;
  size_t bestIndex = 0;
  std::array<double, 2> bestPixel = { 0.0, 0.0 };
  for (size_t c = 0; c < this->curves.size(); ++c)
  {
    SmithChartNetworkProvider* curve = this->curves[c];
    // Hidden markers cannot be picked, but their curve still counts in the numbering, so hiding
    // one does not renumber the others.
    if (!curve->getMarkersActor()->GetVisibility())
    {
      continue;
    }
    const std::vector<std::complex<double>>& gamma = curve->getReflections();
    for (size_t i = 0; i < gamma.size(); ++i)
    {
      const double in[4] = { gamma[i].real(), gamma[i].imag(), 0.0, 1.0 };
      double view[4];
      matrix->MultiplyPoint(in, view);
      // The perspective divide below needs a nonzero w; a point without one has no place on the
      // screen.
      if (view[3] == 0.0)
      {
        continue;
      }
      // Maps view coordinates from -1 to 1 onto the renderer's pixels: 0.5 in a renderer 800 wide
      // with origin 0 gives (0.5 + 1) * 0.5 * 800 = 600. Adding the origin makes the result
      // comparable with the press, which is in window pixels.
      const double px = origin[0] + (view[0] / view[3] + 1.0) * 0.5 * size[0];
      const double py = origin[1] + (view[1] / view[3] + 1.0) * 0.5 * size[1];
      const double distance = (px - x) * (px - x) + (py - y) * (py - y);
      // Equality lets in a marker exactly at the tolerance. After the first hit the limit shrinks
      // to the best distance so far.
      if (distance <= best)
      {
        // Strictly nearer wins, so of two markers at one spot the first attached curve's stays.
        if (bestCurve < 0 || distance < best)
        {
          best = distance;
          bestCurve = static_cast<int>(c);
          bestIndex = i;
          bestPixel = { px, py };
        }
      }
    }
  }
  if (bestCurve < 0)
  {
    return false;
  }
  SmithChartNetworkProvider* curve = this->curves[static_cast<size_t>(bestCurve)];
  const std::complex<double> gamma = curve->getReflections()[bestIndex];
  SmithChartReadoutValues picked = makeSmithChartReadout(
    curve->getFrequencies()[bestIndex], gamma, curve->getReferenceImpedance());
  picked.curve = bestCurve;
  picked.index = bestIndex;
  // The caption opens towards the middle of the renderer, so it stays inside the window.
  this->show(picked, gamma.real(), gamma.imag(), bestPixel[0] > origin[0] + 0.5 * size[0],
    bestPixel[1] > origin[1] + 0.5 * size[1]);
  return true;
}

void SmithChartReadout::show(
  const SmithChartReadoutValues& picked, double x, double y, bool right, bool top)
{
  this->values = picked;
  this->shown = true;
  this->caption->SetInput(formatSmithChartReadout(picked).c_str());
  this->caption->GetPositionCoordinate()->GetReferenceCoordinate()->SetValue(x, y, 0.0);
  vtkTextProperty* text = this->caption->GetTextProperty();
  text->SetJustification(right ? VTK_TEXT_RIGHT : VTK_TEXT_LEFT);
  text->SetVerticalJustification(top ? VTK_TEXT_TOP : VTK_TEXT_BOTTOM);
  // The offset points the same way as the justification. For a marker at the upper right, the
  // caption's top right corner lies 12 pixels left of and 12 below the marker.
  this->caption->GetPositionCoordinate()->SetValue(
    right ? -CaptionOffset : CaptionOffset, top ? -CaptionOffset : CaptionOffset);
  this->caption->SetVisibility(1);
  this->highlight->SetPosition(x, y, 0.0);
  this->highlight->SetVisibility(1);
  // Emitted last, so a connected slot already finds the new values, caption and halo in place.
  Q_EMIT this->readoutChanged(this->values);
}

bool SmithChartReadout::clear()
{
  // The result tells onPress whether to consume the press; with no readout up, a right press goes
  // on to the interactor style.
  if (!this->shown)
  {
    return false;
  }
  // Reset before the signal, so a slot that calls clear() again gets false instead of a second
  // signal.
  this->shown = false;
  this->caption->SetVisibility(0);
  this->highlight->SetVisibility(0);
  Q_EMIT this->readoutCleared();
  return true;
}

bool SmithChartReadout::hasReadout() const
{
  return this->shown;
}

const SmithChartReadoutValues& SmithChartReadout::currentReadout() const
{
  return this->values;
}

vtkTextActor* SmithChartReadout::getCaptionActor()
{
  return this->caption;
}

vtkActor* SmithChartReadout::getHighlightActor()
{
  return this->highlight;
}

void SmithChartReadout::onPress(vtkObject* caller, unsigned long event, void* self, void*)
{
  auto* readout = static_cast<SmithChartReadout*>(self);
  auto* interactor = vtkRenderWindowInteractor::SafeDownCast(caller);
  if (!interactor)
  {
    return;
  }
  const int* position = interactor->GetEventPosition();
  const bool acted = event == vtkCommand::LeftButtonPressEvent
                       ? readout->selectAt(position[0], position[1])
                       : readout->clear();
  if (acted)
  {
    // Keeps observers of lower priority, the interactor style among them, from seeing this press.
    // The render is then requested here, because the changed actors do not redraw by themselves.
    readout->pressCommand->SetAbortFlag(1);
    interactor->Render();
  }
}

} // namespace nori
