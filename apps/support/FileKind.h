#pragma once

#include <string>

namespace nori::app
{

// What nori-render can show; the file decides unless the user names the kind.
enum class FileKind
{
  Unknown,
  Result,     // "name || unit || KEY|VALUE" header: an XY chart of chosen lines
  Pattern,    // column 0 theta, every further column name=phi: a 3D surface or polar cuts
  Smith,      // header line, then x and y of the chart plane in columns 1 and 2
  VTKDataset, // a legacy or XML VTK dataset file (serial, partitioned or multiblock)
  Mesh,       // a PLY or OBJ part
  STL,
  Network // network parameter file (.sNp, or an option line / [Version] block first)
};

// "result", "pattern", "smith", "vtk", "mesh", "stl", "network"; "unknown" for Unknown.
const char* fileKindName(FileKind kind);
// The kind of a name given by the user; Unknown for any other text.
FileKind fileKindFromName(const std::string& name);

// Checks that PATH names a readable regular file; false with ERROR naming the reason (missing,
// a directory, not a regular file, unreadable, empty).
bool checkInputFile(const std::string& path, std::string& error);

// Looks at the first bytes (and, for binary STL, the size) of the file at PATH: the first line
// of a legacy VTK file or the VTKFile element of an XML one, an STL solid, a PLY header or OBJ
// statements, a network file's extension, option line or [Version] keyword, the header line of a
// delimited table. Unknown with ERROR when the file matches none of them.
FileKind detectFileKind(const std::string& path, std::string& error);

} // namespace nori::app
