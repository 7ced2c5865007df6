#pragma once

#include "SmithChartReadoutValues.h"
#include "noriExport.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace nori
{

class NetworkData;

/// The rules of a network's Smith chart markers, shared by every host: where a marker typed at
/// a frequency lands, and what it reads. A marker sits on one of the file's samples, never
/// between two: its values are the file's, not an interpolation.
struct NORI_EXPORT SmithChartMarkers
{
  /// No sample (an empty list, or a frequency that is not a number).
  static constexpr std::size_t NoSample = std::numeric_limits<std::size_t>::max();

  /// The index of the sample of FREQUENCIES (ascending, hertz) nearest to HERTZ; of two equally
  /// near, the lower. Outside the band, the nearer end.
  static std::size_t nearestSample(const std::vector<double>& frequencies, double hertz);

  /// The readout of the reflection S(PORT, PORT) of NETWORK at sample INDEX, on a chart
  /// referenced to the port's reference resistance; its curve is PORT and its index INDEX.
  /// False, VALUES untouched, for a port or an index out of range.
  static bool readout(
    const NetworkData& network, int port, std::size_t index, SmithChartReadoutValues& values);
};

} // namespace nori
