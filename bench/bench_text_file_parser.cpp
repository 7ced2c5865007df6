// Reading sweep result files: the bare vtkDelimitedTextReader update with the parser's settings
// against TextFileParser::Update (read, header, value matrix), on generated files of about 66 k,
// 660 k and 2 M rows and on one whose Freq column has 5,000 distinct values; plus a chosen-lines
// call of 80 curves x 181 points. Peak memory is measured per case in a fresh process of this
// executable, so no case inherits another's heap.
//
// The summary at the end prints the time ratios (medians when run with repetitions) and the
// peak memory ratios. Extra read paths can be compared by adding a ReadVariant.

#include "BenchSupport.h"

#include "FastDelimitedTextReader.h"
#include "TextFileParser.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vtkDelimitedTextReader.h>
#include <vtkNew.h>
#include <vtkTable.h>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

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

// ---- generated inputs -----------------------------------------------------------------------

struct SweepShape
{
  const char* label;
  int freqs;
  int thetaStep; // degrees, 0 to 180
  int phiStep;   // degrees, 0 to 360
  int freqDigits;
};

const std::vector<SweepShape>& shapes()
{
  static const std::vector<SweepShape> all = {
    { "66k", 10, 1, 10, 2 },        // 10 x 181 x 37 = 66,970 rows
    { "660k", 50, 1, 5, 2 },        // 50 x 181 x 73 = 660,650 rows
    { "2M", 150, 1, 5, 2 },         // 150 x 181 x 73 = 1,981,950 rows
    { "5000keys", 5000, 10, 60, 4 } // 5000 x 19 x 7 = 665,000 rows, 5,000 distinct Freq values
  };
  return all;
}

double freqOf(const SweepShape& shape, int i)
{
  return shape.freqDigits == 2 ? 1.0 + 0.02 * i : 1.0 + 0.0002 * i;
}

// Writes the file once per run (the memory children get the path); a patch-like gain, its
// directivity and a phase over the sphere, about 37 bytes a row.
std::string sweepFile(const SweepShape& shape)
{
  static std::set<std::string> written;
  const std::string path = nori::bench::scratchDir() + "/sweep_" + shape.label + ".csv";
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
  for (int f = 0; f < shape.freqs; ++f)
  {
    const double freq = freqOf(shape, f);
    for (int theta = 0; theta <= 180; theta += shape.thetaStep)
    {
      const double t = theta * 0.017453292519943295;
      for (int phi = 0; phi <= 360; phi += shape.phiStep)
      {
        const double p = phi * 0.017453292519943295;
        const double pattern = std::cos(t / 2) * std::cos(t / 2) * (0.6 + 0.4 * std::cos(p));
        const double gain =
          10 * std::log10(pattern + 1e-4) + 6.0 - 3.0 * (freq - 1.5) * (freq - 1.5);
        const double phase = std::fmod(180.0 * freq * std::sin(t) + phi, 360.0) - 180.0;
        std::fprintf(out, "%.*f,%d,%d,%.4f,%.4f,%.3f\n", shape.freqDigits, freq, theta, phi, gain,
          gain + 0.8, phase);
      }
    }
  }
  std::fclose(out);
  return path;
}

void silenceQtDebug(QtMsgType, const QMessageLogContext&, const QString&) {}

// ---- the read paths -------------------------------------------------------------------------

