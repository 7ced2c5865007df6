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
  /// transmission from port 1 to port 2), referenced to the network's reference impedances. A
  /// mixed-mode network names its entries by their modes (`SD1D2_re`). NetworkCsvWriter writes
  /// the other kinds and formats.
  static void writeScatteringCsv(const NetworkData& network, std::ostream& out);

  /// CSV of the noise parameters: "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn", one line per
  /// noise frequency (17 significant digits); the magnitude and angle of gamma opt as the file
  /// gives them, rn in ohms (whatever the file's version). Only the header for a network without
  /// noise data.
  static void writeNoiseCsv(const NetworkData& network, std::ostream& out);

  /// A short aligned summary: file, version, ports, points, frequency range, parameter and format
  /// the file held, reference impedances (those of the first and last frequency when they change
  /// with frequency), the modes of a mixed-mode network and the noise points.
  static void writeSummary(
    const NetworkData& network, const std::string& fileName, std::ostream& out);
};

} // namespace nori
