#include "SmithChartCircles.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>

namespace nori
{
namespace
{

constexpr double kTwoPi = 6.283185307179586;
// Consecutive points are about this far apart along a circle (chord length, chart radii).
constexpr double kChord = 0.01;
// Unstable-side ticks: this far apart along a stability circle, and this long (chart radii).
constexpr double kTickSpacing = 0.06;
constexpr double kTickLength = 0.025;
// The most points of one arc: a circle of any size costs a bounded polyline.
constexpr int kMostPoints = 4096;

// The arc of the circle (centre C, radius R) that lies on the chart, |Gamma| <= 1, as the angles
// MIDDLE - HALF .. MIDDLE + HALF about the centre; false when no part is on the chart. The part
// on the chart faces the origin: the angles within alpha of the direction towards the origin,
// cos alpha = (|C|^2 + R^2 - 1) / (2 |C| R) from the triangle origin, centre, crossing. CLOSED
// for a circle wholly on the chart.
bool arcOnChart(std::complex<double> c, double r, double& middle, double& half, bool& closed)
{
  const double d = std::abs(c);
  if (!(r > 0) || !std::isfinite(r) || !std::isfinite(d))
  {
    return false;
  }
  middle = 0;
  half = kTwoPi / 2;
  closed = d + r <= 1.0;
  if (closed)
  {
    return true;
  }
  if (d >= r + 1.0 || r >= d + 1.0)
  {
    return false; // wholly off the chart, or round it
  }
  middle = std::arg(-c);
  half = std::acos(std::clamp((d * d + r * r - 1.0) / (2.0 * d * r), -1.0, 1.0));
  return true;
}

// The point of the circle at ANGLE, brought onto the rim when rounding puts it a hair outside.
std::complex<double> onCircle(std::complex<double> c, double r, double angle)
{
  std::complex<double> p = c + std::polar(r, angle);
  return std::abs(p) > 1.0 ? p / std::abs(p) : p;
}

// Appends the arc of the circle on the chart as one poly-line cell; a huge circle (nearly a
// line) costs no more than a small one.
void appendArc(std::complex<double> c, double r, vtkPoints* points, vtkCellArray* cells)
{
  double middle = 0, half = 0;
  bool closed = false;
  if (!arcOnChart(c, r, middle, half, closed))
  {
    return;
  }
  const int n = std::clamp(static_cast<int>(std::ceil(2.0 * half * r / kChord)), 8, kMostPoints);
  std::vector<vtkIdType> ids;
  for (int k = 0; k < (closed ? n : n + 1); ++k)
  {
    const std::complex<double> p = onCircle(c, r, middle - half + 2.0 * half * k / n);
    ids.push_back(points->InsertNextPoint(p.real(), p.imag(), 0.0));
  }
  if (closed)
  {
    ids.push_back(ids.front());
  }
  cells->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
}

// Appends ticks along the arc on the chart, each from the circle towards its centre when
// INWARD, else away from it; ticks whose tip would leave the chart are left out.
void appendTicks(
  std::complex<double> c, double r, bool inward, vtkPoints* points, vtkCellArray* cells)
{
  double middle = 0, half = 0;
  bool closed = false;
  if (!arcOnChart(c, r, middle, half, closed))
  {
    return;
  }
  const int n =
    std::clamp(static_cast<int>(std::floor(2.0 * half * r / kTickSpacing)), 1, kMostPoints / 8);
  for (int k = 0; k < n; ++k)
  {
    // Centred in their spacing, so none sits on the rim at an arc's end.
    const double angle = middle - half + 2.0 * half * (k + 0.5) / n;
    const std::complex<double> foot = onCircle(c, r, angle);
    const std::complex<double> tip = foot + std::polar(inward ? -kTickLength : kTickLength, angle);
    if (std::abs(tip) > 1.0)
    {
      continue;
    }
    const vtkIdType ids[2] = { points->InsertNextPoint(foot.real(), foot.imag(), 0.0),
      points->InsertNextPoint(tip.real(), tip.imag(), 0.0) };
    cells->InsertNextCell(2, ids);
  }
}

vtkSmartPointer<vtkActor> linesActor(vtkPolyData* polyData)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(polyData);
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->SetPickable(0);
  return actor;
}

} // namespace

SmithChartCircles::SmithChartCircles()
  : assembly(vtkSmartPointer<vtkAssembly>::New())
  , styles{ { { { 0.85, 0.1, 0.1 }, 1.0 }, { { 0.1, 0.3, 0.9 }, 1.0 }, { { 0.0, 0.6, 0.0 }, 1.0 },
      { { 0.9, 0.5, 0.0 }, 1.0 } } }
  , lineWidth(2.0)
  , unstableTicks(true)
  , dirty(true)
{
  this->assembly->SetPickable(0);
  this->stableInside.fill(false);
}

SmithChartCircles::~SmithChartCircles() = default;

void SmithChartCircles::setStability(const std::vector<std::complex<double>>& s)
{
  const StabilityCircle in = TwoPortFigures::inputStabilityCircle(s);
  const StabilityCircle out = TwoPortFigures::outputStabilityCircle(s);
  this->circles[InputStability] = { in.circle };
  this->circles[OutputStability] = { out.circle };
  this->stableInside[InputStability] = in.stableInside;
  this->stableInside[OutputStability] = out.stableInside;
  this->dirty = true;
}

