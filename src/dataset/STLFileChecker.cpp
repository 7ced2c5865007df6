/*
 * Decides whether STL bytes are text or binary by VTK's rule, then checks them completely in that
 * form. Check maps a file and asks vtksys for the decision; CheckBuffer has only bytes and uses
 * looksLikeText; both end in checkAs. Bytes that fail in the chosen form are tried in the other
 * one, only to give a clearer reason for the refusal.
 */
#include "STLFileChecker.h"

#include "RegularFile.h"

#include <QFile>

#include <vtksys/SystemTools.hxx>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace nori
{
namespace
{

// 80 bytes of free text followed by the 4-byte triangle count.
constexpr std::size_t BinaryHeader = 84;
// 12 bytes of normal, 36 of vertices and 2 of attributes, packed without padding, so a struct
// could not simply be laid over them.
constexpr std::size_t BinaryTriangle = 50;

// The rule VTK's STL reader decides by (vtksys::SystemTools::DetectFileType with its defaults):
// binary when at least 5% of the first 256 bytes are neither printable ASCII nor tab, CR, LF.
bool looksLikeText(const char* data, std::size_t size)
{
  const std::size_t length = std::min<std::size_t>(size, 256);
  // Also keeps the share below from dividing by zero.
  if (length == 0)
  {
    return false;
  }
  std::size_t text = 0;
  for (std::size_t i = 0; i < length; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if ((c >= 0x20 && c <= 0x7F) || c == '\n' || c == '\r' || c == '\t')
    {
      ++text;
    }
  }
  // With 256 bytes, 12 non-text ones (4.7%) still count as text and 13 (5.1%) make the data
  // binary.
  return static_cast<double>(length - text) / static_cast<double>(length) < 0.05;
}

bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Walks the text once, word by word, without copying it. Pos is the next unread byte and Start the
// beginning of the last word, which is where Fail places an error. DATA must stay valid while the
// parser is used.
class AsciiParser
{
public:
  AsciiParser(const char* data, std::size_t size)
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
  // Returns false so that callers can return its result directly. The line number is counted from
  // the beginning only here, which spares the normal path any bookkeeping. At the end of the data
  // Word leaves Start at N, and the message then names the end of the file instead of a line.
  bool Fail(const std::string& what)
  {
    if (this->Start >= this->N)
    {
      this->Error = "ASCII STL: " + what + " (at the end of the file)";
      return false;
    }
    long long line = 1;
    for (std::size_t i = 0; i < this->Start; ++i)
    {
      line += this->D[i] == '\n';
    }
    this->Error = "ASCII STL: " + what + " (line " + std::to_string(line) + ")";
    return false;
  }

  // Gives the next word in lower case, so keywords match in any case, and false when only white
  // space is left. Line breaks are ordinary white space here, so a facet may be spread over lines
  // in any way.
  bool Word(std::string& word)
  {
    while (this->Pos < this->N && isSpace(this->D[this->Pos]))
    {
      ++this->Pos;
    }
    this->Start = this->Pos;
    while (this->Pos < this->N && !isSpace(this->D[this->Pos]))
    {
      ++this->Pos;
    }
    word.assign(this->D + this->Start, this->Pos - this->Start);
    for (char& c : word)
    {
      if (c >= 'A' && c <= 'Z')
      {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return !word.empty();
  }

  bool Expect(const char* keyword)
  {
    std::string word;
    if (!this->Word(word))
    {
      return this->Fail(std::string("file ends where '") + keyword + "' is expected");
    }
    if (word != keyword)
    {
      return this->Fail(
        std::string("expected '") + keyword + "', found '" + word.substr(0, 40) + "'");
    }
    return true;
  }

  // Reads one triple. Normals pass false and may be infinite or NaN; vertices pass true.
  bool Numbers(bool mustBeFinite)
  {
    std::string word;
    for (int i = 0; i < 3; ++i)
    {
      if (!this->Word(word))
      {
        return this->Fail("file ends inside a coordinate triple");
      }
      // VTK keeps the coordinates as floats: 1e39 is finite only as a double.
      char* end = nullptr;
      const float v = std::strtof(word.c_str(), &end);
      // The number must fill the whole word: for "1.5mm" strtof stops at the first m and the word
      // is refused. A word with no number at all leaves end at its beginning and fails the same
      // way.
      if (end != word.c_str() + word.size())
      {
        return this->Fail("'" + word.substr(0, 40) + "' is not a number");
      }
      if (mustBeFinite && !std::isfinite(v))
      {
        return this->Fail("non-finite vertex coordinate");
      }
    }
    return true;
  }

  // Stops on the newline and leaves it to Word. After a bare "solid" line Pos is already there, so
  // the first facet line is not lost.
  void SkipLine()
  {
    while (this->Pos < this->N && this->D[this->Pos] != '\n')
    {
      ++this->Pos;
    }
  }

  // Accepts one or more solids in a row, each with any number of facets, even none. The only
  // successful way out is the end of the data after an "endsolid" line.
  bool File()
  {
    std::string word;
    if (!this->Word(word) || word != "solid")
    {
      return this->Fail("does not start with 'solid'");
    }
    this->SkipLine(); // the solid's name
    while (true)
    {
      if (!this->Word(word))
      {
        return this->Fail("file ends without 'endsolid'");
      }
      if (word == "endsolid")
      {
        // The line may repeat the solid's name, which must not be taken for the next keyword.
        this->SkipLine();
        if (!this->Word(word))
        {
          return true;
        }
        if (word != "solid")
        {
          return this->Fail("unexpected '" + word.substr(0, 40) + "' after 'endsolid'");
        }
        this->SkipLine();
        continue;
      }
      if (word != "facet")
      {
        return this->Fail("expected 'facet' or 'endsolid', found '" + word.substr(0, 40) + "'");
      }
      if (!this->Expect("normal") || !this->Numbers(false) || !this->Expect("outer") ||
          !this->Expect("loop"))
      {
        return false;
      }
      for (int v = 0; v < 3; ++v)
      {
        if (!this->Expect("vertex") || !this->Numbers(true))
        {
          return false;
        }
      }
      if (!this->Expect("endloop") || !this->Expect("endfacet"))
      {
        return false;
      }
    }
  }

  const char* D;
  std::size_t N;
  std::size_t Pos = 0;
  std::size_t Start = 0;
  std::string Error;
};

bool checkBinary(const char* data, std::size_t size, std::string& error)
{
  // The count in bytes 80 to 83 may be read only after this test.
  if (size < BinaryHeader)
  {
    error = "binary STL of " + std::to_string(size) + " bytes is shorter than its 84-byte header";
    return false;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
  const std::uint64_t count = std::uint64_t(p[80]) | std::uint64_t(p[81]) << 8 |
                              std::uint64_t(p[82]) << 16 | std::uint64_t(p[83]) << 24;
  // Computed in 64 bits, where even the largest 32-bit count cannot overflow. A count of 12 needs
  // 84 + 600 = 684 bytes. The exact match also keeps the loop below inside the data.
  const std::uint64_t expected = BinaryHeader + BinaryTriangle * count;
  if (size != expected)
  {
    error = "binary STL of " + std::to_string(size) + " bytes claims " + std::to_string(count) +
            " triangles, which need " + std::to_string(expected) + " bytes";
    return false;
  }
  for (std::uint64_t t = 0; t < count; ++t)
  {
    // 12 bytes of normal, then three vertices of three little-endian floats.
    const unsigned char* vertices = p + BinaryHeader + t * BinaryTriangle + 12;
    for (int i = 0; i < 9; ++i)
    {
      const unsigned char* b = vertices + 4 * i;
      // Put together byte by byte, so the result does not depend on the host's byte order, nor on
      // alignment, which 50-byte records do not give.
      const std::uint32_t bits = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                                 std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
      float f;
      std::memcpy(&f, &bits, 4);
      if (!std::isfinite(f))
      {
        error = "binary STL: non-finite vertex coordinate in triangle " + std::to_string(t);
        return false;
      }
    }
  }
  return true;
}

// READASTEXT is how VTK will read the bytes, so success in the other form is still a refusal.
bool checkAs(const char* data, std::size_t size, bool readAsText, std::string& error)
{
  if (size == 0)
  {
    error = "file is empty";
    return false;
  }
  if (readAsText)
  {
    AsciiParser parser(data, size);
    if (parser.Run(error))
    {
      return true;
    }
    // Only chooses the message: if the bytes are no binary STL either, the parser's error stays.
    std::string binaryError;
    if (checkBinary(data, size, binaryError))
    {
      error = "binary STL whose start looks like text would be misread as ASCII";
    }
    return false;
  }
  if (checkBinary(data, size, error))
  {
    return true;
  }
  // An ASCII file whose start holds non-ASCII text (a Latin-1 solid name) is taken for binary.
  std::string asciiError;
  AsciiParser parser(data, size);
  if (parser.Run(asciiError))
  {
    error = "ASCII STL with non-ASCII characters near its start would be misread as binary";
  }
  return false;
}

} // namespace

bool STLFileChecker::Check(const std::string& path, std::string& error)
{
  // Owns the mapping, so it must live until checkAs has returned.
  QFile file;
  const char* data = nullptr;
  std::size_t size = 0;
  if (!mapFile(path, file, data, size, error))
  {
    return false;
  }
  // Decide text or binary exactly as VTK's reader will.
  const bool text = size > 0 && vtksys::SystemTools::DetectFileType(path.c_str()) ==
                                  vtksys::SystemTools::FileTypeText;
  return checkAs(data, size, text, error);
}

// There is no path for vtksys to inspect here, so the decision comes from looksLikeText.
bool STLFileChecker::CheckBuffer(const char* data, std::size_t size, std::string& error)
{
  return checkAs(data, size, looksLikeText(data, size), error);
}

std::string STLFileChecker::RefusalMessage(const std::string& path, const std::string& error)
{
  return "Refused STL file " + path + ": " + error;
}

} // namespace nori
