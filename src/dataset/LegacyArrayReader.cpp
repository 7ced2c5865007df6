/*
 * Walks the values of one array in a legacy file without storing them, so that a malformed array
 * is refused before VTK reads it. Type resolves the data type word; Values then checks the counts,
 * hands the data to Strings, BinaryValues or AsciiValues, and ends with the optional METADATA
 * block. They all advance one shared cursor, so calls must follow the order of the file. A failure
 * is reported through the cursor and travels up as a false or null result. Coordinates leave their
 * bounds in Low and High, while ids go one by one to the caller's IdCheck.
 */
#include "LegacyArrayReader.h"

#include "LegacyCursor.h"

#include <vtkInformationDoubleKey.h>
#include <vtkInformationIdTypeKey.h>
#include <vtkInformationIntegerKey.h>
#include <vtkInformationKeyLookup.h>
#include <vtkInformationStringKey.h>
#include <vtkInformationUnsignedLongKey.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

namespace nori
{

using Kind = LegacyValueKind;
using Types = LegacyValueTypes;

LegacyArrayReader::LegacyArrayReader(LegacyCursor& cursor)
  : At(cursor)
{
}

// A null result means the error has already been reported, by Expect or by the Fail below, so
// callers just return without a message of their own.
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
  if (components < 1)
  {
    return this->At.Fail(section + ": number of components must be at least 1");
  }
  // Dividing the limit avoids the overflow that multiplying first would cause; components is at
  // least 1 here, so the division is valid. With 4 components the largest accepted tuple count is
  // 2305843009213693951.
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
  // The check is dropped for other uses, so the code below can test the pointer alone.
  if (use != Use::Ids)
  {
    check = nullptr;
  }
  // Begin and End run even for an array of no values, so the check can still refuse an empty one.
  if (check)
  {
    check->Begin();
  }
  // The range starts inverted, so the first value replaces both ends and an empty array leaves low
  // above high. Components is kept because Range gets only a flat index.
  if (use == Use::Coordinates)
  {
    this->Components = components;
    for (int c = 0; c < 3; ++c)
    {
      this->Low[c] = std::numeric_limits<double>::infinity();
      this->High[c] = -std::numeric_limits<double>::infinity();
    }
  }
  // With no values the readers are skipped, and with them the end of line that the binary and
  // string readers demand first. A METADATA block is still looked for.
  if (count > 0)
  {
    // The string test comes first because Strings handles both encodings itself.
    const bool ok = type.kind == Kind::String ? this->Strings(count, section)
                    : this->At.Binary         ? this->BinaryValues(type, count, section, use, check)
                                              : this->AsciiValues(type, count, section, use, check);
    if (!ok)
    {
      return false;
    }
  }
  // The totals are judged before METADATA is read, so a bad array is reported as such and not as a
  // bad block after it.
  if (check && !check->End(section))
  {
    return false;
  }
  return this->MetaData(components, section);
}

void LegacyArrayReader::CoordinateRange(int component, double& low, double& high) const
{
  low = this->Low[component];
  high = this->High[component];
}

// The index counts single values across all tuples: with 3 components, index 7 is component 1 of
// tuple 2. Components past the third are ignored, as there are only three slots.
void LegacyArrayReader::Range(long long index, double value)
{
  const long long c = index % this->Components;
  if (c < 3)
  {
    this->Low[c] = std::min(this->Low[c], value);
    this->High[c] = std::max(this->High[c], value);
  }
}

// Takes one word per value and drops it once checked, so memory use does not grow with the
// declared count.
bool LegacyArrayReader::AsciiValues(
  const LegacyValueType& type, long long count, const std::string& section, Use use, IdCheck* check)
{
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
      // The width tested is asciiBytes, not the bytes member that sizes a binary value.
      if (!Types::ParseReal(view, type.asciiBytes == 4, value))
      {
        // The quoted word is cut to 40 characters to keep the message short.
        return this->At.Fail(
          section + ": '" + std::string(view.substr(0, 40)) + "' is not a finite " + type.name);
      }
      if (use == Use::Coordinates)
      {
        this->Range(i, value);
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
      // Only this branch needs the check, since Values has refused ids of any kind but Integer.
      if (check && !check->Take(v, section))
      {
        return false;
      }
      if (use == Use::Coordinates)
      {
        // Integers beyond 2^53 may be rounded by the conversion; the range then holds the rounded
        // value.
        this->Range(i, static_cast<double>(v));
      }
    }
  }
  return true;
}

