#pragma once

#include "noriExport.h"

#include <QObject>
#include <QString>

class vtkUnstructuredGrid;
class vtkUnstructuredGridReader;

namespace nori
{

// Reads a legacy VTK unstructured-grid file with every scalars, vectors and field array.
// Host sequence: SetFileName, Update; when it returns true, GetOutput. The file's structure is
// checked before VTK's reader sees it.
class NORI_EXPORT UnstructuredGridReader : public QObject
{
  Q_OBJECT

public:
  // No file yet; owns its VTK reader.
  explicit UnstructuredGridReader(QObject* parent = nullptr);
  ~UnstructuredGridReader() override;

  //@{
  // The file that Update reads.
  void SetFileName(const QString& name);
  QString GetFileName();
  //@}

  // Reads the file; false (with a message on standard output) when it is missing, not a regular
  // file, malformed, or VTK's reader throws. The VTK reader is left untouched on the first two.
  bool Update();

  // The VTK reader's output, owned by the reader and refilled by the next successful Update.
  vtkUnstructuredGrid* GetOutput();

private:
  QString fileName;
  vtkUnstructuredGridReader* unstructuredGridReader;
};

} // namespace nori
