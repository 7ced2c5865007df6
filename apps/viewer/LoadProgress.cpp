// Progress and cancelling of a file read in the viewer's worker thread.
#include "LoadProgress.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>

#include <algorithm>

namespace nori::viewer
{

// Turns VTK progress events into a Qt percentage signal and carries a cancel request the other
// way. One callback observer serves the watched algorithms: watch() attaches it, onProgress() runs
// in whichever thread executes the algorithm, and cancel() merely sets an atomic flag that the
// next progress event acts on. Watched holds bare pointers, so a delete event must prune it before
// the destructor detaches the observer from what remains.
LoadProgress::LoadProgress(QObject* parent)
  : QObject(parent)
  , Callback(vtkCallbackCommand::New())
{
  this->Callback->SetCallback(&LoadProgress::onProgress);
  this->Callback->SetClientData(this);
}

LoadProgress::~LoadProgress()
{
  for (vtkAlgorithm* algorithm : this->Watched)
  {
    algorithm->RemoveObserver(this->Callback);
  }
  this->Callback->Delete();
}

void LoadProgress::watch(vtkAlgorithm* algorithm)
{
  // A second observer on the same algorithm would report each step twice.
  if (!algorithm ||
      std::find(this->Watched.begin(), this->Watched.end(), algorithm) != this->Watched.end())
  {
    return;
  }
  algorithm->AddObserver(vtkCommand::ProgressEvent, this->Callback);
  algorithm->AddObserver(vtkCommand::DeleteEvent, this->Callback);
  this->Watched.push_back(algorithm);
}

void LoadProgress::report(int percent)
{
  Q_EMIT this->progressed(std::max(0, std::min(100, percent)));
}

void LoadProgress::cancel()
{
  this->Cancelled = true;
}

void LoadProgress::onProgress(vtkObject* caller, unsigned long event, void* self, void* data)
{
  auto* progress = static_cast<LoadProgress*>(self);
  auto* algorithm = static_cast<vtkAlgorithm*>(caller);
  if (event == vtkCommand::DeleteEvent)
  {
    auto& watched = progress->Watched;
    watched.erase(std::remove(watched.begin(), watched.end(), algorithm), watched.end());
    return;
  }
  if (progress->cancelled())
  {
    algorithm->SetAbortExecute(1);
  }
  // VTK gives a fraction, so 0.425 becomes 42.
  progress->report(static_cast<int>(100 * *static_cast<double*>(data)));
}

} // namespace nori::viewer
