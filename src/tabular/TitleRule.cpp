#include "TitleRule.h"

#include "CommonFunction.h"

#include <vtkTable.h>

namespace nori
{

std::string TitleRule::ToUpperAscii(std::string text)
{
  for (char& c : text)
  {
    if (c >= 'a' && c <= 'z')
    {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::string TitleRule::ColumnName(vtkTable* table, int column)
{
  const char* name = table->GetColumnName(column);
  return name ? std::string(name) : std::string();
}

void TitleRule::AppendTitles(const std::string& first, const std::string& second,
  std::vector<std::string>& xTitles, std::vector<std::string>& yTitles)
{
  // A file saved with a byte-order mark keeps it in its first column's name.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string firstName =
    first.compare(0, bom.size(), bom) == 0 ? first.substr(bom.size()) : first;
  const std::string xName = ToUpperAscii(CommonFunction::trim(firstName));
  std::vector<std::string> pieces;
  CommonFunction::Stringsplit(second, "=", pieces);
  // An empty second name splits into no piece: there is no Y name to take.
  const std::string yName =
    pieces.empty() ? std::string() : ToUpperAscii(CommonFunction::trim(pieces.front()));
  if (xName == "THETA" && yName == "PHI")
  {
    xTitles.push_back("THETA");
    xTitles.push_back("PHI");
    yTitles.push_back("THETA");
    yTitles.push_back("PHI");
  }
  else
  {
    xTitles.push_back(xName);
    yTitles.push_back(yName);
  }
}

} // namespace nori
