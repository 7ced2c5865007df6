#pragma once
// The polar cuts of a pattern table as nori-render and the viewer draw them.

#include "PolarCoordinateSystemActorGenerator.h"
#include "PolarCoordinateSystemDataProvider.h"

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkActor;
class vtkPoints;
class vtkProp;
class vtkRenderer;
class vtkTable;

namespace nori::app
{

// What to draw of a pattern table as polar cuts.
struct PolarCutRequest
{
  // The phi columns to draw (each with its phi + 180 half when the table has it); empty: 0 and
  // 90 when present, else the first column.
  std::vector<double> phis;
  // 10 log10 levels instead of the values.
  bool log = false;
  // In the log view, the levels drawn below the peak (dB); 0 keeps everything down to the
  // smallest positive value.
  double dynamicRangeDb = 0;
  // The viewport the cuts are framed in, for the camera's aspect.
  int width = 800;
  int height = 600;
};

// The polar cuts of a pattern table (theta, then name=phi columns) in a renderer: one coloured
// line per phi, the polar axes sized to a round radius, a legend, and a parallel camera looking
// down the z axis. The object owns what it adds; clear() takes it out of the renderer again.
class PolarCuts
{
public:
  // At most this many phi cuts in one picture (one colour each).
  static int maximumCuts();
  // The colour of the Nth cut, RGB in 0..1.
  static const double* cutColour(int n);

  // Adds the cuts of TABLE to RENDERER, replacing what an earlier build added. False with ERROR
  // and nothing added when a phi header is not a number, a phi is not in the table or the log
  // view has no positive value; ERROR reads after the file's name ("has no phi 7; ...").
  bool build(
    vtkTable* table, const PolarCutRequest& request, vtkRenderer* renderer, std::string& error);
  // Why the last build failed, for hosts that word their own messages.
  enum class Failure
  {
    None,
    NoColumns,
    NoPositive,
    BadHeader,
    NoPhis,
    TooManyCuts,
    MissingPhi
  };
  Failure failure() const { return this->LastFailure; }
  // The phi the table lacks, after a build that failed with MissingPhi.
  double missingPhi() const { return this->MissingPhi; }
  // Removes from RENDERER everything build() added.
  void clear();

  // The phi values of the table's columns, after a build (even one that failed on the phis).
  const std::vector<double>& phiValues() const { return this->Phis; }
  // The phis drawn by the last successful build.
  const std::vector<double>& drawnPhis() const { return this->Drawn; }
  // The axis range of the last build: the radius 0 is the level MINIMUM, the outer ring MAXIMUM.
  double axisMinimum() const { return this->AxisMinimum; }
  double axisMaximum() const { return this->AxisMaximum; }
  // What the last build added to every value to keep the radius positive: a drawn radius is
  // value + shift (log view: level above the floor + shift).
  double radialShift() const { return this->Shift; }
  // In the log view, 10 log10 of the floor level the radii are measured from (dB).
  double floorDb() const { return this->FloorDb; }

private:
  // Takes the cut lines and the legend out of the renderer; the axes stay.
  void dropCuts();

  PolarCoordinateSystemDataProvider Provider;
  PolarCoordinateSystemActorGenerator Axes;
  std::vector<vtkSmartPointer<vtkProp>> Props;
  vtkRenderer* Renderer = nullptr;
  std::vector<double> Phis;
  std::vector<double> Drawn;
  double AxisMinimum = 0;
  double AxisMaximum = 0;
  double Shift = 0;
  double FloorDb = 0;
  Failure LastFailure = Failure::None;
  double MissingPhi = 0;
};

// A polyline of COLOUR (RGB in 0..1), 3 pixels wide, through the cut POINTS just above the plane
// of the axes; MIRROR flips it about the X axis (the phi + 180 half, on the other side of the
// pole).
vtkSmartPointer<vtkActor> cutLine(vtkPoints* points, bool mirror, const double colour[3]);

// Sets AXES to a polar frame of RADIUS whose centre is the level MINIMUM, with the radial axis
// TITLE, adds them to RENDERER when they are not in it, and points its camera down the z axis
// with the frame filling a viewport of ASPECT (width / height).
void framePolarAxes(PolarCoordinateSystemActorGenerator& axes, vtkRenderer* renderer,
  double minimum, double radius, const std::string& title, double aspect);

// The smallest round radius (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten) not below
// VALUE; 1 for a value that is not positive.
double niceCeiling(double value);

} // namespace nori::app
