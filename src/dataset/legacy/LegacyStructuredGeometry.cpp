/*
 * Keeps the DIMENSIONS of a structured dataset and the position of their keyword, which
 * CheckWholeFile later hands to the extent scan. That position also serves as the mark that
 * dimensions were read.
 */
#include "LegacyStructuredGeometry.h"

#include "LegacyCursor.h"

#include <utility>

namespace nori
{

LegacyStructuredGeometry::LegacyStructuredGeometry(LegacyArrayReader& reader, std::string typeName,
  std::size_t scanStart, const LegacyExtentScan::Options& scan)
  : LegacyGeometry(reader, std::move(typeName))
  , ScanStart(scanStart)
  , Scan(scan)
{
}

bool LegacyStructuredGeometry::DimensionsSection(std::size_t at)
{
  if (this->HaveDimensions())
  {
    return this->At.Fail("second DIMENSIONS line");
  }
  // Set before the numbers are read; if they are bad, the failure ends the read anyway.
  this->DimensionsAt = at;
  return this->ReadDimensions(this->Dims);
}

bool LegacyStructuredGeometry::CheckWholeFile()
{
  return LegacyExtentScan::Run(this->At, this->ScanStart, this->DimensionsAt, this->Scan);
}

} // namespace nori
