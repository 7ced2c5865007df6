/*
 * Converts input impedances to reflection coefficients and packs them as a one-port network.
 * Samples are visited through a sorted index, checked one at a time and collected in local
 * vectors; the caller's network is replaced only after the last check has passed.
 */
#include "OnePortNetwork.h"

#include "NetworkConversions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nori
{

bool onePortFromImpedances(const std::vector<double>& frequencies,
  const std::vector<std::complex<double>>& impedances, double reference, NetworkData& network,
  std::string& error)
{
  if (frequencies.size() != impedances.size())
  {
    error = "frequencies and impedances differ in number";
    return false;
  }
  if (frequencies.empty())
  {
    error = "no frequency";
    return false;
  }
  // The negated comparison rejects NaN as well; infinity needs the second test.
  if (!(reference > 0) || !std::isfinite(reference))
  {
    error = "the reference impedance is not a positive number of ohms";
    return false;
  }
  // Sorting indices keeps each impedance with its frequency: {2e9, 1e9} gives the order {1, 0}.
  std::vector<size_t> order(frequencies.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::sort(order.begin(), order.end(),
    [&](size_t a, size_t b) { return frequencies[a] < frequencies[b]; });
  std::vector<double> hertz;
  std::vector<std::complex<double>> s;
  hertz.reserve(order.size());
  s.reserve(order.size());
  for (size_t k : order)
  {
    const double f = frequencies[k];
    const std::complex<double> z = impedances[k];
    if (!std::isfinite(f) || f < 0)
    {
      error = "a frequency that is negative or not finite";
      return false;
    }
    // Sorted order puts equal frequencies side by side, so comparing with the last one kept finds
    // a repeat.
    if (!hertz.empty() && f == hertz.back())
    {
      error = "the frequency " + std::to_string(f) + " Hz twice";
      return false;
    }
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
    {
      error = "an impedance that is not finite";
      return false;
    }
    const std::complex<double> gamma = reflectionCoefficient(z, reference);
    // With R = 50, Z = -50 makes the denominator Z + R zero.
    if (!std::isfinite(gamma.real()) || !std::isfinite(gamma.imag()))
    {
      error = "an impedance of minus the reference has no reflection coefficient";
      return false;
    }
    hertz.push_back(f);
    s.push_back(gamma);
  }
  NetworkData result;
  if (!result.assign(1, std::move(hertz), std::move(s), { reference }))
  {
    error = "the network sizes do not agree";
    return false;
  }
  network = std::move(result);
  error.clear();
  return true;
}

} // namespace nori
