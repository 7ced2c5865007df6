#pragma once

// Cascades of two-ports and de-embedding of fixtures, through their ABCD matrices
// (NetworkConversions.h: sToAbcd, abcdToS), which do not depend on the reference impedances, so
// the joined ports may have any references.

#include "noriExport.h"

#include <string>
#include <vector>

namespace nori
{

class NetworkData;

/// Cascades and de-embedding of two-ports.
class NORI_EXPORT NetworkCascade
{
public:
  /**
   * FIRST followed by SECOND (port 2 of FIRST joined to port 1 of SECOND) through their ABCD, so
   * the joined ports may have any references. The result keeps port 1 of FIRST and port 2 of
   * SECOND with their references; it carries no noise data. False, with the reason in ERROR,
   * unless both are two-ports on the same frequencies (to 1e-9 relative).
   */
  static bool cascade(
    const NetworkData& first, const NetworkData& second, NetworkData& result, std::string& error);

  /**
   * The device inside a measurement TOTAL = LEFT, device, RIGHT: ABCD_left^-1 ABCD_total
   * ABCD_right^-1. LEFT's port 2 and RIGHT's port 1 face the device. Either fixture may be an
   * empty NetworkData (no ports) for a measurement fixtured on one side only. The device is
   * referenced to LEFT's port 2 and RIGHT's port 1 references, the planes it sits between
   * (TOTAL's port reference where a side is empty); it carries no noise data. False, with the
   * reason in ERROR, unless the networks are two-ports on the same frequencies.
   */
  static bool deembed(const NetworkData& left, const NetworkData& total, const NetworkData& right,
    NetworkData& device, std::string& error);
};

} // namespace nori
