#pragma once

// Internal to the dataset readers; not installed.

#include <vtksys/SystemTools.hxx>

#include <sys/stat.h>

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

} // namespace nori
