#pragma once

// Internal to the dataset readers; not installed.

#include <QFile>
#include <QString>

#include <vtksys/SystemTools.hxx>

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace nori
{

// FileExists(path, true) lets through everything but folders; a FIFO would block the first
// read and a device such as /dev/zero never ends, so only regular files (or links to them)
// count as existing.
inline bool isExistingRegularFile(const std::string& path)
{
  struct stat info;
  return vtksys::SystemTools::FileExists(path, true) && ::stat(path.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

// Maps the file at PATH read-only through FILE, which keeps the mapping while it lives: the checks
// read whole files without copying them. An empty file gives a null DATA and a SIZE of 0. False
// with ERROR ("cannot be opened", "cannot be mapped into memory").
inline bool mapFile(
  const std::string& path, QFile& file, const char*& data, std::size_t& size, std::string& error)
{
  file.setFileName(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
  {
    error = "cannot be opened";
    return false;
  }
  data = nullptr;
  size = static_cast<std::size_t>(file.size());
  if (size == 0)
  {
    return true;
  }
  data = reinterpret_cast<const char*>(file.map(0, file.size()));
  if (!data)
  {
    error = "cannot be mapped into memory";
    return false;
  }
  return true;
}

// mapFile for a regular file (or a link to one) that is not empty. False with ERROR (missing or
// not a regular file, unreadable, empty).
inline bool mapRegularFile(
  const std::string& path, QFile& file, const char*& data, std::size_t& size, std::string& error)
{
  if (!isExistingRegularFile(path))
  {
    error = "not an existing regular file";
    return false;
  }
  if (!mapFile(path, file, data, size, error))
  {
    return false;
  }
  if (size == 0)
  {
    error = "file is empty";
    return false;
  }
  return true;
}

} // namespace nori
