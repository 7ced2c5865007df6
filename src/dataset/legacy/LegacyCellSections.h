#pragma once

#include "LegacyArrayReader.h"
#include "PolyhedronFaceStream.h"

#include <string>
#include <vector>

namespace nori
{

/// The cell sections of legacy poly data and unstructured grids: VERTICES, LINES, POLYGONS,
/// TRIANGLE_STRIPS and CELLS (size-prefixed lists before version 5, OFFSETS and CONNECTIVITY
/// from version 5) and CELL_TYPES, whose types and point counts must pass CellTypeRules (internal
/// to the legacy pre-check).
class LegacyCellSections : private LegacyArrayReader::IdCheck
{
public:
  /// Cell sections read through READER, which is not owned.
  explicit LegacyCellSections(LegacyArrayReader& reader);

  /// Reads the cell section KEYWORD (as written) whose keyword the cursor has just passed; CELLS
  /// is the number of cells it holds. With POLYHEDRA (an unstructured grid's CELLS) each cell is
  /// also read as a face stream, for the cells CELL_TYPES makes polyhedra.
  bool ReadCells(const std::string& keyword, long long& cells, bool polyhedra = false);
  /// The point counts of the cells of the last section ReadCells read.
  const std::vector<long long>& Sizes() const { return this->CellSizes; }
  /// Reads COUNT cell types; SIZES are the point counts of the cells they are for, when known.
  bool ReadCellTypes(long long count, const std::vector<long long>& sizes);
  /// Fails when a polyhedron's face stream is broken or a cell read so far names a point beyond
  /// POINTS points (a polyhedron's by the ids of its faces).
  bool CheckPointIds(long long points);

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
  void OpenCell(long long size);
  void CloseCell();
  void OpenEmptyCells();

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

  // Face streams: whether the cells are read as ones, the one being read, its largest id read
  // as a plain cell, the cell it is and the ids it has left (connectivity), each cell's fault,
  // and the largest ids of the whole ones (both readings) until CELL_TYPES says which they are.
  struct WholeStream
  {
    long long Cell;
    long long PlainMax;
    long long FaceMax;
  };
  bool Polyhedra = false;
  PolyhedronFaceStream Stream;
  long long CellMax = -1;
  std::size_t StreamCell = 0;
  long long StreamLeft = 0;
  std::vector<PolyhedronFaceStream::Fault> Faults;
  std::vector<WholeStream> WholeStreams;
  std::vector<long long> PolyhedronCells;
};

} // namespace nori
