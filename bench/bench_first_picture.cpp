// The cost of the first-picture defaults on a dataset of 1 M points, each against a pass over
// the same data measured in the same run: the array choice against one range pass over every
// array (target: at most 1.5 x); the zero-size check of a sound dataset and of one whose cells
// all have zero size against a bounds pass over its points (VTK runs that pass threaded;
// targets: 0.02 x and 30 x); and the framing by all its points against the same bounds pass
// (target: at most 60 x, a few milliseconds where rendering the points takes far longer).
#include "BenchSupport.h"

#include "CellSizeCheck.h"
#include "DefaultArrayChooser.h"
#include "ModelFraming.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// N points on a helix, N / 4 quads over them (each of four points, on one spot when EMPTY), and
// the arrays of a solver's output: normals, node ids, a scalar and a vector field.
vtkSmartPointer<vtkPolyData> dataset(vtkIdType n, bool empty)
{
  auto data = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(n);
  for (vtkIdType i = 0; i < n; ++i)
  {
    const double t = empty ? 0.001 * static_cast<double>(i / 4) : 0.001 * static_cast<double>(i);
    points->SetPoint(i, std::cos(t), std::sin(t), 1e-4 * static_cast<double>(i / 4));
  }
  data->SetPoints(points);
  vtkNew<vtkCellArray> quads;
  for (vtkIdType q = 0; q + 3 < n; q += 4)
  {
    quads->InsertNextCell({ q, q + 1, q + 2, q + 3 });
  }
  data->SetPolys(quads);
  vtkNew<vtkFloatArray> normals;
  normals->SetName("Normals");
  normals->SetNumberOfComponents(3);
  normals->SetNumberOfTuples(n);
  vtkNew<vtkIdTypeArray> ids;
  ids->SetName("GlobalNodeId");
  ids->SetNumberOfTuples(n);
  vtkNew<vtkDoubleArray> thickness;
  thickness->SetName("THICKNESS");
  thickness->SetNumberOfTuples(n);
  vtkNew<vtkDoubleArray> field;
  field->SetName("E");
  field->SetNumberOfComponents(3);
  field->SetNumberOfTuples(n);
  for (vtkIdType i = 0; i < n; ++i)
  {
    const double t = 0.001 * static_cast<double>(i);
    normals->SetTuple3(i, std::cos(t), std::sin(t), 0);
    ids->SetValue(i, i);
    thickness->SetValue(i, 1 + 0.5 * std::sin(3 * t));
    field->SetTuple3(i, std::sin(t), 2 * std::cos(t), 0.1);
  }
  data->GetPointData()->SetNormals(normals);
  data->GetPointData()->AddArray(ids);
  data->GetPointData()->AddArray(thickness);
  data->GetPointData()->AddArray(field);
  return data;
}

// Every array's range cache dropped, as after reading a file.
void touchArrays(vtkPolyData* data)
{
  for (int a = 0; a < data->GetPointData()->GetNumberOfArrays(); ++a)
  {
    data->GetPointData()->GetArray(a)->Modified();
  }
}

void BM_RangePassOverEveryArray(benchmark::State& state)
{
  const auto data = dataset(state.range(0), false);
  for (auto _ : state)
  {
    touchArrays(data);
    for (int a = 0; a < data->GetPointData()->GetNumberOfArrays(); ++a)
    {
      vtkDataArray* array = data->GetPointData()->GetArray(a);
      double range[2];
      array->GetRange(range, array->GetNumberOfComponents() > 1 ? -1 : 0);
      benchmark::DoNotOptimize(range[0]);
    }
  }
}

void BM_ChooseDefaultArray(benchmark::State& state)
{
  const auto data = dataset(state.range(0), false);
  for (auto _ : state)
  {
    touchArrays(data);
    const auto choice = nori::DefaultArrayChooser::Choose(data);
    benchmark::DoNotOptimize(choice.index);
  }
}

void BM_BoundsPass(benchmark::State& state)
{
  const auto data = dataset(state.range(0), false);
  for (auto _ : state)
  {
    data->GetPoints()->Modified();
    double bounds[6];
    data->GetPoints()->GetBounds(bounds);
    benchmark::DoNotOptimize(bounds[0]);
  }
}

void BM_ZeroSizeCheck(benchmark::State& state)
{
  const auto data = dataset(state.range(0), state.range(1) != 0);
  std::string message;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(nori::CellSizeCheck::AllCellsZeroSize(data, message));
  }
}

void BM_FrameByPoints(benchmark::State& state)
{
  const auto data = dataset(state.range(0), false);
  vtkNew<vtkRenderer> renderer;
  const double direction[3] = { -1, 1.4, -0.9 };
  const double up[3] = { 0, 0, 1 };
  const double region[4] = { 0, 0, 0.8, 1 };
  for (auto _ : state)
  {
    nori::ModelFraming::FrameDataSet(renderer, data, direction, up, region);
  }
}

void printSummary(const nori::bench::IterationSecondsReporter& reporter)
{
  const auto time = [&reporter](const std::string& name)
  {
    const auto found = reporter.seconds.find(name);
    return found == reporter.seconds.end() ? -1.0 : found->second;
  };
  const std::string million = "/1000000/real_time";
  const double ranges = time("BM_RangePassOverEveryArray" + million);
  const double choice = time("BM_ChooseDefaultArray" + million);
  const double bounds = time("BM_BoundsPass" + million);
  const double sound = time("BM_ZeroSizeCheck/1000000/0/real_time");
  const double empty = time("BM_ZeroSizeCheck/1000000/1/real_time");
  const double frame = time("BM_FrameByPoints" + million);
  std::printf("\n%-46s %10s %10s %8s\n", "1 M points", "baseline", "default", "ratio");
  const auto row = [](const char* what, double base, double measured)
  {
    if (base > 0 && measured >= 0)
    {
      std::printf(
        "%-46s %8.2f ms %8.3f ms %8.3f\n", what, base * 1e3, measured * 1e3, measured / base);
    }
  };
  row("array choice / range pass over every array", ranges, choice);
  row("zero-size check, sound cells / bounds pass", bounds, sound);
  row("zero-size check, all cells empty / bounds pass", bounds, empty);
  row("framing by its points / bounds pass", bounds, frame);
  std::printf("targets: choice at most 1.5; sound check at most 0.02; empty check at most 30; "
              "framing at most 60\n");
}

} // namespace

BENCHMARK(BM_RangePassOverEveryArray)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChooseDefaultArray)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundsPass)->Arg(1000000)->Arg(250000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZeroSizeCheck)
  ->Args({ 1000000, 0 })
  ->Args({ 1000000, 1 })
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_FrameByPoints)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  nori::bench::IterationSecondsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
