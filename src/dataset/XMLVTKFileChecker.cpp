/*
 * Decides whether a VTK XML file may be handed to VTK's readers, and checks the cells of datasets
 * already read. A file is mapped into memory and passed as a buffer to the structure checker,
 * which fills a summary with the type and the pieces named. For an index file each piece then goes
 * through the same buffer check and must hold a serial dataset of a fitting type. The cell check
 * works on VTK's own arrays instead, for callers that had the file check skip cell values.
 */
#include "XMLVTKFileChecker.h"

#include "CellTypeRules.h"
#include "MessageText.h"
#include "RegularFile.h"
#include "xml/XMLDocument.h"
#include "xml/XMLStructureChecker.h"

#include <QFile>

#include <vtkCellArray.h>
#include <vtkIdTypeArray.h>
#include <vtkPolyData.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <cstring>

namespace nori
{
namespace
{

constexpr std::size_t npos = XMLNoPosition;

} // namespace

bool XMLVTKFileChecker::LooksLikeXML(const char* data, std::size_t size)
{
  // Only the first 4096 bytes are searched, so a prolog or comment that does not close within them
  // makes the answer false.
  const std::string head(data, std::min<std::size_t>(size, 4096));
  std::size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (true)
  {
    while (i < head.size() && isXMLSpace(head[i]))
    {
      ++i;
    }
    if (head.compare(i, 2, "<?") == 0 || head.compare(i, 4, "<!--") == 0)
    {
      // Each pass skips one prolog item. For "<?xml?>" and a newline before "<VTKFile", the
      // terminator is found at 5, i becomes 7, the newline moves it to 8, and the element name is
      // compared there.
      const char* terminator = head[i + 1] == '?' ? "?>" : "-->";
      const std::size_t close = head.find(terminator, i);
      if (close == npos)
      {
        return false;
      }
      i = close + std::strlen(terminator);
      continue;
    }
    return head.compare(i, 8, "<VTKFile") == 0;
  }
}

bool XMLVTKFileChecker::CheckBuffer(const char* data, std::size_t size, std::string& error,
  XMLVTKFileSummary* summary, const std::string& folder, const XMLVTKCheckOptions& options)
{
  XMLVTKFileSummary local;
  XMLVTKFileSummary& out = summary ? *summary : local;
  // Cleared first, so a summary object used for several files carries no pieces or extent over
  // from the last one.
  out = XMLVTKFileSummary();
  if (!data || size == 0)
  {
    error = "file is empty";
    return false;
  }
  XMLStructureChecker checker(data, size, options.CellValues);
  if (!checker.Run(error, out, folder))
  {
    // Names and values quoted from the file may hold any byte.
    error = MessageText::Escaped(error);
    return false;
  }
  return true;
}

bool XMLVTKFileChecker::IsSerialType(const std::string& type)
{
  return isSerialType(type);
}

bool XMLVTKFileChecker::Check(const std::string& path, std::string& error,
  XMLVTKFileSummary* summary, const XMLVTKCheckOptions& options)
{
  XMLVTKFileSummary local;
  // The piece loop below needs the type and the pieces even when the caller asks for no summary.
  XMLVTKFileSummary& out = summary ? *summary : local;
  std::string folder = vtksys::SystemTools::GetFilenamePath(path);
  // A bare file name has no folder part, and an empty folder would tell CheckBuffer to skip the
  // piece checks, so the current folder is named outright.
  if (folder.empty())
  {
    folder = ".";
  }
  {
    // The inner scope closes the index file before any piece is opened; what the loop needs is in
    // the summary by then.
    QFile file;
    const char* data = nullptr;
    std::size_t size = 0;
    if (!mapRegularFile(path, file, data, size, error) ||
        !CheckBuffer(data, size, error, &out, folder, options))
    {
      return false;
    }
  }
  // "PPolyData" counts as partitioned because "PolyData" is serial. "PolyData" also starts with P,
  // but "olyData" is no serial type, so it does not.
  const bool partitioned =
    out.Type.size() > 1 && out.Type[0] == 'P' && isSerialType(out.Type.substr(1));
  for (std::size_t p = 0; options.CheckPieces && p < out.Pieces.size(); ++p)
  {
    const std::string& piece = out.Pieces[p];
    QFile file;
    const char* data = nullptr;
    std::size_t size = 0;
    XMLVTKFileSummary inner;
    const std::string name = vtksys::SystemTools::GetFilenameName(piece);
    // The empty folder keeps a piece from having its own pieces looked up, and the type test below
    // refuses a piece that is itself an index file, so the check goes one level deep and cannot
    // loop.
    if (!mapRegularFile(piece, file, data, size, error) ||
        !CheckBuffer(data, size, error, &inner, std::string(), options))
    {
      error = "piece '" + name + "': " + error;
      return false;
    }
    // Pieces are serial datasets, of the partitioned file's own type; a block may be any.
    if (!isSerialType(inner.Type) || (partitioned && inner.Type != out.Type.substr(1)))
    {
      error = "piece '" + name + "' holds " + inner.Type + ", not a serial " +
              (partitioned ? out.Type.substr(1) : std::string("dataset"));
      return false;
    }
  }
  return true;
}

namespace
{

// Every id of CELLS below POINTS; SIZES, when given, gets each cell's point count.
template<typename Offset, typename Id>
bool checkIds(const Offset* offsets, const Id* ids, vtkIdType cells, vtkIdType points,
  std::vector<int>* sizes, std::string& error)
{
  for (vtkIdType c = 0; c < cells; ++c)
  {
    // OFFSETS holds one entry more than there are cells: 0, 3, 7 describes two cells of 3 and 4
    // points. A falling pair would give a negative size, which the inner loop would pass over
    // unnoticed.
    if (offsets[c + 1] < offsets[c])
    {
      error = "cell offsets must never decrease";
      return false;
    }
    for (Offset k = offsets[c]; k < offsets[c + 1]; ++k)
    {
      if (ids[k] < 0 || ids[k] >= points)
      {
        error = "cell " + std::to_string(c) + " names point " + std::to_string(ids[k]) + " of " +
                std::to_string(points);
        return false;
      }
    }
    if (sizes)
    {
      sizes->push_back(static_cast<int>(offsets[c + 1] - offsets[c]));
    }
  }
  return true;
}

bool checkCellArray(
  vtkCellArray* cells, vtkIdType points, std::vector<int>* sizes, std::string& error)
{
  // No cells is valid. SIZES then stays empty, and the caller's comparison with the number of cell
  // types still holds.
  if (!cells || cells->GetNumberOfCells() == 0)
  {
    return true;
  }
  // A vtkCellArray stores its ids in either 32 or 64 bits, and the pointers must be taken from the
  // arrays of the width in use.
  if (cells->IsStorage64Bit())
  {
    return checkIds(cells->GetOffsetsArray64()->GetPointer(0),
      cells->GetConnectivityArray64()->GetPointer(0), cells->GetNumberOfCells(), points, sizes,
      error);
  }
  return checkIds(cells->GetOffsetsArray32()->GetPointer(0),
    cells->GetConnectivityArray32()->GetPointer(0), cells->GetNumberOfCells(), points, sizes,
    error);
}

} // namespace

bool XMLVTKFileChecker::CheckCellValues(vtkDataSet* data, std::string& error)
{
  if (auto* poly = vtkPolyData::SafeDownCast(data))
  {
    const vtkIdType points = poly->GetNumberOfPoints();
    return checkCellArray(poly->GetVerts(), points, nullptr, error) &&
           checkCellArray(poly->GetLines(), points, nullptr, error) &&
           checkCellArray(poly->GetPolys(), points, nullptr, error) &&
           checkCellArray(poly->GetStrips(), points, nullptr, error);
  }
  auto* grid = vtkUnstructuredGrid::SafeDownCast(data);
  // Other dataset types, and a grid without a cell array, have no connectivity to check here and
  // pass.
  if (!grid || !grid->GetCells())
  {
    return true;
  }
  std::vector<int> sizes;
  sizes.reserve(static_cast<std::size_t>(grid->GetNumberOfCells()));
  if (!checkCellArray(grid->GetCells(), grid->GetNumberOfPoints(), &sizes, error))
  {
    return false;
  }
  vtkUnsignedCharArray* types = grid->GetCellTypesArray();
  const vtkIdType count = types ? types->GetNumberOfValues() : 0;
  // The loop below indexes types, sizes and face locations with one cell number, so all of them
  // must agree in length before it starts.
  if (count != static_cast<vtkIdType>(sizes.size()))
  {
    error = "cell types and cells differ in number";
    return false;
  }
  vtkIdTypeArray* locations = grid->GetFaceLocations();
  if (locations && locations->GetNumberOfValues() != count)
  {
    error = "face locations and cells differ in number";
    return false;
  }
  for (vtkIdType c = 0; c < count; ++c)
  {
    const int type = types->GetValue(c);
    // VTK keeps a negative location for a cell without a face stream, and may have no location
    // array at all when the grid holds no polyhedra.
    const bool faces = locations && locations->GetValue(c) >= 0;
    // Refuses both mismatches: a polyhedron without faces, and any other cell, such as a
    // tetrahedron, that has a face location.
    if ((CellTypeRules::Of(type).Kind == CellTypeRules::Size::Polyhedron) != faces)
    {
      error = "cell " + std::to_string(c) + " of type " + std::to_string(type) +
              (faces ? " has faces" : " is a polyhedron without faces");
      return false;
    }
    if (!CellTypeRules::CheckSize(c, type, sizes[static_cast<std::size_t>(c)], error))
    {
      return false;
    }
  }
  return true;
}

std::string XMLVTKFileChecker::RefusalMessage(const std::string& path, const std::string& error)
{
  return "Refused " + path + ": " + error;
}

} // namespace nori
