#pragma once

#include <string>

namespace nori
{

class LegacyCursor;

/// The header of a legacy VTK file: the version line, the title line, ASCII or BINARY and the
/// DATASET keyword with the dataset type, read as VTK's reader reads them (internal to the legacy
/// pre-check).
class LegacyHeader
{
public:
  /// Reads the header at the start of AT's bytes and sets AT's version and encoding. TYPE is the
  /// dataset type word as written.
  static bool Read(LegacyCursor& at, std::string& type);
};

} // namespace nori
