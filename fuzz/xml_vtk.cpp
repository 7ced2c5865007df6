// Fuzz target: the XML pre-check, VTK's serial XML readers behind it, and the dataset reader
// that runs the check in its reading mode (cell values checked on what VTK read). Invariants: the
// check gives the same verdict on a file as on its bytes in memory; the dataset reader never
// reports success on a file the full check refuses; and a file the check accepts is read by
// VTK's reader of its type without a crash, a leak or an allocation beyond the run's limit.
// Multiblock inputs name block files the target writes once beside its scratch file
// (nori-fuzz-blocks/poly.vtp, grid.vtu and image.vti, each with the point array "s" and the cell
// array "c"), so mixed and nested blocks are read and merged.

#include "DatasetFileReader.h"
#include "FuzzSupport.h"
#include "XMLVTKFileChecker.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLImageDataWriter.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLRectilinearGridReader.h>
#include <vtkXMLStructuredGridReader.h>
#include <vtkXMLUnstructuredGridReader.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace
{

void addArrays(vtkDataSet* data)
{
  vtkNew<vtkFloatArray> s;
  s->SetName("s");
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    s->InsertNextValue(static_cast<float>(i));
  }
  vtkNew<vtkIntArray> c;
  c->SetName("c");
  for (vtkIdType i = 0; i < data->GetNumberOfCells(); ++i)
  {
    c->InsertNextValue(static_cast<int>(i));
  }
  data->GetPointData()->AddArray(s);
  data->GetCellData()->AddArray(c);
}

void writeBlock(vtkXMLWriter* writer, vtkDataSet* data, const std::string& path)
{
  addArrays(data);
  writer->SetInputData(data);
  writer->SetDataModeToAscii();
  writer->SetFileName(path.c_str());
  writer->Write();
}

// The block files multiblock inputs name, beside the scratch file.
void writeBlocks()
{
  const std::string scratch = nori::fuzz::scratchPath(".vtm");
  const std::string dir = scratch.substr(0, scratch.rfind('/')) + "/nori-fuzz-blocks";
  mkdir(dir.c_str(), 0700);
  const double corners[][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  vtkNew<vtkPoints> four;
  for (const auto& c : corners)
  {
    four->InsertNextPoint(c);
  }
  const vtkIdType triangle[] = { 0, 1, 2 };
  const vtkIdType tetra[] = { 0, 1, 2, 3 };
  vtkNew<vtkPolyData> poly;
  poly->SetPoints(four);
  vtkNew<vtkCellArray> polys;
  polys->InsertNextCell(3, triangle);
  poly->SetPolys(polys);
  vtkNew<vtkXMLPolyDataWriter> polyWriter;
  writeBlock(polyWriter, poly, dir + "/poly.vtp");
  vtkNew<vtkUnstructuredGrid> grid;
  grid->SetPoints(four);
  grid->InsertNextCell(VTK_TETRA, 4, tetra);
  vtkNew<vtkXMLUnstructuredGridWriter> gridWriter;
  writeBlock(gridWriter, grid, dir + "/grid.vtu");
  vtkNew<vtkImageData> image;
  image->SetDimensions(3, 2, 2);
  vtkNew<vtkXMLImageDataWriter> imageWriter;
  writeBlock(imageWriter, image, dir + "/image.vti");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  writeBlocks();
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
