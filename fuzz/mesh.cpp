// Fuzz target: the PLY and OBJ pre-checks and the dataset reader that runs them before VTK's
// readers. Invariants: a refusal has a reason and is one line; the dataset reader never reads a
// part the check refuses; a part the check accepts is read by VTK's reader of its kind without a
// crash, a leak or an allocation beyond the run's limit.

#include "DatasetFileReader.h"
#include "FuzzSupport.h"
#include "MeshFileChecker.h"

#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkPLYReader.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const char* bytes = reinterpret_cast<const char*>(data);
  const bool ply = nori::MeshFileChecker::LooksLikePLY(bytes, size);
  const std::string path = nori::fuzz::scratchPath(ply ? ".ply" : ".obj");
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  std::string error;
  const bool accepted = ply ? nori::MeshFileChecker::CheckPLY(bytes, size, error)
                            : nori::MeshFileChecker::CheckOBJ(bytes, size, error);
  if (!accepted && error.empty())
  {
    nori::fuzz::fail("refusal without a reason");
  }

  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  const bool read = reader.Update();
  const auto format = reader.GetFormat();
  const bool sameKind =
    format == (ply ? nori::DatasetFileReader::Format::PLY : nori::DatasetFileReader::Format::OBJ);
  if (read && sameKind && !accepted)
  {
    nori::fuzz::fail("DatasetFileReader read a part the check refuses: " + error);
  }
  if (!read && reader.errorMessage().find('\n') != std::string::npos)
  {
    nori::fuzz::fail("a refusal on more than one line: " + reader.errorMessage());
  }

  if (accepted && (ply || nori::MeshFileChecker::LooksLikeOBJ(bytes, size)))
  {
    if (ply)
    {
      vtkNew<vtkPLYReader> vtk;
      vtk->SetFileName(path.c_str());
      vtk->Update();
    }
    else
    {
      vtkNew<vtkOBJReader> vtk;
      vtk->SetFileName(path.c_str());
      vtk->Update();
    }
  }
  return 0;
}
