/*
 * Turns the file's bytes into words, counts, keywords and header lines, moving Pos past what each
 * call takes. Word copies what View finds, Expect adds the rules on presence and length, and Count
 * and Keyword build on Expect. View, Line and EndOfLine note their starting point in ErrorPos,
 * from which Fail works out the line number.
 */
#include "LegacyCursor.h"

#include "LegacyValueTypes.h"

#include <algorithm>
#include <cstring>

namespace nori
{

LegacyCursor::LegacyCursor(const char* data, std::size_t size)
  : Data(data)
  , Size(size)
{
}

bool LegacyCursor::Fail(const std::string& what)
{
  if (this->ErrorPos >= this->Size)
  {
    this->Error = what + " (at the end of the file)";
    return false;
  }
  const long long line = std::count(this->Data, this->Data + this->ErrorPos, '\n') + 1;
  this->Error = what + " (line " + std::to_string(line) + ")";
  return false;
}

bool LegacyCursor::Word(std::string& word)
{
  const std::string_view view = this->View();
  word.assign(view.data(), view.size());
  return !word.empty();
}

bool LegacyCursor::Expect(std::string& word, const std::string& what)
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

bool LegacyCursor::Count(long long& value, const std::string& what)
{
  std::string word;
  if (!this->Expect(word, what))
  {
    return false;
  }
  if (!LegacyValueTypes::ParseInteger(word, LegacyValueTypes::Int64(), value) || value < 0)
  {
    return this->Fail(what + " '" + word.substr(0, 40) + "' is not a non-negative integer");
  }
  return true;
}

bool LegacyCursor::Keyword(const std::string& expected, const std::string& section)
{
  std::string word;
  if (!this->Expect(word, expected + " of " + section))
  {
    return false;
  }
  if (LegacyValueTypes::Lower(word) != LegacyValueTypes::Lower(expected))
  {
    return this->Fail(section + ": expected " + expected + ", found '" + word + "'");
  }
  return true;
}

bool LegacyCursor::Line(std::string& line, const std::string& what)
{
  this->ErrorPos = this->Pos;
  if (this->Pos >= this->Size)
  {
    return this->Fail("file ends where the " + what + " line is expected");
  }
  const char* start = this->Data + this->Pos;
  const void* nl = std::memchr(start, '\n', this->Size - this->Pos);
  // A last line without a new line runs to the end of the file.
  const std::size_t length = nl ? static_cast<const char*>(nl) - start : this->Size - this->Pos;
  // Measured before the carriage return is dropped, so that character counts towards the 255.
  if (length > MaxWord)
  {
    return this->Fail("the " + what + " line is longer than 255 characters");
  }
  line.assign(start, length);
  if (!line.empty() && line.back() == '\r')
  {
    line.pop_back();
  }
  // The new line is stepped over only if there is one, which keeps Pos within Size.
  this->Pos += length + (nl ? 1 : 0);
  return true;
}

bool LegacyCursor::EndOfLine(const std::string& section)
{
  this->ErrorPos = this->Pos;
  // Looks at no more than 256 bytes, so a new line byte far into binary data is not taken for the
  // end of the header.
  const std::size_t limit = std::min(this->Size - this->Pos, MaxWord + 1);
  const void* nl = std::memchr(this->Data + this->Pos, '\n', limit);
  if (!nl)
  {
    return this->Fail(section + ": no new line before its data");
  }
  this->Pos = static_cast<const char*>(nl) - this->Data + 1;
  return true;
}

} // namespace nori
