// The fast delimited-text path against the bare vtkDelimitedTextReader update and against a plain
// std::from_chars parse of the same file (the floor: read the bytes, split, convert to doubles),
// on generated sweep result files of about 66 k, 660 k and 2 M rows; plus TextFileParser::Update,
// which reads through the fast path. Peak memory of every path is measured in a fresh process of
// this executable. The summary prints the ratios against the targets:
//   TextFileParser::Update <= 0.2 x bare VTK read, <= 4 x from_chars parse;
//   peak memory of TextFileParser::Update <= 0.6 x that of the bare VTK read.

#include "BenchSupport.h"

#include "FastDelimitedTextReader.h"
#include "TextFileParser.h"

#include <QString>
#include <QtGlobal>

#include <vtkDelimitedTextReader.h>
#include <vtkNew.h>
#include <vtkTable.h>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Sweep
{
  const char* label;
  int freqs;
  int phiStep; // theta runs 0..180 in steps of 1 degree, phi 0..360 in these steps
};

const std::vector<Sweep>& sweeps()
{
  static const std::vector<Sweep> all = {
    { "66k", 10, 10 }, // 10 x 181 x 37 = 66,970 rows
    { "660k", 50, 5 }, // 50 x 181 x 73 = 660,650 rows
    { "2M", 150, 5 },  // 150 x 181 x 73 = 1,981,950 rows
  };
  return all;
}

// A sweep result file: three key columns and three value columns, about 37 bytes a row. Written
// once per run; the memory children get its path.
std::string sweepFile(const Sweep& sweep)
{
  static std::set<std::string> written;
  const std::string path = nori::bench::scratchDir() + "/fast_sweep_" + sweep.label + ".csv";
  if (!written.insert(path).second)
  {
    return path;
  }
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out)
  {
    return path;
  }
  std::fprintf(out, "Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,"
                    "Gain || dBi || VALUE,Directivity || dBi || VALUE,Phase || deg || VALUE\n");
  for (int f = 0; f < sweep.freqs; ++f)
  {
    const double freq = 1.0 + 0.02 * f;
    for (int theta = 0; theta <= 180; ++theta)
    {
      const double t = theta * 0.017453292519943295;
      for (int phi = 0; phi <= 360; phi += sweep.phiStep)
      {
        const double p = phi * 0.017453292519943295;
        const double lobe = std::cos(t / 2) * std::cos(t / 2) * (0.6 + 0.4 * std::cos(p));
        const double gain = 10 * std::log10(lobe + 1e-4) + 6.0 - 3.0 * (freq - 1.5) * (freq - 1.5);
        const double phase = std::fmod(180.0 * freq * std::sin(t) + phi, 360.0) - 180.0;
        std::fprintf(out, "%.2f,%d,%d,%.4f,%.4f,%.3f\n", freq, theta, phi, gain, gain + 0.8, phase);
      }
    }
  }
  std::fclose(out);
  return path;
}

void silenceQtDebug(QtMsgType, const QMessageLogContext&, const QString&) {}

void configure(vtkDelimitedTextReader* reader, const std::string& path)
{
  reader->SetFileName(path.c_str());
  reader->SetHaveHeaders(true);
  reader->SetDetectNumericColumns(true);
  reader->SetFieldDelimiterCharacters(",");
  reader->SetUseStringDelimiter(true);
}

// The floor: the whole file into memory, every data field through std::from_chars into one
// row-major matrix of doubles. Returns the number of rows.
long fromCharsParse(const std::string& path)
{
  std::string bytes;
  if (!nori::bench::readWholeFile(path, bytes))
  {
    return -1;
  }
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  p = static_cast<const char*>(std::memchr(p, '\n', bytes.size()));
  if (!p)
  {
    return 0;
  }
  ++p;
  std::vector<double> values;
  values.reserve(bytes.size() / 6);
  long rows = 0;
  while (p < end)
  {
    while (p < end && *p != '\n')
    {
      double v = 0;
      const auto result = std::from_chars(p, end, v);
      if (result.ec != std::errc())
      {
        return -1;
      }
      values.push_back(v);
      p = result.ptr;
      if (p < end && *p == ',')
      {
        ++p;
      }
    }
    ++p;
    ++rows;
  }
  benchmark::DoNotOptimize(values.data());
  return rows;
}

using Clock = std::chrono::steady_clock;

struct Path
{
  const char* name;
  // Reads the file once; returns the number of rows (negative on failure) and puts the time of
  // the read alone, without set-up and tear-down, into SECONDS.
  std::function<long(const std::string&, double& seconds)> run;
};

