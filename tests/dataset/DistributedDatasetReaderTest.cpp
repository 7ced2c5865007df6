// DistributedDatasetReader in a single process (no controller): the share split, and a share that
// is the whole file, read the same as DatasetFileReader reads it. The runs over several processes
// are in tests/render/NoriMpiTest.cpp.
#include "DistributedDatasetReader.h"
#include "DatasetFileReader.h"
#include "DatasetSummary.h"
#include "TempDir.h"

#include <vtkAppendFilter.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkExtractUnstructuredGridPiece.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointDataToCellData.h>
#include <vtkXMLPUnstructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

struct ShareCase
{
  int pieces;
  int ranks;
  std::vector<std::pair<int, int>> expected; // [first, end) of each rank, counted by hand
};

class ShareOf : public ::testing::TestWithParam<ShareCase>
{
};

TEST_P(ShareOf, ContiguousRunsLongerFirst)
{
  const ShareCase& c = GetParam();
  ASSERT_EQ(static_cast<int>(c.expected.size()), c.ranks);
  for (int rank = 0; rank < c.ranks; ++rank)
  {
    int first = -1;
    int end = -1;
    nori::DistributedDatasetReader::ShareOf(c.pieces, c.ranks, rank, first, end);
    EXPECT_EQ(first, c.expected[static_cast<std::size_t>(rank)].first) << "rank " << rank;
    EXPECT_EQ(end, c.expected[static_cast<std::size_t>(rank)].second) << "rank " << rank;
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, ShareOf,
  ::testing::Values(ShareCase{ 7, 3, { { 0, 3 }, { 3, 5 }, { 5, 7 } } },
    ShareCase{ 6, 3, { { 0, 2 }, { 2, 4 }, { 4, 6 } } },
    ShareCase{ 2, 3, { { 0, 1 }, { 1, 2 }, { 2, 2 } } }, ShareCase{ 1, 1, { { 0, 1 } } },
    ShareCase{
      8, 8, { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 }, { 7, 8 } } }));

