#pragma once

#include "NetworkData.h"
#include "noriExport.h"

#include <cstddef>
#include <string>

namespace nori
{

class TouchstoneParser;

/**
 * Reads a network parameter file (version 1, `.s1p` ... `.sNp`, or version 2 with its bracketed
 * keywords) into a NetworkData: S, Y, Z, H or G data in RI, MA or DB format, converted to S
 * referenced to the file's reference impedances, and the noise parameters of a two-port.
 *
 * A host sets the file name and calls Update(); on failure errorMessage() names the file, the
 * line and the reason, and GetNetwork() still holds the previous result. The file is read in
 * blocks, never whole, and no count written in the file sizes an allocation beyond what the file's
 * length can hold, so a refused file costs little memory whatever its size; a line too long to
 * hold is read in parts. Comments run from '!' to the end of the line; a row starts on a new line
 * and may wrap over any number of lines, anywhere between its numbers. Messages quote at most 40
 * characters of the offending text.
 *
 * A file without an option line is refused unless SetOptionLine() gives one. A mixed-mode file
 * ([Mixed-Mode Order]) gives a network whose ports are its modes (NetworkData::modes()). A file
 * whose header says "Data is not renormalized" and whose rows are each followed by a comment
 * "! Port Impedance re im ..." gives S referenced to those per-frequency impedances
 * (NetworkData::frequencyReferences()); its "! Gamma" comments are skipped.
 */
class NORI_EXPORT TouchstoneReader
{
public:
  /// A reader without a file name and with an empty network.
  TouchstoneReader();
  /// Releases the network.
  ~TouchstoneReader();
  /// Not copyable: copy the network instead.
  TouchstoneReader(const TouchstoneReader&) = delete;
  /// Not copyable.
  TouchstoneReader& operator=(const TouchstoneReader&) = delete;

  /// The file to read. A version 1 file takes its port count from its `.sNp` extension unless
  /// SetPortCount() gives one.
  void SetFileName(const std::string& fileName);
  /// The file set by SetFileName().
  const std::string& GetFileName() const { return this->FileName; }

  /// Port count of version 1 data whose name has no `.sNp` extension; 0 (the default) takes it
  /// from the name. Version 2 data gives its own.
  void SetPortCount(int ports) { this->PortCount = ports; }
  /// The port count set by SetPortCount().
  int GetPortCount() const { return this->PortCount; }

  /// The option line ("# GHz S RI R 50") taken for a file that has none; a file with its own
  /// option line keeps it. Without one (the default, or after ClearOptionLine()) such a file is
  /// refused. The text is checked when a file needs it; CheckOptionLine() checks it at once.
  void SetOptionLine(const std::string& optionLine);
  /// Forgets the option line of SetOptionLine().
  void ClearOptionLine();
  /// True when TEXT is an option line the reader accepts; otherwise false with REASON.
  static bool CheckOptionLine(const std::string& text, std::string& reason);

  /// Reads the file. False on any error, with the previous network kept.
  bool Update();

  /// Reads SIZE bytes at DATA as the content of a file called NAME (used in messages and, for
  /// version 1 data, for the `.sNp` port count). Same result and errors as Update().
  bool ReadBuffer(const char* data, size_t size, const std::string& name);

  /// "FILE:LINE: reason" of the last failure ("FILE: reason" without a line); empty after a
  /// success.
  const std::string& errorMessage() const { return this->ErrorMessage; }
  /// 1-based line of the last failure; 0 when the failure has no line (or after a success).
  int GetErrorLine() const { return this->ErrorLine; }

  /// The network of the last successful read (empty before one).
  const NetworkData& GetNetwork() const { return this->Network; }

private:
  // Finishes a read: the error fields on failure, the network on success.
  bool conclude(TouchstoneParser& parser, bool fed, long lines, const std::string& name);

  std::string FileName;
  int PortCount = 0;
  std::string OptionLine;
  bool HasOptionLine = false;
  std::string ErrorMessage;
  int ErrorLine = 0;
  NetworkData Network;
};

} // namespace nori
