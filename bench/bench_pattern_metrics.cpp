// Times PatternMetrics on a 1-degree grid (181 theta x 361 phi samples) against reading the file
// that holds the pattern, in the same run:
//   read table  a pattern table (theta, then Phi=... columns of power), read as
//               PatternMetrics::readPatternFile reads it;
//   table       from that table, already read: setPatternTable, update (peak, directivity), the
//               phi = 30 cut and the theta = 40.3 cut (between rows, so every column is
//               interpolated);
//   read fields a result file with the real and imaginary parts of E_theta and E_phi, read by
//               TextFileParser as PatternMetrics::readResultFile reads it (complex fields come in
//               result files; a pattern table holds power only);
//   fields      from those fields, already read: setFieldSamples, update, the same two cuts and
//               the polarisation at the peak.
// Goal: table / read table and fields / read fields at most 0.1 (medians of the repetitions);
// fields / read table is printed too.
#include "BenchSupport.h"

#include "FastDelimitedTextReader.h"
#include "PatternMetrics.h"
#include "TextFileParser.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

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
    nori::bench::writeThetaPhiTable(file,
      [](int theta, int phi)
      {
        const double a = amplitude(theta, phi);
        return 1.25 * a * a;
      });
    return file;
  }();
  return path;
}

// The same beam's fields as a result file: Theta and Phi keys, then ReT, ImT, ReP, ImP.
const std::string& fieldFile()
{
  static const std::string path = []
  {
    const std::string file = nori::bench::scratchDir() + "/pattern_metrics_fields_1deg.csv";
    std::ofstream out(file);
    out << "Theta || deg || KEY,Phi || deg || KEY,ReT || V/m || VALUE,ImT || V/m || VALUE,"
           "ReP || V/m || VALUE,ImP || V/m || VALUE\n";
    for (int theta = 0; theta <= 180; ++theta)
    {
      for (int phi = 0; phi <= 360; ++phi)
      {
        const double a = amplitude(theta, phi);
        out << theta << "," << phi << "," << a << ",0,0," << -0.5 * a << "\n";
      }
    }
    return file;
  }();
  return path;
}

void BM_ReadFieldFile(benchmark::State& state)
{
  const QString path = QString::fromStdString(fieldFile());
  int values = 0;
  for (auto _ : state)
  {
    nori::TextFileParser parser;
    parser.SetFileName(path);
    if (!parser.Update())
    {
      state.SkipWithError("the field file did not read");
      return;
    }
    values = parser.getValueMatrix().size();
    benchmark::DoNotOptimize(values);
  }
  if (values != 181 * 361)
  {
    state.SkipWithError("the field file did not read as 181 x 361 samples");
  }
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
BENCHMARK(BM_ReadFieldFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MetricsFromTable)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_MetricsWithPolarisation)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // TextFileParser reports its stages on qDebug; they are not figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double readTable = reporter.median("BM_ReadPatternFile");
  const double readFields = reporter.median("BM_ReadFieldFile");
  const double table = reporter.median("BM_MetricsFromTable");
  const double fields = reporter.median("BM_MetricsWithPolarisation");
  const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
  std::printf("\nPatternMetrics on 181 x 361 samples, median seconds: read table %.5f, table "
              "%.5f, read fields %.5f, fields %.5f\n",
    readTable, table, readFields, fields);
  std::printf("ratios: table / read table %.3f, fields / read fields %.4f (goal: at most 0.1 "
              "each); fields / read table %.3f\n",
    ratio(table, readTable), ratio(fields, readFields), ratio(fields, readTable));
  return 0;
}
