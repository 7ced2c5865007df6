/*
 * Turns lists of normalised values into clipped circles, arcs and text labels, all held as parts
 * of one VTK assembly. Setters store an option and call changed(); the rebuild waits until
 * getAssembly() is first called, and after that runs inside the setters. rebuild() empties the
 * assembly, has buildFamily() compute the lines and labels of each visible family, and wraps them
 * in actors and followers. The assembly object stays the same throughout, while the poly data
 * behind getFamilyLines() is replaced on every rebuild. frameChart() stands apart and works only
 * on a renderer's camera.
 */
#include "SmithChartGrid.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkFollower.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkVectorText.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nori
{
namespace
{
constexpr double TwoPi = 6.283185307179586;
// Consecutive points of a circle are about this far apart (chord length), as in the fixed grid.
constexpr double ChordLength = 0.01;
// A point this little outside the rim still counts as on the chart (rounding of the samples).
constexpr double RimTolerance = 1e-9;
constexpr double AdmittanceLabelDrop = 0.05;

std::string shortNumber(double value)
{
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.4g", value);
  return buffer;
}

// Appends the part of the circle (centre (cx, cy), radius R) that lies on the chart as one
// poly-line cell. Sampling starts at the point farthest from the origin, so a circle that
// crosses the rim leaves one unbroken arc; a circle inside the rim is closed.
void addClippedCircle(double cx, double cy, double radius, vtkPoints* points, vtkCellArray* cells)
{
  // The angle whose chord is ChordLength, so the sample count follows the radius: 628 points for
  // radius 1, 3141 for radius 5. The min keeps asin in its domain when the radius is below half a
  // chord; such circles still get 8 points.
  const double step = 2.0 * std::asin(std::min(1.0, ChordLength / (2.0 * radius)));
  const int n = std::max(8, static_cast<int>(TwoPi / step));
  const double start = (cx == 0.0 && cy == 0.0) ? 0.0 : std::atan2(cy, cx);
  // A resistance circle touches the rim at one point, as r/(r+1) + 1/(r+1) is 1. Without the
  // tolerance, rounding could class it as crossing the rim and leave it unclosed.
  const bool inside = std::hypot(cx, cy) + radius <= 1.0 + RimTolerance;
  std::vector<vtkIdType> ids;
  for (int i = 0; i < n; ++i)
  {
    const double angle = start + i * TwoPi / n;
    const double px = cx + radius * std::cos(angle);
    const double py = cy + radius * std::sin(angle);
    if (inside || std::hypot(px, py) <= 1.0 + RimTolerance)
    {
      ids.push_back(points->InsertNextPoint(px, py, 0.0));
    }
  }
  if (inside && !ids.empty())
  {
    ids.push_back(ids.front());
  }
  // The ends of a clipped arc are samples, not computed rim intersections, so an arc can stop up
  // to one chord short of the rim. A single leftover point makes no cell.
  if (ids.size() >= 2)
  {
    cells->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
  }
}

void addSegment(double x0, double y0, double x1, double y1, vtkPoints* points, vtkCellArray* cells)
{
  const vtkIdType ids[2] = { points->InsertNextPoint(x0, y0, 0.0),
    points->InsertNextPoint(x1, y1, 0.0) };
  cells->InsertNextCell(2, ids);
}

// Keeps order and duplicates. The strict bound drops values the geometry can't take: a zero arc or
// Q value would be a divisor, and a VSWR of 1 gives a circle of radius zero.
std::vector<double> positiveFinite(const std::vector<double>& values, double above)
{
  std::vector<double> kept;
  std::copy_if(values.begin(), values.end(), std::back_inserter(kept),
    [above](double v) { return std::isfinite(v) && v > above; });
  return kept;
}

vtkSmartPointer<vtkActor> makeLinesActor(vtkPolyData* lines)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(lines);
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->SetPickable(0);
  return actor;
}

vtkSmartPointer<vtkFollower> makeLabel(const std::string& text, double x, double y, double scale)
{
  vtkNew<vtkVectorText> source;
  source->SetText(text.c_str());
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(source->GetOutputPort());
  auto follower = vtkSmartPointer<vtkFollower>::New();
  follower->SetMapper(mapper);
  follower->SetScale(scale);
  follower->SetPosition(x, y, 0.0);
  follower->SetPickable(0);
  return follower;
}
} // namespace

