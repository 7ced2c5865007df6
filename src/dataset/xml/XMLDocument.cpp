/*
 * Scans XML text in memory into a flat list of elements that refer to each other by index, and
 * parses integers for other code. Parse jumps from one '<' to the next, keeps a stack of the open
 * elements and leaves start tags to StartTag. At AppendedData it hands over to Appended and ends
 * the scan, since what follows may be raw bytes. CheckBytes runs last, over the markup only.
 * Positions are byte offsets into the caller's buffer, which is not copied and must outlive their
 * use; Parse does not clear earlier elements, so it expects a fresh object.
 */
#include "XMLDocument.h"

#include "MessageText.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace nori
{
namespace
{

constexpr std::size_t npos = XMLNoPosition;
constexpr int MaxDepth = 64;

// One pass from left to right, so "&amp;lt;" becomes "&lt;" and is not decoded again. References
// outside the table, such as "&#65;", stay as written.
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
        // The loop's own ++i accounts for the last character of the entity.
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

} // namespace

bool XMLDocument::Parse(const char* data, std::size_t size, std::string& error)
{
  this->Data = data;
  this->Size = size;
  // Indexes rather than pointers, because adding to Elements may move the elements.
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
    // The stack is empty again once the root has closed; from then on even a comment is refused.
    // Before the root, comments and processing instructions pass.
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
      // The search starts behind the opening mark, so the dashes of "<!-->" cannot serve as its
      // end too.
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
      // gt is just past the '>', so the name ends at gt - 1. Spaces before the '>' are dropped
      // next, which lets "</Cells >" match.
      std::string name(data + lt + 2, gt - 1 - (lt + 2));
      while (!name.empty() && isXMLSpace(name.back()))
      {
        name.pop_back();
      }
      // Only the innermost open element may be closed, which enforces proper nesting.
      if (stack.empty() || this->Elements[stack.back()].Name != name)
      {
        return this->Fail(error, lt, "end tag </" + name + "> does not close an open element");
      }
      XMLElement& closed = this->Elements[stack.back()];
      closed.ContentEnd = lt;
      // DataEnd is the end of the text before the first child. In "<A>1 2<B/></A>" it was already
      // set to the '<' of B and stays there, while ContentEnd is at "</A>".
      closed.DataEnd = std::min(closed.DataEnd, lt);
      stack.pop_back();
      pos = gt;
    }
    else
    {
      bool selfClosing = false;
      XMLElement element;
      if (!this->StartTag(lt, element, selfClosing, pos, error))
      {
        return false;
      }
      if (stack.empty() && element.Name != "VTKFile")
      {
        return this->Fail(error, lt, "the root element is <" + element.Name + ">, not <VTKFile>");
      }
      // Counts the elements already open, so 64 levels are allowed and a start tag below them
      // fails, self-closing or not.
      if (stack.size() >= MaxDepth)
      {
        return this->Fail(error, lt, "elements nested too deep");
      }
      // The position the element will have after the push_back below; the parent stores it before
      // that.
      const std::size_t index = this->Elements.size();
      if (!stack.empty())
      {
        // This reference must not be used after the push_back below, which may move the elements.
        XMLElement& parent = this->Elements[stack.back()];
        parent.Children.push_back(index);
        parent.DataEnd = std::min(parent.DataEnd, lt);
      }
      element.ContentBegin = pos;
      // Provisional: the end tag replaces it, and a self-closing element keeps this empty range.
      element.ContentEnd = pos;
      const bool appended = element.Name == "AppendedData";
      this->Elements.push_back(std::move(element));
      if (appended)
      {
        // The element is not on the stack yet, so a size of 1 means that only the root is open.
        // The end tags after the block are not examined.
        return this->Appended(pos, stack.size() == 1, error) &&
               this->CheckBytes(this->AppendedBegin, error);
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
    // Find returns npos when a comment or processing instruction has no end; without this test the
    // next search would start outside the buffer.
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
  return this->CheckBytes(this->AppendedBegin == npos ? size : this->AppendedBegin, error);
}

// VTK's XML parser refuses what XML forbids in the markup (everything before the appended
// data): NUL and the other control bytes but tab and the line ends, and bytes that are not
// UTF-8 unless the declaration names Latin-1.
bool XMLDocument::CheckBytes(std::size_t end, std::string& error) const
{
  bool latin1 = false;
  if (this->Starts(0, "<?xml"))
  {
    const std::size_t close = this->Find(0, "?>");
    // Only the declaration is searched for the encoding name, so the same word later in the file
    // has no effect.
    const std::string declaration(this->Data, close == npos ? 0 : close);
    std::string lower;
    for (const char c : declaration)
    {
      lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    latin1 = lower.find("iso-8859-1") != npos || lower.find("latin1") != npos;
  }
  // A byte order mark is stepped over. With one in front, the test for "<?xml" above fails, so the
  // UTF-8 rule applies.
  std::size_t i = this->Starts(0, "\xEF\xBB\xBF") ? 3 : 0;
  while (i < end)
  {
    const auto c = static_cast<unsigned char>(this->Data[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
    {
      return this->Fail(
        error, i, "control byte " + MessageText::Escaped(this->Data + i, 1) + " in the XML markup");
    }
    if (c < 0x80 || latin1)
    {
      ++i;
      continue;
    }
    // The length is limited to the markup, so a sequence cannot borrow bytes from the appended
    // data.
    const std::size_t n = MessageText::UTF8Length(this->Data + i, end - i);
    if (n == 0)
    {
      return this->Fail(error, i,
        "byte " + MessageText::Escaped(this->Data + i, 1) + " in the XML markup is not UTF-8");
    }
    i += n;
  }
  return true;
}

bool XMLDocument::Fail(std::string& error, std::size_t at, const std::string& what) const
{
  // Names and values quoted from the file may hold any byte.
  error = "byte " + std::to_string(at) + ": " + MessageText::Escaped(what);
  return false;
}

bool XMLDocument::Starts(std::size_t at, const char* text) const
{
  const std::size_t n = std::strlen(text);
  // The length is tested first, so the comparison never reads past the buffer.
  return at + n <= this->Size && std::memcmp(this->Data + at, text, n) == 0;
}

// Position just past the first TEXT at or after FROM, npos when there is none.
std::size_t XMLDocument::Find(std::size_t from, const char* text) const
{
  const std::size_t n = std::strlen(text);
  const char* end = this->Data + this->Size;
  // FROM must not exceed Size. Searching "<?xml?>" for "?>" from 0 finds it at 5 and returns 7.
  const char* hit = std::search(this->Data + from, end, text, text + n);
  return hit == end ? npos : static_cast<std::size_t>(hit - this->Data) + n;
}

// LT is the position of the '<'. On success POS is just past the '>'; on failure POS is untouched
// and ELEMENT may be partly filled.
bool XMLDocument::StartTag(std::size_t lt, XMLElement& element, bool& selfClosing, std::size_t& pos,
  std::string& error) const
{
  std::size_t i = lt + 1;
  // Stopping at '<' keeps an unfinished tag from swallowing the next one.
  const auto nameChar = [](char c)
  { return !isXMLSpace(c) && c != '/' && c != '>' && c != '=' && c != '<'; };
  while (i < this->Size && nameChar(this->Data[i]))
  {
    ++i;
  }
  element.Name.assign(this->Data + lt + 1, i - lt - 1);
  if (element.Name.empty())
  {
    return this->Fail(error, lt, "element without a name");
  }
  // Each round skips whitespace and then either ends the tag or reads one attribute.
  while (true)
  {
    while (i < this->Size && isXMLSpace(this->Data[i]))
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
      // The '/' counts only directly before the '>', so "/ >" is refused.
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
    while (i < this->Size && isXMLSpace(this->Data[i]))
    {
      ++i;
    }
    // The name is empty when a character that cannot start one, such as '=' or '<', stands here.
    if (name.empty() || i >= this->Size || this->Data[i] != '=')
    {
      return this->Fail(error, nameStart, "malformed attribute in <" + element.Name + ">");
    }
    ++i;
    while (i < this->Size && isXMLSpace(this->Data[i]))
    {
      ++i;
    }
    if (i >= this->Size || (this->Data[i] != '"' && this->Data[i] != '\''))
    {
      return this->Fail(error, i, "attribute " + name + " has no quoted value");
    }
    const char quote = this->Data[i++];
    const std::size_t valueStart = i;
    // XML forbids '<' in a value, so a missing closing quote is noticed at the next tag. The other
    // kind of quote may appear inside.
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
    // Entities are decoded after the value has been cut out, so "&quot;" cannot end it.
    element.Attributes.emplace_back(
      name, decodeEntities(std::string(this->Data + valueStart, i - valueStart)));
    ++i;
  }
}

// The appended block runs from just past the '_' to the last </AppendedData>.
bool XMLDocument::Appended(std::size_t pos, bool underRoot, std::string& error)
{
  if (!underRoot)
  {
    return this->Fail(error, pos, "AppendedData must be a child of VTKFile");
  }
  // Parse has just added the AppendedData element, so it is the last one in the list.
  const std::string* encoding = this->Elements.back().Attribute("encoding");
  this->AppendedEncoding = encoding ? *encoding : "";
  if (this->AppendedEncoding != "raw" && this->AppendedEncoding != "base64")
  {
    return this->Fail(error, pos, "AppendedData encoding must be raw or base64");
  }
  while (pos < this->Size && isXMLSpace(this->Data[pos]))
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
  // Raw data may contain the bytes of the end tag by chance, so the last match is taken. The tag
  // must be written exactly like this, without spaces.
  const char* last = std::find_end(begin, end, tag, tag + sizeof(tag) - 1);
  if (last == end)
  {
    return this->Fail(error, pos, "AppendedData is not closed");
  }
  this->AppendedBegin = pos + 1;
  this->AppendedEnd = static_cast<std::size_t>(last - this->Data);
  return true;
}

// Whitespace around the number and one sign are accepted; VALUE is set only on success.
bool parseXMLInteger(const std::string& text, long long& value)
{
  std::size_t i = 0;
  while (i < text.size() && isXMLSpace(text[i]))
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
    // Refuses before v * 10 + 9 could exceed the unsigned range and wrap.
    if (v > (std::numeric_limits<unsigned long long>::max() - 9) / 10)
    {
      return false;
    }
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  while (i < text.size() && isXMLSpace(text[i]))
  {
    ++i;
  }
  // Limiting the magnitude to the largest long long makes the negation below free of overflow; the
  // most negative long long is therefore refused.
  if (i != text.size() ||
      v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
  {
    return false;
  }
  value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return true;
}

// Text that is empty or blank succeeds with no values. On failure VALUES keeps the numbers before
// the bad word: "1 2 x" leaves 1 and 2.
bool parseXMLIntegers(const std::string& text, std::vector<long long>& values)
{
  values.clear();
  std::size_t i = 0;
  while (i < text.size())
  {
    while (i < text.size() && isXMLSpace(text[i]))
    {
      ++i;
    }
    if (i >= text.size())
    {
      break;
    }
    std::size_t j = i;
    while (j < text.size() && !isXMLSpace(text[j]))
    {
      ++j;
    }
    long long v = 0;
    if (!parseXMLInteger(text.substr(i, j - i), v))
    {
      return false;
    }
    values.push_back(v);
    i = j;
  }
  return true;
}

} // namespace nori
