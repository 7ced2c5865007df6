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
// The most points of one arc: a circle of any size costs a bounded polyline.
constexpr int kMostPoints = 4096;

// Appends the arc of the circle (centre C, radius R) that lies on the chart, |Gamma| <= 1, as one
// poly-line cell. The part on the chart faces the origin: on the circle, the angles within alpha
// of the direction towards the origin, cos alpha = (|C|^2 + R^2 - 1) / (2 |C| R) from the
// triangle origin, centre, crossing. A huge circle (nearly a line) costs no more than a small one.
void appendArc(std::complex<double> c, double r, vtkPoints* points, vtkCellArray* cells)
{
  const double d = std::abs(c);
  if (!(r > 0) || !std::isfinite(r) || !std::isfinite(d))
  {
    return;
  }
  double middle = 0;
  double half = kTwoPi / 2;
  bool closed = false;
  if (d + r <= 1.0)
  {
    closed = true; // wholly on the chart
  }
  else if (d >= r + 1.0 || r >= d + 1.0)
  {
    return; // wholly off it, or round it
  }
  else
  {
    middle = std::arg(-c);
    half = std::acos(std::clamp((d * d + r * r - 1.0) / (2.0 * d * r), -1.0, 1.0));
  }
  const int n = std::clamp(static_cast<int>(std::ceil(2.0 * half * r / kChord)), 8, kMostPoints);
  std::vector<vtkIdType> ids;
  for (int k = 0; k <= n; ++k)
  {
    if (closed && k == n)
    {
      ids.push_back(ids.front());
      break;
    }
    const double angle = middle - half + 2.0 * half * k / n;
    std::complex<double> p = c + std::polar(r, angle);
    // The ends lie on the rim; keep rounding from putting them a hair outside.
    if (std::abs(p) > 1.0)
    {
      p /= std::abs(p);
    }
    ids.push_back(points->InsertNextPoint(p.real(), p.imag(), 0.0));
  }
  cells->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
}

} // namespace

SmithChartCircles::SmithChartCircles()
  : assembly(vtkSmartPointer<vtkAssembly>::New())
  , styles{ { { { 0.85, 0.1, 0.1 }, 1.0 }, { { 0.1, 0.3, 0.9 }, 1.0 }, { { 0.0, 0.6, 0.0 }, 1.0 },
      { { 0.9, 0.5, 0.0 }, 1.0 } } }
  , lineWidth(2.0)
  , dirty(true)
{
  this->assembly->SetPickable(0);
}

SmithChartCircles::~SmithChartCircles() = default;

void SmithChartCircles::setStability(const std::vector<std::complex<double>>& s)
{
  this->circles[InputStability] = { TwoPortFigures::inputStabilityCircle(s).circle };
  this->circles[OutputStability] = { TwoPortFigures::outputStabilityCircle(s).circle };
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
    for (const GammaCircle& c : this->circles[f])
    {
      appendArc(c.centre, c.radius, points, cells);
    }
    auto polyData = vtkSmartPointer<vtkPolyData>::New();
    polyData->SetPoints(points);
    polyData->SetLines(cells);
    this->lines[f] = polyData;
    if (cells->GetNumberOfCells() == 0)
    {
      continue;
    }
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(polyData);
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->SetPickable(0);
    const Style& style = this->styles[f];
    actor->GetProperty()->SetColor(style.colour[0], style.colour[1], style.colour[2]);
    actor->GetProperty()->SetOpacity(style.opacity);
    actor->GetProperty()->SetLineWidth(static_cast<float>(this->lineWidth));
    actor->GetProperty()->SetLighting(false);
    this->assembly->AddPart(actor);
  }
  this->dirty = false;
}

} // namespace nori
