#pragma once

// What nori-render and the gallery draw over a far-field pattern from its metrics
// (PatternMetrics): the half-power points and beam summary of polar cuts, the peak direction of
// the surface, and the dynamic range of the log views.

#include <vtkSmartPointer.h>

#include <array>
#include <string>
#include <vector>

class vtkActor;
class vtkTable;

namespace nori::gallery
{

// Colour of the metric markers: in no cut palette and not on the surface's blue-to-red scale.
extern const double markerColour[3];

// A copy of the pattern table IN (column 0 theta, then name=phi columns) with every value below
// RANGEDB under the largest one raised to that level. False when the table holds no positive
// value.
bool clampBelowPeak(vtkTable* in, double rangeDb, vtkTable* out);

// Writes TABLE as a comma-separated pattern file with full precision.
bool writePatternTable(vtkTable* table, const std::string& path);

// Dots of the marker colour at the (x, y) points in the plane z = 0.002.
vtkSmartPointer<vtkActor> markerPoints(const std::vector<std::array<double, 2>>& points);

// A sphere of the marker colour of radius SIZE at CENTRE.
vtkSmartPointer<vtkActor> markerSphere(const double centre[3], double size);

} // namespace nori::gallery
