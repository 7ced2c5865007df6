/*
 * Reads two Touchstone files and makes three pictures: both reflection curves on a Smith chart
 * with a readout opened by a simulated click, the filter's curves in dB on an XY chart, and a
 * chart that shows grid families alone. Both files must be read before anything is drawn. Each
 * picture has its own block with its own window and objects, so no setting carries over to the
 * next. A failure inside a block returns from the function and skips the blocks after it.
 */
#include "Gallery.h"

// The network section draws with the Smith chart and XY chart classes; without them it has
// nothing to show.

#include "ChartView.h"
#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "NetworkCurves.h"
#include "NetworkData.h"
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"
#include "SmithChartReadout.h"
#include "TouchstoneReader.h"
#include "vtkMyChartXY.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCommand.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTable.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>
#include <complex>
#include <string>

namespace nori::gallery
{
namespace
{
// The output is assigned only after a successful Update, so on failure the caller's network stays
// as it was. The failure is reported here and callers only need to stop.
bool readNetwork(Gallery& gallery, const std::string& file, NetworkData& network)
{
  TouchstoneReader reader;
  reader.SetFileName(gallery.dataPath(file));
  if (!reader.Update())
  {
    gallery.fail("network: " + reader.errorMessage());
    return false;
  }
  network = reader.GetNetwork();
  return true;
}

void addLegend(vtkRenderer* renderer, const std::string& text, const double colour[3], int row)
{
  vtkNew<vtkTextActor> legend;
  legend->SetInput(text.c_str());
  legend->GetTextProperty()->SetFontSize(15);
  legend->GetTextProperty()->SetColor(colour[0], colour[1], colour[2]);
  // Display coordinates start at the bottom left, so rows run downwards from the top of a 600
  // pixel high window: row 0 stands at 575 and row 1 at 555. A window of another height needs
  // another start value.
  legend->SetDisplayPosition(10, 575 - 20 * row);
  renderer->AddActor2D(legend);
}

// The frequency index of the best match (smallest |S11|).
size_t bestMatch(const SmithChartNetworkProvider& curve)
{
  const auto& gamma = curve.getReflections();
  size_t best = 0;
  // The strict comparison keeps the first of equal values: magnitudes 0.5, 0.2, 0.2 give index 1.
  // An empty curve also gives 0, so a caller that indexes with the result must have at least one
  // point.
  for (size_t i = 1; i < gamma.size(); ++i)
  {
    best = std::abs(gamma[i]) < std::abs(gamma[best]) ? i : best;
  }
  return best;
}
} // namespace

// Network parameter files (data/bandpass_filter.s2p and data/antenna_feed.s1p, written by
// scripts/make-touchstone-samples.py) on the Smith chart, with a marker readout picked by a
// click through the window's interactor.
void runNetworkGallery(Gallery& gallery)
{
  NetworkData filter;
  NetworkData antenna;
  if (!readNetwork(gallery, "bandpass_filter.s2p", filter) ||
      !readNetwork(gallery, "antenna_feed.s1p", antenna))
  {
    return;
  }
  // Shared by each curve and its legend line, which keeps the two in step.
  const double filterColour[3] = { 0.1, 0.25, 0.85 };
  const double antennaColour[3] = { 0.85, 0.1, 0.1 };

  {
    vtkNew<vtkRenderWindow> window;
    window->SetSize(600, 600);
    window->SetMultiSamples(0);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(1, 1, 1);
    window->AddRenderer(renderer);
    vtkNew<vtkRenderWindowInteractor> interactor;
    interactor->SetRenderWindow(window);

    SmithChartGrid grid;
    grid.setFamilyVisible(SmithChartGrid::Vswr, true);
    // A VSWR of s is a circle of radius (s - 1) / (s + 1) around the centre: 1.5 gives 0.2 and 2
    // gives one third.
    grid.setVswrValues({ 1.5, 2.0 });
    renderer->AddActor(grid.getAssembly());

    SmithChartNetworkProvider filterS11;
    // The index counts from zero, so 0 selects S11.
    filterS11.setNetwork(filter, 0);
    filterS11.setColor(filterColour[0], filterColour[1], filterColour[2]);
    SmithChartNetworkProvider antennaS11;
    antennaS11.setNetwork(antenna, 0);
    antennaS11.setColor(antennaColour[0], antennaColour[1], antennaColour[2]);
    for (SmithChartNetworkProvider* curve : { &filterS11, &antennaS11 })
    {
      curve->setMarkerSize(3);
      curve->setCurveWidth(2);
      renderer->AddActor(curve->getCurveActor());
      renderer->AddActor(curve->getMarkersActor());
    }
    addLegend(renderer, "band-pass filter S11", filterColour, 0);
    addLegend(renderer, "antenna feed S11", antennaColour, 1);
    SmithChartGrid::frameChart(renderer);

    // Receives the addresses of the two curves, so it is declared after them and is destroyed
    // first.
    SmithChartReadout readout;
    readout.setRenderer(renderer);
    readout.addCurve(&filterS11);
    readout.addCurve(&antennaS11);
    readout.setInteractor(interactor);
    std::string picked;
    // Without a receiver object the connection is direct: the lambda runs inside the InvokeEvent
    // call below, so picked is filled by the time it is tested.
    QObject::connect(&readout, &SmithChartReadout::readoutChanged,
      [&picked](const SmithChartReadoutValues& v) { picked = formatSmithChartReadout(v); });

    // A click on the antenna's best-matched marker, as the user's mouse would deliver it.
    window->OffScreenRenderingOn();
    // The conversion to pixels below needs the final camera and window size, so the framed scene
    // is rendered once before it. Off-screen mode is switched on ahead of this first render, so
    // that no window opens.
    window->Render();
    const std::complex<double> target = antennaS11.getReflections()[bestMatch(antennaS11)];
    // The chart is the plane of the reflection coefficient itself: the real part is x and the
    // imaginary part is y, with 1.0 as the homogeneous coordinate.
    renderer->SetWorldPoint(target.real(), target.imag(), 0.0, 1.0);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    // Events carry whole pixels. Rounding keeps the click on the nearest one, 312.6 becoming 313,
    // where a bare cast would cut it to 312.
    interactor->SetEventInformation(
      static_cast<int>(std::lround(d[0])), static_cast<int>(std::lround(d[1])));
    interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
    // The release completes the click, so the interactor is not left with a button held down.
    interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
    // Without a readout the picture would contradict its own description, so none is made.
    if (picked.empty())
    {
      gallery.fail("network: the click on the antenna's best match selected no marker");
      return;
    }
    std::string oneLine = picked;
    // The readout can span several lines, while the description takes it inside one sentence; each
    // line break becomes a semicolon.
    for (char& c : oneLine)
    {
      c = c == '\n' ? ';' : c;
    }
    gallery.addRender(window, "network_smith_readout.png",
      "Smith chart of two networks with a marker readout",
      "TouchstoneReader::SetFileName, Update, GetNetwork; SmithChartGrid::setFamilyVisible(Vswr), "
      "setVswrValues; SmithChartNetworkProvider::setNetwork, setCurveColor, setMarkerColor; "
      "SmithChartReadout::setRenderer, addCurve, setInteractor, a left press on the interactor",
      "S11 of the bundled band-pass filter (blue, " + std::to_string(filter.frequencyCount()) +
        " frequencies) and of the matched antenna feed (red, " +
        std::to_string(antenna.frequencyCount()) +
        " frequencies) over VSWR 1.5 and 2 circles. A left press on the antenna's best-matched "
        "marker opened the readout, which the host also received: " +
        oneLine + ".");
  }

  {
    // The filter's pass band in dB: the curve table goes to the XY chart unchanged.
    std::string error;
    // The index pairs count from zero with the receiving port first: { 0, 0 } is S11 and { 1, 0 }
    // is S21.
    vtkSmartPointer<vtkTable> table = NetworkCurves::makeTable(filter,
      { { 0, 0, NetworkCurves::MagnitudeDb }, { 1, 0, NetworkCurves::MagnitudeDb } }, error);
    ChartXYPlot plot;
    plot.SetInputTable(table);
    plot.UpdateInnerData();
    if (!table || !plot.UpdatePlot())
    {
      gallery.fail("network: no dB curves of the filter: " + error);
      return;
    }
    plot.SetChartTitle("Band-pass filter");
    plot.ChangeXAxisTitle(NetworkCurves::frequencyColumnName());
    plot.ChangeYAxisTitle("Magnitude (dB)");
    plot.SetLegendOn(true);
    vtkNew<vtkContextView> view;
    // Puts the chart into the view at 800 x 520; the picture is then taken from the view's own
    // render window, so plot and view both have to live until addRender is done.
    app::showChart(plot, view, 800, 520);
    gallery.addRender(view->GetRenderWindow(), "network_filter_db.png",
      "Band-pass filter |S11| and |S21| in dB",
      "NetworkCurves::makeTable(MagnitudeDb of S11 and S21); ChartXYPlot::SetInputTable, "
      "UpdateInnerData, UpdatePlot, SetLegendOn",
      "The same filter file in dB against frequency: the transmission (S21) passes the band round "
      "2.4 GHz with its 300 MHz width, where the reflection (S11) drops into its notch.");
  }

  {
    vtkNew<vtkRenderWindow> window;
    window->SetSize(600, 600);
    window->SetMultiSamples(0);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(1, 1, 1);
    window->AddRenderer(renderer);
    SmithChartGrid grid;
    grid.setFamilyVisible(SmithChartGrid::Admittance, true);
    grid.setFamilyVisible(SmithChartGrid::ConstantQ, true);
    // Q is the reactance divided by the resistance, so the crossing of resistance circle 1 and
    // reactance arc 1 lies on the arc for Q = 1.
    grid.setQValues({ 1.0, 3.0 });
    grid.setCircleValues({ 0.5, 1.0, 2.0 });
    grid.setArcValues({ 0.5, 1.0, 2.0 });
    // The circle and arc values above are normalised. With 75 ohms the values 0.5, 1 and 2 are
    // labelled 37.5, 75 and 150, and an admittance of 1 is about 13.3 millisiemens.
    grid.setReferenceImpedance(75.0);
    grid.setLabelsInOhms(true);
    renderer->AddActor(grid.getAssembly());
    SmithChartGrid::frameChart(renderer);
    gallery.addRender(window, "network_smith_grids.png",
      "Impedance and admittance grids with constant-Q arcs, 75 ohm",
      "SmithChartGrid::setFamilyVisible(Admittance, ConstantQ), setQValues, setCircleValues, "
      "setArcValues, setReferenceImpedance(75), setLabelsInOhms(true)",
      "Resistance circles and reactance arcs (grey) labelled in ohms for a 75 ohm reference, the "
      "admittance grid mirrored through the centre (red) labelled in millisiemens, and the arcs "
      "of Q = 1 and 3 (purple) through the short and the open.");
  }
}

} // namespace nori::gallery
