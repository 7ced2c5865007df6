// Tour, tabular text input: lines through the bundled parameter sweep.
#include "Tour.h"

//! [tabular_includes]
#include "TextFileParser.h"

#include <QDebug>

#include <vtkNew.h>
#include <vtkTable.h>
//! [tabular_includes]

namespace tour
{

vtkSmartPointer<vtkTable> tabular()
{
  //! [tabular]
  nori::TextFileParser parser;
  parser.SetFileName("sweep.csv"); // header: Freq || GHz || KEY, ..., GainLinear || || VALUE
  if (!parser.Update())
  {
    qWarning() << parser.getErrorMessage();
  }
  parser.setScanParameterIndex(1);                           // Theta along X
  parser.setOtherKeyParameter({ { 2.4, 2.45 }, { 0, 90 } }); // Freq and Phi held at these values
  vtkNew<vtkTable> lines;
  parser.getChosenLinesFromKey({ 2 }, lines); // value column 2 (GainLinear) along theta
  //! [tabular]

  // Column 0 is theta (37 values, 0 to 360 in steps of 10), then one curve per (Freq, Phi) pair;
  // the file's first row is Freq 2.4, Theta 0, Phi 0 with GainLinear 1.61236.
  expect(lines->GetNumberOfColumns() == 5, "tabular: theta and four curves");
  expect(lines->GetNumberOfRows() == 37, "tabular: one row per theta value");
  expect(lines->GetNumberOfRows() > 0 && lines->GetValue(0, 0).ToDouble() == 0.0 &&
           near(lines->GetValue(0, 1).ToDouble(), 1.61236, 1e-12),
    "tabular: Freq 2.4, Phi 0 at theta 0 is the file's GainLinear");
  return vtkSmartPointer<vtkTable>(lines.Get());
}

} // namespace tour
