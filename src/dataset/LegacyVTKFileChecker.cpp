/*
 * Checks a legacy VTK file from its header to its last section and reports the dataset type it
 * holds. The Check overloads map the file and pass its bytes to CheckBuffer, which runs checkFile
 * over one LegacyCursor. That cursor is shared by the header, geometry and attribute readers, so
 * each continues where the previous one stopped and the order of the calls must follow the file.
 * The first failure ends the check, and its reason is taken from the cursor.
 */
#include "LegacyVTKFileChecker.h"

#include "LegacyArrayReader.h"
#include "LegacyAttributeSections.h"
#include "LegacyCursor.h"
#include "LegacyFieldSection.h"
#include "LegacyHeader.h"
#include "LegacyPolyDataGeometry.h"
#include "LegacyRectilinearGridGeometry.h"
#include "LegacyStructuredGridGeometry.h"
#include "LegacyStructuredPointsGeometry.h"
#include "LegacyUnstructuredGridGeometry.h"
#include "LegacyValueTypes.h"
#include "RegularFile.h"

#include <QFile>

#include <memory>

namespace nori
{
namespace
{

using DatasetType = LegacyVTKFileChecker::DatasetType;

// The geometry reader of the dataset type TYPE (lower case) and the type it stands for; null for
// a type that is refused. A new dataset type is a geometry class and a line here.
std::unique_ptr<LegacyGeometry> geometryOf(
  const std::string& type, LegacyArrayReader& reader, std::size_t typeEnd, DatasetType& kind)
{
  if (type == "polydata")
  {
    kind = DatasetType::PolyData;
    return std::make_unique<LegacyPolyDataGeometry>(reader);
  }
  if (type == "unstructured_grid")
  {
    kind = DatasetType::UnstructuredGrid;
    return std::make_unique<LegacyUnstructuredGridGeometry>(reader);
  }
  if (type == "structured_grid")
  {
    kind = DatasetType::StructuredGrid;
    return std::make_unique<LegacyStructuredGridGeometry>(reader, typeEnd);
  }
  if (type == "structured_points")
  {
    kind = DatasetType::StructuredPoints;
    return std::make_unique<LegacyStructuredPointsGeometry>(reader, typeEnd);
  }
  if (type == "rectilinear_grid")
  {
    kind = DatasetType::RectilinearGrid;
    return std::make_unique<LegacyRectilinearGridGeometry>(reader, typeEnd);
  }
  return nullptr;
}

// VTK's field-data reader reads the first FIELD block and stops; anything after it is refused
// rather than silently dropped.
bool checkFieldData(LegacyCursor& at, LegacyArrayReader& reader)
{
  if (!LegacyFieldSection::Read(reader, -1, "FIELD"))
  {
    return false;
  }
  std::string word;
  // Having no further word is the success case. The quoted word is cut to 40 characters so that a
  // long run of bytes cannot flood the message.
  return !at.Word(word) || at.Fail("unexpected '" + word.substr(0, 40) + "' after the field data");
}

bool checkFile(LegacyCursor& at, DatasetType& kind)
{
  std::string type;
  if (!LegacyHeader::Read(at, type))
  {
    return false;
  }
  LegacyArrayReader reader(at);
  // A header without a dataset type means a file of field data alone, which has no geometry or
  // attributes to read.
  if (type.empty())
  {
    kind = DatasetType::FieldData;
    return checkFieldData(at, reader);
  }
  // at.Pos must be taken here, before the geometry moves the cursor: it is the end of the type
  // word, where the structured kinds start their scan of the whole file.
  const std::unique_ptr<LegacyGeometry> geometry =
    geometryOf(LegacyValueTypes::Lower(type), reader, at.Pos, kind);
  if (!geometry)
  {
    return at.Fail("unsupported dataset type '" + type + "'");
  }
  std::string attributes;
  if (!geometry->Read(attributes))
  {
    return false;
  }
  // The attribute sections are checked against the point and cell counts, which are known only
  // after the geometry has been read. An empty word means there are none to read.
  if (!attributes.empty() &&
      !LegacyAttributeSections(reader, geometry->Points(), geometry->Cells()).Read(attributes))
  {
    return false;
  }
  return geometry->CheckWholeFile();
}

} // namespace

bool LegacyVTKFileChecker::Check(const std::string& path, std::string& error)
{
  DatasetType type = DatasetType::None;
  return Check(path, error, type);
}

bool LegacyVTKFileChecker::Check(const std::string& path, std::string& error, DatasetType& type)
{
  type = DatasetType::None;
  // Must outlive every use of the data pointer, because a QFile's mappings end when it is
  // destroyed.
  QFile file;
  const char* data = nullptr;
  std::size_t size = 0;
  return mapFile(path, file, data, size, error) && CheckBuffer(data, size, error, type);
}

bool LegacyVTKFileChecker::CheckBuffer(const char* data, std::size_t size, std::string& error)
{
  DatasetType type = DatasetType::None;
  return CheckBuffer(data, size, error, type);
}

bool LegacyVTKFileChecker::CheckBuffer(
  const char* data, std::size_t size, std::string& error, DatasetType& type)
{
  LegacyCursor at(data, size);
  DatasetType kind = DatasetType::None;
  const bool ok = checkFile(at, kind);
  // geometryOf sets the kind before the contents are checked, so a refused file must be put back
  // to None here.
  type = ok ? kind : DatasetType::None;
  if (!ok)
  {
    error = at.Error;
  }
  return ok;
}

const char* LegacyVTKFileChecker::DatasetClassName(DatasetType type)
{
  // Without a default label, compilers can warn when a new enumerator has no case; None leaves the
  // switch and yields an empty string, not null.
  switch (type)
  {
    case DatasetType::PolyData:
      return "vtkPolyData";
    case DatasetType::UnstructuredGrid:
      return "vtkUnstructuredGrid";
    case DatasetType::StructuredGrid:
      return "vtkStructuredGrid";
    case DatasetType::StructuredPoints:
      return "vtkStructuredPoints";
    case DatasetType::RectilinearGrid:
      return "vtkRectilinearGrid";
    case DatasetType::FieldData:
      return "vtkDataObject";
    case DatasetType::None:
      break;
  }
  return "";
}

bool LegacyVTKFileChecker::LooksLikeLegacy(const char* data, std::size_t size)
{
  return LegacyHeader::StartsWithVersion(data, size);
}

std::string LegacyVTKFileChecker::RefusalMessage(const std::string& path, const std::string& error)
{
  return "Refused VTK file " + path + ": " + error;
}

} // namespace nori
