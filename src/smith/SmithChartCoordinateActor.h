#pragma once

#include "noriExport.h"

class vtkActor;
class vtkAssembly;
class vtkFollower;

namespace nori
{

// The grid of a Smith chart as one assembly for the host's renderer: circles of constant
// normalised resistance (0, 0.25, 0.5, 1, 2), arcs of constant normalised reactance (+-0.5, +-1,
// +-2, +-4) clipped to the unit circle, the real axis, and a text label for each circle and arc.
// The chart lies in the plane z = 0, centred at the origin, with radius 1. Nothing is pickable.
class NORI_EXPORT SmithChartCoordinateActor
{
public:
  SmithChartCoordinateActor();
  //@{
  // A copy shares the source's assembly; each object holds its own reference, so they may be
  // destroyed in any order.
  SmithChartCoordinateActor(const SmithChartCoordinateActor& other);
  SmithChartCoordinateActor& operator=(const SmithChartCoordinateActor& other);
  //@}
  ~SmithChartCoordinateActor();

  // The grid; ownership stays with this object (Register it to keep it longer).
  vtkAssembly* getSmithChartCoordinateActor();

  // Colour and opacity of every part, labels included (lines start at opacity 0.2, labels 0.35).
  void setActorColor(double r, double g, double b, double opacity);

private:
  void initActor();
  void createNormalizedResistanceCircleDiagram(double r, vtkActor* actor);
  void createNormalizedResistanceCircleLabel(double r, vtkFollower* follower);
  void createNormalizedReactanceCircleDiagram(double x, vtkActor* actor);
  void createNormalizedReactanceCircleLabel(
    double x, double labelX, double labelY, vtkFollower* follower);
  void createCentreLine(vtkActor* actor);

  vtkAssembly* smithChartAssembly;
};

} // namespace nori
