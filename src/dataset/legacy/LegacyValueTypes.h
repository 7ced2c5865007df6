#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nori
{

/// How the values of a legacy array are stored and checked.
enum class LegacyValueKind
{
  Bit,
  Integer,
  Real,
  String
};

/// One array data type VTK's legacy reader accepts.
struct LegacyValueType
{
  const char* name;     ///< the type name as written in a file, lower case
  LegacyValueKind kind; ///< how values of the type are stored
  int bytes;            ///< size of one value in a binary file (0 for bits and strings)
  bool isSigned;        ///< whether integer values may be negative
  int asciiBytes;       ///< size of the C++ type VTK's reader extracts an ASCII value into
};

/// The array types of the legacy format and the number forms VTK's reader takes for them
/// (internal to the legacy pre-check).
class LegacyValueTypes
{
public:
  /// The type named NAME in any case; null when the legacy format has no such type.
  static const LegacyValueType* Find(const std::string& name);
  /// The "int" type: cell sizes, point ids and counts VTK reads through an int.
  static const LegacyValueType& Int();
  /// The 64-bit signed type counts are parsed with.
  static const LegacyValueType& Int64();
  /// The 64-bit unsigned type.
  static const LegacyValueType& UnsignedLong();
  /// The type of colours in binary files.
  static const LegacyValueType& UnsignedChar();
  /// The type of colours in ASCII files.
  static const LegacyValueType& Float();

  /// TEXT in lower case (ASCII letters only).
  static std::string Lower(std::string text);
  /// Whitespace as operator>> sees it in the classic locale. Inline: it runs on every byte.
  static bool IsSpace(char c)
  {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  /// A decimal number (no nan, inf or hexadecimal form) that is finite in float or double.
  static bool ParseReal(std::string_view word, bool isFloat);
  /// The same, with the number read into VALUE.
  static bool ParseReal(std::string_view word, bool isFloat, double& value);
  /// A decimal integer within the range of TYPE as VTK's reader extracts it; unsigned values
  /// above the signed 64-bit range come back clamped in VALUE.
  static bool ParseInteger(std::string_view word, const LegacyValueType& type, long long& value);
  /// The big-endian integer of BYTES bytes at P. Inline, as the next one: they run on every
  /// binary value checked.
  static long long BigEndian(const unsigned char* p, int bytes, bool isSigned)
  {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
    {
      v = (v << 8) | p[i];
    }
    if (isSigned && bytes < 8 && (v >> (8 * bytes - 1)) != 0)
    {
      v |= ~std::uint64_t(0) << (8 * bytes);
    }
    return static_cast<long long>(v);
  }
  /// The big-endian float (BYTES 4) or double (BYTES 8) at P.
  static double BigEndianReal(const unsigned char* p, int bytes)
  {
    if (bytes == 4)
    {
      const std::uint32_t bits = static_cast<std::uint32_t>(BigEndian(p, 4, false));
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    const std::uint64_t bits = static_cast<std::uint64_t>(BigEndian(p, 8, false));
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
};

} // namespace nori
