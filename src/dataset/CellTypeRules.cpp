#include "CellTypeRules.h"

#include <vtkCell.h>
#include <vtkCellType.h>
#include <vtkGenericCell.h>
#include <vtkSmartPointer.h>

#include <array>

namespace nori
{

namespace
{

using Rule = CellTypeRules::Rule;
using Size = CellTypeRules::Size;

bool extraIdsIgnored(int type)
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

bool anyCount(int type)
{
  return type == VTK_POLY_VERTEX || type == VTK_POLY_LINE || type == VTK_TRIANGLE_STRIP ||
         type == VTK_POLYGON || type == VTK_QUADRATIC_POLYGON || type == VTK_CONVEX_POINT_SET;
}

// The table follows the cell classes VTK instantiates: a type without one (the parametric and
// the abstract higher-order ids, the Lagrange and Bezier pyramids of 9.1) is unknown, and a new
// cell of a fixed-size type holds its point count; a new higher-order cell holds its linear one.
std::array<Rule, 256> makeTable()
{
  std::array<Rule, 256> table{};
  for (int type = 0; type < 256; ++type)
  {
    Rule& rule = table[static_cast<std::size_t>(type)];
    vtkSmartPointer<vtkCell> cell;
    cell.TakeReference(vtkGenericCell::InstantiateCell(type));
    if (type == VTK_EMPTY_CELL)
    {
      rule.Kind = Size::Fixed;
    }
    else if (!cell || cell->IsA("vtkEmptyCell"))
    {
      continue;
    }
    else if (type == VTK_POLYHEDRON)
    {
      rule.Kind = Size::Polyhedron;
    }
    else if (anyCount(type))
    {
      rule.Kind = Size::Any;
    }
    else if (type >= VTK_LAGRANGE_CURVE && type <= VTK_BEZIER_PYRAMID)
    {
      rule.Kind = Size::HigherOrder;
    }
    else
    {
      rule.Kind = Size::Fixed;
    }
    rule.Points = static_cast<int>(cell ? cell->GetNumberOfPoints() : 0);
    rule.ExtraIdsIgnored = rule.Kind == Size::Fixed && extraIdsIgnored(type);
  }
  return table;
}

// Whether N is f(p) for some order p >= 1 of the increasing F.
template<typename F>
bool isOrderCount(long long n, F f)
{
  for (long long p = 1;; ++p)
  {
    const long long count = f(p);
    if (count >= n)
    {
      return count == n;
    }
  }
}

// Point counts of an order p in every direction, as VTK's higher-order cells derive their order
// from their point count when no HigherOrderDegrees array gives it; the triangle of 7, the
// tetrahedron of 15 and the wedge of 21 points are VTK's bubble-enriched quadratic cells.
bool fitsAnOrder(int type, long long n)
{
  switch (type)
  {
    case VTK_LAGRANGE_CURVE:
    case VTK_BEZIER_CURVE:
      return n >= 2;
    case VTK_LAGRANGE_TRIANGLE:
    case VTK_BEZIER_TRIANGLE:
      return n == 7 || isOrderCount(n, [](long long p) { return (p + 1) * (p + 2) / 2; });
    case VTK_LAGRANGE_QUADRILATERAL:
    case VTK_BEZIER_QUADRILATERAL:
      return isOrderCount(n, [](long long p) { return (p + 1) * (p + 1); });
    case VTK_LAGRANGE_TETRAHEDRON:
    case VTK_BEZIER_TETRAHEDRON:
      return n == 15 ||
             isOrderCount(n, [](long long p) { return (p + 1) * (p + 2) * (p + 3) / 6; });
    case VTK_LAGRANGE_HEXAHEDRON:
    case VTK_BEZIER_HEXAHEDRON:
      return isOrderCount(n, [](long long p) { return (p + 1) * (p + 1) * (p + 1); });
    case VTK_LAGRANGE_WEDGE:
    case VTK_BEZIER_WEDGE:
      return n == 21 ||
             isOrderCount(n, [](long long p) { return (p + 1) * (p + 1) * (p + 2) / 2; });
    default:
      return false;
  }
}

} // namespace

const CellTypeRules::Rule& CellTypeRules::Of(long long type)
{
  static const std::array<Rule, 256> table = makeTable();
  static const Rule unknown;
  return type >= 0 && type < 256 ? table[static_cast<std::size_t>(type)] : unknown;
}

bool CellTypeRules::CheckSize(long long cell, long long type, long long ids, std::string& why)
{
  const Rule& rule = Of(type);
  if (rule.Kind == Size::Unknown)
  {
    why = "unknown cell type " + std::to_string(type);
    return false;
  }
  const auto has = [&]
  {
    return "cell " + std::to_string(cell) + " of type " + std::to_string(type) + " has " +
           std::to_string(ids) + " points";
  };
  switch (rule.Kind)
  {
    case Size::Fixed:
      // Fewer ids than a fixed-size cell has points make VTK's cells read past the cell.
      if (ids < rule.Points)
      {
        why = has() + ", fewer than its " + std::to_string(rule.Points);
        return false;
      }
      if (ids > rule.Points && !rule.ExtraIdsIgnored)
      {
        why = has() + ", not " + std::to_string(rule.Points);
        return false;
      }
      return true;
    case Size::HigherOrder:
      // Other counts leave VTK's higher-order cells without an order; some of them crash.
      if (!fitsAnOrder(static_cast<int>(type), ids))
      {
        why = has() + ", not a count of one order in every direction";
        return false;
      }
      return true;
    default:
      return true;
  }
}

} // namespace nori
