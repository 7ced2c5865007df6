// Fuzz target: TextFileParser::Update on a result file, then one chosen-lines and one chosen-points
// request through the matrix it built. Invariants: no crash, leak or unbounded allocation; every
// full key in the value matrix has one value per key column and every row one value per value
// column.

#include "FuzzSupport.h"
#include "TextFileParser.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = nori::fuzz::scratchPath(".csv");
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  nori::TextFileParser parser;
  parser.SetFileName(QString::fromStdString(path));
  if (!parser.Update())
  {
    return 0;
  }
  const int keyCount = parser.getEachColNameOfKey().size();
  const int valueCount = parser.getEachColNameOfValue().size();
  const QHash<QList<double>, QList<double>> matrix = parser.getValueMatrix();
  for (auto it = matrix.cbegin(); it != matrix.cend(); ++it)
  {
    if (it.key().size() != keyCount || it.value().size() != valueCount)
    {
      nori::fuzz::fail("value matrix entry of the wrong shape");
    }
  }
  if (keyCount == 0 || valueCount == 0)
  {
    return 0;
  }

  // Scan the first key column, hold every other one at its first distinct value.
  const QList<QList<double>> keyValues = parser.getEachColDataOfKey();
  QList<QList<double>> held;
  for (int k = 1; k < keyValues.size(); ++k)
  {
    held.append(keyValues[k].isEmpty() ? QList<double>() : QList<double>{ keyValues[k].first() });
  }
  parser.setScanParameterIndex(0);
  parser.setOtherKeyParameter(held);
  vtkNew<vtkTable> lines;
  parser.getChosenLinesFromKey({ 0 }, lines);

  QList<vtkSmartPointer<vtkPoints>> polar;
  QList<vtkSmartPointer<vtkPoints>> keyValuePoints;
  QList<QString> names;
  double range[2] = { 0.0, 0.0 };
  parser.getChosenPointsListFromKey({ valueCount - 1 }, polar, keyValuePoints, names, range,
    size % 2 == 0, size % 3 == 0, -40.0, size % 5 == 0);
  return 0;
}
