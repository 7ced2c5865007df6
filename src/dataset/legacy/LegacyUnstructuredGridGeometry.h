#pragma once

#include "LegacyCellSections.h"
#include "LegacyGeometry.h"

#include <string>
#include <vector>

namespace nori
{

/// Geometry of a legacy unstructured grid: POINTS, one CELLS and one CELL_TYPES section of the
/// same cell count (internal to the legacy pre-check).
class LegacyUnstructuredGridGeometry : public LegacyGeometry
{
public:
  /// An unstructured grid read through READER, which is not owned.
  explicit LegacyUnstructuredGridGeometry(LegacyArrayReader& reader);

protected:
  bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) override;
  bool Done() override;

private:
  bool ReadCells(const std::string& word);
  bool ReadCellTypes();

  LegacyCellSections CellSections;
  // Where the CELLS counts start and the keyword as written, to read the cells again as face
  // streams once CELL_TYPES has made some of them polyhedra.
  std::size_t CellsAt = 0;
  std::string CellsWord;
  bool HaveCells = false;
  bool HaveCellTypes = false;
  long long CellTypeCount = 0;
  std::vector<long long> Sizes;
};

} // namespace nori
