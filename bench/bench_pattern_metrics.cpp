// Times PatternMetrics on a 1-degree grid (181 theta x 361 phi samples) against reading that
// pattern file, in the same run:
//   read        the pattern table read as PatternMetrics::readPatternFile reads it;
//   table       from the table already read: setPatternTable, update (peak, directivity), the
//               phi = 30 cut and the theta = 40.3 cut (between rows, so every column is
//               interpolated);
//   fields      from complex E_theta, E_phi on the same grid: setFieldSamples, update, the same
//               two cuts and the polarisation at the peak.
// Goal: table / read and fields / read at most 0.1 (medians of the repetitions).
#include "BenchSupport.h"

#include "FastDelimitedTextReader.h"
#include "PatternMetrics.h"

#include <QCoreApplication>

#include <vtkDelimitedTextReader.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double rad = 3.14159265358979323846 / 180.0;

// The beam of the benchmark: exp(8 (cos g - 1)) about theta = 40.3, phi = 30.6 (between
// samples, as a peak usually is), elliptically polarised (E_phi = -0.5 j E_theta).
double amplitude(double t, double p)
{
  const double c = std::cos(t * rad) * std::cos(40.3 * rad) +
                   std::sin(t * rad) * std::sin(40.3 * rad) * std::cos((p - 30.6) * rad);
  return std::exp(4.0 * (c - 1.0));
}

const std::string& patternFile()
{
  static const std::string path = []
  {
    const std::string file = nori::bench::scratchDir() + "/pattern_metrics_1deg.csv";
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
        const double a = amplitude(theta, phi);
        out << "," << 1.25 * a * a;
      }
      out << "\n";
    }
    return file;
  }();
  return path;
}

vtkSmartPointer<vtkTable> readTable(const std::string& path)
{
  vtkNew<vtkDelimitedTextReader> reader;
  reader->SetFileName(path.c_str());
  reader->SetHaveHeaders(true);
  reader->DetectNumericColumnsOn();
  reader->SetFieldDelimiterCharacters(",");
  reader->SetUseStringDelimiter(true);
  nori::FastDelimitedTextReader::Update(reader);
  return reader->GetOutput();
}

void BM_ReadPatternFile(benchmark::State& state)
{
  const std::string& path = patternFile();
  vtkIdType rows = 0;
  for (auto _ : state)
  {
    vtkSmartPointer<vtkTable> table = readTable(path);
    rows = table->GetNumberOfRows();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != 181)
  {
    state.SkipWithError("the pattern file did not read as 181 rows");
  }
}

bool cuts(nori::PatternMetrics& metrics, benchmark::State& state)
{
  nori::PatternMetrics::Cut phiCut;
  nori::PatternMetrics::Cut thetaCut;
  if (!metrics.computeCut(nori::PatternMetrics::PhiCut, 30, phiCut) ||
      !metrics.computeCut(nori::PatternMetrics::ThetaCut, 40.3, thetaCut) || !phiCut.hpbw ||
      !thetaCut.hpbw)
  {
    state.SkipWithError("a cut failed");
    return false;
  }
  benchmark::DoNotOptimize(*phiCut.hpbw + *thetaCut.hpbw);
  return true;
}

void BM_MetricsFromTable(benchmark::State& state)
{
  vtkSmartPointer<vtkTable> table = readTable(patternFile());
  for (auto _ : state)
  {
    nori::PatternMetrics metrics;
    if (!metrics.setPatternTable(table) || !metrics.update() || !metrics.getDirectivityDbi())
    {
      state.SkipWithError("the metrics failed");
      return;
    }
    if (!cuts(metrics, state))
    {
      return;
    }
  }
}

void BM_MetricsWithPolarisation(benchmark::State& state)
{
  std::vector<double> theta;
  std::vector<double> phi;
  std::vector<std::complex<double>> eTheta;
  std::vector<std::complex<double>> ePhi;
  for (int t = 0; t <= 180; ++t)
  {
    theta.push_back(t);
  }
  for (int p = 0; p <= 360; ++p)
  {
    phi.push_back(p);
  }
  for (double t : theta)
  {
    for (double p : phi)
    {
      const double a = amplitude(t, p);
      eTheta.emplace_back(a, 0.0);
      ePhi.emplace_back(0.0, -0.5 * a);
    }
  }
  for (auto _ : state)
  {
    nori::PatternMetrics metrics;
    if (!metrics.setFieldSamples(theta, phi, eTheta, ePhi) || !metrics.update() ||
        !metrics.getDirectivityDbi())
    {
      state.SkipWithError("the metrics failed");
      return;
    }
    if (!cuts(metrics, state))
    {
      return;
    }
    const auto polarisation = metrics.getPolarization();
    if (!polarisation)
    {
      state.SkipWithError("no polarisation");
      return;
    }
    benchmark::DoNotOptimize(polarisation->axialRatioDb);
  }
}

// Collects the real time per iteration of every repetition, by benchmark name.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const Run& run : runs)
    {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
      {
        this->times[run.run_name.function_name].push_back(
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double median(const std::string& name) const
  {
    const auto found = this->times.find(name);
    if (found == this->times.end() || found->second.empty())
    {
      return -1;
    }
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }

private:
  std::map<std::string, std::vector<double>> times;
};

} // namespace

BENCHMARK(BM_ReadPatternFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MetricsFromTable)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MetricsWithPolarisation)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double read = reporter.median("BM_ReadPatternFile");
  const auto ratio = [&](const char* name)
  {
    const double t = reporter.median(name);
    return t > 0 && read > 0 ? t / read : -1.0;
  };
  std::printf("\nPatternMetrics on 181 x 361 samples, median seconds: read %.4f, table %.4f, "
              "fields %.4f\n",
    read, reporter.median("BM_MetricsFromTable"), reporter.median("BM_MetricsWithPolarisation"));
  std::printf("ratios to reading the file: table %.3f, fields %.3f (goal: at most 0.1 each)\n",
    ratio("BM_MetricsFromTable"), ratio("BM_MetricsWithPolarisation"));
  return 0;
}
