#pragma once

// Small helpers the benchmarks share.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Peak resident set of this process image (VmHWM), in bytes; -1 when it cannot be read.
// getrusage's maximum would carry a parent's peak over fork and exec; VmHWM does not.
inline double processImagePeakBytes()
{
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status)
  {
    return -1;
  }
  char line[256];
  double kib = -1;
  while (std::fgets(line, sizeof line, status))
  {
    if (std::strncmp(line, "VmHWM:", 6) == 0)
    {
      kib = std::atof(line + 6);
    }
  }
  std::fclose(status);
  return kib < 0 ? -1 : kib * 1024.0;
}

// Child side of peakOfFreshProcess: prints this image's peak after the child's work; the exit
// status to return from main.
inline int printPeakAndExit()
{
  const double peak = processImagePeakBytes();
  if (peak < 0)
  {
    return 3;
  }
  std::printf("%.0f\n", peak);
  return 0;
}

// Runs this executable again as "<self> FLAG NAME FILE" and reads the peak the child prints
// (see printPeakAndExit), in bytes; -1 on failure.
inline double peakOfFreshProcess(const char* flag, const std::string& name, const std::string& file)
{
  int ends[2];
  if (pipe(ends) != 0)
  {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0)
  {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execl("/proc/self/exe", "bench-child", flag, name.c_str(), file.c_str(),
      static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::string text;
  char buffer[64];
  ssize_t got = 0;
  while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
  {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || text.empty())
  {
    return -1;
  }
  return std::stod(text);
}

} // namespace nori::bench
