#pragma once

#include "LegacyStructuredGeometry.h"

#include <string>

namespace nori
{

/// Geometry of legacy structured points (image data): DIMENSIONS, ORIGIN and SPACING (or its old
/// name ASPECT_RATIO), each at most once; the point count is the product of the dimensions, and
/// every point must have finite coordinates within a box VTK can measure. VTK's
/// reader looks for the extent word by word up to the first POINT_DATA, which is replayed too
/// (internal to the legacy pre-check).
class LegacyStructuredPointsGeometry : public LegacyStructuredGeometry
{
public:
  /// Structured points read through READER (not owned) whose dataset type ends at SCANSTART.
  LegacyStructuredPointsGeometry(LegacyArrayReader& reader, std::size_t scanStart);

protected:
  bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) override;
  bool Done() override;

private:
  bool Vector(bool& seen, double values[3], const std::string& section);

  bool HaveOrigin = false;
  bool HaveSpacing = false;
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Spacing[3] = { 1.0, 1.0, 1.0 };
};

} // namespace nori
