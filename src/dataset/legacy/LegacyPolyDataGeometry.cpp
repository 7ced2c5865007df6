/*
 * Takes POINTS and the four kinds of cell section, which share one section reader. Point ids are
 * checked only in Done, because cells may come before POINTS and the point count is settled only
 * at the end.
 */
#include "LegacyPolyDataGeometry.h"

namespace nori
{

LegacyPolyDataGeometry::LegacyPolyDataGeometry(LegacyArrayReader& reader)
  : LegacyGeometry(reader, "polydata")
  , CellSections(reader)
{
}

bool LegacyPolyDataGeometry::Section(
  const std::string& key, const std::string& word, std::size_t, bool& known)
{
  if (key == "points")
  {
    return this->ReadPoints();
  }
  if (key == "vertices" || key == "lines" || key == "polygons" || key == "triangle_strips")
  {
    long long cells = 0;
    if (!this->CellSections.ReadCells(word, cells))
    {
      return false;
    }
    // Sections add up: 2 vertices and 5 polygons make 7 cells.
    this->NumCells += cells;
    return true;
  }
  known = false;
  return false;
}

bool LegacyPolyDataGeometry::Done()
{
  return this->CellSections.CheckPointIds(this->Points());
}

} // namespace nori
