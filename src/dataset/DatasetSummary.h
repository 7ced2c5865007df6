#pragma once

#include "noriExport.h"

#include <vtkType.h>

#include <string>
#include <vector>

class vtkDataObject;
class vtkFieldData;

namespace nori
{

/// One array of a dataset, as a report lists it.
struct NORI_EXPORT ArraySummary
{
  /// The array's name; empty when it has none.
  std::string Name;
  /// Components per tuple.
  int Components = 0;
  /// Number of tuples.
  vtkIdType Tuples = 0;
  /// False for string and other non-numeric arrays, and for empty ones.
  bool HasRange = false;
  /// Smallest and largest value of a one-component array, or of the magnitude (the Euclidean
  /// norm of each tuple) for several components; NaN values are skipped.
  double Range[2] = { 0, 0 };
};

/// What a dataset holds: class, counts and arrays, in the dataset's own order.
struct NORI_EXPORT DatasetSummary
{
  /// The VTK class name of the data object ("vtkRectilinearGrid", ...).
  std::string ClassName;
  /// Points and cells; 0 for an object that is not a vtkDataSet.
  vtkIdType Points = 0;
  /// See Points.
  vtkIdType Cells = 0;
  /// Point, cell and field arrays.
  std::vector<ArraySummary> PointArrays;
  /// See PointArrays.
  std::vector<ArraySummary> CellArrays;
  /// See PointArrays.
  std::vector<ArraySummary> FieldArrays;

  /// The summary of DATA (a dataset, or an object with field data only); empty for null.
  static DatasetSummary Of(vtkDataObject* data);
  /// The arrays of DATA in order; empty for null.
  static std::vector<ArraySummary> ArraysOf(vtkFieldData* data);
};

} // namespace nori
