/*
 * Wraps a vtkDelimitedTextReader: the setters store settings, and Update checks the path, has
 * FastDelimitedTextReader fill the reader's table, picks the output table and finally appends
 * titles. The output is either the reader's own table or, in generated-header mode, a second table
 * that shares the reader's columns. A failed Update prints to std::cout and returns false before
 * any title is appended.
 */
#include "DelimitedTextReader.h"

#include "FastDelimitedTextReader.h"
#include "TitleRule.h"

#include <vtkAbstractArray.h>
#include <vtkDelimitedTextReader.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtksys/SystemTools.hxx>

#include <exception>
#include <iostream>

namespace nori
{

DelimitedTextReader::DelimitedTextReader(QObject* parent)
  : QObject(parent)
  , textReader(vtkDelimitedTextReader::New())
  , addHeaderAuto(false)
  , outputTable(nullptr)
{
}

DelimitedTextReader::~DelimitedTextReader()
{
  this->outputTable = nullptr;
  this->generatedTable = nullptr;
  // The constructor's New() gave this object one reference, held in a raw pointer, so it has to be
  // released by hand.
  this->textReader->Delete();
}

void DelimitedTextReader::SetFilePath(const QString& path)
{
  this->filePath = path;
}

void DelimitedTextReader::SetFieldDelimiterCharacters(const QString& delimiters)
{
  this->textReader->SetFieldDelimiterCharacters(delimiters.toStdString().c_str());
}

void DelimitedTextReader::SetHaveHeaders(bool haveHeaders)
{
  this->textReader->SetHaveHeaders(haveHeaders);
}

void DelimitedTextReader::AddTableHeaderAuto(bool addHeader)
{
  this->addHeaderAuto = addHeader;
}

bool DelimitedTextReader::Update()
{
  const std::string path = this->filePath.toStdString();
  // The second argument demands a file, so a path naming a directory fails here too.
  if (!vtksys::SystemTools::FileExists(path, true))
  {
    std::cout << "Read 2D text file failed!" << std::endl;
    std::cout << "File name is " << path << std::endl;
    return false;
  }

  this->textReader->SetFileName(path.c_str());
  this->textReader->DetectNumericColumnsOn();
  // The VTK reader skips a read when none of its settings changed; the file itself may have, and
  // generated-header mode renames the reader's columns, so every Update reads afresh.
  this->textReader->Modified();
  try
  {
    FastDelimitedTextReader::Update(this->textReader);
  }
  catch (const std::exception& e)
  {
    std::cout << "Read 2D text file failed!" << std::endl;
    std::cout << e.what() << std::endl;
    return false;
  }

  if (this->addHeaderAuto)
  {
    this->AddHeaderFromOriginalTable();
  }
  else
  {
    // outputTable may still point at the table released here, so it must be reassigned right
    // after.
    this->generatedTable = nullptr;
    this->outputTable = this->textReader->GetOutput(0);
  }

  // The counts are those of the output table, so in generated-header mode "x" counts as a column:
  // a file with one column and five rows gives "x" and "y_0" and passes. On failure outputTable
  // keeps pointing at the small table.
  if (this->outputTable->GetNumberOfColumns() < 2 || this->outputTable->GetNumberOfRows() < 2)
  {
    std::cout << "Error! The table needs at least two rows and two columns!" << std::endl;
    return false;
  }

  this->GenerateXYTitle();
  return true;
}

vtkTable* DelimitedTextReader::GetOutput()
{
  return this->outputTable;
}

std::vector<std::string> DelimitedTextReader::GetXTitles()
{
  return this->xTitles;
}

std::vector<std::string> DelimitedTextReader::GetYTitles()
{
  return this->yTitles;
}

void DelimitedTextReader::AddHeaderFromOriginalTable()
{
  vtkTable* source = this->textReader->GetOutput(0);
  const vtkIdType columns = source->GetNumberOfColumns();
  const vtkIdType rows = source->GetNumberOfRows();

  vtkSmartPointer<vtkTable> table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkFloatArray> x;
  x->SetName("x");
  x->SetNumberOfComponents(1);
  x->SetNumberOfTuples(rows);
  for (vtkIdType i = 0; i < rows; ++i)
  {
    x->SetValue(i, static_cast<float>(i));
  }
  table->AddColumn(x);
  for (vtkIdType c = 0; c < columns; ++c)
  {
    vtkAbstractArray* column = source->GetColumn(c);
    // The column is shared with the source table, not copied, so GenerateXYTitle later sees the
    // new names there: for three columns it reads "y_0" and "y_1".
    column->SetName(("y_" + std::to_string(c)).c_str());
    table->AddColumn(column);
  }
  // The local pointer ends with this function; the member's reference keeps the table alive for
  // outputTable, which owns nothing.
  this->generatedTable = table;
  this->outputTable = table;
}

void DelimitedTextReader::GenerateXYTitle()
{
  // The names come from the VTK reader's table. A single-column file in generated-header mode has
  // no second column there; its titles are then taken from the output table ("x" and "y_0").
  vtkTable* names = this->textReader->GetOutput(0);
  if (names->GetNumberOfColumns() < 2)
  {
    names = this->outputTable;
  }

  TitleRule::AppendTitles(
    TitleRule::ColumnName(names, 0), TitleRule::ColumnName(names, 1), this->xTitles, this->yTitles);
}

} // namespace nori
