#pragma once

#include "noriExport.h"

#include <QString>

class vtkTable;

namespace nori
{

// Transposes a table of curves over a first variable, one value column per value of a second
// variable (columns named name, separator, value; for example Phi=0, Phi=90), into a table of
// curves over the second variable: column 0 holds the second variable's values (float), then one
// double column per input row, named after column 0 and that row's value (for example Theta = 5).
//
// Use: SetYColumnSeparator (optional), SetInputTable, Update, then GetOutput.
class NORI_EXPORT TableTransposeFilter
{
public:
  TableTransposeFilter();
  //@{
  // A copy drives the same two tables as its source; each copy holds its own reference, so copies
  // may be destroyed in any order.
  TableTransposeFilter(const TableTransposeFilter& other);
  TableTransposeFilter& operator=(const TableTransposeFilter& other);
  //@}
  ~TableTransposeFilter();

  // Deep-copies TABLE; later changes to it do not reach the filter. Null empties the copy.
  void SetInputTable(vtkTable* table);
  // The whole text is one separator. Default "=".
  void SetYColumnSeparator(const QString& separator);
  // Stored only: the pieces of the column names are trimmed whatever the flag. Default true.
  void EraseBlankSpaceAfterSegmentation(bool erase);

  // Refills the output (the same table object) with the transpose; false with one line on standard
  // output when the input cannot be read. A header value without a number at its start throws
  // std::invalid_argument (out of range: std::out_of_range) and leaves the output unchanged.
  bool Update();

  // The result; owned by the filter.
  vtkTable* GetOutput();

private:
  vtkTable* inputTable;
  QString ySeparator;
  bool eraseBlankSpace;
  vtkTable* outputTable;
};

} // namespace nori
