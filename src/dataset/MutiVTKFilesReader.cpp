#include "MutiVTKFilesReader.h"

#include "CommonFunction.h"
#include "LegacyCheckedRead.h"
#include "RegularFile.h"

#include <QDebug>

#include <vtkPointSet.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkStructuredGrid.h>
#include <vtkStructuredGridReader.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace nori
{
namespace
{
// The size includes the terminating null, so a header line can hold at most 4095 characters.
constexpr std::streamsize MaxHeaderLine = 4096;
} // namespace

MutiVTKFilesReader::MutiVTKFilesReader()
  : polyDataReader(vtkPolyDataReader::New())
  , unstructuredGridReader(vtkUnstructuredGridReader::New())
  , structuredGridReader(vtkStructuredGridReader::New())
  , output(nullptr)
{
}

// The output pointer is copied as it stands, because it points into a reader that both objects now
// share. A later Update through one copy refills that reader, while the other copy keeps its own
// file name and type name.
MutiVTKFilesReader::MutiVTKFilesReader(const MutiVTKFilesReader& other)
  : fileName(other.fileName)
  , polyDataReader(other.polyDataReader)
  , unstructuredGridReader(other.unstructuredGridReader)
  , structuredGridReader(other.structuredGridReader)
  , innerTypeName(other.innerTypeName)
  , output(other.output)
{
  // Copying the pointers did not raise their counts; these references balance the Delete calls in
  // this object's destructor.
  this->polyDataReader->Register(nullptr);
  this->unstructuredGridReader->Register(nullptr);
  this->structuredGridReader->Register(nullptr);
}

MutiVTKFilesReader::~MutiVTKFilesReader()
{
  // Delete drops one reference, so a reader and the dataset it owns live on while another copy
  // still holds them.
  this->polyDataReader->Delete();
  this->unstructuredGridReader->Delete();
  this->structuredGridReader->Delete();
}

MutiVTKFilesReader& MutiVTKFilesReader::operator=(const MutiVTKFilesReader& other)
{
  // Take the new references before dropping the old ones, so self-assignment is harmless.
  other.polyDataReader->Register(nullptr);
  other.unstructuredGridReader->Register(nullptr);
  other.structuredGridReader->Register(nullptr);
  this->polyDataReader->Delete();
  this->unstructuredGridReader->Delete();
  this->structuredGridReader->Delete();
  this->polyDataReader = other.polyDataReader;
  this->unstructuredGridReader = other.unstructuredGridReader;
  this->structuredGridReader = other.structuredGridReader;
  this->fileName = other.fileName;
  this->innerTypeName = other.innerTypeName;
  // The output has to change together with the readers: the old pointer may refer to a dataset
  // that went away with the references released above.
  this->output = other.output;
  return *this;
}

void MutiVTKFilesReader::SetFileName(const QString& name)
{
  this->fileName = name;
}

vtkPointSet* MutiVTKFilesReader::GetOutput()
{
  return this->output;
}

QString MutiVTKFilesReader::GetFileInnerTypeAsStrng()
{
  return this->innerTypeName;
}

// Each pass of the loop overwrites line, so after four reads it holds the fourth. For example,
// "DATASET POLYDATA" followed by a carriage return loses that character, splits into two pieces
// and gives PolyData.
MutiVTKFilesReader::DataType MutiVTKFilesReader::CheckDataInnerType()
{
  // Linux file names are bytes; the UTF-8 form of the QString is the name that FileExists
  // tested, so any Unicode path opens without a wide-character stream.
  std::ifstream file(this->fileName.toStdString(), std::ios::in);
  if (!file.is_open())
  {
    qDebug() << "Open file failed. File Name is " << this->fileName;
    return Unknown;
  }
  std::vector<std::string> pieces;
  std::string line;
  bool haveFourLines = true;
  for (int i = 0; i < 4; ++i)
  {
    // Bounded, so a large file without line ends is not pulled into memory: a longer line is
    // no legacy header line and counts as a failed read.
    char buffer[MaxHeaderLine];
    if (!file.getline(buffer, sizeof(buffer)))
    {
      haveFourLines = false;
      break;
    }
    line = buffer;
  }
  if (haveFourLines)
  {
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    CommonFunction::Stringsplit(line, " ", pieces);
  }
  file.close();
  // A header with fewer than four readable lines leaves pieces empty, so it is turned down here
  // together with a line of one, three or more pieces.
  if (pieces.size() != 2)
  {
    qDebug() << this->fileName << "is not supported type!(MutiVTKFilesReader)";
    return Unknown;
  }
  const std::string keyword = CommonFunction::trim(pieces[1]);
  // The comparison is exact and case sensitive; "polydata" in lower case ends as Unknown.
  if (keyword == "UNSTRUCTURED_GRID")
  {
    std::cout << "File type is UNSTRUCTURED_GRID" << std::endl;
    return UnstructuredGrid;
  }
  if (keyword == "POLYDATA")
  {
    std::cout << "File type is POLYDATA" << std::endl;
    return PolyData;
  }
  if (keyword == "STRUCTURED_GRID")
  {
    std::cout << "File type is STRUCTURED_GRID" << std::endl;
    return StructuredGrid;
  }
  std::cout << "File type is not supported type!" << std::endl;
  return Unknown;
}

bool MutiVTKFilesReader::Update()
{
  const std::string path = this->fileName.toStdString();
  if (!isExistingRegularFile(path))
  {
    std::cout << "File read fail!" << std::endl;
    qDebug() << "File name is " << this->fileName;
    return false;
  }
  const DataType type = this->CheckDataInnerType();
  if (type == Unknown)
  {
    this->innerTypeName = "UNKNOWN";
    return false;
  }
  // Poly data with the reader's defaults; the grids with every vectors, scalars and field array.
  vtkDataReader* reader = this->polyDataReader;
  const char* name = "vtkPolyData";
  if (type == UnstructuredGrid)
  {
    reader = this->unstructuredGridReader;
    name = "vtkUnstructuredGrid";
  }
  else if (type == StructuredGrid)
  {
    reader = this->structuredGridReader;
    name = "vtkStructuredGrid";
  }
  // A refused file keeps the earlier state, like a reader exception.
  if (!LegacyCheckedRead::Run(path, reader, type != PolyData))
  {
    return false;
  }
  this->innerTypeName = name;
  this->output = vtkPointSet::SafeDownCast(reader->GetOutputDataObject(0));
  return true;
}

} // namespace nori
