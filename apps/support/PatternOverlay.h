#pragma once

// What nori-render and the gallery draw over a far-field pattern from its metrics
// (PatternMetrics): the half-power points and beam summary of polar cuts, and the peak direction of
// the surface.

#include "PatternMetrics.h"

#include <vtkSmartPointer.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

class vtkActor;
class vtkTable;
class vtkTextActor;

namespace nori::app
{

// Colour of the metric markers: in no cut palette and not on the surface's blue-to-red scale.
extern const double markerColour[3];

// Fills OUT with the columns of the pattern table IN as doubles under the same names: column 0
// (theta) as it is, every other value through VALUE.
void mapPatternValues(vtkTable* in, vtkTable* out, const std::function<double(double)>& value);

// Dots of the marker colour at the (x, y) points in the plane z = 0.002.
vtkSmartPointer<vtkActor> markerPoints(const std::vector<std::array<double, 2>>& points);

// The metrics of the phi cuts PHIS (each with its phi + 180 half): the half-power points as
// (x, y) of the polar view, where RADIUS maps a level in dB to the drawn radius, and one summary
// line per cut ("phi P: HPBW x deg, SLL y dB"). False with ERROR for a cut the samples lack.
bool cutOverlay(PatternMetrics& metrics, const std::vector<double>& phis,
  const std::function<double(double)>& radius, std::vector<std::array<double, 2>>& points,
  std::string& summary, std::string& error);

// The summary text in the top left corner of a view TOP pixels high.
vtkSmartPointer<vtkTextActor> summaryText(const std::string& text, int top);

// A sphere of the marker colour just outside DISTANCE in the direction of PEAK.
vtkSmartPointer<vtkActor> peakMarker(const PatternMetrics::Peak& peak, double distance);

} // namespace nori::app
