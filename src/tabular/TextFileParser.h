#pragma once

#include "noriExport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <vtkPoints.h>
#include <vtkSmartPointer.h>

class vtkDelimitedTextReader;
class vtkTable;

namespace nori
{

// Reads the comma-separated result file of a parameter sweep, whose header fields read
// "name || unit || KEY" or "name || unit || VALUE" (key columns first), and builds the key and
// value column names and units, the distinct values of every key column, the values of every
// value column and the value matrix (full key -> row of values). Lines through the sweep are then
// cut out as a table (getChosenLinesFromKey) or as polar point sets (getChosenPointsListFromKey).
//
// Host sequence: SetFileName, Update (check the result), the getters, setScanParameterIndex and
// setOtherKeyParameter, then the chosen-lines calls as often as wanted. Warnings go to qDebug();
// the texts meant for the host accumulate in getErrorMessage(), which is never cleared.
class NORI_EXPORT TextFileParser : public QObject
{
  Q_OBJECT

public:
  // No file yet; the parser owns its VTK reader. Scan index -1, log and normalise off, factor 10.
  explicit TextFileParser(QObject* parent = nullptr);
  ~TextFileParser() override;

  //@{
  // The result file that Update reads.
  void SetFileName(const QString& name);
  QString GetFileName();
  //@}

  // Reads the file, parses the header and builds the value matrix. A missing file returns false
  // and keeps the results of the previous Update; any other failure leaves the partial state
  // built so far and appends its text to the error message.
  bool Update();

  // The reader stays owned by the parser; hosts may change its settings before Update.
  vtkDelimitedTextReader* getTextReader();
  // The reader's output table, refilled by every read; null until a read succeeded.
  vtkTable* getOriginalTable();

  //@{
  // Names and units of the key and of the value columns, in column order, from the last Update.
  QList<QString> getEachColNameOfKey();
  QList<QString> getEachColUnitOfKey();
  QList<QString> getEachColNameOfValue();
  QList<QString> getEachColUnitOfValue();
  //@}
  // Per key column its distinct values, in the order of their first appearance in the file.
  QList<QList<double>> getEachColDataOfKey();
  // Per value column its values in row order.
  QList<QList<double>> getEachColDataOfValue();
  // Full key (one value per key column) to its row of values, one per value column.
  QHash<QList<double>, QList<double>> getValueMatrix();
  // Every text meant for the host since construction, in order; never cleared.
  QString getErrorMessage() const;

  //@{
  // Position of the scan parameter among the key columns; -1 after construction.
  void setScanParameterIndex(int index);
  int getScanParameterIndex();
  //@}
  //@{
  // One list of held values per key column other than the scan column, in key-column order.
  void setOtherKeyParameter(const QList<QList<double>>& parameters);
  QList<QList<double>> getOtherKeyParameter();
  //@}

  //@{
  // Stored for the host only; no operation of the parser reads them. Defaults: false, false, 10.
  void SetLogTheData(bool log);
  bool GetLogTheData();
  void SetNormalizeTheData(bool normalize);
  bool GetNormalizeTheData();
  void SetLogFactory(double factor);
  double GetLogFactory();
  //@}

  // Replaces every column of TABLE by the scan values followed by one curve per combination of
  // held key values and per entry of VALUECOLUMNS. A full key absent from the matrix gives NaN in
  // its row. A bad scan index, held-list count or value column, or a null TABLE, leaves TABLE
  // untouched and appends the reason to the error message.
  void getChosenLinesFromKey(QList<int> valueColumns, vtkTable* table);

  // Appends, per combination and chosen value column, a polar point set (angle = scan value in
  // degrees), a (key 0, key 1, value) point set and a curve name; VALUERANGE (two doubles)
  // receives the range of all curves after normalising and the 10*log10 scale. A full key absent
  // from the matrix skips that scan value. Broken preconditions leave every output untouched and
  // append the reason to the error message.
  void getChosenPointsListFromKey(QList<int> valueColumns,
    QList<vtkSmartPointer<vtkPoints>>& polarPointsList,
    QList<vtkSmartPointer<vtkPoints>>& keyValuePointsList, QList<QString>& curveNames,
    double* const valueRange, bool logScale, bool normalize, double customMinimum,
    bool useCustomMinimum);

private:
  bool readFile();
  bool parseTitleName();
  bool generateValueMatrix();
  void clearData();

  // Appends the reason and returns false when the chosen-lines preconditions do not hold.
  bool checkChosenRequest(const QList<int>& valueColumns);
  QList<QList<double>> keyCombinations() const;
  QString combinationPrefix(const QList<double>& combination) const;

  QString fileName;
  vtkTable* originalTable;
  vtkDelimitedTextReader* textReader;
  QList<QString> eachColNameOfKey;
  QList<QString> eachColUnitOfKey;
  QList<QList<double>> eachColDataOfKey;
  int keyColumnCount;
  QList<QString> eachColNameOfValue;
  QList<QString> eachColUnitOfValue;
  QList<QList<double>> eachColDataOfValue;
  int valueColumnCount;
  QHash<QList<double>, QList<double>> valueMatrix;
  bool logTheData;
  bool normalizeTheData;
  double logFactory;
  int scanParameterIndex;
  QList<QList<double>> otherKeyParameter;
  QString errorMessage;
};

} // namespace nori
