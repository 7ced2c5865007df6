/*
 * Takes POINTS and DIMENSIONS in either order and ties them together in Done, where the product of
 * the dimensions must equal the number of points.
 */
#include "LegacyStructuredGridGeometry.h"

#include "LegacyCursor.h"

namespace nori
{

LegacyStructuredGridGeometry::LegacyStructuredGridGeometry(
  LegacyArrayReader& reader, std::size_t scanStart)
  : LegacyStructuredGeometry(
      reader, "structured_grid", scanStart, { "structured-grid", true, nullptr })
{
}

bool LegacyStructuredGridGeometry::Section(
  const std::string& key, const std::string&, std::size_t at, bool& known)
{
  if (key == "points")
  {
    return this->ReadPoints();
  }
  if (key == "dimensions")
  {
    return this->DimensionsSection(at);
  }
  known = false;
  return false;
}

bool LegacyStructuredGridGeometry::Done()
{
  if (!this->HaveDimensions())
  {
    // Without dimensions only a grid with no points passes, whether POINTS is absent (-1) or empty
    // (0). Its cell count stays 0.
    return this->NumPoints <= 0 || this->At.Fail("structured grid without DIMENSIONS");
  }
  // Dimensions 2 3 4 need exactly 24 points; an absent POINTS section counts as 0.
  if (!this->DimensionsMatch(this->Dims, this->Points()))
  {
    return false;
  }
  this->StructuredCells(this->Dims);
  return true;
}

} // namespace nori
