/*
 * Reads the geometry part of a legacy structured grid. Section takes the POINTS and DIMENSIONS
 * keywords in either order, Done compares the two once both can be known, and CheckWholeFile
 * passes the remembered offset of DIMENSIONS to the extent scan.
 */
#include "LegacyStructuredGridGeometry.h"

#include "LegacyCursor.h"
#include "LegacyExtentScan.h"

namespace nori
{

LegacyStructuredGridGeometry::LegacyStructuredGridGeometry(
  LegacyArrayReader& reader, std::size_t scanStart)
  : LegacyGeometry(reader, "structured_grid")
  , ScanStart(scanStart)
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
    // DimensionsAt doubles as the "already seen" flag; npos means no DIMENSIONS line so far.
    if (this->DimensionsAt != std::string::npos)
    {
      return this->At.Fail("second DIMENSIONS line");
    }
    this->DimensionsAt = at;
    return this->ReadDimensions(this->Dims);
  }
  // Tells the caller that the keyword is foreign, since false alone also means a failed read.
  known = false;
  return false;
}

bool LegacyStructuredGridGeometry::Done()
{
  if (this->DimensionsAt == std::string::npos)
  {
    // Missing dimensions are tolerated only when there are no points.
    return this->NumPoints <= 0 || this->At.Fail("structured grid without DIMENSIONS");
  }
  if (!this->DimensionsMatch(this->Dims, this->Points()))
  {
    return false;
  }
  this->StructuredCells(this->Dims);
  return true;
}

bool LegacyStructuredGridGeometry::CheckWholeFile()
{
  return LegacyExtentScan::Run(
    this->At, this->ScanStart, this->DimensionsAt, { "structured-grid", true, nullptr });
}

} // namespace nori
