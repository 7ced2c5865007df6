/*
 * Parses option values strictly and mutes the output of secondary processes. The parsers build on
 * one another, from a single finite number up to lists and triples, and report bad text by
 * returning false, leaving messages to the caller.
 */
#include "ToolArgs.h"

#include "Version.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace nori::app
{

bool toDouble(const std::string& text, double& value)
{
  if (text.empty())
  {
    return false;
  }
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The end test rejects trailing text such as "3x", and isfinite rejects "inf" and "nan". The
  // output may already be overwritten when the result is false.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

bool toInt(const std::string& text, int& value)
{
  double number = 0;
  // Going through double accepts "1e3" as 1000, and the limit keeps the cast within a 32-bit int.
  if (!toDouble(text, number) || number != std::floor(number) || std::fabs(number) > 1e9)
  {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

std::vector<std::string> split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator))
  {
    parts.push_back(part);
  }
  // getline yields no field after a final separator, so "a," needs this to give "a" and "".
  if (!text.empty() && text.back() == separator)
  {
    parts.emplace_back();
  }
  return parts;
}

bool toNumbers(const std::string& text, std::vector<double>& numbers)
{
  numbers.clear();
  for (const std::string& part : split(text, ','))
  {
    double value = 0;
    if (!toDouble(part, value))
    {
      return false;
    }
    numbers.push_back(value);
  }
  return !numbers.empty();
}

bool toVector(const std::string& text, std::array<double, 3>& vector)
{
  std::vector<double> numbers;
  if (!toNumbers(text, numbers) || numbers.size() != 3)
  {
    return false;
  }
  std::copy(numbers.begin(), numbers.end(), vector.begin());
  return true;
}

std::string versionLine(const std::string& tool)
{
  return tool + " " + nori::version() + "\n";
}

SilentUnlessFirst::SilentUnlessFirst(int rank)
{
  if (rank != 0)
  {
    this->Out = std::cout.rdbuf(this->Nowhere.rdbuf());
    this->Err = std::cerr.rdbuf(this->Nowhere.rdbuf());
  }
}

SilentUnlessFirst::~SilentUnlessFirst()
{
  // Set only when the streams were redirected. They must be restored before the Nowhere buffer is
  // destroyed.
  if (this->Out)
  {
    std::cout.rdbuf(this->Out);
    std::cerr.rdbuf(this->Err);
  }
}

} // namespace nori::app