// The visible and styles lists are positional and must follow the order of Family. Starting dirty
// makes the first getAssembly() build the parts.
SmithChartGrid::SmithChartGrid()
  : assembly(vtkSmartPointer<vtkAssembly>::New())
  , visible{ true, true, false, false, false }
  , styles{ { { { 0.0, 0.0, 0.0 }, 0.3 }, { { 0.0, 0.0, 0.0 }, 0.2 }, { { 0.8, 0.1, 0.1 }, 0.35 },
      { { 0.0, 0.5, 0.0 }, 0.5 }, { { 0.5, 0.0, 0.6 }, 0.5 } } }
  , circleValues{ 0.2, 0.5, 1.0, 2.0, 5.0 }
  , arcValues{ 0.2, 0.5, 1.0, 2.0, 5.0 }
  , vswrValues{ 1.5, 2.0, 3.0 }
  , qValues{ 0.5, 1.0, 2.0 }
  , referenceOhms(50.0)
  , labelsInOhms(false)
  , labelsVisible(true)
  , dirty(true)
{
  this->assembly->SetPickable(0);
}

SmithChartGrid::~SmithChartGrid() = default;

void SmithChartGrid::setFamilyVisible(Family family, bool on)
{
  if (family >= 0 && family < FamilyCount)
  {
    this->visible[family] = on;
    this->changed();
  }
}

const char* SmithChartGrid::familyName(Family family)
{
  static const char* const names[FamilyCount] = { "frame", "impedance", "admittance", "vswr",
    "constant_q" };
  return family >= 0 && family < FamilyCount ? names[family] : "";
}

std::vector<std::string> SmithChartGrid::visibleFamilyNames() const
{
  std::vector<std::string> names;
  for (int f = 0; f < FamilyCount; ++f)
  {
    if (this->visible[f])
    {
      names.emplace_back(familyName(static_cast<Family>(f)));
    }
  }
  return names;
}

bool SmithChartGrid::isFamilyVisible(Family family) const
{
  return family >= 0 && family < FamilyCount && this->visible[family];
}

void SmithChartGrid::setCircleValues(const std::vector<double>& values)
{
  this->circleValues = positiveFinite(values, 0.0);
  this->changed();
}

void SmithChartGrid::setArcValues(const std::vector<double>& values)
{
  this->arcValues = positiveFinite(values, 0.0);
  this->changed();
}

void SmithChartGrid::setVswrValues(const std::vector<double>& values)
{
  this->vswrValues = positiveFinite(values, 1.0);
  this->changed();
}

void SmithChartGrid::setQValues(const std::vector<double>& values)
{
  this->qValues = positiveFinite(values, 0.0);
  this->changed();
}

// Only label text depends on this value, since the lines are normalised. It must stay positive
// because admittance labels divide by it.
void SmithChartGrid::setReferenceImpedance(double ohms)
{
  if (std::isfinite(ohms) && ohms > 0.0)
  {
    this->referenceOhms = ohms;
    this->changed();
  }
}

double SmithChartGrid::getReferenceImpedance() const
{
  return this->referenceOhms;
}

void SmithChartGrid::setLabelsInOhms(bool on)
{
  this->labelsInOhms = on;
  this->changed();
}

void SmithChartGrid::setLabelsVisible(bool on)
{
  this->labelsVisible = on;
  this->changed();
}

void SmithChartGrid::setLabelStyle(double height, bool opaque)
{
  if (height > 0)
  {
    this->labelHeight = height;
  }
  this->labelsOpaque = opaque;
  this->changed();
}

void SmithChartGrid::setFamilyColor(Family family, double r, double g, double b, double opacity)
{
  if (family >= 0 && family < FamilyCount)
  {
    this->styles[family] = { { r, g, b }, opacity };
    this->changed();
  }
}

vtkAssembly* SmithChartGrid::getAssembly()
{
  // Stays set for good, and getFamilyLines() and getFamilyLabels() come through here too, so after
  // a call to one of the three, each accepted option change costs a rebuild. Setting options first
  // keeps it to one.
  this->handedOut = true;
  if (this->dirty)
  {
    this->rebuild();
  }
  return this->assembly;
}

