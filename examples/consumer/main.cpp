// Reads a delimited file with the installed library and prints the library version, the table
// shape and its titles.
#include "CommonFunction.h"
#include "DelimitedTextReader.h"
#include "Version.h"

#include <vtkTable.h>

#include <iostream>

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::cerr << "usage: nori-consumer FILE.csv" << std::endl;
    return 2;
  }
  std::cout << "noriPostProcessing " << nori::version() << std::endl;
  nori::DelimitedTextReader reader;
  reader.SetFilePath(QString::fromLocal8Bit(argv[1]));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  if (!reader.Update())
  {
    return 1;
  }
  vtkTable* table = reader.GetOutput();
  std::cout << table->GetNumberOfRows() << " rows, " << table->GetNumberOfColumns()
            << " columns; X title " << reader.GetXTitles().front() << ", Y title "
            << reader.GetYTitles().front() << std::endl;
  double x = 0, y = 0;
  nori::CommonFunction::PolarToRectangularCoorSys(0, 1, x, y);
  return x == 1.0 ? 0 : 1;
}
