#include "LegacyVTKFileChecker.h"

#include <QFile>

#include <vtkCellType.h>
#include <vtkInformationDoubleKey.h>
#include <vtkInformationIdTypeKey.h>
#include <vtkInformationIntegerKey.h>
#include <vtkInformationKeyLookup.h>
#include <vtkInformationStringKey.h>
#include <vtkInformationUnsignedLongKey.h>
#include <vtkStructuredData.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace nori
{
namespace
{

// VTK's reader reads words and header lines into 256-character buffers.
constexpr std::size_t MaxWord = 255;

enum class Kind
{
  Bit,
  Integer,
  Real,
  String
};

struct ValueType
{
  const char* name;
  Kind kind;
  int bytes; // size of one value in a binary file
  bool isSigned;
  int asciiBytes; // size of the C++ type VTK's reader extracts an ASCII value into
};

// The array types VTK's legacy reader accepts and the binary sizes its writer uses. vtkIdType
// is stored as a 32-bit int in binary files and read through an int from ASCII ones, as are
// bits; VTK crashes on an ASCII id beyond the int range.
const ValueType ValueTypes[] = {
  { "bit", Kind::Bit, 0, true, 4 },
  { "char", Kind::Integer, 1, true, 1 },
  { "signed_char", Kind::Integer, 1, true, 1 },
  { "unsigned_char", Kind::Integer, 1, false, 1 },
  { "short", Kind::Integer, 2, true, 2 },
  { "unsigned_short", Kind::Integer, 2, false, 2 },
  { "int", Kind::Integer, 4, true, 4 },
  { "unsigned_int", Kind::Integer, 4, false, 4 },
  { "long", Kind::Integer, 8, true, 8 },
  { "unsigned_long", Kind::Integer, 8, false, 8 },
  { "vtktypeint64", Kind::Integer, 8, true, 8 },
  { "vtktypeuint64", Kind::Integer, 8, false, 8 },
  { "vtkidtype", Kind::Integer, 4, true, 4 },
  { "float", Kind::Real, 4, true, 4 },
  { "double", Kind::Real, 8, true, 8 },
  { "string", Kind::String, 0, false, 0 },
  { "utf8_string", Kind::String, 0, false, 0 },
};

// What a block of values is checked for besides being present and well formed.
enum class Use
{
  Plain,
  Points,       // finite coordinates
  LegacyCells,  // npts id id ... per cell (files before version 5)
  Offsets,      // cell offsets: start at 0, never decrease (version 5)
  Connectivity, // point ids (version 5)
  CellTypes     // known VTK cell types matching their point counts
};

std::string lower(std::string text)
{
  for (char& c : text)
  {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Points a cell of TYPE must have: -1 any number, -2 not a known type, -3 refused.
int pointsOfCellType(long long type)
{
  switch (type)
  {
    case VTK_EMPTY_CELL:
      return 0;
    case VTK_VERTEX:
      return 1;
    case VTK_LINE:
      return 2;
    case VTK_TRIANGLE:
      return 3;
    case VTK_PIXEL:
    case VTK_QUAD:
    case VTK_TETRA:
    case VTK_CUBIC_LINE:
      return 4;
    case VTK_PYRAMID:
      return 5;
    case VTK_WEDGE:
    case VTK_QUADRATIC_TRIANGLE:
    case VTK_QUADRATIC_LINEAR_QUAD:
      return 6;
    case VTK_BIQUADRATIC_TRIANGLE:
      return 7;
    case VTK_VOXEL:
    case VTK_HEXAHEDRON:
    case VTK_QUADRATIC_QUAD:
      return 8;
    case VTK_BIQUADRATIC_QUAD:
      return 9;
    case VTK_PENTAGONAL_PRISM:
    case VTK_QUADRATIC_TETRA:
      return 10;
    case VTK_HEXAGONAL_PRISM:
    case VTK_QUADRATIC_LINEAR_WEDGE:
      return 12;
    case VTK_QUADRATIC_PYRAMID:
      return 13;
    case VTK_QUADRATIC_WEDGE:
      return 15;
    case VTK_BIQUADRATIC_QUADRATIC_WEDGE:
      return 18;
    case VTK_TRIQUADRATIC_PYRAMID:
      return 19;
    case VTK_QUADRATIC_HEXAHEDRON:
      return 20;
    case VTK_BIQUADRATIC_QUADRATIC_HEXAHEDRON:
      return 24;
    case VTK_TRIQUADRATIC_HEXAHEDRON:
      return 27;
    case VTK_QUADRATIC_EDGE:
      return 3;
    case VTK_POLY_VERTEX:
    case VTK_POLY_LINE:
    case VTK_TRIANGLE_STRIP:
    case VTK_POLYGON:
    case VTK_QUADRATIC_POLYGON:
    case VTK_CONVEX_POINT_SET:
      return -1;
    case VTK_POLYHEDRON:
      // Its connectivity is a face stream that VTK trusts without checking.
      return -3;
    default:
      break;
  }
  if ((type >= VTK_PARAMETRIC_CURVE && type <= VTK_PARAMETRIC_HEX_REGION) ||
      (type >= VTK_HIGHER_ORDER_EDGE && type <= VTK_BEZIER_PYRAMID))
  {
    return -1;
  }
  return -2;
}

class Parser
{
public:
  Parser(const char* data, std::size_t size)
    : D(data)
    , N(size)
  {
  }

  bool Run(std::string& error)
  {
    const bool ok = this->File();
    if (!ok)
    {
      error = this->Error;
    }
    return ok;
  }

private:
  // --- low-level reading -------------------------------------------------------------------

  bool Fail(const std::string& what)
  {
    if (this->ErrorPos >= this->N)
    {
      this->Error = what + " (at the end of the file)";
      return false;
    }
    const long long line = std::count(this->D, this->D + this->ErrorPos, '\n') + 1;
    this->Error = what + " (line " + std::to_string(line) + ")";
    return false;
  }

  void SkipSpace()
  {
    while (this->Pos < this->N && isSpace(this->D[this->Pos]))
    {
      ++this->Pos;
    }
  }

  // The next whitespace-separated word; false at the end of the file.
  bool Word(std::string& word)
  {
    this->SkipSpace();
    this->ErrorPos = this->Pos;
    const std::size_t start = this->Pos;
    while (this->Pos < this->N && !isSpace(this->D[this->Pos]))
    {
      ++this->Pos;
    }
    word.assign(this->D + start, this->Pos - start);
    return !word.empty();
  }

  // A word that must be there; names it in the error otherwise.
  bool Expect(std::string& word, const std::string& what)
  {
    if (!this->Word(word))
    {
      return this->Fail("file ends where " + what + " is expected");
    }
    if (word.size() > MaxWord)
    {
      return this->Fail(what + " is longer than 255 characters");
    }
    return true;
  }

  bool Count(long long& value, const std::string& what)
  {
    std::string word;
    if (!this->Expect(word, what))
    {
      return false;
    }
    if (!ParseInteger(word, ValueTypes[10], value) || value < 0)
    {
      return this->Fail(what + " '" + word.substr(0, 40) + "' is not a non-negative integer");
    }
    return true;
  }

  bool Keyword(const std::string& expected, const std::string& section)
  {
    std::string word;
    if (!this->Expect(word, expected + " of " + section))
    {
      return false;
    }
    if (lower(word) != lower(expected))
    {
      return this->Fail(section + ": expected " + expected + ", found '" + word + "'");
    }
    return true;
  }

  // One header line (version, title) of at most 255 characters, a final carriage return
  // dropped; false at the end of the file.
  bool Line(std::string& line, const std::string& what)
  {
    this->ErrorPos = this->Pos;
    if (this->Pos >= this->N)
    {
      return this->Fail("file ends where the " + what + " line is expected");
    }
    const char* start = this->D + this->Pos;
    const void* nl = std::memchr(start, '\n', this->N - this->Pos);
    const std::size_t length = nl ? static_cast<const char*>(nl) - start : this->N - this->Pos;
    if (length > MaxWord)
    {
      return this->Fail("the " + what + " line is longer than 255 characters");
    }
    line.assign(start, length);
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    this->Pos += length + (nl ? 1 : 0);
    return true;
  }

  // The rest of the current line up to and including its new line, as VTK's reader swallows
  // it before binary data and string values.
  bool EndOfLine(const std::string& section)
  {
    this->ErrorPos = this->Pos;
    const std::size_t limit = std::min(this->N - this->Pos, MaxWord + 1);
    const void* nl = std::memchr(this->D + this->Pos, '\n', limit);
    if (!nl)
    {
      return this->Fail(section + ": no new line before its data");
    }
    this->Pos = static_cast<const char*>(nl) - this->D + 1;
    return true;
  }

  // TEXT without a leading '+' (which operator>> takes and from_chars does not); false for a
  // second sign.
  static bool DropPlus(std::string_view& text)
  {
    if (!text.empty() && text[0] == '+')
    {
      text.remove_prefix(1);
      return !text.empty() && text[0] != '+' && text[0] != '-';
    }
    return !text.empty();
  }

  // A decimal number (no nan, inf or hexadecimal form) that is finite in float or double.
  static bool ParseReal(std::string_view word, bool isFloat)
  {
    if (word.find_first_not_of("0123456789+-.eE") != std::string_view::npos || !DropPlus(word))
    {
      return false;
    }
    const char* end = word.data() + word.size();
    std::from_chars_result result;
    if (isFloat)
    {
      float value = 0.0f;
      result = std::from_chars(word.data(), end, value);
    }
    else
    {
      double value = 0.0;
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
      return std::isfinite(
        isFloat ? std::strtof(copy.c_str(), nullptr) : std::strtod(copy.c_str(), nullptr));
    }
    return result.ec == std::errc();
  }

  // A decimal integer within the range of TYPE as VTK's reader extracts it. Unsigned values
  // above the signed 64-bit range come back clamped; they never name points or cells.
  static bool ParseInteger(std::string_view word, const ValueType& type, long long& value)
  {
    if (word.find_first_not_of("0123456789+-") != std::string_view::npos || !DropPlus(word))
    {
      return false;
    }
    const int bits = 8 * type.asciiBytes;
    const char* end = word.data() + word.size();
    if (type.isSigned)
    {
      const auto result = std::from_chars(word.data(), end, value);
      const long long high =
        bits == 64 ? std::numeric_limits<long long>::max() : (1LL << (bits - 1)) - 1;
      return result.ec == std::errc() && result.ptr == end && value <= high && value >= -high - 1;
    }
    unsigned long long u = 0;
    const auto result = std::from_chars(word.data(), end, u);
    const unsigned long long high =
      bits == 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
    value = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
              ? std::numeric_limits<long long>::max()
              : static_cast<long long>(u);
    return result.ec == std::errc() && result.ptr == end && u <= high;
  }

  long long BigEndian(const unsigned char* p, int bytes, bool isSigned)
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

  double BigEndianReal(const unsigned char* p, int bytes)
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

  // --- values ---------------------------------------------------------------------------------

  const ValueType* Type(const std::string& section)
  {
    std::string word;
    if (!this->Expect(word, "the data type of " + section))
    {
      return nullptr;
    }
    const std::string name = lower(word);
    for (const ValueType& t : ValueTypes)
    {
      if (name == t.name)
      {
        return &t;
      }
    }
    this->Fail(section + ": unsupported data type '" + word + "'");
    return nullptr;
  }

  // TUPLES x COMPONENTS values of TYPE, then an optional METADATA block.
  bool Values(const ValueType& type, long long tuples, long long components,
    const std::string& section, Use use = Use::Plain)
  {
    if (components < 1)
    {
      return this->Fail(section + ": number of components must be at least 1");
    }
    if (tuples > std::numeric_limits<long long>::max() / components)
    {
      return this->Fail(section + ": value count overflows");
    }
    const long long count = tuples * components;
    if (use == Use::Points && type.kind != Kind::Integer && type.kind != Kind::Real)
    {
      return this->Fail(section + ": numeric data type required");
    }
    if (use != Use::Plain && use != Use::Points && type.kind != Kind::Integer)
    {
      return this->Fail(section + ": integer data type required");
    }
    this->UseStart();
    if (count > 0)
    {
      const bool ok = type.kind == Kind::String ? this->Strings(count, section)
                      : this->Binary            ? this->BinaryValues(type, count, section, use)
                                                : this->AsciiValues(type, count, section, use);
      if (!ok)
      {
        return false;
      }
    }
    if (!this->UseEnd(use, section))
    {
      return false;
    }
    return this->MetaData(components, section);
  }

  // The next whitespace-separated word as a view into the file; empty at the end.
  std::string_view View()
  {
    this->SkipSpace();
    this->ErrorPos = this->Pos;
    const std::size_t start = this->Pos;
    while (this->Pos < this->N && !isSpace(this->D[this->Pos]))
    {
      ++this->Pos;
    }
    return std::string_view(this->D + start, this->Pos - start);
  }

  bool AsciiValues(const ValueType& type, long long count, const std::string& section, Use use)
  {
    for (long long i = 0; i < count; ++i)
    {
      const std::string_view view = this->View();
      if (view.empty())
      {
        return this->Fail(section + ": " + std::to_string(count) +
                          " values declared but the file ends after " + std::to_string(i));
      }
      // VTK extracts ASCII values with operator>>: a value it cannot extract whole (nan, inf, a
      // fraction for an integer, a number out of the type's range) fails its read, and some of
      // its failure paths crash.
      if (type.kind == Kind::Real)
      {
        if (!ParseReal(view, type.asciiBytes == 4))
        {
          return this->Fail(
            section + ": '" + std::string(view.substr(0, 40)) + "' is not a finite " + type.name);
        }
      }
      else
      {
        long long v = 0;
        if (!ParseInteger(view, type, v))
        {
          return this->Fail(section + ": '" + std::string(view.substr(0, 40)) +
                            "' is not a value of type " + type.name);
        }
        if (!this->UseValue(use, v, section))
        {
          return false;
        }
      }
    }
    return true;
  }

  bool BinaryValues(const ValueType& type, long long count, const std::string& section, Use use)
  {
    if (!this->EndOfLine(section))
    {
      return false;
    }
    const long long available = static_cast<long long>(this->N - this->Pos);
    const long long bytes = type.kind == Kind::Bit           ? count / 8 + (count % 8 != 0)
                            : count > available / type.bytes ? available + 1
                                                             : count * type.bytes;
    if (bytes > available)
    {
      return this->Fail(section + ": " + std::to_string(count) + " values declared but only " +
                        std::to_string(available) + " bytes remain");
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(this->D + this->Pos);
    if (type.kind == Kind::Real && use == Use::Points)
    {
      for (long long i = 0; i < count; ++i)
      {
        if (!std::isfinite(BigEndianReal(p + i * type.bytes, type.bytes)))
        {
          return this->Fail(section + ": non-finite coordinate");
        }
      }
    }
    else if (type.kind == Kind::Integer && use != Use::Plain)
    {
      for (long long i = 0; i < count; ++i)
      {
        if (!this->UseValue(use, BigEndian(p + i * type.bytes, type.bytes, type.isSigned), section))
        {
          return false;
        }
      }
    }
    this->Pos += static_cast<std::size_t>(bytes);
    return true;
  }

  // String values: one encoded line each in ASCII, a length-prefixed run of bytes in binary.
  bool Strings(long long count, const std::string& section)
  {
    if (!this->EndOfLine(section))
    {
      return false;
    }
    for (long long i = 0; i < count; ++i)
    {
      this->ErrorPos = this->Pos;
      if (this->Pos >= this->N)
      {
        return this->Fail(section + ": " + std::to_string(count) +
                          " strings declared but the file ends after " + std::to_string(i));
      }
      if (!this->Binary)
      {
        const void* nl = std::memchr(this->D + this->Pos, '\n', this->N - this->Pos);
        this->Pos = nl ? static_cast<const char*>(nl) - this->D + 1 : this->N;
        continue;
      }
      const unsigned char first = static_cast<unsigned char>(this->D[this->Pos]);
      const int header = (first >> 6) == 3 ? 1 : (first >> 6) == 2 ? 2 : (first >> 6) == 1 ? 4 : 8;
      if (this->N - this->Pos < static_cast<std::size_t>(header))
      {
        return this->Fail(section + ": string length cut short");
      }
      const std::uint64_t mask =
        header == 8 ? ~std::uint64_t(0) >> 2 : (std::uint64_t(1) << (8 * header - 2)) - 1;
      const std::uint64_t length =
        static_cast<std::uint64_t>(
          BigEndian(reinterpret_cast<const unsigned char*>(this->D + this->Pos), header, false)) &
        mask;
      this->Pos += header;
      if (length > this->N - this->Pos)
      {
        return this->Fail(section + ": string of " + std::to_string(length) +
                          " bytes declared but only " + std::to_string(this->N - this->Pos) +
                          " remain");
      }
      this->Pos += static_cast<std::size_t>(length);
    }
    return true;
  }

  // The optional METADATA block after an array: lines up to an empty line. VTK's reader first
  // drops the blank lines after the data, skipping only spaces and carriage returns in a window
  // of 256 bytes, and takes the block for metadata only when its line starts with "METADATA";
  // anything else, a "METADATA" after a space included, is left for the next keyword.
  bool MetaData(long long components, const std::string& section)
  {
    std::size_t at = this->Pos;
    while (true)
    {
      const std::size_t window = std::min(this->N - at, MaxWord + 1);
      std::size_t i = 0;
      while (i < window && (this->D[at + i] == ' ' || this->D[at + i] == '\r'))
      {
        ++i;
      }
      if (i < window && this->D[at + i] == '\n')
      {
        at += i + 1;
        continue;
      }
      if (i == window && window == MaxWord + 1)
      {
        // The window never moves without a new line in it.
        this->ErrorPos = at;
        return this->Fail(
          section + ": 256 blanks without a new line after the data make VTK's reader hang");
      }
      break;
    }
    if (this->N - at < 8 || lower(std::string(this->D + at, 8)) != "metadata")
    {
      return true;
    }
    this->Pos = at;
    std::string line;
    if (!this->Line(line, "METADATA"))
    {
      return false;
    }
    while (true)
    {
      if (this->Pos >= this->N)
      {
        return true;
      }
      if (!this->Line(line, section + " METADATA"))
      {
        return false;
      }
      // VTK reads the line into a C string: a zero byte ends it.
      line.resize(std::min(line.size(), line.find('\0')));
      const std::string key = lower(line);
      if (line.empty())
      {
        return true;
      }
      if (key.rfind("component_names", 0) == 0)
      {
        for (long long i = 0; i < components; ++i)
        {
          if (!this->Line(line, section + " component name"))
          {
            return false;
          }
        }
      }
      else if (key.rfind("information", 0) == 0)
      {
        // The count as VTK's reader takes it.
        int keys = 0;
        if (std::sscanf(key.c_str(), "information %d", &keys) != 1 || keys < 0)
        {
          return this->Fail(section + ": bad INFORMATION count");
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
        return this->Fail(section + ": unexpected METADATA line '" + line.substr(0, 40) + "'");
      }
    }
  }

  // One NAME line and one DATA line. How many lines VTK's reader takes for a key depends on the
  // key being registered in the process and on its type and data; out of step, it reads on into
  // the file and crashes. Only keys it reads exactly two lines for pass.
  bool InformationKey(const std::string& section)
  {
    std::string line;
    if (!this->Line(line, section + " information key"))
    {
      return false;
    }
    line.resize(std::min(line.size(), line.find('\0')));
    char name[256] = {};
    char location[256] = {};
    if (line.compare(0, 5, "NAME ") != 0 ||
        std::sscanf(line.c_str(), "NAME %255s LOCATION %255s", name, location) != 2)
    {
      return this->Fail(section + ": bad INFORMATION key line '" + line.substr(0, 40) + "'");
    }
    vtkInformationKey* key = vtkInformationKeyLookup::Find(name, location);
    if (!key)
    {
      return this->Fail(section + ": unknown INFORMATION key " + location + "::" + name);
    }
    if (!this->Line(line, section + " information data"))
    {
      return false;
    }
    line.resize(std::min(line.size(), line.find('\0')));
    std::istringstream words(line);
    std::string data;
    std::string value;
    words >> data >> value;
    if (data != "DATA" || value.empty())
    {
      return this->Fail(section + ": bad INFORMATION data for " + location + "::" + name);
    }
    bool ok = true;
    long long number = 0;
    if (vtkInformationIntegerKey::SafeDownCast(key))
    {
      ok = ParseInteger(value, ValueTypes[6], number);
    }
    else if (vtkInformationIdTypeKey::SafeDownCast(key))
    {
      ok = ParseInteger(value, ValueTypes[10], number);
    }
    else if (vtkInformationUnsignedLongKey::SafeDownCast(key))
    {
      ok = ParseInteger(value, ValueTypes[9], number);
    }
    else if (vtkInformationDoubleKey::SafeDownCast(key))
    {
      ok = ParseReal(value, false);
    }
    else if (!vtkInformationStringKey::SafeDownCast(key))
    {
      return this->Fail(section + ": INFORMATION key " + location + "::" + name +
                        " is of a type that is not supported");
    }
    return ok || this->Fail(section + ": bad INFORMATION data for " + location + "::" + name);
  }

  // --- per-use bookkeeping --------------------------------------------------------------------

  void UseStart()
  {
    this->Expecting = 0;
    this->Previous = -1;
    this->CellIndex = 0;
  }

  bool UseValue(Use use, long long v, const std::string& section)
  {
    switch (use)
    {
      case Use::Plain:
      case Use::Points:
        return true;
      case Use::LegacyCells:
        if (this->Expecting == 0)
        {
          if (v < 0 || v > this->Remaining - 1)
          {
            return this->Fail(section + ": cell of " + std::to_string(v) +
                              " points does not fit the declared size");
          }
          this->Expecting = v;
          this->Remaining -= v + 1;
          this->CellSizes.push_back(v);
          ++this->CellIndex;
          return this->CellIndex <= this->CellsDeclared ||
                 this->Fail(section + ": more cells than declared");
        }
        --this->Expecting;
        return this->PointId(v, section);
      case Use::Offsets:
        if ((this->Previous < 0 && v != 0) || (this->Previous >= 0 && v < this->Previous))
        {
          return this->Fail(section + ": offsets must start at 0 and never decrease");
        }
        if (this->Previous >= 0)
        {
          this->CellSizes.push_back(v - this->Previous);
        }
        this->Previous = v;
        return true;
      case Use::Connectivity:
        return this->PointId(v, section);
      case Use::CellTypes:
      {
        const int wanted = pointsOfCellType(v);
        if (wanted == -2)
        {
          return this->Fail(section + ": unknown cell type " + std::to_string(v));
        }
        if (wanted == -3)
        {
          return this->Fail(section + ": polyhedron cells are not supported");
        }
        const std::size_t i = static_cast<std::size_t>(this->CellIndex++);
        if (wanted >= 0 && i < this->CellSizes.size() && this->CellSizes[i] != wanted)
        {
          return this->Fail(section + ": cell " + std::to_string(i) + " of type " +
                            std::to_string(v) + " has " + std::to_string(this->CellSizes[i]) +
                            " points, not " + std::to_string(wanted));
        }
        return true;
      }
    }
    return true;
  }

  bool UseEnd(Use use, const std::string& section)
  {
    if (use == Use::LegacyCells &&
        (this->Expecting != 0 || this->Remaining != 0 || this->CellIndex != this->CellsDeclared))
    {
      return this->Fail(section + ": cell sizes do not add up to the declared counts");
    }
    if (use == Use::Offsets && this->Previous != this->ConnectivityDeclared)
    {
      return this->Fail(section + ": last offset " + std::to_string(this->Previous) +
                        " is not the connectivity size " +
                        std::to_string(this->ConnectivityDeclared));
    }
    return true;
  }

  bool PointId(long long id, const std::string& section)
  {
    if (id < 0)
    {
      return this->Fail(section + ": negative point id");
    }
    this->MaxPointId = std::max(this->MaxPointId, id);
    return true;
  }

  // --- sections -------------------------------------------------------------------------------

  bool File()
  {
    std::string line;
    if (this->N == 0)
    {
      this->Error = "file is empty";
      return false;
    }
    if (!this->Line(line, "version"))
    {
      return false;
    }
    const std::string prefix = "# vtk DataFile Version";
    if (line.compare(0, prefix.size(), prefix) != 0)
    {
      this->ErrorPos = 0;
      return this->Fail("not a legacy VTK file: the first line must start with '" + prefix + "'");
    }
    int major = 0;
    int minor = 0;
    char dot = 0;
    const std::string version = line.substr(prefix.size());
    if (std::sscanf(version.c_str(), " %d%c%d", &major, &dot, &minor) != 3 || dot != '.' ||
        major < 1 || major > 5 || (major == 5 && minor > 1) || minor < 0)
    {
      this->ErrorPos = 0;
      return this->Fail("unsupported file version '" + version + "'");
    }
    this->Major = major;
    if (!this->Line(line, "title"))
    {
      return false;
    }
    std::string word;
    if (!this->Expect(word, "ASCII or BINARY"))
    {
      return false;
    }
    const std::string mode = lower(word);
    if (mode != "ascii" && mode != "binary")
    {
      return this->Fail("expected ASCII or BINARY, found '" + word + "'");
    }
    this->Binary = mode == "binary";
    if (!this->Expect(word, "DATASET"))
    {
      return false;
    }
    if (lower(word) != "dataset")
    {
      return this->Fail("expected DATASET, found '" + word + "'");
    }
    if (!this->Expect(word, "the dataset type"))
    {
      return false;
    }
    this->DataSet = lower(word);
    if (this->DataSet != "polydata" && this->DataSet != "unstructured_grid" &&
        this->DataSet != "structured_grid")
    {
      return this->Fail("unsupported dataset type '" + word + "'");
    }
    this->ScanStart = this->Pos;
    return this->Geometry() && (this->DataSet != "structured_grid" || this->ExtentScan());
  }

  bool Geometry()
  {
    std::string word;
    while (this->Word(word))
    {
      const std::string key = lower(word);
      const std::size_t at = this->ErrorPos;
      bool ok = false;
      if (key == "field")
      {
        ok = this->Field(-1, "FIELD");
      }
      else if (key == "points")
      {
        ok = this->Points();
      }
      else if (this->DataSet == "polydata" && (key == "vertices" || key == "lines" ||
                                                key == "polygons" || key == "triangle_strips"))
      {
        ok = this->Cells(word);
      }
      else if (this->DataSet == "unstructured_grid" && key == "cells")
      {
        ok = this->Cells(word);
      }
      else if (this->DataSet == "unstructured_grid" && key == "cell_types")
      {
        ok = this->CellTypes();
      }
      else if (this->DataSet == "structured_grid" && key == "dimensions")
      {
        this->DimensionsAt = at;
        ok = this->Dimensions();
      }
      else if (key == "point_data" || key == "cell_data")
      {
        return this->GeometryDone() && this->Attributes(key);
      }
      else
      {
        return this->Fail("unexpected keyword '" + word.substr(0, 40) + "' in " + this->DataSet);
      }
      if (!ok)
      {
        return false;
      }
    }
    return this->GeometryDone();
  }

  bool Points()
  {
    if (this->NumPoints >= 0)
    {
      return this->Fail("second POINTS section");
    }
    long long n = 0;
    if (!this->Count(n, "the number of points"))
    {
      return false;
    }
    const ValueType* type = this->Type("POINTS");
    if (!type || !this->Values(*type, n, 3, "POINTS", Use::Points))
    {
      return false;
    }
    this->NumPoints = n;
    return true;
  }

  bool Cells(const std::string& keyword)
  {
    const std::string section = keyword;
    if (this->DataSet == "unstructured_grid" && this->HaveCells)
    {
      return this->Fail("second CELLS section");
    }
    long long first = 0;
    long long second = 0;
    if (!this->Count(first, "the cell count of " + section) ||
        !this->Count(second, "the size of " + section))
    {
      return false;
    }
    this->CellSizes.clear();
    long long cells = 0;
    if (this->Major < 5)
    {
      cells = first;
      this->CellsDeclared = first;
      this->Remaining = second;
      if (first > second)
      {
        return this->Fail(section + ": more cells than values");
      }
      const ValueType& intType = ValueTypes[6];
      if (!this->Values(intType, second, 1, section, Use::LegacyCells))
      {
        return false;
      }
    }
    else
    {
      // Version 5: the number of offsets (cells + 1, or 0 for none) and the connectivity size.
      if (first == 0 && second != 0)
      {
        return this->Fail(section + ": connectivity without offsets");
      }
      cells = first > 0 ? first - 1 : 0;
      this->ConnectivityDeclared = second;
      if (!this->Keyword("OFFSETS", section))
      {
        return false;
      }
      const ValueType* type = this->Type(section + " OFFSETS");
      if (!type || !this->Values(*type, first, 1, section + " OFFSETS", Use::Offsets))
      {
        return false;
      }
      if (first == 0)
      {
        this->Previous = 0;
      }
      if (!this->Keyword("CONNECTIVITY", section))
      {
        return false;
      }
      type = this->Type(section + " CONNECTIVITY");
      if (!type || !this->Values(*type, second, 1, section + " CONNECTIVITY", Use::Connectivity))
      {
        return false;
      }
    }
    this->NumCells += cells;
    if (this->DataSet == "unstructured_grid")
    {
      this->HaveCells = true;
      this->UGridCells = cells;
      this->UGridSizes = this->CellSizes;
      if (this->HaveCellTypes && this->CellTypeCount != cells)
      {
        return this->Fail("CELL_TYPES count differs from the CELLS count");
      }
    }
    return true;
  }

  bool CellTypes()
  {
    if (this->HaveCellTypes)
    {
      return this->Fail("second CELL_TYPES section");
    }
    long long n = 0;
    if (!this->Count(n, "the number of cell types"))
    {
      return false;
    }
    if (this->HaveCells && n != this->UGridCells)
    {
      return this->Fail("CELL_TYPES count " + std::to_string(n) + " differs from the " +
                        std::to_string(this->UGridCells) + " cells");
    }
    this->CellSizes = this->UGridSizes;
    if (!this->Values(ValueTypes[6], n, 1, "CELL_TYPES", Use::CellTypes))
    {
      return false;
    }
    this->HaveCellTypes = true;
    this->CellTypeCount = n;
    return true;
  }

  bool Dimensions()
  {
    if (this->HaveDimensions)
    {
      return this->Fail("second DIMENSIONS line");
    }
    for (long long& d : this->Dims)
    {
      if (!this->Count(d, "a dimension"))
      {
        return false;
      }
      if (d > std::numeric_limits<int>::max())
      {
        return this->Fail("dimension too large");
      }
    }
    this->HaveDimensions = true;
    return true;
  }

  // Checks the geometry read so far before attribute data refers to it.
  bool GeometryDone()
  {
    if (this->GeometryChecked)
    {
      return true;
    }
    this->GeometryChecked = true;
    const long long points = std::max(this->NumPoints, 0LL);
    if (this->MaxPointId >= points)
    {
      return this->Fail("a cell refers to point " + std::to_string(this->MaxPointId) + " of " +
                        std::to_string(points) + " points");
    }
    if (this->DataSet == "unstructured_grid" && this->HaveCells != this->HaveCellTypes)
    {
      return this->Fail(this->HaveCells ? "CELLS without CELL_TYPES" : "CELL_TYPES without CELLS");
    }
    if (this->DataSet == "structured_grid")
    {
      if (!this->HaveDimensions)
      {
        return this->NumPoints <= 0 || this->Fail("structured grid without DIMENSIONS");
      }
      long long product = 0;
      if (__builtin_mul_overflow(this->Dims[0], this->Dims[1], &product) ||
          __builtin_mul_overflow(product, this->Dims[2], &product) || product != points)
      {
        return this->Fail("DIMENSIONS " + std::to_string(this->Dims[0]) + " " +
                          std::to_string(this->Dims[1]) + " " + std::to_string(this->Dims[2]) +
                          " do not match the " + std::to_string(points) + " points");
      }
      int extent[6] = { 0, static_cast<int>(this->Dims[0]) - 1, 0,
        static_cast<int>(this->Dims[1]) - 1, 0, static_cast<int>(this->Dims[2]) - 1 };
      this->NumCells = vtkStructuredData::GetNumberOfCells(extent);
    }
    return true;
  }

  // POINT_DATA / CELL_DATA sections up to the end of the file.
  bool Attributes(std::string key)
  {
    const long long points = std::max(this->NumPoints, 0LL);
    while (true)
    {
      const bool pointData = key == "point_data";
      const std::string section = pointData ? "POINT_DATA" : "CELL_DATA";
      long long n = 0;
      if (!this->Count(n, "the tuple count of " + section))
      {
        return false;
      }
      const long long wanted = pointData ? points : this->NumCells;
      if (n != wanted)
      {
        return this->Fail(section + " " + std::to_string(n) + " does not match the " +
                          std::to_string(wanted) + (pointData ? " points" : " cells"));
      }
      std::string word;
      while (true)
      {
        if (!this->Word(word))
        {
          return true;
        }
        key = lower(word);
        if (key == "point_data" || key == "cell_data")
        {
          break;
        }
        if (!this->Attribute(key, word, n))
        {
          return false;
        }
      }
    }
  }

  bool Attribute(const std::string& key, const std::string& word, long long n)
  {
    std::string name;
    if (key == "field")
    {
      return this->Field(n, "FIELD");
    }
    if (key == "lookup_table")
    {
      long long size = 0;
      if (!this->Expect(name, "the LOOKUP_TABLE name") ||
          !this->Count(size, "the LOOKUP_TABLE size"))
      {
        return false;
      }
      const ValueType& type = this->Binary ? ValueTypes[3] : ValueTypes[13];
      return this->Values(type, size, 4, "LOOKUP_TABLE");
    }
    if (key == "color_scalars")
    {
      long long components = 0;
      if (!this->Expect(name, "the COLOR_SCALARS name") ||
          !this->Count(components, "the COLOR_SCALARS component count"))
      {
        return false;
      }
      const ValueType& type = this->Binary ? ValueTypes[3] : ValueTypes[13];
      return this->Values(type, n, components, "COLOR_SCALARS");
    }
    if (key == "scalars")
    {
      return this->Scalars(n);
    }
    long long components = 0;
    const std::string section = word.substr(0, 40);
    if (key == "vectors" || key == "normals")
    {
      components = 3;
    }
    else if (key == "tensors")
    {
      components = 9;
    }
    else if (key == "tensors6")
    {
      components = 6;
    }
    else if (key == "global_ids" || key == "pedigree_ids" || key == "edge_flags")
    {
      components = 1;
    }
    else if (key == "texture_coordinates")
    {
      if (!this->Expect(name, "the TEXTURE_COORDINATES name") ||
          !this->Count(components, "the TEXTURE_COORDINATES dimension"))
      {
        return false;
      }
      if (components < 1 || components > 3)
      {
        return this->Fail("TEXTURE_COORDINATES dimension must be 1, 2 or 3");
      }
      const ValueType* type = this->Type(section);
      return type && this->Numeric(*type, section) && this->Values(*type, n, components, section);
    }
    else
    {
      return this->Fail("unexpected keyword '" + section + "' in attribute data");
    }
    if (!this->Expect(name, "the " + section + " name"))
    {
      return false;
    }
    const ValueType* type = this->Type(section);
    // Pedigree ids are the one attribute VTK keeps as any array.
    return type && (key == "pedigree_ids" || this->Numeric(*type, section)) &&
           this->Values(*type, n, components, section);
  }

  // VTK's attribute readers take only numeric arrays; they read a string array in full, cannot
  // use it and leak it.
  bool Numeric(const ValueType& type, const std::string& section)
  {
    return type.kind != Kind::String ||
           this->Fail(section + ": data type '" + type.name +
                      "' is not numeric, and VTK cannot use it as an attribute");
  }

  bool Scalars(long long n)
  {
    std::string name;
    if (!this->Expect(name, "the SCALARS name"))
    {
      return false;
    }
    const ValueType* type = this->Type("SCALARS");
    if (!type)
    {
      return false;
    }
    if (!this->Numeric(*type, "SCALARS"))
    {
      return false;
    }
    std::string word;
    if (!this->Expect(word, "LOOKUP_TABLE of SCALARS"))
    {
      return false;
    }
    long long components = 1;
    if (lower(word) != "lookup_table")
    {
      if (!ParseInteger(word, ValueTypes[6], components) || components < 1 || components > 4)
      {
        return this->Fail(
          "SCALARS: number of components '" + word.substr(0, 40) + "' must be 1 to 4");
      }
      if (!this->Keyword("LOOKUP_TABLE", "SCALARS"))
      {
        return false;
      }
    }
    if (!this->Expect(word, "the lookup table name of SCALARS"))
    {
      return false;
    }
    return this->Values(*type, n, components, "SCALARS");
  }

  // A FIELD block; TUPLES is the tuple count every array must have, -1 for dataset field data.
  bool Field(long long tuples, const std::string& section)
  {
    std::string name;
    long long arrays = 0;
    if (!this->Expect(name, "the " + section + " name") ||
        !this->Count(arrays, "the array count of " + section))
    {
      return false;
    }
    // VTK allocates the array list before reading it.
    if (arrays > static_cast<long long>(this->N - this->Pos))
    {
      return this->Fail(section + ": " + std::to_string(arrays) + " arrays cannot fit the file");
    }
    if (arrays > std::numeric_limits<int>::max())
    {
      return this->Fail(section + ": VTK reads the array count as an int");
    }
    for (long long i = 0; i < arrays; ++i)
    {
      if (!this->Expect(name, "the name of array " + std::to_string(i) + " of " + section))
      {
        return false;
      }
      if (name == "NULL_ARRAY")
      {
        continue;
      }
      const std::string array = section + " array '" + name.substr(0, 40) + "'";
      long long components = 0;
      long long count = 0;
      if (!this->Count(components, "the component count of " + array) ||
          !this->Count(count, "the tuple count of " + array))
      {
        return false;
      }
      if (tuples >= 0 && count != tuples)
      {
        return this->Fail(array + ": " + std::to_string(count) + " tuples where " +
                          std::to_string(tuples) + " are needed");
      }
      const ValueType* type = this->Type(array);
      if (!type || !this->Values(*type, count, components, array))
      {
        return false;
      }
    }
    return true;
  }

  // --- the structured-grid reader's extent scan ---------------------------------------------

  static bool StartsWith(std::string_view word, const char* prefix)
  {
    const std::size_t length = std::strlen(prefix);
    if (word.size() < length)
    {
      return false;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
      // ASCII only, as in the classic locale VTK reads with.
      const char c =
        word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
      if (c != prefix[i])
      {
        return false;
      }
    }
    return true;
  }

  // WORD fit for a message: bytes of binary data shown as '?'.
  static std::string Printable(std::string_view word)
  {
    std::string text(word.substr(0, 40));
    for (char& c : text)
    {
      if (!std::isprint(static_cast<unsigned char>(c)))
      {
        c = '?';
      }
    }
    return text;
  }

  // Before reading the grid, VTK's structured-grid reader looks for its extent by reading every
  // word from the dataset type to the end of the file, as operator>> splits them (at most 255
  // characters, longer runs read as several words), binary data and names included. At each
  // word that starts with "field" in any case it reads a FIELD block from there and uses the
  // result unchecked, so a name like "fieldStrength" or data bytes that read so crash it; the
  // first word starting with "dimensions" or "extent" sets the grid's extent. This replays that
  // scan: every FIELD block it would read must be one this checker reads in full, and the first
  // extent word must be the real DIMENSIONS keyword.
  bool ExtentScan()
  {
    std::size_t pos = this->ScanStart;
    bool extentRead = false;
    while (true)
    {
      while (pos < this->N && isSpace(this->D[pos]))
      {
        ++pos;
      }
      if (pos >= this->N)
      {
        break;
      }
      const std::size_t start = pos;
      while (pos < this->N && pos - start < MaxWord && !isSpace(this->D[pos]))
      {
        ++pos;
      }
      const std::string_view word(this->D + start, pos - start);
      if (StartsWith(word, "field"))
      {
        Parser block(this->D, this->N);
        block.Binary = this->Binary;
        block.Major = this->Major;
        block.Pos = pos;
        if (!block.Field(-1, "FIELD"))
        {
          this->ErrorPos = start;
          return this->Fail("VTK's structured-grid reader takes the word '" + Printable(word) +
                            "' for the start of a FIELD block and would crash on what follows");
        }
        pos = block.Pos;
        continue;
      }
      if (!extentRead && (StartsWith(word, "dimensions") || StartsWith(word, "extent")))
      {
        if (start != this->DimensionsAt)
        {
          this->ErrorPos = start;
          return this->Fail("VTK's structured-grid reader takes the word '" + Printable(word) +
                            "' for the grid's DIMENSIONS");
        }
        extentRead = true;
      }
    }
    if (this->DimensionsAt != std::string::npos && !extentRead)
    {
      this->ErrorPos = this->DimensionsAt;
      return this->Fail("VTK's structured-grid reader misses the DIMENSIONS keyword while it "
                        "looks for the grid's extent");
    }
    return true;
  }

  const char* D;
  std::size_t N;
  std::size_t Pos = 0;
  std::size_t ErrorPos = 0;
  std::string Error;
  bool Binary = false;
  int Major = 0;
  std::string DataSet;
  long long NumPoints = -1;
  long long NumCells = 0;
  long long MaxPointId = -1;
  bool GeometryChecked = false;
  bool HaveCells = false;
  bool HaveCellTypes = false;
  long long UGridCells = 0;
  long long CellTypeCount = 0;
  std::vector<long long> UGridSizes;
  bool HaveDimensions = false;
  std::size_t ScanStart = 0;
  std::size_t DimensionsAt = std::string::npos;
  long long Dims[3] = { 0, 0, 0 };
  // State of the block being read.
  std::vector<long long> CellSizes;
  long long Expecting = 0;
  long long Remaining = 0;
  long long Previous = -1;
  long long CellIndex = 0;
  long long CellsDeclared = 0;
  long long ConnectivityDeclared = 0;
};

} // namespace

bool LegacyVTKFileChecker::Check(const std::string& path, std::string& error)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    error = "cannot be opened";
    return false;
  }
  const qint64 size = file.size();
  if (size == 0)
  {
    return CheckBuffer(nullptr, 0, error);
  }
  // Mapped, not copied: dataset files can be large.
  const uchar* data = file.map(0, size);
  if (!data)
  {
    error = "cannot be mapped into memory";
    return false;
  }
  return CheckBuffer(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size), error);
}

bool LegacyVTKFileChecker::CheckBuffer(const char* data, std::size_t size, std::string& error)
{
  Parser parser(data, size);
  return parser.Run(error);
}

std::string LegacyVTKFileChecker::RefusalMessage(const std::string& path, const std::string& error)
{
  return "Refused VTK file " + path + ": " + error;
}

} // namespace nori
