// Tour, far-field patterns: the 3D gain surface, one polar cut and its polar axes.
#include "Tour.h"

//! [pattern_includes]
#include "DelimitedTextReader.h"
#include "GainGraphGenerator3D.h"
#include "PatternMetrics.h"
#include "PolarCoordinateSystemActorGenerator.h"
#include "PolarCoordinateSystemDataProvider.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkPoints.h>
#include <vtkPolarAxesActor.h>
#include <vtkRenderer.h>
//! [pattern_includes]

#include <vtkDataSet.h>
#include <vtkMapper.h>
#include <vtkMath.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace tour
{
namespace
{
// The largest value of column COLUMN (all value columns when -1) of a comma-separated file with a
// header line.
double largestValue(const std::string& path, int column)
{
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  double largest = -1e300;
  while (std::getline(in, line))
  {
    std::stringstream fields(line);
    std::string field;
    for (int c = 0; std::getline(fields, field, ','); ++c)
    {
      if (c > 0 && (column < 0 || c == column))
      {
        largest = std::max(largest, std::stod(field));
      }
    }
  }
  return largest;
}
} // namespace

void pattern()
{
  Scene scene;
  vtkRenderer* renderer = scene.renderer;
  vtkRenderWindowInteractor* interactor = scene.interactor;

  //! [pattern]
  nori::GainGraphGenerator3D surface;
  surface.setInputFileName("pattern.csv"); // Theta, Phi=0, Phi=5, ...
  surface.readerDelimitedTextFromLocal();
  surface.setLogTheData(false);
  surface.setInteractor(interactor); // for the scalar bar widget
  surface.update();
  renderer->AddActor(surface.getGainGraphActor());

  nori::DelimitedTextReader table; // the same file as a table, for the cuts
  table.SetFilePath("pattern.csv");
  table.SetFieldDelimiterCharacters(",");
  table.SetHaveHeaders(true);
  table.Update();
  nori::PolarCoordinateSystemDataProvider cuts;
  cuts.setInputTable(table.GetOutput());
  cuts.update();
  vtkNew<vtkPoints> plotPoints, anglePoints;
  cuts.getFixedPhiArrayByIndex(0, 0.0, plotPoints, anglePoints); // the phi = first column cut
  const double radius = anglePoints->GetBounds()[5];             // its largest value
  nori::PolarCoordinateSystemActorGenerator axes;
  axes.setCustomPolarAxisRange(0, radius);
  axes.setCamera(renderer->GetActiveCamera());
  renderer->AddActor(axes.getCoordinatePolarSystemActor());
  axes.Update();
  //! [pattern]

  //! [pattern_metrics]
  nori::PatternMetrics metrics;           // plain C++, no rendering
  metrics.readPatternFile("pattern.csv"); // or setSamples, setFieldSamples, readResultFile
  metrics.update();
  const nori::PatternMetrics::Peak peak = metrics.getPeak();   // dB, theta, phi
  const std::optional<double> d = metrics.getDirectivityDbi(); // empty for a partial sphere
  nori::PatternMetrics::Cut cut;
  metrics.computeCut(nori::PatternMetrics::PhiCut, 0.0, cut); // hpbw, fnbw, sllDb, fbDb
  //! [pattern_metrics]

  // The sample's generator puts its 6.5 dBi peak straight up (near: relative tolerance).
  expect(near(peak.db, 6.5, 1e-3) && peak.theta < 0.07, "pattern: the peak is 6.5 dB at theta 0");
  expect(d.has_value() && *d > 0, "pattern: the sample covers the sphere, so it has a directivity");
  expect(cut.hpbw.has_value() && std::abs(cut.peakAngle) < 0.07,
    "pattern: the phi = 0 cut has its beam at theta 0 and a beamwidth");

  expect(scene.drawsSomething(), "pattern: the surface and the axes are drawn");
  // Linear view: every sample lies at its value's distance from the origin.
  vtkDataSet* points = surface.getGainGraphActor()->GetMapper()->GetInput();
  double farthest = 0;
  for (vtkIdType i = 0; points && i < points->GetNumberOfPoints(); ++i)
  {
    farthest = std::max(farthest, vtkMath::Norm(points->GetPoint(i)));
  }
  expect(near(farthest, largestValue("pattern.csv", -1), 1e-6),
    "pattern: the farthest surface point is the largest value of the file");
  expect(plotPoints->GetNumberOfPoints() == 37, "pattern: the cut has one point per theta row");
  // The points hold floats: a relative 1e-6 is a few float steps.
  expect(near(radius, largestValue("pattern.csv", 1), 1e-6),
    "pattern: the cut's largest value is the largest of the first phi column");
  const double* range = axes.getCoordinatePolarSystemActor()->GetRange();
  expect(range[0] == 0.0 && range[1] == radius, "pattern: the polar axis shows 0 to that value");
}

} // namespace tour
