// Tour, networks on the Smith chart: a filter's S11 over VSWR circles, read out by a click.
#include "Tour.h"

//! [smith_network_includes]
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"
#include "SmithChartReadout.h"
#include "TouchstoneReader.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
//! [smith_network_includes]

#include <vtkCommand.h>

#include <cmath>
#include <complex>
#include <vector>

namespace tour
{

void smithNetwork()
{
  Scene scene;
  vtkRenderer* renderer = scene.renderer;
  vtkRenderWindowInteractor* interactor = scene.interactor;
  std::vector<nori::SmithChartReadoutValues> delivered;
  auto list = [&delivered](const nori::SmithChartReadoutValues& v) { delivered.push_back(v); };

  //! [smith_network]
  nori::TouchstoneReader reader;
  reader.SetFileName("filter.s2p");
  reader.Update();
  nori::SmithChartGrid grid; // impedance grid; more families on request
  grid.setFamilyVisible(nori::SmithChartGrid::Vswr, true);
  nori::SmithChartNetworkProvider s11;    // or setReflection(frequencies, gammas)
  s11.setNetwork(reader.GetNetwork(), 0); // port 0: S11, with that port's reference
  renderer->AddActor(grid.getAssembly());
  renderer->AddActor(s11.getCurveActor());
  renderer->AddActor(s11.getMarkersActor());
  nori::SmithChartGrid::frameChart(renderer);
  nori::SmithChartReadout readout; // left press on a marker: caption and signal
  readout.setRenderer(renderer);
  readout.addCurve(&s11);
  readout.setInteractor(interactor);
  QObject::connect(&readout, &nori::SmithChartReadout::readoutChanged,
    [&](const nori::SmithChartReadoutValues& v) { list(v); }); // v.impedance, v.vswr, ...
  //! [smith_network]

  expect(scene.drawsSomething(), "smith network: the grid and the filter's S11 are drawn");
  expect(s11.getFrequencies().size() == 241, "smith network: one marker per frequency");
  // A press on the first marker, through the interactor as a user's mouse delivers it.
  const std::complex<double> first = s11.getReflections().front();
  renderer->SetWorldPoint(first.real(), first.imag(), 0.0, 1.0);
  renderer->WorldToDisplay();
  const double* d = renderer->GetDisplayPoint();
  interactor->SetEventInformation(
    static_cast<int>(std::lround(d[0])), static_cast<int>(std::lround(d[1])));
  interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
  // The file's first row: 1.8 GHz, |S11| -0.0448118597 dB, so |G| = 10^(-0.0448118597 / 20)
  // and VSWR (1 + |G|) / (1 - |G|).
  const double magnitude = std::pow(10.0, -0.0448118597 / 20.0);
  expect(delivered.size() == 1 && delivered[0].frequencyHz == 1.8e9 &&
           near(std::abs(delivered[0].gamma), magnitude, 1e-9) &&
           near(delivered[0].vswr, (1 + magnitude) / (1 - magnitude), 1e-6),
    "smith network: the click reads out the first frequency");
  expect(readout.hasReadout(), "smith network: the caption is shown");
}

} // namespace tour
