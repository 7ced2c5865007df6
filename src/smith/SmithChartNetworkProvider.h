#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <complex>
#include <string>
#include <vector>

class vtkActor;
class vtkPoints;
class vtkPolyData;

namespace nori
{

class NetworkData;

/// Shows one reflection parameter on the Smith chart: given frequencies and the complex
/// reflection coefficient Gamma at each, it builds a marker at every frequency and a poly-line
/// through them in frequency order, in the chart plane of SmithChartCoordinateActor and
/// SmithChartGrid (x = Re Gamma, y = Im Gamma, z = 0). A second provider with other colours puts
/// a second network on the same chart. SmithChartReadout picks its markers.
///
/// Host sequence: setReflection or setNetwork, then add getCurveActor() and getMarkersActor() to
/// the renderer that shows the grid. Colours may change at any time.
class NORI_EXPORT SmithChartNetworkProvider
{
public:
  /// No data; curve blue (0.1, 0.2, 0.8) of width 3, markers tomato of size 8, reference 50 ohms.
  SmithChartNetworkProvider();
  ~SmithChartNetworkProvider();
  SmithChartNetworkProvider(const SmithChartNetworkProvider&) = delete;
  SmithChartNetworkProvider& operator=(const SmithChartNetworkProvider&) = delete;

  /// Replaces the data: FREQUENCIESHZ in hertz and GAMMA at each, of equal length. False, with
  /// the previous data kept, when the lengths differ or a value is not finite.
  bool setReflection(
    const std::vector<double>& frequenciesHz, const std::vector<std::complex<double>>& gamma);

  /// Shows the reflection S(port+1)(port+1) of NETWORK (PORT 0-based, as in NetworkData::s: 0
  /// shows S11) and takes the real part of that port's reference impedance for the readouts.
  /// False, with the previous data kept, when the port does not exist.
  bool setNetwork(const NetworkData& network, int port);

  /// Reference impedance in ohms that readouts of this curve use (default 50); a value that is
  /// not finite and positive is ignored.
  void setReferenceImpedance(double ohms);
  /// The reference impedance of the readouts, ohms.
  double getReferenceImpedance() const;

  /// A name for the host's lists and legends (empty by default).
  void setName(const std::string& name);
  /// The name set by setName.
  const std::string& getName() const;

  /// Colour of the curve, 0 to 1 (default blue 0.1, 0.2, 0.8).
  void setCurveColor(double r, double g, double b);
  /// Colour of the markers, 0 to 1 (default tomato 1, 0.39, 0.28).
  void setMarkerColor(double r, double g, double b);
  /// Curve and markers in one colour, 0 to 1: how a host tells networks apart on one chart.
  void setColor(double r, double g, double b);
  /// Marker size in pixels (default 8).
  void setMarkerSize(double pixels);
  /// Curve width in pixels (default 3).
  void setCurveWidth(double pixels);

  /// The frequencies as given, hertz.
  const std::vector<double>& getFrequencies() const;
  /// The reflection coefficients as given, one per frequency.
  const std::vector<std::complex<double>>& getReflections() const;

  /// Owned by this provider; not passed to the caller. The points are (Re Gamma, Im Gamma, 0) in
  /// frequency order.
  vtkPoints* getPoints();
  /// The poly-line through the points (not pickable); owned by this provider.
  vtkActor* getCurveActor();
  /// A vertex marker at every point; owned by this provider.
  vtkActor* getMarkersActor();

private:
  std::vector<double> frequencies;
  std::vector<std::complex<double>> reflections;
  double referenceOhms;
  std::string name;
  vtkSmartPointer<vtkPoints> points;
  vtkSmartPointer<vtkPolyData> curve;
  vtkSmartPointer<vtkPolyData> markers;
  vtkSmartPointer<vtkActor> curveActor;
  vtkSmartPointer<vtkActor> markersActor;
};

} // namespace nori
