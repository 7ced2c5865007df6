#pragma once

#include "LegacyCellSections.h"
#include "LegacyGeometry.h"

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
  bool HaveCells = false;
  bool HaveCellTypes = false;
  long long CellTypeCount = 0;
  std::vector<long long> Sizes;
};

} // namespace nori
