#pragma once

#include "LegacyStructuredGeometry.h"

#include <string>

namespace nori
{

/// Geometry of a legacy structured grid: DIMENSIONS and POINTS of as many points, and VTK's
/// extent scan replayed over the whole file (internal to the legacy pre-check).
class LegacyStructuredGridGeometry : public LegacyStructuredGeometry
{
public:
  /// A structured grid read through READER (not owned) whose dataset type ends at SCANSTART.
  LegacyStructuredGridGeometry(LegacyArrayReader& reader, std::size_t scanStart);

protected:
  bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) override;
  bool Done() override;
};

} // namespace nori