void SmithChartGrid::changed()
{
  // Once a host holds the assembly in its scene it renders it without asking again, so a change
  // must reach the parts at once.
  this->dirty = true;
  if (this->handedOut)
  {
    this->rebuild();
  }
}

vtkPolyData* SmithChartGrid::getFamilyLines(Family family)
{
  this->getAssembly();
  return (family >= 0 && family < FamilyCount) ? this->familyLines[family].Get() : nullptr;
}

std::vector<std::string> SmithChartGrid::getFamilyLabels(Family family)
{
  this->getAssembly();
  std::vector<std::string> texts;
  if (family >= 0 && family < FamilyCount)
  {
    for (const Label& label : this->familyLabels[family])
    {
      texts.push_back(label.text);
    }
  }
  return texts;
}

std::string SmithChartGrid::circleLabel(double value, bool admittance) const
{
  if (!this->labelsInOhms)
  {
    return shortNumber(value);
  }
  // With a 50 ohm reference, 0.5 reads 25 as a resistance and 10mS as a conductance, from 1000 *
  // 0.5 / 50.
  return admittance ? shortNumber(1000.0 * value / this->referenceOhms) + "mS"
                    : shortNumber(value * this->referenceOhms);
}

std::string SmithChartGrid::arcLabel(double value, bool admittance) const
{
  const std::string sign = value < 0.0 ? "-j" : "j";
  return sign + this->circleLabel(std::abs(value), admittance);
}

void SmithChartGrid::buildFamily(
  Family family, vtkPolyData* lines, std::vector<Label>& labels) const
{
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  vtkNew<vtkCellArray> cells;
  // The admittance grid is the impedance grid seen from -Gamma: every coordinate mirrored. Its
  // labels would then fall on those of the impedance grid (the g circle crosses the axis where
  // the r = 1/g circle does), so they sit one text line lower.
  const double m = family == Admittance ? -1.0 : 1.0;
  const double drop = family == Admittance ? -AdmittanceLabelDrop : 0.0;
  switch (family)
  {
    case Frame:
      addClippedCircle(0.0, 0.0, 1.0, points, cells);
      addSegment(-1.0, 0.0, 1.0, 0.0, points, cells);
      break;
    case Impedance:
    case Admittance:
      for (double r : this->circleValues)
      {
        // For r = 0.5 the centre is at 1/3 and the radius is 2/3, so the circle spans -1/3 to 1.
        // The label goes at the crossing away from the point the circles share, (r - 1)/(r + 1) =
        // -1/3; the sign m mirrors both.
        addClippedCircle(m * r / (r + 1.0), 0.0, 1.0 / (r + 1.0), points, cells);
        labels.push_back(
          { this->circleLabel(r, family == Admittance), m * (r - 1.0) / (r + 1.0), drop });
      }
      for (double magnitude : this->arcValues)
      {
        for (double x : { magnitude, -magnitude })
        {
          // The signed x picks the half and the magnitude keeps the radius positive. For x = 2 the
          // centre is (1, 0.5), the radius 0.5 and the label lands at (0.6, 0.8); x = -2 gives the
          // same below the axis.
          addClippedCircle(m, m / x, 1.0 / magnitude, points, cells);
          // Where the arc meets the rim: ((x^2 - 1) / (x^2 + 1), 2x / (x^2 + 1)).
          const double d = x * x + 1.0;
          labels.push_back({ this->arcLabel(x, family == Admittance), m * (x * x - 1.0) / d,
            m * 2.0 * x / d + drop });
        }
      }
      break;
    case Vswr:
      for (double s : this->vswrValues)
      {
        const double rho = (s - 1.0) / (s + 1.0);
        addClippedCircle(0.0, 0.0, rho, points, cells);
        // Labels sit at -1 radian, below the real axis and so off the resistance labels along it.
        // VSWR 3 gives rho 0.5 and a label near (0.27, -0.42).
        labels.push_back({ "VSWR " + shortNumber(s), rho * std::cos(-1.0), rho * std::sin(-1.0) });
      }
      break;
    case ConstantQ:
      for (double q : this->qValues)
      {
        // Q = 1 gives c = 1 and radius 1.414: both circles pass through -1 and 1, and the rim
        // clips each to one arc. Only the upper arc is labelled, at (0, 0.414).
        const double c = 1.0 / q;
        const double radius = std::sqrt(1.0 + c * c);
        // x > 0 above the real axis, x < 0 below; each arc crosses the imaginary axis at
        // +-(radius - c).
        addClippedCircle(0.0, -c, radius, points, cells);
        addClippedCircle(0.0, c, radius, points, cells);
        labels.push_back({ "Q " + shortNumber(q), 0.0, radius - c });
      }
      break;
    default:
      break;
  }
  lines->SetPoints(points);
  lines->SetLines(cells);
}

