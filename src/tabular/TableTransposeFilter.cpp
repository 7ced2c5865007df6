#include "TableTransposeFilter.h"

#include "CommonFunction.h"
#include "PhiTitle.h"
#include "TitleRule.h"

#include <vtkAbstractArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkTransposeTable.h>
#include <vtkVariant.h>

#include <iostream>
#include <string>
#include <vector>

namespace nori
{
TableTransposeFilter::TableTransposeFilter()
  : inputTable(vtkTable::New())
  , ySeparator("=")
  , eraseBlankSpace(true)
  , outputTable(vtkTable::New())
{
}

TableTransposeFilter::TableTransposeFilter(const TableTransposeFilter& other)
  : inputTable(other.inputTable)
  , ySeparator(other.ySeparator)
  , eraseBlankSpace(other.eraseBlankSpace)
  , outputTable(other.outputTable)
{
  this->inputTable->Register(nullptr);
  this->outputTable->Register(nullptr);
}

TableTransposeFilter& TableTransposeFilter::operator=(const TableTransposeFilter& other)
{
  // Take the new references before dropping the old ones: self-assignment stays safe.
  other.inputTable->Register(nullptr);
  other.outputTable->Register(nullptr);
  this->inputTable->Delete();
  this->outputTable->Delete();
  this->inputTable = other.inputTable;
  this->ySeparator = other.ySeparator;
  this->eraseBlankSpace = other.eraseBlankSpace;
  this->outputTable = other.outputTable;
  return *this;
}

TableTransposeFilter::~TableTransposeFilter()
{
  this->inputTable->Delete();
  this->outputTable->Delete();
}

void TableTransposeFilter::SetInputTable(vtkTable* table)
{
  if (table)
  {
    this->inputTable->DeepCopy(table);
  }
  else
  {
    this->inputTable->Initialize();
  }
}

void TableTransposeFilter::SetYColumnSeparator(const QString& separator)
{
  this->ySeparator = separator;
}

void TableTransposeFilter::EraseBlankSpaceAfterSegmentation(bool erase)
{
  this->eraseBlankSpace = erase;
}

bool TableTransposeFilter::Update()
{
  const vtkIdType columns = this->inputTable->GetNumberOfColumns();
  if (columns < 2)
  {
    std::cout << "The table must have 2 columns at least;" << std::endl;
    return false;
  }
  // Every name would split into itself alone, so no value could be read from it.
  const std::string separator = this->ySeparator.toStdString();
  if (separator.empty())
  {
    std::cout << "The column separator must not be empty;" << std::endl;
    return false;
  }

  vtkAbstractArray* firstColumn = this->inputTable->GetColumn(0);
  const std::string firstName = TitleRule::ColumnName(this->inputTable, static_cast<int>(0));
  std::vector<std::string> rowLabels;
  rowLabels.reserve(static_cast<size_t>(firstColumn->GetNumberOfValues()));
  for (vtkIdType k = 0; k < firstColumn->GetNumberOfValues(); ++k)
  {
    rowLabels.push_back(firstName + " = " + firstColumn->GetVariantValue(k).ToString());
  }

  std::vector<std::string> pieces;
  CommonFunction::Stringsplit(
    TitleRule::ColumnName(this->inputTable, static_cast<int>(1)), separator, pieces);
  if (pieces.size() != 2)
  {
    std::cout << "Stringsplit first 1 column error!" << std::endl;
    return false;
  }
  const std::string headerName = CommonFunction::trim(pieces[0]);
  std::vector<std::string> headerValues = { CommonFunction::trim(pieces[1]) };
  for (vtkIdType c = 2; c < columns; ++c)
  {
    const std::string name = TitleRule::ColumnName(this->inputTable, static_cast<int>(c));
    CommonFunction::Stringsplit(name, separator, pieces);
    if (pieces.size() != 2)
    {
      std::cout << "Stringsplit error! Column " << c << " name illegal! "
                << " => " << name << std::endl;
      return false;
    }
    headerValues.push_back(CommonFunction::trim(pieces[1]));
  }

  // Convert every header value before touching the output, so a value that is not a number
  // leaves it as it was.
  vtkNew<vtkFloatArray> headerArray;
  headerArray->SetName(headerName.c_str());
  headerArray->SetNumberOfValues(static_cast<vtkIdType>(headerValues.size()));
  for (size_t i = 0; i < headerValues.size(); ++i)
  {
    // Header value I comes from input column I + 1.
    const vtkIdType column = static_cast<vtkIdType>(i) + 1;
    double value = 0.0;
    if (!PhiTitle::ReadColumnPiece(column,
          TitleRule::ColumnName(this->inputTable, static_cast<int>(column)), headerValues[i],
          value))
    {
      return false;
    }
    headerArray->SetValue(static_cast<vtkIdType>(i), static_cast<float>(value));
  }

  vtkNew<vtkTransposeTable> transpose;
  transpose->SetInputData(this->inputTable);
  transpose->Update();
  vtkTable* transposed = transpose->GetOutput();
  transposed->RemoveColumn(0); // the id column with the input's column names
  transposed->RemoveRow(0);    // what came from input column 0

  // The output is the transpose of this input alone. Appending to what earlier updates left would
  // mix columns of different lengths in one table (and vtkTable replaces same-named columns
  // anyway).
  this->outputTable->Initialize();
  this->outputTable->AddColumn(headerArray);
  for (vtkIdType k = 0; k < transposed->GetNumberOfColumns(); ++k)
  {
    vtkAbstractArray* column = transposed->GetColumn(k);
    vtkNew<vtkDoubleArray> values;
    values->SetNumberOfValues(column->GetNumberOfValues());
    for (vtkIdType j = 0; j < column->GetNumberOfValues(); ++j)
    {
      values->SetValue(j, column->GetVariantValue(j).ToDouble());
    }
    const size_t label = static_cast<size_t>(k);
    values->SetName(label < rowLabels.size() ? rowLabels[label].c_str() : "");
    this->outputTable->AddColumn(values);
  }
  return true;
}

vtkTable* TableTransposeFilter::GetOutput()
{
  return this->outputTable;
}

} // namespace nori
