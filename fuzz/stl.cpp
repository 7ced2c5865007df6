// Fuzz target: the STL pre-check and the STL actor that runs it. Invariants: the check gives the
// same verdict on a file as on the same bytes; the generator never reports success on a refused
// file; an accepted file is read by VTK without a crash, a leak or an allocation beyond the run's
// limit, and its points are finite.

#include "FuzzSupport.h"
#include "STLActorGenerator.h"
#include "STLFileChecker.h"

#include <QString>

#include <vtkDataArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = nori::fuzz::scratchPath(".stl");
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  std::string error;
  const bool accepted =
    nori::STLFileChecker::CheckBuffer(reinterpret_cast<const char*>(data), size, error);
  std::string fileError;
  if (nori::STLFileChecker::Check(path, fileError) != accepted)
  {
    nori::fuzz::fail("Check and CheckBuffer disagree: '" + error + "' / '" + fileError + "'");
  }
  if (!accepted && error.empty())
  {
    nori::fuzz::fail("refusal without a reason");
  }

  nori::STLActorGenerator generator;
  generator.SetFilePath(QString::fromStdString(path));
  const bool read = generator.Update();
  if (read && !accepted)
  {
    nori::fuzz::fail("STLActorGenerator read a refused file: " + error);
  }
  if (read)
  {
    vtkPolyData* surface = generator.GetMapper()->GetInput();
    vtkPoints* points = surface ? surface->GetPoints() : nullptr;
    if (points)
    {
      double bounds[6];
      points->GetBounds(bounds);
      for (double b : bounds)
      {
        if (!std::isfinite(b))
        {
          nori::fuzz::fail("accepted STL file with non-finite points");
        }
      }
    }
  }
  return 0;
}
