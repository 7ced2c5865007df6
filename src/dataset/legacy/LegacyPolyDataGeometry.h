#pragma once

#include "LegacyCellSections.h"
#include "LegacyGeometry.h"

namespace nori
{

/// Geometry of legacy poly data: POINTS and the VERTICES, LINES, POLYGONS and TRIANGLE_STRIPS
/// cell sections (internal to the legacy pre-check).
class LegacyPolyDataGeometry : public LegacyGeometry
{
public:
  /// Poly data read through READER, which is not owned.
  explicit LegacyPolyDataGeometry(LegacyArrayReader& reader);

protected:
  bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) override;
  bool Done() override;

private:
  LegacyCellSections CellSections;
};

} // namespace nori
