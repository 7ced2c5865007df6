/*
 * Reads theta from the first column of a borrowed table and phi from the names of the later
 * columns, then turns single columns or rows into plot points. Update fills the two header lists,
 * and the cut methods pair those lists with values read live from the table, so update must run
 * after the table is set or changed. The minimum methods read the table alone and return unshifted
 * values, from which a caller can choose the shift it passes to the cuts.
 */
#include "PolarCoordinateSystemDataProvider.h"

#include "CommonFunction.h"
#include "PhiTitle.h"
#include "TitleRule.h"

#include <vtkAbstractArray.h>
#include <vtkPoints.h>
#include <vtkTable.h>
#include <vtkVariant.h>
#include <vtkVariantArray.h>

#include <algorithm>
#include <iostream>

namespace nori
{
namespace
{
// Text that is not a number reads as 0.
double toDouble(const vtkVariant& value)
{
  bool valid = false;
  const double number = value.ToDouble(&valid);
  return valid ? number : 0.0;
}

// Going through a variant lets numeric and text columns be read the same way.
double valueAt(vtkAbstractArray* column, vtkIdType row)
{
  return toDouble(column->GetVariantValue(row));
}
} // namespace

void PolarCoordinateSystemDataProvider::setInputTable(vtkTable* table)
{
  // The header lists still describe the previous table until update runs.
  this->inputTable = table;
}

void PolarCoordinateSystemDataProvider::update()
{
  // Titles accumulate over repeated calls, while the two header lists are cleared and refilled.
  this->GenerateXYTitle();
  this->generateThetaHeadersValues();
  this->generatePhiHeadersValues();
}

std::vector<std::string> PolarCoordinateSystemDataProvider::GetXTitles()
{
  return this->xTitles;
}

std::vector<std::string> PolarCoordinateSystemDataProvider::GetYTitles()
{
  return this->yTitles;
}

std::vector<double> PolarCoordinateSystemDataProvider::getThetaHeadersValues()
{
  return this->thetaHeadersValues;
}

std::vector<double> PolarCoordinateSystemDataProvider::getPhiHeadersValues()
{
  return this->phiHeadersValues;
}

// Only the names of the first two columns are used, however many phi columns follow.
void PolarCoordinateSystemDataProvider::GenerateXYTitle()
{
  // Without a second column there is no Y name to take: no titles.
  if (!this->inputTable || this->inputTable->GetNumberOfColumns() < 2)
  {
    return;
  }
  TitleRule::AppendTitles(TitleRule::ColumnName(this->inputTable, 0),
    TitleRule::ColumnName(this->inputTable, 1), this->xTitles, this->yTitles);
}

void PolarCoordinateSystemDataProvider::generateThetaHeadersValues()
{
  this->thetaHeadersValues.clear();
  if (!this->inputTable || this->inputTable->GetNumberOfColumns() < 1 ||
      this->inputTable->GetNumberOfRows() == 0)
  {
    return;
  }
  vtkAbstractArray* theta = this->inputTable->GetColumn(0);
  for (vtkIdType i = 0; i < theta->GetNumberOfValues(); ++i)
  {
    this->thetaHeadersValues.push_back(valueAt(theta, i));
  }
}

void PolarCoordinateSystemDataProvider::generatePhiHeadersValues()
{
  // Entry j of this list belongs to table column j + 1, and both cut methods rely on that. A
  // column whose phi can't be read therefore ends the list; skipping it would shift every later
  // phi onto the wrong column.
  this->phiHeadersValues.clear();
  if (!this->inputTable || this->inputTable->GetNumberOfColumns() < 2)
  {
    return;
  }
  for (vtkIdType c = 1; c < this->inputTable->GetNumberOfColumns(); ++c)
  {
    std::vector<std::string> pieces;
    CommonFunction::Stringsplit(
      TitleRule::ColumnName(this->inputTable, static_cast<int>(c)), "=", pieces);
    if (pieces.size() != 2)
    {
      std::cout << "Stringsplit the <<" << c << " column error!" << std::endl;
      // Only a name with fewer than two pieces stops here; one with more is reported, and its
      // second piece is still tried.
      if (pieces.size() < 2)
      {
        return;
      }
    }
    // A value that is not a number ends the list as a title without one does.
    double phi = 0.0;
    if (!PhiTitle::ReadColumnPiece(
          c, TitleRule::ColumnName(this->inputTable, static_cast<int>(c)), pieces[1], phi))
    {
      return;
    }
    this->phiHeadersValues.push_back(phi);
  }
}

void PolarCoordinateSystemDataProvider::getFixedPhiArrayByIndex(
  int phiIndex, double valueShift, vtkPoints* plotPoints, vtkPoints* anglePoints)
{
  if (!this->inputTable || !plotPoints || !anglePoints)
  {
    return;
  }
  vtkAbstractArray* column = this->inputTable->GetColumn(phiIndex + 1);
  if (phiIndex < 0 || static_cast<size_t>(phiIndex) >= this->phiHeadersValues.size() || !column)
  {
    std::cout << "Phi index " << phiIndex << " out of range!" << std::endl;
    return;
  }
  const double phi = this->phiHeadersValues[static_cast<size_t>(phiIndex)];
  // The theta list is the one update read; never step past it or past the column.
  const vtkIdType rows = std::min<vtkIdType>(
    column->GetNumberOfValues(), static_cast<vtkIdType>(this->thetaHeadersValues.size()));
  // With theta 60, a stored -8 and a shift of 10, v is 2: the plot point is about (1, 1.732, 0)
  // and the angle point is (60, phi, 2). Both sets grow together, so points added by one call
  // correspond in order.
  for (vtkIdType i = 0; i < rows; ++i)
  {
    const double v = valueAt(column, i) + valueShift;
    const double theta = this->thetaHeadersValues[static_cast<size_t>(i)];
    double x = 0.0;
    double y = 0.0;
    CommonFunction::PolarToRectangularCoorSys(theta, v, x, y);
    plotPoints->InsertNextPoint(x, y, 0.0);
    anglePoints->InsertNextPoint(theta, phi, v);
  }
}

void PolarCoordinateSystemDataProvider::getFixedThetaArrayByIndex(
  int thetaIndex, double valueShift, vtkPoints* plotPoints, vtkPoints* anglePoints)
{
  if (!this->inputTable || !plotPoints || !anglePoints || this->phiHeadersValues.empty())
  {
    return;
  }
  // The list reflects the last update and the row count reflects the table now, so the index must
  // fit both.
  if (thetaIndex < 0 || static_cast<size_t>(thetaIndex) >= this->thetaHeadersValues.size() ||
      thetaIndex >= this->inputTable->GetNumberOfRows())
  {
    std::cout << "Theta index " << thetaIndex << " out of range!" << std::endl;
    return;
  }
  const double theta = this->thetaHeadersValues[static_cast<size_t>(thetaIndex)];
  for (size_t j = 0; j < this->phiHeadersValues.size(); ++j)
  {
    vtkAbstractArray* column = this->inputTable->GetColumn(static_cast<vtkIdType>(j) + 1);
    // A missing or short column ends the cut, keeping the points already appended.
    if (!column || thetaIndex >= column->GetNumberOfValues())
    {
      break;
    }
    const double v = valueAt(column, thetaIndex) + valueShift;
    const double phi = this->phiHeadersValues[j];
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    CommonFunction::SphereToRectangularCoorSys(theta, phi, v, x, y, z);
    plotPoints->InsertNextPoint(x, y, 0.0);
    anglePoints->InsertNextPoint(theta, phi, v);
  }
}

double PolarCoordinateSystemDataProvider::getMinimumValueOfFixedPhiArrays(
  const QList<int>& phiIndexes)
{
  // Starting value above any expected data, returned unchanged when no value is read. With a
  // minimum of -40, a shift of 40 puts the smallest radius at 0; a radius left negative would land
  // on the opposite side of the pole.
  double m = 1e299;
  for (int k : phiIndexes)
  {
    // A column that does not exist counts as one without values.
    vtkAbstractArray* column =
      (this->inputTable && k >= 0) ? this->inputTable->GetColumn(k + 1) : nullptr;
    if (!column || column->GetNumberOfValues() == 0)
    {
      std::cout << "Each row should have at lease 2 columns!" << std::endl;
      // Stops at the first unusable index and returns the minimum of the cuts before it; later
      // indexes are not looked at.
      return m;
    }
    for (vtkIdType i = 0; i < column->GetNumberOfValues(); ++i)
    {
      m = std::min(m, valueAt(column, i));
    }
  }
  std::cout << "minV Value = " << m << std::endl;
  return m;
}

double PolarCoordinateSystemDataProvider::getMinimumValueOfFixedThetaArrays(
  const QList<int>& thetaIndexes)
{
  double m = 1e299;
  for (int k : thetaIndexes)
  {
    // A row that does not exist counts as one without entries.
    if (!this->inputTable || k < 0 || k >= this->inputTable->GetNumberOfRows() ||
        this->inputTable->GetNumberOfColumns() == 0)
    {
      std::cout << "Each row should have at lease 2 columns!" << std::endl;
      return m;
    }
    // The table owns this array and reuses it for the next GetRow call, so it is read at once and
    // not kept.
    vtkVariantArray* row = this->inputTable->GetRow(k);
    // Entry 0 is the row's theta, which must not count as a pattern value.
    for (vtkIdType i = 1; i < row->GetNumberOfValues(); ++i)
    {
      m = std::min(m, toDouble(row->GetValue(i)));
    }
  }
  std::cout << "minV Value = " << m << std::endl;
  return m;
}

} // namespace nori