void SmithChartGrid::frameChart(vtkRenderer* renderer, double margin)
{
  if (!renderer)
  {
    return;
  }
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0.0, 0.0, 0.0);
  camera->SetPosition(0.0, 0.0, 5.0);
  camera->SetViewUp(0.0, 1.0, 0.0);
  // The parallel scale is half the viewport's height in world units: a viewport narrower than it
  // is tall needs more of it for the chart's width.
  const double aspect = renderer->GetTiledAspectRatio();
  // A 400 by 800 viewport has aspect 0.5, so the default margin 1.12 becomes a scale of 2.24 and
  // half the width still shows 1.12 units. An aspect of zero falls back to 1 instead of dividing.
  camera->SetParallelScale(margin * std::max(1.0, aspect > 0.0 ? 1.0 / aspect : 1.0));
  renderer->ResetCameraClippingRange(
    -margin - 0.1, margin + 0.1, -margin - 0.1, margin + 0.1, -0.1, 0.1);
}

void SmithChartGrid::rebuild()
{
  // The parts are copied first because RemovePart changes the very collection being traversed.
  // Every part goes, including one a host added itself.
  vtkNew<vtkProp3DCollection> old;
  {
    vtkProp3DCollection* parts = this->assembly->GetParts();
    parts->InitTraversal();
    while (vtkProp3D* part = parts->GetNextProp3D())
    {
      old->AddItem(part);
    }
  }
  old->InitTraversal();
  while (vtkProp3D* part = old->GetNextProp3D())
  {
    this->assembly->RemovePart(part);
  }

  for (int f = 0; f < FamilyCount; ++f)
  {
    // Reset before the visibility test so a hidden family reports null lines and no labels rather
    // than those of the last build.
    this->familyLines[f] = nullptr;
    this->familyLabels[f].clear();
    if (!this->visible[f])
    {
      continue;
    }
    const Family family = static_cast<Family>(f);
    this->familyLines[f] = vtkSmartPointer<vtkPolyData>::New();
    std::vector<Label> labels;
    this->buildFamily(family, this->familyLines[f], labels);

    const Style& style = this->styles[f];
    vtkSmartPointer<vtkActor> actor = makeLinesActor(this->familyLines[f]);
    actor->GetProperty()->SetColor(style.colour[0], style.colour[1], style.colour[2]);
    actor->GetProperty()->SetOpacity(style.opacity);
    this->assembly->AddPart(actor);
    // The lines are already in; skipping here leaves familyLabels empty, so getFamilyLabels()
    // reports what is drawn.
    if (!this->labelsVisible)
    {
      continue;
    }
    this->familyLabels[f] = labels;
    for (const Label& label : labels)
    {
      vtkSmartPointer<vtkFollower> follower =
        makeLabel(label.text, label.x, label.y, this->labelHeight);
      follower->GetProperty()->SetColor(style.colour[0], style.colour[1], style.colour[2]);
      // Line opacity 0.2 gives labels 0.35; the cap matters above about 0.57, as 0.6 * 1.75 is
      // 1.05.
      follower->GetProperty()->SetOpacity(
        this->labelsOpaque ? 1.0 : std::min(1.0, style.opacity * 1.75));
      this->assembly->AddPart(follower);
    }
  }
  this->assembly->Modified();
  this->dirty = false;
}

} // namespace nori
