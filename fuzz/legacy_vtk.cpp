// Fuzz target: the legacy VTK pre-check and the three readers that run it. Invariants: the check
// gives the same verdict and dataset type on a file as on the same bytes in memory; a reader never
// reports success on a file the check refuses; and a file the check accepts is read by VTK without
// a crash, a leak or an allocation beyond the run's limit (-malloc_limit_mb / -rss_limit_mb).
// Structured points, rectilinear grids and field-data files the check accepts are read with VTK's
// reader of their type; the grid's bounds and arrays' ranges are taken and both cutters cut it.

#include "FuzzSupport.h"
#include "LegacyVTKFileChecker.h"
#include "MutiVTKFilesReader.h"
#include "PolyDataReader.h"
#include "UnstructuredGridReader.h"

#include <vtkCellData.h>
#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkDataObjectReader.h>
#include <vtkDataSet.h>
#include <vtkFieldData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCutter.h>
#include <vtkPointData.h>
#include <vtkRectilinearGridReader.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredPointsReader.h>

#include <QString>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

namespace
{

// Touches what a display would: every array's range.
void touchArrays(vtkFieldData* arrays)
{
  for (int i = 0; i < arrays->GetNumberOfArrays(); ++i)
  {
    if (vtkDataArray* array = arrays->GetArray(i))
    {
      double range[2];
      array->GetRange(range, -1);
    }
  }
}

// Reads the file at PATH with VTK's own reader for the structured types and field data (the
// library's readers above cover the other types).
void readWithVtk(nori::LegacyVTKFileChecker::DatasetType type, const std::string& path)
{
  using DatasetType = nori::LegacyVTKFileChecker::DatasetType;
  vtkSmartPointer<vtkDataReader> reader;
  if (type == DatasetType::StructuredPoints)
  {
    reader = vtkSmartPointer<vtkStructuredPointsReader>::New();
  }
  else if (type == DatasetType::RectilinearGrid)
  {
    reader = vtkSmartPointer<vtkRectilinearGridReader>::New();
  }
  else if (type == DatasetType::FieldData)
  {
    reader = vtkSmartPointer<vtkDataObjectReader>::New();
  }
  else
  {
    return;
  }
  reader->SetFileName(path.c_str());
  reader->ReadAllScalarsOn();
  reader->ReadAllVectorsOn();
  reader->ReadAllFieldsOn();
  reader->Update();
  vtkDataObject* output = reader->GetOutputDataObject(0);
  if (!output)
  {
    return;
  }
  touchArrays(output->GetFieldData());
  if (vtkDataSet* data = vtkDataSet::SafeDownCast(output))
  {
    double bounds[6];
    data->GetBounds(bounds);
    touchArrays(data->GetPointData());
    touchArrays(data->GetCellData());
    // A cut through the middle, as the field display's cutters make.
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(data->GetCenter());
    plane->SetNormal(1.0, 0.3, 0.2);
    vtkNew<vtkCutter> cutter;
    cutter->SetInputData(data);
    cutter->SetCutFunction(plane);
    cutter->Update();
    vtkNew<vtkPlaneCutter> planeCutter;
    planeCutter->SetInputData(data);
    planeCutter->SetPlane(plane);
    planeCutter->Update();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string path = nori::fuzz::scratchPath(".vtk");
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  using DatasetType = nori::LegacyVTKFileChecker::DatasetType;
  std::string error;
  DatasetType type = DatasetType::None;
  const bool accepted =
    nori::LegacyVTKFileChecker::CheckBuffer(reinterpret_cast<const char*>(data), size, error, type);
  std::string fileError;
  DatasetType fileType = DatasetType::None;
  if (nori::LegacyVTKFileChecker::Check(path, fileError, fileType) != accepted || fileType != type)
  {
    nori::fuzz::fail("Check and CheckBuffer disagree: '" + error + "' / '" + fileError + "'");
  }
  if (accepted == (type == DatasetType::None))
  {
    nori::fuzz::fail("dataset type does not follow the verdict");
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
  if (accepted)
  {
    readWithVtk(type, path);
  }
  return 0;
}
