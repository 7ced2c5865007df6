#pragma once

#include "noriExport.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class vtkDataSet;

namespace nori
{

/// What XMLVTKFileChecker found in a VTK XML file that passed.
struct NORI_EXPORT XMLVTKFileSummary
{
  /// The VTKFile element's type attribute: "UnstructuredGrid", "PImageData",
  /// "vtkMultiBlockDataSet", ...
  std::string Type;
  /// For partitioned and multiblock files, every piece or block file named, resolved against the
  /// folder of the file and in the order the file names them; empty for serial files.
  std::vector<std::string> Pieces;
  /// For partitioned structured files (PImageData, PRectilinearGrid, PStructuredGrid), the
  /// WholeExtent attribute (i0, i1, j0, j1, k0, k1); zeros otherwise.
  std::array<int, 6> WholeExtent{ { 0, 0, 0, 0, 0, 0 } };
};

/// How far XMLVTKFileChecker::Check looks.
struct NORI_EXPORT XMLVTKCheckOptions
{
  /// Check every piece of a partitioned or multiblock file too (default); when false they are
  /// only found (paths inside the folder, existing files), for a caller that checks each piece
  /// as it reads it, on its own thread.
  bool CheckPieces = true;
  /// Decode connectivity and cell types and check their values (default). When false only
  /// their sizes are checked, and the caller must run CheckCellValues on what VTK's reader
  /// made before anything uses it: reading such values is harmless, using them is not, and a
  /// scan of the read arrays costs far less than inflating them twice.
  bool CellValues = true;
};

/**
 * Structural check of a VTK XML dataset file, run before VTK's XML readers see it: those readers
 * trust the sizes and offsets the file gives (inline and appended data, raw and base64, zlib,
 * LZ4 and LZMA blocks, 32- and 64-bit headers) and crash, hang or allocate without bound when
 * they lie. Every DataArray is located and its declared sizes are checked against the bytes
 * really there and against the piece's NumberOfPoints, NumberOfCells or Extent; compressed
 * sizes are bounded by the compressor's largest ratio, so nothing the readers allocate grows
 * faster than the file. Cell connectivity, offsets and types are decoded and must name existing
 * points, never decrease and be known types of the right size; a polyhedron's face stream (the
 * faces and faceoffsets arrays) must be whole and name existing points.
 * The markup must be what VTK's XML parser takes (no control byte, NUL or invalid UTF-8 before
 * the appended data), a serial file needs a Piece with the counts, extents and geometry
 * elements its reader cannot do without, structured pieces must cover the WholeExtent, and no
 * attribute group of a piece, nor an array name within a group, may be given twice. Names and
 * values a message quotes from the file are escaped (MessageText::Escaped).
 *
 * Partitioned (.pvtu, .pvtp, .pvts, .pvtr, .pvti) and multiblock (.vtm) files are checked as
 * index files: every piece or block path must stay inside the folder of the file (no absolute
 * path, no climbing with ".."), name an existing regular file, and each is checked in turn.
 */
class NORI_EXPORT XMLVTKFileChecker
{
public:
  /// True when the file at PATH is a well-formed VTK XML file (serial, partitioned or
  /// multiblock, with its pieces); otherwise false and ERROR says what is wrong. SUMMARY, when
  /// given, is filled on success; OPTIONS say how far it looks.
  static bool Check(const std::string& path, std::string& error,
    XMLVTKFileSummary* summary = nullptr, const XMLVTKCheckOptions& options = {});
  /// True when TYPE (a VTKFile type attribute) is a serial dataset type: "PolyData",
  /// "UnstructuredGrid", "StructuredGrid", "RectilinearGrid" or "ImageData".
  static bool IsSerialType(const std::string& type);
  /// The same check on the bytes of a file already in memory. Partitioned and multiblock files
  /// are checked as index files only (their pieces are named relative to FOLDER, which must be
  /// given to check that they exist; empty skips the piece checks).
  static bool CheckBuffer(const char* data, std::size_t size, std::string& error,
    XMLVTKFileSummary* summary = nullptr, const std::string& folder = std::string(),
    const XMLVTKCheckOptions& options = {});
  /// The cell checks Check skips when XMLVTKCheckOptions::CellValues is false, run on a read
  /// unstructured grid or poly data: every cell names existing points, and (unstructured) has
  /// a known type with the point count the type needs, and faces exactly when it is a polyhedron.
  /// True for other types.
  static bool CheckCellValues(vtkDataSet* data, std::string& error);
  /// True when the first bytes of DATA look like a VTK XML file (an optional XML declaration,
  /// then a VTKFile element).
  static bool LooksLikeXML(const char* data, std::size_t size);
  /// The one-line message the readers print when they refuse PATH.
  static std::string RefusalMessage(const std::string& path, const std::string& error);
};

} // namespace nori
