#pragma once

#include <string>

namespace nori
{

class LegacyArrayReader;

/// A FIELD block of a legacy file: its name, array count and arrays, each with its name,
/// components, tuples, type and values (internal to the legacy pre-check).
class LegacyFieldSection
{
public:
  /// Reads the block whose FIELD keyword READER's cursor has just passed. TUPLES is the tuple
  /// count every array must have, -1 for dataset field data (any count).
  static bool Read(LegacyArrayReader& reader, long long tuples, const std::string& section);
};

} // namespace nori
