#pragma once

#include <string>

namespace nori
{

class LegacyCursor;

/// The optional METADATA block after a legacy array: component names and INFORMATION keys, read
/// the way VTK's reader reads them (internal to the legacy pre-check).
class LegacyMetaData
{
public:
  /// Reads the block at FILE's position if there is one there, after the array of SECTION with
  /// COMPONENTS components, and moves past it.
  static bool Read(LegacyCursor& file, long long components, const std::string& section);

private:
  static bool InformationKey(LegacyCursor& file, const std::string& section);
};

} // namespace nori
