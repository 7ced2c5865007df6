/*
 * Reads POINTS, CELLS and CELL_TYPES in whatever order they come. Of the last two, the one read
 * second has its count compared with the first. Done then checks what needs the complete geometry:
 * the point ids against the point count, and that cells and types are both there or both absent.
 */
#include "LegacyUnstructuredGridGeometry.h"

#include "LegacyCursor.h"

namespace nori
{

LegacyUnstructuredGridGeometry::LegacyUnstructuredGridGeometry(LegacyArrayReader& reader)
  : LegacyGeometry(reader, "unstructured_grid")
  , CellSections(reader)
{
}

bool LegacyUnstructuredGridGeometry::Section(
  const std::string& key, const std::string& word, std::size_t, bool& known)
{
  if (key == "points")
  {
    return this->ReadPoints();
  }
  if (key == "cells")
  {
    return this->ReadCells(word);
  }
  if (key == "cell_types")
  {
    return this->ReadCellTypes();
  }
  known = false;
  return false;
}

bool LegacyUnstructuredGridGeometry::ReadCells(const std::string& word)
{
  if (this->HaveCells)
  {
    return this->At.Fail("second CELLS section");
  }
  long long cells = 0;
  if (!this->CellSections.ReadCells(word, cells, true))
  {
    return false;
  }
  this->NumCells += cells;
  this->HaveCells = true;
  // Kept for ReadCellTypes, which passes the sizes on with the types; the list is still empty if
  // CELL_TYPES comes first.
  this->Sizes = this->CellSections.Sizes();
  // Applies when CELL_TYPES came first; in the usual order ReadCellTypes makes this comparison.
  if (this->HaveCellTypes && this->CellTypeCount != cells)
  {
    return this->At.Fail("CELL_TYPES count differs from the CELLS count");
  }
  return true;
}

bool LegacyUnstructuredGridGeometry::ReadCellTypes()
{
  if (this->HaveCellTypes)
  {
    return this->At.Fail("second CELL_TYPES section");
  }
  long long n = 0;
  if (!this->At.Count(n, "the number of cell types"))
  {
    return false;
  }
  // Compared before the types are read, so a wrong count fails without going through them.
  if (this->HaveCells && n != this->NumCells)
  {
    return this->At.Fail("CELL_TYPES count " + std::to_string(n) + " differs from the " +
                         std::to_string(this->NumCells) + " cells");
  }
  if (!this->CellSections.ReadCellTypes(n, this->Sizes))
  {
    return false;
  }
  this->HaveCellTypes = true;
  this->CellTypeCount = n;
  return true;
}

bool LegacyUnstructuredGridGeometry::Done()
{
  // Without a POINTS section the ids are checked against 0 points.
  if (!this->CellSections.CheckPointIds(this->Points()))
  {
    return false;
  }
  // Having neither section is accepted: the grid then has points at most and zero cells.
  if (this->HaveCells != this->HaveCellTypes)
  {
    return this->At.Fail(this->HaveCells ? "CELLS without CELL_TYPES" : "CELL_TYPES without CELLS");
  }
  return true;
}

} // namespace nori
