#pragma once

#include "LegacyValueTypes.h"

#include <string>

namespace nori
{

class LegacyCursor;

/// Reads the values of one legacy array (ASCII words, binary big-endian runs or strings) and the
/// METADATA block after it, checking that they are present and well formed as VTK's reader needs
/// them (internal to the legacy pre-check).
class LegacyArrayReader
{
public:
  /// What the values are checked for besides being present and well formed.
  enum class Use
  {
    Plain,       ///< any values of the declared type
    Coordinates, ///< numeric and finite
    Ids          ///< integer, each handed to the IdCheck
  };

  /// Receives the integer values of a Use::Ids array as they are read.
  class IdCheck
  {
  public:
    virtual ~IdCheck() = default;
    /// Called before the first value.
    virtual void Begin() = 0;
    /// Called with each value; false (after Fail on the cursor) refuses the file.
    virtual bool Take(long long value, const std::string& section) = 0;
    /// Called after the last value.
    virtual bool End(const std::string& section) = 0;
  };

  /// A reader of the arrays at CURSOR, which it does not own.
  explicit LegacyArrayReader(LegacyCursor& cursor);

  /// The cursor the reader reads from.
  LegacyCursor& Cursor() const { return this->At; }

  /// The data type word of SECTION; null (after an error) when it is not a legacy type.
  const LegacyValueType* Type(const std::string& section);

  /// TUPLES x COMPONENTS values of TYPE, then an optional METADATA block. CHECK, not owned, is
  /// required with Use::Ids.
  bool Values(const LegacyValueType& type, long long tuples, long long components,
    const std::string& section, Use use = Use::Plain, IdCheck* check = nullptr);

private:
  bool AsciiValues(
    const LegacyValueType& type, long long count, const std::string& section, IdCheck* check);
  bool BinaryValues(const LegacyValueType& type, long long count, const std::string& section,
    Use use, IdCheck* check);
  bool Strings(long long count, const std::string& section);
  bool MetaData(long long components, const std::string& section);
  bool InformationKey(const std::string& section);

  LegacyCursor& At;
};

} // namespace nori
