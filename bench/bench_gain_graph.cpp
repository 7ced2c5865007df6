// Times GainGraphGenerator3D::update on a 1-degree pattern: 181 theta rows x 361 phi columns
// (65,341 samples), in the linear and the log view. Goal: each under 50 ms median.
#include "BenchSupport.h"

#include "GainGraphGenerator3D.h"

#include <QApplication>

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkMapper.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

namespace
{

// Writes the pattern file once per process and returns its path.
const std::string& patternFile()
{
  static const std::string path = []
  {
    const std::string file = nori::bench::scratchDir() + "/pattern_1deg.csv";
    nori::bench::writeThetaPhiTable(file,
      [](int theta, int phi)
      {
        const double t = theta * M_PI / 180.0;
        const double p = phi * M_PI / 180.0;
        return 0.01 + 4.0 * std::pow(std::cos(t / 2), 4) * (0.6 + 0.4 * std::cos(2 * p));
      });
    return file;
  }();
  return path;
}

void runUpdate(benchmark::State& state, bool logView)
{
  nori::GainGraphGenerator3D generator;
  generator.setInputFileName(QString::fromStdString(patternFile()));
  if (!generator.readerDelimitedTextFromLocal())
  {
    state.SkipWithError("cannot read the pattern file");
    return;
  }
  generator.setLogTheData(logView);
  for (auto _ : state)
  {
    if (!generator.update())
    {
      state.SkipWithError("update failed");
      return;
    }
  }
  // Make sure every sample went into the surface, so that the time is that of the full grid.
  vtkDataSet* surface = generator.getGainGraphActor()->GetMapper()->GetInput();
  if (!surface || surface->GetNumberOfPoints() != 181 * 361)
  {
    state.SkipWithError("the surface does not hold 181 x 361 points");
    return;
  }
  state.counters["samples"] = static_cast<double>(surface->GetNumberOfPoints());
  state.counters["peak_rss_MB"] = nori::bench::peakRssBytes() / (1024.0 * 1024.0);
}

void BM_GainGraphUpdateLinear(benchmark::State& state)
{
  runUpdate(state, false);
}

void BM_GainGraphUpdateLog(benchmark::State& state)
{
  runUpdate(state, true);
}

} // namespace

BENCHMARK(BM_GainGraphUpdateLinear)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_GainGraphUpdateLog)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout << "goal: median update under 50 ms for both views" << std::endl;
  return 0;
}
