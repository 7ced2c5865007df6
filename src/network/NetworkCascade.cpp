/*
 * Joins two-ports into one and strips fixtures from a measured one, frequency by frequency. Each S
 * matrix is turned into an ABCD matrix, where joining is a product and removing is a product with
 * an inverse, then back into S at the references of the two outer ports. The checks come first
 * because the loops index ports and frequencies without testing them again.
 */
#include "NetworkCascade.h"

#include "NetworkConversions.h"
#include "NetworkData.h"

#include <cmath>
#include <cstddef>

namespace nori
{
namespace
{

// Relative tolerance of frequencies that count as the same.
constexpr double kFrequencyTolerance = 1e-9;

bool checkTwoPort(const NetworkData& network, const char* role, std::string& error)
{
  if (network.portCount() != 2)
  {
    error = std::string("the ") + role + " network has " + std::to_string(network.portCount()) +
            " ports; cascades need two-ports";
    return false;
  }
  return true;
}

bool sameFrequencies(
  const NetworkData& a, const NetworkData& b, const char* role, std::string& error)
{
  const std::vector<double>& fa = a.frequencies();
  const std::vector<double>& fb = b.frequencies();
  // Comparing the lengths first keeps fb[k] in range; the loop ends at the first mismatch.
  bool same = fa.size() == fb.size();
  for (size_t k = 0; same && k < fa.size(); ++k)
  {
    // At 1 GHz a difference of up to 1 Hz passes. Below 1 Hz the limit stays at 1e-9 Hz, so a
    // point at zero can still match.
    same = std::abs(fa[k] - fb[k]) <= kFrequencyTolerance * std::max(std::abs(fa[k]), 1.0);
  }
  if (!same)
  {
    error = std::string("the ") + role +
            " network is not sampled at the same frequencies (no interpolation is made)";
  }
  return same;
}

} // namespace

bool NetworkCascade::cascade(
  const NetworkData& first, const NetworkData& second, NetworkData& result, std::string& error)
{
  error.clear();
  // Short-circuiting leaves the reason of the first failed check in ERROR.
  if (!checkTwoPort(first, "first", error) || !checkTwoPort(second, "second", error) ||
      !sameFrequencies(first, second, "second", error))
  {
    return false;
  }
  const std::vector<Complex> refs = { first.references()[0], second.references()[1] };
  std::vector<Complex> sData;
  sData.reserve(first.sData().size());
  for (size_t f = 0; f < first.frequencyCount(); ++f)
  {
    // The order matters, as matrix products do not commute. Where S21 is zero no ABCD exists, and
    // that frequency comes out as NaN.
    const ComplexMatrix chain = matrixProduct(sToAbcd(first.sMatrix(f), first.references()),
      sToAbcd(second.sMatrix(f), second.references()));
    const ComplexMatrix s = abcdToS(chain, refs);
    sData.insert(sData.end(), s.begin(), s.end());
  }
  NetworkData out;
  if (!out.assign(2, first.frequencies(), std::move(sData), refs))
  {
    error = "the cascade could not be assembled";
    return false;
  }
  // RESULT is written only on success, and after the last use of the inputs, so it may be the same
  // object as one of them.
  result = std::move(out);
  return true;
}

bool NetworkCascade::deembed(const NetworkData& left, const NetworkData& total,
  const NetworkData& right, NetworkData& device, std::string& error)
{
  error.clear();
  const bool hasLeft = left.portCount() != 0;
  const bool hasRight = right.portCount() != 0;
  if (!checkTwoPort(total, "measured", error) ||
      (hasLeft && (!checkTwoPort(left, "left fixture", error) ||
                    !sameFrequencies(total, left, "left fixture", error))) ||
      (hasRight && (!checkTwoPort(right, "right fixture", error) ||
                     !sameFrequencies(total, right, "right fixture", error))))
  {
    return false;
  }
  // These are the ports facing the device, the opposite choice to cascade, which keeps the outer
  // ones.
  const std::vector<Complex> refs = { hasLeft ? left.references()[1] : total.references()[0],
    hasRight ? right.references()[0] : total.references()[1] };
  std::vector<Complex> sData;
  sData.reserve(total.sData().size());
  for (size_t f = 0; f < total.frequencyCount(); ++f)
  {
    ComplexMatrix chain = sToAbcd(total.sMatrix(f), total.references());
    if (hasLeft)
    {
      // The left inverse must multiply from the left and the right one from the right. With pure
      // series impedances, a total of 65 ohms between fixtures of 10 and 5 becomes 55 here and 50
      // after the right side.
      chain = matrixProduct(invert(sToAbcd(left.sMatrix(f), left.references())), chain);
    }
    if (hasRight)
    {
      chain = matrixProduct(chain, invert(sToAbcd(right.sMatrix(f), right.references())));
    }
    const ComplexMatrix s = abcdToS(chain, refs);
    sData.insert(sData.end(), s.begin(), s.end());
  }
  NetworkData out;
  if (!out.assign(2, total.frequencies(), std::move(sData), refs))
  {
    error = "the de-embedded network could not be assembled";
    return false;
  }
  device = std::move(out);
  return true;
}

} // namespace nori
