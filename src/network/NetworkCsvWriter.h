#pragma once

#include "NetworkData.h"
#include "noriExport.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace nori
{

/**
 * CSV of a network's parameter matrices: a header "freq_hz" and, for every entry (i, j) in
 * row-major order, two columns named after NetworkData::entryName() ("S2_1", "SD1D2", "Z1_1")
 * with the suffixes of the format (`_re,_im` for RI, `_mag,_deg` for MA, `_db,_deg` for DB),
 * then one line per frequency: frequencies in hertz, values with 17 significant digits.
 *
 * A host sets the kind and the format, then calls Write(); the network is used at its own
 * references (renormalise it first for others). Numbers are written with std::to_chars into
 * blocks, so the output costs about as much as reading the file.
 */
class NORI_EXPORT NetworkCsvWriter
{
public:
  /// The parameter kind written; default S. Z in ohms, Y in siemens, H and G in their mixed units.
  void SetParameter(NetworkParameter kind) { this->Parameter = kind; }
  /// The kind set by SetParameter().
  NetworkParameter GetParameter() const { return this->Parameter; }
  /// The number format written; default RI. Angles in degrees, in (-180, 180].
  void SetFormat(NetworkFormat format) { this->Format = format; }
  /// The format set by SetFormat().
  NetworkFormat GetFormat() const { return this->Format; }

  /// Writes the CSV of NETWORK to OUT. False, with nothing written and errorMessage() saying
  /// why, for H or G of a network that is not a two-port.
  bool Write(const NetworkData& network, std::ostream& out);
  /// The reason of the last failure; empty after a success.
  const std::string& errorMessage() const { return this->ErrorMessage; }

  /// Appends V with 17 significant digits (the shortest text of the form %.17g) to TEXT; used by
  /// every writer of this folder, so that they all print the same digits.
  static void appendNumber(std::string& text, double v);

private:
  NetworkParameter Parameter = NetworkParameter::S;
  NetworkFormat Format = NetworkFormat::RI;
  std::string ErrorMessage;
};

} // namespace nori
