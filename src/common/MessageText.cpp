#include "MessageText.h"

#include <sstream>

namespace nori
{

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
  std::string text = List(items, most);
  if (values.size() > most)
  {
    text += ", ... (" + std::to_string(values.size()) + " in all)";
  }
  return text;
}

} // namespace nori
