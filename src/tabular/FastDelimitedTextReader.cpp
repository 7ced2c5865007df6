// The reader keeps its whitespace and escape sets in vtkUnicodeString members, deprecated in 9.1.
#define VTK_DEPRECATION_LEVEL 0

#include "FastDelimitedTextReader.h"

#include <vtkAbstractArray.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataSetAttributes.h>
#include <vtkDelimitedTextReader.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkUnicodeString.h>
#include <vtkVariant.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace nori
{
namespace
{

// Protected members of the reader that have no public getter (or whose setter would mark the
// reader modified). Naming them through a derived class yields plain pointers to members of
// vtkDelimitedTextReader, which are then applied to the real object.
struct ReaderMembers : vtkDelimitedTextReader
{
  static char* vtkDelimitedTextReader::*fileName() { return &ReaderMembers::FileName; }
  static vtkUnicodeString vtkDelimitedTextReader::*whitespace()
  {
    return &ReaderMembers::UnicodeWhitespace;
  }
  static vtkUnicodeString vtkDelimitedTextReader::*escape()
  {
    return &ReaderMembers::UnicodeEscapeCharacter;
  }
};

enum CharClass : std::uint8_t
{
  Record = 1,
  Field = 2,
  Quote = 4,
  Space = 8,
  Escape = 16
};

// The reader's settings as the parse uses them.
struct Syntax
{
  std::uint8_t cls[256] = {};
  bool haveHeaders = false;
  bool merge = false;
  bool detectNumeric = false;
  bool forceDouble = false;
  int defaultInt = 0;
  double defaultDouble = 0.0;
};

bool addSet(Syntax& syntax, const char* chars, std::uint8_t flag)
{
  if (!chars)
  {
    return false;
  }
  for (const char* c = chars; *c; ++c)
  {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte >= 0x80)
    {
      return false; // multi-byte code points are left to the reader
    }
    syntax.cls[byte] |= flag;
  }
  return true;
}

// Reads the reader's settings; false for any setting the parse does not model.
bool readSyntax(vtkDelimitedTextReader* reader, Syntax& syntax)
{
  if (std::strcmp(reader->GetClassName(), "vtkDelimitedTextReader") != 0 ||
      !reader->GetFileName() || reader->GetReadFromInputString() ||
      reader->GetUnicodeCharacterSet() || reader->GetMaxRecords() != 0 ||
      reader->GetOutputPedigreeIds() || !reader->GetPedigreeIdArrayName() ||
      reader->GetTrimWhitespacePriorToNumericConversion())
  {
    return false;
  }
  // Number detection goes through iostreams, which follow the global locale.
  if (std::locale() != std::locale::classic())
  {
    return false;
  }
  const auto quote = static_cast<unsigned char>(reader->GetStringDelimiter());
  if (quote >= 0x80 || !reader->GetFieldDelimiterCharacters())
  {
    return false;
  }
  std::string fields = reader->GetFieldDelimiterCharacters();
  if (reader->GetAddTabFieldDelimiter())
  {
    fields.push_back('\t');
  }
  const vtkUnicodeString& spaces = reader->*ReaderMembers::whitespace();
  const vtkUnicodeString& escapes = reader->*ReaderMembers::escape();
  if (!addSet(syntax, reader->GetUTF8RecordDelimiters(), Record) ||
      !addSet(syntax, fields.c_str(), Field) || !addSet(syntax, spaces.utf8_str(), Space) ||
      !addSet(syntax, escapes.utf8_str(), Escape))
  {
    return false;
  }
  if (quote != 0 && reader->GetUseStringDelimiter())
  {
    syntax.cls[quote] |= Quote;
  }
  syntax.haveHeaders = reader->GetHaveHeaders();
  syntax.merge = reader->GetMergeConsecutiveDelimiters();
  syntax.detectNumeric = reader->GetDetectNumericColumns();
  syntax.forceDouble = reader->GetForceDouble();
  syntax.defaultInt = reader->GetDefaultIntegerValue();
  syntax.defaultDouble = reader->GetDefaultDoubleValue();
  return true;
}

bool readFile(const char* path, std::string& bytes)
{
  FILE* file = std::fopen(path, "rb");
  if (!file)
  {
    return false;
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok)
  {
    bytes.resize(static_cast<size_t>(size));
    ok = std::fread(&bytes[0], 1, bytes.size(), file) == bytes.size() && std::fgetc(file) == EOF &&
         !std::ferror(file);
  }
  std::fclose(file);
  return ok;
}

// The reader decodes a file as US-ASCII when every byte is below 0x80 and as UTF-8 when it is valid
// UTF-8; since every delimiter the parse models is ASCII, such files can be parsed byte by byte.
// Anything else (another encoding, a sequence cut off at the end, a NUL byte, which the reader's C
// string handling truncates) is left to the reader.
bool bytesModelled(const std::string& bytes)
{
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (std::memchr(p, 0, n))
  {
    return false;
  }
  // Runs of ASCII, eight bytes at a time.
  size_t i = 0;
  while (i + 8 <= n)
  {
    std::uint64_t word = 0;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull)
    {
      break;
    }
    i += 8;
  }
  while (i < n)
  {
    const unsigned char lead = p[i];
    if (lead < 0x80)
    {
      ++i;
      continue;
    }
    size_t length = 0;
    std::uint32_t cp = 0;
    if ((lead >> 5) == 0x6)
    {
      length = 2;
      cp = lead & 0x1f;
    }
    else if ((lead >> 4) == 0xe)
    {
      length = 3;
      cp = lead & 0x0f;
    }
    else if ((lead >> 3) == 0x1e)
    {
      length = 4;
      cp = lead & 0x07;
    }
    else
    {
      return false;
    }
    if (i + length > n)
    {
      return false;
    }
    for (size_t k = 1; k < length; ++k)
    {
      if ((p[i + k] >> 6) != 0x2)
      {
        return false;
      }
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    const std::uint32_t smallest[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < smallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
    {
      return false;
    }
    i += length;
  }
  return true;
}

// White space as the classic locale's ctype sees it: what operator>> skips.
inline bool isStreamSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

inline void trimStreamSpace(const char*& begin, const char*& end)
{
  while (begin < end && isStreamSpace(*begin))
  {
    ++begin;
  }
  while (end > begin && isStreamSpace(end[-1]))
  {
    --end;
  }
}

// vtkVariant(text).ToInt(&ok): operator>> into an int, then only white space may follow; values
// outside int fail.
bool parseInt(const char* begin, const char* end, int& value)
{
  trimStreamSpace(begin, end);
  if (begin == end)
  {
    return false;
  }
  bool negative = false;
  if (*begin == '+' || *begin == '-')
  {
    negative = *begin == '-';
    ++begin;
  }
  if (begin == end)
  {
    return false;
  }
  std::uint64_t magnitude = 0;
  for (const char* c = begin; c < end; ++c)
  {
    if (!isDigit(*c))
    {
      return false;
    }
    if (magnitude <= (std::uint64_t(1) << 32))
    {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(*c - '0');
    }
  }
  const std::uint64_t limit = negative ? std::uint64_t(1) << 31 : (std::uint64_t(1) << 31) - 1;
  if (magnitude > limit)
  {
    return false;
  }
  value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<int>(magnitude);
  return true;
}

bool equalsNoCase(const char* begin, const char* end, const char* word)
{
  const size_t length = std::strlen(word);
  if (static_cast<size_t>(end - begin) != length)
  {
    return false;
  }
  for (size_t i = 0; i < length; ++i)
  {
    char c = begin[i];
    if (c >= 'A' && c <= 'Z')
    {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != word[i])
    {
      return false;
    }
  }
  return true;
}

// vtkVariant(text).ToDouble(&ok): operator>> into a double (a decimal number with an optional sign,
// point and exponent; overflow fails, underflow does not), only white space after it; failing that,
// the whole text compared without case against nan, inf, infinity, -inf and -infinity.
bool parseDouble(const char* begin, const char* end, double& value)
{
  const char* const textBegin = begin;
  const char* const textEnd = end;
  trimStreamSpace(begin, end);
  if (begin == end)
  {
    return false;
  }
  // The common case first: a number led by a digit or a point (after an optional sign), which
  // from_chars reads with the same grammar and rounding as the stream; words such as inf and nan
  // never take this branch, since the stream refuses them.
  const char* start = begin + ((*begin == '+' || *begin == '-') ? 1 : 0);
  if (start < end && (isDigit(*start) || *start == '.'))
  {
    if (*begin == '-')
    {
      start = begin;
    }
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == end)
    {
      return true;
    }
  }
  const char* c = begin;
  if (c < end && (*c == '+' || *c == '-'))
  {
    ++c;
  }
  size_t digits = 0;
  while (c < end && isDigit(*c))
  {
    ++c;
    ++digits;
  }
  if (c < end && *c == '.')
  {
    ++c;
    while (c < end && isDigit(*c))
    {
      ++c;
      ++digits;
    }
  }
  bool decimal = digits > 0;
  if (decimal && c < end && (*c == 'e' || *c == 'E'))
  {
    ++c;
    if (c < end && (*c == '+' || *c == '-'))
    {
      ++c;
    }
    const char* const exponent = c;
    while (c < end && isDigit(*c))
    {
      ++c;
    }
    decimal = c > exponent;
  }
  if (decimal && c == end)
  {
    // A well-formed number that from_chars did not take is out of range: let the stream
    // conversion itself decide (it refuses overflow and accepts underflow).
    bool ok = false;
    value = vtkVariant(std::string(textBegin, textEnd)).ToDouble(&ok);
    return ok;
  }
  if (equalsNoCase(textBegin, textEnd, "nan"))
  {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (equalsNoCase(textBegin, textEnd, "inf") || equalsNoCase(textBegin, textEnd, "infinity"))
  {
    value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (equalsNoCase(textBegin, textEnd, "-inf") || equalsNoCase(textBegin, textEnd, "-infinity"))
  {
    value = -std::numeric_limits<double>::infinity();
    return true;
  }
  return false;
}

// A growable malloc'd buffer whose memory a VTK array can take over without a copy.
template<typename T>
class Values
{
public:
  Values() = default;
  Values(const Values&) = delete;
  Values& operator=(const Values&) = delete;
  Values(Values&& other) noexcept { this->swap(other); }
  Values& operator=(Values&& other) noexcept
  {
    this->swap(other);
    return *this;
  }
  ~Values() { std::free(this->data); }

  void push(T value)
  {
    if (this->size == this->capacity)
    {
      this->grow(this->capacity < 64 ? 64 : this->capacity * 2);
    }
    this->data[this->size++] = value;
  }
  void grow(size_t wanted)
  {
    void* memory = std::realloc(this->data, (wanted ? wanted : 1) * sizeof(T));
    if (!memory)
    {
      throw std::bad_alloc();
    }
    this->data = static_cast<T*>(memory);
    this->capacity = wanted;
  }
  void clear()
  {
    std::free(this->data);
    this->data = nullptr;
    this->size = this->capacity = 0;
  }
  // Hands the first `count` values to `array`, which frees them.
  template<typename Array>
  void giveTo(Array* array, size_t count)
  {
    this->grow(count);
    array->SetArray(this->data, static_cast<vtkIdType>(count), 0, Array::VTK_DATA_ARRAY_FREE);
    this->data = nullptr;
    this->size = this->capacity = 0;
  }

  T* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;

private:
  void swap(Values& other) noexcept
  {
    std::swap(this->data, other.data);
    std::swap(this->size, other.size);
    std::swap(this->capacity, other.capacity);
  }
};

// One column as the reader builds it: first a string array filled by InsertValue, whose count and
// allocated size are tracked because the reader's final Resize depends on both, then the
// conversion of vtkStringToNumeric, run here value by value as the strings arrive.
struct Column
{
  enum Kind
  {
    Integer,
    Real,
    Text
  };

  std::string name;
  vtkIdType count = 0;
  vtkIdType size = 0;
  Kind kind = Integer;
  Values<int> ints;
  Values<double> reals;
  std::vector<vtkIdType> emptyRows;        // rows that got the default integer (while Integer)
  vtkSmartPointer<vtkStringArray> strings; // filled in the second pass (Text only)
};

class TableBuilder
{
public:
  explicit TableBuilder(const Syntax& syntax)
    : syntax(syntax)
  {
  }

  std::vector<Column> columns;

  // The second pass runs the same records again and only collects the strings of Text columns.
  void startStringPass()
  {
    this->collectStrings = true;
    this->nameIndex.clear();
  }

  void insertField(vtkIdType field, vtkIdType record, const char* text, size_t length)
  {
    const auto columnCount = static_cast<vtkIdType>(this->nameIndex.size());
    if (field >= columnCount && record == 0)
    {
      std::string name =
        this->syntax.haveHeaders ? std::string(text, length) : "Field " + std::to_string(field);
      // vtkFieldData::AddArray replaces an array of the same name in place.
      auto found = this->nameIndex.find(name);
      size_t index = 0;
      if (found == this->nameIndex.end())
      {
        index = this->nameIndex.size();
        this->nameIndex.emplace(name, index);
        if (!this->collectStrings)
        {
          this->columns.emplace_back();
          this->columns.back().name = name;
          this->columns.back().kind = this->syntax.detectNumeric ? Column::Integer : Column::Text;
        }
      }
      else
      {
        index = found->second;
        if (!this->collectStrings)
        {
          Column fresh;
          fresh.name = name;
          fresh.kind = this->syntax.detectNumeric ? Column::Integer : Column::Text;
          this->columns[index] = std::move(fresh);
        }
      }
      if (!this->syntax.haveHeaders)
      {
        this->insert(this->columns[index], 0, text, length);
      }
    }
    else if (field < columnCount && (record > 0 || !this->syntax.haveHeaders))
    {
      // (Within the first record every field index is at least the column count, so the header
      // record never reaches here.)
      const vtkIdType row = this->syntax.haveHeaders ? record - 1 : record;
      this->insert(this->columns[static_cast<size_t>(field)], row, text, length);
    }
  }

private:
  inline void insert(Column& column, vtkIdType row, const char* text, size_t length)
  {
    if (this->collectStrings)
    {
      if (column.kind == Column::Text)
      {
        column.strings->GetPointer(row)->assign(text, length);
      }
      return;
    }
    while (column.count < row)
    {
      this->convert(column, column.count, nullptr, 0);
      ++column.count;
    }
    this->convert(column, row, text, length);
    column.count = row + 1;
    // vtkStringArray::InsertValue grows through ResizeAndExtend(row + 1).
    if (row >= column.size)
    {
      column.size = column.size + 1 + row + 1;
    }
  }

  inline void convert(Column& column, vtkIdType row, const char* text, size_t length)
  {
    if (column.kind == Column::Integer)
    {
      if (length == 0)
      {
        column.ints.push(this->syntax.defaultInt);
        column.emptyRows.push_back(row);
        return;
      }
      int value = 0;
      if (parseInt(text, text + length, value))
      {
        column.ints.push(value);
        return;
      }
      column.reals.grow(std::max<size_t>(column.ints.capacity, 64));
      for (size_t i = 0; i < column.ints.size; ++i)
      {
        column.reals.data[i] = column.ints.data[i];
      }
      for (vtkIdType empty : column.emptyRows)
      {
        column.reals.data[empty] = this->syntax.defaultDouble;
      }
      column.reals.size = column.ints.size;
      column.ints.clear();
      column.emptyRows = std::vector<vtkIdType>();
      column.kind = Column::Real;
    }
    if (column.kind == Column::Real)
    {
      if (length == 0)
      {
        column.reals.push(this->syntax.defaultDouble);
        return;
      }
      double value = 0.0;
      if (parseDouble(text, text + length, value))
      {
        column.reals.push(value);
        return;
      }
      column.reals.clear();
      column.kind = Column::Text;
    }
  }

  const Syntax& syntax;
  bool collectStrings = false;
  std::unordered_map<std::string, size_t> nameIndex; // distinct column names of this pass
};

// The reader's character state machine (DelimitedTextIterator), byte by byte, with runs of
// ordinary bytes taken in one step. Hosts rely on getting the reader's table, so its odd rules are
// kept on purpose: white space and blank lines at the start of a record are dropped, but kept
// inside fields; a line end closes a quoted field; an opening quote discards what the field held;
// the backslash escapes also outside quotes, and a pending escape survives a delimiter; the last
// field of a file without a final line end is lost when it is empty or ends in white space; fields
// beyond the first record's count are dropped. A field is a span of the file while it is one
// unbroken run, and is copied into `scratch` only once quotes or escapes break it up.
class Tokenizer
{
public:
  Tokenizer(const Syntax& syntax, const std::string& bytes, TableBuilder& builder)
    : syntax(syntax)
    , data(bytes.data())
    , n(bytes.size())
    , builder(builder)
  {
  }

  void run()
  {
    const std::uint8_t* cls = this->syntax.cls;
    const std::uint8_t plainStop = Record | Field | Quote | Escape;
    const std::uint8_t quotedStop = Record | Quote | Escape;
    size_t i = 0;
    while (i < this->n)
    {
      if (!this->recordAdjacent && !this->escaping)
      {
        const std::uint8_t stop = this->withinString ? quotedStop : plainStop;
        size_t j = i;
        while (j < this->n && !(cls[static_cast<unsigned char>(this->data[j])] & stop))
        {
          ++j;
        }
        if (j > i)
        {
          this->appendRun(i, j);
          i = j;
          if (i == this->n)
          {
            break;
          }
        }
      }
      this->step(i);
      ++i;
    }
    // Like the reader at the end of its input: the last field counts unless it is empty or ends
    // in a record delimiter or white space.
    size_t length = 0;
    const char* text = this->field(length);
    if (length > 0 && !(cls[static_cast<unsigned char>(text[length - 1])] & (Record | Space)))
    {
      this->builder.insertField(this->fieldIndex, this->recordIndex, text, length);
    }
  }

private:
  const char* field(size_t& length) const
  {
    if (this->copied)
    {
      length = this->scratch.size();
      return this->scratch.data();
    }
    length = this->spanEnd - this->spanBegin;
    return this->data + this->spanBegin;
  }

  bool fieldEmpty() const
  {
    return this->copied ? this->scratch.empty() : this->spanEnd == this->spanBegin;
  }

  void clearField()
  {
    this->copied = false;
    this->scratch.clear();
    this->spanBegin = this->spanEnd = 0;
  }

  void insertField()
  {
    size_t length = 0;
    const char* text = this->field(length);
    this->builder.insertField(this->fieldIndex, this->recordIndex, text, length);
  }

  void appendRun(size_t begin, size_t end)
  {
    if (!this->copied)
    {
      if (this->spanEnd == this->spanBegin)
      {
        this->spanBegin = begin;
        this->spanEnd = end;
        return;
      }
      if (this->spanEnd == begin)
      {
        this->spanEnd = end;
        return;
      }
      this->scratch.assign(this->data + this->spanBegin, this->spanEnd - this->spanBegin);
      this->copied = true;
    }
    this->scratch.append(this->data + begin, end - begin);
  }

  void appendChar(char c, size_t at)
  {
    if (c == this->data[at])
    {
      this->appendRun(at, at + 1);
      return;
    }
    if (!this->copied)
    {
      this->scratch.assign(this->data + this->spanBegin, this->spanEnd - this->spanBegin);
      this->copied = true;
    }
    this->scratch.push_back(c);
  }

  void step(size_t at)
  {
    const char c = this->data[at];
    const std::uint8_t cls = this->syntax.cls[static_cast<unsigned char>(c)];
    if (this->recordAdjacent)
    {
      if (cls & (Record | Space))
      {
        return;
      }
      this->recordAdjacent = false;
    }
    if (cls & Record)
    {
      this->insertField();
      ++this->recordIndex;
      this->fieldIndex = 0;
      this->clearField();
      this->recordAdjacent = true;
      this->withinString = 0;
      return;
    }
    if (!this->withinString && (cls & Field))
    {
      if (!(this->fieldEmpty() && this->syntax.merge))
      {
        this->insertField();
        ++this->fieldIndex;
        this->clearField();
      }
      return;
    }
    if (!this->escaping && (cls & Escape))
    {
      this->escaping = true;
      return;
    }
    if (this->escaping)
    {
      this->escaping = false;
      switch (c)
      {
        case '0':
          return; // the reader appends from_utf8("\0"), which is empty
        case 'a':
          this->appendChar('\a', at);
          return;
        case 'b':
          this->appendChar('\b', at);
          return;
        case 't':
          this->appendChar('\t', at);
          return;
        case 'n':
          this->appendChar('\n', at);
          return;
        case 'v':
          this->appendChar('\v', at);
          return;
        case 'f':
          this->appendChar('\f', at);
          return;
        case 'r':
          this->appendChar('\r', at);
          return;
        default:
          this->appendChar(c, at);
          return;
      }
    }
    if (!this->withinString && (cls & Quote))
    {
      this->withinString = c;
      this->clearField();
      return;
    }
    if (this->withinString && c == this->withinString)
    {
      this->withinString = 0;
      return;
    }
    this->appendChar(c, at);
  }

  const Syntax& syntax;
  const char* data;
  size_t n;
  TableBuilder& builder;

  bool recordAdjacent = true;
  bool escaping = false;
  char withinString = 0;
  vtkIdType recordIndex = 0;
  vtkIdType fieldIndex = 0;
  bool copied = false;
  size_t spanBegin = 0;
  size_t spanEnd = 0;
  std::string scratch;
};

// Length of a column after the reader's closing pass, which resizes every column whose length
// differs from column 0's: numeric arrays shrink to it, string arrays follow
// vtkStringArray::Resize, which compares with the allocated size rather than the length.
vtkIdType finalCount(const Column& column, vtkIdType first)
{
  if (column.count == first)
  {
    return first;
  }
  if (column.kind != Column::Text)
  {
    return std::min(column.count, first);
  }
  if (first == column.size)
  {
    return column.count;
  }
  if (first <= 0)
  {
    return 0;
  }
  return first < column.size ? first : column.count;
}

bool fill(vtkDelimitedTextReader* reader, vtkTable* output)
{
  Syntax syntax;
  if (!readSyntax(reader, syntax))
  {
    return false;
  }
  std::string bytes;
  if (!readFile(reader->GetFileName(), bytes) || !bytesModelled(bytes))
  {
    return false;
  }

  TableBuilder builder(syntax);
  Tokenizer(syntax, bytes, builder).run();

  bool needStrings = false;
  for (Column& column : builder.columns)
  {
    if (column.kind == Column::Text)
    {
      column.strings = vtkSmartPointer<vtkStringArray>::New();
      column.strings->SetNumberOfValues(column.count);
      needStrings = true;
    }
  }
  if (needStrings)
  {
    builder.startStringPass();
    Tokenizer(syntax, bytes, builder).run();
  }
  bytes = std::string();

  const vtkIdType first = builder.columns.empty() ? 0 : builder.columns.front().count;
  std::vector<vtkSmartPointer<vtkAbstractArray>> arrays;
  for (Column& column : builder.columns)
  {
    const vtkIdType count = finalCount(column, first);
    const auto kept = static_cast<size_t>(std::min(count, column.count));
    vtkSmartPointer<vtkAbstractArray> array;
    if (column.kind == Column::Text)
    {
      // Growing past the values read adds empty strings, as the reader's Resize does.
      column.strings->Resize(count);
      column.strings->SetNumberOfValues(count);
      array = column.strings;
    }
    else if (column.kind == Column::Integer && column.count > 0 && !syntax.forceDouble)
    {
      auto ints = vtkSmartPointer<vtkIntArray>::New();
      column.ints.giveTo(ints.GetPointer(), kept);
      array = ints;
    }
    else
    {
      if (column.kind == Column::Integer)
      {
        column.reals.grow(std::max<size_t>(column.ints.size, 1));
        for (size_t i = 0; i < column.ints.size; ++i)
        {
          column.reals.data[i] = column.ints.data[i];
        }
        for (vtkIdType empty : column.emptyRows)
        {
          column.reals.data[empty] = syntax.defaultDouble;
        }
        column.ints.clear();
      }
      auto reals = vtkSmartPointer<vtkDoubleArray>::New();
      column.reals.giveTo(reals.GetPointer(), kept);
      array = reals;
    }
    array->SetName(column.name.c_str());
    arrays.push_back(array);
  }

  // Only the data is replaced: vtkTable::Initialize would also drop the piece information the
  // pipeline keeps on its output and so force the next Update() to execute again.
  output->GetFieldData()->Initialize();
  vtkDataSetAttributes* rows = output->GetRowData();
  rows->Initialize();
  for (const auto& array : arrays)
  {
    rows->AddArray(array);
  }
  output->Modified();
  return true;
}

void markExecuted(vtkObject*, unsigned long, void* clientData, void*)
{
  *static_cast<bool*>(clientData) = true;
}

} // namespace

bool FastDelimitedTextReader::ReadInto(vtkDelimitedTextReader* reader)
{
  if (!reader)
  {
    return false;
  }
  try
  {
    vtkTable* output = reader->GetOutput();
    return output && fill(reader, output);
  }
  catch (const std::exception&)
  {
    return false;
  }
}

void FastDelimitedTextReader::Update(vtkDelimitedTextReader* reader)
{
  if (!reader)
  {
    return;
  }
  Syntax syntax;
  if (!readSyntax(reader, syntax))
  {
    reader->Update();
    return;
  }

  // Let the pipeline run with the file name hidden: the reader then executes (only if it would
  // have executed anyway) without reading anything and leaves an empty output that the pipeline
  // counts as up to date. The name is restored without Modified(), so a later Update() by the host
  // stays a no-op and keeps the table filled here.
  char*& fileName = reader->*ReaderMembers::fileName();
  char* const savedName = fileName;
  bool executed = false;
  vtkNew<vtkCallbackCommand> onStart;
  onStart->SetCallback(markExecuted);
  onStart->SetClientData(&executed);
  const unsigned long tag = reader->AddObserver(vtkCommand::StartEvent, onStart);
  fileName = nullptr;
  reader->Update();
  fileName = savedName;
  reader->RemoveObserver(tag);
  if (!executed)
  {
    return; // up to date: the reader would not have read the file either
  }
  if (!ReadInto(reader))
  {
    // Outside what the parse models: the reader reads the file itself.
    reader->Modified();
    reader->Update();
  }
}

} // namespace nori
