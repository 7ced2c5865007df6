/*
 * Draws chosen phi columns of a pattern table as coloured curves on a polar frame, with a legend
 * and a matching camera. A build first removes the earlier curves, optionally converts the table
 * to levels above a floor, resolves the requested phis to columns and their opposite halves, then
 * picks an axis start and a shift that keep radii from going negative. The curves are made before
 * the frame because the largest drawn radius sets its size. Props and the renderer are remembered
 * between builds, so that the next build or clear() can take out just what was added.
 */
#include "PolarCuts.h"

#include "MessageText.h"
#include "PatternOverlay.h"
#include "ReadableText.h"
#include "ResultLineSelection.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolarAxesActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkVariant.h>

#include <QList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <sstream>

namespace nori::app
{
namespace
{
const double palette[][3] = { { 0.85, 0.1, 0.1 }, { 0.1, 0.25, 0.85 }, { 0.1, 0.6, 0.2 },
  { 0.9, 0.55, 0.0 }, { 0.55, 0.2, 0.7 }, { 0.0, 0.6, 0.65 } };
constexpr int paletteSize = sizeof(palette) / sizeof(palette[0]);

std::string number(double value)
{
  return MessageText::Number(value);
}

std::string numberList(const std::vector<double>& values)
{
  return MessageText::NumberList(values);
}

// Position of the first value that SameValue accepts as equal to the wanted one, or -1 when there
// is none.
int indexOfValue(const std::vector<double>& values, double wanted)
{
  for (size_t i = 0; i < values.size(); ++i)
  {
    if (ResultLineSelection::SameValue(values[i], wanted))
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The log view of a pattern table: every value as its level above a floor, 10 log10(v / floor),
// so that the radius stays positive; values at or below the floor sit on it. The floor is the
// smallest positive value, or the peak less DYNAMICRANGEDB when that is higher. FLOORDB
// receives 10 log10(floor) for the axis labels.
bool logTable(
  vtkTable* in, vtkTable* out, double dynamicRangeDb, double& floorDb, std::string& error)
{
  // Starts at infinity so that a table without a positive value is recognised after the scan. NaN
  // fails both comparisons and infinity is never below the floor, so neither can become the floor;
  // the peak skips them too.
  double floor = std::numeric_limits<double>::infinity();
  double peak = 0;
  for (vtkIdType c = 1; c < in->GetNumberOfColumns(); ++c)
  {
    for (vtkIdType r = 0; r < in->GetNumberOfRows(); ++r)
    {
      const double v = in->GetValue(r, c).ToDouble();
      if (v > 0 && v < floor)
      {
        floor = v;
      }
      peak = std::max(peak, std::isfinite(v) ? v : 0.0);
    }
  }
  if (!std::isfinite(floor))
  {
    error = "has no positive value for the log view";
    return false;
  }
  if (dynamicRangeDb > 0)
  {
    // With a peak of 100 and a range of 30 dB the floor is at least 0.1, so a smallest value of
    // 0.001 no longer stretches the axis.
    floor = std::max(floor, peak * std::pow(10.0, -dynamicRangeDb / 10));
  }
  floorDb = 10 * std::log10(floor);
  // With a floor of 0.1, a value of 10 becomes 20 dB and 0.05 becomes 0. NaN fails the comparison
  // and also lands on 0.
  mapPatternValues(
    in, out, [floor](double v) { return v > floor ? 10 * std::log10(v / floor) : 0.0; });
  return true;
}
} // namespace

vtkSmartPointer<vtkActor> cutLine(vtkPoints* points, bool mirror, const double colour[3])
{
  vtkNew<vtkPoints> drawn;
  vtkNew<vtkCellArray> line;
  // The cell's point count has to be declared before its points are inserted.
  line->InsertNextCell(points->GetNumberOfPoints());
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    double p[3];
    points->GetPoint(i, p);
    line->InsertCellPoint(drawn->InsertNextPoint(p[0], mirror ? -p[1] : p[1], 0.001));
  }
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(drawn);
  polyData->SetLines(line);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(polyData);
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
  actor->GetProperty()->SetLineWidth(3);
  return actor;
}

// A legend swatch: a line LENGTH pixels long from display point (X, Y), as wide as a cut's line.
vtkSmartPointer<vtkActor2D> swatch(int x, int y, int length, const double colour[3])
{
  // The 2D mapper has no transform set, so these coordinates are taken as pixels of the viewport.
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(x, y, 0);
  points->InsertNextPoint(x + length, y, 0);
  vtkNew<vtkCellArray> line;
  line->InsertNextCell(2);
  line->InsertCellPoint(0);
  line->InsertCellPoint(1);
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(points);
  polyData->SetLines(line);
  vtkNew<vtkPolyDataMapper2D> mapper;
  mapper->SetInputData(polyData);
  auto actor = vtkSmartPointer<vtkActor2D>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(colour[0], colour[1], colour[2]);
  actor->GetProperty()->SetLineWidth(4);
  return actor;
}

void framePolarAxes(PolarCoordinateSystemActorGenerator& axes, vtkRenderer* renderer,
  double minimum, double radius, const std::string& title, double aspect)
{
  axes.resetPolarSystemActor();
  vtkPolarAxesActor* polar = axes.getCoordinatePolarSystemActor();
  polar->SetMaximumRadius(radius);
  // Geometry runs from 0 to the radius while the labels run from the minimum: a minimum of -10 and
  // a radius of 15 label the axis -10 to 5.
  axes.setCustomPolarAxisRange(minimum, minimum + radius);
  placePolarAxisTitle(polar, title);
  double bounds[6] = { -radius, radius, -radius, radius, 0, 0 };
  axes.setBoundary(bounds);
  vtkCamera* camera = renderer->GetActiveCamera();
  axes.setCamera(camera);
  // The axes stay in their renderer from one build to the next: taken out, they would drop their
  // graphics resources and not draw again.
  if (!renderer->HasViewProp(polar))
  {
    renderer->AddViewProp(polar);
  }
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 10);
  camera->SetViewUp(0, 1, 0);
  // The parallel scale is half the view's height in world units, and 1.15 leaves a margin for
  // labels. In a view taller than wide the width is the limit: radius 20 at aspect 0.5 gives 46,
  // hence a half width of 23.
  camera->SetParallelScale(radius * 1.15 * std::max(1.0, 1.0 / aspect));
  renderer->ResetCameraClippingRange(bounds);
  axes.Update();
}

double niceCeiling(double value)
{
  // Written as a negation so that NaN also returns 1 and does not reach the logarithm.
  if (!(value > 0))
  {
    return 1;
  }
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : { 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0 })
  {
    // For 23 the power is 10 and the first step that reaches it is 2.5, giving 25; 85 needs the
    // last step and gives 100. The tiny tolerance keeps a value that rounding left just above a
    // round number from jumping to the next step.
    if (step * power >= value * (1 - 1e-12))
    {
      return step * power;
    }
  }
  return 10 * power;
}

