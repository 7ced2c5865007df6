#pragma once

// Small helpers the benchmarks share.

#include <sys/resource.h>

#include <QDir>
#include <QString>

#include <cstdio>
#include <string>

namespace nori::bench
{

// Peak resident set of this process so far, in bytes.
inline double peakRssBytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// A scratch folder for generated input files, below the build tree's bench folder.
inline std::string scratchDir()
{
  const QString dir = QDir::currentPath() + "/bench-scratch";
  QDir().mkpath(dir);
  return dir.toStdString();
}

} // namespace nori::bench
