/*
 * Makes five pictures of one antenna pattern file: the gain surface in linear, log and
 * range-limited form, and the polar cuts with and without measurements. The surface and the cuts
 * each read the file anew and build their own window, so the calls share nothing but the file name
 * and one failure leaves the others standing. Samples go from a reader to the class that builds
 * the geometry, while PatternMetrics works separately on the unclamped samples and supplies
 * markers and text. Scales must agree: markers are converted to whatever distance the drawn
 * geometry uses.
 */
#include "Gallery.h"

#include "DelimitedTextReader.h"
#include "GainGraphGenerator3D.h"
#include "LevelTransforms.h"
#include "ModelFraming.h"
#include "PatternMetrics.h"
#include "PatternOverlay.h"
#include "PolarCoordinateSystemActorGenerator.h"
#include "PolarCoordinateSystemDataProvider.h"
#include "PolarCuts.h"
#include "ReadableText.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolarAxesActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkTextActor.h>

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace nori::gallery
{
namespace
{
// Relative to the data folder. Surface, cuts and metrics all use this one name, so the markers
// belong to the samples that are drawn.
const char* const patternFile = "pattern_patch.csv";

std::string format(double value)
{
  char text[32];
  // Two decimals, 6.789 becoming 6.79; snprintf cuts off whatever does not fit into the 32 bytes.
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

// Renders the gain surface of the sample pattern, linear or in dB, with its scalar bar. With a
// RANGEDB the log view runs over that many dB below the peak (weaker samples raised to the floor)
// and a marker shows the peak direction PatternMetrics finds.
void renderSurface(Gallery& gallery, bool logView, double rangeDb = 0)
{
  const std::string input = gallery.dataPath(patternFile);
  double floorDb = 0;
  GainGraphGenerator3D generator;
  // A range of 0 means no clamping. Then the generator reads the file by itself; otherwise the
  // samples have to be changed first and reach it as a table.
  if (rangeDb > 0)
  {
    DelimitedTextReader reader;
    reader.SetFilePath(QString::fromStdString(input));
    reader.SetFieldDelimiterCharacters(",");
    reader.SetHaveHeaders(true);
    vtkNew<vtkTable> clamped;
    // The order matters, as each step uses the result of the one before, and the first failure
    // stops the chain. The samples are linear power gains, where 20 dB below the peak is one
    // hundredth of it.
    if (!reader.Update() ||
        !LevelTransforms::ClampBelowPeak(
          reader.GetOutput(), rangeDb, LevelTransforms::Scale::Linear, clamped) ||
        !generator.setInputTable(clamped))
    {
      gallery.fail("gain surface: cannot clamp " + std::string(patternFile));
      return;
    }
  }
  else
  {
    generator.setInputFileName(QString::fromStdString(input));
    if (!generator.readerDelimitedTextFromLocal())
    {
      gallery.fail("gain surface: cannot read " + std::string(patternFile));
      return;
    }
  }
  // Input, log setting and interactor are all in place before update builds the surface.
  generator.setLogTheData(logView);

  vtkNew<vtkRenderWindow> window;
  window->SetSize(700, 600);
  window->OffScreenRenderingOn();
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(1, 1, 1);
  window->AddRenderer(renderer);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  generator.setInteractor(interactor);
  if (!generator.update())
  {
    gallery.fail("gain surface: update failed");
    return;
  }
  renderer->AddActor(generator.getGainGraphActor());
  if (logView)
  {
    // Set before the bar is made readable, so that step already works with the final title.
    generator.getScalarBarActor()->SetTitle("Gain (dBi)");
  }
  app::makeScalarBarReadable(generator.getScalarBarActor(), renderer, window->GetSize()[0]);
  PatternMetrics metrics;
  if (rangeDb > 0)
  {
    // Reads the file again instead of the clamped table, so the raised floor cannot influence the
    // measured peak.
    if (!metrics.readPatternFile(QString::fromStdString(gallery.dataPath(patternFile))) ||
        !metrics.update())
    {
      gallery.fail("gain surface: " + metrics.errorMessage());
      return;
    }
    // The log view's distance is the level above the weakest sample, here the floor.
    const PatternMetrics::Peak peak = metrics.getPeak();
    // With a peak of 7 dBi and a range of 20 dB the floor is -13 dBi. The floor sits at the
    // origin, so the marker goes 20 units out, which is why it is given the range and not the
    // level.
    floorDb = peak.db - rangeDb;
    renderer->AddActor(app::peakMarker(peak, rangeDb));
  }
  ModelFraming::FramePattern(renderer, generator.getGainGraphActor());

  const double* range = generator.getLookupTable()->GetTableRange();
  // Tested before logView, because the range picture is a log view as well and would otherwise get
  // the plain log view's name and text.
  if (rangeDb > 0)
  {
    const PatternMetrics::Peak peak = metrics.getPeak();
    gallery.addRender(window, "pattern_gain_range.png",
      "3D gain surface over a 20 dB range, peak marked",
      "LevelTransforms::ClampBelowPeak (nori-render --range 20), "
      "GainGraphGenerator3D::setInputTable, "
      "setLogTheData(true), "
      "update; PatternMetrics::readPatternFile, update, getPeak (nori-render --metrics)",
      "The patch pattern in the log view over 20 dB below its peak: samples weaker than " +
        format(floorDb) +
        " dBi are raised to that floor, so the back lobe and the filled nulls no longer "
        "squash the main lobe. The magenta marker is the peak PatternMetrics finds on the "
        "splines of the samples: " +
        format(peak.db) + " dBi at theta " + format(peak.theta) + ", phi " + format(peak.phi) +
        ".");
  }
  else if (logView)
  {
    gallery.addRender(window, "pattern_gain_log.png", "3D gain surface, log view (dB)",
      "GainGraphGenerator3D::setInputFileName, readerDelimitedTextFromLocal, setLogTheData(true), "
      "setInteractor, update, getGainGraphActor",
      "The same patch pattern in the log view: each sample's distance is its level above the "
      "weakest sample, 10 log10 of the ratio, so the back lobe and the filled nulls stand out. "
      "The colours carry the absolute level, " +
        format(range[0]) + " to " + format(range[1]) + " dBi.");
  }
  else
  {
    gallery.addRender(window, "pattern_gain_linear.png", "3D gain surface, linear",
      "GainGraphGenerator3D::setInputFileName, readerDelimitedTextFromLocal, setInteractor, "
      "update, getGainGraphActor, getScalarBarActor",
      "Power gain of a rectangular microstrip patch (data/pattern_patch.csv, written by "
      "scripts/make-pattern-sample.py; 37 theta x 73 phi samples at 5 degrees). Each sample sits "
      "at its gain as distance from the origin; the lookup table runs from blue at " +
        format(range[0]) + " to red at " + format(range[1]) +
        " (linear gain). The main lobe points to +Z, the weak back lobe to -Z.");
  }
}

// Compares with a small tolerance, as the header values are floating point. The first match wins,
// and -1 says that the angle is missing.
int indexOf(const std::vector<double>& values, double wanted)
{
  for (size_t i = 0; i < values.size(); ++i)
  {
    if (std::fabs(values[i] - wanted) < 1e-9)
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The E-plane (phi 0 / 180) and H-plane (phi 90 / 270) cuts inside the polar axes; with METRICS
// their half-power points as markers and their beamwidth and side-lobe level as text.
void renderPolarCuts(Gallery& gallery, bool metrics)
{
  DelimitedTextReader reader;
  reader.SetFilePath(QString::fromStdString(gallery.dataPath(patternFile)));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  if (!reader.Update())
  {
    gallery.fail("polar cuts: cannot read " + std::string(patternFile));
    return;
  }
  PolarCoordinateSystemDataProvider provider;
  provider.setInputTable(reader.GetOutput());
  provider.update();
  const std::vector<double> phis = provider.getPhiHeadersValues();
  // The order carries meaning: each plane's upper half is followed by its opposite half, E-plane
  // first. With a column every 5 degrees from 0 the indices are 0, 36, 18 and 54.
  const int cuts[4] = { indexOf(phis, 0), indexOf(phis, 180), indexOf(phis, 90),
    indexOf(phis, 270) };
  // A missing angle has index -1, so a negative minimum means that at least one of the four cuts
  // cannot be drawn.
  if (*std::min_element(cuts, cuts + 4) < 0)
  {
    gallery.fail("polar cuts: the sample lacks phi 0, 90, 180 or 270");
    return;
  }
  // A lambda called on the spot, so that the result can be const. It goes over all four cuts,
  // because they share one axis, and takes the gain from the third coordinate of the angle points.
  const double largest = [&]
  {
    double top = 0;
    for (int k : cuts)
    {
      vtkNew<vtkPoints> plot;
      vtkNew<vtkPoints> angles;
      provider.getFixedPhiArrayByIndex(k, 0.0, plot, angles);
      for (vtkIdType i = 0; i < angles->GetNumberOfPoints(); ++i)
      {
        top = std::max(top, angles->GetPoint(i)[2]);
      }
    }
    return top;
  }();
  // Rounded up to a whole number so that the axis ends on a plain value with every cut inside it:
  // 6.3 gives 7.
  const double radius = std::ceil(largest);

  vtkNew<vtkRenderWindow> window;
  window->SetSize(700, 700);
  window->OffScreenRenderingOn();
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(1, 1, 1);
  window->AddRenderer(renderer);

  const double red[3] = { 0.85, 0.1, 0.1 };
  const double blue[3] = { 0.1, 0.25, 0.85 };
  for (int c = 0; c < 4; ++c)
  {
    vtkNew<vtkPoints> plot;
    vtkNew<vtkPoints> angles;
    provider.getFixedPhiArrayByIndex(cuts[c], 0.0, plot, angles);
    // Odd positions are the opposite halves and are drawn mirrored; the first two cuts are red and
    // the last two blue. Position 1, phi 180, is thus red and mirrored, and position 2, phi 90,
    // blue and upright.
    renderer->AddActor(app::cutLine(plot, c % 2 == 1, c < 2 ? red : blue));
  }

  std::string summary;
  if (metrics)
  {
    PatternMetrics measured;
    if (!measured.setPatternTable(reader.GetOutput()) || !measured.update())
    {
      gallery.fail("polar cuts: " + measured.errorMessage());
      return;
    }
    std::vector<std::array<double, 2>> points;
    std::string error;
    // The two angles name the planes by their phi. The lambda turns levels back into linear gain,
    // because these axes are linear: 7 dB becomes about 5.01 and 4 dB about 2.51. Without it the
    // markers would lie off the curves.
    if (!app::cutOverlay(
          measured, { 0.0, 90.0 }, [](double db) { return std::pow(10.0, db / 10.0); }, points,
          summary, error))
    {
      gallery.fail("polar cuts: " + error);
      return;
    }
    renderer->AddActor(app::markerPoints(points));
    renderer->AddActor2D(app::summaryText(summary, 700));
  }

  // Lives at function level, not in a block, so that the axes still exist when the picture is
  // taken.
  PolarCoordinateSystemActorGenerator axes;
  app::framePolarAxes(axes, renderer, 0, radius, "Gain", 1.0);

  if (metrics)
  {
    gallery.addRender(window, "pattern_polar_metrics.png",
      "Polar cuts with their half-power points, beamwidth and side-lobe level",
      "PatternMetrics::setPatternTable, update, computeCut (nori-render --view polar --metrics); "
      "PolarCoordinateSystemDataProvider::getFixedPhiArrayByIndex",
      "The E- and H-plane cuts of the patch with the half-power points PatternMetrics finds on the "
      "cubic splines of the linear samples (magenta), between the 5-degree samples. " +
        summary + "; the side lobe of each cut is its back lobe.");
    // One call makes one picture, so the plain version below is skipped.
    return;
  }
  gallery.addRender(window, "pattern_polar_cuts.png",
    "Polar cuts at phi 0 and phi 90 inside the polar axes",
    "DelimitedTextReader::Update; PolarCoordinateSystemDataProvider::setInputTable, update, "
    "getFixedPhiArrayByIndex; PolarCoordinateSystemActorGenerator::resetPolarSystemActor, "
    "setCustomPolarAxisRange, setBoundary, setCamera, Update",
    "Linear gain of the patch against theta (theta 0, the main lobe, along +X). Red: the E-plane "
    "cut at phi 0, with the phi 180 cut drawn mirrored below the axis; blue: the H-plane cut at "
    "phi 90 with phi 270. The E-plane is the wider one near the horizon; both meet the weak back "
    "lobe at theta 180. Polar axis 0 to " +
      format(radius) + ".");
}
} // namespace

void runPatternGallery(Gallery& gallery)
{
  renderSurface(gallery, false);
  renderSurface(gallery, true);
  // The title and description of this picture name 20 dB as fixed text, so another range here
  // needs new wording there.
  renderSurface(gallery, true, 20.0);
  renderPolarCuts(gallery, false);
  renderPolarCuts(gallery, true);
}

} // namespace nori::gallery
