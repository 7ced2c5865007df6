#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace nori
{

constexpr std::size_t XMLNoPosition = std::string::npos;

/// XML white space: what separates attributes, tokens of inline data and numbers in a list.
inline bool isXMLSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// One element of an XMLDocument: its name, attributes (entities decoded) and where its
/// content lies in the file's bytes.
struct XMLElement
{
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<std::size_t> Children;
  std::size_t ContentBegin = 0;
  std::size_t ContentEnd = 0;
  // End of the text before the first child element: where an inline array's data ends.
  std::size_t DataEnd = XMLNoPosition;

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

/// A small XML reader for the part of a VTK XML file before its appended data: the element
/// tree (Elements[0] is the VTKFile root) and where the appended block lies. The bytes are not
/// copied; they must outlive the document.
class XMLDocument
{
public:
  std::vector<XMLElement> Elements;
  std::size_t AppendedBegin = XMLNoPosition;
  std::size_t AppendedEnd = XMLNoPosition;
  std::string AppendedEncoding;

  /// False with ERROR ("byte N: ...") when the bytes are not a VTKFile document.
  bool Parse(const char* data, std::size_t size, std::string& error);

private:
  const char* Data = nullptr;
  std::size_t Size = 0;

  bool Fail(std::string& error, std::size_t at, const std::string& what) const;
  bool Starts(std::size_t at, const char* text) const;
  std::size_t Find(std::size_t from, const char* text) const;
  bool StartTag(std::size_t lt, XMLElement& element, bool& selfClosing, std::size_t& pos,
    std::string& error) const;
  bool Appended(std::size_t pos, bool underRoot, std::string& error);
  bool CheckBytes(std::size_t end, std::string& error) const;
};

/// A decimal integer attribute value, white space around it allowed.
bool parseXMLInteger(const std::string& text, long long& value);
/// A white-space separated list of decimal integers.
bool parseXMLIntegers(const std::string& text, std::vector<long long>& values);

} // namespace nori
