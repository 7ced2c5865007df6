// Shared pieces of the fuzz targets: a quiet process and a scratch file that holds the input,
// since the library's readers take file names.
#pragma once

#include <QtGlobal>

#include <vtkObject.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// HDF5 1.10 leaks a few bytes inside itself on some corrupted object headers (found through the
// far-field reader and the file-kind detection, which open HDF5 images); those leaks are the
// library's own, so leak reports whose allocation is inside libhdf5 are suppressed. One
// definition per target: every target is a single source that includes this header.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libhdf5_serial.so\n";
}

namespace nori
{
namespace fuzz
{

// Drops standard output, Qt messages and VTK warnings: the readers report every refusal, and
// printing them would slow the run to a crawl. Crash reports go to standard error regardless.
inline void silence()
{
  std::cout.setstate(std::ios::failbit);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  vtkObject::GlobalWarningDisplayOff();
}

// Path of this process's scratch file with the given suffix, in memory when /dev/shm exists.
inline std::string scratchPath(const char* suffix)
{
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/nori-fuzz-" + std::to_string(getpid()) + suffix;
}

// Writes DATA to PATH; false when the file cannot be written (the input is then skipped).
inline bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
  {
    return false;
  }
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Stops the run with a description of the broken invariant; libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what)
{
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

} // namespace fuzz
} // namespace nori