// A cube of 6^3 hexahedra with a point array "p" (x + 10 y + 100 z) and its cell averages,
// written as PIECES pieces by VTK's partitioned writer, or as one .vtu when PIECES is 0.
std::string writeCube(const nori::test::TempDir& folder, const std::string& name, int pieces)
{
  vtkNew<vtkImageData> grid;
  grid->SetDimensions(7, 7, 7);
  vtkNew<vtkDoubleArray> values;
  values->SetName("p");
  for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
  {
    double x[3];
    grid->GetPoint(i, x);
    values->InsertNextValue(x[0] + 10 * x[1] + 100 * x[2]);
  }
  grid->GetPointData()->AddArray(values);
  vtkNew<vtkPointDataToCellData> cells;
  cells->SetInputData(grid);
  cells->PassPointDataOn();
  vtkNew<vtkAppendFilter> unstructured;
  unstructured->SetInputConnection(cells->GetOutputPort());
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  if (pieces == 0)
  {
    vtkNew<vtkXMLUnstructuredGridWriter> writer;
    writer->SetInputConnection(unstructured->GetOutputPort());
    writer->SetFileName(path.c_str());
    EXPECT_EQ(writer->Write(), 1);
    return path;
  }
  vtkNew<vtkExtractUnstructuredGridPiece> split;
  split->SetInputConnection(unstructured->GetOutputPort());
  vtkNew<vtkXMLPUnstructuredGridWriter> writer;
  writer->SetInputConnection(split->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->SetNumberOfPieces(pieces);
  writer->SetStartPiece(0);
  writer->SetEndPiece(pieces - 1);
  EXPECT_EQ(writer->Write(), 1);
  return path;
}

void expectSameSummary(const nori::DatasetSummary& a, const nori::DatasetSummary& b)
{
  EXPECT_EQ(a.ClassName, b.ClassName);
  EXPECT_EQ(a.Points, b.Points);
  EXPECT_EQ(a.Cells, b.Cells);
  for (const auto& lists : { std::make_pair(&a.PointArrays, &b.PointArrays),
         std::make_pair(&a.CellArrays, &b.CellArrays) })
  {
    ASSERT_EQ(lists.first->size(), lists.second->size());
    for (std::size_t i = 0; i < lists.first->size(); ++i)
    {
      const nori::ArraySummary& x = (*lists.first)[i];
      const nori::ArraySummary& y = (*lists.second)[i];
      EXPECT_EQ(x.Name, y.Name);
      EXPECT_EQ(x.Components, y.Components);
      EXPECT_EQ(x.Tuples, y.Tuples);
      EXPECT_EQ(x.HasRange, y.HasRange);
      EXPECT_DOUBLE_EQ(x.Range[0], y.Range[0]);
      EXPECT_DOUBLE_EQ(x.Range[1], y.Range[1]);
    }
  }
}

struct FileCase
{
  const char* name;
  int pieces; // 0: one serial .vtu
};

class AloneReads : public ::testing::TestWithParam<FileCase>
{
};

// Alone, the share is the whole file, read and merged as DatasetFileReader does it.
TEST_P(AloneReads, TheWholeFileAsDatasetFileReaderDoes)
{
  const FileCase& c = GetParam();
  nori::test::TempDir folder;
  const std::string path = writeCube(folder, c.name, c.pieces);
  nori::DistributedDatasetReader shared;
  shared.SetFileName(path);
  ASSERT_TRUE(shared.Update()) << shared.errorMessage();
  nori::DatasetFileReader whole;
  whole.SetFileName(path);
  ASSERT_TRUE(whole.Update()) << whole.errorMessage();
  ASSERT_NE(shared.GetOutput(), nullptr);
  EXPECT_EQ(shared.GetNumberOfPieces(), c.pieces == 0 ? 1 : c.pieces);
  EXPECT_EQ(static_cast<int>(shared.GetPieceFiles().size()), c.pieces == 0 ? 1 : c.pieces);
  EXPECT_EQ(shared.PiecesPerProcess(), std::vector<int>{ c.pieces == 0 ? 1 : c.pieces });
  // 6^3 cells; the pieces repeat the points on the faces they share, as the merge keeps them.
  EXPECT_EQ(shared.GetOutput()->GetNumberOfCells(), 216);
  expectSameSummary(nori::DatasetSummary::Of(whole.GetOutput()), shared.GlobalSummary());
  const nori::DatasetSummary summary = shared.GlobalSummary();
  ASSERT_EQ(summary.PointArrays.size(), 1u);
  // p = x + 10 y + 100 z over 0..6 on each axis.
  EXPECT_DOUBLE_EQ(summary.PointArrays[0].Range[0], 0);
  EXPECT_DOUBLE_EQ(summary.PointArrays[0].Range[1], 666);
  EXPECT_EQ(nori::DistributedDatasetReader::IsPartitionedFile(path), c.pieces > 0);
}

INSTANTIATE_TEST_SUITE_P(Files, AloneReads,
  ::testing::Values(
    FileCase{ "serial.vtu", 0 }, FileCase{ "one.pvtu", 1 }, FileCase{ "four.pvtu", 4 }),
  [](const ::testing::TestParamInfo<FileCase>& info)
  { return std::to_string(info.param.pieces) + "pieces"; });

// A piece refused by its check fails the read, naming the file and the piece; the earlier
// output is dropped.
TEST(DistributedDatasetReaderErrors, AMissingOrBrokenPieceNamesThePiece)
{
  nori::test::TempDir folder;
  const std::string path = writeCube(folder, "cube.pvtu", 3);
  nori::DistributedDatasetReader reader;
  reader.SetFileName(path);
  ASSERT_TRUE(reader.Update());
  QFile piece(folder.filePath("cube_2.vtu"));
  ASSERT_TRUE(piece.open(QIODevice::ReadWrite));
  ASSERT_TRUE(piece.resize(piece.size() / 3));
  piece.close();
  EXPECT_FALSE(reader.Update());
  EXPECT_EQ(reader.GetOutput(), nullptr);
  EXPECT_EQ(reader.errorMessage().rfind(path + ": piece 2: ", 0), 0u) << reader.errorMessage();

  reader.SetFileName(folder.filePath("none.pvtu").toStdString());
  EXPECT_FALSE(reader.Update());
  EXPECT_FALSE(reader.errorMessage().empty());
}

} // namespace
