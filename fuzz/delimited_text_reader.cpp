// Fuzz target: DelimitedTextReader::Update with its title rule. The first input byte picks the
// settings (delimiters, header line, generated header), the rest is the file. Invariants: no crash,
// leak or unbounded allocation; a successful update leaves an output table.

#include "DelimitedTextReader.h"
#include "FuzzSupport.h"

#include <QString>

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
  static const char* const delimiterSets[] = { ",", ";", "\t", " ,", ",;\t" };
  nori::DelimitedTextReader reader;
  reader.SetFilePath(QString::fromStdString(path));
  reader.SetFieldDelimiterCharacters(QString::fromLatin1(delimiterSets[(options & 7) % 5]));
  reader.SetHaveHeaders((options & 8) == 0);
  reader.AddTableHeaderAuto((options & 16) != 0);
  // A second update on the same object exercises the refill of an existing output.
  const int rounds = (options & 32) != 0 ? 2 : 1;
  for (int round = 0; round < rounds; ++round)
  {
    if (reader.Update() && !reader.GetOutput())
    {
      nori::fuzz::fail("Update succeeded without an output table");
    }
  }
  return 0;
}
