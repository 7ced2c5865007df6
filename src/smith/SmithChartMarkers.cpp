/*
 * Finds the sample nearest a given frequency by binary search, and turns one sample's port
 * reflection into readout values for the chart.
 */
#include "SmithChartMarkers.h"

#include "NetworkData.h"

#include <algorithm>
#include <cmath>

namespace nori
{

std::size_t SmithChartMarkers::nearestSample(const std::vector<double>& frequencies, double hertz)
{
  if (frequencies.empty() || std::isnan(hertz))
  {
    return NoSample;
  }
  const auto above = std::lower_bound(frequencies.begin(), frequencies.end(), hertz);
  if (above == frequencies.begin())
  {
    return 0;
  }
  if (above == frequencies.end())
  {
    return frequencies.size() - 1;
  }
  const auto below = above - 1;
  const std::size_t upper = static_cast<std::size_t>(above - frequencies.begin());
  // The strict comparison sends a tie to the lower sample: with 1 and 3 hertz, asking for 2 gives
  // index 0.
  return *above - hertz < hertz - *below ? upper : upper - 1;
}

bool SmithChartMarkers::readout(
  const NetworkData& network, int port, std::size_t index, SmithChartReadoutValues& values)
{
  if (port < 0 || port >= network.portCount() || index >= network.frequencyCount())
  {
    return false;
  }
  const double reference = network.references()[static_cast<std::size_t>(port)].real();
  values =
    makeSmithChartReadout(network.frequencies()[index], network.s(index, port, port), reference);
  // Curve and index are set after the assignment above, which replaces the whole struct.
  values.curve = port;
  values.index = index;
  return true;
}

} // namespace nori
