/*
 * Puts two gates in front of VTK's legacy unstructured-grid reader: the path must name an existing
 * regular file, and LegacyVTKFileChecker must accept its contents. SetFileName only stores the
 * path; Update runs the gates, passes the name on and executes the reader. GetOutput returns
 * whatever that reader currently holds, so call it after Update has returned true.
 */
#include "UnstructuredGridReader.h"

#include "LegacyVTKFileChecker.h"
#include "RegularFile.h"

#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>

#include <exception>
#include <iostream>
#include <string>

namespace nori
{

UnstructuredGridReader::UnstructuredGridReader(QObject* parent)
  : QObject(parent)
  , unstructuredGridReader(vtkUnstructuredGridReader::New())
{
}

UnstructuredGridReader::~UnstructuredGridReader()
{
  // Gives back the reference that New created. A grid obtained from GetOutput outlives this object
  // only if the caller took its own reference.
  this->unstructuredGridReader->Delete();
}

void UnstructuredGridReader::SetFileName(const QString& name)
{
  this->fileName = name;
}

QString UnstructuredGridReader::GetFileName()
{
  return this->fileName;
}

bool UnstructuredGridReader::Update()
{
  const std::string path = this->fileName.toStdString();
  if (!isExistingRegularFile(path))
  {
    std::cout << "Read unstructed grid fail!" << std::endl;
    std::cout << "File name is " << path << std::endl;
    return false;
  }
  std::string error;
  if (!LegacyVTKFileChecker::Check(path, error))
  {
    std::cout << LegacyVTKFileChecker::RefusalMessage(path, error) << std::endl;
    return false;
  }
  this->unstructuredGridReader->SetFileName(path.c_str());
  this->unstructuredGridReader->ReadAllVectorsOn();
  this->unstructuredGridReader->ReadAllScalarsOn();
  this->unstructuredGridReader->ReadAllFieldsOn();
  try
  {
    this->unstructuredGridReader->Update();
  }
  catch (const std::exception& e)
  {
    std::cout << e.what() << std::endl;
    return false;
  }
  return true;
}

vtkUnstructuredGrid* UnstructuredGridReader::GetOutput()
{
  return this->unstructuredGridReader->GetOutput();
}

} // namespace nori
