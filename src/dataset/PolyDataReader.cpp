#include "PolyDataReader.h"

#include "LegacyVTKFileChecker.h"
#include "RegularFile.h"

#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>

#include <exception>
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
  // VTK's legacy reader crashes or allocates without bound on malformed files.
  std::string error;
  if (!LegacyVTKFileChecker::Check(path, error))
  {
    std::cout << LegacyVTKFileChecker::RefusalMessage(path, error) << std::endl;
    return false;
  }
  this->polyDataReader->SetFileName(path.c_str());
  // A failure must reach the host as false, not as an exception through its event loop.
  try
  {
    this->polyDataReader->Update();
  }
  catch (const std::exception& e)
  {
    std::cout << e.what() << std::endl;
    return false;
  }
  return true;
}

vtkPolyData* PolyDataReader::GetOutput()
{
  return this->polyDataReader->GetOutput();
}

} // namespace nori
