#include "DistributedDatasetReader.h"

#include "DatasetFileReader.h"
#include "DatasetPieceMerger.h"
#include "ProcessGroup.h"
#include "XMLVTKFileChecker.h"

#include <vtkDataSet.h>
#include <vtkMultiProcessController.h>
#include <vtkPolyData.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>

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

const std::string& DistributedDatasetReader::GetErrorMessage() const
{
  return this->ErrorMessage;
}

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
  const bool ok = ProcessGroup::Agree(this->Controller, this->ReadShare(error), error);
  if (!ok)
  {
    this->ErrorMessage = error;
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
      error = reader.GetErrorMessage();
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
    reader.SetNumberOfThreads(1);
    reader.SetFileName(summary.Pieces[static_cast<std::size_t>(i)]);
    if (!reader.Update())
    {
      error = this->FileName + ": piece " + std::to_string(i) + ": " + reader.GetErrorMessage();
      return false;
    }
    if (!reader.GetOutput())
    {
      error = this->FileName + ": piece " + std::to_string(i) + " holds field data only";
      return false;
    }
    pieces.emplace_back(reader.GetOutput());
    this->PieceFiles.push_back(summary.Pieces[static_cast<std::size_t>(i)]);
  }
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
  if (!DatasetPieceMerger::Append(pieces, 1, merged, error))
  {
    error = this->FileName + ": " + error;
    return false;
  }
  this->Output = vtkDataSet::SafeDownCast(merged);
  return this->Output != nullptr;
}

} // namespace nori
