#pragma once

#include "noriExport.h"

#include <string>
#include <vector>

class vtkTable;

namespace nori
{

// The title rule the table readers share: the X and Y titles of a table's first two column names,
// and the header-keyword upper-casing it uses.
class NORI_EXPORT TitleRule
{
public:
  // TEXT with the letters a to z made upper case; every other byte is kept.
  static std::string ToUpperAscii(std::string text);

  // The name of COLUMN of TABLE, empty when it has none.
  static std::string ColumnName(vtkTable* table, int column);

  // Appends the titles of FIRST and SECOND (the names of columns 0 and 1): both trimmed, the second
  // cut at its first "=", both upper case; THETA with PHI appends THETA and PHI to both lists.
  // A leading UTF-8 byte-order mark of FIRST is not part of its title; an empty SECOND gives an
  // empty Y title.
  static void AppendTitles(const std::string& first, const std::string& second,
    std::vector<std::string>& xTitles, std::vector<std::string>& yTitles);
};

} // namespace nori
