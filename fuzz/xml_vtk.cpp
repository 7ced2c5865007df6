// Fuzz target: the XML pre-check, VTK's serial XML readers behind it, and the dataset reader
// that runs the check in its reading mode (cell values checked on what VTK read). Invariants: the
// check gives the same verdict on a file as on its bytes in memory; the dataset reader never
// reports success on a file the full check refuses; and a file the check accepts is read by
// VTK's reader of its type without a crash, a leak or an allocation beyond the run's limit.

#include "DatasetFileReader.h"
#include "FuzzSupport.h"
#include "XMLVTKFileChecker.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLRectilinearGridReader.h>
#include <vtkXMLStructuredGridReader.h>
#include <vtkXMLUnstructuredGridReader.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

namespace
{

vtkSmartPointer<vtkXMLReader> readerFor(const std::string& type)
{
  if (type == "UnstructuredGrid")
  {
    return vtkSmartPointer<vtkXMLUnstructuredGridReader>::New();
  }
  if (type == "PolyData")
  {
    return vtkSmartPointer<vtkXMLPolyDataReader>::New();
  }
  if (type == "StructuredGrid")
  {
    return vtkSmartPointer<vtkXMLStructuredGridReader>::New();
  }
  if (type == "RectilinearGrid")
  {
    return vtkSmartPointer<vtkXMLRectilinearGridReader>::New();
  }
  if (type == "ImageData")
  {
    return vtkSmartPointer<vtkXMLImageDataReader>::New();
  }
  return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = nori::fuzz::scratchPath(".vtu");
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string error;
  nori::XMLVTKFileSummary summary;
  const bool accepted = nori::XMLVTKFileChecker::CheckBuffer(bytes, size, error, &summary);
  if (!accepted && error.empty())
  {
    nori::fuzz::fail("refusal without a reason");
  }
  // Index files name pieces relative to their folder; only serial files compare one to one.
  if (summary.Pieces.empty())
  {
    std::string fileError;
    if (nori::XMLVTKFileChecker::Check(path, fileError) != accepted)
    {
      nori::fuzz::fail("Check and CheckBuffer disagree: '" + error + "' / '" + fileError + "'");
    }
  }

  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  reader.SetNumberOfThreads(1);
  if (reader.Update() && !accepted && nori::XMLVTKFileChecker::LooksLikeXML(bytes, size))
  {
    nori::fuzz::fail("DatasetFileReader read a file the full check refuses: " + error);
  }

  if (accepted && summary.Pieces.empty())
  {
    vtkSmartPointer<vtkXMLReader> vtk = readerFor(summary.Type);
    if (vtk)
    {
      vtk->SetFileName(path.c_str());
      vtk->Update();
    }
  }
  return 0;
}
