#pragma once

#include "NetworkData.h"
#include "noriExport.h"

#include <ostream>
#include <string>
#include <vector>

namespace nori
{

/**
 * Writes a network as a network parameter file that TouchstoneReader reads back to the same
 * network: S parameters, frequencies in hertz and every number with 17 significant digits, so that
 * RI data comes back bit for bit (MA and DB within the rounding of their conversions).
 *
 * Version 1 (`.sNp`) holds one real reference for every port (the option line's R), the two-port
 * in the order S11 S21 S12 S22 and larger matrices one row per line, four pairs to a line, with
 * the noise block after the data. Version 2 adds [Reference] per port, [Mixed-Mode Order] for a
 * mixed-mode network and [Noise Data]. A host sets the version and format, then calls Write() or
 * WriteText(); on failure errorMessage() says why and nothing is written.
 */
class NORI_EXPORT TouchstoneWriter
{
public:
  /// The file format version: 1, 2, or 0 (the default) for the one FILE's name asks for (2 for
  /// `.ts`, otherwise 1).
  void SetVersion(int version) { this->Version = version; }
  /// The version set by SetVersion().
  int GetVersion() const { return this->Version; }
  /// The number format; default RI.
  void SetFormat(NetworkFormat format) { this->Format = format; }
  /// The format set by SetFormat().
  NetworkFormat GetFormat() const { return this->Format; }

  /// Writes NETWORK to the file FILENAME. False when the network cannot be written in the chosen
  /// version (see WriteText()) or the file cannot be written.
  bool Write(const NetworkData& network, const std::string& fileName);
  /**
   * Writes NETWORK to OUT as the version VERSION (1 or 2). False, with nothing written, for an
   * empty network, a non-finite value, a zero entry in DB, references that change with frequency
   * or have a reactance (renormalise first), different references per port or a mixed-mode network
   * in version 1, or version 1 noise that starts above the last network frequency.
   */
  bool WriteText(const NetworkData& network, int version, std::ostream& out);
  /// Why the last write failed ("FILE: reason" for Write()); empty after a success.
  const std::string& errorMessage() const { return this->ErrorMessage; }

private:
  // The refusals of WriteText(); REFS: the single-ended reference of each port.
  bool check(const NetworkData& network, int version, std::vector<double>& refs);

  int Version = 0;
  NetworkFormat Format = NetworkFormat::RI;
  std::string ErrorMessage;
};

} // namespace nori
