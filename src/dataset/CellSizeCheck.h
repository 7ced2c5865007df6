#pragma once

#include "noriExport.h"

#include <string>

class vtkDataSet;

namespace nori
{

// Whether a dataset has anything to draw: a file whose cells all have zero size (every point of
// each cell on one spot, or on one line for a surface cell) would give an empty picture, which a
// host should explain instead of writing.
class NORI_EXPORT CellSizeCheck
{
public:
  // True when DATA has cells and every one of dimension 1 or more has zero length, area or
  // volume; MESSAGE then reads "all N cells have zero area" (length, volume: the word of the
  // largest cell dimension). Vertices always count as drawable. Stops at the first cell of
  // non-zero size, so a sound dataset costs one cell or so.
  static bool AllCellsZeroSize(vtkDataSet* data, std::string& message);

  // The number of independent directions the points of cell CELLID span: 0 (one spot) to 3.
  // Lengths below TOLERANCE count as zero.
  static int SpannedDimension(vtkDataSet* data, long long cellId, double tolerance);
};

} // namespace nori
