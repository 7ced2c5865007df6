// Field display speed: component extraction and magnitude against a plain loop over the raw
// array (1 M and 10 M tuples of a three-component double array), with the memory the extraction
// adds, and the vector-field rebuild at the default stride on 1 M points.
//
// Prints a summary with the time ratios (target: extraction within 3 x the plain loop) and the
// peak memory growth of one extraction in output arrays (target: at most 2, one output array
// plus one temporary).
#include "BenchSupport.h"

#include "ComponentExtraction.h"
#include "FieldGraphGenerator.h"

#include <QApplication>

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkGlyph3D.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The library reports progress on standard output; the benchmarks keep it quiet.
class SilenceStdout
{
public:
  SilenceStdout()
    : Previous(std::cout.rdbuf(this->Sink.rdbuf()))
  {
  }
  ~SilenceStdout() { std::cout.rdbuf(this->Previous); }

private:
  std::ostringstream Sink;
  std::streambuf* Previous;
};

vtkSmartPointer<vtkDoubleArray> makeVectors(vtkIdType tuples)
{
  auto array = vtkSmartPointer<vtkDoubleArray>::New();
  array->SetName("E");
  array->SetNumberOfComponents(3);
  array->SetNumberOfTuples(tuples);
  double* p = array->GetPointer(0);
  for (vtkIdType i = 0; i < tuples; ++i)
  {
    p[3 * i] = std::sin(0.001 * i);
    p[3 * i + 1] = std::cos(0.002 * i);
    p[3 * i + 2] = 0.5 + 1e-7 * i;
  }
  return array;
}

// One source per size, built once.
vtkDoubleArray* source(vtkIdType tuples)
{
  static std::map<vtkIdType, vtkSmartPointer<vtkDoubleArray>> sources;
  auto& array = sources[tuples];
  if (!array)
  {
    array = makeVectors(tuples);
  }
  return array;
}

