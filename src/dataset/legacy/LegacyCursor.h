#pragma once

#include "LegacyValueTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace nori
{

/// Reading position in the bytes of a legacy VTK file, with the word and line reading VTK's
/// legacy reader does and the first error found (internal to the legacy pre-check). The cursor
/// does not own the bytes.
class LegacyCursor
{
public:
  /// VTK's reader reads words and header lines into 256-character buffers.
  static constexpr std::size_t MaxWord = 255;

  /// A cursor at the start of the SIZE bytes at DATA.
  LegacyCursor(const char* data, std::size_t size);

  /// Records WHAT, with the line of the last word read, as the error; always false.
  bool Fail(const std::string& what);
  /// Moves past whitespace. Inline, as View: they run on every value of an ASCII file.
  void SkipSpace()
  {
    while (this->Pos < this->Size && LegacyValueTypes::IsSpace(this->Data[this->Pos]))
    {
      ++this->Pos;
    }
  }
  /// The next whitespace-separated word; false at the end of the file.
  bool Word(std::string& word);
  /// The next whitespace-separated word as a view into the file; empty at the end.
  std::string_view View()
  {
    this->SkipSpace();
    this->ErrorPos = this->Pos;
    const std::size_t start = this->Pos;
    while (this->Pos < this->Size && !LegacyValueTypes::IsSpace(this->Data[this->Pos]))
    {
      ++this->Pos;
    }
    return std::string_view(this->Data + start, this->Pos - start);
  }
  /// A word that must be there, of at most 255 characters; WHAT names it in the error.
  bool Expect(std::string& word, const std::string& what);
  /// A non-negative integer word.
  bool Count(long long& value, const std::string& what);
  /// The keyword EXPECTED, in any case, as part of SECTION.
  bool Keyword(const std::string& expected, const std::string& section);
  /// One header line of at most 255 characters, a final carriage return dropped.
  bool Line(std::string& line, const std::string& what);
  /// The rest of the current line up to and including its new line, as VTK's reader swallows
  /// it before binary data and string values.
  bool EndOfLine(const std::string& section);

  const char* Data;         ///< the file's bytes
  std::size_t Size;         ///< their number
  std::size_t Pos = 0;      ///< next byte to read
  std::size_t ErrorPos = 0; ///< where the last word started, for the error's line number
  std::string Error;        ///< the first error found
  bool Binary = false;      ///< whether the file's data is binary
  int Major = 0;            ///< the major file version
};

} // namespace nori
