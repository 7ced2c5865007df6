// What the network analyses cost on a long band: a 2-port of 200,000 harmonic frequencies held in
// memory. Each analysis is timed against a baseline pass in the same run, |S21| in dB of every
// frequency (NetworkCurves' magnitude curve), and reported as that ratio: the low-pass time
// response of S21 (a 2,097,152-point inverse FFT), the figures CSV, and a cascade of the network
// with itself. No target: the figures say what an analysis costs next to drawing one curve.

#include "NetworkAnalysisText.h"
#include "NetworkCascade.h"
#include "NetworkCurves.h"
#include "NetworkData.h"
#include "TimeDomain.h"

#include <vtkTable.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr long kFrequencies = 200000;

const nori::NetworkData& network()
{
  static const nori::NetworkData net = []
  {
    std::vector<double> f;
    std::vector<std::complex<double>> s;
    f.reserve(kFrequencies);
    s.reserve(4 * kFrequencies);
    for (long k = 1; k <= kFrequencies; ++k)
    {
      const double hz = 50e3 * static_cast<double>(k); // to 10 GHz
      f.push_back(hz);
      const std::complex<double> line = std::polar(0.9, -2e-9 * 3.14159265358979 * hz);
      s.insert(s.end(), { 0.2 * line * line, 0.05 * line, 3.0 * line, -0.3 * line });
    }
    nori::NetworkData n;
    n.assign(2, std::move(f), std::move(s), { 50.0, 50.0 });
    return n;
  }();
  return net;
}

double seconds(const std::function<void()>& work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void baseline()
{
  std::string error;
  auto table = nori::NetworkCurves::makeTable(
    network(), { { 1, 0, nori::NetworkCurves::MagnitudeDb } }, error);
  benchmark::DoNotOptimize(table.Get());
}

// Runs WORK and the baseline alternately, so a shared machine's drifting load weighs on both.
void ratioTo(benchmark::State& state, const std::function<void()>& work)
{
  double workTime = 0, baseTime = 0;
  for (auto _ : state)
  {
    baseTime += seconds(baseline);
    workTime += seconds(work);
  }
  state.counters["ratio_to_one_curve"] = workTime / baseTime;
  state.counters["ms_per_run"] = 1e3 * workTime / static_cast<double>(state.iterations());
}

void BM_TimeDomainLowPass(benchmark::State& state)
{
  ratioTo(state,
    []
    {
      nori::TimeDomainResponse response;
      std::string error;
      nori::TimeDomain::transformParameter(network(), 1, 0, {}, response, error);
      benchmark::DoNotOptimize(response.step.data());
    });
}

void BM_FiguresCsv(benchmark::State& state)
{
  ratioTo(state,
    []
    {
      std::ostringstream out;
      nori::NetworkAnalysisText::writeFiguresCsv(network(), out);
      benchmark::DoNotOptimize(out.tellp());
    });
}

void BM_Cascade(benchmark::State& state)
{
  ratioTo(state,
    []
    {
      nori::NetworkData result;
      std::string error;
      nori::NetworkCascade::cascade(network(), network(), result, error);
      benchmark::DoNotOptimize(result.sData().data());
    });
}

BENCHMARK(BM_TimeDomainLowPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FiguresCsv)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Cascade)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
