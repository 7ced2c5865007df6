#pragma once

#include "LegacyStructuredGeometry.h"

#include <string>

namespace nori
{

/// Geometry of a legacy rectilinear grid: DIMENSIONS and X_COORDINATES, Y_COORDINATES and
/// Z_COORDINATES, each once, with as many finite numeric values as the dimension along its axis
/// (VTK's grid reads its points from them unchecked), spanning a box VTK can measure. VTK's reader
/// looks for the extent word by word through the whole file, which is replayed too (internal to the
/// legacy pre-check).
class LegacyRectilinearGridGeometry : public LegacyStructuredGeometry
{
public:
  /// A rectilinear grid read through READER (not owned) whose dataset type ends at SCANSTART.
  LegacyRectilinearGridGeometry(LegacyArrayReader& reader, std::size_t scanStart);

protected:
  bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) override;
  bool Done() override;

private:
  bool Coordinates(int axis);

  long long Counts[3] = { -1, -1, -1 };
  double Low[3] = { 1.0, 1.0, 1.0 };
  double High[3] = { 0.0, 0.0, 0.0 };
};

} // namespace nori
