#include "LegacyCellSections.h"

#include "LegacyCursor.h"
#include "LegacyValueTypes.h"

#include <vtkCellType.h>

#include <algorithm>

namespace nori
{

LegacyCellSections::LegacyCellSections(LegacyArrayReader& reader)
  : Reader(reader)
{
}

int LegacyCellSections::PointsOfCellType(long long type)
{
  switch (type)
  {
    case VTK_EMPTY_CELL:
      return 0;
    case VTK_VERTEX:
      return 1;
    case VTK_LINE:
      return 2;
    case VTK_TRIANGLE:
      return 3;
    case VTK_PIXEL:
    case VTK_QUAD:
    case VTK_TETRA:
    case VTK_CUBIC_LINE:
      return 4;
    case VTK_PYRAMID:
      return 5;
    case VTK_WEDGE:
    case VTK_QUADRATIC_TRIANGLE:
    case VTK_QUADRATIC_LINEAR_QUAD:
      return 6;
    case VTK_BIQUADRATIC_TRIANGLE:
      return 7;
    case VTK_VOXEL:
    case VTK_HEXAHEDRON:
    case VTK_QUADRATIC_QUAD:
      return 8;
    case VTK_BIQUADRATIC_QUAD:
      return 9;
    case VTK_PENTAGONAL_PRISM:
    case VTK_QUADRATIC_TETRA:
      return 10;
    case VTK_HEXAGONAL_PRISM:
    case VTK_QUADRATIC_LINEAR_WEDGE:
      return 12;
    case VTK_QUADRATIC_PYRAMID:
      return 13;
    case VTK_QUADRATIC_WEDGE:
      return 15;
    case VTK_BIQUADRATIC_QUADRATIC_WEDGE:
      return 18;
    case VTK_TRIQUADRATIC_PYRAMID:
      return 19;
    case VTK_QUADRATIC_HEXAHEDRON:
      return 20;
    case VTK_BIQUADRATIC_QUADRATIC_HEXAHEDRON:
      return 24;
    case VTK_TRIQUADRATIC_HEXAHEDRON:
      return 27;
    case VTK_QUADRATIC_EDGE:
      return 3;
    case VTK_POLY_VERTEX:
    case VTK_POLY_LINE:
    case VTK_TRIANGLE_STRIP:
    case VTK_POLYGON:
    case VTK_QUADRATIC_POLYGON:
    case VTK_CONVEX_POINT_SET:
      return -1;
    case VTK_POLYHEDRON:
      // Its connectivity is a face stream that VTK trusts without checking.
      return -3;
    default:
      break;
  }
  if ((type >= VTK_PARAMETRIC_CURVE && type <= VTK_PARAMETRIC_HEX_REGION) ||
      (type >= VTK_HIGHER_ORDER_EDGE && type <= VTK_BEZIER_PYRAMID))
  {
    return -1;
  }
  return -2;
}

// More ids than the type has points are what converters write for a higher-order cell given the
// linear type. For these types VTK's cells, surface and geometry extraction, both cutters and the
// glyphs use only the type's own ids. The others are refused: the surface filters copy every id
// of vertices, lines, triangles, quads, prisms and the higher-order edges (the display would
// differ from the cut), and vtkGeometryFilter crashes on a pixel with extra ids.
bool LegacyCellSections::ExtraIdsIgnored(long long type)
{
  switch (type)
  {
    case VTK_EMPTY_CELL:
    case VTK_TETRA:
    case VTK_VOXEL:
    case VTK_HEXAHEDRON:
    case VTK_WEDGE:
    case VTK_PYRAMID:
    case VTK_QUADRATIC_TRIANGLE:
    case VTK_QUADRATIC_QUAD:
    case VTK_QUADRATIC_TETRA:
    case VTK_QUADRATIC_HEXAHEDRON:
    case VTK_QUADRATIC_WEDGE:
    case VTK_QUADRATIC_PYRAMID:
    case VTK_BIQUADRATIC_QUAD:
    case VTK_TRIQUADRATIC_HEXAHEDRON:
    case VTK_QUADRATIC_LINEAR_QUAD:
    case VTK_QUADRATIC_LINEAR_WEDGE:
    case VTK_BIQUADRATIC_QUADRATIC_WEDGE:
    case VTK_BIQUADRATIC_QUADRATIC_HEXAHEDRON:
    case VTK_BIQUADRATIC_TRIANGLE:
    case VTK_TRIQUADRATIC_PYRAMID:
      return true;
    default:
      return false;
  }
}

bool LegacyCellSections::ReadCells(const std::string& section, long long& cells)
{
  LegacyCursor& at = this->Reader.Cursor();
  long long first = 0;
  long long second = 0;
  if (!at.Count(first, "the cell count of " + section) ||
      !at.Count(second, "the size of " + section))
  {
    return false;
  }
  this->CellSizes.clear();
  if (at.Major < 5)
  {
    cells = first;
    this->CellsDeclared = first;
    this->Remaining = second;
    if (first > second)
    {
      return at.Fail(section + ": more cells than values");
    }
    return this->Ids(LegacyValueTypes::Int(), second, section, Mode::LegacyCells);
  }
  // Version 5: the number of offsets (cells + 1, or 0 for none) and the connectivity size.
  if (first == 0 && second != 0)
  {
    return at.Fail(section + ": connectivity without offsets");
  }
  cells = first > 0 ? first - 1 : 0;
  this->ConnectivityDeclared = second;
  if (!at.Keyword("OFFSETS", section))
  {
    return false;
  }
  const LegacyValueType* type = this->Reader.Type(section + " OFFSETS");
  if (!type || !this->Ids(*type, first, section + " OFFSETS", Mode::Offsets))
  {
    return false;
  }
  if (!at.Keyword("CONNECTIVITY", section))
  {
    return false;
  }
  type = this->Reader.Type(section + " CONNECTIVITY");
  return type && this->Ids(*type, second, section + " CONNECTIVITY", Mode::Connectivity);
}

bool LegacyCellSections::ReadCellTypes(long long count, const std::vector<long long>& sizes)
{
  this->CellSizes = sizes;
  return this->Ids(LegacyValueTypes::Int(), count, "CELL_TYPES", Mode::CellTypes);
}

bool LegacyCellSections::CheckPointIds(long long points)
{
  if (this->MaxPointId >= points)
  {
    return this->Reader.Cursor().Fail("a cell refers to point " + std::to_string(this->MaxPointId) +
                                      " of " + std::to_string(points) + " points");
  }
  return true;
}

bool LegacyCellSections::Ids(
  const LegacyValueType& type, long long count, const std::string& section, Mode mode)
{
  this->Reading = mode;
  return this->Reader.Values(type, count, 1, section, LegacyArrayReader::Use::Ids, this);
}

void LegacyCellSections::Begin()
{
  this->Expecting = 0;
  this->Previous = -1;
  this->CellIndex = 0;
}

bool LegacyCellSections::Take(long long v, const std::string& section)
{
  LegacyCursor& at = this->Reader.Cursor();
  switch (this->Reading)
  {
    case Mode::LegacyCells:
      if (this->Expecting == 0)
      {
        if (v < 0 || v > this->Remaining - 1)
        {
          return at.Fail(
            section + ": cell of " + std::to_string(v) + " points does not fit the declared size");
        }
        this->Expecting = v;
        this->Remaining -= v + 1;
        this->CellSizes.push_back(v);
        ++this->CellIndex;
        return this->CellIndex <= this->CellsDeclared ||
               at.Fail(section + ": more cells than declared");
      }
      --this->Expecting;
      return this->PointId(v, section);
    case Mode::Offsets:
      if ((this->Previous < 0 && v != 0) || (this->Previous >= 0 && v < this->Previous))
      {
        return at.Fail(section + ": offsets must start at 0 and never decrease");
      }
      if (this->Previous >= 0)
      {
        this->CellSizes.push_back(v - this->Previous);
      }
      this->Previous = v;
      return true;
    case Mode::Connectivity:
      return this->PointId(v, section);
    case Mode::CellTypes:
    {
      const int wanted = PointsOfCellType(v);
      if (wanted == -2)
      {
        return at.Fail(section + ": unknown cell type " + std::to_string(v));
      }
      if (wanted == -3)
      {
        return at.Fail(section + ": polyhedron cells are not supported");
      }
      const std::size_t i = static_cast<std::size_t>(this->CellIndex++);
      if (wanted < 0 || i >= this->CellSizes.size() || this->CellSizes[i] == wanted)
      {
        return true;
      }
      const std::string cell = section + ": cell " + std::to_string(i) + " of type " +
                               std::to_string(v) + " has " + std::to_string(this->CellSizes[i]);
      // Fewer ids than a fixed-size cell has points make VTK's cells read past the cell.
      if (this->CellSizes[i] < wanted)
      {
        return at.Fail(cell + " points, fewer than its " + std::to_string(wanted));
      }
      if (!ExtraIdsIgnored(v))
      {
        return at.Fail(cell + " points, not " + std::to_string(wanted));
      }
      return true;
    }
  }
  return true;
}

bool LegacyCellSections::End(const std::string& section)
{
  LegacyCursor& at = this->Reader.Cursor();
  if (this->Reading == Mode::LegacyCells &&
      (this->Expecting != 0 || this->Remaining != 0 || this->CellIndex != this->CellsDeclared))
  {
    return at.Fail(section + ": cell sizes do not add up to the declared counts");
  }
  // An empty OFFSETS array (last offset -1) is refused too: VTK's cell array needs the 0.
  if (this->Reading == Mode::Offsets && this->Previous != this->ConnectivityDeclared)
  {
    return at.Fail(section + ": last offset " + std::to_string(this->Previous) +
                   " is not the connectivity size " + std::to_string(this->ConnectivityDeclared));
  }
  return true;
}

bool LegacyCellSections::PointId(long long id, const std::string& section)
{
  if (id < 0)
  {
    return this->Reader.Cursor().Fail(section + ": negative point id");
  }
  this->MaxPointId = std::max(this->MaxPointId, id);
  return true;
}

} // namespace nori
