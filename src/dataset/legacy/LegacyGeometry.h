#pragma once

#include <cstddef>
#include <string>

namespace nori
{

class LegacyArrayReader;
class LegacyCursor;

/// The geometry part of a legacy dataset file: the sections between the dataset type and the
/// first POINT_DATA or CELL_DATA (internal to the legacy pre-check). Each dataset type is a
/// subclass that reads its own sections; FIELD blocks are read here for all of them.
class LegacyGeometry
{
public:
  /// Geometry read through READER (not owned) for the dataset type TYPENAME (lower case, as
  /// named in errors).
  LegacyGeometry(LegacyArrayReader& reader, std::string typeName);
  virtual ~LegacyGeometry() = default;
  LegacyGeometry(const LegacyGeometry&) = delete;
  LegacyGeometry& operator=(const LegacyGeometry&) = delete;

  /// Reads the geometry sections from the cursor on. On success ATTRIBUTES is "point_data" or
  /// "cell_data" when that keyword ended them, empty at the end of the file.
  bool Read(std::string& attributes);
  /// Checks that need the whole file, run after the attribute data was read.
  virtual bool CheckWholeFile() { return true; }

  /// The number of points, 0 when the file has none.
  long long Points() const;
  /// The number of cells.
  long long Cells() const { return this->NumCells; }

protected:
  /// Reads the section whose keyword KEY (lower case; WORD as written, starting at AT) the
  /// cursor has just passed. KNOWN is false when KEY is no section of this dataset type.
  virtual bool Section(
    const std::string& key, const std::string& word, std::size_t at, bool& known) = 0;
  /// Checks the geometry as a whole before attribute data refers to it.
  virtual bool Done() = 0;

  /// A POINTS section: a count, a numeric type and finite coordinates within a box VTK can
  /// measure.
  bool ReadPoints();
  /// Three dimensions into DIMS, each at most the int range.
  bool ReadDimensions(long long dims[3]);
  /// Whether DIMS hold exactly POINTS points; fails naming them otherwise.
  bool DimensionsMatch(const long long dims[3], long long points);
  /// Fails when the box from LOW to HIGH (per axis; an axis with LOW above HIGH is empty) is too
  /// large for VTK's bounds arithmetic: its diagonal, from squared sides, must be finite.
  bool BoxFits(const double low[3], const double high[3]);
  /// Sets the cell count of a structured grid of DIMS points.
  void StructuredCells(const long long dims[3]);

  LegacyArrayReader& Reader; ///< the arrays' reader, not owned
  LegacyCursor& At;          ///< the reader's cursor
  std::string TypeName;      ///< the dataset type in lower case, for errors
  long long NumPoints = -1;  ///< points read or implied, -1 before any
  long long NumCells = 0;    ///< cells read or implied
};

} // namespace nori
