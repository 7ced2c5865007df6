/*
 * Writes fixture files into a temporary folder and reads files back as raw bytes, throwing when
 * the folder or a fixture cannot be made.
 */
#include "TempDir.h"

#include <QFile>

#include <stdexcept>

namespace nori::test
{

TempDir::TempDir()
{
  if (!this->Dir.isValid())
  {
    throw std::runtime_error("cannot create a temporary folder");
  }
}

QString TempDir::write(const QString& name, const QByteArray& content) const
{
  const QString path = this->Dir.filePath(name);
  QFile file(path);
  // An existing file is truncated, and a short write counts as a failure.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
  {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  return path;
}

std::string readFileBytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    return std::string();
  }
  const QByteArray bytes = file.readAll();
  // The explicit size keeps zero bytes inside the content.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace nori::test
