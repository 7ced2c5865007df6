#pragma once

#include "noriExport.h"

#include <QString>

class vtkPolyData;
class vtkTable;

namespace nori
{

// Turns a far-field pattern table (column 0 theta in degrees, one column per phi named name,
// separator, phi in degrees) into two point sets with one vertex per sample: the Cartesian set,
// each sample at its value as distance from the origin in the direction of its theta and phi, and
// the angle set, each sample at (phi, theta, value).
//
// Use: SetInputTable, SetColumnSeparator (optional), Update, then GetOutput.
class NORI_EXPORT VTKTableToVTKPointsFilter
{
public:
  // Which of the two point sets GetOutput returns.
  enum AxisXValue
  {
    CartesianPoints = 0,
    AnglePoints = 1
  };

  VTKTableToVTKPointsFilter();
  //@{
  // A copy shares the input table and the two outputs with its source; each copy holds its own
  // reference to what the filter owns, so copies may be destroyed in any order.
  VTKTableToVTKPointsFilter(const VTKTableToVTKPointsFilter& other);
  VTKTableToVTKPointsFilter& operator=(const VTKTableToVTKPointsFilter& other);
  //@}
  ~VTKTableToVTKPointsFilter();

  // Uses TABLE from now on without taking a reference; the caller keeps it alive. The empty table
  // made by the constructor is released at once.
  void SetInputTable(vtkTable* table);
  // Separator between the name and the phi value of a column name. Default "=".
  void SetColumnSeparator(const QString& separator);

  // Rebuilds both point sets in place; false with one line on standard output for a table that
  // cannot be read (the outputs keep what they held). A phi text that is not a number throws
  // std::invalid_argument (out of range: std::out_of_range).
  bool Update();

  // 1: the angle set; 0 and any other value: the Cartesian set. Owned by the filter.
  vtkPolyData* GetOutput(AxisXValue which);

private:
  void releaseOwnedTable();

  QString columnSeparator;
  vtkTable* inputTable;
  vtkPolyData* cartesianOutput;
  vtkPolyData* angleOutput;
  // True while inputTable is the table made by the constructor (the only one the filter owns).
  bool ownsInputTable;
};

} // namespace nori
