#pragma once

#include "DatasetSummary.h"
#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkDataSet;
class vtkMultiProcessController;

namespace nori
{

/**
 * Reads a partitioned XML file (.pvtu, .pvtp, .pvts, .pvtr, .pvti) or a multiblock file across
 * the processes of a controller: each process reads only its own share of the pieces, each
 * through DatasetFileReader (so every piece gets the same checks as a file opened alone), and
 * appends its share into one unstructured grid, or one poly data when every piece is poly data.
 * No process ever holds the whole dataset. Any other dataset file is read whole by process 0;
 * the others get an empty share.
 *
 * Host sequence, on every process: SetController, SetFileName, Update (collective); then
 * GetOutput for this process's share. Update gives the same answer on every process: when one
 * process fails, all return false with that process's message.
 */
class NORI_EXPORT DistributedDatasetReader
{
public:
  DistributedDatasetReader();
  ~DistributedDatasetReader();
  DistributedDatasetReader(const DistributedDatasetReader&) = delete;
  DistributedDatasetReader& operator=(const DistributedDatasetReader&) = delete;

  /// The processes that share the work; not owned. Null (the default) is one process alone.
  void SetController(vtkMultiProcessController* controller);

  /// The file to read; UTF-8 path.
  void SetFileName(const std::string& name);

  /// Reads this process's share; collective over the controller. False on every process when
  /// any of them failed; errorMessage then gives the first failing process's reason.
  bool Update();

  /// This process's share, owned by this reader; an empty dataset of the file's type when the
  /// process got no piece, null before a success.
  vtkDataSet* GetOutput() const;

  /// The piece files this process read, in the file's order (the file itself when it is not
  /// partitioned and this is process 0).
  const std::vector<std::string>& GetPieceFiles() const;

  /// Pieces the file names in all (1 for a file that is not partitioned).
  int GetNumberOfPieces() const;

  /// Collective: the summary of the whole dataset on process 0 (the sum of the shares' counts
  /// and tuples, the bounds of their ranges, arrays in process 0's order, which is the first
  /// piece's), this process's own summary on the others.
  DatasetSummary GlobalSummary() const;

  /// Collective: on process 0, the number of pieces each process read, in process order; empty on
  /// the others.
  std::vector<int> PiecesPerProcess() const;

  /// True when the file at PATH is a partitioned or multiblock XML file that names its pieces.
  static bool IsPartitionedFile(const std::string& path);

  /// The reason of the last failure, one line naming the file; empty after a success.
  const std::string& errorMessage() const;

  /// The pieces [FIRST, END) of process RANK of RANKS for PIECES pieces: contiguous runs whose
  /// lengths differ by at most one, the longer ones first.
  static void ShareOf(int pieces, int ranks, int rank, int& first, int& end);

private:
  bool ReadShare(std::string& error);

  vtkMultiProcessController* Controller = nullptr;
  std::string FileName;
  std::string ErrorMessage;
  std::vector<std::string> PieceFiles;
  int Pieces = 0;
  vtkSmartPointer<vtkDataSet> Output;
};

} // namespace nori
