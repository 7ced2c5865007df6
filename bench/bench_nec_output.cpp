// Reading NEC-2 output: NecOutputReader::update against a bare pass over the same file (the whole
// file into memory, every pattern row's eleven numbers through std::from_chars by their fixed
// columns, summed, nothing kept), on a generated output of one frequency and a 1 degree pattern,
// 181 theta x 361 phi rows (about 8 MB). The two passes alternate, one of each per iteration, so
// that the drifting load of a shared machine weighs on both alike; the counter "ratio" is the
// reader's time over the bare pass's. Target: ratio <= 3 (the reader also checks every field,
// builds the grid and fits the level scale).

#include "BenchSupport.h"

#include "NecOutputReader.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int kTheta = 181;
constexpr int kPhi = 361;
// Column widths of a pattern row, as NEC-2 prints it.
constexpr int kWidths[] = { 8, 10, 10, 9, 9, 12, 10, 7, 12, 10, 12, 10 };

// A half-wave dipole's pattern in NEC-2's layout, written once per run.
std::string necFile()
{
  static std::string path;
  if (!path.empty())
  {
    return path;
  }
  path = nori::bench::scratchDir() + "/nec_dipole_1deg.out";
  FILE* out = std::fopen(path.c_str(), "w");
  if (!out)
  {
    return path;
  }
  std::fprintf(out, "  |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |\n\n"
                    "  --------- FREQUENCY --------\n   FREQUENCY : 3.0000E+02 MHz\n\n"
                    "  --------- ANTENNA INPUT PARAMETERS ---------\n"
                    "  TAG   SEG       VOLTAGE (VOLTS)\n  No:   No:     REAL\n");
  std::fprintf(out, "%5d%6d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n\n", 1, 11, 1.0,
    0.0, 1.3118e-2, -1.9281e-3, 74.617, 10.967, 1.3118e-2, -1.9281e-3, 6.5592e-3);
  std::fprintf(out, "  ---------- RADIATION PATTERNS -----------\n\n ---- ANGLES -----\n"
                    "  THETA      PHI       VERTC    HORIZ    TOTAL\n DEGREES   DEGREES\n");
  const double pi = 3.14159265358979323846;
  for (int j = 0; j < kPhi; ++j)
  {
    for (int i = 0; i < kTheta; ++i)
    {
      const double t = i * pi / 180;
      const double s = std::sin(t);
      const double e = s > 1e-9 ? 0.80253 * std::cos(pi / 2 * std::cos(t)) / s : 0.0;
      const double db = e > 1e-6 ? 2.14 + 20 * std::log10(e / 0.80253) : -999.99;
      std::fprintf(out, "%8.2f%10.2f%10.2f%9.2f%9.2f%12.4f%10.2f%7s%12.4E%10.2f%12.4E%10.2f\n",
        double(i), double(j), db, -999.99, db, 0.0, 0.0, e > 1e-6 ? "LINEAR" : "", e, 78.1, 0.0,
        0.0);
    }
  }
  std::fprintf(out, "\n\n  AVERAGE POWER GAIN:  9.9889E-01 - SOLID ANGLE USED IN AVERAGING: "
                    "(+4.0000)*PI STERADIANS\n");
  std::fclose(out);
  return path;
}

// The floor: every pattern row's numeric columns through std::from_chars, summed.
long barePass(const std::string& path, double& sum)
{
  std::string bytes;
  if (!nori::bench::readWholeFile(path, bytes))
  {
    return -1;
  }
  long rows = 0;
  sum = 0;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end)
  {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    eol = eol ? eol : end;
    if (eol - p == 119 && p[5] == '.')
    {
      const char* field = p;
      for (int k = 0; k < 12; ++k)
      {
        if (k != 7)
        {
          const char* first = field;
          while (*first == ' ')
          {
            ++first;
          }
          double v = 0;
          std::from_chars(first, field + kWidths[k], v);
          sum += v;
        }
        field += kWidths[k];
      }
      ++rows;
    }
    p = eol + 1;
  }
  return rows;
}

long readerPass(const std::string& path)
{
  nori::NecOutputReader reader;
  reader.setFileName(path);
  if (!reader.update())
  {
    std::fprintf(stderr, "%s\n", reader.errorMessage().c_str());
    return -1;
  }
  const auto& p = reader.frequencies().front().patterns.front();
  benchmark::DoNotOptimize(p.eTheta.data());
  return static_cast<long>(p.eTheta.size());
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_NecPaired(benchmark::State& state)
{
  const std::string file = necFile();
  double bare = 0, reader = 0;
  long rows = 0;
  for (auto _ : state)
  {
    double sum = 0;
    auto start = Clock::now();
    rows = barePass(file, sum);
    const double b = since(start);
    benchmark::DoNotOptimize(sum);
    start = Clock::now();
    const long samples = readerPass(file);
    const double r = since(start);
    if (samples != rows)
    {
      state.SkipWithError("the reader and the bare pass disagree on the rows");
      return;
    }
    bare += b;
    reader += r;
    state.SetIterationTime(b + r);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["ratio"] = bare > 0 ? reader / bare : -1.0;
}

} // namespace

BENCHMARK(BM_NecPaired)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