int PolarCuts::maximumCuts()
{
  return paletteSize;
}

const double* PolarCuts::cutColour(int n)
{
  // The second modulo brings negative numbers into range: -1 gives entry 5, and 7 wraps to entry
  // 1.
  return palette[((n % paletteSize) + paletteSize) % paletteSize];
}

void PolarCuts::dropCuts()
{
  if (this->Renderer)
  {
    for (const auto& prop : this->Props)
    {
      this->Renderer->RemoveViewProp(prop);
    }
  }
  this->Props.clear();
}

void PolarCuts::clear()
{
  // The cuts go first, since dropCuts needs the renderer pointer that is reset at the end.
  this->dropCuts();
  if (this->Renderer)
  {
    this->Renderer->RemoveViewProp(this->Axes.getCoordinatePolarSystemActor());
  }
  this->Renderer = nullptr;
}

bool PolarCuts::build(
  vtkTable* input, const PolarCutRequest& request, vtkRenderer* renderer, std::string& error)
{
  // Moving to another renderer takes the axes along with the cuts out of the old one; with the
  // same renderer they stay in place.
  if (this->Renderer && this->Renderer != renderer)
  {
    this->clear();
  }
  // Runs before any check, so a failed build leaves no old cuts behind, though axes from an
  // earlier build remain. The drawn phis and axis range still describe the last success.
  this->dropCuts();
  this->LastFailure = Failure::None;
  if (!input || input->GetNumberOfColumns() < 2)
  {
    this->LastFailure = Failure::NoColumns;
    error = "has no theta column and phi columns";
    return false;
  }
  vtkTable* table = input;
  vtkNew<vtkTable> logView;
  double floorDb = 0;
  if (request.log)
  {
    if (!logTable(input, logView, request.dynamicRangeDb, floorDb, error))
    {
      this->LastFailure = Failure::NoPositive;
      return false;
    }
    table = logView;
  }
  this->Provider = PolarCoordinateSystemDataProvider();
  this->Provider.setInputTable(table);
  try
  {
    this->Provider.update();
  }
  catch (const std::exception& e)
  {
    this->LastFailure = Failure::BadHeader;
    error = std::string("has a phi header that is not a number (") + e.what() + ")";
    return false;
  }
  this->Phis = this->Provider.getPhiHeadersValues();
  std::vector<double> wanted = request.phis;
  if (wanted.empty())
  {
    // Default cuts are looked up first, so a missing 0 or 90 is skipped here and does not fail as
    // a requested phi would.
    for (double phi : { 0.0, 90.0 })
    {
      if (indexOfValue(this->Phis, phi) >= 0)
      {
        wanted.push_back(phi);
      }
    }
    if (wanted.empty() && !this->Phis.empty())
    {
      wanted.push_back(this->Phis.front());
    }
  }
  if (wanted.empty())
  {
    this->LastFailure = Failure::NoPhis;
    error = "has no phi columns";
    return false;
  }
  if (wanted.size() > static_cast<size_t>(paletteSize))
  {
    this->LastFailure = Failure::TooManyCuts;
    error = "cannot show more than " + std::to_string(paletteSize) + " phi cuts in one image";
    return false;
  }

  // Every cut drawn: its phi column, whether it is the mirrored phi + 180 half, its colour.
  struct Cut
  {
    int index;
    bool mirrored;
    int colour;
  };
  std::vector<Cut> cuts;
  QList<int> indices;
  std::vector<std::string> legend;
  for (size_t w = 0; w < wanted.size(); ++w)
  {
    const int index = indexOfValue(this->Phis, wanted[w]);
    if (index < 0)
    {
      this->LastFailure = Failure::MissingPhi;
      this->MissingPhi = wanted[w];
      error = "has no phi " + number(wanted[w]) + "; its phi values: " + numberList(this->Phis);
      return false;
    }
    // The other half of the cut, whether the table runs phi over 0..360 or -180..180.
    int partner = -1;
    // For phi 90 this tries 270, then -90, and keeps the first one found. Without a partner only
    // one half is drawn.
    for (double other : { wanted[w] + 180.0, wanted[w] - 180.0 })
    {
      partner = partner >= 0 ? partner : indexOfValue(this->Phis, other);
    }
    legend.push_back(std::string("phi ") + number(wanted[w]) +
                     (partner >= 0 ? " / " + number(this->Phis[partner]) : ""));
    // Both halves carry the same colour number so that they read as one curve. It stays inside the
    // palette because the number of wanted phis was checked above.
    cuts.push_back({ index, false, static_cast<int>(w) });
    indices.append(index);
    if (partner >= 0)
    {
      cuts.push_back({ partner, true, static_cast<int>(w) });
      indices.append(partner);
    }
  }

  // A radius cannot be negative: the axis starts at a round level at or below the smallest value
  // drawn (a whole 5 dB in the log view, whose table holds levels above the floor), and the cuts
  // move out by the difference.
  double axisMinimum = 0;
  double shift = 0;
  if (request.log)
  {
    // A floor of -12.3 dB starts the axis at -15 and shifts every level out by 2.7.
    axisMinimum = 5 * std::floor(floorDb / 5);
    shift = floorDb - axisMinimum;
  }
  else
  {
    const double minimum = this->Provider.getMinimumValueOfFixedPhiArrays(indices);
    if (minimum < 0)
    {
      // A minimum of -7.2 rounds out to -8, so the shift is 8 and the smallest value is drawn at
      // radius 0.8. Without negative values the axis starts at 0 and nothing moves.
      axisMinimum = -niceCeiling(-minimum);
      shift = -axisMinimum;
    }
  }

  double largest = 0;
  for (const Cut& cut : cuts)
  {
    vtkNew<vtkPoints> plot;
    vtkNew<vtkPoints> angles;
    this->Provider.getFixedPhiArrayByIndex(cut.index, shift, plot, angles);
    for (vtkIdType i = 0; i < angles->GetNumberOfPoints(); ++i)
    {
      // The third component is taken as the drawn radius, which the frame must be large enough to
      // hold.
      largest = std::max(largest, angles->GetPoint(i)[2]);
    }
    this->Props.push_back(cutLine(plot, cut.mirrored, palette[cut.colour]));
  }

  const double radius = niceCeiling(largest);
  // The legend, bottom left: a swatch of each cut's colour before its line, the first cut on top.
  for (size_t w = 0; w < legend.size(); ++w)
  {
    // Rows are 22 pixels apart and counted from the bottom: three cuts get y = 54, 32 and 10.
    const int y = 10 + 22 * static_cast<int>(legend.size() - 1 - w);
    auto key = vtkSmartPointer<vtkTextActor>::New();
    key->SetInput(legend[w].c_str());
    key->GetTextProperty()->SetFontSize(16);
    key->GetTextProperty()->SetColor(0.1, 0.1, 0.1);
    key->SetDisplayPosition(46, y);
    this->Props.push_back(key);
    this->Props.push_back(swatch(10, y + 7, 30, palette[w]));
  }

  // The renderer is first changed here, after the last failure return, so a failed build adds
  // nothing. The pointer holds no reference: clear() has to run while the renderer still exists.
  this->Renderer = renderer;
  for (const auto& prop : this->Props)
  {
    renderer->AddViewProp(prop);
  }
  framePolarAxes(this->Axes, renderer, axisMinimum, radius, request.log ? "Gain (dB)" : "Gain",
    static_cast<double>(request.width) / std::max(1, request.height));
  this->Drawn = wanted;
  this->AxisMinimum = axisMinimum;
  this->AxisMaximum = axisMinimum + radius;
  this->Shift = shift;
  this->FloorDb = floorDb;
  return true;
}

} // namespace nori::app
