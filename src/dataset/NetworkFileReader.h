#pragma once

#include "NetworkData.h"
#include "noriExport.h"

#include <string>

namespace nori
{

enum class FileKind;

/**
 * Reads the network a file holds, whatever kind of file holds one: a network parameter file
 * (TouchstoneReader), the impedance sweep of a NEC-2 output (its first source at every frequency,
 * NecOutputReader) or an openEMS port's voltage and current (OpenEmsPortReader). The kind is the
 * one FileKindDetector tells; the solvers' impedances become a one-port against the reference.
 *
 * Host sequence: setFileName, setReference / setPortCount (optional), update (check the result),
 * network(). A failure leaves the reader's one-line message in errorMessage() and the earlier
 * network in place.
 */
class NORI_EXPORT NetworkFileReader
{
public:
  /// The file update() reads.
  void setFileName(const std::string& fileName) { this->FileName = fileName; }
  /// The file set by setFileName().
  const std::string& fileName() const { return this->FileName; }
  /// Reference resistance, ohms, of a one-port made from a solver's impedances; default 50.
  void setReference(double ohms) { this->Reference = ohms; }
  /// Port count of a version 1 network file without an .sNp name (TouchstoneReader); default 0.
  void setPortCount(int ports) { this->PortCount = ports; }

  /// The option line of a network file that has none, e.g. "# GHz S RI R 50" (TouchstoneReader
  /// refuses such a file otherwise); empty (the default) for none.
  void setOptionLine(const std::string& line) { this->OptionLine = line; }
  /// Reads the file. False when it holds no network or its reader refuses it.
  bool update();
  /// One line naming the file and the reason of the last failure.
  const std::string& errorMessage() const { return this->ErrorMessage; }
  /// The network of the last successful read.
  const NetworkData& network() const { return this->Network; }
  /// True when the file kind holds a network (network files, NEC-2 output, openEMS ports).
  static bool holdsNetwork(FileKind kind);

private:
  std::string FileName;
  double Reference = 50.0;
  int PortCount = 0;
  std::string OptionLine;
  std::string ErrorMessage;
  NetworkData Network;
};

} // namespace nori
