/*
 * Keeps the table of array types of the legacy VTK format and decides whether an ASCII word is a
 * number that fits one of them. A caller gets a type by name or from a fixed accessor and passes
 * it to ParseInteger, or picks float or double for ParseReal. Both parsers filter the characters,
 * strip one '+', let from_chars convert and then require that the whole word was used. Nothing
 * here changes at run time, so pointers and references into the table stay valid.
 */
#include "LegacyValueTypes.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace nori
{
namespace
{

// The array types VTK's legacy reader accepts and the binary sizes its writer uses. vtkIdType
// is stored as a 32-bit int in binary files and read through an int from ASCII ones, as are
// bits; VTK crashes on an ASCII id beyond the int range.
const LegacyValueType Types[] = {
  { "bit", LegacyValueKind::Bit, 0, true, 4 },
  { "char", LegacyValueKind::Integer, 1, true, 1 },
  { "signed_char", LegacyValueKind::Integer, 1, true, 1 },
  { "unsigned_char", LegacyValueKind::Integer, 1, false, 1 },
  { "short", LegacyValueKind::Integer, 2, true, 2 },
  { "unsigned_short", LegacyValueKind::Integer, 2, false, 2 },
  { "int", LegacyValueKind::Integer, 4, true, 4 },
  { "unsigned_int", LegacyValueKind::Integer, 4, false, 4 },
  { "long", LegacyValueKind::Integer, 8, true, 8 },
  { "unsigned_long", LegacyValueKind::Integer, 8, false, 8 },
  { "vtktypeint64", LegacyValueKind::Integer, 8, true, 8 },
  { "vtktypeuint64", LegacyValueKind::Integer, 8, false, 8 },
  { "vtkidtype", LegacyValueKind::Integer, 4, true, 4 },
  { "float", LegacyValueKind::Real, 4, true, 4 },
  { "double", LegacyValueKind::Real, 8, true, 8 },
  { "string", LegacyValueKind::String, 0, false, 0 },
  { "utf8_string", LegacyValueKind::String, 0, false, 0 },
};

// TEXT without a leading '+' (which operator>> takes and from_chars does not); false for a
// second sign.
bool dropPlus(std::string_view& text)
{
  // "+-5" has to be refused here, since from_chars would accept the '-' left after the first sign.
  // A lone "+" leaves nothing and is refused too.
  if (!text.empty() && text[0] == '+')
  {
    text.remove_prefix(1);
    return !text.empty() && text[0] != '+' && text[0] != '-';
  }
  return !text.empty();
}

} // namespace

const LegacyValueType* LegacyValueTypes::Find(const std::string& name)
{
  const std::string key = Lower(name);
  for (const LegacyValueType& t : Types)
  {
    if (key == t.name)
    {
      return &t;
    }
  }
  return nullptr;
}

const LegacyValueType& LegacyValueTypes::Int()
{
  // Picked by position in Types: adding or moving rows above the entry breaks this and the four
  // accessors below.
  return Types[6];
}

const LegacyValueType& LegacyValueTypes::Int64()
{
  return Types[10];
}

const LegacyValueType& LegacyValueTypes::UnsignedLong()
{
  return Types[9];
}

const LegacyValueType& LegacyValueTypes::UnsignedChar()
{
  return Types[3];
}

const LegacyValueType& LegacyValueTypes::Float()
{
  return Types[13];
}

std::string LegacyValueTypes::Lower(std::string text)
{
  for (char& c : text)
  {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, which is
    // undefined.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

bool LegacyValueTypes::ParseReal(std::string_view word, bool isFloat)
{
  double value = 0.0;
  return ParseReal(word, isFloat, value);
}

bool LegacyValueTypes::ParseReal(std::string_view word, bool isFloat, double& value)
{
  // from_chars would take "inf" and "nan"; the character filter stops them first.
  if (word.find_first_not_of("0123456789+-.eE") != std::string_view::npos || !dropPlus(word))
  {
    return false;
  }
  const char* end = word.data() + word.size();
  std::from_chars_result result;
  if (isFloat)
  {
    // Converted as a float, not narrowed from a double, so that "1e39" is out of range here
    // although a double holds it.
    float f = 0.0f;
    result = std::from_chars(word.data(), end, f);
    value = f;
  }
  else
  {
    result = std::from_chars(word.data(), end, value);
  }
  if (result.ptr != end)
  {
    return false;
  }
  if (result.ec == std::errc::result_out_of_range)
  {
    // Underflow reads as a tiny or zero value, overflow fails; strto* tells them apart.
    const std::string copy(word);
    // "1e-50" read as a float gives 0 and passes, "1e39" gives infinity and fails.
    value = isFloat ? std::strtof(copy.c_str(), nullptr) : std::strtod(copy.c_str(), nullptr);
    return std::isfinite(value);
  }
  return result.ec == std::errc();
}

bool LegacyValueTypes::ParseInteger(
  std::string_view word, const LegacyValueType& type, long long& value)
{
  if (word.find_first_not_of("0123456789+-") != std::string_view::npos || !dropPlus(word))
  {
    return false;
  }
  // The range comes from asciiBytes, so a bit is held to 32 bits although its binary size is 0.
  const int bits = 8 * type.asciiBytes;
  const char* end = word.data() + word.size();
  if (type.isSigned)
  {
    const auto result = std::from_chars(word.data(), end, value);
    // Two bytes give high = 32767 and a lowest value of -32768. 64 bits are set apart because the
    // shift would overflow.
    const long long high =
      bits == 64 ? std::numeric_limits<long long>::max() : (1LL << (bits - 1)) - 1;
    return result.ec == std::errc() && result.ptr == end && value <= high && value >= -high - 1;
  }
  // from_chars takes no '-' for an unsigned type, so "-1" fails.
  unsigned long long u = 0;
  const auto result = std::from_chars(word.data(), end, u);
  const unsigned long long high =
    bits == 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
  value = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
            ? std::numeric_limits<long long>::max()
            : static_cast<long long>(u);
  return result.ec == std::errc() && result.ptr == end && u <= high;
}

} // namespace nori
