/*
 * Condenses a data object into plain values for reporting: Of takes the class name and sizes, and
 * ArraysOf turns each point, cell and field array into one entry with its shape and value range.
 */
#include "DatasetSummary.h"

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkFieldData.h>
#include <vtkPointData.h>

namespace nori
{

std::vector<ArraySummary> DatasetSummary::ArraysOf(vtkFieldData* data)
{
  std::vector<ArraySummary> out;
  for (int i = 0; data && i < data->GetNumberOfArrays(); ++i)
  {
    vtkAbstractArray* array = data->GetAbstractArray(i);
    if (!array)
    {
      continue;
    }
    ArraySummary summary;
    summary.Name = array->GetName() ? array->GetName() : "";
    summary.Components = array->GetNumberOfComponents();
    summary.Tuples = array->GetNumberOfTuples();
    auto* numeric = vtkDataArray::SafeDownCast(array);
    if (numeric && summary.Tuples > 0)
    {
      // Component -1 is VTK's magnitude range.
      numeric->GetRange(summary.Range, summary.Components == 1 ? 0 : -1);
      // VTK gives an inverted range, minimum above maximum, when no value counts, for example when
      // all are NaN.
      summary.HasRange = summary.Range[0] <= summary.Range[1];
    }
    out.push_back(summary);
  }
  return out;
}

DatasetSummary DatasetSummary::Of(vtkDataObject* data)
{
  DatasetSummary summary;
  if (!data)
  {
    return summary;
  }
  summary.ClassName = data->GetClassName();
  // An object that is no dataset keeps the default sizes and reports only its class and field
  // arrays.
  if (auto* dataSet = vtkDataSet::SafeDownCast(data))
  {
    summary.Points = dataSet->GetNumberOfPoints();
    summary.Cells = dataSet->GetNumberOfCells();
    summary.PointArrays = ArraysOf(dataSet->GetPointData());
    summary.CellArrays = ArraysOf(dataSet->GetCellData());
  }
  summary.FieldArrays = ArraysOf(data->GetFieldData());
  return summary;
}

} // namespace nori
