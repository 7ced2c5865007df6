#pragma once

#include "noriExport.h"

#include <QObject>
#include <QString>

class vtkPolyData;
class vtkPolyDataReader;

namespace nori
{

// Reads a legacy VTK poly-data file. Host sequence: SetFileName, Updata; when it returns true,
// GetOutput. The file's structure is checked before VTK's reader sees it.
class NORI_EXPORT PolyDataReader : public QObject
{
  Q_OBJECT

public:
  // No file yet; owns its VTK reader.
  explicit PolyDataReader(QObject* parent = nullptr);
  ~PolyDataReader() override;

  //@{
  // The file that Updata reads.
  void SetFileName(const QString& name);
  QString GetFileName();
  //@}

  // Reads the file; false (with a message on standard output) when it is missing, not a regular
  // file, malformed, or VTK's reader throws. The VTK reader is left untouched on the first two.
  bool Updata();

  // The VTK reader's output, owned by the reader and refilled by the next successful Updata.
  vtkPolyData* GetOutput();

private:
  QString fileName;
  vtkPolyDataReader* polyDataReader;
};

} // namespace nori
