/*
 * Reads a legacy VTK unstructured grid by handing the stored file name to a checked run of one VTK
 * reader, which is made with the object and deleted with it. Setting a name reads nothing.
 */
#include "UnstructuredGridReader.h"

#include "LegacyCheckedRead.h"
#include "RegularFile.h"

#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>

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
  // Refusing here leaves the output of an earlier read in place, so callers must go by the
  // returned value, not by GetOutput, to know whether the named file was read.
  if (!isExistingRegularFile(path))
  {
    std::cout << "Read unstructed grid fail!" << std::endl;
    std::cout << "File name is " << path << std::endl;
    return false;
  }
  return LegacyCheckedRead::Run(path, this->unstructuredGridReader, true);
}

vtkUnstructuredGrid* UnstructuredGridReader::GetOutput()
{
  return this->unstructuredGridReader->GetOutput();
}

} // namespace nori
