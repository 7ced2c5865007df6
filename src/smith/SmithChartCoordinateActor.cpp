/*
 * Computes a fixed Smith chart grid and packs it into one vtkAssembly. The constructor runs
 * initActor, which walks the two value tables, has a create method fill a fresh actor or follower
 * for each circle, arc and label, and adds it as a part. The create methods do the geometry and
 * leave the drawing set-up to fillLineActor and fillLabel. After that the shapes stay as built,
 * and setActorColor changes the look. The assembly is reference counted by hand and shared between
 * copies, so a colour set through one copy shows in those that share it.
 */
#include "SmithChartCoordinateActor.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCellArray.h>
#include <vtkFollower.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkVectorText.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace nori
{
namespace
{
constexpr double TwoPi = 6.283185307179586;
// Consecutive points of a circle are this far apart (chord length), whatever its radius.
constexpr double ChordLength = 0.01;
constexpr double LineOpacity = 0.2;
constexpr double LabelOpacity = 0.35;
constexpr double LabelScale = 0.04;

// Solves chord = 2 r sin(angle / 2) for the angle. The radius must be at least ChordLength / 2 =
// 0.005, or asin gets an argument above 1 and returns NaN; the smallest radius used here is 0.25,
// for reactance +-4.
double angularStep(double radius)
{
  return 2.0 * std::asin(ChordLength / (2.0 * radius));
}

// Whole steps that fit in one turn, rounded down: radius 1 has a step just over 0.01 rad and gives
// 628, which leaves about 0.003 rad uncovered.
int stepCount(double step)
{
  return static_cast<int>(TwoPi / step);
}

// "%f" cut two characters after the decimal point, without rounding again: -4.000000 -> -4.00.
std::string labelText(double value)
{
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%f", value);
  std::string text(buffer);
  const std::string::size_type dot = text.find('.');
  if (dot != std::string::npos)
  {
    text = text.substr(0, dot + 3);
  }
  return text;
}

// One poly-line through all POINTS in order, drawn black and translucent, not pickable.
void fillLineActor(vtkPoints* points, vtkActor* actor)
{
  const vtkIdType count = points->GetNumberOfPoints();
  vtkNew<vtkCellArray> lines;
  // The cell size is declared up front, so exactly count ids must follow.
  lines->InsertNextCell(count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    lines->InsertCellPoint(i);
  }
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(points);
  polyData->SetLines(lines);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(polyData);
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(0.0, 0.0, 0.0);
  actor->GetProperty()->SetOpacity(LineOpacity);
  actor->SetPickable(0);
}

// The text starts at (x, y) in the chart plane. No camera is set on the follower here; without one
// a vtkFollower keeps its own orientation, like a plain actor.
void fillLabel(double value, double x, double y, vtkFollower* follower)
{
  vtkNew<vtkVectorText> text;
  text->SetText(labelText(value).c_str());
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(text->GetOutputPort());
  follower->SetMapper(mapper);
  follower->SetScale(LabelScale);
  follower->SetPosition(x, y, 0.0);
  follower->GetProperty()->SetColor(0.0, 0.0, 0.0);
  follower->GetProperty()->SetOpacity(LabelOpacity);
  follower->PickableOff();
  follower->SetPickable(0);
}

struct ReactanceLabel
{
  double x;
  double labelX;
  double labelY;
};

// Where each reactance arc meets the rim: ((x^2 - 1) / (x^2 + 1), 2x / (x^2 + 1)).
constexpr ReactanceLabel ReactanceValues[] = {
  { -4.0, 0.8823529411764706, -0.47058823529411764 },
  { -2.0, 0.6, -0.8 },
  { -1.0, 0.0, -1.0 },
  { -0.5, -0.6, -0.8 },
  { 0.5, -0.6, 0.8 },
  { 1.0, 0.0, 1.0 },
  { 2.0, 0.6, 0.8 },
  { 4.0, 0.8823529411764706, 0.47058823529411764 },
};

constexpr double ResistanceValues[] = { 0.0, 0.25, 0.5, 1.0, 2.0 };
} // namespace

SmithChartCoordinateActor::SmithChartCoordinateActor()
  : smithChartAssembly(vtkAssembly::New())
{
  this->initActor();
}

SmithChartCoordinateActor::SmithChartCoordinateActor(const SmithChartCoordinateActor& other)
  : smithChartAssembly(other.smithChartAssembly)
{
  this->smithChartAssembly->Register(nullptr);
}

SmithChartCoordinateActor& SmithChartCoordinateActor::operator=(
  const SmithChartCoordinateActor& other)
{
  // Take the new reference before dropping the old one, so self-assignment is harmless.
  other.smithChartAssembly->Register(nullptr);
  // Drops one reference; the old assembly lives on while another copy still holds it.
  this->smithChartAssembly->Delete();
  this->smithChartAssembly = other.smithChartAssembly;
  return *this;
}

SmithChartCoordinateActor::~SmithChartCoordinateActor()
{
  this->smithChartAssembly->Delete();
}

vtkAssembly* SmithChartCoordinateActor::getSmithChartCoordinateActor()
{
  return this->smithChartAssembly;
}

void SmithChartCoordinateActor::setActorColor(double r, double g, double b, double opacity)
{
  vtkNew<vtkPropCollection> props;
  this->smithChartAssembly->GetActors(props);
  vtkCollectionSimpleIterator it;
  props->InitTraversal(it);
  while (vtkProp* prop = props->GetNextProp(it))
  {
    // vtkFollower derives from vtkActor, so this cast takes in labels as well as lines, and both
    // end up with the same opacity.
    if (vtkActor* actor = vtkActor::SafeDownCast(prop))
    {
      actor->GetProperty()->SetColor(r, g, b);
      actor->GetProperty()->SetOpacity(opacity);
    }
  }
}

void SmithChartCoordinateActor::initActor()
{
  for (double r : ResistanceValues)
  {
    vtkNew<vtkActor> circle;
    this->createNormalizedResistanceCircleDiagram(r, circle);
    vtkNew<vtkFollower> label;
    this->createNormalizedResistanceCircleLabel(r, label);
    // AddPart takes its own reference, so the parts outlive the vtkNew handles released at the end
    // of each pass.
    this->smithChartAssembly->AddPart(circle);
    this->smithChartAssembly->AddPart(label);
  }
  for (const ReactanceLabel& value : ReactanceValues)
  {
    vtkNew<vtkActor> arc;
    this->createNormalizedReactanceCircleDiagram(value.x, arc);
    vtkNew<vtkFollower> label;
    this->createNormalizedReactanceCircleLabel(value.x, value.labelX, value.labelY, label);
    this->smithChartAssembly->AddPart(arc);
    this->smithChartAssembly->AddPart(label);
  }
  vtkNew<vtkActor> centreLine;
  this->createCentreLine(centreLine);
  this->smithChartAssembly->AddPart(centreLine);
  this->smithChartAssembly->SetPickable(0);
}

void SmithChartCoordinateActor::createNormalizedResistanceCircleDiagram(double r, vtkActor* actor)
{
  // Centre and radius add up to 1, so all these circles touch at (1, 0). r = 0 gives the rim
  // itself, r = 1 a circle of radius 0.5 around (0.5, 0).
  const double cx = r / (r + 1.0);
  const double radius = 1.0 / (r + 1.0);
  const double step = angularStep(radius);
  const int n = stepCount(step);

  vtkNew<vtkPoints> points;
  // The type comes before the size because changing it replaces the coordinate array. SetPoint
  // does not check its index, so all n + 1 places must exist first.
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(n + 1);
  for (int i = 0; i < n; ++i)
  {
    const double angle = i * step;
    points->SetPoint(i, cx + radius * std::cos(angle), radius * std::sin(angle), 0.0);
  }
  // Repeats the point at angle 0 exactly, which closes the gap left by the rounded-down step
  // count.
  points->SetPoint(n, cx + radius, 0.0, 0.0);
  fillLineActor(points, actor);
}

void SmithChartCoordinateActor::createNormalizedResistanceCircleLabel(
  double r, vtkFollower* follower)
{
  // Left crossing of the circle with the real axis, r / (r + 1) - 1 / (r + 1): -0.6 for r = 0.25,
  // 1/3 for r = 2.
  fillLabel(r, (r - 1.0) / (r + 1.0), 0.0, follower);
}

void SmithChartCoordinateActor::createNormalizedReactanceCircleDiagram(double x, vtkActor* actor)
{
  // The sign of x puts the arc above or below the real axis; x must not be 0.
  const double cy = 1.0 / x;
  const double radius = std::abs(1.0 / x);
  const double step = angularStep(radius);
  const int n = stepCount(step);

  // Double precision keeps the clipping exact: a float could round a retained point past the rim.
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  // Angle 0 is at (1 + radius, cy), outside the rim, and a point inside needs cos(angle) <= 0. The
  // kept samples therefore form a single run, which fillLineActor can join in order without a
  // stray chord. For x = 1 they go from (0, 1) at angle pi to (1, 0) at 3 pi / 2.
  for (int i = 0; i < n; ++i)
  {
    const double angle = i * step;
    const double px = 1.0 + radius * std::cos(angle);
    const double py = cy + radius * std::sin(angle);
    if (std::sqrt(px * px + py * py) <= 1.0)
    {
      points->InsertNextPoint(px, py, 0.0);
    }
  }
  fillLineActor(points, actor);
}

void SmithChartCoordinateActor::createNormalizedReactanceCircleLabel(
  double x, double labelX, double labelY, vtkFollower* follower)
{
  fillLabel(x, labelX, labelY, follower);
}

void SmithChartCoordinateActor::createCentreLine(vtkActor* actor)
{
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  points->InsertNextPoint(-1.0, 0.0, 0.0);
  points->InsertNextPoint(1.0, 0.0, 0.0);
  fillLineActor(points, actor);
}

} // namespace nori
