#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkDataObject;
class vtkDataSet;

namespace nori
{

/**
 * Opens any VTK dataset file by its content, whatever its name: legacy files of the five
 * dataset types and field-data-only legacy files, XML serial files (poly data, unstructured,
 * structured and rectilinear grids, image data), partitioned XML files (pieces read at the same
 * time on separate threads, each with its own VTK reader, then merged into one dataset of the
 * same type), multiblock files (blocks merged into one unstructured grid, or one poly data when
 * every block is poly data), and display parts in STL, PLY and OBJ.
 *
 * Every file is checked before a VTK reader sees it (LegacyVTKFileChecker, XMLVTKFileChecker,
 * STLFileChecker, MeshFileChecker). Host sequence: SetFileName, Update; when it returns true,
 * GetOutput (or GetOutputDataObject for field-data-only files) and the Get*Name accessors.
 * When it returns false, errorMessage() gives one line and the earlier output is kept.
 */
class NORI_EXPORT DatasetFileReader
{
public:
  /// How the last file read was stored.
  enum class Format
  {
    Unknown,
    Legacy,
    XML,
    Partitioned,
    MultiBlock,
    STL,
    PLY,
    OBJ
  };

  DatasetFileReader();
  ~DatasetFileReader();
  DatasetFileReader(const DatasetFileReader&) = delete;
  DatasetFileReader& operator=(const DatasetFileReader&) = delete;

  /// The file to read; UTF-8 path.
  void SetFileName(const std::string& name);
  /// The file set last.
  const std::string& GetFileName() const;

  /// Threads that read the pieces of a partitioned or multiblock file; 0 (the default) uses one
  /// per hardware thread, 1 reads them one after another.
  void SetNumberOfThreads(int threads);
  /// See SetNumberOfThreads.
  int GetNumberOfThreads() const;

  /// Reads the file. False when it is missing, of no known kind or refused by its check or its
  /// reader; errorMessage() then says why and the output keeps its earlier value.
  bool Update();

  /// The dataset last read, owned by this reader (take a reference to keep it past the next
  /// Update); null before the first success and for field-data-only files.
  vtkDataSet* GetOutput() const;
  /// What the last file held: the dataset, or for a field-data-only file a vtkDataObject that
  /// carries only field data. Owned by this reader; null before the first success.
  vtkDataObject* GetOutputDataObject() const;
  /// True when the last file read held field data only.
  bool IsFieldDataOnly() const;

  /// The format of the last file read.
  Format GetFormat() const;
  /// "legacy", "xml", "partitioned", "multiblock", "stl", "ply", "obj"; "" before any success.
  static const char* FormatName(Format format);
  /// The VTK class of the output ("vtkRectilinearGrid", ...), "vtkDataObject" for field data
  /// only; "" before the first success.
  std::string GetDataSetClassName() const;

  /// The reason of the last refusal, one line naming the file; empty after a success.
  const std::string& errorMessage() const;

  /// Points, cells and arrays of the output on one line, for a log.
  std::string Describe() const;

private:
  bool Fail(const std::string& reason);
  bool ReadLegacy(const std::string& path);
  bool ReadXML(const std::string& path);
  bool ReadMesh(const std::string& path, Format format);

  std::string FileName;
  std::string ErrorMessage;
  int Threads = 0;
  Format OutputFormat = Format::Unknown;
  vtkSmartPointer<vtkDataObject> Output;
};

} // namespace nori
