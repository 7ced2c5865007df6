#include "MeshFileChecker.h"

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

bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Word-by-word reader over a buffer, with line numbers for the messages.
class Words
{
public:
  Words(const char* data, std::size_t size)
    : Data(data)
    , Size(size)
  {
  }

  bool Next(std::string& word)
  {
    while (this->Pos < this->Size && isSpace(this->Data[this->Pos]))
    {
      this->Line += this->Data[this->Pos] == '\n';
      ++this->Pos;
    }
    const std::size_t start = this->Pos;
    while (this->Pos < this->Size && !isSpace(this->Data[this->Pos]))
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
};

std::string lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool fail(std::string& error, int line, const std::string& what)
{
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// --- PLY --------------------------------------------------------------------------------------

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
  return 0;
}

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

bool isIndexList(const PLYElement& element, const PLYProperty& p)
{
  return element.Name == "face" && p.CountSize != 0 &&
         (p.Name == "vertex_indices" || p.Name == "vertex_index");
}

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
    const int shift = 64 - 8 * size;
    return static_cast<long long>(v << shift) >> shift;
  }
  return static_cast<long long>(v);
}

} // namespace

bool MeshFileChecker::LooksLikePLY(const char* data, std::size_t size)
{
  return size >= 4 && std::memcmp(data, "ply", 3) == 0 && (data[3] == '\n' || data[3] == '\r');
}

bool MeshFileChecker::CheckPLY(const char* data, std::size_t size, std::string& error)
{
  if (!LooksLikePLY(data, size))
  {
    return fail(error, 1, "not a PLY file");
  }
  const char endTag[] = "end_header";
  const char* headerEnd =
    std::search(data, data + std::min(size, MaxHeader), endTag, endTag + sizeof(endTag) - 1);
  if (headerEnd == data + std::min(size, MaxHeader))
  {
    return fail(error, 1, "no end_header within the first 64 KiB");
  }
  Words words(data, static_cast<std::size_t>(headerEnd - data));
  std::string word;
  words.Next(word);
  std::string format;
  std::vector<PLYElement> elements;
  while (words.Next(word))
  {
    if (word == "comment" || word == "obj_info")
    {
      words.RestOfLine();
    }
    else if (word == "format")
    {
      words.Next(format);
      std::string version;
      words.Next(version);
      if ((format != "ascii" && format != "binary_little_endian" &&
            format != "binary_big_endian") ||
          version != "1.0")
      {
        return fail(error, words.Line, "unknown format '" + format + " " + version + "'");
      }
    }
    else if (word == "element")
    {
      PLYElement element;
      if (!words.Next(element.Name) || !words.Count(element.Count))
      {
        return fail(error, words.Line, "element needs a name and a count");
      }
      elements.push_back(element);
    }
    else if (word == "property")
    {
      if (elements.empty())
      {
        return fail(error, words.Line, "property before any element");
      }
      PLYProperty p;
      std::string type;
      words.Next(type);
      if (type == "list")
      {
        std::string countType;
        words.Next(countType);
        words.Next(type);
        p.CountSize = plyTypeSize(countType);
        if (p.CountSize == 0 || countType.find("float") != std::string::npos ||
            countType == "double")
        {
          return fail(error, words.Line, "list count type '" + countType + "' is not an integer");
        }
      }
      p.Size = plyTypeSize(type);
      p.Float = type.find("float") != std::string::npos || type == "double";
      p.Signed = type[0] != 'u';
      if (p.Size == 0 || !words.Next(p.Name))
      {
        return fail(error, words.Line, "property of unknown type '" + type + "'");
      }
      elements.back().Properties.push_back(p);
    }
    else
    {
      return fail(error, words.Line, "unknown header keyword '" + word + "'");
    }
  }
  if (format.empty())
  {
    return fail(error, words.Line, "no format line");
  }
  long long vertices = -1;
  for (const auto& e : elements)
  {
    if (e.Count > 0 && e.Properties.empty())
    {
      return fail(error, words.Line, "element " + e.Name + " has rows but no properties");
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
        return fail(error, words.Line, "vertex element needs x, y and z");
      }
    }
  }
  if (vertices < 0)
  {
    return fail(error, words.Line, "no vertex element");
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
    Words body(data, size);
    body.Pos = std::min(pos, size);
    std::string token;
    for (const auto& e : elements)
    {
      for (long long row = 0; row < e.Count; ++row)
      {
        for (const auto& p : e.Properties)
        {
          long long items = 1;
          if (p.CountSize != 0 && (!body.Count(items)))
          {
            return fail(error, body.Line,
              e.Name + " " + std::to_string(row) + ": list count missing or negative");
          }
          for (long long i = 0; i < items; ++i)
          {
            if (!body.Next(token))
            {
              return fail(error, body.Line, "file ends inside element " + e.Name);
            }
            if (isIndexList(e, p))
            {
              char* end = nullptr;
              const long long v = std::strtoll(token.c_str(), &end, 10);
              if (!end || *end != '\0' || badIndex(v))
              {
                return fail(error, body.Line,
                  "face " + std::to_string(row) + " names vertex " + token + " of " +
                    std::to_string(vertices));
              }
            }
          }
        }
      }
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
            return fail(error, 0, "file ends inside element " + e.Name);
          }
          items = binaryValue(bytes + pos, p.CountSize, false, swap);
          pos += static_cast<std::size_t>(p.CountSize);
        }
        const std::uint64_t need = static_cast<std::uint64_t>(items) * p.Size;
        if (need > size - std::min(pos, size))
        {
          return fail(error, 0, "file ends inside element " + e.Name);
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
  long long counts[3] = { 0, 0, 0 }; // v, vt, vn
  std::string word;
  bool anyVertex = false;
  while (words.Next(word))
  {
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
      Words refs(rest.data(), rest.size());
      std::string ref;
      int n = 0;
      while (refs.Next(ref))
      {
        ++n;
        // v, v/vt, v//vn or v/vt/vn; each index 1-based, or negative counting back.
        std::size_t start = 0;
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
