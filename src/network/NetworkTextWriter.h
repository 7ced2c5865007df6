#pragma once

#include "noriExport.h"

#include <ostream>
#include <string>

namespace nori
{

class NetworkData;

/**
 * Plain-text views of a network for the command line and for hosts that export: the scattering
 * parameters and the noise parameters as CSV, and a short summary.
 */
class NORI_EXPORT NetworkTextWriter
{
public:
  /// CSV of the scattering parameters: a header "freq_hz" and, for i, j = 1..N in row-major order,
  /// `S<i>_<j>_re,S<i>_<j>_im`, then one line per frequency; frequencies in hertz, values with 17
  /// significant digits. `S<i>_<j>` is the wave out of port i for a wave into port j (S2_1 the
  /// transmission from port 1 to port 2), referenced to the network's reference impedances.
  static void writeScatteringCsv(const NetworkData& network, std::ostream& out);

  /// CSV of the noise parameters: "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn", one line per
  /// noise frequency (17 significant digits); rn as the file gives it, normalised to
  /// NetworkData::noiseReference() ohms. Only the header for a network without noise data.
  static void writeNoiseCsv(const NetworkData& network, std::ostream& out);

  /// A short aligned summary: file, version, ports, points, frequency range, parameter and format
  /// the file held, reference impedances and noise points.
  static void writeSummary(
    const NetworkData& network, const std::string& fileName, std::ostream& out);
};

} // namespace nori
