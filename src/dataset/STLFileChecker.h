#pragma once

#include "noriExport.h"

#include <cstddef>
#include <string>

namespace nori
{

// Structural check of an STL file, run before VTK's STL reader sees it. A binary file must be
// exactly 84 + 50 x (its triangle count) bytes long; an ASCII file is recognised by its whole
// structure (solid, facets, three vertices each, endsolid), not by its first word. It is also
// refused when VTK would take it for binary (VTK decides from the share of non-text bytes at
// its start, so a Latin-1 solid name misleads it). Non-finite vertex coordinates are refused.
class NORI_EXPORT STLFileChecker
{
public:
  // True when the file at PATH is a well-formed STL file that VTK reads as what it is;
  // otherwise false and ERROR says what is wrong.
  static bool Check(const std::string& path, std::string& error);
  // The same check on bytes in memory.
  static bool CheckBuffer(const char* data, std::size_t size, std::string& error);
  // The one-line message the generator prints when it refuses PATH.
  static std::string RefusalMessage(const std::string& path, const std::string& error);
};

} // namespace nori
