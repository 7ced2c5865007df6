#pragma once

#include "noriExport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace nori
{

/**
 * How one-line messages are written, so that every refusal reads the same way: numbers and lists
 * of choices ("key column Phi has no value 33; its values: 0, 5, 10"), and text of a file quoted
 * in a message, which never echoes raw bytes of the file, so a control byte, NUL or invalid UTF-8
 * a file holds cannot break the line or the terminal.
 */
class NORI_EXPORT MessageText
{
public:
  /// VALUE as a stream writes it by default: six significant digits, no trailing zeros.
  static std::string Number(double value);
  /// ITEMS joined by ", "; past MOST of them, ", ... (N in all)"; "none" for no item.
  static std::string List(const std::vector<std::string>& items, std::size_t most = 20);
  /// List of VALUES, each written by Number.
  static std::string NumberList(const std::vector<double>& values, std::size_t most = 20);

  /// BYTES with every byte that is not printable text escaped: "\n", "\r", "\t", and "\xNN"
  /// for other control bytes, NUL, DEL and each byte of an invalid UTF-8 sequence. Valid UTF-8
  /// text (non-ASCII letters included) is kept as it is.
  static std::string Escaped(const std::string& bytes);
  /// The same for SIZE bytes at DATA.
  static std::string Escaped(const char* data, std::size_t size);
  /// TEXT on one line: runs of white space (new lines included) become one space, leading and
  /// trailing space is dropped, and what remains is escaped as Escaped does.
  static std::string OneLine(const std::string& text);
  /// Length of the UTF-8 character at DATA (no further than SIZE bytes): 1 for an ASCII byte,
  /// 2 to 4 for a valid multi-byte sequence, 0 when the bytes are not UTF-8 (a stray
  /// continuation byte, an overlong form, a surrogate, a value above U+10FFFF, a cut sequence).
  static std::size_t UTF8Length(const char* data, std::size_t size);
};

} // namespace nori