void SmithChartCircles::setAvailableGain(
  const std::vector<std::complex<double>>& s, const std::vector<double>& gainsDb)
{
  std::vector<GammaCircle>& family = this->circles[AvailableGain];
  family.clear();
  for (double g : gainsDb)
  {
    const GammaCircle c = TwoPortFigures::availableGainCircle(s, g);
    if (std::isfinite(c.radius))
    {
      family.push_back(c);
    }
  }
  this->dirty = true;
}

void SmithChartCircles::setNoiseFigure(
  double nfminDb, std::complex<double> gammaOpt, double rn, const std::vector<double>& nfsDb)
{
  std::vector<GammaCircle>& family = this->circles[NoiseFigure];
  family.clear();
  for (double nf : nfsDb)
  {
    const GammaCircle c = TwoPortFigures::noiseFigureCircle(nfminDb, gammaOpt, rn, nf);
    if (std::isfinite(c.radius))
    {
      family.push_back(c);
    }
  }
  this->dirty = true;
}

void SmithChartCircles::setNoiseFigure(
  const NetworkData& network, size_t index, const std::vector<double>& nfsDb)
{
  if (index >= network.noise().size())
  {
    this->circles[NoiseFigure].clear();
    this->dirty = true;
    return;
  }
  const NetworkData::NoisePoint& point = network.noise()[index];
  this->setNoiseFigure(point.nfminDb, point.gammaOpt,
    TwoPortFigures::normalisedNoiseResistance(network, point), nfsDb);
}

void SmithChartCircles::clear(Family family)
{
  if (family >= 0 && family < FamilyCount)
  {
    this->circles[family].clear();
    this->dirty = true;
  }
}

const std::vector<GammaCircle>& SmithChartCircles::getCircles(Family family) const
{
  static const std::vector<GammaCircle> none;
  return family >= 0 && family < FamilyCount ? this->circles[family] : none;
}

void SmithChartCircles::setFamilyColor(Family family, double r, double g, double b, double opacity)
{
  if (family >= 0 && family < FamilyCount)
  {
    this->styles[family] = { { r, g, b }, opacity };
    this->dirty = true;
  }
}

void SmithChartCircles::setLineWidth(double pixels)
{
  if (std::isfinite(pixels) && pixels > 0)
  {
    this->lineWidth = pixels;
    this->dirty = true;
  }
}

void SmithChartCircles::setUnstableSideTicks(bool on)
{
  this->unstableTicks = on;
  this->dirty = true;
}

vtkAssembly* SmithChartCircles::getAssembly()
{
  if (this->dirty)
  {
    this->rebuild();
  }
  return this->assembly;
}

vtkPolyData* SmithChartCircles::getFamilyLines(Family family)
{
  if (this->dirty)
  {
    this->rebuild();
  }
  return family >= 0 && family < FamilyCount ? this->lines[family].Get() : nullptr;
}

vtkPolyData* SmithChartCircles::getUnstableSideTicks(Family family)
{
  if (this->dirty)
  {
    this->rebuild();
  }
  return family >= 0 && family < FamilyCount ? this->ticks[family].Get() : nullptr;
}

void SmithChartCircles::rebuild()
{
  // Empty the same assembly, so a renderer holding it sees the new circles.
  vtkProp3DCollection* parts = this->assembly->GetParts();
  while (parts->GetNumberOfItems() > 0)
  {
    this->assembly->RemovePart(vtkProp3D::SafeDownCast(parts->GetItemAsObject(0)));
  }
  for (int f = 0; f < FamilyCount; ++f)
  {
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble(); // hosts and tests read the circles back exactly
    vtkNew<vtkCellArray> cells;
    vtkNew<vtkPoints> tickPoints;
    tickPoints->SetDataTypeToDouble();
    vtkNew<vtkCellArray> tickCells;
    const bool stability = f == InputStability || f == OutputStability;
    for (const GammaCircle& c : this->circles[f])
    {
      appendArc(c.centre, c.radius, points, cells);
      if (stability && this->unstableTicks)
      {
        appendTicks(c.centre, c.radius, this->stableInside[f] == false, tickPoints, tickCells);
      }
    }
    this->lines[f] = vtkSmartPointer<vtkPolyData>::New();
    this->lines[f]->SetPoints(points);
    this->lines[f]->SetLines(cells);
    this->ticks[f] = vtkSmartPointer<vtkPolyData>::New();
    this->ticks[f]->SetPoints(tickPoints);
    this->ticks[f]->SetLines(tickCells);
    const Style& style = this->styles[f];
    for (vtkPolyData* polyData : { this->lines[f].Get(), this->ticks[f].Get() })
    {
      if (polyData->GetNumberOfCells() == 0)
      {
        continue;
      }
      vtkSmartPointer<vtkActor> actor = linesActor(polyData);
      actor->GetProperty()->SetColor(style.colour[0], style.colour[1], style.colour[2]);
      actor->GetProperty()->SetOpacity(style.opacity);
      actor->GetProperty()->SetLineWidth(static_cast<float>(this->lineWidth));
      actor->GetProperty()->SetLighting(false);
      this->assembly->AddPart(actor);
    }
  }
  this->dirty = false;
}

} // namespace nori
