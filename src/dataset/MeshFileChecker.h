#pragma once

#include "noriExport.h"

#include <cstddef>
#include <string>

namespace nori
{

/**
 * Structural checks run before VTK's PLY and OBJ readers see a display part: those readers
 * allocate what the counts in a file say.
 *
 * A PLY file must have a complete header, ended by a line whose first word is end_header, whose
 * element counts and properties fit the bytes after it exactly (binary: rows of their list
 * counts and value sizes, nothing left after the last; ASCII: each row on its own line with the
 * values its properties need, no NUL, no line longer than VTK's reader takes); faces need a
 * vertex_indices (or vertex_index) list naming existing vertices. An OBJ file's faces, lines
 * and points must name vertices defined before them.
 */
class NORI_EXPORT MeshFileChecker
{
public:
  /// PLY check of the bytes DATA; false with ERROR when the file must be refused.
  static bool CheckPLY(const char* data, std::size_t size, std::string& error);
  /// OBJ check of the bytes DATA; false with ERROR when the file must be refused.
  static bool CheckOBJ(const char* data, std::size_t size, std::string& error);
  /// True when DATA starts like a PLY file ("ply" line).
  static bool LooksLikePLY(const char* data, std::size_t size);
  /// True when DATA reads like OBJ text: no NUL byte in its first 4 KiB and, among their lines,
  /// an OBJ statement (v, vn, vt, f, l, p, o, g, s, usemtl, mtllib); other lines are passed over
  /// as VTK's OBJ reader passes over them.
  static bool LooksLikeOBJ(const char* data, std::size_t size);
};

} // namespace nori
