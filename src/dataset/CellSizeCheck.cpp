#include "CellSizeCheck.h"

#include <vtkCellType.h>
#include <vtkDataSet.h>
#include <vtkGenericCell.h>
#include <vtkIdList.h>
#include <vtkMath.h>
#include <vtkNew.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace nori
{

namespace
{

// The points of cell CELLID: the directions they span, counted as in SpannedDimension.
int spanned(vtkDataSet* data, vtkIdType cellId, double tolerance, vtkIdList* ids)
{
  data->GetCellPoints(cellId, ids);
  const vtkIdType count = ids->GetNumberOfIds();
  if (count == 0)
  {
    return 0;
  }
  double origin[3];
  data->GetPoint(ids->GetId(0), origin);
  // Gram-Schmidt over the edges from the first point: each new direction must stand out of the
  // span of the ones found by more than TOLERANCE.
  double basis[3][3];
  int found = 0;
  for (vtkIdType k = 1; k < count && found < 3; ++k)
  {
    double p[3];
    data->GetPoint(ids->GetId(k), p);
    double v[3] = { p[0] - origin[0], p[1] - origin[1], p[2] - origin[2] };
    for (int b = 0; b < found; ++b)
    {
      const double along = vtkMath::Dot(v, basis[b]);
      for (int c = 0; c < 3; ++c)
      {
        v[c] -= along * basis[b][c];
      }
    }
    const double length = vtkMath::Norm(v);
    if (length > tolerance)
    {
      for (int c = 0; c < 3; ++c)
      {
        basis[found][c] = v[c] / length;
      }
      ++found;
    }
  }
  return found;
}

} // namespace

int CellSizeCheck::SpannedDimension(vtkDataSet* data, long long cellId, double tolerance)
{
  vtkNew<vtkIdList> ids;
  return spanned(data, static_cast<vtkIdType>(cellId), tolerance, ids);
}

bool CellSizeCheck::AllCellsZeroSize(vtkDataSet* data, std::string& message)
{
  const vtkIdType cells = data ? data->GetNumberOfCells() : 0;
  if (cells == 0)
  {
    return false;
  }
  // Relative to the dataset's extent, so that a model in metres and one in microns are alike;
  // a dataset on one spot has no extent and every size is zero.
  const double tolerance = 1e-9 * data->GetLength();
  vtkNew<vtkGenericCell> cell;
  vtkNew<vtkIdList> ids;
  // The dimension of each cell type, found once per type (-1: not yet).
  std::array<int, 256> dimensions;
  dimensions.fill(-1);
  int largest = 0;
  for (vtkIdType c = 0; c < cells; ++c)
  {
    const int type = data->GetCellType(c);
    if (type == VTK_EMPTY_CELL)
    {
      continue;
    }
    int& dimension = dimensions[static_cast<size_t>(type & 0xff)];
    if (dimension < 0)
    {
      data->GetCell(c, cell);
      dimension = cell->GetCellDimension();
    }
    if (dimension == 0)
    {
      return false;
    }
    largest = std::max(largest, dimension);
    if (spanned(data, c, tolerance, ids) >= dimension)
    {
      return false;
    }
  }
  const char* word = largest >= 3 ? "volume" : largest == 2 ? "area" : "length";
  message = "all " + std::to_string(cells) + " cells have zero " + word;
  return true;
}

} // namespace nori
