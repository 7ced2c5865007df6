#pragma once

#include <cstddef>
#include <string>

namespace nori
{

class LegacyCursor;

/// The header of a legacy VTK file: the version line (versions 1.0 to 5.1), the title line,
/// ASCII or BINARY and the DATASET keyword with the dataset type, read as VTK's reader reads them:
/// keywords in any case, blank lines before the encoding and DATASET words (internal to the legacy
/// pre-check).
class LegacyHeader
{
public:
  /// Reads the header at the start of AT's bytes and sets AT's version and encoding. TYPE is the
  /// dataset type word as written, or empty for a file of field data alone, whose FIELD keyword
  /// the cursor has then just passed.
  static bool Read(LegacyCursor& at, std::string& type);

  /// What the version line starts with, case and all: VTK's readers compare it byte for byte.
  static constexpr const char* VersionPrefix = "# vtk DataFile Version";
  /// Whether the SIZE bytes at DATA start with VersionPrefix.
  static bool StartsWithVersion(const char* data, std::size_t size);
};

} // namespace nori
