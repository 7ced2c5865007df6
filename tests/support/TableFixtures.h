#pragma once

// Tables of double columns, as the chart and scene tests build them.

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <string>
#include <vector>

namespace nori::test
{

// A table of double columns named NAMES[i] holding COLUMNS[i].
inline vtkSmartPointer<vtkTable> columnTable(
  const std::vector<std::string>& names, const std::vector<std::vector<double>>& columns)
{
  auto table = vtkSmartPointer<vtkTable>::New();
  for (size_t c = 0; c < names.size(); ++c)
  {
    vtkNew<vtkDoubleArray> array;
    array->SetName(names[c].c_str());
    for (double v : columns[c])
    {
      array->InsertNextValue(v);
    }
    table->AddColumn(array);
  }
  return table;
}

} // namespace nori::test
