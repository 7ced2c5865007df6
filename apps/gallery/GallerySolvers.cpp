/*
 * Turns solver output files into gallery pages: gain surfaces, a table over a frequency sweep,
 * Smith charts and a field picture at a chosen phase. The four page helpers each read their file
 * afresh, build a picture or a table with locals, and hand it to the gallery; they share no state
 * but the gallery itself. runSolverGallery calls them one after another. A helper that fails
 * reports it and returns, so the later calls still run.
 */
#include "Gallery.h"
#include "GallerySupport.h"

#include "FieldGraphGenerator.h"
#include "GainGraphGenerator3D.h"
#include "LevelTransforms.h"
#include "ModelFraming.h"
#include "NecOutputReader.h"
#include "NetworkData.h"
#include "NetworkFileReader.h"
#include "OpenEmsFieldDump.h"
#include "PatternMetrics.h"
#include "PatternOverlay.h"
#include "ReadableText.h"
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"
#include "SolverPatterns.h"

#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRectilinearGrid.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkTable.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace nori::gallery
{
namespace
{

// Formats with a set number of decimals, so fixed(300, 1) gives 300.0 and fixed(45, 0) gives 45.
// snprintf cuts text that would pass 39 characters instead of writing beyond the buffer.
std::string fixed(double value, int digits = 2)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// The gain surface of pattern K of a solver's output in dB, its peak marked, with the metrics an
// engineer checks in the caption.
void solverSurface(Gallery& gallery, const std::string& file, size_t k, const std::string& image,
  const std::string& title, const std::string& about)
{
  SolverPatterns patterns;
  // The read comes first so that k is tested against the patterns just loaded; with five patterns,
  // k = 4 is the last one accepted.
  if (!patterns.read(gallery.dataPath(file)) || k >= patterns.patterns().size())
  {
    gallery.fail("solvers: " + patterns.errorMessage());
    return;
  }
  // A reference into patterns, which must stay unchanged and in scope while the caption is built
  // from it.
  const SolverPatterns::Pattern& pattern = patterns.patterns()[k];
  PatternMetrics metrics;
  PatternMetrics::Cut cut;
  // The order matters: the metrics need their pattern before update, and the cut is taken from
  // updated metrics. The || chain stops at the first failure, so cut is not used below unless the
  // three calls succeeded. Holding phi at 0 gives the plane whose beamwidth the caption quotes.
  if (!patterns.setMetrics(k, metrics) || !metrics.update() ||
      !metrics.computeCut(PatternMetrics::PhiCut, 0.0, cut))
  {
    gallery.fail("solvers: " + metrics.errorMessage());
    return;
  }
  // 30 dB below the peak, as nori-render --range 30: the nulls of a wire antenna are zeros,
  // which would otherwise sit 80 dB down and squash the lobes.
  constexpr double rangeDb = 30;
  vtkNew<vtkTable> table;
  vtkNew<vtkTable> clamped;
  patterns.patternTable(k, table);
  GainGraphGenerator3D generator;
  // The clamped copy, not the table filled from the pattern, goes to the generator. The metrics
  // were worked out before this, so the clamp does not touch the figures in the caption.
  if (!LevelTransforms::ClampBelowPeak(table, rangeDb, LevelTransforms::Scale::Linear, clamped) ||
      !generator.setInputTable(clamped))
  {
    gallery.fail("solvers: the gain surface refused the pattern table of " + file);
    return;
  }
  generator.setLogTheData(true);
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
    gallery.fail("solvers: gain surface update failed for " + file);
    return;
  }
  renderer->AddActor(generator.getGainGraphActor());
  // Takes the same rangeDb as the clamp; with differing ranges the marker and the surface would be
  // scaled from different floors.
  renderer->AddActor(app::peakMarker(metrics.getPeak(), rangeDb));
  generator.getScalarBarActor()->SetTitle("dBi");
  app::makeScalarBarReadable(generator.getScalarBarActor(), renderer, window->GetSize()[0]);
  ModelFraming::FramePattern(renderer, generator.getGainGraphActor());

  const PatternMetrics::Peak peak = metrics.getPeak();
  const std::optional<double> directivity = metrics.getDirectivityDbi();
  std::string caption =
    about + " Levels in " + pattern.levels + " at " + pattern.label +
    "; the log view over 30 dB below the peak puts each sample at its level above that floor "
    "(weaker ones raised to it); the magenta marker is the peak. Peak " +
    fixed(peak.db) + " dBi at theta " + fixed(peak.theta) + ", phi " + fixed(peak.phi) +
    "; directivity " + (directivity ? fixed(*directivity, 4) + " dBi" : std::string("-"));
  // Four decimals here and for the computed directivity let the two figures be compared closely;
  // nothing is added when the solver states none.
  if (pattern.statedDirectivityDbi)
  {
    caption += " (" + pattern.statedBy + ": " + fixed(*pattern.statedDirectivityDbi, 4) + " dBi)";
  }
  caption +=
    "; HPBW in the phi = 0 plane " + (cut.hpbw ? fixed(*cut.hpbw) : std::string("-")) + " degrees.";
  gallery.addRender(window, image, title,
    "SolverPatterns::read, patternTable, setMetrics; LevelTransforms::ClampBelowPeak; "
    "GainGraphGenerator3D::setInputTable, "
    "setLogTheData(true), update; PatternMetrics::update, getPeak, getDirectivityDbi, computeCut "
    "(nori-metrics " +
      file + ")",
    caption);
}

// The Yagi's sweep as NEC printed it and as the library measures it, one row per frequency.
void yagiSweep(Gallery& gallery)
{
  const std::string file = "solvers/yagi.out";
  SolverPatterns patterns;
  NecOutputReader nec;
  nec.setFileName(gallery.dataPath(file));
  // Two readers take the same file, one for the patterns and one for the impedances. If the first
  // fails the second is not run, and the messages are joined since either may hold the reason.
  if (!patterns.read(gallery.dataPath(file)) || !nec.update())
  {
    gallery.fail("solvers: " + patterns.errorMessage() + nec.errorMessage());
    return;
  }
  std::ostringstream text;
  text << "freq_mhz,peak_dbi,fb_db,directivity_dbi,z_re_ohm,z_im_ohm\n";
  // k picks the pattern and also NEC's frequency record, so the two readers must give one entry
  // per frequency in the same order, and each frequency needs at least one source for front().
  for (size_t k = 0; k < patterns.patterns().size(); ++k)
  {
    PatternMetrics metrics;
    PatternMetrics::Cut cut;
    // Theta held at 90 degrees gives the cut round the horizon, which holds both the beam at phi 0
    // and its back at phi 180, as the front-to-back ratio needs.
    if (!patterns.setMetrics(k, metrics) || !metrics.update() ||
        !metrics.computeCut(PatternMetrics::ThetaCut, 90.0, cut))
    {
      gallery.fail("solvers: " + metrics.errorMessage());
      return;
    }
    const auto z = nec.frequencies()[k].sources.front().impedance;
    const std::optional<double> d = metrics.getDirectivityDbi();
    // A missing ratio or directivity leaves its field empty but keeps the comma, so the columns
    // still match the header. Hertz become megahertz with one decimal: 300000000 is written as
    // 300.0.
    text << fixed(patterns.patterns()[k].hertz / 1e6, 1) << "," << fixed(metrics.getPeak().db, 3)
         << "," << (cut.fbDb ? fixed(*cut.fbDb, 3) : "") << "," << (d ? fixed(*d, 3) : "") << ","
         << fixed(z.real(), 3) << "," << fixed(z.imag(), 3) << "\n";
  }
  gallery.addText("solvers_yagi_sweep.csv", text.str(), "NEC-2 Yagi over its sweep",
    "SolverPatterns::read, setMetrics; PatternMetrics::getPeak, computeCut(ThetaCut, 90), "
    "getDirectivityDbi; NecOutputReader::frequencies (nori-metrics " +
      file + " --frequency F --cut theta=90)",
    "Peak gain and front-to-back ratio of the three-element Yagi (data/solvers/yagi.nec, run by "
    "scripts/simulate with nec2c) at each of its five frequencies, from the field columns of "
    "NEC's output; they equal NEC's printed TOTAL gains at phi 0 and 180 to its 0.01 dB. The "
    "input impedance is NEC's.");
}

// A solver's one-port on the Smith chart.
void solverSmith(Gallery& gallery, const std::string& file, const std::string& image,
  const std::string& title, const std::string& about)
{
  NetworkFileReader reader;
  reader.setFileName(gallery.dataPath(file));
  if (!reader.update())
  {
    gallery.fail("solvers: " + reader.errorMessage());
    return;
  }
  // A reference into reader, which therefore has to live to the end of the function.
  const NetworkData& network = reader.network();
  vtkNew<vtkRenderWindow> window;
  window->SetSize(600, 600);
  window->SetMultiSamples(0);
  window->OffScreenRenderingOn();
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(1, 1, 1);
  window->AddRenderer(renderer);
  SmithChartGrid grid;
  grid.setFamilyVisible(SmithChartGrid::Vswr, true);
  // VSWR 2 is a reflection magnitude of (2 - 1) / (2 + 1) = 1/3, and -20 log10(1/3) = 9.54 dB, the
  // return loss the caption sets against this circle.
  grid.setVswrValues({ 2.0 });
  renderer->AddActor(grid.getAssembly());
  SmithChartNetworkProvider s11;
  s11.setNetwork(network, 0);
  s11.setColor(0.85, 0.1, 0.1);
  s11.setCurveWidth(2);
  s11.setMarkerSize(2);
  renderer->AddActor(s11.getCurveActor());
  renderer->AddActor(s11.getMarkersActor());
  SmithChartGrid::frameChart(renderer);
  size_t best = 0;
  // Finds the frequency with the smallest |S11|. The strict comparison keeps the earlier of two
  // equal values: magnitudes 0.5, 0.2, 0.2 give index 1. Starting from index 0 takes for granted
  // that the network has at least one frequency.
  for (size_t f = 0; f < network.frequencyCount(); ++f)
  {
    best = std::abs(network.s(f, 0, 0)) < std::abs(network.s(best, 0, 0)) ? f : best;
  }
  // The minus sign makes the loss positive for a reflection below 1: a magnitude of 0.1 gives 20
  // dB.
  const double rl = -20 * std::log10(std::abs(network.s(best, 0, 0)));
  gallery.addRender(window, image, title,
    "NetworkFileReader::setFileName, update, network; SmithChartNetworkProvider::setNetwork; "
    "SmithChartGrid (nori-render " +
      file + ")",
    about + " Best match at " + fixed(network.frequencies()[best] / 1e6, 1) + " MHz: return loss " +
      fixed(rl) +
      " dB against 50 ohm, inside the VSWR 2 circle when "
      "above 9.54 dB.");
}

// The patch's frequency-domain field in the substrate at a phase: E_z, the component between
// the patch and the ground, from openEMS's magnitude and phase dumps.
void solverFieldAtPhase(Gallery& gallery, double phaseDeg)
{
  const std::string file = "solvers/patch/Ef_f=2000000000.000000_abs.vtr";
  OpenEmsFieldDump dump;
  dump.setFileName(gallery.dataPath(file));
  if (!dump.update())
  {
    gallery.fail("solvers: " + dump.errorMessage());
    return;
  }
  // By the formula in the caption, a sample of magnitude 10 and phase 15 degrees shown at 45
  // degrees becomes 10 cos 60 = 5, so values can be of either sign.
  vtkSmartPointer<vtkRectilinearGrid> field = dump.atPhase(phaseDeg);
  WidgetScene scene;
  vtkCamera* camera = scene.renderer->GetActiveCamera();
  camera->SetFocalPoint(0, 0, 0);
  // Settles the direction of view; ResetCamera sets the distance once the actor is in.
  camera->SetPosition(0.02, -0.06, 0.08);
  camera->SetViewUp(0, 0, 1);
  FieldGraphGenerator generator;
  {
    QuietStdout quiet;
    generator.SetInputDataSet(field);
  }
  generator.SetScalarsScalarBarWidgetInteractor(scene.interactor);
  generator.SetScalarBarTitle("E_z (V/m)", FieldGraphGenerator::ScalarsField);
  const int array = arrayIndex(generator.GetPointsArrayIndexAndNames(), "E-Field");
  // Component 2 is the z part of the vector, counting x as 0.
  if (!generator.SetActiveScalarAttribute(array, FieldGraphGenerator::Points, 2))
  {
    gallery.fail("solvers: cannot show E_z of " + file);
    return;
  }
  generator.UpdateScalarFieldActor();
  app::makeScalarBarReadable(
    generator.GetScalarsFieldScalarBarActor(), scene.renderer, scene.window->GetSize()[0]);
  scene.renderer->AddActor(generator.GetScalarsFieldActor());
  scene.renderer->ResetCamera();
  gallery.addRender(scene.window, "solvers_openems_field_phase.png",
    "openEMS patch antenna, E_z in the substrate at a phase",
    "OpenEmsFieldDump::setFileName, update, atPhase(" + fixed(phaseDeg, 0) +
      "); FieldGraphGenerator::SetInputDataSet, SetActiveScalarAttribute(E-Field, Points, 2) "
      "(nori-render " +
      file + " --phase " + fixed(phaseDeg, 0) + " --component 2)",
    "The frequency-domain E field openEMS dumped at 2 GHz on the plane half way through the "
    "substrate (its _abs.vtr and _arg.vtr pair), shown as the real field Re(E e^{j phase}) at "
    "phase " +
      fixed(phaseDeg, 0) +
      " degrees: E_z changes sign from one radiating edge of the patch to the other, and peaks at "
      "the feed.");
  // Undone while both sides still exist: generator is declared after scene and is destroyed before
  // it.
  scene.renderer->RemoveActor(generator.GetScalarsFieldActor());
  generator.SetScalarsScalarBarWidgetInteractor(nullptr);
}

} // namespace

