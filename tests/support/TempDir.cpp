/*
 * Creates a temporary folder and writes fixture files into it, throwing on failure so that a test
 * stops at its setup and not at a later read.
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
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
  {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  return path;
}

} // namespace nori::test
