/*
 * Guards VTK's legacy poly-data reader: Updata turns away a path that is not a regular file, and
 * only then gives the path and the VTK reader to LegacyCheckedRead::Run.
 */
#include "PolyDataReader.h"

#include "LegacyCheckedRead.h"
#include "RegularFile.h"

#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>

#include <iostream>
#include <string>

namespace nori
{

PolyDataReader::PolyDataReader(QObject* parent)
  : QObject(parent)
  , polyDataReader(vtkPolyDataReader::New())
{
}

PolyDataReader::~PolyDataReader()
{
  // Balances New() in the constructor. A host that wants the dataset to outlive this object must
  // hold its own reference to it.
  this->polyDataReader->Delete();
}

void PolyDataReader::SetFileName(const QString& name)
{
  this->fileName = name;
}

QString PolyDataReader::GetFileName()
{
  return this->fileName;
}

bool PolyDataReader::Updata()
{
  const std::string path = this->fileName.toStdString();
  if (!isExistingRegularFile(path))
  {
    std::cout << "file polyData fail!" << std::endl;
    std::cout << "file name is " << path << std::endl;
    return false;
  }
  return LegacyCheckedRead::Run(path, this->polyDataReader, false);
}

vtkPolyData* PolyDataReader::GetOutput()
{
  return this->polyDataReader->GetOutput();
}

} // namespace nori
