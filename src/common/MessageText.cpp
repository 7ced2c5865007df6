/*
 * Turns numbers, lists and raw bytes into text for one-line messages. Bytes pass through one loop
 * that copies printable ASCII and whole valid UTF-8 sequences and escapes the rest byte by byte;
 * the string overload and OneLine both end in that loop. NumberList builds on Number and List.
 * Nothing is kept between calls.
 */
#include "MessageText.h"

#include <cstdint>
#include <sstream>

namespace nori
{
namespace
{

// Length of the valid UTF-8 sequence of two or more bytes at P (no further than END), 0 when
// there is none: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8Sequence(const unsigned char* p, const unsigned char* end)
{
  const unsigned char c = p[0];
  std::size_t length = 0;
  std::uint32_t code = 0;
  // C0 and C1 could only begin overlong forms and F5 upwards only values above U+10FFFF, so they
  // fall to the last branch with the stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF)
  {
    length = 2;
    code = c & 0x1F;
  }
  else if (c >= 0xE0 && c <= 0xEF)
  {
    length = 3;
    code = c & 0x0F;
  }
  else if (c >= 0xF0 && c <= 0xF4)
  {
    length = 4;
    code = c & 0x07;
  }
  else
  {
    return 0;
  }
  // Checked before the loop reads p[i], so a sequence cut off by END is never read past it.
  if (static_cast<std::size_t>(end - p) < length)
  {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i)
  {
    if ((p[i] & 0xC0) != 0x80)
    {
      return 0;
    }
    code = (code << 6) | (p[i] & 0x3F);
  }
  // The lead byte does not rule out every overlong form: E0 80 AF decodes to 0x2F, below 0x800,
  // and is refused here.
  const std::uint32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
  {
    return 0;
  }
  return length;
}

} // namespace

std::string MessageText::Escaped(const char* data, std::size_t size)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size);
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  const unsigned char* end = p + size;
  while (p < end)
  {
    const unsigned char c = *p;
    if (c >= 0x20 && c < 0x7F)
    {
      out += static_cast<char>(c);
      ++p;
      continue;
    }
    if (c >= 0x80)
    {
      if (const std::size_t n = utf8Sequence(p, end))
      {
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
        continue;
      }
    }
    if (c == '\n')
    {
      out += "\\n";
    }
    else if (c == '\r')
    {
      out += "\\r";
    }
    else if (c == '\t')
    {
      out += "\\t";
    }
    else
    {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
    // Only one byte is consumed, so the bytes after a bad lead byte are judged afresh: C3 41
    // becomes "\xC3" followed by "A".
    ++p;
  }
  return out;
}

std::size_t MessageText::UTF8Length(const char* data, std::size_t size)
{
  if (size == 0)
  {
    return 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  return p[0] < 0x80 ? 1 : utf8Sequence(p, p + size);
}

std::string MessageText::Escaped(const std::string& bytes)
{
  return Escaped(bytes.data(), bytes.size());
}

std::string MessageText::OneLine(const std::string& text)
{
  std::string folded;
  folded.reserve(text.size());
  bool space = false;
  for (const char c : text)
  {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
    {
      // Remembered only once something has been written, which drops leading space; trailing space
      // stays pending and is never added.
      space = !folded.empty();
      continue;
    }
    if (space)
    {
      folded += ' ';
      space = false;
    }
    folded += c;
  }
  return Escaped(folded);
}

std::string MessageText::Number(double value)
{
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string MessageText::List(const std::vector<std::string>& items, std::size_t most)
{
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < most; ++i)
  {
    text += (i ? ", " : "") + items[i];
  }
  if (items.size() > most)
  {
    text += ", ... (" + std::to_string(items.size()) + " in all)";
  }
  return text.empty() ? "none" : text;
}

std::string MessageText::NumberList(const std::vector<double>& values, std::size_t most)
{
  std::vector<std::string> items;
  for (std::size_t i = 0; i < values.size() && i < most; ++i)
  {
    items.push_back(Number(values[i]));
  }
  // ITEMS was already cut to MOST entries, so List adds no total of its own. With 25 values and
  // MOST 20, the "(25 in all)" comes from the test below.
  std::string text = List(items, most);
  if (values.size() > most)
  {
    text += ", ... (" + std::to_string(values.size()) + " in all)";
  }
  return text;
}

} // namespace nori
