#pragma once

#include "XMLArrayDecoder.h"
#include "XMLDocument.h"
#include "XMLVTKFileChecker.h"

#include <cstddef>
#include <string>
#include <vector>

namespace nori
{

/// True for the five serial dataset types of a VTKFile type attribute.
bool isSerialType(const std::string& type);

/// The structure check of one VTK XML file in memory: the file attributes, then every piece of a
/// serial file (extents, counts, the geometry and cell elements and each DataArray, decoded by
/// XMLArrayDecoder), or the piece and block entries of a partitioned or multiblock file.
class XMLStructureChecker
{
public:
  XMLStructureChecker(const char* data, std::size_t size, bool cellValues);
  /// False with ERROR when the file must be refused; SUMMARY is filled as far as it got.
  bool Run(std::string& error, XMLVTKFileSummary& summary, const std::string& folder);

private:
  const char* Data;
  std::size_t Size;
  bool CellValues;
  XMLDocument Doc;
  std::string Where;
  // Decodes every DataArray; its messages start with Where too.
  XMLArrayDecoder Decoder{ this->Where };

  using ValueUse = XMLArrayDecoder::ValueUse;

  bool Fail(std::string& error, const std::string& what) const;
  std::vector<const XMLElement*> Children(const XMLElement& parent, const char* name) const;
  // Every child of an attribute group, in file order: VTK's readers take each nested element
  // of PointData, CellData and FieldData for an array (DataArray, or Array for strings),
  // whatever its name, so each must be a well-formed one.
  std::vector<const XMLElement*> DataArrays(const XMLElement& parent) const;
  bool FileAttributes(const XMLElement& root, std::string& error);
  bool Extent(const XMLElement& e, const char* name, int extent[6], std::string& error) const;
  bool Count(const XMLElement& e, const char* name, long long& value, std::string& error) const;
  // The count NAME of E, which must be given: VTK's readers cannot do without it.
  bool RequiredCount(
    const XMLElement& e, const char* name, long long& value, std::string& error) const;
  bool AtMostOne(const XMLElement& parent, const char* name, std::string& error) const;
  bool UniqueNames(const XMLElement& group, std::string& error) const;
  bool Serial(const std::string& type, const XMLElement& body, std::string& error);
  bool Points(const XMLElement& piece, long long points, std::string& error);
  bool Coordinates(const XMLElement& piece, const int extent[6], std::string& error);
  bool Attributes(const XMLElement& piece, const char* group, long long tuples, std::string& error);
  bool FieldData(const XMLElement& field, std::string& error);
  const XMLElement* NamedArray(const XMLElement& group, const char* name) const;
  // Offsets are the end of each cell in the connectivity: never decreasing, from zero on.
  bool Offsets(const XMLElement& array, long long cells, std::vector<int>& sizes, long long& total,
    std::string& error);
  bool Connectivity(const XMLElement& array, long long total, long long points, std::string& error);
  bool CellArrays(const XMLElement& group, long long cells, long long points,
    std::vector<int>& sizes, std::string& error);
  bool UnstructuredCells(
    const XMLElement& piece, long long points, long long cells, std::string& error);
  // The faces and faceoffsets arrays of polyhedron cells: each cell's face offset (-1 for a cell
  // without faces) ends its face stream in faces (ENDS), and every stream is whole and names
  // existing points.
  bool PolyhedronFaces(const XMLElement& group, long long cells, long long points,
    std::vector<long long>& ends, std::string& error);
  bool PolyCells(const XMLElement& piece, const char* kind, long long points, long long cells,
    std::string& error);
  // Checks ARRAY against TUPLES tuples (of COMPONENTS, or whatever it declares when -1): its
  // type, format and the size of its data. USE, when given, sees every value, which must then
  // be integers.
  bool Array(const XMLElement& array, long long tuples, long long components, const ValueUse& use,
    std::string& error);
  bool PiecePath(const std::string& source, const std::string& folder, std::string& resolved,
    std::string& error) const;
  bool Partitioned(const std::string& type, const XMLElement& body, std::string& error,
    XMLVTKFileSummary& summary, const std::string& folder);
  bool MultiBlock(const XMLElement& block, std::string& error, XMLVTKFileSummary& summary,
    const std::string& folder, int depth);
};

} // namespace nori
