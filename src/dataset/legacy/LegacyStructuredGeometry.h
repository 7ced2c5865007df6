#pragma once

#include "LegacyExtentScan.h"
#include "LegacyGeometry.h"

#include <string>

namespace nori
{

/// The part the structured dataset types share (internal to the legacy pre-check): one
/// DIMENSIONS line, and VTK's word-by-word extent scan replayed over the file from the dataset
/// type on once the whole file was read.
class LegacyStructuredGeometry : public LegacyGeometry
{
public:
  bool CheckWholeFile() override;

protected:
  /// A structured grid of type TYPENAME read through READER (not owned) whose dataset type ends
  /// at SCANSTART; SCAN says how that type's VTK reader looks for the extent.
  LegacyStructuredGeometry(LegacyArrayReader& reader, std::string typeName, std::size_t scanStart,
    const LegacyExtentScan::Options& scan);

  /// Reads the DIMENSIONS line whose keyword starts at AT into Dims; fails on a second one.
  bool DimensionsSection(std::size_t at);
  /// Whether a DIMENSIONS line was read.
  bool HaveDimensions() const { return this->DimensionsAt != std::string::npos; }

  long long Dims[3] = { 0, 0, 0 }; ///< the grid's dimensions, as read

private:
  std::size_t ScanStart;
  std::size_t DimensionsAt = std::string::npos;
  LegacyExtentScan::Options Scan;
};

} // namespace nori
