/*
 * Reads a partitioned XML file across the processes of a controller, each process taking a
 * contiguous run of pieces and merging them into its own output. Any other file is read whole by
 * process 0 while the rest hold an empty grid. Update passes each process's result through
 * ProcessGroup::Agree and drops the local output when the agreed answer is a failure.
 * PiecesPerProcess and GlobalSummary then combine the local results with collective calls, so
 * every process must call them, in the same order. Without a controller the class acts as a single
 * process.
 */
#include "DistributedDatasetReader.h"

#include "DatasetFileReader.h"
#include "DatasetPieceMerger.h"
#include "ProcessGroup.h"
#include "XMLVTKFileChecker.h"

#include <vtkCommunicator.h>
#include <vtkDataSet.h>
#include <vtkMultiProcessController.h>
#include <vtkMultiProcessStream.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <limits>

namespace nori
{

DistributedDatasetReader::DistributedDatasetReader() = default;
DistributedDatasetReader::~DistributedDatasetReader() = default;

void DistributedDatasetReader::SetController(vtkMultiProcessController* controller)
{
  this->Controller = controller;
}

void DistributedDatasetReader::SetFileName(const std::string& name)
{
  this->FileName = name;
}

vtkDataSet* DistributedDatasetReader::GetOutput() const
{
  return this->Output;
}

const std::vector<std::string>& DistributedDatasetReader::GetPieceFiles() const
{
  return this->PieceFiles;
}

int DistributedDatasetReader::GetNumberOfPieces() const
{
  return this->Pieces;
}

const std::string& DistributedDatasetReader::errorMessage() const
{
  return this->ErrorMessage;
}

// Gives rank the half-open range [first, end); the first `extra` ranks take one piece more. 10
// pieces on 4 ranks split into 0-3, 3-6, 6-8 and 8-10. With more ranks than pieces, the surplus
// ranks get an empty range.
void DistributedDatasetReader::ShareOf(int pieces, int ranks, int rank, int& first, int& end)
{
  ranks = std::max(1, ranks);
  const int base = pieces / ranks;
  const int extra = pieces % ranks;
  first = rank * base + std::min(rank, extra);
  end = first + base + (rank < extra ? 1 : 0);
}

bool DistributedDatasetReader::Update()
{
  std::string error;
  // ReadShare reports failure by returning, so a process that can't read its share still arrives
  // at Agree, where the others are heading too.
  const bool ok = ProcessGroup::Agree(this->Controller, this->ReadShare(error), error);
  if (!ok)
  {
    this->ErrorMessage = error;
    // Applies also where the local read went well, so that no process keeps a share of a dataset
    // that failed elsewhere.
    this->Output = nullptr;
    this->PieceFiles.clear();
    return false;
  }
  this->ErrorMessage.clear();
  return true;
}

bool DistributedDatasetReader::ReadShare(std::string& error)
{
  this->PieceFiles.clear();
  this->Output = nullptr;
  const int ranks = this->Controller ? this->Controller->GetNumberOfProcesses() : 1;
  const int rank = this->Controller ? this->Controller->GetLocalProcessId() : 0;

  // Only the small summary file is checked here; each piece is checked by its own reader.
  XMLVTKFileSummary summary;
  XMLVTKCheckOptions options;
  options.CheckPieces = false;
  std::string xmlError;
  const bool xml = XMLVTKFileChecker::Check(this->FileName, xmlError, &summary, options);
  // The checker's message isn't reported, since a file that fails here may be a valid one of
  // another format; DatasetFileReader then decides and gives the reason.
  if (!xml || summary.Pieces.empty())
  {
    this->Pieces = 1;
    if (rank != 0)
    {
      this->Output = vtkSmartPointer<vtkUnstructuredGrid>::New();
      return true;
    }
    DatasetFileReader reader;
    reader.SetFileName(this->FileName);
    if (!reader.Update())
    {
      error = reader.errorMessage();
      return false;
    }
    if (!reader.GetOutput())
    {
      error = this->FileName + ": holds field data only: nothing to share";
      return false;
    }
    this->Output = reader.GetOutput();
    this->PieceFiles.push_back(this->FileName);
    return true;
  }

  this->Pieces = static_cast<int>(summary.Pieces.size());
  int first = 0;
  int end = 0;
  ShareOf(this->Pieces, ranks, rank, first, end);
  std::vector<vtkSmartPointer<vtkDataSet>> pieces;
  for (int i = first; i < end; ++i)
  {
    DatasetFileReader reader;
    // The processes already read side by side, so each uses one thread.
    reader.SetNumberOfThreads(1);
    reader.SetFileName(summary.Pieces[static_cast<std::size_t>(i)]);
    if (!reader.Update())
    {
      error = this->FileName + ": piece " + std::to_string(i) + ": " + reader.errorMessage();
      return false;
    }
    if (!reader.GetOutput())
    {
      error = this->FileName + ": piece " + std::to_string(i) + " holds field data only";
      return false;
    }
    // The smart pointer takes a reference, as the reader that owns the dataset is destroyed at the
    // end of this pass.
    pieces.emplace_back(reader.GetOutput());
    this->PieceFiles.push_back(summary.Pieces[static_cast<std::size_t>(i)]);
  }
  // Happens with more processes than pieces. The empty output gets the class Append gives the
  // others: poly data for poly data pieces, an unstructured grid for the rest.
  if (pieces.empty())
  {
    if (summary.Type == "PPolyData")
    {
      this->Output = vtkSmartPointer<vtkPolyData>::New();
    }
    else
    {
      this->Output = vtkSmartPointer<vtkUnstructuredGrid>::New();
    }
    return true;
  }
  vtkSmartPointer<vtkDataObject> merged;
  // A single piece goes through Append as well, so structured pieces become unstructured grids
  // whatever the size of the share.
  if (!DatasetPieceMerger::Append(pieces, 1, merged, error))
  {
    error = this->FileName + ": " + error;
    return false;
  }
  this->Output = vtkDataSet::SafeDownCast(merged);
  return this->Output != nullptr;
}

// Applies the same test as ReadShare, with piece checks turned off. A file the checker refuses
// also gives false.
bool DistributedDatasetReader::IsPartitionedFile(const std::string& path)
{
  XMLVTKFileSummary summary;
  XMLVTKCheckOptions options;
  options.CheckPieces = false;
  std::string error;
  return XMLVTKFileChecker::Check(path, error, &summary, options) && !summary.Pieces.empty();
}

std::vector<int> DistributedDatasetReader::PiecesPerProcess() const
{
  const int mine = static_cast<int>(this->PieceFiles.size());
  if (!this->Controller || this->Controller->GetNumberOfProcesses() < 2)
  {
    return { mine };
  }
  std::vector<int> all(static_cast<std::size_t>(this->Controller->GetNumberOfProcesses()));
  // Only process 0 receives the counts; the others return an empty list.
  this->Controller->Gather(&mine, all.data(), 1, 0);
  if (this->Controller->GetLocalProcessId() != 0)
  {
    all.clear();
  }
  return all;
}

// Sums the counts and joins the ranges over all processes. Process 0 gets the combined summary,
// limited to the arrays it has itself, and its field arrays stay local; the other processes get
// their own summary back.
DatasetSummary DistributedDatasetReader::GlobalSummary() const
{
  DatasetSummary local = DatasetSummary::Of(this->Output);
  vtkMultiProcessController* controller = this->Controller;
  if (!controller || controller->GetNumberOfProcesses() < 2)
  {
    return local;
  }
  const bool first = controller->GetLocalProcessId() == 0;
  // Process 0 names the arrays; every process adds what it has of each.
  vtkMultiProcessStream names;
  if (first)
  {
    for (const auto* list : { &local.PointArrays, &local.CellArrays })
    {
      names << static_cast<int>(list->size());
      for (const ArraySummary& a : *list)
      {
        names << a.Name;
      }
    }
  }
  controller->Broadcast(names, 0);
  // Process 0 reads its own names back from the stream, so all processes hold the same lists in
  // the same order.
  std::vector<std::vector<std::string>> wanted(2);
  for (auto& list : wanted)
  {
    int count = 0;
    names >> count;
    list.resize(static_cast<std::size_t>(count));
    for (std::string& name : list)
    {
      names >> name;
    }
  }
  // Per array: tuples; and the low end and the negated high end, for one MIN reduction.
  std::vector<vtkIdType> counts;
  std::vector<double> ends;
  counts.push_back(local.Points);
  counts.push_back(local.Cells);
  // Marks a process without a range. It loses every minimum to a real value, and survives only
  // when no process has one.
  const double none = std::numeric_limits<double>::max();
  for (std::size_t l = 0; l < 2; ++l)
  {
    const std::vector<ArraySummary>& have = l == 0 ? local.PointArrays : local.CellArrays;
    for (const std::string& name : wanted[l])
    {
      const auto found = std::find_if(
        have.begin(), have.end(), [&](const ArraySummary& a) { return a.Name == name; });
      const bool ranged = found != have.end() && found->HasRange;
      // An absent array still takes its slots, because the reductions need equally long buffers on
      // every process.
      counts.push_back(found != have.end() ? found->Tuples : 0);
      ends.push_back(ranged ? found->Range[0] : none);
      // Negating the high end turns a maximum into a minimum. Ranges 2..9 and -1..4 send (2, -9)
      // and (-1, -4); the minima -1 and -9 give -1..9.
      ends.push_back(ranged ? -found->Range[1] : none);
    }
  }
  std::vector<vtkIdType> countSums(counts.size());
  std::vector<double> endBounds(ends.size());
  controller->AllReduce(counts.data(), countSums.data(), static_cast<vtkIdType>(counts.size()),
    vtkCommunicator::SUM_OP);
  if (!ends.empty())
  {
    controller->AllReduce(
      ends.data(), endBounds.data(), static_cast<vtkIdType>(ends.size()), vtkCommunicator::MIN_OP);
  }
  if (!first)
  {
    return local;
  }
  DatasetSummary global = local;
  global.Points = countSums[0];
  global.Cells = countSums[1];
  std::size_t at = 0;
  for (std::size_t l = 0; l < 2; ++l)
  {
    std::vector<ArraySummary>& list = l == 0 ? global.PointArrays : global.CellArrays;
    for (ArraySummary& a : list)
    {
      // Process 0 supplied the names, so its arrays line up with the slots; the first two counts
      // are points and cells.
      a.Tuples = countSums[2 + at];
      a.HasRange = endBounds[2 * at] != none;
      if (a.HasRange)
      {
        a.Range[0] = endBounds[2 * at];
        a.Range[1] = -endBounds[2 * at + 1];
      }
      ++at;
    }
  }
  return global;
}

} // namespace nori
