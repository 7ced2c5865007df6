/*
 * Writes network analyses as CSV, with one writer for two-port figures over frequency and one for
 * a time response. Both build a row in a reused string, append each number with its separator
 * through put, and send the finished row to the stream. The numbers never pass through the
 * stream's own formatting, so its precision and locale do not change them.
 */
#include "NetworkAnalysisText.h"

#include "NetworkData.h"
#include "TimeDomain.h"
#include "TwoPortFigures.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace nori
{
namespace
{

// V with 17 significant digits, enough to read back the same double, then SEPARATOR; every NaN
// prints as "nan".
void put(std::string& line, double v, char separator)
{
  // to_chars may give a NaN a sign or a suffix, so it is caught here; infinities go on and print
  // as inf or -inf.
  if (std::isnan(v))
  {
    line += "nan";
    line.push_back(separator);
    return;
  }
  // A sign, 17 digits, a point and an exponent such as e-308 take 24 characters, so the result
  // fits. It has no terminating null, hence the append up to r.ptr.
  char text[40];
  const std::to_chars_result r =
    std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17);
  line.append(text, r.ptr);
  line.push_back(separator);
}

// Decibels of a power ratio, hence the factor 10: 100 gives 20, zero gives -inf.
double db(double ratio)
{
  return 10.0 * std::log10(ratio);
}

void putCircle(std::string& line, const StabilityCircle& c, char last)
{
  put(line, c.circle.centre.real(), ',');
  put(line, c.circle.centre.imag(), ',');
  put(line, c.circle.radius, ',');
  line += c.stableInside ? '1' : '0';
  line += last;
}

} // namespace

void NetworkAnalysisText::writeFiguresCsv(const NetworkData& network, std::ostream& out)
{
  if (network.portCount() != 2)
  {
    return;
  }
  // The put calls below must keep this column order.
  out << "freq_hz,k,delta_mag,mu,mu_prime,msg_db,mag_db,max_gain_db,u,"
         "in_centre_re,in_centre_im,in_radius,in_stable_inside,"
         "out_centre_re,out_centre_im,out_radius,out_stable_inside\n";
  std::string line;
  for (size_t f = 0; f < network.frequencyCount(); ++f)
  {
    const std::vector<std::complex<double>> s = network.sMatrix(f);
    line.clear();
    put(line, network.frequencies()[f], ',');
    put(line, TwoPortFigures::rollettK(s), ',');
    put(line, std::abs(TwoPortFigures::delta(s)), ',');
    put(line, TwoPortFigures::mu(s), ',');
    put(line, TwoPortFigures::muPrime(s), ',');
    put(line, db(TwoPortFigures::maximumStableGain(s)), ',');
    put(line, db(TwoPortFigures::maximumAvailableGain(s)), ',');
    put(line, db(TwoPortFigures::maximumGain(s)), ',');
    put(line, TwoPortFigures::unilateralFigure(s), ',');
    putCircle(line, TwoPortFigures::inputStabilityCircle(s), ',');
    putCircle(line, TwoPortFigures::outputStabilityCircle(s), '\n');
    out << line;
  }
}

void NetworkAnalysisText::writeTimeDomainCsv(const TimeDomainResponse& response, std::ostream& out)
{
  // Chosen once for the whole table. The loop runs over time, so distance, impulse and a non-empty
  // step must be at least as long.
  const bool step = !response.step.empty();
  out << (step ? "time_s,distance_m,impulse,step\n" : "time_s,distance_m,impulse_magnitude\n");
  std::string line;
  for (size_t k = 0; k < response.time.size(); ++k)
  {
    line.clear();
    put(line, response.time[k], ',');
    put(line, response.distance[k], ',');
    put(line, response.impulse[k], step ? ',' : '\n');
    if (step)
    {
      put(line, response.step[k], '\n');
    }
    out << line;
  }
}

} // namespace nori
