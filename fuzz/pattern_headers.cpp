// Fuzz target: the phi-header parsers of the pattern filters (TableTransposeFilter,
// VTKTableToVTKPointsFilter, PolarCoordinateSystemDataProvider) and GainGraphGenerator3D::update on
// the same pattern file. The first input byte picks the column separator and the log view, the rest
// is the file. A header number that does not convert is refused with false; a crash, a leak, an
// unbounded allocation or any exception that leaves the library is a finding (an uncaught exception
// aborts the run).

#include "FastDelimitedTextReader.h"
#include "FuzzSupport.h"
#include "GainGraphGenerator3D.h"
#include "PolarCoordinateSystemDataProvider.h"
#include "TableTransposeFilter.h"
#include "VTKTableToVTKPointsFilter.h"

#include <QString>

#include <vtkDelimitedTextReader.h>
#include <vtkNew.h>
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
  if (size == 0)
  {
    return 0;
  }
  const std::uint8_t options = data[0];
  const std::string path = nori::fuzz::scratchPath(".csv");
  if (!nori::fuzz::writeFile(path, data + 1, size - 1))
  {
    return 0;
  }
  static const char* const separators[] = { "=", ":", " = ", "" };
  const QString separator = QString::fromLatin1(separators[options & 3]);

  // The table as a host reads it for the filters: comma-separated, header line, numbers detected.
  vtkNew<vtkDelimitedTextReader> reader;
  reader->SetFileName(path.c_str());
  reader->SetFieldDelimiterCharacters(",");
  reader->SetHaveHeaders(true);
  reader->DetectNumericColumnsOn();
  nori::FastDelimitedTextReader::Update(reader);
  vtkTable* table = reader->GetOutput();

  nori::TableTransposeFilter transpose;
  transpose.SetYColumnSeparator(separator);
  transpose.SetInputTable(table);
  transpose.Update();

  nori::VTKTableToVTKPointsFilter points;
  points.SetInputTable(table);
  points.SetColumnSeparator(separator);
  points.Update();

  nori::PolarCoordinateSystemDataProvider polar;
  polar.setInputTable(table);
  polar.update();

  nori::GainGraphGenerator3D gain;
  gain.setInputFileName(QString::fromStdString(path));
  gain.setLogTheData((options & 4) != 0);
  if (gain.readerDelimitedTextFromLocal())
  {
    gain.update();
  }
  return 0;
}