// The whole run is measured against the rest of the file before a value is decoded, so the loops
// need no bounds test. Plain values are skipped undecoded, which means that binary reals are
// tested for being finite only as coordinates.
bool LegacyArrayReader::BinaryValues(
  const LegacyValueType& type, long long count, const std::string& section, Use use, IdCheck* check)
{
  if (!this->At.EndOfLine(section))
  {
    return false;
  }
  const long long available = static_cast<long long>(this->At.Size - this->At.Pos);
  // Bits are packed eight to a byte and rounded up, so 10 bits take 2 bytes. For other types the
  // count is compared by division, because the product could overflow; a count too large becomes
  // available + 1, which the next test refuses. With 100 bytes left and 8-byte values, 12 values
  // give 96 and pass, 13 give 101 and fail.
  const long long bytes = type.kind == Kind::Bit           ? count / 8 + (count % 8 != 0)
                          : count > available / type.bytes ? available + 1
                                                           : count * type.bytes;
  if (bytes > available)
  {
    return this->At.Fail(section + ": " + std::to_string(count) + " values declared but only " +
                         std::to_string(available) + " bytes remain");
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(this->At.Data + this->At.Pos);
  if (use == Use::Coordinates)
  {
    for (long long i = 0; i < count; ++i)
    {
      const unsigned char* value = p + i * type.bytes;
      // Values admits only Integer and Real coordinates, so whatever is not real can be decoded as
      // an integer.
      const double v = type.kind == Kind::Real
                         ? Types::BigEndianReal(value, type.bytes)
                         : static_cast<double>(Types::BigEndian(value, type.bytes, type.isSigned));
      // A NaN would slip through the min and max of Range unnoticed, and an infinity would become
      // a bound.
      if (!std::isfinite(v))
      {
        return this->At.Fail(section + ": non-finite coordinate");
      }
      this->Range(i, v);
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
  // The cursor moves only after every check has passed, in one step over the run.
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
    // Errors are to point at the string being read, not at the start of the array.
    this->At.ErrorPos = this->At.Pos;
    if (this->At.Pos >= this->At.Size)
    {
      return this->At.Fail(section + ": " + std::to_string(count) +
                           " strings declared but the file ends after " + std::to_string(i));
    }
    if (!this->At.Binary)
    {
      // The text of the line is not examined: an empty line counts as one string, and a last line
      // without a new line ends at the end of the file.
      const void* nl =
        std::memchr(this->At.Data + this->At.Pos, '\n', this->At.Size - this->At.Pos);
      this->At.Pos = nl ? static_cast<const char*>(nl) - this->At.Data + 1 : this->At.Size;
      continue;
    }
    const unsigned char first = static_cast<unsigned char>(this->At.Data[this->At.Pos]);
    // The top two bits of the first byte give the width of the length field: 3 means 1 byte, 2
    // means 2, 1 means 4 and 0 means 8.
    const int header = (first >> 6) == 3 ? 1 : (first >> 6) == 2 ? 2 : (first >> 6) == 1 ? 4 : 8;
    if (this->At.Size - this->At.Pos < static_cast<std::size_t>(header))
    {
      return this->At.Fail(section + ": string length cut short");
    }
    // The mask removes those two bits from the length. The bytes 0x81 0x00 have a 2-byte header
    // and a mask of 0x3FFF, so 0x8100 becomes a length of 256.
    const std::uint64_t mask =
      header == 8 ? ~std::uint64_t(0) >> 2 : (std::uint64_t(1) << (8 * header - 2)) - 1;
    const std::uint64_t length =
      static_cast<std::uint64_t>(Types::BigEndian(
        reinterpret_cast<const unsigned char*>(this->At.Data + this->At.Pos), header, false)) &
      mask;
    this->At.Pos += header;
    // The length is compared while still 64 bits wide; once it fits in the remainder, the cast to
    // size_t below loses nothing.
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

// The optional METADATA block after an array: lines up to an empty line. VTK's reader first
// drops the blank lines after the data, skipping only spaces and carriage returns in a window
// of 256 bytes, and takes the block for metadata only when its line starts with "METADATA";
// anything else, a "METADATA" after a space included, is left for the next keyword.
bool LegacyArrayReader::MetaData(long long components, const std::string& section)
{
  constexpr std::size_t MaxWord = LegacyCursor::MaxWord;
  const char* d = this->At.Data;
  // This is a position for looking ahead. The cursor itself stays put until the block is
  // recognized, so the next keyword is read from where the data ended.
  std::size_t at = this->At.Pos;
  while (true)
  {
    const std::size_t window = std::min(this->At.Size - at, MaxWord + 1);
    std::size_t i = 0;
    while (i < window && (d[at + i] == ' ' || d[at + i] == '\r'))
    {
      ++i;
    }
    if (i < window && d[at + i] == '\n')
    {
      at += i + 1;
      continue;
    }
    // A shorter window of blanks means that the file ends there, which is fine and falls through
    // to the break.
    if (i == window && window == MaxWord + 1)
    {
      // The window never moves without a new line in it.
      this->At.ErrorPos = at;
      return this->At.Fail(
        section + ": 256 blanks without a new line after the data make VTK's reader hang");
    }
    break;
  }
  // The size test also keeps the 8-byte string from reaching past the data. The word matches in
  // either case, and its absence is a success.
  if (this->At.Size - at < 8 || Types::Lower(std::string(d + at, 8)) != "metadata")
  {
    return true;
  }
  this->At.Pos = at;
  std::string line;
  if (!this->At.Line(line, "METADATA"))
  {
    return false;
  }
  while (true)
  {
    // The end of the file closes the block as well as an empty line does.
    if (this->At.Pos >= this->At.Size)
    {
      return true;
    }
    if (!this->At.Line(line, section + " METADATA"))
    {
      return false;
    }
    // VTK reads the line into a C string: a zero byte ends it.
    line.resize(std::min(line.size(), line.find('\0')));
    const std::string key = Types::Lower(line);
    // A line that starts with a zero byte has become empty above and so ends the block too.
    if (line.empty())
    {
      return true;
    }
    // One line follows per component, which is why the component count of the array is passed in.
    if (key.rfind("component_names", 0) == 0)
    {
      for (long long i = 0; i < components; ++i)
      {
        if (!this->At.Line(line, section + " component name"))
        {
          return false;
        }
      }
    }
    else if (key.rfind("information", 0) == 0)
    {
      // The count as VTK's reader takes it.
      int keys = 0;
      // The format is in lower case because key is; a count of 0 is accepted and reads no keys.
      if (std::sscanf(key.c_str(), "information %d", &keys) != 1 || keys < 0)
      {
        return this->At.Fail(section + ": bad INFORMATION count");
      }
      for (int i = 0; i < keys; ++i)
      {
        if (!this->InformationKey(section))
        {
          return false;
        }
      }
    }
    else
    {
      return this->At.Fail(section + ": unexpected METADATA line '" + line.substr(0, 40) + "'");
    }
  }
}

// One NAME line and one DATA line. How many lines VTK's reader takes for a key depends on the
// key being registered in the process and on its type and data; out of step, it reads on into
// the file and crashes. Only keys it reads exactly two lines for pass.
bool LegacyArrayReader::InformationKey(const std::string& section)
{
  std::string line;
  if (!this->At.Line(line, section + " information key"))
  {
    return false;
  }
  line.resize(std::min(line.size(), line.find('\0')));
  // The scan width of 255 leaves room for the terminating zero.
  char name[256] = {};
  char location[256] = {};
  // A space in a scanf format also matches no blank at all, so the compare is what refuses a line
  // such as NAMEfoo.
  if (line.compare(0, 5, "NAME ") != 0 ||
      std::sscanf(line.c_str(), "NAME %255s LOCATION %255s", name, location) != 2)
  {
    return this->At.Fail(section + ": bad INFORMATION key line '" + line.substr(0, 40) + "'");
  }
  vtkInformationKey* key = vtkInformationKeyLookup::Find(name, location);
  if (!key)
  {
    return this->At.Fail(section + ": unknown INFORMATION key " + location + "::" + name);
  }
  if (!this->At.Line(line, section + " information data"))
  {
    return false;
  }
  line.resize(std::min(line.size(), line.find('\0')));
  std::istringstream words(line);
  std::string data;
  std::string value;
  // Only the first word after DATA is looked at. A key without a value is refused, even a string
  // key.
  words >> data >> value;
  if (data != "DATA" || value.empty())
  {
    return this->At.Fail(section + ": bad INFORMATION data for " + location + "::" + name);
  }
  bool ok = true;
  // The parsed number is discarded; what counts is whether the value fits the type of the key.
  long long number = 0;
  if (vtkInformationIntegerKey::SafeDownCast(key))
  {
    ok = Types::ParseInteger(value, Types::Int(), number);
  }
  else if (vtkInformationIdTypeKey::SafeDownCast(key))
  {
    ok = Types::ParseInteger(value, Types::Int64(), number);
  }
  else if (vtkInformationUnsignedLongKey::SafeDownCast(key))
  {
    ok = Types::ParseInteger(value, Types::UnsignedLong(), number);
  }
  else if (vtkInformationDoubleKey::SafeDownCast(key))
  {
    // The false asks for the check of a double, unlike the 4-byte case in AsciiValues.
    ok = Types::ParseReal(value, false);
  }
  else if (!vtkInformationStringKey::SafeDownCast(key))
  {
    // A string key passes this test with ok still true, since any word will do as its value. Every
    // type not tested above ends here.
    return this->At.Fail(section + ": INFORMATION key " + location + "::" + name +
                         " is of a type that is not supported");
  }
  return ok || this->At.Fail(section + ": bad INFORMATION data for " + location + "::" + name);
}

} // namespace nori
