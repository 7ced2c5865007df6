#pragma once

// Internal to the dataset checkers; not installed.

#include <string>

namespace nori
{

/// What VTK reads and draws for each cell type id (0 to 255), the one table the legacy and the
/// XML checkers judge cell types and point counts by.
class CellTypeRules
{
public:
  enum class Size
  {
    Unknown,     ///< no VTK cell class: VTK would draw nothing or refuse it
    Fixed,       ///< the type's own point count
    Any,         ///< any count (poly vertex, poly line, strip, polygons, convex point set)
    HigherOrder, ///< a Lagrange or Bezier cell: a count of one order in every direction
    Polyhedron   ///< a face stream, checked by PolyhedronFaceStream
  };

  struct Rule
  {
    Size Kind = Size::Unknown;
    /// The point count of a Fixed type, the fewest of a HigherOrder one.
    int Points = 0;
    /// Whether a Fixed type may list more ids than its points: converters write a higher-order
    /// cell given the linear type, and for these types every filter the library runs uses only
    /// the type's own ids.
    bool ExtraIdsIgnored = false;
  };

  /// The rule of TYPE; Unknown outside 0 to 255.
  static const Rule& Of(long long type);

  /// True when cell CELL of TYPE listing IDS point ids is one VTK reads and draws; otherwise
  /// false and WHY says so ("unknown cell type 200", "cell 3 of type 12 has 4 points, fewer
  /// than its 8"). A polyhedron passes: its face stream is checked apart.
  static bool CheckSize(long long cell, long long type, long long ids, std::string& why);
};

} // namespace nori