// The parser's reader settings, applied to a reader of its own.
void configureLikeTheParser(vtkDelimitedTextReader* reader, const std::string& path)
{
  reader->SetFileName(path.c_str());
  reader->SetHaveHeaders(true);
  reader->SetDetectNumericColumns(true);
  reader->SetFieldDelimiterCharacters(",");
  reader->SetUseStringDelimiter(true);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ReadVariant
{
  const char* name;
  // Reads PATH once and returns the number of table rows (so the work cannot be dropped);
  // SECONDS receives the time of the read call alone, without set-up and destruction.
  std::function<vtkIdType(const std::string&, double& seconds)> run;
};

const std::vector<ReadVariant>& variants()
{
  static const std::vector<ReadVariant> all = {
    { "bare",
      [](const std::string& path, double& seconds)
      {
        vtkNew<vtkDelimitedTextReader> reader;
        configureLikeTheParser(reader, path);
        const auto start = Clock::now();
        reader->Update();
        seconds = secondsSince(start);
        return reader->GetOutput()->GetNumberOfRows();
      } },
    { "update",
      [](const std::string& path, double& seconds)
      {
        nori::TextFileParser parser;
        parser.SetFileName(QString::fromStdString(path));
        const auto start = Clock::now();
        const bool done = parser.Update();
        seconds = secondsSince(start);
        return done ? parser.getOriginalTable()->GetNumberOfRows() : vtkIdType(-1);
      } },
    // The parser's read path alone, without the header and the value matrix.
    { "fast",
      [](const std::string& path, double& seconds)
      {
        vtkNew<vtkDelimitedTextReader> reader;
        configureLikeTheParser(reader, path);
        const auto start = Clock::now();
        nori::FastDelimitedTextReader::Update(reader);
        seconds = secondsSince(start);
        return reader->GetOutput()->GetNumberOfRows();
      } },
  };
  return all;
}

void BM_Read(benchmark::State& state, const ReadVariant* variant, const SweepShape* shape)
{
  const std::string path = sweepFile(*shape);
  vtkIdType rows = 0;
  for (auto _ : state)
  {
    double seconds = 0;
    rows = variant->run(path, seconds);
    benchmark::DoNotOptimize(rows);
    state.SetIterationTime(seconds);
  }
  if (rows <= 0)
  {
    state.SkipWithError("read failed");
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// ---- chosen lines ---------------------------------------------------------------------------

void BM_ChosenLines80x181(benchmark::State& state)
{
  const std::string path = sweepFile(shapes()[1]);
  nori::TextFileParser parser;
  parser.SetFileName(QString::fromStdString(path));
  if (!parser.Update())
  {
    state.SkipWithError("update failed");
    return;
  }
  // Scan Theta (181 values); hold Freq at 10 values and Phi at 8: 80 curves of Gain.
  const QList<QList<double>> keys = parser.getEachColDataOfKey();
  parser.setScanParameterIndex(1);
  parser.setOtherKeyParameter({ keys[0].mid(0, 10), keys[2].mid(0, 8) });
  vtkNew<vtkTable> table;
  for (auto _ : state)
  {
    parser.getChosenLinesFromKey({ 0 }, table);
    benchmark::ClobberMemory();
  }
  state.counters["curves"] = static_cast<double>(table->GetNumberOfColumns() - 1);
  state.counters["points"] = static_cast<double>(table->GetNumberOfRows());
  if (table->GetNumberOfColumns() != 81 || table->GetNumberOfRows() != 181)
  {
    state.SkipWithError("unexpected table shape");
  }
}

// ---- peak memory in fresh processes ---------------------------------------------------------

const char* const peakFlag = "--nori-peak";

// Child side: run one variant once (or nothing, for the idle baseline) and print the peak RSS.
int runPeakChild(const std::string& variantName, const std::string& path)
{
  for (const ReadVariant& variant : variants())
  {
    double seconds = 0;
    if (variantName == variant.name && variant.run(path, seconds) <= 0)
    {
      return 2;
    }
  }
  return nori::bench::printPeakAndExit();
}

// Parent side: run this executable again and read the peak it prints; -1 on failure.
double measurePeak(const std::string& variantName, const std::string& path)
{
  return nori::bench::peakOfFreshProcess(peakFlag, variantName, path);
}

// ---- summary --------------------------------------------------------------------------------

using SummaryReporter = nori::bench::MedianSecondsReporter;

std::string readName(const ReadVariant& variant, const SweepShape& shape)
{
  return std::string("BM_Read/") + variant.name + "/" + shape.label;
}

void printSummary(const SummaryReporter& reporter, bool measureMemory)
{
  // bare: vtkDelimitedTextReader::Update; fast: FastDelimitedTextReader::Update, the read inside
  // TextFileParser::Update; update: the whole TextFileParser::Update.
  std::printf("\nTextFileParser summary. Time: median seconds. Memory: peak RSS of a fresh process "
              "(MB); growth = peak minus the idle process\n");
  std::printf(
    "%-9s %8s %8s %8s %8s %8s |", "file", "bare s", "fast s", "update s", "upd/bare", "upd/fast");
  if (measureMemory)
  {
    std::printf(" %7s %7s %7s %7s %8s %8s %8s", "idle MB", "bare MB", "fast MB", "upd MB",
      "upd/bare", "growth", "upd/fast");
  }
  std::printf("\n");
  const double mb = 1024.0 * 1024.0;
  const double idle = measureMemory ? measurePeak("idle", "") : -1;
  const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
  for (const SweepShape& shape : shapes())
  {
    std::map<std::string, double> time;
    for (const ReadVariant& v : variants())
    {
      const auto found = reporter.seconds.find(readName(v, shape));
      time[v.name] = found == reporter.seconds.end() ? -1.0 : found->second;
    }
    if (time["bare"] < 0 && time["update"] < 0 && time["fast"] < 0)
    {
      continue;
    }
    std::printf("%-9s %8.3f %8.3f %8.3f %8.3f %8.3f |", shape.label, time["bare"], time["fast"],
      time["update"], ratio(time["update"], time["bare"]), ratio(time["update"], time["fast"]));
    if (measureMemory)
    {
      const std::string path = sweepFile(shape);
      const double bare = measurePeak("bare", path);
      const double fast = measurePeak("fast", path);
      const double update = measurePeak("update", path);
      std::printf(" %7.1f %7.1f %7.1f %7.1f %8.3f %8.3f %8.3f", idle / mb, bare / mb, fast / mb,
        update / mb, ratio(update, bare), ratio(update - idle, bare - idle),
        ratio(update - idle, fast - idle));
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  const auto lines = reporter.seconds.find("BM_ChosenLines80x181");
  if (lines != reporter.seconds.end())
  {
    std::printf(
      "chosen lines, 80 curves x 181 points: %.3f ms (target < 5 ms)\n", lines->second * 1e3);
  }
  std::printf("targets: update at most 1.15 x bare at every size; peak memory of update at most "
              "1.05 x bare\n");
}

} // namespace

int main(int argc, char** argv)
{
  qInstallMessageHandler(silenceQtDebug);
  if (argc == 4 && std::strcmp(argv[1], peakFlag) == 0)
  {
    return runPeakChild(argv[2], argv[3]);
  }

  bool noMemory = false;
  std::vector<char*> args = nori::bench::argumentsWithout(argc, argv, "--no-memory", noMemory);
  const bool measureMemory = !noMemory;

  for (const SweepShape& shape : shapes())
  {
    for (const ReadVariant& variant : variants())
    {
      benchmark::RegisterBenchmark(readName(variant, shape).c_str(), BM_Read, &variant, &shape)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false)
        ->UseManualTime();
    }
  }
  benchmark::RegisterBenchmark("BM_ChosenLines80x181", BM_ChosenLines80x181)
    ->Unit(benchmark::kMillisecond);

  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter, measureMemory);
  benchmark::Shutdown();
  return 0;
}
