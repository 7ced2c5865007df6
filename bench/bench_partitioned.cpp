// Partitioned read: an 8-piece, zlib-compressed .pvtu of about 8 million tetrahedra with point
// and cell arrays, generated once into the scratch folder with VTK's own partitioned writer.
// DatasetFileReader (pieces checked and read on separate threads, then appended) against VTK's
// vtkXMLPUnstructuredGridReader, measured in the same run on the same file; both results are
// compared count for count and value for value before anything is timed.
//
// Prints the time ratio (goal: at most 0.35 on 8 cores) and the ratio of the peak memory of a
// fresh process doing one read (goal: at most 1.3).
#include "BenchSupport.h"

#include "DatasetFileReader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataSetTriangleFilter.h>
#include <vtkElevationFilter.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointDataToCellData.h>
#include <vtkPoints.h>
#include <vtkRTAnalyticSource.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLPUnstructuredGridReader.h>
#include <vtkXMLPUnstructuredGridWriter.h>
#include <vtkZLibDataCompressor.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace
{

// First of the three arguments that switch main into its one-read mode: this flag, then "vtk" or
// another word for DatasetFileReader, then the dataset path.
constexpr const char* peakFlag = "--peak-of";
// 117^3 voxels, five or six tetrahedra each: about 8 million cells.
constexpr int voxelsPerSide = 117;
// One process writes all of them, as pieces 0 to 7.
constexpr int pieces = 8;

// The side length is part of the name, so a new side gets its own file and stamp. The piece count
// and the writer settings are not: after changing those, delete the .done file or generate keeps
// the old dataset.
std::string datasetPath()
{
  return nori::bench::scratchDir() + "/partitioned_" + std::to_string(voxelsPerSide) + ".pvtu";
}

// Writes the dataset unless a complete earlier run left it there.
bool generate(const std::string& path)
{
  // The stamp is created only after Write has succeeded, so a run broken off halfway leaves none
  // and the next run writes the dataset again.
  const std::string done = path + ".done";
  if (QFileInfo::exists(QString::fromStdString(done)))
  {
    return true;
  }
  std::fprintf(stderr, "generating %s ...\n", path.c_str());
  vtkNew<vtkRTAnalyticSource> source;
  // 117 / 2 gives 58, so each axis runs from -58 to 59: 118 points, 117 voxels. 117^3 is 1,601,613
  // voxels, and at five tetrahedra each that is already 8,008,065 cells.
  const int half = voxelsPerSide / 2;
  source->SetWholeExtent(
    -half, voxelsPerSide - half, -half, voxelsPerSide - half, -half, voxelsPerSide - half);
  vtkNew<vtkElevationFilter> elevation;
  elevation->SetInputConnection(source->GetOutputPort());
  elevation->SetLowPoint(-half, -half, -half);
  elevation->SetHighPoint(half, half, half);
  vtkNew<vtkPointDataToCellData> cells;
  cells->SetInputConnection(elevation->GetOutputPort());
  // Without this the filter would drop the point arrays it averages, and the file would hold cell
  // arrays only.
  cells->PassPointDataOn();
  vtkNew<vtkDataSetTriangleFilter> tetrahedra;
  tetrahedra->SetInputConnection(cells->GetOutputPort());
  vtkNew<vtkXMLPUnstructuredGridWriter> writer;
  writer->SetInputConnection(tetrahedra->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->SetNumberOfPieces(pieces);
  writer->SetStartPiece(0);
  // The end piece is inclusive, hence the minus one.
  writer->SetEndPiece(pieces - 1);
  writer->SetDataModeToAppended();
  writer->EncodeAppendedDataOff();
  writer->SetHeaderTypeToUInt64();
  writer->SetCompressor(vtkSmartPointer<vtkZLibDataCompressor>::New());
  if (writer->Write() != 1)
  {
    return false;
  }
  // Only the existence of this empty file counts. If it cannot be created the dataset is still
  // usable, and the next run merely generates it again.
  std::FILE* stamp = std::fopen(done.c_str(), "w");
  if (stamp)
  {
    std::fclose(stamp);
  }
  return true;
}

// The returned smart pointer takes its own reference, which keeps the grid alive once the local
// reader is destroyed.
vtkSmartPointer<vtkUnstructuredGrid> readWithVTK(const std::string& path)
{
  vtkNew<vtkXMLPUnstructuredGridReader> reader;
  reader->SetFileName(path.c_str());
  reader->Update();
  return reader->GetOutput();
}

// Returns null when the read is refused, after printing the reader's message; callers must test
// for it.
vtkSmartPointer<vtkDataSet> readWithNori(const std::string& path)
{
  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  if (!reader.Update())
  {
    std::fprintf(stderr, "%s\n", reader.errorMessage().c_str());
    return nullptr;
  }
  return reader.GetOutput();
}

// A missing array counts as a difference, even when both are missing.
bool sameValues(vtkDataArray* a, vtkDataArray* b)
{
  if (!a || !b || a->GetNumberOfValues() != b->GetNumberOfValues() ||
      a->GetNumberOfComponents() != b->GetNumberOfComponents())
  {
    return false;
  }
  if (a->GetDataType() == b->GetDataType())
  {
    // Arrays of one type are compared byte by byte, which is quick and strict: 0.0 and -0.0
    // differ, while NaNs with the same bits match.
    return std::memcmp(a->GetVoidPointer(0), b->GetVoidPointer(0),
             static_cast<std::size_t>(a->GetNumberOfValues()) * a->GetDataTypeSize()) == 0;
  }
  // Cell storage may differ in width between the two readers; compare value by value.
  for (vtkIdType i = 0; i < a->GetNumberOfValues(); ++i)
  {
    // A value differs only if both the variant and the double comparison say so; a 7 stored in 32
    // bits equals a 7 stored in 64.
    if (a->GetVariantValue(i) != b->GetVariantValue(i) && a->GetTuple1(i) != b->GetTuple1(i))
    {
      return false;
    }
  }
  return true;
}

// Arrays are paired by index, so the same arrays in another order count as different.
bool sameArrays(vtkFieldData* a, vtkFieldData* b)
{
  if (a->GetNumberOfArrays() != b->GetNumberOfArrays())
  {
    return false;
  }
  for (int i = 0; i < a->GetNumberOfArrays(); ++i)
  {
    if (std::strcmp(a->GetArray(i)->GetName(), b->GetArray(i)->GetName()) != 0 ||
        !sameValues(a->GetArray(i), b->GetArray(i)))
    {
      return false;
    }
  }
  return true;
}

// Same counts, points, cells, types and every array, value for value.
bool sameDataset(vtkUnstructuredGrid* expected, vtkDataSet* actual, std::string& why)
{
  auto* grid = vtkUnstructuredGrid::SafeDownCast(actual);
  if (!grid)
  {
    why = "not an unstructured grid";
    return false;
  }
  // All the comparisons run while this table is built, even after a count mismatch, so both grids
  // need points and cells. The loop below then reports the first that failed, counts before
  // contents.
  const std::pair<bool, const char*> checks[] = {
    { grid->GetNumberOfPoints() == expected->GetNumberOfPoints(), "point count" },
    { grid->GetNumberOfCells() == expected->GetNumberOfCells(), "cell count" },
    { sameValues(grid->GetPoints()->GetData(), expected->GetPoints()->GetData()), "points" },
    { sameValues(grid->GetCells()->GetOffsetsArray(), expected->GetCells()->GetOffsetsArray()),
      "offsets" },
    { sameValues(
        grid->GetCells()->GetConnectivityArray(), expected->GetCells()->GetConnectivityArray()),
      "connectivity" },
    { sameValues(grid->GetCellTypesArray(), expected->GetCellTypesArray()), "cell types" },
    { sameArrays(grid->GetPointData(), expected->GetPointData()), "point arrays" },
    { sameArrays(grid->GetCellData(), expected->GetCellData()), "cell arrays" },
  };
  for (const auto& check : checks)
  {
    if (!check.first)
    {
      why = check.second;
      return false;
    }
  }
  return true;
}

void BM_VTKPartitionedReader(benchmark::State& state)
{
  const std::string path = datasetPath();
  for (auto _ : state)
  {
    // The grid goes out of scope within the iteration, so releasing it is part of the measured
    // time, here and in the benchmark below.
    vtkSmartPointer<vtkUnstructuredGrid> grid = readWithVTK(path);
    benchmark::DoNotOptimize(grid.GetPointer());
  }
}

void BM_DatasetFileReaderParallel(benchmark::State& state)
{
  const std::string path = datasetPath();
  for (auto _ : state)
  {
    vtkSmartPointer<vtkDataSet> data = readWithNori(path);
    if (!data)
    {
      state.SkipWithError("read refused");
      return;
    }
    benchmark::DoNotOptimize(data.GetPointer());
  }
}

using SummaryReporter = nori::bench::IterationSecondsReporter;

} // namespace

// Wall-clock time is needed because the CPU time of the main thread would leave out work done on
// other threads. The iteration count and the real-time setting become part of the run's name,
// which main looks up.
BENCHMARK(BM_VTKPartitionedReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DatasetFileReaderParallel)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime()
  ->Iterations(3);

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // This mode comes before the generation, the comparison and the benchmark setup, so that the
  // peak of the process is that of a single read.
  if (argc == 4 && std::strcmp(argv[1], peakFlag) == 0)
  {
    const std::string which = argv[2];
    if (which == "vtk")
    {
      readWithVTK(argv[3]);
    }
    else if (!readWithNori(argv[3]))
    {
      return 2;
    }
    return nori::bench::printPeakAndExit();
  }
  const std::string path = datasetPath();
  if (!generate(path))
  {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  {
    // This block frees both datasets before the timing starts.
    vtkSmartPointer<vtkUnstructuredGrid> expected = readWithVTK(path);
    vtkSmartPointer<vtkDataSet> actual = readWithNori(path);
    std::string why;
    // A refused read leaves the reason empty here; readWithNori has already printed its own
    // message.
    if (!actual || !sameDataset(expected, actual, why))
    {
      std::fprintf(stderr, "the two readers disagree: %s\n", why.c_str());
      return 1;
    }
    std::printf("dataset: %lld points, %lld cells, %d point and %d cell arrays, same in both\n",
      static_cast<long long>(expected->GetNumberOfPoints()),
      static_cast<long long>(expected->GetNumberOfCells()),
      expected->GetPointData()->GetNumberOfArrays(), expected->GetCellData()->GetNumberOfArrays());
  }
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // These keys must match the registered names in full: changing Iterations(3) or UseRealTime
  // above means changing them too.
  const double vtk = reporter.seconds["BM_VTKPartitionedReader/iterations:3/real_time"];
  const double ours = reporter.seconds["BM_DatasetFileReaderParallel/iterations:3/real_time"];
  // The peak of this process would not do: it is a high-water mark, and the comparison above has
  // already held both datasets at once.
  const double vtkPeak = nori::bench::peakOfFreshProcess(peakFlag, "vtk", path);
  const double ourPeak = nori::bench::peakOfFreshProcess(peakFlag, "nori", path);
  std::printf("\n%d pieces, %u hardware threads\n", pieces, std::thread::hardware_concurrency());
  // The times are in seconds, so 2.0 for VTK and 0.6 for DatasetFileReader print as 2000 ms, 600
  // ms and ratio 0.300. The ratio is -1 when there is no VTK time, for example when a benchmark
  // filter left that run out.
  std::printf("read time:   VTK %.0f ms, DatasetFileReader %.0f ms, ratio %.3f (goal <= 0.35)\n",
    vtk * 1e3, ours * 1e3, vtk > 0 ? ours / vtk : -1.0);
  std::printf("peak memory: VTK %.0f MiB, DatasetFileReader %.0f MiB, ratio %.3f (goal <= 1.3)\n",
    vtkPeak / 1048576.0, ourPeak / 1048576.0, vtkPeak > 0 ? ourPeak / vtkPeak : -1.0);
  benchmark::Shutdown();
  return 0;
}
