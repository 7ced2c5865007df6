/*
 * Reads one dataset file into a VTK data object, choosing the reader by the file's contents rather
 * than its name. Update maps the file, has the container detected and passes the path to
 * ReadLegacy, ReadXML or ReadMesh. Each of these checks the file first, then runs a VTK reader
 * through VTKMessageCatcher. Output and OutputFormat are set together as the last step of a
 * successful read, so after a failed Update they still hold the earlier result and callers must go
 * by the return value. Failures pass through Fail, which builds the message that errorMessage
 * returns.
 */
#include "DatasetFileReader.h"

#include "DatasetPieceMerger.h"
#include "FileKindDetector.h"

#include "LegacyVTKFileChecker.h"
#include "MeshFileChecker.h"
#include "MessageText.h"
#include "RegularFile.h"
#include "STLFileChecker.h"
#include "VTKMessageCatcher.h"
#include "XMLVTKFileChecker.h"

#include <QFile>

#include <vtkCellData.h>
#include <vtkDataObjectReader.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkPLYReader.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkRectilinearGrid.h>
#include <vtkRectilinearGridReader.h>
#include <vtkSTLReader.h>
#include <vtkStructuredData.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridReader.h>
#include <vtkStructuredPointsReader.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLRectilinearGridReader.h>
#include <vtkXMLStructuredGridReader.h>
#include <vtkXMLUnstructuredGridReader.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <sstream>
#include <thread>
#include <vector>

