/*
 * Turns the metrics of a far-field pattern into text and actors to lay over its picture, and
 * remaps pattern tables value by value. cutOverlay works cut by cut, growing a list of (x, y)
 * points and a summary text; markerPoints and summaryText accept those two results and return
 * actors, while peakMarker needs just a peak direction and a distance. Nothing here touches a
 * renderer, so adding the returned actors is up to the caller.
 */
#include "PatternOverlay.h"

#include "CommonFunction.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTable.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nori::app
{

const double markerColour[3] = { 1.0, 0.0, 1.0 };

void mapPatternValues(vtkTable* in, vtkTable* out, const std::function<double(double)>& value)
{
  for (vtkIdType c = 0; c < in->GetNumberOfColumns(); ++c)
  {
    vtkNew<vtkDoubleArray> column;
    column->SetName(in->GetColumnName(c));
    // Sized before the loop because SetValue writes in place and does not grow the array.
    column->SetNumberOfValues(in->GetNumberOfRows());
    for (vtkIdType r = 0; r < in->GetNumberOfRows(); ++r)
    {
      const double v = in->GetValue(r, c).ToDouble();
      column->SetValue(r, c == 0 ? v : value(v));
    }
    out->AddColumn(column);
  }
}

vtkSmartPointer<vtkActor> markerPoints(const std::vector<std::array<double, 2>>& points)
{
  vtkNew<vtkPoints> drawn;
  vtkNew<vtkCellArray> vertices;
  for (const auto& p : points)
  {
    // One single-vertex cell per point, as a mapper draws cells, not bare points. The height 0.002
    // puts the dots over the cut lines, which cutLine draws at 0.001.
    vertices->InsertNextCell(1);
    vertices->InsertCellPoint(drawn->InsertNextPoint(p[0], p[1], 0.002));
  }
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(drawn);
  polyData->SetVerts(vertices);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(polyData);
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(markerColour[0], markerColour[1], markerColour[2]);
  actor->GetProperty()->SetPointSize(12);
  actor->GetProperty()->SetLighting(false);
  return actor;
}

namespace
{
std::string fixed(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}
} // namespace

bool cutOverlay(PatternMetrics& metrics, const std::vector<double>& phis,
  const std::function<double(double)>& radius, std::vector<std::array<double, 2>>& points,
  std::string& summary, std::string& error)
{
  // Results are appended, not reset: when a later cut fails, the points and lines of the earlier
  // ones stay in the output arguments.
  for (double phi : phis)
  {
    PatternMetrics::Cut cut;
    if (!metrics.computeCut(PatternMetrics::PhiCut, phi, cut))
    {
      error = metrics.errorMessage();
      return false;
    }
    summary += (summary.empty() ? "" : "\n") + std::string("phi ") + fixed(phi) + ": HPBW " +
               (cut.hpbw ? fixed(*cut.hpbw) + " deg" : std::string("-")) + ", SLL " +
               (cut.sllDb ? fixed(*cut.sllDb) + " dB" : std::string("-"));
    // A cut without a beamwidth keeps its summary line, with "-", but gets no dots. Past this test
    // both half-power angles are dereferenced, so they must be set whenever hpbw is.
    if (!cut.hpbw)
    {
      continue;
    }
    // Half power is 10 log10(2), about 3.01 dB, under the peak: a 10 dB peak puts both dots at the
    // radius for 6.99 dB.
    const double level = radius(cut.peakDb - 10 * std::log10(2.0));
    for (double angle : { *cut.halfPowerLow, *cut.halfPowerHigh })
    {
      double x = 0;
      double y = 0;
      CommonFunction::PolarToRectangularCoorSys(angle, level, x, y);
      points.push_back({ x, y });
    }
  }
  return true;
}

vtkSmartPointer<vtkTextActor> summaryText(const std::string& text, int top)
{
  auto actor = vtkSmartPointer<vtkTextActor>::New();
  actor->SetInput(text.c_str());
  actor->GetTextProperty()->SetFontSize(16);
  actor->GetTextProperty()->SetColor(0.1, 0.1, 0.1);
  actor->GetTextProperty()->SetVerticalJustificationToTop();
  // Display coordinates count up from the bottom edge, so the text hangs down from 10 pixels below
  // the top.
  actor->SetDisplayPosition(10, top - 10);
  return actor;
}

vtkSmartPointer<vtkActor> peakMarker(const PatternMetrics::Peak& peak, double distance)
{
  double centre[3];
  // At distance 10 the centre lies at 10.4 and the radius is 0.6, so the sphere spans 9.8 to 11
  // along the peak direction.
  CommonFunction::SphereToRectangularCoorSys(
    peak.theta, peak.phi, 1.04 * distance, centre[0], centre[1], centre[2]);
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(centre[0], centre[1], centre[2]);
  sphere->SetRadius(0.06 * distance);
  sphere->SetThetaResolution(24);
  sphere->SetPhiResolution(24);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(markerColour[0], markerColour[1], markerColour[2]);
  actor->GetProperty()->SetLighting(false);
  return actor;
}

} // namespace nori::app
