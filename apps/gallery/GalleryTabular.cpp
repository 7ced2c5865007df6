/*
 * Parses a sweep file with key and value columns and makes two text pages from it: a summary of
 * the header, and a CSV of chosen curves. The parser is used in two stages: after Update it lists
 * its columns, then it is told which key to scan and which values to hold before it fills the
 * table of lines. The column positions are checked between the stages, because the held values are
 * given by position. Failures are reported to the gallery and end the function.
 */
#include "Gallery.h"

#include "TextFileParser.h"

#include <vtkAbstractArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <QList>
#include <QString>

#include <string>

namespace nori::gallery
{
namespace
{
// Column names are quoted so that a comma within one does not split it; cells are written as
// numbers with eight significant digits, so 2.123456789 becomes 2.1234568. The separator goes
// before each column but the first, which avoids a trailing comma.
std::string csvOf(vtkTable* table)
{
  std::string text;
  for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    text += (c ? "," : "") + std::string("\"") + table->GetColumnName(c) + "\"";
  }
  text += "\n";
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
    {
      text +=
        (c ? "," : "") + QString::number(table->GetValue(r, c).ToDouble(), 'g', 8).toStdString();
    }
    text += "\n";
  }
  return text;
}

QString unitText(const QString& unit)
{
  return unit.isEmpty() ? QString("(no unit)") : unit;
}
} // namespace

// The patch antenna sweep of data/sweep_sample.csv (written by scripts/make-sweep-sample.py):
// the parsed header, and the Theta cuts at resonance as the XY chart would take them.
void runTabularGallery(Gallery& gallery)
{
  TextFileParser parser;
  parser.SetFileName(QString::fromStdString(gallery.dataPath("sweep_sample.csv")));
  if (!parser.Update())
  {
    gallery.fail(
      "TextFileParser: cannot read sweep_sample.csv: " + parser.getErrorMessage().toStdString());
    return;
  }

  // The three key lists run in parallel: entry k in each describes the same column.
  const QList<QString> keyNames = parser.getEachColNameOfKey();
  const QList<QString> keyUnits = parser.getEachColUnitOfKey();
  const QList<QList<double>> keyData = parser.getEachColDataOfKey();
  const QList<QString> valueNames = parser.getEachColNameOfValue();
  const QList<QString> valueUnits = parser.getEachColUnitOfValue();
  QString summary = QString("file: sweep_sample.csv, %1 data rows, %2 full keys\n")
                      .arg(parser.getOriginalTable()->GetNumberOfRows())
                      .arg(parser.getValueMatrix().size());
  summary += "key columns:\n";
  for (int k = 0; k < keyNames.size(); ++k)
  {
    const QList<double>& values = keyData[k];
    // first() and last() must not be called on an empty list, so a key without values shows 0 for
    // both.
    summary += QString("  %1 [%2]: %3 distinct values, first %4, last %5\n")
                 .arg(keyNames[k], unitText(keyUnits[k]))
                 .arg(values.size())
                 .arg(values.isEmpty() ? 0.0 : values.first())
                 .arg(values.isEmpty() ? 0.0 : values.last());
  }
  summary += "value columns:\n";
  for (int j = 0; j < valueNames.size(); ++j)
  {
    summary += QString("  %1 [%2]\n").arg(valueNames[j], unitText(valueUnits[j]));
  }
  gallery.addText("tabular_sweep_header.txt", summary.toStdString(),
    "Result file header: key and value columns of a patch antenna sweep",
    "TextFileParser::SetFileName, Update, getEachColNameOfKey, getEachColUnitOfKey, "
    "getEachColDataOfKey, getEachColNameOfValue, getEachColUnitOfValue, getValueMatrix",
    "The header fields name || unit || KEY/VALUE give three swept keys (frequency and the two "
    "far-field angles) and three results; the distinct counts are the axes of the sweep.");

  // Scan Theta; hold Freq at the resonance and Phi at the E and H planes.
  const int freq = keyNames.indexOf("Freq");
  const int theta = keyNames.indexOf("Theta");
  const int phi = keyNames.indexOf("Phi");
  const int gain = valueNames.indexOf("Gain");
  const int directivity = valueNames.indexOf("Directivity");
  // indexOf gives -1 for a missing name. The three keys must also stand at 0, 1 and 2, since the
  // held values passed below name no column.
  if (freq != 0 || theta != 1 || phi != 2 || gain < 0 || directivity < 0)
  {
    gallery.fail("TextFileParser: sweep_sample.csv does not have the expected columns");
    return;
  }
  parser.setScanParameterIndex(theta);
  // One list per held key, in column order with Theta left out: Freq at 2.45, then Phi at 0 and
  // 90.
  parser.setOtherKeyParameter({ { 2.45 }, { 0, 90 } });
  vtkNew<vtkTable> lines;
  parser.getChosenLinesFromKey({ gain, directivity }, lines);
  // One Freq value times two Phi values times two value columns makes four curves, and the Theta
  // column makes five.
  if (lines->GetNumberOfColumns() != 5 || !parser.getErrorMessage().isEmpty())
  {
    gallery.fail(
      "TextFileParser: unexpected chosen lines: " + parser.getErrorMessage().toStdString());
    return;
  }
  gallery.addText("tabular_chosen_lines.csv", csvOf(lines),
    "Chosen lines: gain and directivity against Theta at 2.45 GHz, Phi = 0 and 90",
    "TextFileParser::setScanParameterIndex(1), setOtherKeyParameter({{2.45}, {0, 90}}), "
    "getChosenLinesFromKey({Gain, Directivity}, table)",
    "Column 0 holds the Theta values of the file; each further column is one curve, named after "
    "the held key values and the value column, as the XY chart takes it. The E plane (Phi=0) "
    "and H plane (Phi=90) cuts meet at broadside and part towards the horizon.");
}

} // namespace nori::gallery
