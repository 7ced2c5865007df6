// Tour, network parameters: a band-pass filter file read, converted and drawn as XY curves.
#include "Tour.h"

//! [network_includes]
#include "ChartXYPlot.h"
#include "NetworkConversions.h"
#include "NetworkCurves.h"
#include "TouchstoneReader.h"

#include <QDebug>

#include <vtkSmartPointer.h>
#include <vtkTable.h>
//! [network_includes]

#include <vtkVariant.h>

#include <cmath>
#include <complex>
#include <string>

namespace tour
{

void network()
{
  //! [network]
  nori::TouchstoneReader reader;
  reader.SetFileName("filter.s2p");
  if (!reader.Update())
  {
    qWarning() << reader.errorMessage().c_str(); // "filter.s2p:12: row is short: ..."
  }
  const nori::NetworkData& net = reader.GetNetwork(); // S referenced to net.references()
  std::complex<double> s21 = net.s(0, 1, 0);          // S21 at the first frequency
  nori::ComplexMatrix z = nori::sToZ(net.sMatrix(0), net.references()); // ohms
  std::string error;
  vtkSmartPointer<vtkTable> curves = nori::NetworkCurves::makeTable(net,
    { { 1, 0, nori::NetworkCurves::MagnitudeDb }, { 0, 0, nori::NetworkCurves::Vswr } }, error);
  nori::ChartXYPlot plot;
  plot.SetInputTable(curves); // "Frequency (GHz)", "|S21| dB", "S11 VSWR"
  plot.UpdateInnerData();
  plot.UpdatePlot();
  //! [network]

  expect(net.portCount() == 2 && net.frequencyCount() == 241,
    "network: two ports, 241 frequencies from 1.8 to 3.0 GHz");
  // The first row: |S21| -40.1866589 dB at -117.246465 degrees.
  expect(near(std::abs(s21), std::pow(10.0, -40.1866589 / 20), 1e-8) &&
           near(std::arg(s21) * 180 / 3.14159265358979323846, -117.246465, 1e-8),
    "network: S21 of the first row as the file gives it");
  // Z of the first row converts back to its S.
  const nori::ComplexMatrix back = nori::zToS(z, net.references());
  double worst = 0;
  for (int k = 0; k < 4; ++k)
  {
    worst = std::max(worst, std::abs(back[k] - net.sMatrix(0)[k]));
  }
  expect(worst < 1e-12, "network: S -> Z -> S of the first row");
  // Row 120 is the 2.4 GHz centre: |S21| -0.926037083 dB, S11 -69.18 dB, so VSWR ~ 1.0007.
  const bool table =
    curves && curves->GetNumberOfRows() == 241 && curves->GetNumberOfColumns() == 3;
  expect(table && near(curves->GetValue(120, 0).ToDouble(), 2.4, 1e-12) &&
           near(curves->GetValue(120, 1).ToDouble(), -0.926037083, 1e-9) &&
           curves->GetValue(120, 2).ToDouble() < 1.001,
    "network: the curve table's passband row");
  expect(plot.GetPlotIndexAndName().size() == 2, "network: the chart has both curves");
}

} // namespace tour
