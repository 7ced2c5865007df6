#include "MeshFileChecker.h"

#include "MessageText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace nori
{
namespace
{

constexpr std::size_t MaxHeader = 1 << 16;
// VTK's PLY reader reads a line into 4096 bytes (with its end and a terminating NUL): a longer
// line splits into two rows, and a NUL cuts one short.
constexpr std::size_t MaxPLYLine = 4093;

bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What VTK's PLY reader splits a text line at; other control bytes belong to a word.
bool isPLYSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Word-by-word reader over a buffer, with line numbers for the messages.
class Words
{
public:
  Words(const char* data, std::size_t size, bool (*space)(char) = isSpace)
    : Data(data)
    , Size(size)
    , Space(space)
  {
  }

  bool Next(std::string& word)
  {
    while (this->Pos < this->Size && this->Space(this->Data[this->Pos]))
    {
      this->Line += this->Data[this->Pos] == '\n';
      ++this->Pos;
    }
    const std::size_t start = this->Pos;
    while (this->Pos < this->Size && !this->Space(this->Data[this->Pos]))
    {
      ++this->Pos;
    }
    word.assign(this->Data + start, this->Pos - start);
    return !word.empty();
  }

  // The rest of the current line, without its end.
  std::string RestOfLine()
  {
    const std::size_t start = this->Pos;
    // Stops in front of the newline, which the following Next() skips and counts.
    while (this->Pos < this->Size && this->Data[this->Pos] != '\n')
    {
      ++this->Pos;
    }
    std::string line(this->Data + start, this->Pos - start);
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    return line;
  }

  // Takes a whole word as a non-negative decimal number; "3.5", "-1" and numbers beyond 64 bits
  // fail. VALUE may be overwritten even then.
  bool Count(long long& value)
  {
    std::string word;
    if (!this->Next(word))
    {
      return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(word.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && value >= 0;
  }

  std::size_t Pos = 0;
  int Line = 1;
  const char* Data;
  std::size_t Size;
  bool (*Space)(char);
};

std::string lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Returns false so that a check can set its message and leave in one statement.
bool fail(std::string& error, int line, const std::string& what)
{
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// --- PLY --------------------------------------------------------------------------------------

// VTK's reader rewrites the first "vertex_index" of every line it reads as text into
// "vertex_indices" and ends the line there: true when that cuts off something that follows.
bool cutAtIndexName(const char* line, std::size_t size)
{
  static const char name[] = "vertex_index";
  const char* end = line + size;
  const char* at = std::search(line, end, name, name + sizeof(name) - 1);
  if (at == end)
  {
    return false;
  }
  const char* rest = at + sizeof(name) - 1;
  if (end - rest >= 4 && std::memcmp(rest, "ices", 4) == 0)
  {
    rest += 4;
  }
  while (rest < end && (*rest == ' ' || *rest == '\t' || *rest == '\r'))
  {
    ++rest;
  }
  return rest != end;
}

bool isCommentLine(const char* line, std::size_t size)
{
  while (size > 0 && (*line == ' ' || *line == '\t'))
  {
    ++line;
    --size;
  }
  return (size >= 7 && std::memcmp(line, "comment", 7) == 0) ||
         (size >= 8 && std::memcmp(line, "obj_info", 8) == 0);
}

int plyTypeSize(const std::string& type)
{
  static const std::pair<const char*, int> types[] = { { "char", 1 }, { "uchar", 1 }, { "int8", 1 },
    { "uint8", 1 }, { "short", 2 }, { "ushort", 2 }, { "int16", 2 }, { "uint16", 2 }, { "int", 4 },
    { "uint", 4 }, { "int32", 4 }, { "uint32", 4 }, { "float", 4 }, { "float32", 4 },
    { "double", 8 }, { "float64", 8 } };
  for (const auto& t : types)
  {
    if (type == t.first)
    {
      return t.second;
    }
  }
  // No type has size 0, so callers treat it as an unknown name.
  return 0;
}

// A row holds one value of Size bytes for a scalar, or a count of CountSize bytes followed by that
// many values for a list.
struct PLYProperty
{
  std::string Name;
  int Size = 0;      // value size, or the item size of a list
  int CountSize = 0; // list count size; 0 for a scalar property
  bool Float = false;
  bool Signed = false;
};

struct PLYElement
{
  std::string Name;
  long long Count = 0;
  std::vector<PLYProperty> Properties;
};

// Both spellings of the name are in use among PLY writers. Other lists are only stepped over, as
// their values refer to nothing that could be checked.
bool isIndexList(const PLYElement& element, const PLYProperty& p)
{
  return element.Name == "face" && p.CountSize != 0 &&
         (p.Name == "vertex_indices" || p.Name == "vertex_index");
}

// The caller must have made sure that SIZE bytes, at most 8, can be read at P.
long long binaryValue(const unsigned char* p, int size, bool isSigned, bool swap)
{
  unsigned char b[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
  std::memcpy(b, p, static_cast<std::size_t>(size));
  if (swap)
  {
    std::reverse(b, b + size);
  }
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i)
  {
    v = (v << 8) | b[i];
  }
  if (isSigned && size < 8)
  {
    // Moves the value's sign bit to the top and shifts back arithmetically: 0xFFFE in two bytes
    // goes up and down by 48 bits and becomes -2.
    const int shift = 64 - 8 * size;
    return static_cast<long long>(v << shift) >> shift;
  }
  return static_cast<long long>(v);
}

} // namespace

bool MeshFileChecker::LooksLikePLY(const char* data, std::size_t size)
{
  // The line end after the magic keeps text that merely begins with these letters from matching.
  return size >= 4 && std::memcmp(data, "ply", 3) == 0 && (data[3] == '\n' || data[3] == '\r');
}

bool MeshFileChecker::CheckPLY(const char* data, std::size_t size, std::string& error)
{
  if (!LooksLikePLY(data, size))
  {
    return fail(error, 1, "not a PLY file");
  }
  // VTK's reader ends the header at the first line whose first word is end_header (not at the
  // text elsewhere, as in a comment or "end_headerX"), and reads the body after that line.
  const char endTag[] = "end_header";
  const std::size_t limit = std::min(size, MaxHeader);
  const char* headerEnd = nullptr;
  for (std::size_t line = 0; line < limit && !headerEnd;)
  {
    std::size_t word = line;
    while (word < limit && (data[word] == ' ' || data[word] == '\t'))
    {
      ++word;
    }
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t end = word;
    while (end < limit && !separator(data[end]))
    {
      ++end;
    }
    if (end - word == sizeof(endTag) - 1 && std::memcmp(data + word, endTag, end - word) == 0 &&
        (end >= size || separator(data[end])))
    {
      headerEnd = data + word;
    }
    const void* next = std::memchr(data + line, '\n', limit - line);
    line = next ? static_cast<std::size_t>(static_cast<const char*>(next) - data) + 1 : limit;
  }
  if (!headerEnd)
  {
    return fail(error, 1, "no end_header line within the first 64 KiB");
  }
  // The header is read as C strings split at spaces and tabs: no other control byte is safe.
  std::size_t lineStart = 0;
  int headerLine = 1;
  for (std::size_t i = 0; i < static_cast<std::size_t>(headerEnd - data); ++i)
  {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
    {
      return fail(
        error, headerLine, "control byte " + MessageText::Escaped(data + i, 1) + " in the header");
    }
    if (c == '\n')
    {
      if (cutAtIndexName(data + lineStart, i - lineStart) &&
          !isCommentLine(data + lineStart, i - lineStart))
      {
        return fail(error, headerLine, "text after vertex_index, which VTK's reader cuts off");
      }
      lineStart = i + 1;
      ++headerLine;
    }
    else if (i - lineStart >= MaxPLYLine)
    {
      return fail(
        error, headerLine, "header line longer than " + std::to_string(MaxPLYLine) + " bytes");
    }
  }
  // VTK's reader takes the header line by line, each line's words split at spaces and tabs: a
  // line without the words its keyword needs (an empty line among them) has it read words that
  // are not there.
  std::string format;
  std::vector<PLYElement> elements;
  const std::size_t headerSize = static_cast<std::size_t>(headerEnd - data);
  int headerLines = 1;
  std::size_t at = static_cast<std::size_t>(std::find(data, headerEnd, '\n') - data) + 1;
  std::vector<std::string> line;
  while (at < headerSize)
  {
    // What is left before end_header on its own line is only the spaces ahead of it.
    const std::size_t eol = static_cast<std::size_t>(std::find(data + at, headerEnd, '\n') - data);
    if (eol >= headerSize)
    {
      break;
    }
    ++headerLines;
    Words words(data + at, eol - at, isPLYSpace);
    at = eol + 1;
    line.clear();
    for (std::string word; words.Next(word);)
    {
      line.push_back(word);
    }
    const int n = headerLines;
    if (line.empty())
    {
      return fail(error, n, "empty header line");
    }
    const std::string& keyword = line[0];
    if (keyword == "comment" || keyword == "obj_info")
    {
      continue;
    }
    if (keyword == "format")
    {
      format = line.size() > 1 ? line[1] : std::string();
      const std::string version = line.size() > 2 ? line[2] : std::string();
      if ((format != "ascii" && format != "binary_little_endian" &&
            format != "binary_big_endian") ||
          version != "1.0")
      {
        return fail(error, n, "unknown format '" + format + " " + version + "'");
      }
    }
    else if (keyword == "element")
    {
      PLYElement element;
      Words count(line.size() > 2 ? line[2].data() : "", line.size() > 2 ? line[2].size() : 0);
      if (line.size() < 3 || !count.Count(element.Count))
      {
        return fail(error, n, "element needs a name and a count");
      }
      element.Name = line[1];
      elements.push_back(element);
    }
    else if (keyword == "property")
    {
      if (elements.empty())
      {
        return fail(error, n, "property before any element");
      }
      PLYProperty p;
      const bool list = line.size() > 1 && line[1] == "list";
      if (line.size() < (list ? 5u : 3u))
      {
        return fail(error, n, "property needs a type and a name");
      }
      std::string type = line[1];
      if (list)
      {
        const std::string& countType = line[2];
        type = line[3];
        p.CountSize = plyTypeSize(countType);
        if (p.CountSize == 0 || countType.find("float") != std::string::npos ||
            countType == "double")
        {
          return fail(error, n, "list count type '" + countType + "' is not an integer");
        }
      }
      p.Size = plyTypeSize(type);
      p.Float = type.find("float") != std::string::npos || type == "double";
      p.Signed = type[0] != 'u';
      if (p.Size == 0)
      {
        return fail(error, n, "property of unknown type '" + type + "'");
      }
      p.Name = line[list ? 4 : 2];
      elements.back().Properties.push_back(p);
    }
    else
    {
      return fail(error, n, "unknown header keyword '" + keyword + "'");
    }
  }
  // The end_header line.
  const int endLine = headerLines + 1;
  if (format.empty())
  {
    return fail(error, endLine, "no format line");
  }
  long long vertices = -1;
  for (const auto& e : elements)
  {
    if (e.Count > 0 && e.Properties.empty())
    {
      return fail(error, endLine, "element " + e.Name + " has rows but no properties");
    }
    if (e.Name == "vertex")
    {
      vertices = e.Count;
      int xyz = 0;
      for (const auto& p : e.Properties)
      {
        xyz += p.CountSize == 0 && (p.Name == "x" || p.Name == "y" || p.Name == "z");
      }
      if (xyz != 3)
      {
        return fail(error, endLine, "vertex element needs x, y and z");
      }
    }
  }
  if (vertices < 0)
  {
    return fail(error, endLine, "no vertex element");
  }
  for (const auto& e : elements)
  {
    // VTK's reader takes a face's corners from its vertex_indices (or vertex_index) list alone,
    // and frees what it never read when there is none.
    const bool corners = std::any_of(e.Properties.begin(), e.Properties.end(),
      [&](const PLYProperty& p) { return isIndexList(e, p); });
    // Asked for even when there are no faces, and missed on standard error.
    if (e.Name == "face" && !corners)
    {
      return fail(error, endLine, "face element has no vertex_indices list");
    }
  }
  // What the header says, for messages about data that does not fit it.
  std::string counts;
  for (const auto& e : elements)
  {
    counts += (counts.empty() ? "" : ", ") + e.Name + " " + std::to_string(e.Count);
  }
  // The body starts after the end_header line.
  std::size_t pos = static_cast<std::size_t>(headerEnd - data) + sizeof(endTag) - 1;
  while (pos < size && data[pos] != '\n')
  {
    ++pos;
  }
  ++pos;
  const auto badIndex = [&](long long v) { return v < 0 || v >= vertices; };
  if (format == "ascii")
  {
    // VTK's reader takes each row from one line: a row of more or fewer values than its
    // properties need shifts every row after it.
    Words body(data, size);
    body.Pos = std::min(pos, size);
    body.Line = endLine + 1;
    std::string token;
    for (const auto& e : elements)
    {
      for (long long row = 0; row < e.Count; ++row)
      {
        const int line = body.Line;
        if (body.Pos >= size)
        {
          return fail(error, line,
            "file ends inside element " + e.Name + " (row " + std::to_string(row) + " of " +
              std::to_string(e.Count) + ")");
        }
        const std::string text = body.RestOfLine();
        if (body.Pos < size)
        {
          ++body.Pos;
          ++body.Line;
        }
        if (cutAtIndexName(text.data(), text.size()))
        {
          return fail(error, line,
            e.Name + " " + std::to_string(row) +
              " holds vertex_index, where VTK's reader cuts the row off");
        }
        if (text.find('\0') != std::string::npos)
        {
          return fail(error, line, e.Name + " " + std::to_string(row) + " holds a NUL byte");
        }
        if (text.size() > MaxPLYLine)
        {
          return fail(error, line,
            e.Name + " " + std::to_string(row) + " is longer than " + std::to_string(MaxPLYLine) +
              " bytes");
        }
        Words values(text.data(), text.size(), isPLYSpace);
        std::size_t used = 0;
        for (const auto& p : e.Properties)
        {
          long long items = 1;
          if (p.CountSize != 0 && !values.Count(items))
          {
            return fail(
              error, line, e.Name + " " + std::to_string(row) + ": list count missing or negative");
          }
          used += p.CountSize != 0;
          for (long long i = 0; i < items; ++i)
          {
            if (!values.Next(token))
            {
              return fail(error, line,
                e.Name + " " + std::to_string(row) + " has fewer values than its properties");
            }
            ++used;
            if (isIndexList(e, p))
            {
              char* end = nullptr;
              const long long v = std::strtoll(token.c_str(), &end, 10);
              if (!end || *end != '\0' || badIndex(v))
              {
                return fail(error, line,
                  "face " + std::to_string(row) + " names vertex " + token + " of " +
                    std::to_string(vertices));
              }
            }
          }
        }
        if (values.Next(token))
        {
          return fail(error, line,
            e.Name + " " + std::to_string(row) + " has more values than its " +
              std::to_string(used) + " (header: " + counts + ")");
        }
      }
    }
    if (body.Next(token))
    {
      return fail(error, body.Line, "data after the last element (header: " + counts + ")");
    }
    return true;
  }
  const std::uint16_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  const bool swap = (format == "binary_little_endian") != (first == 1);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (const auto& e : elements)
  {
    for (long long row = 0; row < e.Count; ++row)
    {
      for (const auto& p : e.Properties)
      {
        long long items = 1;
        if (p.CountSize != 0)
        {
          if (pos + static_cast<std::size_t>(p.CountSize) > size)
          {
            return fail(error, 0,
              "data ends inside " + e.Name + " " + std::to_string(row) + " (header: " + counts +
                ")");
          }
          items = binaryValue(bytes + pos, p.CountSize, false, swap);
          pos += static_cast<std::size_t>(p.CountSize);
        }
        const std::uint64_t need = static_cast<std::uint64_t>(items) * p.Size;
        if (need > size - std::min(pos, size))
        {
          return fail(error, 0,
            "data ends inside " + e.Name + " " + std::to_string(row) + " (header: " + counts + ")");
        }
        if (isIndexList(e, p) && !p.Float)
        {
          for (long long i = 0; i < items; ++i)
          {
            const long long v = binaryValue(bytes + pos + i * p.Size, p.Size, p.Signed, swap);
            if (badIndex(v))
            {
              return fail(error, 0,
                "face " + std::to_string(row) + " names vertex " + std::to_string(v) + " of " +
                  std::to_string(vertices));
            }
          }
        }
        pos += static_cast<std::size_t>(need);
      }
    }
  }
  // Rows the header does not count mean its counts are off; a line end is only padding.
  std::size_t rest = pos < size ? size - pos : 0;
  while (rest > 0 && isSpace(data[size - rest]))
  {
    --rest;
  }
  if (rest > 0)
  {
    return fail(error, 0,
      std::to_string(size - pos) + " bytes after the last element (header: " + counts + ")");
  }
  return true;
}

// --- OBJ --------------------------------------------------------------------------------------

// VTK's OBJ reader passes over every line it does not know (comments, "$" lines, free-form
// geometry), so only the known statements among the first ones count; an OBJ file is text.
bool MeshFileChecker::LooksLikeOBJ(const char* data, std::size_t size)
{
  static const char* const keywords[] = { "v", "vn", "vt", "f", "l", "p", "o", "g", "s", "usemtl",
    "mtllib" };
  const std::size_t head = std::min<std::size_t>(size, 4096);
  if (std::memchr(data, '\0', head))
  {
    return false;
  }
  Words words(data, head);
  std::string word;
  int statements = 0;
  while (statements < 3 && words.Next(word))
  {
    statements += std::find_if(std::begin(keywords), std::end(keywords),
                    [&](const char* k) { return word == k; }) != std::end(keywords);
    words.RestOfLine();
  }
  return statements > 0;
}

bool MeshFileChecker::CheckOBJ(const char* data, std::size_t size, std::string& error)
{
  Words words(data, size);
  // The order matches the slots of a reference, so counts[slot] is the limit for each part.
  long long counts[3] = { 0, 0, 0 }; // v, vt, vn
  std::string word;
  bool anyVertex = false;
  while (words.Next(word))
  {
    // Saved for the messages, as the reader over the references starts its own count at 1.
    const int line = words.Line;
    std::string rest = words.RestOfLine();
    if (word == "v")
    {
      ++counts[0];
      anyVertex = true;
    }
    else if (word == "vt")
    {
      ++counts[1];
    }
    else if (word == "vn")
    {
      ++counts[2];
    }
    else if (word == "f" || word == "l" || word == "p")
    {
      // A reader over this line alone keeps the references from running on into the next
      // statement.
      Words refs(rest.data(), rest.size());
      std::string ref;
      int n = 0;
      while (refs.Next(ref))
      {
        ++n;
        // v, v/vt, v//vn or v/vt/vn; each index 1-based, or negative counting back.
        std::size_t start = 0;
        // "4//2" gives "4" for slot 0, an empty slot 1 and "2" for slot 2. An empty part is
        // allowed except in slot 0, the vertex itself.
        for (int slot = 0; slot < 3 && start <= ref.size(); ++slot)
        {
          std::size_t slash = ref.find('/', start);
          if (slash == std::string::npos)
          {
            slash = ref.size();
          }
          const std::string part = ref.substr(start, slash - start);
          if (!part.empty())
          {
            char* end = nullptr;
            errno = 0;
            const long long v = std::strtoll(part.c_str(), &end, 10);
            // Only what was defined above this line counts. After 4 vertices, 1 to 4 and -1 to -4
            // are valid, -1 being the latest; 0 and 5 are refused, even if a fifth vertex follows
            // later.
            if (errno != 0 || !end || *end != '\0' || v == 0 || v > counts[slot] ||
                -v > counts[slot])
            {
              return fail(error, line, word + " names '" + ref + "', which is not defined");
            }
          }
          else if (slot == 0)
          {
            return fail(error, line, word + " has an empty vertex reference");
          }
          start = slash + 1;
          // No slash was left, so this was the last part of the reference.
          if (slash == ref.size())
          {
            break;
          }
        }
      }
      if (n == 0)
      {
        return fail(error, line, word + " names no vertex");
      }
    }
  }
  if (!anyVertex)
  {
    return fail(error, words.Line, "no vertices");
  }
  return true;
}

} // namespace nori
