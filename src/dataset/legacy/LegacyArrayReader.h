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
  /// required with Use::Ids. With Use::Coordinates the range of each of the first three
  /// components is kept for CoordinateRange.
  bool Values(const LegacyValueType& type, long long tuples, long long components,
    const std::string& section, Use use = Use::Plain, IdCheck* check = nullptr);

  /// The lowest and highest value of COMPONENT (0 to 2) of the last Use::Coordinates block; LOW
  /// above HIGH when it held no values.
  void CoordinateRange(int component, double& low, double& high) const;

private:
  // Widens the range of COMPONENT by VALUE and moves COMPONENT on to the next value's.
  void Range(long long& component, double value);
  bool AsciiValues(const LegacyValueType& type, long long count, const std::string& section,
    Use use, IdCheck* check);
  bool BinaryValues(const LegacyValueType& type, long long count, const std::string& section,
    Use use, IdCheck* check);
  bool Strings(long long count, const std::string& section);

  LegacyCursor& At;
  long long Components = 1;
  double Low[3] = { 0.0, 0.0, 0.0 };
  double High[3] = { 0.0, 0.0, 0.0 };
};

} // namespace nori
