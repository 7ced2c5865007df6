// The legacy pre-check of an unstructured grid's cells against VTK's own read of the same file:
// a binary 5.1 file of tetrahedra and one of cube polyhedra (whose CELLS hold face streams), each
// checked by LegacyVTKFileChecker and read by vtkUnstructuredGridReader. Prints the time of each
// check as a ratio to VTK's read of the same file (5 * 60^3 tetrahedra, 60^3 polyhedra).
#include "BenchSupport.h"
#include "LegacyVTKFileChecker.h"

#include <QCoreApplication>

#include <vtkCellType.h>
#include <vtkDataWriter.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>
#include <vtkUnstructuredGridWriter.h>

#include <cstdio>
#include <string>

namespace
{

// The cubes of a Side x Side x Side lattice, each as five tetrahedra or as one polyhedron.
constexpr int Side = 60;

std::string tetraPath()
{
  return nori::bench::scratchDir() + "/legacy_tetra.vtk";
}

std::string polyhedraPath()
{
  return nori::bench::scratchDir() + "/legacy_polyhedra.vtk";
}

bool generate(const std::string& path, bool polyhedra)
{
  vtkNew<vtkUnstructuredGrid> grid;
  vtkNew<vtkPoints> points;
  const int n = Side + 1;
  for (int k = 0; k < n; ++k)
  {
    for (int j = 0; j < n; ++j)
    {
      for (int i = 0; i < n; ++i)
      {
        points->InsertNextPoint(i, j, k);
      }
    }
  }
  grid->SetPoints(points);
  const auto id = [n](int i, int j, int k) { return static_cast<vtkIdType>(i + n * (j + n * k)); };
  for (int k = 0; k < Side; ++k)
  {
    for (int j = 0; j < Side; ++j)
    {
      for (int i = 0; i < Side; ++i)
      {
        const vtkIdType c[8] = { id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
          id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1) };
        if (polyhedra)
        {
          const vtkIdType faces[] = { 4, c[0], c[3], c[2], c[1], 4, c[4], c[5], c[6], c[7], 4, c[0],
            c[1], c[5], c[4], 4, c[3], c[7], c[6], c[2], 4, c[0], c[4], c[7], c[3], 4, c[1], c[2],
            c[6], c[5] };
          grid->InsertNextCell(VTK_POLYHEDRON, 8, c, 6, faces);
          continue;
        }
        const vtkIdType tetras[5][4] = { { c[0], c[1], c[3], c[4] }, { c[1], c[2], c[3], c[6] },
          { c[1], c[4], c[5], c[6] }, { c[3], c[4], c[6], c[7] }, { c[1], c[3], c[4], c[6] } };
        for (const auto& t : tetras)
        {
          grid->InsertNextCell(VTK_TETRA, 4, t);
        }
      }
    }
  }
  vtkNew<vtkUnstructuredGridWriter> writer;
  writer->SetInputData(grid);
  writer->SetFileName(path.c_str());
  writer->SetFileTypeToBinary();
  writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_5_1);
  return writer->Write() == 1;
}

void readWithVTK(benchmark::State& state, const std::string& path)
{
  for (auto _ : state)
  {
    vtkNew<vtkUnstructuredGridReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    benchmark::DoNotOptimize(reader->GetOutput()->GetNumberOfCells());
  }
}

void check(benchmark::State& state, const std::string& path)
{
  for (auto _ : state)
  {
    std::string error;
    if (!nori::LegacyVTKFileChecker::Check(path, error))
    {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}

void BM_VTKReadTetra(benchmark::State& state)
{
  readWithVTK(state, tetraPath());
}

void BM_CheckTetra(benchmark::State& state)
{
  check(state, tetraPath());
}

void BM_VTKReadPolyhedra(benchmark::State& state)
{
  readWithVTK(state, polyhedraPath());
}

void BM_CheckPolyhedra(benchmark::State& state)
{
  check(state, polyhedraPath());
}

} // namespace

BENCHMARK(BM_VTKReadTetra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CheckTetra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VTKReadPolyhedra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CheckPolyhedra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (!generate(tetraPath(), false) || !generate(polyhedraPath(), true))
  {
    std::fprintf(
      stderr, "cannot write the legacy files in %s\n", nori::bench::scratchDir().c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  nori::bench::IterationSecondsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A ratio of two benchmarks run (a --benchmark_filter may leave some out).
  const auto ratio = [&](const char* what, const char* ours, const char* vtk)
  {
    const double a = reporter.seconds[std::string(ours) + "/iterations:5/real_time"];
    const double b = reporter.seconds[std::string(vtk) + "/iterations:5/real_time"];
    if (a > 0 && b > 0)
    {
      std::printf("%s: check / VTK read %.3f\n", what, a / b);
    }
  };
  std::printf("\n");
  ratio("tetrahedra", "BM_CheckTetra", "BM_VTKReadTetra");
  ratio("polyhedra", "BM_CheckPolyhedra", "BM_VTKReadPolyhedra");
  benchmark::Shutdown();
  return 0;
}