// The plain loop the extraction is measured against: the raw array read once, a fresh output.
void BM_PlainLoopComponent(benchmark::State& state)
{
  vtkDoubleArray* array = source(state.range(0));
  const vtkIdType n = array->GetNumberOfTuples();
  for (auto _ : state)
  {
    std::unique_ptr<double[]> out(new double[n]);
    const double* in = array->GetPointer(0);
    for (vtkIdType i = 0; i < n; ++i)
    {
      out[i] = in[3 * i + 1];
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainLoopMagnitude(benchmark::State& state)
{
  vtkDoubleArray* array = source(state.range(0));
  const vtkIdType n = array->GetNumberOfTuples();
  for (auto _ : state)
  {
    std::unique_ptr<double[]> out(new double[n]);
    const double* in = array->GetPointer(0);
    for (vtkIdType i = 0; i < n; ++i)
    {
      const double* t = in + 3 * i;
      out[i] = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    }
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void extract(benchmark::State& state, int component)
{
  vtkDoubleArray* array = source(state.range(0));
  SilenceStdout quiet;
  for (auto _ : state)
  {
    vtkNew<vtkDoubleArray> out;
    if (!nori::ExtractSingleComponent(array, component, out))
    {
      state.SkipWithError("extraction failed");
      return;
    }
    benchmark::DoNotOptimize(out->GetPointer(0));
  }
  state.SetItemsProcessed(state.iterations() * array->GetNumberOfTuples());
}

void BM_ExtractComponent(benchmark::State& state)
{
  extract(state, 1);
}

void BM_ExtractMagnitude(benchmark::State& state)
{
  extract(state, -1);
}

// UpdateVectorsFieldActor on 1 M points at the default stride (6: 166667 arrows, 33334 coarse).
// The dataset is marked modified each time, as after new results, so both pipelines re-execute.
void BM_UpdateVectorsFieldActor(benchmark::State& state)
{
  const vtkIdType n = state.range(0);
  vtkNew<vtkPoints> points;
  points->SetNumberOfPoints(n);
  const vtkIdType side = 100;
  for (vtkIdType i = 0; i < n; ++i)
  {
    points->SetPoint(i, i % side, (i / side) % side, i / (side * side));
  }
  vtkNew<vtkPolyData> cloud;
  cloud->SetPoints(points);
  cloud->GetPointData()->AddArray(source(n));

  vtkNew<vtkRenderWindow> window;
  window->OffScreenRenderingOn();
  vtkNew<vtkRenderer> renderer;
  window->AddRenderer(renderer);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  nori::FieldGraphGenerator generator;
  SilenceStdout quiet;
  generator.SetVectorsScalarBarWidgetInteractor(interactor);
  generator.SetInputDataSet(cloud);
  if (!generator.SetActiveVectorsAttribute(0, nori::FieldGraphGenerator::Points))
  {
    state.SkipWithError("activation failed");
    return;
  }
  for (auto _ : state)
  {
    cloud->Modified();
    generator.UpdateVectorsFieldActor();
  }
  state.counters["arrows"] = static_cast<double>(
    vtkDataSet::SafeDownCast(generator.GetArrowGlyph()->GetInput())->GetNumberOfPoints());
}

// ---- memory -----------------------------------------------------------------------------------

// A field of /proc/self/status in bytes, or -1.
double statusBytes(const std::string& key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.compare(0, key.size(), key) == 0)
    {
      return std::stod(line.substr(key.size() + 1)) * 1024.0;
    }
  }
  return -1.0;
}

// Peak growth of one extraction, in output arrays (n doubles each); -1 where the kernel does
// not let the peak be reset.
double extractionGrowth(vtkIdType tuples, int component)
{
  vtkDoubleArray* array = source(tuples);
  // Hand freed heap pages back first, or a new array reuses pages that are already resident.
  malloc_trim(0);
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5"; // resets the peak resident set to the current one
  }
  const double before = statusBytes("VmRSS:");
  const double peakBefore = statusBytes("VmHWM:");
  if (before < 0 || peakBefore > before * 1.01 + 4096.0 * 256)
  {
    return -1.0;
  }
  {
    SilenceStdout quiet;
    vtkNew<vtkDoubleArray> out;
    nori::ExtractSingleComponent(array, component, out);
  }
  const double peak = statusBytes("VmHWM:");
  return (peak - before) / (static_cast<double>(tuples) * sizeof(double));
}

// ---- summary ----------------------------------------------------------------------------------

using SummaryReporter = nori::bench::IterationSecondsReporter;

void printSummary(const SummaryReporter& reporter)
{
  const auto time = [&](const std::string& name)
  {
    const auto found = reporter.seconds.find(name);
    return found == reporter.seconds.end() ? -1.0 : found->second;
  };
  std::printf("\nComponent extraction, three-component double array (times in ms; growth = peak "
              "memory added by one extraction, in output arrays)\n");
  std::printf(
    "%-10s %-10s %9s %9s %7s %7s\n", "tuples", "kind", "plain", "extract", "ratio", "growth");
  for (const long tuples : { 1000000L, 10000000L })
  {
    for (const char* kind : { "Component", "Magnitude" })
    {
      const double plain =
        time("BM_PlainLoop" + std::string(kind) + "/" + std::to_string(tuples) + "/real_time");
      const double extracted =
        time("BM_Extract" + std::string(kind) + "/" + std::to_string(tuples) + "/real_time");
      if (plain < 0 || extracted < 0)
      {
        continue;
      }
      const double growth = extractionGrowth(tuples, kind[0] == 'C' ? 1 : -1);
      std::printf("%-10ld %-10s %9.2f %9.2f %7.2f %7.2f\n", tuples, kind, plain * 1e3,
        extracted * 1e3, extracted / plain, growth);
    }
  }
  const double update = time("BM_UpdateVectorsFieldActor/1000000/real_time");
  if (update >= 0)
  {
    std::printf("UpdateVectorsFieldActor, 1 M points, default stride: %.1f ms\n", update * 1e3);
  }
  std::printf("targets: ratio at most 3; growth at most 2 (one output array plus one temporary)\n");
}

} // namespace

BENCHMARK(BM_PlainLoopComponent)
  ->Arg(1000000)
  ->Arg(10000000)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_ExtractComponent)
  ->Arg(1000000)
  ->Arg(10000000)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_PlainLoopMagnitude)
  ->Arg(1000000)
  ->Arg(10000000)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_ExtractMagnitude)
  ->Arg(1000000)
  ->Arg(10000000)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_UpdateVectorsFieldActor)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  vtkOpenGLRenderWindow::SetGlobalMaximumNumberOfMultiSamples(0);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
