#pragma once

#include "noriExport.h"

#include <cstddef>
#include <string>

namespace nori
{

/// Structural check of a legacy VTK file (ASCII or binary, file versions 1.0 to 5.1) of poly
/// data, an unstructured grid, a structured grid, structured points or a rectilinear grid, or of
/// field data alone, run before VTK's reader sees the file: VTK's legacy readers crash or
/// allocate without bound on malformed headers, FIELD blocks, lying counts and truncated bodies.
/// Every section keyword, count and type is checked against what the file really holds; cell
/// point ids must name existing points (a polyhedron's face stream must be whole), points must
/// be finite and span a box whose diagonal VTK can compute, and attribute counts must match the
/// geometry; attribute sections other than
/// FIELD and PEDIGREE_IDS must be numeric. Grids whose reader searches the
/// file word by word for the grid's extent are also refused when that search would take a name or
/// data for a FIELD block or for the DIMENSIONS, which crashes VTK even on some files its own
/// writer produces. Other files that VTK's writers produce pass.
class NORI_EXPORT LegacyVTKFileChecker
{
public:
  /// What a file that passed the check holds.
  enum class DatasetType
  {
    None,             ///< nothing checked yet, or the file was refused
    PolyData,         ///< DATASET POLYDATA
    UnstructuredGrid, ///< DATASET UNSTRUCTURED_GRID
    StructuredGrid,   ///< DATASET STRUCTURED_GRID
    StructuredPoints, ///< DATASET STRUCTURED_POINTS (image data)
    RectilinearGrid,  ///< DATASET RECTILINEAR_GRID
    FieldData         ///< no DATASET: one FIELD block alone, read by VTK's data-object reader
  };

  /// True when the file at PATH is well formed; otherwise false and ERROR says what is wrong
  /// and where (line number).
  static bool Check(const std::string& path, std::string& error);
  /// The same check; TYPE is what the file holds when it passes, None otherwise.
  static bool Check(const std::string& path, std::string& error, DatasetType& type);
  /// The same check on the SIZE bytes at DATA of a file already in memory.
  static bool CheckBuffer(const char* data, std::size_t size, std::string& error);
  /// The same check on bytes in memory; TYPE is what they hold when they pass, None otherwise.
  static bool CheckBuffer(
    const char* data, std::size_t size, std::string& error, DatasetType& type);
  /// True when the SIZE bytes at DATA start the way VTK's legacy readers require of a file's
  /// first line: "# vtk DataFile Version", in exactly this case and with nothing before it. The
  /// one test of whether a file is a legacy VTK file.
  static bool LooksLikeLegacy(const char* data, std::size_t size);
  /// The one-line message the readers print when they refuse PATH.
  static std::string RefusalMessage(const std::string& path, const std::string& error);
  /// The VTK class VTK's legacy readers make of TYPE ("vtkDataObject" for field data, empty for
  /// None); a static string.
  static const char* DatasetClassName(DatasetType type);
};

} // namespace nori
