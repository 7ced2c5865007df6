#pragma once

#include <string>

namespace nori
{

class LegacyArrayReader;
struct LegacyValueType;

/// The POINT_DATA and CELL_DATA sections of a legacy file, from the first one to the end of the
/// file: every attribute (scalars, colours, lookup tables, vectors, normals, tensors, texture
/// coordinates, ids, edge flags, FIELD blocks) sized by the geometry's point or cell count
/// (internal to the legacy pre-check).
class LegacyAttributeSections
{
public:
  /// A reader of attributes through READER (not owned) for a geometry of POINTS points and
  /// CELLS cells.
  LegacyAttributeSections(LegacyArrayReader& reader, long long points, long long cells);

  /// Reads everything after KEY ("point_data" or "cell_data", lower case), which the cursor has
  /// just passed, to the end of the file.
  bool Read(std::string key);

private:
  bool Attribute(const std::string& key, const std::string& word, long long n);
  bool Numeric(const LegacyValueType& type, const std::string& section);
  bool Scalars(long long n);

  LegacyArrayReader& Reader;
  long long Points;
  long long Cells;
};

} // namespace nori
