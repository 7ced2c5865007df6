#pragma once

#include "noriExport.h"

#include <string>

namespace nori
{

/// Reads the number in a column title such as "Phi=45", as the pattern and table filters do,
/// without ever throwing: a user's file may hold any text there.
///
/// The text is read as a decimal floating-point number: leading white space is skipped and the
/// longest valid prefix is taken ("45deg" reads as 45), as std::stod does, but independently of
/// the C locale.
class NORI_EXPORT HeaderNumber
{
public:
  /// Converts TEXT. On success VALUE holds the number; otherwise VALUE is left as it was and
  /// REASON, when given, says why ("is not a number" or "is out of the range of a double").
  static bool Parse(const std::string& text, double& value, std::string* reason = nullptr);

  /// Converts TEXT, the number part of the title NAME of the column at position COLUMN (0 is the
  /// first column). On failure prints one line on standard output naming the column and its
  /// title, leaves VALUE as it was and returns false.
  static bool ReadColumnValue(
    long long column, const std::string& name, const std::string& text, double& value);
};

} // namespace nori
