#pragma once

#include <chrono>
#include <string>

class vtkAlgorithm;

namespace nori::render
{

// Terminal progress of nori-render: one line when a stage starts and one with its time when it
// ends, and percentage lines from the VTK algorithms that report progress while they run.
class RenderProgress
{
public:
  explicit RenderProgress(bool quiet);

  void begin(const std::string& stage);
  // Ends the current stage with its time in seconds.
  void end();

  // Prints LABEL and the percentage each time ALGORITHM's progress passes another tenth. The
  // observer is removed when ALGORITHM dies; the RenderProgress must outlive the algorithm's run.
  void watch(vtkAlgorithm* algorithm, const std::string& label);

  bool quiet() const { return this->Quiet; }

private:
  bool Quiet;
  std::string Stage;
  std::chrono::steady_clock::time_point Start;
};

} // namespace nori::render
