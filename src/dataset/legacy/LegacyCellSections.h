#pragma once

#include "LegacyArrayReader.h"

#include <string>
#include <vector>

namespace nori
{

/// The cell sections of legacy poly data and unstructured grids: VERTICES, LINES, POLYGONS,
/// TRIANGLE_STRIPS and CELLS (size-prefixed lists before version 5, OFFSETS and CONNECTIVITY
/// from version 5) and CELL_TYPES, whose types must be known and whose fixed-size cells must have
/// their type's point count, or more for the types whose extra ids VTK ignores (internal to the
/// legacy pre-check).
class LegacyCellSections : private LegacyArrayReader::IdCheck
{
public:
  /// Cell sections read through READER, which is not owned.
  explicit LegacyCellSections(LegacyArrayReader& reader);

  /// Reads the cell section KEYWORD (as written) whose keyword the cursor has just passed; CELLS
  /// is the number of cells it holds.
  bool ReadCells(const std::string& keyword, long long& cells);
  /// The point counts of the cells of the last section ReadCells read.
  const std::vector<long long>& Sizes() const { return this->CellSizes; }
  /// Reads COUNT cell types; SIZES are the point counts of the cells they are for, when known.
  bool ReadCellTypes(long long count, const std::vector<long long>& sizes);
  /// Fails when a cell read so far names a point beyond POINTS points.
  bool CheckPointIds(long long points);

  /// Points a cell of TYPE has: -1 any number, -2 not a known type, -3 refused.
  static int PointsOfCellType(long long type);
  /// Whether a cell of the fixed-size TYPE may list more ids than its points.
  static bool ExtraIdsIgnored(long long type);

private:
  enum class Mode
  {
    LegacyCells,  // npts id id ... per cell (files before version 5)
    Offsets,      // cell offsets: start at 0, never decrease (version 5)
    Connectivity, // point ids (version 5)
    CellTypes     // known VTK cell types matching their point counts
  };

  bool Ids(const LegacyValueType& type, long long count, const std::string& section, Mode mode);
  void Begin() override;
  bool Take(long long v, const std::string& section) override;
  bool End(const std::string& section) override;
  bool PointId(long long id, const std::string& section);

  LegacyArrayReader& Reader;
  Mode Reading = Mode::LegacyCells;
  long long MaxPointId = -1;
  std::vector<long long> CellSizes;
  long long Expecting = 0;
  long long Remaining = 0;
  long long Previous = -1;
  long long CellIndex = 0;
  long long CellsDeclared = 0;
  long long ConnectivityDeclared = 0;
};

} // namespace nori