namespace nori
{
namespace
{

// Null for a type that is not serial, such as "PPolyData" or "vtkMultiBlockDataSet". ReadXML
// relies on this to tell a plain file from one that names pieces.
vtkSmartPointer<vtkAlgorithm> serialXMLReader(const std::string& type)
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

// Checks and reads one serial XML file, of type WANTED unless that is empty; its own reader, so
// it may run on any thread.
bool readSerialXML(const std::string& path, const std::string& wanted,
  vtkSmartPointer<vtkDataSet>& output, std::string& error)
{
  XMLVTKFileSummary summary;
  XMLVTKCheckOptions options;
  options.CellValues = false;
  if (!XMLVTKFileChecker::Check(path, error, &summary, options))
  {
    return false;
  }
  // A piece must match the file that names it: a PolyData piece of a PUnstructuredGrid fails here
  // with "holds PolyData, not UnstructuredGrid".
  if (!wanted.empty() && summary.Type != wanted)
  {
    error = "holds " + summary.Type + ", not " + wanted;
    return false;
  }
  vtkSmartPointer<vtkAlgorithm> reader = serialXMLReader(summary.Type);
  // Reached when WANTED is empty, as for the blocks of a multiblock file. A block that is itself
  // partitioned or multiblock has no serial reader and is refused, so nesting goes no deeper than
  // one level.
  if (!reader)
  {
    error = "holds " + summary.Type + ", not a serial dataset";
    return false;
  }
  // SetFileName belongs to vtkXMLReader, not vtkAlgorithm; the cast holds because serialXMLReader
  // makes nothing but its subclasses.
  vtkXMLReader::SafeDownCast(reader)->SetFileName(path.c_str());
  if (!VTKMessageCatcher::Run(reader, error))
  {
    return false;
  }
  // The cell values were left to this scan of what the reader made.
  vtkDataSet* read = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
  if (!read || !XMLVTKFileChecker::CheckCellValues(read, error))
  {
    return false;
  }
  // The smart pointer takes a reference, which keeps the dataset alive once the local reader is
  // destroyed.
  output = read;
  return true;
}

} // namespace

DatasetFileReader::DatasetFileReader() = default;
DatasetFileReader::~DatasetFileReader() = default;

void DatasetFileReader::SetFileName(const std::string& name)
{
  this->FileName = name;
}

const std::string& DatasetFileReader::GetFileName() const
{
  return this->FileName;
}

void DatasetFileReader::SetNumberOfThreads(int threads)
{
  // Zero, which negative values also become, makes ReadXML use the hardware's thread count.
  this->Threads = std::max(0, threads);
}

int DatasetFileReader::GetNumberOfThreads() const
{
  return this->Threads;
}

vtkDataSet* DatasetFileReader::GetOutput() const
{
  // Null before the first successful read, and also when the file held field data alone;
  // GetOutputDataObject still returns the object in that second case.
  return vtkDataSet::SafeDownCast(this->Output);
}

vtkDataObject* DatasetFileReader::GetOutputDataObject() const
{
  return this->Output;
}

bool DatasetFileReader::IsFieldDataOnly() const
{
  return this->Output && !vtkDataSet::SafeDownCast(this->Output);
}

DatasetFileReader::Format DatasetFileReader::GetFormat() const
{
  return this->OutputFormat;
}

const char* DatasetFileReader::FormatName(Format format)
{
  switch (format)
  {
    case Format::Legacy:
      return "legacy";
    case Format::XML:
      return "xml";
    case Format::Partitioned:
      return "partitioned";
    case Format::MultiBlock:
      return "multiblock";
    case Format::STL:
      return "stl";
    case Format::PLY:
      return "ply";
    case Format::OBJ:
      return "obj";
    case Format::Unknown:
      break;
  }
  return "";
}

std::string DatasetFileReader::GetDataSetClassName() const
{
  return this->Output ? this->Output->GetClassName() : std::string();
}

const std::string& DatasetFileReader::errorMessage() const
{
  return this->ErrorMessage;
}

// One line of text, for example "vtkPolyData: 8 points, 6 cells; point arrays: T (1), U (3)", with
// component counts in brackets. Point and cell parts appear for datasets only, field arrays for
// every output, and the text is empty when nothing has been read.
std::string DatasetFileReader::Describe() const
{
  if (!this->Output)
  {
    return std::string();
  }
  std::ostringstream text;
  text << this->Output->GetClassName();
  const auto arrays = [&text](const char* label, vtkFieldData* data)
  {
    // A group without arrays leaves no label behind.
    if (!data || data->GetNumberOfArrays() == 0)
    {
      return;
    }
    text << "; " << label << ":";
    for (int i = 0; i < data->GetNumberOfArrays(); ++i)
    {
      vtkAbstractArray* a = data->GetAbstractArray(i);
      // GetName is null for an unnamed array, and a null char pointer must not be streamed.
      text << (i ? ", " : " ") << (a->GetName() ? a->GetName() : "") << " ("
           << a->GetNumberOfComponents() << ")";
    }
  };
  if (vtkDataSet* data = this->GetOutput())
  {
    text << ": " << data->GetNumberOfPoints() << " points, " << data->GetNumberOfCells()
         << " cells";
    arrays("point arrays", data->GetPointData());
    arrays("cell arrays", data->GetCellData());
  }
  arrays("field arrays", this->Output->GetFieldData());
  return text.str();
}

// Returns false in every case, so callers can record the reason and leave in one statement.
bool DatasetFileReader::Fail(const std::string& reason)
{
  // The reason may quote the file; its bytes never reach the line raw.
  this->ErrorMessage = this->FileName + ": " + MessageText::Escaped(reason);
  return false;
}

bool DatasetFileReader::Update()
{
  this->ErrorMessage.clear();
  const std::string& path = this->FileName;
  QFile file;
  const char* data = nullptr;
  std::size_t size = 0;
  std::string error;
  if (!mapRegularFile(path, file, data, size, error))
  {
    return this->Fail(error);
  }
  std::string kindError;
  FileKindDetector::Container container = FileKindDetector::Container::None;
  // Only the container is used from here on: the result and kindError are ignored, and an
  // unrecognised file gets the message at the end of this method.
  FileKindDetector::DetectBuffer(
    data, size, static_cast<long long>(size), path, kindError, &container);
  file.close();
  switch (container)
  {
    case FileKindDetector::Container::LegacyVTK:
      return this->ReadLegacy(path);
    case FileKindDetector::Container::XMLVTK:
      return this->ReadXML(path);
    case FileKindDetector::Container::STL:
      return this->ReadMesh(path, Format::STL);
    case FileKindDetector::Container::PLY:
      return this->ReadMesh(path, Format::PLY);
    case FileKindDetector::Container::OBJ:
      return this->ReadMesh(path, Format::OBJ);
    case FileKindDetector::Container::None:
      break;
  }
  return this->Fail("not a VTK dataset, STL, PLY or OBJ file");
}

bool DatasetFileReader::ReadLegacy(const std::string& path)
{
  std::string error;
  LegacyVTKFileChecker::DatasetType type = LegacyVTKFileChecker::DatasetType::None;
  if (!LegacyVTKFileChecker::Check(path, error, type))
  {
    return this->Fail(error);
  }
  // The reader of the type the check found, so VTK reads what was checked.
  vtkSmartPointer<vtkDataReader> reader;
  switch (type)
  {
    case LegacyVTKFileChecker::DatasetType::PolyData:
      reader = vtkSmartPointer<vtkPolyDataReader>::New();
      break;
    case LegacyVTKFileChecker::DatasetType::UnstructuredGrid:
      reader = vtkSmartPointer<vtkUnstructuredGridReader>::New();
      break;
    case LegacyVTKFileChecker::DatasetType::StructuredGrid:
      reader = vtkSmartPointer<vtkStructuredGridReader>::New();
      break;
    case LegacyVTKFileChecker::DatasetType::StructuredPoints:
      reader = vtkSmartPointer<vtkStructuredPointsReader>::New();
      break;
    case LegacyVTKFileChecker::DatasetType::RectilinearGrid:
      reader = vtkSmartPointer<vtkRectilinearGridReader>::New();
      break;
    // This reader makes a plain vtkDataObject, the case in which IsFieldDataOnly is true and
    // GetOutput is null.
    case LegacyVTKFileChecker::DatasetType::FieldData:
      reader = vtkSmartPointer<vtkDataObjectReader>::New();
      break;
    // Returning here keeps the null reader from being used below.
    case LegacyVTKFileChecker::DatasetType::None:
      return this->Fail("holds no dataset");
  }
  reader->SetFileName(path.c_str());
  // Without these switches VTK's legacy readers keep just one array of each kind, the first or a
  // named one, and drop the rest.
  reader->ReadAllScalarsOn();
  reader->ReadAllVectorsOn();
  reader->ReadAllNormalsOn();
  reader->ReadAllTensorsOn();
  reader->ReadAllColorScalarsOn();
  reader->ReadAllTCoordsOn();
  reader->ReadAllFieldsOn();
  if (!VTKMessageCatcher::Run(reader, error))
  {
    return this->Fail(error);
  }
  vtkDataObject* result = reader->GetOutputDataObject(0);
  if (!result)
  {
    return this->Fail("holds nothing VTK can read");
  }
  this->Output = result;
  this->OutputFormat = Format::Legacy;
  return true;
}

bool DatasetFileReader::ReadXML(const std::string& path)
{
  std::string error;
  XMLVTKFileSummary summary;
  // The pieces are checked on the threads that read them.
  XMLVTKCheckOptions options;
  options.CheckPieces = false;
  if (!XMLVTKFileChecker::Check(path, error, &summary, options))
  {
    return this->Fail(error);
  }
  // A serial file is its own single piece. readSerialXML checks it again, now with the type found
  // above as the one wanted.
  if (summary.Pieces.empty() && serialXMLReader(summary.Type))
  {
    vtkSmartPointer<vtkDataSet> output;
    if (!readSerialXML(path, summary.Type, output, error))
    {
      return this->Fail(error);
    }
    this->Output = output;
    this->OutputFormat = Format::XML;
    return true;
  }
  if (summary.Pieces.empty())
  {
    return this->Fail("names no pieces");
  }
  // Every piece on a thread of its own, each with its own reader; no rendering object is made.
  const std::size_t count = summary.Pieces.size();
  const bool partitioned = summary.Type != "vtkMultiBlockDataSet";
  // Dropping the leading P gives the type each piece must have: "PUnstructuredGrid" becomes
  // "UnstructuredGrid". Blocks of a multiblock file may be of different serial types, so the empty
  // string lifts that test.
  const std::string pieceType = partitioned ? summary.Type.substr(1) : std::string();
  // Both vectors get their full size before any thread starts. Each worker then writes only to the
  // slots of the indices it took, so no lock is needed.
  std::vector<vtkSmartPointer<vtkDataSet>> pieces(count);
  std::vector<std::string> errors(count);
  std::atomic<std::size_t> next(0);
  const auto work = [&]
  {
    // The atomic counter hands out each index once. With 3 pieces and 2 threads, the workers take
    // 0 and 1, whichever is free first takes 2, and both stop on reading 3 or more. A failed piece
    // does not stop the others.
    for (std::size_t i = next++; i < count; i = next++)
    {
      if (!readSerialXML(summary.Pieces[i], pieceType, pieces[i], errors[i]))
      {
        const std::string name = vtksys::SystemTools::GetFilenameName(summary.Pieces[i]);
        errors[i] = "piece '" + name + "': " + errors[i];
      }
    }
  };
  // hardware_concurrency may return 0 when the count is not known.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than pieces: 3 pieces on 8 hardware threads use 3, or 2 after
  // SetNumberOfThreads(2).
  const std::size_t threads = std::min<std::size_t>(
    count, this->Threads > 0 ? static_cast<unsigned>(this->Threads) : hardware);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share of the work itself.
  for (std::size_t t = 1; t < threads; ++t)
  {
    pool.emplace_back(work);
  }
  work();
  for (std::thread& t : pool)
  {
    // The workers hold references to locals of this method, so all must end before the results are
    // read or the method returns.
    t.join();
  }
  // Going by piece order, not by time of failure, reports the same piece however the threads were
  // scheduled.
  for (const std::string& e : errors)
  {
    if (!e.empty())
    {
      return this->Fail(e);
    }
  }
  vtkSmartPointer<vtkDataObject> merged;
  // Structured pieces are put together over the whole extent given in the file. The other types,
  // multiblock included, are appended into one object, so the block structure survives only as
  // Format::MultiBlock.
  const bool structured = summary.Type == "PImageData" || summary.Type == "PRectilinearGrid" ||
                          summary.Type == "PStructuredGrid";
  const bool ok =
    structured ? DatasetPieceMerger::Assemble(pieces, summary.WholeExtent.data(), merged, error)
               : DatasetPieceMerger::Append(pieces, this->Threads, merged, error);
  if (!ok)
  {
    return this->Fail(error);
  }
  this->Output = merged;
  this->OutputFormat =
    summary.Type == "vtkMultiBlockDataSet" ? Format::MultiBlock : Format::Partitioned;
  return true;
}

bool DatasetFileReader::ReadMesh(const std::string& path, Format format)
{
  std::string error;
  vtkSmartPointer<vtkAbstractPolyDataReader> reader;
  if (format == Format::STL)
  {
    if (!STLFileChecker::Check(path, error))
    {
      return this->Fail(error);
    }
    reader = vtkSmartPointer<vtkSTLReader>::New();
  }
  else
  {
    // The mapping serves the checker alone; data must not be used outside this block, where the
    // QFile no longer exists. VTK's reader opens the path itself.
    QFile file;
    const char* data = nullptr;
    std::size_t size = 0;
    if (!mapRegularFile(path, file, data, size, error))
    {
      return this->Fail(error);
    }
    // Anything that is not PLY counts as OBJ here, so a new mesh format needs its own branch both
    // here and where the reader is made.
    const bool ok = format == Format::PLY ? MeshFileChecker::CheckPLY(data, size, error)
                                          : MeshFileChecker::CheckOBJ(data, size, error);
    if (!ok)
    {
      return this->Fail(error);
    }
    if (format == Format::PLY)
    {
      reader = vtkSmartPointer<vtkPLYReader>::New();
    }
    else
    {
      reader = vtkSmartPointer<vtkOBJReader>::New();
    }
  }
  reader->SetFileName(path.c_str());
  if (!VTKMessageCatcher::Run(reader, error))
  {
    return this->Fail(error);
  }
  this->Output = reader->GetOutput();
  this->OutputFormat = format;
  return true;
}

} // namespace nori
