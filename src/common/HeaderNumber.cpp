/*
 * Parse handles white space and the sign itself and leaves the digits to from_chars;
 * ReadColumnValue wraps it and prints the reason for a failure.
 */
#include "HeaderNumber.h"

#include <cctype>
#include <charconv>
#include <iostream>
#include <system_error>

namespace nori
{

bool HeaderNumber::Parse(const std::string& text, double& value, std::string* reason)
{
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && std::isspace(static_cast<unsigned char>(*p)))
  {
    ++p;
  }
  // from_chars takes a minus sign but no plus sign; one sign of either kind is read here.
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-'))
  {
    negative = *p == '-';
    ++p;
  }
  // A second sign is refused here, because from_chars would accept the minus in "+-5". For
  // "-45deg" the sign is already taken, from_chars reads 45 and stops at "d", and VALUE becomes
  // -45.
  double parsed = 0.0;
  const std::from_chars_result result =
    (p < end && *p != '+' && *p != '-')
      ? std::from_chars(p, end, parsed, std::chars_format::general)
      : std::from_chars_result{ p, std::errc::invalid_argument };
  if (result.ec == std::errc::invalid_argument)
  {
    if (reason)
    {
      *reason = "is not a number";
    }
    return false;
  }
  if (result.ec == std::errc::result_out_of_range)
  {
    if (reason)
    {
      *reason = "is out of the range of a double";
    }
    return false;
  }
  // The only write to VALUE, reached after both failure exits, so callers keep their earlier
  // number on bad text.
  value = negative ? -parsed : parsed;
  return true;
}

bool HeaderNumber::ReadColumnValue(
  long long column, const std::string& name, const std::string& text, double& value)
{
  std::string reason;
  if (Parse(text, value, &reason))
  {
    return true;
  }
  std::cout << "Column " << column << " \"" << name << "\": \"" << text << "\" " << reason << ";"
            << std::endl;
  return false;
}

} // namespace nori
