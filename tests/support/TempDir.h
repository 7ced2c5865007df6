#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace nori::test
{

// A temporary folder for fixture files, removed with the object.
class TempDir
{
public:
  TempDir();

  QString path() const { return this->Dir.path(); }
  // Full path of NAME inside the folder.
  QString filePath(const QString& name) const { return this->Dir.filePath(name); }
  // Writes CONTENT byte for byte to NAME and returns the full path.
  QString write(const QString& name, const QByteArray& content) const;
  std::string writeStd(const QString& name, const QByteArray& content) const
  {
    return this->write(name, content).toStdString();
  }

private:
  QTemporaryDir Dir;
};

// The bytes of the file at PATH; empty when it cannot be read.
std::string readFileBytes(const std::string& path);

} // namespace nori::test
