/*
 * Checks that the counts, extents and arrays a VTK XML file declares agree with the data it holds,
 * before a VTK reader works on it. Run parses the element tree, sets up the decoder from the
 * root's attributes, then follows one of three paths by file type: data held in the file,
 * partitioned pieces, or nested blocks that name files. The first path ends in Array, which
 * measures the data and can pass decoded values to a callback. Those callbacks link arrays:
 * offsets give the connectivity's length, and cell sizes and face offsets feed the check of cell
 * types. The other two paths collect piece paths in the summary without checking what the pieces
 * hold.
 */
#include "XMLStructureChecker.h"

#include "CellTypeRules.h"
#include "PolyhedronFaceStream.h"
#include "RegularFile.h"

#include <vtkCellType.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredData.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace nori
{
namespace
{

constexpr std::size_t npos = XMLNoPosition;
// Upper limit, 65536, for NumberOfComponents in Array; it bounds one factor of the tuples times
// components product.
constexpr std::uint64_t MaxComponents = 1u << 16;

} // namespace

// The types whose arrays lie in the file itself. Run also uses this on the name without its first
// letter to recognise the partitioned variants, so a type added here is accepted in both forms.
bool isSerialType(const std::string& type)
{
  return type == "ImageData" || type == "RectilinearGrid" || type == "StructuredGrid" ||
         type == "PolyData" || type == "UnstructuredGrid";
}

// --- the checker proper -----------------------------------------------------------------------

XMLStructureChecker::XMLStructureChecker(const char* data, std::size_t size, bool cellValues)
  : Data(data)
  , Size(size)
  , CellValues(cellValues)
{
}

// Parsing comes first because the later steps read Doc, and FileAttributes comes before the body
// because Array decodes with the byte order, header size and compressor it stores. SUMMARY is
// filled along the way, so after a failure it may hold a type and some of the pieces.
bool XMLStructureChecker::Run(
  std::string& error, XMLVTKFileSummary& summary, const std::string& folder)
{
  if (!this->Doc.Parse(this->Data, this->Size, error))
  {
    return false;
  }
  // Elements[0] is the root once Parse has succeeded. The references and pointers taken from here
  // on point into Doc.Elements, so that vector must not change while the checks run.
  const XMLElement& root = this->Doc.Elements[0];
  const std::string* type = root.Attribute("type");
  if (!type)
  {
    return this->Fail(error, "VTKFile has no type");
  }
  summary.Type = *type;
  if (!this->FileAttributes(root, error))
  {
    return false;
  }
  const std::string t = *type;
  const bool serial = isSerialType(t);
  // The serial test has to look at the whole name: "PolyData" also starts with P, but its
  // remainder "olyData" is no serial type, so it is not taken for partitioned. "PPolyData" leaves
  // "PolyData" and is.
  const bool partitioned = t.size() > 1 && t[0] == 'P' && isSerialType(t.substr(1));
  if (!serial && !partitioned && t != "vtkMultiBlockDataSet")
  {
    return this->Fail(error, "unsupported VTK XML file type '" + t + "'");
  }
  // The body is the root's child named like the file type. Other children are passed over, while a
  // second body is refused because it would be unclear which one the data comes from.
  const XMLElement* body = nullptr;
  for (std::size_t child : root.Children)
  {
    const XMLElement& e = this->Doc.Elements[child];
    if (e.Name == *type)
    {
      if (body)
      {
        return this->Fail(error, "more than one <" + *type + "> element");
      }
      body = &e;
    }
  }
  if (!body)
  {
    return this->Fail(error, "no <" + *type + "> element");
  }
  if (serial)
  {
    return this->Serial(t, *body, error);
  }
  if (partitioned)
  {
    return this->Partitioned(t, *body, error, summary, folder);
  }
  return this->MultiBlock(*body, error, summary, folder, 0);
}

// Sets the message and returns false, so a check can end with "return condition || Fail(...)".
// While Serial works on a piece, Where holds "piece N" and goes in front of the message. Calling
// it again replaces the earlier message, as Array does when Count has already reported a bad
// NumberOfComponents.
bool XMLStructureChecker::Fail(std::string& error, const std::string& what) const
{
  error = this->Where.empty() ? what : this->Where + ": " + what;
  return false;
}

// Direct children of that name in file order, not deeper descendants. The pointers refer to
// Doc.Elements and are not owned by the caller.
std::vector<const XMLElement*> XMLStructureChecker::Children(
  const XMLElement& parent, const char* name) const
{
  std::vector<const XMLElement*> out;
  for (std::size_t child : parent.Children)
  {
    if (this->Doc.Elements[child].Name == name)
    {
      out.push_back(&this->Doc.Elements[child]);
    }
  }
  return out;
}

// Every child of an attribute group, in file order: VTK's readers take each nested element
// of PointData, CellData and FieldData for an array (DataArray, or Array for strings),
// whatever its name, so each must be a well-formed one.
std::vector<const XMLElement*> XMLStructureChecker::DataArrays(const XMLElement& parent) const
{
  std::vector<const XMLElement*> out;
  for (std::size_t child : parent.Children)
  {
    out.push_back(&this->Doc.Elements[child]);
  }
  return out;
}

// Turns the root's attributes into decoder settings. Missing attributes have defaults: little
// endian, 4-byte headers and no compression; a value that is present but unknown is an error
// instead of falling back to them.
bool XMLStructureChecker::FileAttributes(const XMLElement& root, std::string& error)
{
  const std::string* order = root.Attribute("byte_order");
  const bool little = !order || *order == "LittleEndian";
  if (order && *order != "LittleEndian" && *order != "BigEndian")
  {
    return this->Fail(error, "byte_order must be LittleEndian or BigEndian");
  }
  // Finds the host's byte order: the first byte in memory of the 16-bit value 1 is 1 on a little
  // endian machine and 0 on a big endian one. Swap is set when file and host differ, so a
  // BigEndian file on a little endian host gives false != true, which is true.
  const std::uint16_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  this->Decoder.Swap = little != (first == 1);
  const std::string* header = root.Attribute("header_type");
  if (header && *header != "UInt32" && *header != "UInt64")
  {
    return this->Fail(error, "header_type must be UInt32 or UInt64");
  }
  this->Decoder.HeaderSize = header && *header == "UInt64" ? 8 : 4;
  const std::string* compressor = root.Attribute("compressor");
  if (!compressor || compressor->empty())
  {
    this->Decoder.Compression = XMLArrayDecoder::Compressor::None;
  }
  else if (*compressor == "vtkZLibDataCompressor")
  {
    this->Decoder.Compression = XMLArrayDecoder::Compressor::ZLib;
  }
  else if (*compressor == "vtkLZ4DataCompressor")
  {
    this->Decoder.Compression = XMLArrayDecoder::Compressor::LZ4;
  }
  else if (*compressor == "vtkLZMADataCompressor")
  {
    this->Decoder.Compression = XMLArrayDecoder::Compressor::LZMA;
  }
  else
  {
    return this->Fail(error, "unknown compressor '" + *compressor + "'");
  }
  return true;
}

// Reads six integers as three lo, hi pairs. EXTENT is written pair by pair, so after a failure it
// may be partly filled and must not be used.
bool XMLStructureChecker::Extent(
  const XMLElement& e, const char* name, int extent[6], std::string& error) const
{
  const std::string* text = e.Attribute(name);
  std::vector<long long> values;
  if (!text || !parseXMLIntegers(*text, values) || values.size() != 6)
  {
    return this->Fail(error, std::string("<") + e.Name + "> needs a " + name + " of 6 integers");
  }
  for (int i = 0; i < 3; ++i)
  {
    const long long lo = values[2 * i];
    // The two limits also bound the opposite ends, since hi is at least lo - 1, so both casts
    // below keep their values. "0 -1" passes as an empty axis, "0 -2" does not; callers that
    // cannot take an empty axis have to test for it themselves.
    const long long hi = values[2 * i + 1];
    // An empty extent (hi = lo - 1) is allowed; anything beyond an int's range is not.
    if (lo < -(1LL << 30) || hi > (1LL << 30) || hi < lo - 1)
    {
      return this->Fail(error, std::string(name) + " " + *text + " is not a valid extent");
    }
    extent[2 * i] = static_cast<int>(lo);
    extent[2 * i + 1] = static_cast<int>(hi);
  }
  return true;
}

// Reads an optional count: a missing attribute gives 0 and succeeds, while text that is no integer
// or is negative fails. Callers for which a missing count is an error must test for the attribute
// first, as RequiredCount does.
bool XMLStructureChecker::Count(
  const XMLElement& e, const char* name, long long& value, std::string& error) const
{
  const std::string* text = e.Attribute(name);
  value = 0;
  if (!text)
  {
    return true;
  }
  if (!parseXMLInteger(*text, value) || value < 0)
  {
    return this->Fail(error, std::string(name) + " '" + *text + "' is not a count");
  }
  return true;
}

bool XMLStructureChecker::RequiredCount(
  const XMLElement& e, const char* name, long long& value, std::string& error) const
{
  if (!e.Attribute(name))
  {
    return this->Fail(error, "<" + e.Name + "> has no " + name);
  }
  return this->Count(e, name, value, error);
}

// Fail runs when there are two or more such children, since || stops at the first true operand; no
// child at all is accepted.
bool XMLStructureChecker::AtMostOne(
  const XMLElement& parent, const char* name, std::string& error) const
{
  return this->Children(parent, name).size() < 2 ||
         this->Fail(error, std::string("more than one <") + name + ">");
}

// Arrays of one group are found by name, and VTK's structured readers crash on a cell array
// named twice; writers never name two alike (a dataset's arrays have distinct names).
bool XMLStructureChecker::UniqueNames(const XMLElement& group, std::string& error) const
{
  std::vector<std::string> names;
  // Arrays without a Name are skipped, so several unnamed ones may stand in one group. The search
  // is linear in the names seen so far.
  for (std::size_t child : group.Children)
  {
    const std::string* name = this->Doc.Elements[child].Attribute("Name");
    if (!name)
    {
      continue;
    }
    if (std::find(names.begin(), names.end(), *name) != names.end())
    {
      return this->Fail(error, "array '" + *name + "' given twice in <" + group.Name + ">");
    }
    names.push_back(*name);
  }
  return true;
}

// Checks a file that holds its own data. For the structured types the point and cell counts follow
// from each piece's Extent, for the others from its NumberOf attributes; those counts are then the
// tuples that PointData and CellData arrays must have.
bool XMLStructureChecker::Serial(
  const std::string& type, const XMLElement& body, std::string& error)
{
  int whole[6] = { 0, -1, 0, -1, 0, -1 };
  const bool structured = type != "PolyData" && type != "UnstructuredGrid";
  if (structured && !this->Extent(body, "WholeExtent", whole, error))
  {
    return false;
  }
  if (!this->AtMostOne(body, "FieldData", error))
  {
    return false;
  }
  for (const XMLElement* field : this->Children(body, "FieldData"))
  {
    if (!this->FieldData(*field, error))
    {
      return false;
    }
  }
  // VTK's readers make an output of no piece (or, for image data, an extent with no data)
  // that the steps after them do not expect.
  const auto pieces = this->Children(body, "Piece");
  if (pieces.empty())
  {
    return this->Fail(error, "no <Piece>");
  }
  // The box around every piece's extent, which must be the WholeExtent: the readers allocate
  // the whole extent and leave what no piece covers unset.
  int covered[6] = { 0, -1, 0, -1, 0, -1 };
  int index = 0;
  for (const XMLElement* piece : pieces)
  {
    // Set before the first check of the piece so that its errors name it. The index is raised here
    // already, which matters for the test for the first piece further down.
    this->Where = "piece " + std::to_string(index++);
    long long points = 0;
    long long cells = 0;
    bool ok = true;
    if (structured)
    {
      int extent[6];
      ok = this->Extent(*piece, "Extent", extent, error);
      // The ok in the loop conditions keeps EXTENT from being read when parsing it failed, and
      // stops at the first bad axis so that its message stands.
      for (int i = 0; ok && i < 3; ++i)
      {
        // VTK's readers fail on an empty piece, and leak its arrays on the way out.
        if (extent[2 * i + 1] < extent[2 * i])
        {
          ok = this->Fail(error, "Extent is empty");
        }
        else if (extent[2 * i] < whole[2 * i] || extent[2 * i + 1] > whole[2 * i + 1])
        {
          ok = this->Fail(error, "Extent lies outside the WholeExtent");
        }
      }
      for (int i = 0; ok && i < 3; ++i)
      {
        // The index was raised when Where was set, so it is 1 during the first piece. That piece
        // must replace the empty starting box: taking the minimum with its 0 would give a file
        // whose extent starts at 5 a box starting at 0. For pieces 0 to 4 and 4 to 9 the box
        // becomes 0 to 9.
        const bool first = index == 1;
        covered[2 * i] = first ? extent[2 * i] : std::min(covered[2 * i], extent[2 * i]);
        covered[2 * i + 1] =
          first ? extent[2 * i + 1] : std::max(covered[2 * i + 1], extent[2 * i + 1]);
      }
      if (ok)
      {
        // Extents count points, so an axis from 0 to 4 has 5 points and 4 cells. Image data needs
        // no further geometry, whereas the other two structured types must also supply coordinates
        // or points that match.
        points = vtkStructuredData::GetNumberOfPoints(extent);
        cells = vtkStructuredData::GetNumberOfCells(extent);
        if (type == "RectilinearGrid")
        {
          ok = this->Coordinates(*piece, extent, error);
        }
        else if (type == "StructuredGrid")
        {
          ok = this->Points(*piece, points, error);
        }
      }
    }
    else
    {
      // Points are checked before cells, since the cells' point ids are compared with this count.
      ok = this->RequiredCount(*piece, "NumberOfPoints", points, error) &&
           this->Points(*piece, points, error);
      if (ok && type == "UnstructuredGrid")
      {
        ok = this->RequiredCount(*piece, "NumberOfCells", cells, error) &&
             this->UnstructuredCells(*piece, points, cells, error);
      }
      else if (ok)
      {
        // The four kinds of cell have their own groups and counts but share one CellData, so the
        // counts are added up: 2 Verts and 3 Polys need cell arrays of 5 tuples. A kind whose
        // count attribute is missing counts as 0 and needs no group.
        static const std::pair<const char*, const char*> kinds[] = { { "Verts", "NumberOfVerts" },
          { "Lines", "NumberOfLines" }, { "Strips", "NumberOfStrips" },
          { "Polys", "NumberOfPolys" } };
        for (const auto& kind : kinds)
        {
          long long n = 0;
          ok = ok && this->Count(*piece, kind.second, n, error) &&
               this->PolyCells(*piece, kind.first, points, n, error);
          cells += n;
        }
      }
    }
    ok = ok && this->Attributes(*piece, "PointData", points, error) &&
         this->Attributes(*piece, "CellData", cells, error);
    if (!ok)
    {
      return false;
    }
  }
  // The remaining check concerns the file as a whole, so its message must not name the last piece.
  this->Where.clear();
  if (structured && !std::equal(covered, covered + 6, whole))
  {
    return this->Fail(error, "the pieces do not cover the WholeExtent");
  }
  return true;
}

// Expects one DataArray of three components with a tuple per point. A missing group is accepted
// for zero points; a group that is present must hold its array even then.
bool XMLStructureChecker::Points(const XMLElement& piece, long long points, std::string& error)
{
  const auto groups = this->Children(piece, "Points");
  if (groups.size() > 1)
  {
    return this->Fail(error, "more than one <Points>");
  }
  if (groups.empty())
  {
    return points == 0 ||
           this->Fail(error, "no <Points> for " + std::to_string(points) + " points");
  }
  const auto arrays = this->Children(*groups[0], "DataArray");
  // Both sizes are compared because the first counts DataArray children alone: a further child of
  // another name would otherwise go unnoticed.
  if (arrays.size() != 1 || groups[0]->Children.size() != 1)
  {
    return this->Fail(error, "<Points> must hold one DataArray");
  }
  return this->Array(*arrays[0], points, 3, nullptr, error);
}

// Takes the three arrays by their order in the file as the x, y and z axes, whatever their names.
// Each has one value per point of its axis, so an axis from 2 to 6 needs 6 - 2 + 1 = 5 values.
bool XMLStructureChecker::Coordinates(
  const XMLElement& piece, const int extent[6], std::string& error)
{
  const auto groups = this->Children(piece, "Coordinates");
  const auto arrays =
    groups.size() == 1 ? this->Children(*groups[0], "DataArray") : std::vector<const XMLElement*>();
  // The order of the two tests matters: without exactly one group the array list is empty, so the
  // first test is already true and groups[0] is not read.
  if (arrays.size() != 3 || groups[0]->Children.size() != 3)
  {
    return this->Fail(error, "a rectilinear piece needs <Coordinates> with three DataArrays");
  }
  for (int i = 0; i < 3; ++i)
  {
    if (!this->Array(*arrays[i], extent[2 * i + 1] - extent[2 * i] + 1, 1, nullptr, error))
    {
      return false;
    }
  }
  return true;
}

// Each array in the group must have TUPLES tuples, the piece's number of points or cells. The -1
// lets an array choose its own number of components. A missing group is accepted.
bool XMLStructureChecker::Attributes(
  const XMLElement& piece, const char* group, long long tuples, std::string& error)
{
  if (!this->AtMostOne(piece, group, error))
  {
    return false;
  }
  for (const XMLElement* data : this->Children(piece, group))
  {
    if (!this->UniqueNames(*data, error))
    {
      return false;
    }
    for (const XMLElement* array : this->DataArrays(*data))
    {
      if (!this->Array(*array, tuples, -1, nullptr, error))
      {
        return false;
      }
    }
  }
  return true;
}

bool XMLStructureChecker::FieldData(const XMLElement& field, std::string& error)
{
  if (!this->UniqueNames(field, error))
  {
    return false;
  }
  for (const XMLElement* array : this->DataArrays(field))
  {
    long long tuples = 0;
    // Field data has no piece to take its length from, so each array must state it. The test is
    // needed because Count would read a missing attribute as 0 tuples.
    if (!array->Attribute("NumberOfTuples"))
    {
      return this->Fail(error, "a field data array needs NumberOfTuples");
    }
    if (!this->Count(*array, "NumberOfTuples", tuples, error) ||
        !this->Array(*array, tuples, -1, nullptr, error))
    {
      return false;
    }
  }
  return true;
}

// Returns the first DataArray with this Name, or null when there is none; callers turn null into
// an error or take the array as absent. Further arrays of the same name are not looked at.
const XMLElement* XMLStructureChecker::NamedArray(const XMLElement& group, const char* name) const
{
  for (const XMLElement* array : this->Children(group, "DataArray"))
  {
    const std::string* n = array->Attribute("Name");
    if (n && *n == name)
    {
      return array;
    }
  }
  return nullptr;
}

// Offsets are the end of each cell in the connectivity: never decreasing, from zero on.
bool XMLStructureChecker::Offsets(const XMLElement& array, long long cells, std::vector<int>& sizes,
  long long& total, std::string& error)
{
  sizes.clear();
  long long previous = 0;
  if (!this->CellValues)
  {
    // Only the last offset matters before reading: VTK sizes the connectivity it reads by it.
    // The order of the others is checked on what the reader made.
    this->Decoder.LastOnly = true;
    const bool ok = this->Array(
      array, cells, 1,
      [&](long long v) { return (previous = v) >= 0 || this->Fail(error, "negative offset"); },
      error);
    this->Decoder.LastOnly = false;
    total = previous;
    return ok;
  }
  // The declared number of cells has not been compared with the data yet, so the memory reserved
  // up front is capped at 2^24 entries; the vector grows beyond that as values really arrive.
  sizes.reserve(static_cast<std::size_t>(std::min<long long>(cells, 1 << 24)));
  const auto use = [&](long long v)
  {
    // PREVIOUS starts at 0, so a negative first offset fails here as well. Since v is then at
    // least PREVIOUS and neither is negative, the subtraction cannot overflow, and the second test
    // makes the size fit an int.
    if (v < previous || v - previous > std::numeric_limits<int>::max())
    {
      return this->Fail(error, "cell offsets must never decrease");
    }
    sizes.push_back(static_cast<int>(v - previous));
    previous = v;
    return true;
  };
  if (!this->Array(array, cells, 1, use, error))
  {
    return false;
  }
  total = previous;
  return true;
}

// TOTAL comes from the offsets, so Offsets must have run. Without CellValues the empty callback
// leaves just the checks of type and length; with it, each id must lie in 0 to POINTS - 1.
bool XMLStructureChecker::Connectivity(
  const XMLElement& array, long long total, long long points, std::string& error)
{
  const auto use = [&](long long v)
  {
    return (v >= 0 && v < points) || this->Fail(error, "cell names point " + std::to_string(v) +
                                                         " of " + std::to_string(points));
  };
  return this->Array(array, total, 1, this->CellValues ? ValueUse(use) : ValueUse(), error);
}

bool XMLStructureChecker::CellArrays(const XMLElement& group, long long cells, long long points,
  std::vector<int>& sizes, std::string& error)
{
  const XMLElement* offsets = this->NamedArray(group, "offsets");
  const XMLElement* connectivity = this->NamedArray(group, "connectivity");
  if (!offsets || !connectivity)
  {
    return this->Fail(error, "<" + group.Name + "> needs connectivity and offsets arrays");
  }
  long long total = 0;
  // Offsets runs first because it sets TOTAL, which Connectivity needs; the && also keeps a bad
  // total from being used.
  return this->Offsets(*offsets, cells, sizes, total, error) &&
         this->Connectivity(*connectivity, total, points, error);
}

// The types array is checked last, since judging a cell's type needs its size from the offsets and
// whether it has faces. A piece without cells may leave <Cells> out, but a group that is present
// must be complete.
bool XMLStructureChecker::UnstructuredCells(
  const XMLElement& piece, long long points, long long cells, std::string& error)
{
  const auto groups = this->Children(piece, "Cells");
  if (groups.size() > 1 || (groups.empty() && cells > 0))
  {
    return this->Fail(error, "a piece with cells needs one <Cells>");
  }
  if (groups.empty())
  {
    return true;
  }
  const XMLElement* types = this->NamedArray(*groups[0], "types");
  if (!types)
  {
    return this->Fail(error, "<Cells> needs a types array");
  }
  std::vector<int> sizes;
  std::vector<long long> faceEnds;
  if (!this->CellArrays(*groups[0], cells, points, sizes, error) ||
      !this->PolyhedronFaces(*groups[0], cells, points, faceEnds, error))
  {
    return false;
  }
  std::size_t cell = 0;
  const auto use = [&](long long v)
  {
    std::string why;
    // FaceEnds is empty when the file has no face arrays and holds -1 for a cell without faces.
    // Either way FACES is false, which is right for all types but polyhedra.
    const bool faces = cell < faceEnds.size() && faceEnds[cell] >= 0;
    if ((CellTypeRules::Of(v).Kind == CellTypeRules::Size::Polyhedron) != faces)
    {
      return this->Fail(error, "cell " + std::to_string(cell) + " of type " + std::to_string(v) +
                                 (faces ? " has faces" : " is a polyhedron without faces"));
    }
    // The size is read before the next statement advances CELL, so the index, type and size passed
    // to CheckSize belong to the same cell.
    const long long size = cell < sizes.size() ? sizes[cell] : -1;
    return CellTypeRules::CheckSize(static_cast<long long>(cell++), v, size, why) ||
           this->Fail(error, why);
  };
  return this->Array(*types, cells, 1, this->CellValues ? ValueUse(use) : ValueUse(), error);
}

// Checks the face arrays of polyhedra, which must be given together or not at all. ENDS receives
// one entry per cell: the end of its values in faces, or -1 for none. Both callbacks are passed
// whatever CellValues says, so the values here are checked in either mode.
bool XMLStructureChecker::PolyhedronFaces(const XMLElement& group, long long cells,
  long long points, std::vector<long long>& ends, std::string& error)
{
  const XMLElement* faces = this->NamedArray(group, "faces");
  const XMLElement* offsets = this->NamedArray(group, "faceoffsets");
  if (!faces || !offsets)
  {
    return (!faces && !offsets) ||
           this->Fail(error, "<Cells> needs both faces and faceoffsets arrays");
  }
  long long total = 0;
  const auto end = [&](long long v)
  {
    // An end must lie beyond the largest end so far, so a cell with faces has at least one value.
    // Entries of -1 may stand in between and leave TOTAL alone: 9, -1, 18 passes, while 9, 9 and a
    // first offset of 0 fail.
    if (v != -1 && v <= total)
    {
      return this->Fail(error, "face offsets must grow, or be -1 for a cell without faces");
    }
    ends.push_back(v);
    total = std::max(total, v);
    return true;
  };
  std::size_t cell = 0;
  long long at = 0;
  long long start = 0;
  PolyhedronFaceStream stream;
  // Splits the flat run of face values into cells. AT counts the values taken and START is where
  // the current cell begins. With ends -1, 9, 18, the value at 0 skips cell 0 and begins cell 1
  // with 9 values; after the ninth, START becomes 9 and the next value begins cell 2.
  const auto take = [&](long long v)
  {
    if (at++ == start)
    {
      while (cell < ends.size() && ends[cell] < 0)
      {
        ++cell;
      }
      if (cell == ends.size())
      {
        return this->Fail(error, "faces holds more values than its offsets");
      }
      stream.Begin(ends[cell] - start);
    }
    stream.Take(v);
    if (at < ends[cell])
    {
      return true;
    }
    const PolyhedronFaceStream::Fault fault = stream.End();
    start = ends[cell];
    // MaxId is compared with the point count once per cell, after its last value, so one test
    // covers all the ids in its faces. CELL is raised only on success, which keeps it right for
    // the message below.
    if (fault == PolyhedronFaceStream::Fault::None && stream.MaxId() < points)
    {
      ++cell;
      return true;
    }
    const std::string what =
      fault != PolyhedronFaceStream::Fault::None
        ? PolyhedronFaceStream::Describe(fault)
        : "a face naming point " + std::to_string(stream.MaxId()) + " of " + std::to_string(points);
    return this->Fail(error, "cell " + std::to_string(cell) + " is a polyhedron with " + what);
  };
  // The offsets must be decoded completely first: they fill ENDS, which the second callback
  // indexes, and set TOTAL, the length expected of faces.
  return this->Array(*offsets, cells, 1, ValueUse(end), error) &&
         this->Array(*faces, total, 1, ValueUse(take), error);
}

// Checks one of the four cell groups of poly data. A group may be missing when its count is 0. The
// sizes are not used further, since these cells have no types array to compare them with.
bool XMLStructureChecker::PolyCells(
  const XMLElement& piece, const char* kind, long long points, long long cells, std::string& error)
{
  const auto groups = this->Children(piece, kind);
  if (groups.size() > 1 || (groups.empty() && cells > 0))
  {
    return this->Fail(error, std::string("a piece with ") + kind + " needs one <" + kind + ">");
  }
  std::vector<int> sizes;
  return groups.empty() || this->CellArrays(*groups[0], cells, points, sizes, error);
}

// Checks ARRAY against TUPLES tuples (of COMPONENTS, or whatever it declares when -1): its
// type, format and the size of its data. USE, when given, sees every value, which must then
// be integers.
bool XMLStructureChecker::Array(const XMLElement& array, long long tuples, long long components,
  const ValueUse& use, std::string& error)
{
  const std::string* name = array.Attribute("Name");
  const std::string label = "array '" + (name ? *name : std::string()) + "'";
  const std::string* typeName = array.Attribute("type");
  const XMLWordType* type = typeName ? findXMLWordType(*typeName) : nullptr;
  if (!type)
  {
    return this->Fail(error, label + ": unsupported type '" + (typeName ? *typeName : "") + "'");
  }
  if (use && !type->Integer)
  {
    return this->Fail(error, label + " must hold integers");
  }
  long long declared = 1;
  if (array.Attribute("NumberOfComponents") &&
      (!this->Count(array, "NumberOfComponents", declared, error) || declared < 1 ||
        static_cast<std::uint64_t>(declared) > MaxComponents))
  {
    return this->Fail(
      error, label + ": NumberOfComponents must be between 1 and " + std::to_string(MaxComponents));
  }
  if (components > 0 && declared != components)
  {
    return this->Fail(error, label + " must have " + std::to_string(components) + " components");
  }
  std::uint64_t values = 0;
  // The product is tested for overflow, then kept below 2^60, so that multiplying it by an element
  // size of up to 16 bytes further down cannot wrap around.
  if (tuples < 0 ||
      __builtin_mul_overflow(
        static_cast<std::uint64_t>(tuples), static_cast<std::uint64_t>(declared), &values) ||
      values > (std::numeric_limits<std::uint64_t>::max() >> 4))
  {
    return this->Fail(error, label + ": too many values");
  }
  const std::string* format = array.Attribute("format");
  if (!format)
  {
    return this->Fail(error, label + " has no format");
  }
  this->Decoder.Label = label;
  // VTK's reader stores every string the data holds, past the end of the array when there
  // are more than its tuples: string data is decoded as bytes and its strings are counted.
  static const XMLWordType stringBytes = { "String", 1, true, false };
  std::uint64_t strings = 0;
  // A string ends with a zero byte, so zeros are counted: the bytes of "ab", 0, "c", 0 make 2
  // strings. Decoding stops as soon as there are more strings than values.
  const ValueUse countStrings = [&](long long v)
  {
    strings += v == 0;
    return strings <= values || this->Fail(error, label + " holds more strings than its " +
                                                    std::to_string(values) + " values");
  };
  // A word size of 0 marks the string type. Its lengths do not follow from the tuple count, so the
  // decoder is given AnySize below and the number of strings is compared instead.
  const bool isString = type->Size == 0;
  const ValueUse& effectiveUse = isString ? countStrings : use;
  if (isString)
  {
    type = &stringBytes;
  }
  // VTK's reader also asks for string data until it has them all, reading past the end of the
  // data (and of compressed blocks that are not there) when there are fewer: exactly as many.
  const auto allStrings = [&]
  {
    return !isString || strings == values ||
           this->Fail(error, label + " holds " + std::to_string(strings) + " strings, not " +
                               std::to_string(values));
  };
  // The text runs up to DataEnd, not ContentEnd, so child elements after the data are not read as
  // values. AllStrings stands after the decoding because its count is complete only then.
  if (*format == "ascii")
  {
    return this->Decoder.Ascii(this->Data + array.ContentBegin, this->Data + array.DataEnd,
             isString ? XMLArrayDecoder::AnySize : values, type, effectiveUse, error) &&
           allStrings();
  }
  if (*format != "binary" && *format != "appended")
  {
    return this->Fail(error, label + ": unknown format '" + *format + "'");
  }
  const char* begin = nullptr;
  const char* end = nullptr;
  bool base64 = true;
  if (*format == "binary")
  {
    // White space around inline data, such as line breaks and indentation, is trimmed so that the
    // decoder gets the encoded text alone. The bounds in both loops let data of nothing but white
    // space shrink to an empty range.
    std::size_t b = array.ContentBegin;
    std::size_t e = array.DataEnd;
    while (b < e && isXMLSpace(this->Data[b]))
    {
      ++b;
    }
    while (e > b && isXMLSpace(this->Data[e - 1]))
    {
      --e;
    }
    begin = this->Data + b;
    end = this->Data + e;
  }
  else
  {
    long long offset = -1;
    if (this->Doc.AppendedBegin == npos)
    {
      return this->Fail(error, label + " is appended but the file has no AppendedData");
    }
    // Count accepts a missing attribute as 0, so its presence is tested first. The offset must be
    // less than the block's length; the range then runs to the end of the whole block, as the
    // array's own end is not known from its attributes.
    if (!array.Attribute("offset") || !this->Count(array, "offset", offset, error) ||
        static_cast<std::uint64_t>(offset) >= this->Doc.AppendedEnd - this->Doc.AppendedBegin)
    {
      return this->Fail(error, label + ": offset lies outside the appended data");
    }
    begin = this->Data + this->Doc.AppendedBegin + offset;
    end = this->Data + this->Doc.AppendedEnd;
    base64 = this->Doc.AppendedEncoding == "base64";
  }
  const std::uint64_t bytes =
    isString ? XMLArrayDecoder::AnySize : values * static_cast<std::uint64_t>(type->Size);
  return this->Decoder.Binary(begin, end, base64, type, bytes, effectiveUse, error) && allStrings();
}

// Turns a piece's name into a path below FOLDER. Absolute paths and those with a drive letter are
// refused. With an empty FOLDER the name is returned as it stands and no file is looked for.
bool XMLStructureChecker::PiecePath(const std::string& source, const std::string& folder,
  std::string& resolved, std::string& error) const
{
  if (source.empty())
  {
    return this->Fail(error, "a piece names no file");
  }
  if (source[0] == '/' || source[0] == '\\' || (source.size() > 1 && source[1] == ':'))
  {
    return this->Fail(error, "piece '" + source + "' is an absolute path");
  }
  std::size_t start = 0;
  while (start <= source.size())
  {
    // Walks through the path by its parts, with both kinds of slash as separators on any platform.
    // Just a part equal to ".." is refused: "a/../b" fails, while "a..b/c" passes.
    std::size_t slash = source.find_first_of("/\\", start);
    if (slash == npos)
    {
      slash = source.size();
    }
    if (source.compare(start, slash - start, "..") == 0 && slash - start == 2)
    {
      return this->Fail(error, "piece '" + source + "' leaves the folder of the file");
    }
    start = slash + 1;
  }
  resolved = folder.empty() ? source : folder + "/" + source;
  if (!folder.empty() && !isExistingRegularFile(resolved))
  {
    return this->Fail(error, "piece '" + source + "' is missing");
  }
  return true;
}

// Collects the files of a partitioned dataset, in file order, and its WholeExtent when it is
// structured. Unlike in Serial, a file without pieces passes, and so does an empty piece extent
// that lies within the whole one.
bool XMLStructureChecker::Partitioned(const std::string& type, const XMLElement& body,
  std::string& error, XMLVTKFileSummary& summary, const std::string& folder)
{
  const bool structured = type != "PPolyData" && type != "PUnstructuredGrid";
  int whole[6] = { 0, -1, 0, -1, 0, -1 };
  if (structured)
  {
    if (!this->Extent(body, "WholeExtent", whole, error))
    {
      return false;
    }
    std::copy(whole, whole + 6, summary.WholeExtent.begin());
  }
  for (const XMLElement* piece : this->Children(body, "Piece"))
  {
    const std::string* source = piece->Attribute("Source");
    std::string resolved;
    // A missing Source is passed on as an empty string, which PiecePath reports as a piece that
    // names no file.
    if (!this->PiecePath(source ? *source : std::string(), folder, resolved, error))
    {
      return false;
    }
    int extent[6];
    if (structured && !this->Extent(*piece, "Extent", extent, error))
    {
      return false;
    }
    for (int i = 0; structured && i < 3; ++i)
    {
      if (extent[2 * i] < whole[2 * i] || extent[2 * i + 1] > whole[2 * i + 1])
      {
        // Each accepted piece adds one entry to the list, so its size is the index of the piece
        // being checked.
        return this->Fail(error, "piece " + std::to_string(summary.Pieces.size()) +
                                   ": Extent lies outside the WholeExtent");
      }
    }
    summary.Pieces.push_back(resolved);
  }
  return true;
}

// Walks the tree of blocks depth first and adds the files to the summary in document order.
// Elements of other names are passed over.
bool XMLStructureChecker::MultiBlock(const XMLElement& block, std::string& error,
  XMLVTKFileSummary& summary, const std::string& folder, int depth)
{
  for (std::size_t child : block.Children)
  {
    const XMLElement& e = this->Doc.Elements[child];
    if (e.Name == "DataSet")
    {
      const std::string* file = e.Attribute("file");
      std::string resolved;
      // A DataSet without a file stands for an empty block and is skipped, whereas a Piece of a
      // partitioned file must name one. The summary therefore may list fewer files than there are
      // DataSet elements.
      if (file && !file->empty())
      {
        if (!this->PiecePath(*file, folder, resolved, error))
        {
          return false;
        }
        summary.Pieces.push_back(resolved);
      }
    }
    else if ((e.Name == "Block" || e.Name == "Piece") &&
             !this->MultiBlock(e, error, summary, folder, depth + 1))
    {
      return false;
    }
  }
  return true;
}

} // namespace nori
