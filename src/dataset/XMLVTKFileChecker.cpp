#include "XMLVTKFileChecker.h"

#include "CellTypeRules.h"
#include "PolyhedronFaceStream.h"

#include "RegularFile.h"

#include <QFile>

#include <vtkBase64Utilities.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellType.h>
#include <vtkCommand.h>
#include <vtkLZ4DataCompressor.h>
#include <vtkLZMADataCompressor.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredData.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkZLibDataCompressor.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace nori
{
namespace
{

constexpr std::size_t npos = std::string::npos;
constexpr int MaxDepth = 64;
// Widest tuple accepted; VTK's own writers never come near it, and it bounds per-tuple buffers.
constexpr std::uint64_t MaxComponents = 1u << 16;

bool isSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// --- a small XML reader for the part of the file before the appended data ---------------------

struct Element
{
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<std::size_t> Children;
  std::size_t ContentBegin = 0;
  std::size_t ContentEnd = 0;
  // End of the text before the first child element: where an inline array's data ends.
  std::size_t DataEnd = npos;

  const std::string* Attribute(const char* name) const
  {
    for (const auto& a : this->Attributes)
    {
      if (a.first == name)
      {
        return &a.second;
      }
    }
    return nullptr;
  }
};

std::string decodeEntities(const std::string& text)
{
  if (text.find('&') == npos)
  {
    return text;
  }
  static const std::pair<const char*, char> entities[] = { { "&lt;", '<' }, { "&gt;", '>' },
    { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' } };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
  {
    bool replaced = false;
    for (const auto& e : entities)
    {
      const std::size_t n = std::strlen(e.first);
      if (text.compare(i, n, e.first) == 0)
      {
        out += e.second;
        i += n - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced)
    {
      out += text[i];
    }
  }
  return out;
}

class Document
{
public:
  std::vector<Element> Elements;
  std::size_t AppendedBegin = npos;
  std::size_t AppendedEnd = npos;
  std::string AppendedEncoding;

  bool Parse(const char* data, std::size_t size, std::string& error)
  {
    this->Data = data;
    this->Size = size;
    std::vector<std::size_t> stack;
    std::size_t pos = 0;
    while (true)
    {
      const void* found = std::memchr(data + pos, '<', size - pos);
      if (!found)
      {
        break;
      }
      const std::size_t lt = static_cast<const char*>(found) - data;
      if (stack.empty() && !this->Elements.empty())
      {
        return this->Fail(error, lt, "content after the VTKFile element");
      }
      if (this->Starts(lt, "<?"))
      {
        pos = this->Find(lt, "?>");
      }
      else if (this->Starts(lt, "<!--"))
      {
        pos = this->Find(lt + 4, "-->");
      }
      else if (this->Starts(lt, "<!"))
      {
        return this->Fail(error, lt, "DOCTYPE and CDATA sections are not supported");
      }
      else if (this->Starts(lt, "</"))
      {
        const std::size_t gt = this->Find(lt, ">");
        if (gt == npos)
        {
          return this->Fail(error, lt, "unterminated end tag");
        }
        std::string name(data + lt + 2, gt - 1 - (lt + 2));
        while (!name.empty() && isSpace(name.back()))
        {
          name.pop_back();
        }
        if (stack.empty() || this->Elements[stack.back()].Name != name)
        {
          return this->Fail(error, lt, "end tag </" + name + "> does not close an open element");
        }
        Element& closed = this->Elements[stack.back()];
        closed.ContentEnd = lt;
        closed.DataEnd = std::min(closed.DataEnd, lt);
        stack.pop_back();
        pos = gt;
      }
      else
      {
        bool selfClosing = false;
        Element element;
        if (!this->StartTag(lt, element, selfClosing, pos, error))
        {
          return false;
        }
        if (stack.empty() && element.Name != "VTKFile")
        {
          return this->Fail(error, lt, "the root element is <" + element.Name + ">, not <VTKFile>");
        }
        if (stack.size() >= MaxDepth)
        {
          return this->Fail(error, lt, "elements nested too deep");
        }
        const std::size_t index = this->Elements.size();
        if (!stack.empty())
        {
          Element& parent = this->Elements[stack.back()];
          parent.Children.push_back(index);
          parent.DataEnd = std::min(parent.DataEnd, lt);
        }
        element.ContentBegin = pos;
        element.ContentEnd = pos;
        const bool appended = element.Name == "AppendedData";
        this->Elements.push_back(std::move(element));
        if (appended)
        {
          return this->Appended(pos, stack.size() == 1, error);
        }
        if (selfClosing)
        {
          this->Elements.back().DataEnd = pos;
        }
        else
        {
          stack.push_back(index);
        }
      }
      if (pos == npos)
      {
        return this->Fail(error, lt, "unterminated markup");
      }
    }
    if (this->Elements.empty())
    {
      return this->Fail(error, 0, "no VTKFile element");
    }
    if (!stack.empty())
    {
      return this->Fail(
        error, size, "element <" + this->Elements[stack.back()].Name + "> is not closed");
    }
    return true;
  }

private:
  const char* Data = nullptr;
  std::size_t Size = 0;

  bool Fail(std::string& error, std::size_t at, const std::string& what) const
  {
    error = "byte " + std::to_string(at) + ": " + what;
    return false;
  }

  bool Starts(std::size_t at, const char* text) const
  {
    const std::size_t n = std::strlen(text);
    return at + n <= this->Size && std::memcmp(this->Data + at, text, n) == 0;
  }

  // Position just past the first TEXT at or after FROM, npos when there is none.
  std::size_t Find(std::size_t from, const char* text) const
  {
    const std::size_t n = std::strlen(text);
    const char* end = this->Data + this->Size;
    const char* hit = std::search(this->Data + from, end, text, text + n);
    return hit == end ? npos : static_cast<std::size_t>(hit - this->Data) + n;
  }

  bool StartTag(
    std::size_t lt, Element& element, bool& selfClosing, std::size_t& pos, std::string& error) const
  {
    std::size_t i = lt + 1;
    const auto nameChar = [](char c)
    { return !isSpace(c) && c != '/' && c != '>' && c != '=' && c != '<'; };
    while (i < this->Size && nameChar(this->Data[i]))
    {
      ++i;
    }
    element.Name.assign(this->Data + lt + 1, i - lt - 1);
    if (element.Name.empty())
    {
      return this->Fail(error, lt, "element without a name");
    }
    while (true)
    {
      while (i < this->Size && isSpace(this->Data[i]))
      {
        ++i;
      }
      if (i >= this->Size)
      {
        return this->Fail(error, lt, "unterminated start tag <" + element.Name + ">");
      }
      if (this->Data[i] == '>')
      {
        pos = i + 1;
        return true;
      }
      if (this->Data[i] == '/')
      {
        if (i + 1 >= this->Size || this->Data[i + 1] != '>')
        {
          return this->Fail(error, i, "stray '/' in <" + element.Name + ">");
        }
        selfClosing = true;
        pos = i + 2;
        return true;
      }
      const std::size_t nameStart = i;
      while (i < this->Size && nameChar(this->Data[i]))
      {
        ++i;
      }
      std::string name(this->Data + nameStart, i - nameStart);
      while (i < this->Size && isSpace(this->Data[i]))
      {
        ++i;
      }
      if (name.empty() || i >= this->Size || this->Data[i] != '=')
      {
        return this->Fail(error, nameStart, "malformed attribute in <" + element.Name + ">");
      }
      ++i;
      while (i < this->Size && isSpace(this->Data[i]))
      {
        ++i;
      }
      if (i >= this->Size || (this->Data[i] != '"' && this->Data[i] != '\''))
      {
        return this->Fail(error, i, "attribute " + name + " has no quoted value");
      }
      const char quote = this->Data[i++];
      const std::size_t valueStart = i;
      while (i < this->Size && this->Data[i] != quote && this->Data[i] != '<')
      {
        ++i;
      }
      if (i >= this->Size || this->Data[i] != quote)
      {
        return this->Fail(error, valueStart, "attribute " + name + " is not terminated");
      }
      for (const auto& a : element.Attributes)
      {
        if (a.first == name)
        {
          return this->Fail(error, nameStart, "attribute " + name + " given twice");
        }
      }
      element.Attributes.emplace_back(
        name, decodeEntities(std::string(this->Data + valueStart, i - valueStart)));
      ++i;
    }
  }

  // The appended block runs from just past the '_' to the last </AppendedData>.
  bool Appended(std::size_t pos, bool underRoot, std::string& error)
  {
    if (!underRoot)
    {
      return this->Fail(error, pos, "AppendedData must be a child of VTKFile");
    }
    const std::string* encoding = this->Elements.back().Attribute("encoding");
    this->AppendedEncoding = encoding ? *encoding : "";
    if (this->AppendedEncoding != "raw" && this->AppendedEncoding != "base64")
    {
      return this->Fail(error, pos, "AppendedData encoding must be raw or base64");
    }
    while (pos < this->Size && isSpace(this->Data[pos]))
    {
      ++pos;
    }
    if (pos >= this->Size || this->Data[pos] != '_')
    {
      return this->Fail(error, pos, "AppendedData does not start with '_'");
    }
    const char tag[] = "</AppendedData>";
    const char* begin = this->Data + pos + 1;
    const char* end = this->Data + this->Size;
    const char* last = std::find_end(begin, end, tag, tag + sizeof(tag) - 1);
    if (last == end)
    {
      return this->Fail(error, pos, "AppendedData is not closed");
    }
    this->AppendedBegin = pos + 1;
    this->AppendedEnd = static_cast<std::size_t>(last - this->Data);
    return true;
  }
};

// --- attribute values -------------------------------------------------------------------------

bool parseInteger(const std::string& text, long long& value)
{
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i]))
  {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
  {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9')
  {
    return false;
  }
  unsigned long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
  {
    if (v > (std::numeric_limits<unsigned long long>::max() - 9) / 10)
    {
      return false;
    }
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  while (i < text.size() && isSpace(text[i]))
  {
    ++i;
  }
  if (i != text.size() ||
      v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
  {
    return false;
  }
  value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return true;
}

bool parseIntegers(const std::string& text, std::vector<long long>& values)
{
  values.clear();
  std::size_t i = 0;
  while (i < text.size())
  {
    while (i < text.size() && isSpace(text[i]))
    {
      ++i;
    }
    if (i >= text.size())
    {
      break;
    }
    std::size_t j = i;
    while (j < text.size() && !isSpace(text[j]))
    {
      ++j;
    }
    long long v = 0;
    if (!parseInteger(text.substr(i, j - i), v))
    {
      return false;
    }
    values.push_back(v);
    i = j;
  }
  return true;
}

// --- value types ------------------------------------------------------------------------------

struct WordType
{
  const char* Name;
  int Size; // 0 for strings
  bool Integer;
  bool Signed;
};

const WordType* findWordType(const std::string& name)
{
  static const WordType types[] = { { "Int8", 1, true, true }, { "UInt8", 1, true, false },
    { "Int16", 2, true, true }, { "UInt16", 2, true, false }, { "Int32", 4, true, true },
    { "UInt32", 4, true, false }, { "Int64", 8, true, true }, { "UInt64", 8, true, false },
    { "Float32", 4, false, true }, { "Float64", 8, false, true }, { "String", 0, false, false } };
  for (const auto& t : types)
  {
    if (name == t.Name)
    {
      return &t;
    }
  }
  return nullptr;
}

// True when TEXT is a number VTK's ASCII parser (a C++ stream) reads into a value of TYPE
// without failing: a decimal integer in the type's range, or a finite decimal float (no inf,
// nan or hexadecimal, which the stream refuses, leaving VTK on an error path that leaks).
bool isAsciiValue(const std::string& text, const WordType* type)
{
  if (type->Integer)
  {
    long long v = 0;
    if (!parseInteger(text, v))
    {
      return false;
    }
    if (!type->Signed)
    {
      return v >= 0 && (type->Size == 8 || v < (1LL << (8 * type->Size)));
    }
    return type->Size == 8 ||
           (v >= -(1LL << (8 * type->Size - 1)) && v < (1LL << (8 * type->Size - 1)));
  }
  std::size_t i = 0;
  const auto digits = [&]
  {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
      ++i;
    }
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
  {
    ++i;
  }
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.')
  {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0)
  {
    return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
  {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
      ++i;
    }
    if (digits() == 0)
    {
      return false;
    }
  }
  if (i != text.size())
  {
    return false;
  }
  const double v = std::strtod(text.c_str(), nullptr);
  const double largest =
    type->Size == 4 ? std::numeric_limits<float>::max() : std::numeric_limits<double>::max();
  return std::fabs(v) <= largest;
}

bool isSerialType(const std::string& type)
{
  return type == "ImageData" || type == "RectilinearGrid" || type == "StructuredGrid" ||
         type == "PolyData" || type == "UnstructuredGrid";
}

// --- the checker proper -----------------------------------------------------------------------

enum class Compressor
{
  None,
  ZLib,
  LZ4,
  LZMA
};

class Checker
{
public:
  Checker(const char* data, std::size_t size, bool cellValues)
    : Data(data)
    , Size(size)
    , CellValues(cellValues)
  {
  }

  bool Run(std::string& error, XMLVTKFileSummary& summary, const std::string& folder)
  {
    if (!this->Doc.Parse(this->Data, this->Size, error))
    {
      return false;
    }
    const Element& root = this->Doc.Elements[0];
    const std::string* type = root.Attribute("type");
    if (!type)
    {
      return this->Fail(error, "VTKFile has no type");
    }
    summary.Type = *type;
    if (!this->FileAttributes(root, error))
    {
      return false;
    }
    const std::string t = *type;
    const bool serial = isSerialType(t);
    const bool partitioned = t.size() > 1 && t[0] == 'P' && isSerialType(t.substr(1));
    if (!serial && !partitioned && t != "vtkMultiBlockDataSet")
    {
      return this->Fail(error, "unsupported VTK XML file type '" + t + "'");
    }
    const Element* body = nullptr;
    for (std::size_t child : root.Children)
    {
      const Element& e = this->Doc.Elements[child];
      if (e.Name == *type)
      {
        if (body)
        {
          return this->Fail(error, "more than one <" + *type + "> element");
        }
        body = &e;
      }
    }
    if (!body)
    {
      return this->Fail(error, "no <" + *type + "> element");
    }
    if (serial)
    {
      return this->Serial(t, *body, error);
    }
    if (partitioned)
    {
      return this->Partitioned(t, *body, error, summary, folder);
    }
    return this->MultiBlock(*body, error, summary, folder, 0);
  }

private:
  const char* Data;
  std::size_t Size;
  bool CellValues;
  // Set while an array's last value is all that is wanted (binary data only).
  bool LastOnly = false;
  Document Doc;
  int HeaderSize = 4;
  bool Swap = false;
  Compressor Compression = Compressor::None;
  std::string Where;

  bool Fail(std::string& error, const std::string& what) const
  {
    error = this->Where.empty() ? what : this->Where + ": " + what;
    return false;
  }

  std::vector<const Element*> Children(const Element& parent, const char* name) const
  {
    std::vector<const Element*> out;
    for (std::size_t child : parent.Children)
    {
      if (this->Doc.Elements[child].Name == name)
      {
        out.push_back(&this->Doc.Elements[child]);
      }
    }
    return out;
  }

  // Every child of an attribute group, in file order: VTK's readers take each nested element
  // of PointData, CellData and FieldData for an array (DataArray, or Array for strings),
  // whatever its name, so each must be a well-formed one.
  std::vector<const Element*> DataArrays(const Element& parent) const
  {
    std::vector<const Element*> out;
    for (std::size_t child : parent.Children)
    {
      out.push_back(&this->Doc.Elements[child]);
    }
    return out;
  }

  bool FileAttributes(const Element& root, std::string& error)
  {
    const std::string* order = root.Attribute("byte_order");
    const bool little = !order || *order == "LittleEndian";
    if (order && *order != "LittleEndian" && *order != "BigEndian")
    {
      return this->Fail(error, "byte_order must be LittleEndian or BigEndian");
    }
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    this->Swap = little != (first == 1);
    const std::string* header = root.Attribute("header_type");
    if (header && *header != "UInt32" && *header != "UInt64")
    {
      return this->Fail(error, "header_type must be UInt32 or UInt64");
    }
    this->HeaderSize = header && *header == "UInt64" ? 8 : 4;
    const std::string* compressor = root.Attribute("compressor");
    if (!compressor || compressor->empty())
    {
      this->Compression = Compressor::None;
    }
    else if (*compressor == "vtkZLibDataCompressor")
    {
      this->Compression = Compressor::ZLib;
    }
    else if (*compressor == "vtkLZ4DataCompressor")
    {
      this->Compression = Compressor::LZ4;
    }
    else if (*compressor == "vtkLZMADataCompressor")
    {
      this->Compression = Compressor::LZMA;
    }
    else
    {
      return this->Fail(error, "unknown compressor '" + *compressor + "'");
    }
    return true;
  }

  // --- serial datasets ---

  bool Extent(const Element& e, const char* name, int extent[6], std::string& error) const
  {
    const std::string* text = e.Attribute(name);
    std::vector<long long> values;
    if (!text || !parseIntegers(*text, values) || values.size() != 6)
    {
      return this->Fail(error, std::string("<") + e.Name + "> needs a " + name + " of 6 integers");
    }
    for (int i = 0; i < 3; ++i)
    {
      const long long lo = values[2 * i];
      const long long hi = values[2 * i + 1];
      // An empty extent (hi = lo - 1) is allowed; anything beyond an int's range is not.
      if (lo < -(1LL << 30) || hi > (1LL << 30) || hi < lo - 1)
      {
        return this->Fail(error, std::string(name) + " " + *text + " is not a valid extent");
      }
      extent[2 * i] = static_cast<int>(lo);
      extent[2 * i + 1] = static_cast<int>(hi);
    }
    return true;
  }

  bool Count(const Element& e, const char* name, long long& value, std::string& error) const
  {
    const std::string* text = e.Attribute(name);
    value = 0;
    if (!text)
    {
      return true;
    }
    if (!parseInteger(*text, value) || value < 0)
    {
      return this->Fail(error, std::string(name) + " '" + *text + "' is not a count");
    }
    return true;
  }

  bool Serial(const std::string& type, const Element& body, std::string& error)
  {
    int whole[6] = { 0, -1, 0, -1, 0, -1 };
    const bool structured = type != "PolyData" && type != "UnstructuredGrid";
    if (structured && !this->Extent(body, "WholeExtent", whole, error))
    {
      return false;
    }
    for (const Element* field : this->Children(body, "FieldData"))
    {
      if (!this->FieldData(*field, error))
      {
        return false;
      }
    }
    int index = 0;
    for (const Element* piece : this->Children(body, "Piece"))
    {
      this->Where = "piece " + std::to_string(index++);
      long long points = 0;
      long long cells = 0;
      bool ok = true;
      if (structured)
      {
        int extent[6];
        ok = this->Extent(*piece, "Extent", extent, error);
        for (int i = 0; ok && i < 3; ++i)
        {
          // VTK's readers fail on an empty piece, and leak its arrays on the way out.
          if (extent[2 * i + 1] < extent[2 * i])
          {
            ok = this->Fail(error, "Extent is empty");
          }
          else if (extent[2 * i] < whole[2 * i] || extent[2 * i + 1] > whole[2 * i + 1])
          {
            ok = this->Fail(error, "Extent lies outside the WholeExtent");
          }
        }
        if (ok)
        {
          points = vtkStructuredData::GetNumberOfPoints(extent);
          cells = vtkStructuredData::GetNumberOfCells(extent);
          if (type == "RectilinearGrid")
          {
            ok = this->Coordinates(*piece, extent, error);
          }
          else if (type == "StructuredGrid")
          {
            ok = this->Points(*piece, points, error);
          }
        }
      }
      else
      {
        ok = this->Count(*piece, "NumberOfPoints", points, error) &&
             this->Points(*piece, points, error);
        if (ok && type == "UnstructuredGrid")
        {
          ok = this->Count(*piece, "NumberOfCells", cells, error) &&
               this->UnstructuredCells(*piece, points, cells, error);
        }
        else if (ok)
        {
          static const std::pair<const char*, const char*> kinds[] = { { "Verts", "NumberOfVerts" },
            { "Lines", "NumberOfLines" }, { "Strips", "NumberOfStrips" },
            { "Polys", "NumberOfPolys" } };
          for (const auto& kind : kinds)
          {
            long long n = 0;
            ok = ok && this->Count(*piece, kind.second, n, error) &&
                 this->PolyCells(*piece, kind.first, points, n, error);
            cells += n;
          }
        }
      }
      ok = ok && this->Attributes(*piece, "PointData", points, error) &&
           this->Attributes(*piece, "CellData", cells, error);
      if (!ok)
      {
        return false;
      }
    }
    this->Where.clear();
    return true;
  }

  bool Points(const Element& piece, long long points, std::string& error)
  {
    const auto groups = this->Children(piece, "Points");
    if (groups.size() > 1)
    {
      return this->Fail(error, "more than one <Points>");
    }
    if (groups.empty())
    {
      return points == 0 ||
             this->Fail(error, "no <Points> for " + std::to_string(points) + " points");
    }
    const auto arrays = this->Children(*groups[0], "DataArray");
    if (arrays.size() != 1 || groups[0]->Children.size() != 1)
    {
      return this->Fail(error, "<Points> must hold one DataArray");
    }
    return this->Array(*arrays[0], points, 3, nullptr, error);
  }

  bool Coordinates(const Element& piece, const int extent[6], std::string& error)
  {
    const auto groups = this->Children(piece, "Coordinates");
    const auto arrays =
      groups.size() == 1 ? this->Children(*groups[0], "DataArray") : std::vector<const Element*>();
    if (arrays.size() != 3 || groups[0]->Children.size() != 3)
    {
      return this->Fail(error, "a rectilinear piece needs <Coordinates> with three DataArrays");
    }
    for (int i = 0; i < 3; ++i)
    {
      if (!this->Array(*arrays[i], extent[2 * i + 1] - extent[2 * i] + 1, 1, nullptr, error))
      {
        return false;
      }
    }
    return true;
  }

  bool Attributes(const Element& piece, const char* group, long long tuples, std::string& error)
  {
    for (const Element* data : this->Children(piece, group))
    {
      for (const Element* array : this->DataArrays(*data))
      {
        if (!this->Array(*array, tuples, -1, nullptr, error))
        {
          return false;
        }
      }
    }
    return true;
  }

  bool FieldData(const Element& field, std::string& error)
  {
    for (const Element* array : this->DataArrays(field))
    {
      long long tuples = 0;
      if (!array->Attribute("NumberOfTuples"))
      {
        return this->Fail(error, "a field data array needs NumberOfTuples");
      }
      if (!this->Count(*array, "NumberOfTuples", tuples, error) ||
          !this->Array(*array, tuples, -1, nullptr, error))
      {
        return false;
      }
    }
    return true;
  }

  const Element* NamedArray(const Element& group, const char* name) const
  {
    for (const Element* array : this->Children(group, "DataArray"))
    {
      const std::string* n = array->Attribute("Name");
      if (n && *n == name)
      {
        return array;
      }
    }
    return nullptr;
  }

  // Offsets are the end of each cell in the connectivity: never decreasing, from zero on.
  bool Offsets(const Element& array, long long cells, std::vector<int>& sizes, long long& total,
    std::string& error)
  {
    sizes.clear();
    long long previous = 0;
    if (!this->CellValues)
    {
      // Only the last offset matters before reading: VTK sizes the connectivity it reads by it.
      // The order of the others is checked on what the reader made.
      this->LastOnly = true;
      const bool ok = this->Array(
        array, cells, 1,
        [&](long long v) { return (previous = v) >= 0 || this->Fail(error, "negative offset"); },
        error);
      this->LastOnly = false;
      total = previous;
      return ok;
    }
    sizes.reserve(static_cast<std::size_t>(std::min<long long>(cells, 1 << 24)));
    const auto use = [&](long long v)
    {
      if (v < previous || v - previous > std::numeric_limits<int>::max())
      {
        return this->Fail(error, "cell offsets must never decrease");
      }
      sizes.push_back(static_cast<int>(v - previous));
      previous = v;
      return true;
    };
    if (!this->Array(array, cells, 1, use, error))
    {
      return false;
    }
    total = previous;
    return true;
  }

  bool Connectivity(const Element& array, long long total, long long points, std::string& error)
  {
    const auto use = [&](long long v)
    {
      return (v >= 0 && v < points) || this->Fail(error, "cell names point " + std::to_string(v) +
                                                           " of " + std::to_string(points));
    };
    return this->Array(array, total, 1, this->CellValues ? ValueUse(use) : ValueUse(), error);
  }

  bool CellArrays(const Element& group, long long cells, long long points, std::vector<int>& sizes,
    std::string& error)
  {
    const Element* offsets = this->NamedArray(group, "offsets");
    const Element* connectivity = this->NamedArray(group, "connectivity");
    if (!offsets || !connectivity)
    {
      return this->Fail(error, "<" + group.Name + "> needs connectivity and offsets arrays");
    }
    long long total = 0;
    return this->Offsets(*offsets, cells, sizes, total, error) &&
           this->Connectivity(*connectivity, total, points, error);
  }

  bool UnstructuredCells(
    const Element& piece, long long points, long long cells, std::string& error)
  {
    const auto groups = this->Children(piece, "Cells");
    if (groups.size() > 1 || (groups.empty() && cells > 0))
    {
      return this->Fail(error, "a piece with cells needs one <Cells>");
    }
    if (groups.empty())
    {
      return true;
    }
    const Element* types = this->NamedArray(*groups[0], "types");
    if (!types)
    {
      return this->Fail(error, "<Cells> needs a types array");
    }
    std::vector<int> sizes;
    std::vector<long long> faceEnds;
    if (!this->CellArrays(*groups[0], cells, points, sizes, error) ||
        !this->PolyhedronFaces(*groups[0], cells, points, faceEnds, error))
    {
      return false;
    }
    std::size_t cell = 0;
    const auto use = [&](long long v)
    {
      std::string why;
      const bool faces = cell < faceEnds.size() && faceEnds[cell] >= 0;
      if ((CellTypeRules::Of(v).Kind == CellTypeRules::Size::Polyhedron) != faces)
      {
        return this->Fail(error, "cell " + std::to_string(cell) + " of type " + std::to_string(v) +
                                   (faces ? " has faces" : " is a polyhedron without faces"));
      }
      const long long size = cell < sizes.size() ? sizes[cell] : -1;
      return CellTypeRules::CheckSize(static_cast<long long>(cell++), v, size, why) ||
             this->Fail(error, why);
    };
    return this->Array(*types, cells, 1, this->CellValues ? ValueUse(use) : ValueUse(), error);
  }

  // The faces and faceoffsets arrays of polyhedron cells: each cell's face offset (-1 for a cell
  // without faces) ends its face stream in faces (ENDS), and every stream is whole and names
  // existing points.
  bool PolyhedronFaces(const Element& group, long long cells, long long points,
    std::vector<long long>& ends, std::string& error)
  {
    const Element* faces = this->NamedArray(group, "faces");
    const Element* offsets = this->NamedArray(group, "faceoffsets");
    if (!faces || !offsets)
    {
      return (!faces && !offsets) ||
             this->Fail(error, "<Cells> needs both faces and faceoffsets arrays");
    }
    long long total = 0;
    const auto end = [&](long long v)
    {
      if (v != -1 && v <= total)
      {
        return this->Fail(error, "face offsets must grow, or be -1 for a cell without faces");
      }
      ends.push_back(v);
      total = std::max(total, v);
      return true;
    };
    std::size_t cell = 0;
    long long at = 0;
    long long start = 0;
    PolyhedronFaceStream stream;
    const auto take = [&](long long v)
    {
      if (at++ == start)
      {
        while (cell < ends.size() && ends[cell] < 0)
        {
          ++cell;
        }
        if (cell == ends.size())
        {
          return this->Fail(error, "faces holds more values than its offsets");
        }
        stream.Begin(ends[cell] - start);
      }
      stream.Take(v);
      if (at < ends[cell])
      {
        return true;
      }
      const PolyhedronFaceStream::Fault fault = stream.End();
      start = ends[cell];
      if (fault == PolyhedronFaceStream::Fault::None && stream.MaxId() < points)
      {
        ++cell;
        return true;
      }
      const std::string what = fault != PolyhedronFaceStream::Fault::None
                                 ? PolyhedronFaceStream::Describe(fault)
                                 : "a face naming point " + std::to_string(stream.MaxId()) +
                                     " of " + std::to_string(points);
      return this->Fail(error, "cell " + std::to_string(cell) + " is a polyhedron with " + what);
    };
    return this->Array(*offsets, cells, 1, ValueUse(end), error) &&
           this->Array(*faces, total, 1, ValueUse(take), error);
  }

  bool PolyCells(
    const Element& piece, const char* kind, long long points, long long cells, std::string& error)
  {
    const auto groups = this->Children(piece, kind);
    if (groups.size() > 1 || (groups.empty() && cells > 0))
    {
      return this->Fail(error, std::string("a piece with ") + kind + " needs one <" + kind + ">");
    }
    std::vector<int> sizes;
    return groups.empty() || this->CellArrays(*groups[0], cells, points, sizes, error);
  }

  // --- one DataArray ---

  using ValueUse = std::function<bool(long long)>;

  // Checks ARRAY against TUPLES tuples (of COMPONENTS, or whatever it declares when -1): its
  // type, format and the size of its data. USE, when given, sees every value, which must then
  // be integers.
  bool Array(const Element& array, long long tuples, long long components, const ValueUse& use,
    std::string& error)
  {
    const std::string* name = array.Attribute("Name");
    const std::string label = "array '" + (name ? *name : std::string()) + "'";
    const std::string* typeName = array.Attribute("type");
    const WordType* type = typeName ? findWordType(*typeName) : nullptr;
    if (!type)
    {
      return this->Fail(error, label + ": unsupported type '" + (typeName ? *typeName : "") + "'");
    }
    if (use && !type->Integer)
    {
      return this->Fail(error, label + " must hold integers");
    }
    long long declared = 1;
    if (array.Attribute("NumberOfComponents") &&
        (!this->Count(array, "NumberOfComponents", declared, error) || declared < 1 ||
          static_cast<std::uint64_t>(declared) > MaxComponents))
    {
      return this->Fail(error,
        label + ": NumberOfComponents must be between 1 and " + std::to_string(MaxComponents));
    }
    if (components > 0 && declared != components)
    {
      return this->Fail(error, label + " must have " + std::to_string(components) + " components");
    }
    std::uint64_t values = 0;
    if (tuples < 0 ||
        __builtin_mul_overflow(
          static_cast<std::uint64_t>(tuples), static_cast<std::uint64_t>(declared), &values) ||
        values > (std::numeric_limits<std::uint64_t>::max() >> 4))
    {
      return this->Fail(error, label + ": too many values");
    }
    const std::string* format = array.Attribute("format");
    if (!format)
    {
      return this->Fail(error, label + " has no format");
    }
    this->Label = label;
    // VTK's reader stores every string the data holds, past the end of the array when there
    // are more than its tuples: string data is decoded as bytes and its strings are counted.
    static const WordType stringBytes = { "String", 1, true, false };
    std::uint64_t strings = 0;
    const ValueUse countStrings = [&](long long v)
    {
      strings += v == 0;
      return strings <= values || this->Fail(error, label + " holds more strings than its " +
                                                      std::to_string(values) + " values");
    };
    const bool isString = type->Size == 0;
    const ValueUse& effectiveUse = isString ? countStrings : use;
    if (isString)
    {
      type = &stringBytes;
    }
    // VTK's reader also asks for string data until it has them all, reading past the end of the
    // data (and of compressed blocks that are not there) when there are fewer: exactly as many.
    const auto allStrings = [&]
    {
      return !isString || strings == values ||
             this->Fail(error, label + " holds " + std::to_string(strings) + " strings, not " +
                                 std::to_string(values));
    };
    if (*format == "ascii")
    {
      return this->Ascii(array, isString ? AnySize : values, type, effectiveUse, error) &&
             allStrings();
    }
    if (*format != "binary" && *format != "appended")
    {
      return this->Fail(error, label + ": unknown format '" + *format + "'");
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    bool base64 = true;
    if (*format == "binary")
    {
      std::size_t b = array.ContentBegin;
      std::size_t e = array.DataEnd;
      while (b < e && isSpace(this->Data[b]))
      {
        ++b;
      }
      while (e > b && isSpace(this->Data[e - 1]))
      {
        --e;
      }
      begin = this->Data + b;
      end = this->Data + e;
    }
    else
    {
      long long offset = -1;
      if (this->Doc.AppendedBegin == npos)
      {
        return this->Fail(error, label + " is appended but the file has no AppendedData");
      }
      if (!array.Attribute("offset") || !this->Count(array, "offset", offset, error) ||
          static_cast<std::uint64_t>(offset) >= this->Doc.AppendedEnd - this->Doc.AppendedBegin)
      {
        return this->Fail(error, label + ": offset lies outside the appended data");
      }
      begin = this->Data + this->Doc.AppendedBegin + offset;
      end = this->Data + this->Doc.AppendedEnd;
      base64 = this->Doc.AppendedEncoding == "base64";
    }
    const std::uint64_t bytes =
      isString ? AnySize : values * static_cast<std::uint64_t>(type->Size);
    return this->Binary(begin, end, base64, type, bytes, effectiveUse, error) && allStrings();
  }

  // A byte or value count that is not checked (string data).
  static constexpr std::uint64_t AnySize = std::numeric_limits<std::uint64_t>::max();

  std::string Label;

  bool Ascii(const Element& array, std::uint64_t values, const WordType* type, const ValueUse& use,
    std::string& error)
  {
    const char* p = this->Data + array.ContentBegin;
    const char* end = this->Data + array.DataEnd;
    std::uint64_t count = 0;
    std::string token;
    while (p < end && count < values)
    {
      while (p < end && isSpace(*p))
      {
        ++p;
      }
      const char* start = p;
      while (p < end && !isSpace(*p))
      {
        ++p;
      }
      if (start == p)
      {
        break;
      }
      token.assign(start, p);
      if (!isAsciiValue(token, type))
      {
        return this->Fail(
          error, this->Label + ": '" + token + "' is not a " + type->Name + " value");
      }
      long long v = 0;
      if (use && (!parseInteger(token, v) || !use(v)))
      {
        return false;
      }
      ++count;
    }
    // Strings are written as their character codes, so their count is not the tuple count.
    if (values != AnySize && count < values)
    {
      return this->Fail(error,
        this->Label + " holds " + std::to_string(count) + " values, not " + std::to_string(values));
    }
    return true;
  }

  long long Value(const unsigned char* p, const WordType* type) const
  {
    const std::uint64_t raw = this->Word8(p, type->Size);
    if (!type->Signed)
    {
      return raw > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
               ? -1
               : static_cast<long long>(raw);
    }
    const int shift = 64 - 8 * type->Size;
    return static_cast<long long>(raw << shift) >> shift;
  }

  std::uint64_t Word8(const unsigned char* p, int size) const
  {
    unsigned char b[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    std::memcpy(b, p, static_cast<std::size_t>(size));
    if (this->Swap)
    {
      std::reverse(b, b + size);
    }
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i)
    {
      v = (v << 8) | b[i];
    }
    return v;
  }

  // Decodes base64 from P (no further than END) into exactly BYTES bytes, leaving P past the
  // characters it used. False when there are not enough characters.
  static bool Decode64(
    const char*& p, const char* end, std::uint64_t bytes, std::vector<unsigned char>& out)
  {
    const std::uint64_t chars = (bytes + 2) / 3 * 4;
    if (static_cast<std::uint64_t>(end - p) < chars)
    {
      return false;
    }
    out.resize(static_cast<std::size_t>(chars / 4 * 3));
    const std::size_t n =
      vtkBase64Utilities::DecodeSafely(reinterpret_cast<const unsigned char*>(p),
        static_cast<std::size_t>(chars), out.data(), out.size());
    if (n < bytes)
    {
      return false;
    }
    out.resize(static_cast<std::size_t>(bytes));
    p += chars;
    return true;
  }

  bool Feed(const unsigned char* bytes, std::size_t n, const WordType* type, const ValueUse& use,
    std::vector<unsigned char>& carry)
  {
    const std::size_t size = static_cast<std::size_t>(type->Size);
    std::size_t i = 0;
    if (!carry.empty())
    {
      while (carry.size() < size && i < n)
      {
        carry.push_back(bytes[i++]);
      }
      if (carry.size() < size)
      {
        return true;
      }
      if (!use(this->Value(carry.data(), type)))
      {
        return false;
      }
      carry.clear();
    }
    for (; i + size <= n; i += size)
    {
      if (!use(this->Value(bytes + i, type)))
      {
        return false;
      }
    }
    carry.assign(bytes + i, bytes + n);
    return true;
  }

  bool Binary(const char* begin, const char* end, bool base64, const WordType* type,
    std::uint64_t bytes, const ValueUse& use, std::string& error)
  {
    const int hs = this->HeaderSize;
    std::vector<unsigned char> buffer;
    const char* p = begin;
    const auto header = [&](std::uint64_t count, std::vector<unsigned char>& into) -> bool
    {
      if (base64)
      {
        return Decode64(p, end, count * static_cast<std::uint64_t>(hs), into);
      }
      if (static_cast<std::uint64_t>(end - p) / static_cast<std::uint64_t>(hs) < count)
      {
        return false;
      }
      into.assign(reinterpret_cast<const unsigned char*>(p),
        reinterpret_cast<const unsigned char*>(p) + count * hs);
      p += count * hs;
      return true;
    };
    const auto truncated = [&] { return this->Fail(error, this->Label + ": data is truncated"); };
    std::vector<unsigned char> carry;
    if (this->Compression == Compressor::None)
    {
      std::vector<unsigned char> head;
      std::uint64_t size = 0;
      const unsigned char* data = nullptr;
      if (base64)
      {
        // Header and data are one base64 stream: decode the header's group, then all of it.
        const char* q = p;
        if (!Decode64(q, end, static_cast<std::uint64_t>(hs), head))
        {
          return truncated();
        }
        size = this->Word8(head.data(), hs);
        if (size > static_cast<std::uint64_t>(end - p))
        {
          return truncated();
        }
        if (!Decode64(p, end, static_cast<std::uint64_t>(hs) + size, buffer))
        {
          return truncated();
        }
        data = buffer.data() + hs;
      }
      else
      {
        if (!header(1, head))
        {
          return truncated();
        }
        size = this->Word8(head.data(), hs);
        if (size > static_cast<std::uint64_t>(end - p))
        {
          return truncated();
        }
        data = reinterpret_cast<const unsigned char*>(p);
      }
      if (bytes != AnySize && size != bytes)
      {
        return this->Fail(error,
          this->Label + " holds " + std::to_string(size) + " bytes, not " + std::to_string(bytes));
      }
      if (use && this->LastOnly && type->Size != 0)
      {
        const std::size_t skip = size >= static_cast<std::uint64_t>(type->Size)
                                   ? static_cast<std::size_t>(size) - type->Size
                                   : 0;
        return this->Feed(data + skip, static_cast<std::size_t>(size) - skip, type, use, carry);
      }
      return !use || this->Feed(data, static_cast<std::size_t>(size), type, use, carry);
    }
    std::vector<unsigned char> head;
    const char* start = p;
    if (!header(3, head))
    {
      return truncated();
    }
    const std::uint64_t blocks = this->Word8(head.data(), hs);
    const std::uint64_t blockSize = this->Word8(head.data() + hs, hs);
    const std::uint64_t lastSize = this->Word8(head.data() + 2 * hs, hs);
    if (blocks > static_cast<std::uint64_t>(end - p) / static_cast<std::uint64_t>(hs))
    {
      return truncated();
    }
    p = start;
    if (!header(3 + blocks, head))
    {
      return truncated();
    }
    std::uint64_t total = 0;
    if (blocks > 0)
    {
      total = lastSize == 0 ? blocks * blockSize : (blocks - 1) * blockSize + lastSize;
    }
    if (lastSize > blockSize || (blocks > 0 && blockSize > (1ULL << 40)) ||
        (blocks > 1 && total / blocks > blockSize) ||
        (blockSize > std::max<std::uint64_t>(total, 1u << 20)))
    {
      return this->Fail(error, this->Label + ": inconsistent compression header");
    }
    if (bytes != AnySize && total != bytes)
    {
      return this->Fail(error,
        this->Label + " holds " + std::to_string(total) + " bytes, not " + std::to_string(bytes));
    }
    std::vector<std::uint64_t> sizes(static_cast<std::size_t>(blocks));
    std::uint64_t compressed = 0;
    for (std::uint64_t i = 0; i < blocks; ++i)
    {
      sizes[i] = this->Word8(head.data() + (3 + i) * hs, hs);
      if (sizes[i] > static_cast<std::uint64_t>(end - begin))
      {
        return truncated();
      }
      compressed += sizes[i];
    }
    // Deflate expands at most about 1032:1, LZ4 255:1; LZMA gets far more from runs of one
    // byte but still a bounded ratio. A block that claims more than this is a lie.
    const std::uint64_t ratio = this->Compression == Compressor::ZLib  ? 1100
                                : this->Compression == Compressor::LZ4 ? 260
                                                                       : 1u << 16;
    if (total > compressed * ratio + 64 * blocks)
    {
      return this->Fail(error, this->Label + ": compressed sizes cannot hold the data");
    }
    const unsigned char* data = nullptr;
    if (base64)
    {
      if (!Decode64(p, end, compressed, buffer))
      {
        return truncated();
      }
      data = buffer.data();
    }
    else
    {
      if (compressed > static_cast<std::uint64_t>(end - p))
      {
        return truncated();
      }
      data = reinterpret_cast<const unsigned char*>(p);
    }
    // Every block is inflated, values wanted or not: VTK's reader fails on a block that does not
    // inflate to its size, and leaks the arrays it made on the way out.
    vtkSmartPointer<vtkDataCompressor> decompressor;
    switch (this->Compression)
    {
      case Compressor::ZLib:
        decompressor = vtkSmartPointer<vtkZLibDataCompressor>::New();
        break;
      case Compressor::LZ4:
        decompressor = vtkSmartPointer<vtkLZ4DataCompressor>::New();
        break;
      default:
        decompressor = vtkSmartPointer<vtkLZMADataCompressor>::New();
        break;
    }
    // A block that does not inflate is this check's finding, not VTK's message to print.
    vtkNew<vtkCallbackCommand> quiet;
    decompressor->AddObserver(vtkCommand::ErrorEvent, quiet);
    decompressor->AddObserver(vtkCommand::WarningEvent, quiet);
    std::vector<unsigned char> block;
    std::uint64_t at = 0;
    // The last value alone is in the last block when blocks hold whole values.
    const std::uint64_t fed =
      this->LastOnly && blocks > 1 && type->Size != 0 && blockSize % type->Size == 0 ? blocks - 1
                                                                                     : 0;
    for (std::uint64_t i = 0; i < blocks; ++i)
    {
      const std::uint64_t want = (i + 1 == blocks && lastSize != 0) ? lastSize : blockSize;
      block.resize(static_cast<std::size_t>(want));
      const std::size_t got = decompressor->Uncompress(
        data + at, static_cast<std::size_t>(sizes[i]), block.data(), block.size());
      if (got != want)
      {
        return this->Fail(
          error, this->Label + ": block " + std::to_string(i) + " does not decompress to its size");
      }
      at += sizes[i];
      if (use && i >= fed && !this->Feed(block.data(), block.size(), type, use, carry))
      {
        return false;
      }
    }
    return true;
  }

  // --- index files ---

  bool PiecePath(const std::string& source, const std::string& folder, std::string& resolved,
    std::string& error) const
  {
    if (source.empty())
    {
      return this->Fail(error, "a piece names no file");
    }
    if (source[0] == '/' || source[0] == '\\' || (source.size() > 1 && source[1] == ':'))
    {
      return this->Fail(error, "piece '" + source + "' is an absolute path");
    }
    std::size_t start = 0;
    while (start <= source.size())
    {
      std::size_t slash = source.find_first_of("/\\", start);
      if (slash == npos)
      {
        slash = source.size();
      }
      if (source.compare(start, slash - start, "..") == 0 && slash - start == 2)
      {
        return this->Fail(error, "piece '" + source + "' leaves the folder of the file");
      }
      start = slash + 1;
    }
    resolved = folder.empty() ? source : folder + "/" + source;
    if (!folder.empty() && !isExistingRegularFile(resolved))
    {
      return this->Fail(error, "piece '" + source + "' is missing");
    }
    return true;
  }

  bool Partitioned(const std::string& type, const Element& body, std::string& error,
    XMLVTKFileSummary& summary, const std::string& folder)
  {
    const bool structured = type != "PPolyData" && type != "PUnstructuredGrid";
    int whole[6] = { 0, -1, 0, -1, 0, -1 };
    if (structured)
    {
      if (!this->Extent(body, "WholeExtent", whole, error))
      {
        return false;
      }
      std::copy(whole, whole + 6, summary.WholeExtent.begin());
    }
    for (const Element* piece : this->Children(body, "Piece"))
    {
      const std::string* source = piece->Attribute("Source");
      std::string resolved;
      if (!this->PiecePath(source ? *source : std::string(), folder, resolved, error))
      {
        return false;
      }
      int extent[6];
      if (structured && !this->Extent(*piece, "Extent", extent, error))
      {
        return false;
      }
      summary.Pieces.push_back(resolved);
    }
    return true;
  }

  bool MultiBlock(const Element& block, std::string& error, XMLVTKFileSummary& summary,
    const std::string& folder, int depth)
  {
    for (std::size_t child : block.Children)
    {
      const Element& e = this->Doc.Elements[child];
      if (e.Name == "DataSet")
      {
        const std::string* file = e.Attribute("file");
        std::string resolved;
        if (file && !file->empty())
        {
          if (!this->PiecePath(*file, folder, resolved, error))
          {
            return false;
          }
          summary.Pieces.push_back(resolved);
        }
      }
      else if ((e.Name == "Block" || e.Name == "Piece") &&
               !this->MultiBlock(e, error, summary, folder, depth + 1))
      {
        return false;
      }
    }
    return true;
  }
};

} // namespace

bool XMLVTKFileChecker::LooksLikeXML(const char* data, std::size_t size)
{
  const std::string head(data, std::min<std::size_t>(size, 4096));
  std::size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (true)
  {
    while (i < head.size() && isSpace(head[i]))
    {
      ++i;
    }
    if (head.compare(i, 2, "<?") == 0 || head.compare(i, 4, "<!--") == 0)
    {
      const char* terminator = head[i + 1] == '?' ? "?>" : "-->";
      const std::size_t close = head.find(terminator, i);
      if (close == npos)
      {
        return false;
      }
      i = close + std::strlen(terminator);
      continue;
    }
    return head.compare(i, 8, "<VTKFile") == 0;
  }
}

bool XMLVTKFileChecker::CheckBuffer(const char* data, std::size_t size, std::string& error,
  XMLVTKFileSummary* summary, const std::string& folder, const XMLVTKCheckOptions& options)
{
  XMLVTKFileSummary local;
  XMLVTKFileSummary& out = summary ? *summary : local;
  out = XMLVTKFileSummary();
  if (!data || size == 0)
  {
    error = "file is empty";
    return false;
  }
  Checker checker(data, size, options.CellValues);
  return checker.Run(error, out, folder);
}

bool XMLVTKFileChecker::IsSerialType(const std::string& type)
{
  return isSerialType(type);
}

bool XMLVTKFileChecker::Check(const std::string& path, std::string& error,
  XMLVTKFileSummary* summary, const XMLVTKCheckOptions& options)
{
  XMLVTKFileSummary local;
  XMLVTKFileSummary& out = summary ? *summary : local;
  std::string folder = vtksys::SystemTools::GetFilenamePath(path);
  if (folder.empty())
  {
    folder = ".";
  }
  {
    QFile file;
    const char* data = nullptr;
    std::size_t size = 0;
    if (!mapRegularFile(path, file, data, size, error) ||
        !CheckBuffer(data, size, error, &out, folder, options))
    {
      return false;
    }
  }
  const bool partitioned =
    out.Type.size() > 1 && out.Type[0] == 'P' && isSerialType(out.Type.substr(1));
  for (std::size_t p = 0; options.CheckPieces && p < out.Pieces.size(); ++p)
  {
    const std::string& piece = out.Pieces[p];
    QFile file;
    const char* data = nullptr;
    std::size_t size = 0;
    XMLVTKFileSummary inner;
    const std::string name = vtksys::SystemTools::GetFilenameName(piece);
    if (!mapRegularFile(piece, file, data, size, error) ||
        !CheckBuffer(data, size, error, &inner, std::string(), options))
    {
      error = "piece '" + name + "': " + error;
      return false;
    }
    // Pieces are serial datasets, of the partitioned file's own type; a block may be any.
    if (!isSerialType(inner.Type) || (partitioned && inner.Type != out.Type.substr(1)))
    {
      error = "piece '" + name + "' holds " + inner.Type + ", not a serial " +
              (partitioned ? out.Type.substr(1) : std::string("dataset"));
      return false;
    }
  }
  return true;
}

namespace
{

// Every id of CELLS below POINTS; SIZES, when given, gets each cell's point count.
template<typename Offset, typename Id>
bool checkIds(const Offset* offsets, const Id* ids, vtkIdType cells, vtkIdType points,
  std::vector<int>* sizes, std::string& error)
{
  for (vtkIdType c = 0; c < cells; ++c)
  {
    if (offsets[c + 1] < offsets[c])
    {
      error = "cell offsets must never decrease";
      return false;
    }
    for (Offset k = offsets[c]; k < offsets[c + 1]; ++k)
    {
      if (ids[k] < 0 || ids[k] >= points)
      {
        error = "cell " + std::to_string(c) + " names point " + std::to_string(ids[k]) + " of " +
                std::to_string(points);
        return false;
      }
    }
    if (sizes)
    {
      sizes->push_back(static_cast<int>(offsets[c + 1] - offsets[c]));
    }
  }
  return true;
}

bool checkCellArray(
  vtkCellArray* cells, vtkIdType points, std::vector<int>* sizes, std::string& error)
{
  if (!cells || cells->GetNumberOfCells() == 0)
  {
    return true;
  }
  if (cells->IsStorage64Bit())
  {
    return checkIds(cells->GetOffsetsArray64()->GetPointer(0),
      cells->GetConnectivityArray64()->GetPointer(0), cells->GetNumberOfCells(), points, sizes,
      error);
  }
  return checkIds(cells->GetOffsetsArray32()->GetPointer(0),
    cells->GetConnectivityArray32()->GetPointer(0), cells->GetNumberOfCells(), points, sizes,
    error);
}

} // namespace

bool XMLVTKFileChecker::CheckCellValues(vtkDataSet* data, std::string& error)
{
  if (auto* poly = vtkPolyData::SafeDownCast(data))
  {
    const vtkIdType points = poly->GetNumberOfPoints();
    return checkCellArray(poly->GetVerts(), points, nullptr, error) &&
           checkCellArray(poly->GetLines(), points, nullptr, error) &&
           checkCellArray(poly->GetPolys(), points, nullptr, error) &&
           checkCellArray(poly->GetStrips(), points, nullptr, error);
  }
  auto* grid = vtkUnstructuredGrid::SafeDownCast(data);
  if (!grid || !grid->GetCells())
  {
    return true;
  }
  std::vector<int> sizes;
  sizes.reserve(static_cast<std::size_t>(grid->GetNumberOfCells()));
  if (!checkCellArray(grid->GetCells(), grid->GetNumberOfPoints(), &sizes, error))
  {
    return false;
  }
  vtkUnsignedCharArray* types = grid->GetCellTypesArray();
  const vtkIdType count = types ? types->GetNumberOfValues() : 0;
  if (count != static_cast<vtkIdType>(sizes.size()))
  {
    error = "cell types and cells differ in number";
    return false;
  }
  vtkIdTypeArray* locations = grid->GetFaceLocations();
  if (locations && locations->GetNumberOfValues() != count)
  {
    error = "face locations and cells differ in number";
    return false;
  }
  for (vtkIdType c = 0; c < count; ++c)
  {
    const int type = types->GetValue(c);
    const bool faces = locations && locations->GetValue(c) >= 0;
    if ((CellTypeRules::Of(type).Kind == CellTypeRules::Size::Polyhedron) != faces)
    {
      error = "cell " + std::to_string(c) + " of type " + std::to_string(type) +
              (faces ? " has faces" : " is a polyhedron without faces");
      return false;
    }
    if (!CellTypeRules::CheckSize(c, type, sizes[static_cast<std::size_t>(c)], error))
    {
      return false;
    }
  }
  return true;
}

std::string XMLVTKFileChecker::RefusalMessage(const std::string& path, const std::string& error)
{
  return "Refused " + path + ": " + error;
}

} // namespace nori
