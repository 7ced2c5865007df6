/*
 * Turns a list of complex reflection coefficients into two VTK actors, a poly-line and a set of
 * vertex markers, which share one vtkPoints object, so a point index is also a frequency index in
 * both. setNetwork extracts one diagonal S-parameter and hands it to setReflection, which checks
 * the input, stores it and then rebuilds the cells. The mappers are wired once in the constructor
 * to poly data that stay the same objects, so new data reach actors already in a renderer. The
 * style setters touch only the actors' properties.
 */
#include "SmithChartNetworkProvider.h"

#include "NetworkData.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nori
{

SmithChartNetworkProvider::SmithChartNetworkProvider()
  : referenceOhms(50.0)
  , points(vtkSmartPointer<vtkPoints>::New())
  , curve(vtkSmartPointer<vtkPolyData>::New())
  , markers(vtkSmartPointer<vtkPolyData>::New())
  , curveActor(vtkSmartPointer<vtkActor>::New())
  , markersActor(vtkSmartPointer<vtkActor>::New())
{
  // vtkPoints stores floats by default; double keeps the coordinates equal to the stored
  // reflections.
  this->points->SetDataTypeToDouble();
  this->curve->SetPoints(this->points);
  this->markers->SetPoints(this->points);

  vtkNew<vtkPolyDataMapper> curveMapper;
  curveMapper->SetInputData(this->curve);
  this->curveActor->SetMapper(curveMapper);
  this->curveActor->SetPickable(0);
  vtkNew<vtkPolyDataMapper> markerMapper;
  markerMapper->SetInputData(this->markers);
  this->markersActor->SetMapper(markerMapper);

  this->setCurveColor(0.1, 0.2, 0.8);
  this->setCurveWidth(3.0);
  this->setMarkerColor(1.0, 99.0 / 255.0, 71.0 / 255.0);
  this->setMarkerSize(8.0);
}

SmithChartNetworkProvider::~SmithChartNetworkProvider() = default;

bool SmithChartNetworkProvider::setReflection(
  const std::vector<double>& frequenciesHz, const std::vector<std::complex<double>>& gamma)
{
  // Both checks come before the first write to a member, so a rejected call cannot leave
  // frequencies, reflections and points out of step.
  if (frequenciesHz.size() != gamma.size())
  {
    return false;
  }
  const bool finite = std::all_of(frequenciesHz.begin(), frequenciesHz.end(),
                        [](double f) { return std::isfinite(f); }) &&
                      std::all_of(gamma.begin(), gamma.end(),
                        [](const std::complex<double>& g)
                        { return std::isfinite(g.real()) && std::isfinite(g.imag()); });
  if (!finite)
  {
    return false;
  }
  this->frequencies = frequenciesHz;
  this->reflections = gamma;

  const vtkIdType count = static_cast<vtkIdType>(gamma.size());
  this->points->SetNumberOfPoints(count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    this->points->SetPoint(i, gamma[i].real(), gamma[i].imag(), 0.0);
  }
  // SetPoint does not mark the points as changed; without this call the cached bounds and the
  // drawn geometry could stay those of the previous data.
  this->points->Modified();

  std::vector<vtkIdType> ids(static_cast<size_t>(count));
  std::iota(ids.begin(), ids.end(), vtkIdType(0));
  vtkNew<vtkCellArray> line;
  // A poly-line needs two points. With none or one the cell array stays empty but still replaces
  // the old line, so a single frequency shows as a lone marker.
  if (count >= 2)
  {
    line->InsertNextCell(count, ids.data());
  }
  this->curve->SetLines(line);
  vtkNew<vtkCellArray> vertices;
  for (vtkIdType i = 0; i < count; ++i)
  {
    // One vertex cell per point, in point order, so the cell index equals the frequency index too.
    vertices->InsertNextCell(1, &i);
  }
  this->markers->SetVerts(vertices);
  return true;
}

bool SmithChartNetworkProvider::setNetwork(const NetworkData& network, int port)
{
  if (port < 0 || port >= network.portCount())
  {
    return false;
  }
  std::vector<std::complex<double>> gamma(network.frequencyCount());
  for (size_t f = 0; f < gamma.size(); ++f)
  {
    gamma[f] = network.s(f, port, port);
  }
  if (!this->setReflection(network.frequencies(), gamma))
  {
    return false;
  }
  // Set only after the data were accepted, so a failed call keeps the old reference together with
  // the old curve. The imaginary part is dropped because the readouts work with a real reference.
  this->setReferenceImpedance(network.references()[static_cast<size_t>(port)].real());
  return true;
}

void SmithChartNetworkProvider::setReferenceImpedance(double ohms)
{
  if (std::isfinite(ohms) && ohms > 0.0)
  {
    this->referenceOhms = ohms;
  }
}

double SmithChartNetworkProvider::getReferenceImpedance() const
{
  return this->referenceOhms;
}

void SmithChartNetworkProvider::setName(const std::string& text)
{
  this->name = text;
}

const std::string& SmithChartNetworkProvider::getName() const
{
  return this->name;
}

void SmithChartNetworkProvider::setCurveColor(double r, double g, double b)
{
  this->curveActor->GetProperty()->SetColor(r, g, b);
}

void SmithChartNetworkProvider::setMarkerColor(double r, double g, double b)
{
  this->markersActor->GetProperty()->SetColor(r, g, b);
}

void SmithChartNetworkProvider::setColor(double r, double g, double b)
{
  this->setCurveColor(r, g, b);
  this->setMarkerColor(r, g, b);
}

void SmithChartNetworkProvider::setMarkerSize(double pixels)
{
  this->markersActor->GetProperty()->SetPointSize(static_cast<float>(pixels));
}

void SmithChartNetworkProvider::setCurveWidth(double pixels)
{
  this->curveActor->GetProperty()->SetLineWidth(static_cast<float>(pixels));
}

const std::vector<double>& SmithChartNetworkProvider::getFrequencies() const
{
  return this->frequencies;
}

const std::vector<std::complex<double>>& SmithChartNetworkProvider::getReflections() const
{
  return this->reflections;
}

vtkPoints* SmithChartNetworkProvider::getPoints()
{
  return this->points;
}

vtkActor* SmithChartNetworkProvider::getCurveActor()
{
  return this->curveActor;
}

vtkActor* SmithChartNetworkProvider::getMarkersActor()
{
  return this->markersActor;
}

} // namespace nori
