#include "LegacyVTKFileChecker.h"

#include "LegacyArrayReader.h"
#include "LegacyAttributeSections.h"
#include "LegacyCursor.h"
#include "LegacyHeader.h"
#include "LegacyPolyDataGeometry.h"
#include "LegacyStructuredGridGeometry.h"
#include "LegacyUnstructuredGridGeometry.h"
#include "LegacyValueTypes.h"

#include <QFile>

#include <memory>

namespace nori
{
namespace
{

// The geometry reader of the dataset type TYPE (lower case); null for a type that is refused.
std::unique_ptr<LegacyGeometry> geometryOf(
  const std::string& type, LegacyArrayReader& reader, std::size_t typeEnd)
{
  if (type == "polydata")
  {
    return std::make_unique<LegacyPolyDataGeometry>(reader);
  }
  if (type == "unstructured_grid")
  {
    return std::make_unique<LegacyUnstructuredGridGeometry>(reader);
  }
  if (type == "structured_grid")
  {
    return std::make_unique<LegacyStructuredGridGeometry>(reader, typeEnd);
  }
  return nullptr;
}

bool checkFile(LegacyCursor& at)
{
  std::string type;
  if (!LegacyHeader::Read(at, type))
  {
    return false;
  }
  LegacyArrayReader reader(at);
  const std::unique_ptr<LegacyGeometry> geometry =
    geometryOf(LegacyValueTypes::Lower(type), reader, at.Pos);
  if (!geometry)
  {
    return at.Fail("unsupported dataset type '" + type + "'");
  }
  std::string attributes;
  if (!geometry->Read(attributes))
  {
    return false;
  }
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
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    error = "cannot be opened";
    return false;
  }
  const qint64 size = file.size();
  if (size == 0)
  {
    return CheckBuffer(nullptr, 0, error);
  }
  // Mapped, not copied: dataset files can be large.
  const uchar* data = file.map(0, size);
  if (!data)
  {
    error = "cannot be mapped into memory";
    return false;
  }
  return CheckBuffer(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size), error);
}

bool LegacyVTKFileChecker::CheckBuffer(const char* data, std::size_t size, std::string& error)
{
  LegacyCursor at(data, size);
  const bool ok = checkFile(at);
  if (!ok)
  {
    error = at.Error;
  }
  return ok;
}

std::string LegacyVTKFileChecker::RefusalMessage(const std::string& path, const std::string& error)
{
  return "Refused VTK file " + path + ": " + error;
}

} // namespace nori
