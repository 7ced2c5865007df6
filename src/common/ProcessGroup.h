#pragma once

#include "noriExport.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkMultiProcessController;
class vtkMPIController;

namespace nori
{

/**
 * The processes a program was started in. Under mpirun (or any MPI launcher that says how many
 * processes it started) with more than one process, it starts MPI through VTK's
 * vtkMPIController and makes it VTK's global controller; a program started alone runs without
 * MPI, exactly as it would without this class. A tool makes one at the top of main and keeps it
 * until it returns.
 */
class NORI_EXPORT ProcessGroup
{
public:
  /// ARGC and ARGV of main; MPI may take its own arguments out of them.
  ProcessGroup(int* argc, char*** argv);
  /// Ends MPI when it was started here.
  ~ProcessGroup();
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  /// The controller of the group; null for a process alone. Owned by this object.
  vtkMultiProcessController* GetController() const;
  /// This process's rank, 0 when alone.
  int GetRank() const;
  /// Processes in the group, 1 when alone.
  int GetSize() const;

  /// Processes the launcher says it started (its environment); 1 when none says so.
  static int LaunchedSize();

  /// Collective over CONTROLLER: true on every process when OK is true on every one; otherwise
  /// false everywhere, with ERROR the message of the lowest failing process. A null controller
  /// gives OK.
  static bool Agree(vtkMultiProcessController* controller, bool ok, std::string& error);

private:
  vtkSmartPointer<vtkMPIController> Controller;
};

} // namespace nori
