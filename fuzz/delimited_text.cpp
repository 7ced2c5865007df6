// Fuzz target: the fast delimited-text parse against the VTK reader on the same bytes. The first
// input byte picks the reader settings, the rest is the file. Any difference between the two tables
// aborts with a description; the fast entry point through the pipeline must also give the VTK
// table.

#include "FastDelimitedTextReader.h"
#include "FastDelimitedTextReaderDiff.h"

#include <vtkDelimitedTextReader.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

std::string scratchPath()
{
  static const std::string path = "/tmp/nori-fuzz-delimited-" + std::to_string(getpid()) + ".csv";
  return path;
}

vtkSmartPointer<vtkDelimitedTextReader> makeReader(const std::string& path, std::uint8_t options)
{
  static const char* const delimiterSets[] = { ",", ";", "\t", ", ", ",;\t" };
  auto reader = vtkSmartPointer<vtkDelimitedTextReader>::New();
  reader->SetFileName(path.c_str());
  reader->SetFieldDelimiterCharacters(delimiterSets[(options & 7) % 5]);
  reader->SetHaveHeaders((options & 8) == 0);
  reader->SetDetectNumericColumns((options & 16) == 0 || (options & 32) == 0);
  reader->SetMergeConsecutiveDelimiters((options & 48) == 48);
  reader->SetUseStringDelimiter((options & 64) == 0);
  reader->SetForceDouble((options & 128) != 0 && (options & 1) != 0);
  return reader;
}

void fail(const std::string& what, const std::string& difference)
{
  std::fprintf(stderr, "%s: %s\n", what.c_str(), difference.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  vtkObject::GlobalWarningDisplayOff();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
  if (size == 0)
  {
    return 0;
  }
  const std::uint8_t options = data[0];
  const std::string path = scratchPath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
  {
    return 0;
  }
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  auto reference = makeReader(path, options);
  reference->Update();

  auto fast = makeReader(path, options);
  if (nori::FastDelimitedTextReader::ReadInto(fast))
  {
    const std::string difference =
      nori::test::tableDifference(reference->GetOutput(), fast->GetOutput());
    if (!difference.empty())
    {
      fail("fast parse differs from the VTK reader", difference);
    }
  }

  auto piped = makeReader(path, options);
  nori::FastDelimitedTextReader::Update(piped);
  const std::string difference =
    nori::test::tableDifference(reference->GetOutput(), piped->GetOutput());
  if (!difference.empty())
  {
    fail("FastDelimitedTextReader::Update differs from the VTK reader", difference);
  }
  return 0;
}
