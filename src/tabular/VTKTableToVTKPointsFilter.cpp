/*
 * Converts a table of pattern values into two point clouds, reading theta from column 0 and one
 * phi from the name of each further column. Update checks the table and parses the column names
 * first, then fills both clouds from the same samples, and attaches them to the output objects at
 * the very end, so a refusal or an exception on the way leaves the earlier result in place. The
 * outputs are reference-counted VTK objects shared between copies, so an Update on one copy is
 * seen through the others. The input table is owned only while it is the one from the constructor.
 */
#include "VTKTableToVTKPointsFilter.h"

#include "CommonFunction.h"
#include "PhiTitle.h"
#include "TitleRule.h"

#include <vtkAbstractArray.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace nori
{
namespace
{
constexpr double degreesToRadians = 0.017453292519943295;

// Value I of COLUMN as a double; text that is not a number reads as 0.
double valueAt(vtkAbstractArray* column, vtkDataArray* numeric, vtkIdType i)
{
  // Numeric arrays are read directly, component 0 alone; other arrays, such as string columns, go
  // through a variant and its text conversion.
  if (numeric)
  {
    return numeric->GetComponent(i, 0);
  }
  bool valid = false;
  const double value = column->GetVariantValue(i).ToDouble(&valid);
  return valid ? value : 0.0;
}
} // namespace

VTKTableToVTKPointsFilter::VTKTableToVTKPointsFilter()
  : columnSeparator("=")
  , inputTable(vtkTable::New())
  , cartesianOutput(vtkPolyData::New())
  , angleOutput(vtkPolyData::New())
  , ownsInputTable(true)
{
}

// The ownership flag is copied too: a borrowed table is shared without a new reference, so its
// owner must outlive the use by both filters.
VTKTableToVTKPointsFilter::VTKTableToVTKPointsFilter(const VTKTableToVTKPointsFilter& other)
  : columnSeparator(other.columnSeparator)
  , inputTable(other.inputTable)
  , cartesianOutput(other.cartesianOutput)
  , angleOutput(other.angleOutput)
  , ownsInputTable(other.ownsInputTable)
{
  if (this->ownsInputTable && this->inputTable)
  {
    this->inputTable->Register(nullptr);
  }
  this->cartesianOutput->Register(nullptr);
  this->angleOutput->Register(nullptr);
}

VTKTableToVTKPointsFilter& VTKTableToVTKPointsFilter::operator=(
  const VTKTableToVTKPointsFilter& other)
{
  // Needed for the reference count: releaseOwnedTable clears the flag that is copied back further
  // down, so on self-assignment the reference just taken would never be released.
  if (this == &other)
  {
    return *this;
  }
  // New references are taken before old ones are dropped. If both filters already share their
  // objects, each count goes up by one and down by one and ends unchanged.
  if (other.ownsInputTable && other.inputTable)
  {
    other.inputTable->Register(nullptr);
  }
  other.cartesianOutput->Register(nullptr);
  other.angleOutput->Register(nullptr);
  this->releaseOwnedTable();
  this->cartesianOutput->Delete();
  this->angleOutput->Delete();
  this->columnSeparator = other.columnSeparator;
  this->inputTable = other.inputTable;
  this->cartesianOutput = other.cartesianOutput;
  this->angleOutput = other.angleOutput;
  this->ownsInputTable = other.ownsInputTable;
  return *this;
}

VTKTableToVTKPointsFilter::~VTKTableToVTKPointsFilter()
{
  this->releaseOwnedTable();
  this->cartesianOutput->Delete();
  this->angleOutput->Delete();
}

void VTKTableToVTKPointsFilter::releaseOwnedTable()
{
  if (this->ownsInputTable && this->inputTable)
  {
    this->inputTable->Delete();
  }
  // The pointer itself is left as it was, so callers must replace it or be ending. With the flag
  // cleared, a second call does nothing.
  this->ownsInputTable = false;
}

// Drops this copy's reference only; other copies keep the constructor's table. A null table is
// accepted here and makes Update return false, since it counts as having no columns.
void VTKTableToVTKPointsFilter::SetInputTable(vtkTable* table)
{
  this->releaseOwnedTable();
  this->inputTable = table;
}

void VTKTableToVTKPointsFilter::SetColumnSeparator(const QString& separator)
{
  this->columnSeparator = separator;
}

bool VTKTableToVTKPointsFilter::Update()
{
  vtkTable* table = this->inputTable;
  const vtkIdType columns = table ? table->GetNumberOfColumns() : 0;
  if (columns < 2)
  {
    std::cout << "The table must have 2 columns at least;" << std::endl;
    return false;
  }
  // Every name would split into itself alone, so no phi value could be read from it.
  const std::string separator = this->columnSeparator.toStdString();
  if (separator.empty())
  {
    std::cout << "The column separator must not be empty;" << std::endl;
    return false;
  }

  std::vector<double> phis;
  std::vector<std::string> parts;
  for (vtkIdType c = 1; c < columns; ++c)
  {
    // A column without a name reads as empty text, which does not give the two pieces required
    // below.
    const std::string name = TitleRule::ColumnName(table, static_cast<int>(c));
    CommonFunction::Stringsplit(name, separator, parts);
    if (parts.size() != 2)
    {
      if (c == 1)
      {
        std::cout << "Stringsplit first 1 column error!" << std::endl;
      }
      else
      {
        std::cout << "Stringsplit error! Column " << c << " name illegal! "
                  << " => " << name << std::endl;
      }
      return false;
    }
    double phi = 0.0;
    // Since any failure ends Update, phis[j] belongs to table column j + 1 in everything that
    // follows.
    if (!PhiTitle::ReadColumnPiece(c, name, parts[1], phi))
    {
      return false;
    }
    phis.push_back(phi);
  }

  vtkAbstractArray* thetaColumn = table->GetColumn(0);
  vtkDataArray* thetaNumeric = vtkDataArray::SafeDownCast(thetaColumn);
  // Column 0 sets the row count for the whole table; extra rows in a longer value column are
  // ignored. With no rows, both outputs become empty and Update still succeeds.
  const vtkIdType rows = thetaColumn->GetNumberOfTuples();
  const vtkIdType m = static_cast<vtkIdType>(phis.size());
  std::cout << "oldXArray->GetNumberOfTuples() =  " << rows << std::endl;
  std::cout << "oldY_number.size()  " << m << std::endl;

  std::vector<vtkAbstractArray*> valueColumns(static_cast<size_t>(m));
  std::vector<vtkDataArray*> numericColumns(static_cast<size_t>(m));
  for (vtkIdType j = 0; j < m; ++j)
  {
    valueColumns[j] = table->GetColumn(j + 1);
    // Null for a column that is not numeric, which sends valueAt to its variant path.
    numericColumns[j] = vtkDataArray::SafeDownCast(valueColumns[j]);
  }
  // A column shorter than column 0 would be read past its end; treat its missing rows as 0.
  auto value = [&](vtkIdType r, vtkIdType j)
  {
    if (r >= valueColumns[j]->GetNumberOfTuples())
    {
      return 0.0;
    }
    return valueAt(valueColumns[j], numericColumns[j], r);
  };

  const vtkIdType samples = rows * m;
  vtkNew<vtkPoints> cartesianPoints;
  // vtkPoints stores floats by default, so the type is set before the points are allocated.
  // SetPoint does no allocation, so the full count must be set first as well.
  cartesianPoints->SetDataTypeToDouble();
  cartesianPoints->SetNumberOfPoints(samples);
  vtkNew<vtkPoints> anglePoints;
  anglePoints->SetDataTypeToDouble();
  anglePoints->SetNumberOfPoints(samples);

  vtkIdType id = 0;
  for (vtkIdType r = 0; r < rows; ++r)
  {
    const double theta = valueAt(thetaColumn, thetaNumeric, r) * degreesToRadians;
    for (vtkIdType j = 0; j < m; ++j)
    {
      const double v = value(r, j);
      const double phi = phis[j] * degreesToRadians;
      // Spherical to Cartesian with the value as radius: theta 90, phi 90 and value 2 give (0, 2,
      // 0) up to rounding. A negative value lands on the opposite side of the origin.
      cartesianPoints->SetPoint(id++, v * std::sin(theta) * std::cos(phi),
        v * std::sin(theta) * std::sin(phi), v * std::cos(theta));
    }
  }
  // This set runs column by column, the Cartesian one row by row, so equal point ids mean
  // different samples. With 3 rows and 2 value columns, row 1 of value column 1 is Cartesian point
  // 1 * 2 + 1 = 4 - 1 = 3 and angle point 1 * 3 + 1 = 4.
  id = 0;
  for (vtkIdType j = 0; j < m; ++j)
  {
    for (vtkIdType r = 0; r < rows; ++r)
    {
      anglePoints->SetPoint(id++, phis[j], valueAt(thetaColumn, thetaNumeric, r), value(r, j));
    }
  }

  // Point i is vertex i in both sets.
  vtkNew<vtkCellArray> cartesianVerts;
  vtkNew<vtkCellArray> angleVerts;
  for (vtkIdType i = 0; i < samples; ++i)
  {
    cartesianVerts->InsertNextCell(1, &i);
    angleVerts->InsertNextCell(1, &i);
  }
  // The output objects stay the same and take their own references, so pointers from GetOutput
  // remain valid and the local arrays may go out of scope.
  this->cartesianOutput->SetPoints(cartesianPoints);
  this->cartesianOutput->SetVerts(cartesianVerts);
  this->angleOutput->SetPoints(anglePoints);
  this->angleOutput->SetVerts(angleVerts);
  return true;
}

vtkPolyData* VTKTableToVTKPointsFilter::GetOutput(AxisXValue which)
{
  return which == AnglePoints ? this->angleOutput : this->cartesianOutput;
}

} // namespace nori
