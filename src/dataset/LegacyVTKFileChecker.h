#pragma once

#include "noriExport.h"

#include <cstddef>
#include <string>

namespace nori
{

// Structural check of a legacy VTK poly-data, unstructured-grid or structured-grid file (ASCII
// or binary, file versions up to 5.1), run before VTK's reader sees the file: VTK's legacy
// readers crash or allocate without bound on malformed headers, FIELD blocks, lying counts and
// truncated bodies. Every section keyword, count and type is checked against what the file
// really holds; cell point ids must name existing points and attribute counts must match the
// geometry; attribute sections other than FIELD and PEDIGREE_IDS must be numeric. Structured
// grids are also refused when VTK's word-by-word search for the grid's extent would take a name
// or data for a FIELD block or for the DIMENSIONS, which crashes it even on some files its own
// writer produces. Other files that VTK's writers produce pass.
class NORI_EXPORT LegacyVTKFileChecker
{
public:
  // True when the file at PATH is well formed; otherwise false and ERROR says what is wrong
  // and where (line number).
  static bool Check(const std::string& path, std::string& error);
  // The same check on the bytes of a file already in memory.
  static bool CheckBuffer(const char* data, std::size_t size, std::string& error);
  // The one-line message the readers print when they refuse PATH.
  static std::string RefusalMessage(const std::string& path, const std::string& error);
};

} // namespace nori
