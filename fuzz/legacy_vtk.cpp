// Fuzz target: the legacy VTK pre-check and the three readers that run it. Invariants: the check
// gives the same verdict on a file as on the same bytes in memory; a reader never reports success
// on a file the check refuses; and a file the check accepts is read by VTK without a crash, a leak
// or an allocation beyond the run's limit (-malloc_limit_mb / -rss_limit_mb).

#include "FuzzSupport.h"
#include "LegacyVTKFileChecker.h"
#include "MutiVTKFilesReader.h"
#include "PolyDataReader.h"
#include "UnstructuredGridReader.h"

#include <QString>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = nori::fuzz::scratchPath(".vtk");
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  std::string error;
  const bool accepted =
    nori::LegacyVTKFileChecker::CheckBuffer(reinterpret_cast<const char*>(data), size, error);
  std::string fileError;
  if (nori::LegacyVTKFileChecker::Check(path, fileError) != accepted)
  {
    nori::fuzz::fail("Check and CheckBuffer disagree: '" + error + "' / '" + fileError + "'");
  }
  if (!accepted && error.empty())
  {
    nori::fuzz::fail("refusal without a reason");
  }

  const QString name = QString::fromStdString(path);
  nori::MutiVTKFilesReader multi;
  multi.SetFileName(name);
  if (multi.Update() && !accepted)
  {
    nori::fuzz::fail("MutiVTKFilesReader read a refused file: " + error);
  }

  nori::PolyDataReader poly;
  poly.SetFileName(name);
  if (poly.Updata() && !accepted)
  {
    nori::fuzz::fail("PolyDataReader read a refused file: " + error);
  }

  nori::UnstructuredGridReader grid;
  grid.SetFileName(name);
  if (grid.Update() && !accepted)
  {
    nori::fuzz::fail("UnstructuredGridReader read a refused file: " + error);
  }
  return 0;
}
