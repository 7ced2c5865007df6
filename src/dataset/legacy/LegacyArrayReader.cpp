/*
 * Walks over the values of one array in a legacy VTK file, checking them without storing them, and
 * leaves the shared cursor behind the array and its metadata. The caller first reads the type
 * word, then passes that type with the tuple and component counts to the values call, which
 * settles counts and type before choosing the string, binary or ASCII path. Coordinates feed a
 * running range per component that can be queried afterwards, and ids go one by one to the
 * caller's check. A failure is recorded on the cursor and ends the read with false.
 */
#include "LegacyArrayReader.h"

#include "LegacyCursor.h"
#include "LegacyMetaData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace nori
{

using Kind = LegacyValueKind;
using Types = LegacyValueTypes;

LegacyArrayReader::LegacyArrayReader(LegacyCursor& cursor)
  : At(cursor)
{
}

const LegacyValueType* LegacyArrayReader::Type(const std::string& section)
{
  std::string word;
  if (!this->At.Expect(word, "the data type of " + section))
  {
    return nullptr;
  }
  if (const LegacyValueType* type = Types::Find(word))
  {
    return type;
  }
  this->At.Fail(section + ": unsupported data type '" + word + "'");
  return nullptr;
}

bool LegacyArrayReader::Values(const LegacyValueType& type, long long tuples, long long components,
  const std::string& section, Use use, IdCheck* check)
{
  // Must come before the overflow test, which divides by the number of components.
  if (components < 1)
  {
    return this->At.Fail(section + ": number of components must be at least 1");
  }
  // Dividing the limit avoids the overflow that multiplying first could cause. With 3 components,
  // more than 3074457345618258602 tuples are refused.
  if (tuples > std::numeric_limits<long long>::max() / components)
  {
    return this->At.Fail(section + ": value count overflows");
  }
  const long long count = tuples * components;
  if (use == Use::Coordinates && type.kind != Kind::Integer && type.kind != Kind::Real)
  {
    return this->At.Fail(section + ": numeric data type required");
  }
  if (use == Use::Ids && type.kind != Kind::Integer)
  {
    return this->At.Fail(section + ": integer data type required");
  }
  // With the check dropped for other uses, the value loops need only test the pointer.
  if (use != Use::Ids)
  {
    check = nullptr;
  }
  if (check)
  {
    check->Begin();
  }
  if (use == Use::Coordinates)
  {
    this->Components = components;
    // Reversed infinities let the first value set both ends, and leave low above high when the
    // block holds no values.
    for (int c = 0; c < 3; ++c)
    {
      this->Low[c] = std::numeric_limits<double>::infinity();
      this->High[c] = -std::numeric_limits<double>::infinity();
    }
  }
  // An empty block reads nothing, yet the id check still gets its Begin and End, and a METADATA
  // block may still follow.
  if (count > 0)
  {
    // Strings are picked before the file's format is looked at, because Strings handles both
    // formats itself.
    const bool ok = type.kind == Kind::String ? this->Strings(count, section)
                    : this->At.Binary         ? this->BinaryValues(type, count, section, use, check)
                                              : this->AsciiValues(type, count, section, use, check);
    if (!ok)
    {
      return false;
    }
  }
  if (check && !check->End(section))
  {
    return false;
  }
  return LegacyMetaData::Read(this->At, components, section);
}

void LegacyArrayReader::CoordinateRange(int component, double& low, double& high) const
{
  low = this->Low[component];
  high = this->High[component];
}

void LegacyArrayReader::Range(long long& component, double value)
{
  // Components past the third are counted but not ranged, so the position stays in step with the
  // tuples. With 2 components, the values 5, 7, 1 give component 0 the range 1 to 5 and component
  // 1 the range 7 to 7.
  if (component < 3)
  {
    this->Low[component] = std::min(this->Low[component], value);
    this->High[component] = std::max(this->High[component], value);
  }
  if (++component == this->Components)
  {
    component = 0;
  }
}

bool LegacyArrayReader::AsciiValues(
  const LegacyValueType& type, long long count, const std::string& section, Use use, IdCheck* check)
{
  long long component = 0;
  for (long long i = 0; i < count; ++i)
  {
    const std::string_view view = this->At.View();
    if (view.empty())
    {
      return this->At.Fail(section + ": " + std::to_string(count) +
                           " values declared but the file ends after " + std::to_string(i));
    }
    // VTK extracts ASCII values with operator>>: a value it cannot extract whole (nan, inf, a
    // fraction for an integer, a number out of the type's range) fails its read, and some of
    // its failure paths crash.
    if (type.kind == Kind::Real)
    {
      double value = 0.0;
      if (!Types::ParseReal(view, type.asciiBytes == 4, value))
      {
        // Quoting at most 40 characters keeps the message short when the file holds one huge word.
        return this->At.Fail(
          section + ": '" + std::string(view.substr(0, 40)) + "' is not a finite " + type.name);
      }
      if (use == Use::Coordinates)
      {
        this->Range(component, value);
      }
    }
    else
    {
      long long v = 0;
      if (!Types::ParseInteger(view, type, v))
      {
        return this->At.Fail(section + ": '" + std::string(view.substr(0, 40)) +
                             "' is not a value of type " + type.name);
      }
      if (check && !check->Take(v, section))
      {
        return false;
      }
      if (use == Use::Coordinates)
      {
        this->Range(component, static_cast<double>(v));
      }
    }
  }
  return true;
}

bool LegacyArrayReader::BinaryValues(
  const LegacyValueType& type, long long count, const std::string& section, Use use, IdCheck* check)
{
  // The cursor has to be past the header line before the remaining bytes are counted, since Pos is
  // taken as the first byte of the data.
  if (!this->At.EndOfLine(section))
  {
    return false;
  }
  const long long available = static_cast<long long>(this->At.Size - this->At.Pos);
  // Bits are packed eight to a byte, so 10 of them take 2 bytes. For other types the count is
  // compared by division, because count * bytes could overflow: with 100 bytes left and 8-byte
  // values, 12 need 96, while 13 yield 101, which the next test refuses.
  const long long bytes = type.kind == Kind::Bit           ? count / 8 + (count % 8 != 0)
                          : count > available / type.bytes ? available + 1
                                                           : count * type.bytes;
  if (bytes > available)
  {
    return this->At.Fail(section + ": " + std::to_string(count) + " values declared but only " +
                         std::to_string(available) + " bytes remain");
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(this->At.Data + this->At.Pos);
  // Values has already limited coordinates to integer and real types and ids to integers, so
  // packed bits never reach these loops and stepping by type.bytes is right.
  if (use == Use::Coordinates)
  {
    long long component = 0;
    for (long long i = 0; i < count; ++i)
    {
      const unsigned char* value = p + i * type.bytes;
      const double v = type.kind == Kind::Real
                         ? Types::BigEndianReal(value, type.bytes)
                         : static_cast<double>(Types::BigEndian(value, type.bytes, type.isSigned));
      if (!std::isfinite(v))
      {
        return this->At.Fail(section + ": non-finite coordinate");
      }
      this->Range(component, v);
    }
  }
  else if (check)
  {
    for (long long i = 0; i < count; ++i)
    {
      if (!check->Take(Types::BigEndian(p + i * type.bytes, type.bytes, type.isSigned), section))
      {
        return false;
      }
    }
  }
  // Plain values are stepped over undecoded; that their bytes are present is all that is checked.
  // The cursor moves only once the whole block has passed, so a refused value leaves it at the
  // block's start.
  this->At.Pos += static_cast<std::size_t>(bytes);
  return true;
}

// String values: one encoded line each in ASCII, a length-prefixed run of bytes in binary.
bool LegacyArrayReader::Strings(long long count, const std::string& section)
{
  if (!this->At.EndOfLine(section))
  {
    return false;
  }
  for (long long i = 0; i < count; ++i)
  {
    this->At.ErrorPos = this->At.Pos;
    if (this->At.Pos >= this->At.Size)
    {
      return this->At.Fail(section + ": " + std::to_string(count) +
                           " strings declared but the file ends after " + std::to_string(i));
    }
    if (!this->At.Binary)
    {
      const void* nl =
        std::memchr(this->At.Data + this->At.Pos, '\n', this->At.Size - this->At.Pos);
      // The last line may lack a newline; the string then runs to the end of the file.
      this->At.Pos = nl ? static_cast<const char*>(nl) - this->At.Data + 1 : this->At.Size;
      continue;
    }
    const unsigned char first = static_cast<unsigned char>(this->At.Data[this->At.Pos]);
    // The top two bits of the first byte tell how wide the length field is: 3 means 1 byte, 2
    // means 2, 1 means 4 and 0 means 8.
    const int header = (first >> 6) == 3 ? 1 : (first >> 6) == 2 ? 2 : (first >> 6) == 1 ? 4 : 8;
    if (this->At.Size - this->At.Pos < static_cast<std::size_t>(header))
    {
      return this->At.Fail(section + ": string length cut short");
    }
    // The mask clears those two bits from the length. Bytes 0x81 0x2C select a 2-byte field, and
    // 0x812C masked with 0x3FFF gives a string of 300 bytes.
    const std::uint64_t mask =
      header == 8 ? ~std::uint64_t(0) >> 2 : (std::uint64_t(1) << (8 * header - 2)) - 1;
    const std::uint64_t length =
      static_cast<std::uint64_t>(Types::BigEndian(
        reinterpret_cast<const unsigned char*>(this->At.Data + this->At.Pos), header, false)) &
      mask;
    this->At.Pos += header;
    // Compared with what remains rather than added to Pos, because a length of up to 62 bits could
    // wrap the sum where size_t is narrower, and would otherwise carry Pos past the data.
    if (length > this->At.Size - this->At.Pos)
    {
      return this->At.Fail(section + ": string of " + std::to_string(length) +
                           " bytes declared but only " +
                           std::to_string(this->At.Size - this->At.Pos) + " remain");
    }
    this->At.Pos += static_cast<std::size_t>(length);
  }
  return true;
}

} // namespace nori
