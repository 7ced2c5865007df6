#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

namespace nori
{

/// How messages name numbers and lists of choices, so that every refusal reads the same way
/// ("key column Phi has no value 33; its values: 0, 5, 10").
class NORI_EXPORT MessageText
{
public:
  /// VALUE as a stream writes it by default: six significant digits, no trailing zeros.
  static std::string Number(double value);
  /// ITEMS joined by ", "; past MOST of them, ", ... (N in all)"; "none" for no item.
  static std::string List(const std::vector<std::string>& items, std::size_t most = 20);
  /// List of VALUES, each written by Number.
  static std::string NumberList(const std::vector<double>& values, std::size_t most = 20);
};

} // namespace nori
