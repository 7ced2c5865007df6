#pragma once

#include "noriExport.h"

#include <ostream>

namespace nori
{

class NetworkData;
struct TimeDomainResponse;

/**
 * Plain-text views of the analyses for the command line and for hosts that export them: the
 * two-port figures per frequency and a time response, as CSV with 17 significant digits
 * ("nan" where a figure does not exist, "inf" where it is unbounded).
 */
class NORI_EXPORT NetworkAnalysisText
{
public:
  /// CSV of the figures of a two-port (TwoPortFigures), one line per frequency: "freq_hz,k,
  /// delta_mag,mu,mu_prime,msg_db,mag_db,max_gain_db,u" then the input and output stability
  /// circles: "in_centre_re,in_centre_im,in_radius,in_stable_inside,out_centre_re,out_centre_im,
  /// out_radius,out_stable_inside" (stable_inside 1 or 0). Nothing for a network that is not a
  /// two-port.
  static void writeFiguresCsv(const NetworkData& network, std::ostream& out);

  /// CSV of a time response: "time_s,distance_m,impulse,step" (low-pass) or
  /// "time_s,distance_m,impulse_magnitude" (band-pass, no step).
  static void writeTimeDomainCsv(const TimeDomainResponse& response, std::ostream& out);
};

} // namespace nori
