// Fuzz target: FileKindDetector::DetectBuffer on any bytes, under the names a file may have, and
// DatasetFileReader on the same file (it reads what the detection calls a dataset or part). The
// first input byte picks the name. A crash, a leak or an unbounded allocation is a finding, and so
// is a broken rule of the detection: an unknown kind comes with its message, a known one without;
// only a dataset or a part has a stored form; the file on disk gets the same kind as the bytes.

#include "DatasetFileReader.h"
#include "FileKindDetector.h"
#include "FuzzSupport.h"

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
  static const char* const suffixes[] = { ".csv", ".txt", ".vtk", ".vtu", ".stl", ".ply", ".s2p",
    ".bin" };
  const std::string path = nori::fuzz::scratchPath(suffixes[data[0] & 7]);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  using nori::FileKind;
  using nori::FileKindDetector;

  std::string error;
  FileKindDetector::Container container = FileKindDetector::Container::None;
  const FileKind kind = FileKindDetector::DetectBuffer(
    bytes, length, static_cast<long long>(length), path, error, &container);
  if ((kind == FileKind::Unknown) == error.empty())
  {
    nori::fuzz::fail(
      "kind " + std::string(FileKindDetector::Name(kind)) + " with error \"" + error + "\"");
  }
  const bool stored = container != FileKindDetector::Container::None;
  if (stored && kind != FileKind::VTKDataset && kind != FileKind::Mesh && kind != FileKind::STL)
  {
    nori::fuzz::fail("a stored form for a " + std::string(FileKindDetector::Name(kind)) + " file");
  }
  if (length == 0 || !nori::fuzz::writeFile(path, data + 1, length))
  {
    return 0;
  }
  std::string fileError;
  if (FileKindDetector::Detect(path, fileError) != kind)
  {
    nori::fuzz::fail("the file and its bytes are of different kinds");
  }
  if (stored)
  {
    nori::DatasetFileReader reader;
    reader.SetFileName(path);
    reader.SetNumberOfThreads(1);
    if (!reader.Update() && reader.errorMessage().empty())
    {
      nori::fuzz::fail("DatasetFileReader refused without a message");
    }
  }
  return 0;
}
