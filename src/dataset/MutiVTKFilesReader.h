#pragma once

#include "noriExport.h"

#include <QString>

class vtkPointSet;
class vtkPolyDataReader;
class vtkStructuredGridReader;
class vtkUnstructuredGridReader;

namespace nori
{

// Reads a legacy VTK poly-data, unstructured-grid or structured-grid file whose type is found
// from its fourth line. Host sequence: SetFileName, Update; when it returns true, GetOutput and
// GetFileInnerTypeAsStrng. Copies share the three VTK readers; each copy holds its own
// reference, so copies may be destroyed in any order.
class NORI_EXPORT MutiVTKFilesReader
{
public:
  // The dataset types the file's fourth line may name.
  enum DataType
  {
    PolyData = 0,
    UnstructuredGrid = 1,
    StructuredGrid = 2,
    Unknown = 3
  };

  MutiVTKFilesReader();
  //@{
  // Copies share the three VTK readers (see the class).
  MutiVTKFilesReader(const MutiVTKFilesReader& other);
  ~MutiVTKFilesReader();
  MutiVTKFilesReader& operator=(const MutiVTKFilesReader& other);
  //@}

  // The file that Update reads.
  void SetFileName(const QString& name);

  // Detects the type and reads the file. On failure output keeps its value; innerTypeName
  // becomes "UNKNOWN" when the header names no supported type.
  bool Update();

  // The dataset last read, owned by the reader that read it; null before the first success.
  vtkPointSet* GetOutput();
  // "vtkPolyData", "vtkUnstructuredGrid", "vtkStructuredGrid", "UNKNOWN" or empty.
  QString GetFileInnerTypeAsStrng();

private:
  DataType CheckDataInnerType();

  QString fileName;
  vtkPolyDataReader* polyDataReader;
  vtkUnstructuredGridReader* unstructuredGridReader;
  vtkStructuredGridReader* structuredGridReader;
  QString innerTypeName;
  vtkPointSet* output;
};

} // namespace nori