// The solvers engineers run, end to end: NEC-2 (nec2c) and openEMS outputs written by
// scripts/simulate into data/solvers/, read directly.
void runSolverGallery(Gallery& gallery)
{
  solverSurface(gallery, "solvers/dipole.out", 0, "solvers_nec_dipole.png",
    "NEC-2 half-wave dipole, gain surface",
    "A 0.48 m thin-wire dipole at 300 MHz (data/solvers/dipole.nec), its NEC-2 output read as "
    "it is.");
  // Index 2 is the third of the sweep's five frequencies, 300 MHz.
  solverSurface(gallery, "solvers/yagi.out", 2, "solvers_nec_yagi.png",
    "NEC-2 three-element Yagi, gain surface",
    "The Yagi's pattern at 300 MHz, beam along +x; its phi columns stop at 345 degrees, and the "
    "surface closes over the gap.");
  yagiSweep(gallery);
  solverSurface(gallery, "solvers/patch/nf2ff.h5", 0, "solvers_openems_patch.png",
    "openEMS patch antenna, far field",
    "A coarse microstrip patch (data/solvers/patch.py, a fixed number of FDTD timesteps) through "
    "openEMS's near-field to far-field transform, read from its HDF5 file.");
  solverSmith(gallery, "solvers/patch/port_ut_1", "solvers_openems_s11.png",
    "openEMS patch antenna, S11 on the Smith chart",
    "The patch's port voltage and current (port_ut_1, port_it_1) turned into S11 over the band "
    "the excitation covered.");
  solverFieldAtPhase(gallery, 45);
  solverSmith(gallery, "solvers/yagi.out", "solvers_nec_yagi_s11.png",
    "NEC-2 Yagi, input impedance on the Smith chart",
    "The Yagi's input impedance at its five frequencies as NEC printed it, against 50 ohm.");
}

} // namespace nori::gallery