double since(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::vector<Path>& paths()
{
  static const std::vector<Path> all = {
    { "vtk",
      [](const std::string& file, double& seconds)
      {
        vtkNew<vtkDelimitedTextReader> reader;
        configure(reader, file);
        const auto start = Clock::now();
        reader->Update();
        seconds = since(start);
        return static_cast<long>(reader->GetOutput()->GetNumberOfRows());
      } },
    { "fast",
      [](const std::string& file, double& seconds)
      {
        vtkNew<vtkDelimitedTextReader> reader;
        configure(reader, file);
        const auto start = Clock::now();
        nori::FastDelimitedTextReader::Update(reader);
        seconds = since(start);
        return static_cast<long>(reader->GetOutput()->GetNumberOfRows());
      } },
    { "from_chars",
      [](const std::string& file, double& seconds)
      {
        const auto start = Clock::now();
        const long rows = fromCharsParse(file);
        seconds = since(start);
        return rows;
      } },
    { "parser",
      [](const std::string& file, double& seconds)
      {
        nori::TextFileParser parser;
        parser.SetFileName(QString::fromStdString(file));
        const auto start = Clock::now();
        const bool done = parser.Update();
        seconds = since(start);
        return done ? static_cast<long>(parser.getOriginalTable()->GetNumberOfRows()) : -1L;
      } },
  };
  return all;
}

void BM_Read(benchmark::State& state, const Path* path, const Sweep* sweep)
{
  const std::string file = sweepFile(*sweep);
  long rows = 0;
  for (auto _ : state)
  {
    double seconds = 0;
    rows = path->run(file, seconds);
    benchmark::DoNotOptimize(rows);
    state.SetIterationTime(seconds);
  }
  if (rows <= 0)
  {
    state.SkipWithError("read failed");
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// ---- peak memory in fresh processes ------------------------------------------------------------

const char* const childFlag = "--nori-peak-of";

// In the child: run one path once ("idle": none) and print this process image's peak RSS.
int peakChild(const std::string& name, const std::string& file)
{
  for (const Path& path : paths())
  {
    double seconds = 0;
    if (name == path.name && path.run(file, seconds) <= 0)
    {
      return 2;
    }
  }
  return nori::bench::printPeakAndExit();
}

// Peak RSS in bytes of a fresh process that runs path NAME on FILE; -1 on failure.
double peakOf(const std::string& name, const std::string& file)
{
  return nori::bench::peakOfFreshProcess(childFlag, name, file);
}

// ---- summary -----------------------------------------------------------------------------------

using Summary = nori::bench::MedianSecondsReporter;

std::string benchName(const Path& path, const Sweep& sweep)
{
  return std::string("BM_Read/") + path.name + "/" + sweep.label;
}

void printSummary(const Summary& summary, bool memory)
{
  const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
  const double mb = 1024.0 * 1024.0;
  std::printf("\nFast delimited read. Time: seconds (median with repetitions). Memory: peak RSS of "
              "a fresh process, MB.\n");
  std::printf("%-5s %7s %7s %7s %7s | %9s %9s %10s %10s", "rows", "vtk", "fast", "chars", "parser",
    "fast/vtk", "par/vtk", "fast/chars", "par/chars");
  if (memory)
  {
    std::printf(" | %6s %6s %6s %6s %6s %9s %9s", "idle", "vtk", "fast", "chars", "parser",
      "fast/vtk", "par/vtk");
  }
  std::printf("\n");
  const double idle = memory ? peakOf("idle", "") : -1;
  for (const Sweep& sweep : sweeps())
  {
    std::map<std::string, double> t;
    bool any = false;
    for (const Path& path : paths())
    {
      const auto found = summary.seconds.find(benchName(path, sweep));
      t[path.name] = found == summary.seconds.end() ? -1.0 : found->second;
      any = any || found != summary.seconds.end();
    }
    if (!any)
    {
      continue;
    }
    std::printf("%-5s %7.3f %7.3f %7.3f %7.3f | %9.3f %9.3f %10.2f %10.2f", sweep.label, t["vtk"],
      t["fast"], t["from_chars"], t["parser"], ratio(t["fast"], t["vtk"]),
      ratio(t["parser"], t["vtk"]), ratio(t["fast"], t["from_chars"]),
      ratio(t["parser"], t["from_chars"]));
    if (memory)
    {
      const std::string file = sweepFile(sweep);
      std::map<std::string, double> m;
      for (const Path& path : paths())
      {
        m[path.name] = peakOf(path.name, file);
      }
      std::printf(" | %6.1f %6.1f %6.1f %6.1f %6.1f %9.3f %9.3f", idle / mb, m["vtk"] / mb,
        m["fast"] / mb, m["from_chars"] / mb, m["parser"] / mb, ratio(m["fast"], m["vtk"]),
        ratio(m["parser"], m["vtk"]));
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("targets: par/vtk <= 0.2, par/chars <= 4, peak memory par/vtk <= 0.6\n");
}

} // namespace

int main(int argc, char** argv)
{
  qInstallMessageHandler(silenceQtDebug);
  if (argc == 4 && std::strcmp(argv[1], childFlag) == 0)
  {
    return peakChild(argv[2], argv[3]);
  }
  bool noMemory = false;
  std::vector<char*> args = nori::bench::argumentsWithout(argc, argv, "--no-memory", noMemory);
  const bool memory = !noMemory;
  for (const Sweep& sweep : sweeps())
  {
    for (const Path& path : paths())
    {
      benchmark::RegisterBenchmark(benchName(path, sweep).c_str(), BM_Read, &path, &sweep)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(
          std::string(path.name) == "vtk" && std::strcmp(sweep.label, "2M") == 0 ? 1 : 3);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  printSummary(summary, memory);
  benchmark::Shutdown();
  return 0;
}
