/*
 * Reads each CSV file of the data folder into a table and writes its size, columns and titles to
 * one text page. The folder listing decides what appears, so a new sample shows up without a
 * change here. A file the reader turns down is noted on the page and does not count as a gallery
 * failure.
 */
#include "Gallery.h"

#include "DelimitedTextReader.h"

#include <QDir>

#include <vtkAbstractArray.h>
#include <vtkTable.h>

#include <sstream>

namespace nori::gallery
{
namespace
{
// The separator goes in front of an item once there is text before it, so none is left at the end;
// an empty list gives an empty string.
std::string join(const std::vector<std::string>& items)
{
  std::string out;
  for (const std::string& item : items)
  {
    out += (out.empty() ? "" : ", ") + item;
  }
  return out;
}
} // namespace

// Every bundled delimited file, read as a host would: its shape, columns and titles.
void runDelimitedGallery(Gallery& gallery)
{
  const QDir data(QString::fromStdString(gallery.dataPath("")));
  // Sorting by name keeps the page in the same order on each run. The entries are bare names,
  // which is why filePath puts the folder back in front.
  const QStringList files = data.entryList({ "*.csv" }, QDir::Files, QDir::Name);
  std::ostringstream page;
  for (const QString& name : files)
  {
    DelimitedTextReader reader;
    reader.SetFilePath(data.filePath(name));
    reader.SetFieldDelimiterCharacters(",");
    reader.SetHaveHeaders(true);
    page << "== " << name.toStdString() << "\n";
    if (!reader.Update())
    {
      page << "  (not a table of at least two rows and two columns)\n\n";
      continue;
    }
    vtkTable* table = reader.GetOutput();
    page << "  " << table->GetNumberOfRows() << " rows x " << table->GetNumberOfColumns()
         << " columns\n  columns:";
    for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
    {
      vtkAbstractArray* column = table->GetColumn(c);
      page << (c ? ", " : " ") << column->GetName() << " [" << column->GetClassName() << "]";
      // Stops after eight names when there are more than nine columns: 73 columns give eight names
      // and "65 more". Nine columns are listed in full, since a note for one column would save
      // nothing.
      if (c == 7 && table->GetNumberOfColumns() > 9)
      {
        page << ", ... (" << table->GetNumberOfColumns() - 8 << " more)";
        break;
      }
    }
    page << "\n  X titles: " << join(reader.GetXTitles())
         << "\n  Y titles: " << join(reader.GetYTitles()) << "\n\n";
  }
  gallery.addText("delimited-files.txt", page.str(), "Bundled delimited files",
    "DelimitedTextReader: SetFilePath, SetFieldDelimiterCharacters(\",\"), SetHaveHeaders(true), "
    "Update, GetOutput, GetXTitles, GetYTitles",
    "Each sample file of data/ read into a table: its shape, its columns with the array type that "
    "numeric detection chose, and the X and Y titles derived from the first two column names.");
}

} // namespace nori::gallery
