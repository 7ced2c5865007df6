#pragma once

#include "NetworkData.h"
#include "noriExport.h"

#include <complex>
#include <string>
#include <vector>

namespace nori
{

/**
 * A one-port network from input impedances over frequency, as a solver reports them at its feed:
 * S11 = (Z - R) / (Z + R) against the real reference R in ohms (50 by default). FREQUENCIES in
 * hertz, in any order (the network holds them increasing); IMPEDANCES in ohms, one per frequency.
 * False, with NETWORK unchanged and the reason in ERROR, for sizes that differ, no frequency, a
 * frequency repeated, negative or not finite, an impedance not finite, or a reference that is not
 * a positive number.
 */
NORI_EXPORT bool onePortFromImpedances(const std::vector<double>& frequencies,
  const std::vector<std::complex<double>>& impedances, double reference, NetworkData& network,
  std::string& error);

} // namespace nori
