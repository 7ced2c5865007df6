#pragma once

#include "noriExport.h"

#include <QObject>
#include <QString>

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkDelimitedTextReader;
class vtkTable;

namespace nori
{

// Reads a delimited text file into a vtkTable and derives the X and Y titles of its first two
// columns. Host sequence: SetFilePath, optionally SetFieldDelimiterCharacters, SetHaveHeaders and
// AddTableHeaderAuto, then Update; when it returns true, GetOutput, GetXTitles, GetYTitles.
class NORI_EXPORT DelimitedTextReader : public QObject
{
  Q_OBJECT

public:
  // No file yet; the VTK reader's own defaults until the setters are called.
  explicit DelimitedTextReader(QObject* parent = nullptr);
  ~DelimitedTextReader() override;

  // The file that Update reads.
  void SetFilePath(const QString& path);
  // Every character of DELIMITERS separates fields.
  void SetFieldDelimiterCharacters(const QString& delimiters);
  // True: the first line holds the column names.
  void SetHaveHeaders(bool haveHeaders);
  // True: replace the column names by "x" (the row number) and "y_0", "y_1", ...
  void AddTableHeaderAuto(bool addHeader);

  // Reads the file (afresh on every call), builds the output table and appends one set of titles.
  bool Update();

  // The table of the last Update that got as far as reading; null before. Owned by this object
  // (or its VTK reader): valid until the next Update or the reader's destruction.
  vtkTable* GetOutput();
  //@{
  // The titles of every Update so far, one set appended per table built (see TitleRule).
  std::vector<std::string> GetXTitles();
  std::vector<std::string> GetYTitles();
  //@}

private:
  void AddHeaderFromOriginalTable();
  void GenerateXYTitle();

  QString filePath;
  vtkDelimitedTextReader* textReader;
  bool addHeaderAuto;
  vtkTable* outputTable;
  std::vector<std::string> xTitles;
  std::vector<std::string> yTitles;
  // Keeps the table built in generated-header mode alive until the next Update.
  vtkSmartPointer<vtkTable> generatedTable;
};

} // namespace nori
