/*
 * Starts MPI through VTK when the launcher's environment reports at least two processes, and
 * otherwise leaves the controller null, which the getters answer as rank 0 of 1. The constructor
 * and destructor bracket the MPI session, so collective calls such as Agree belong between them.
 */
#include "ProcessGroup.h"

#include <vtkCommunicator.h>
#include <vtkMPIController.h>

#include <cstdlib>

namespace nori
{

int ProcessGroup::LaunchedSize()
{
  // Open MPI's launcher, then the process-management interface of the others.
  for (const char* name : { "OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_SIZE" })
  {
    if (const char* value = std::getenv(name))
    {
      const int size = std::atoi(value);
      if (size > 0)
      {
        return size;
      }
    }
  }
  return 1;
}

ProcessGroup::ProcessGroup(int* argc, char*** argv)
{
  if (LaunchedSize() < 2)
  {
    return;
  }
  this->Controller = vtkSmartPointer<vtkMPIController>::New();
  this->Controller->Initialize(argc, argv);
  vtkMultiProcessController::SetGlobalController(this->Controller);
}

ProcessGroup::~ProcessGroup()
{
  if (this->Controller)
  {
    // Cleared while the controller still exists, so VTK's global pointer does not outlive it.
    vtkMultiProcessController::SetGlobalController(nullptr);
    this->Controller->Finalize();
  }
}

vtkMultiProcessController* ProcessGroup::GetController() const
{
  return this->Controller;
}

int ProcessGroup::GetRank() const
{
  return this->Controller ? this->Controller->GetLocalProcessId() : 0;
}

int ProcessGroup::GetSize() const
{
  return this->Controller ? this->Controller->GetNumberOfProcesses() : 1;
}

bool ProcessGroup::Agree(vtkMultiProcessController* controller, bool ok, std::string& error)
{
  if (!controller || controller->GetNumberOfProcesses() < 2)
  {
    return ok;
  }
  const int size = controller->GetNumberOfProcesses();
  // A failing process offers its rank and a succeeding one SIZE, which is no rank, so the minimum
  // is the lowest failing rank. With four processes where 1 and 3 fail, the values 4, 1, 4, 3 give
  // 1.
  const int mine = ok ? size : controller->GetLocalProcessId();
  int failed = size;
  controller->AllReduce(&mine, &failed, 1, vtkCommunicator::MIN_OP);
  if (failed == size)
  {
    return true;
  }
  // The length goes first because the receivers must size their buffers before the text arrives.
  // On the other processes the local length is overwritten.
  int length = static_cast<int>(error.size());
  controller->Broadcast(&length, 1, failed);
  std::string message(static_cast<std::size_t>(length), '\0');
  if (controller->GetLocalProcessId() == failed)
  {
    message = error;
  }
  if (length > 0)
  {
    controller->Broadcast(&message[0], length, failed);
  }
  error = message;
  return false;
}

} // namespace nori
