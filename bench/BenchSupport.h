#pragma once

// Small helpers the benchmarks share.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// The command line without every FLAG, for benchmark::Initialize; FOUND tells whether FLAG was
// there.
inline std::vector<char*> argumentsWithout(int argc, char** argv, const char* flag, bool& found)
{
  found = false;
  std::vector<char*> args;
  for (int k = 0; k < argc; ++k)
  {
    if (std::strcmp(argv[k], flag) == 0)
    {
      found = true;
    }
    else
    {
      args.push_back(argv[k]);
    }
  }
  return args;
}

// Reads the whole file at `path` into `bytes`; false when it cannot be opened or read.
inline bool readWholeFile(const std::string& path, std::string& bytes)
{
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in)
  {
    return false;
  }
  std::fseek(in, 0, SEEK_END);
  const long size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  bytes.assign(static_cast<size_t>(size), '\0');
  const size_t got = std::fread(&bytes[0], 1, bytes.size(), in);
  std::fclose(in);
  return got == bytes.size();
}

// Writes a pattern table on a 1 degree grid to `file`: a "Theta,Phi=0,...,Phi=360" header, then
// one row per theta from 0 to 180 with value(theta, phi) for every phi (degrees).
inline void writeThetaPhiTable(
  const std::string& file, const std::function<double(int, int)>& value)
{
  std::ofstream out(file);
  out << "Theta";
  for (int phi = 0; phi <= 360; ++phi)
  {
    out << ",Phi=" << phi;
  }
  out << "\n";
  for (int theta = 0; theta <= 180; ++theta)
  {
    out << theta;
    for (int phi = 0; phi <= 360; ++phi)
    {
      out << "," << value(theta, phi);
    }
    out << "\n";
  }
}

// Keeps each benchmark's real time in seconds by function name, and its "ratio" counter where it
// has one; with repetitions the median replaces the single runs.
class MedianSecondsReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
    {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median))
      {
        continue;
      }
      const std::string name = run.run_name.function_name;
      if (median || !this->medians.count(name))
      {
        this->seconds[name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const auto ratio = run.counters.find("ratio");
        if (ratio != run.counters.end())
        {
          this->ratios[name] = ratio->second;
        }
      }
      if (median)
      {
        this->medians.insert(name);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> seconds;
  std::map<std::string, double> ratios;
  std::set<std::string> medians;
};

// Keeps the real time in seconds of every plain (not aggregate) run, by full benchmark name.
class IterationSecondsReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
    {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
      {
        this->seconds[run.benchmark_name()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> seconds;
};

} // namespace nori::bench
