/*
 * Puts the structural check in front of a VTK reader, so that the reader gets the path only once
 * the check has passed, and turns an exception from the read into false.
 */
#include "LegacyCheckedRead.h"

#include "LegacyVTKFileChecker.h"

#include <vtkDataReader.h>

#include <exception>
#include <iostream>

namespace nori
{

bool LegacyCheckedRead::Run(const std::string& path, vtkDataReader* reader, bool allAttributes)
{
  // VTK's legacy readers crash or allocate without bound on malformed files.
  std::string error;
  if (!LegacyVTKFileChecker::Check(path, error))
  {
    std::cout << LegacyVTKFileChecker::RefusalMessage(path, error) << std::endl;
    return false;
  }
  reader->SetFileName(path.c_str());
  if (allAttributes)
  {
    // Set before Update, since that call does the reading.
    reader->ReadAllVectorsOn();
    reader->ReadAllScalarsOn();
    reader->ReadAllFieldsOn();
  }
  try
  {
    reader->Update();
  }
  catch (const std::exception& e)
  {
    std::cout << e.what() << std::endl;
    return false;
  }
  return true;
}

} // namespace nori
