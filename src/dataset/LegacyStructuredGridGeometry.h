#pragma once

#include "LegacyGeometry.h"

#include <string>

namespace nori
{

/// Geometry of a legacy structured grid: DIMENSIONS and POINTS of as many points, and VTK's
/// extent scan replayed over the whole file (internal to the legacy pre-check).
class LegacyStructuredGridGeometry : public LegacyGeometry
{
public:
  /// A structured grid read through READER (not owned) whose dataset type ends at SCANSTART.
  LegacyStructuredGridGeometry(LegacyArrayReader& reader, std::size_t scanStart);

  bool CheckWholeFile() override;

protected:
  bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) override;
  bool Done() override;

private:
  std::size_t ScanStart;
  std::size_t DimensionsAt = std::string::npos;
  long long Dims[3] = { 0, 0, 0 };
};

} // namespace nori
