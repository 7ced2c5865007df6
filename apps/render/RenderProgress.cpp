/*
 * Prints a line at the start and end of each stage and percentage lines in between, all through
 * app::LibraryOutput::programOut(), and prints nothing when quiet. begin() stores the stage's name
 * and start time for end() to read back, so stages follow one another and do not nest. watch()
 * attaches an observer that prints on its own while a VTK algorithm runs.
 */
#include "RenderProgress.h"

#include "LibraryOutput.h"

#include <vtkAlgorithm.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <cmath>
#include <cstdio>
#include <iostream>

namespace nori::render
{
namespace
{
class ProgressLines : public vtkCommand
{
public:
  static ProgressLines* New() { return new ProgressLines; }
  vtkBaseTypeMacro(ProgressLines, vtkCommand);

  std::string Label;

  void Execute(vtkObject*, unsigned long event, void* data) override
  {
    if (event == vtkCommand::StartEvent)
    {
      // An algorithm may run again, so each start lets the percentages be printed afresh.
      this->Printed = 0;
      return;
    }
    if (event != vtkCommand::ProgressEvent || !data)
    {
      return;
    }
    // Whole tenths only, and each once: a reader reports far more often than a terminal needs.
    const int tenth = static_cast<int>(std::floor(*static_cast<double*>(data) * 10.0 + 1e-9));
    // A jump from 0.1 to 0.45 gives 4.5, floored to 4, and prints 40% alone.
    if (tenth > this->Printed && tenth <= 10)
    {
      this->Printed = tenth;
      app::LibraryOutput::programOut()
        << "  " << this->Label << " " << tenth * 10 << "%" << std::endl;
    }
  }

private:
  int Printed = 0;
};
} // namespace

RenderProgress::RenderProgress(bool quiet)
  : Quiet(quiet)
{
}

void RenderProgress::begin(const std::string& stage)
{
  this->Stage = stage;
  this->Start = std::chrono::steady_clock::now();
  if (!this->Quiet)
  {
    app::LibraryOutput::programOut() << "nori-render: " << stage << " ..." << std::endl;
  }
}

void RenderProgress::end()
{
  const double seconds =
    std::chrono::duration<double>(std::chrono::steady_clock::now() - this->Start).count();
  if (!this->Quiet)
  {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", seconds);
    app::LibraryOutput::programOut()
      << "nori-render: " << this->Stage << " done in " << text << " s" << std::endl;
  }
}

void RenderProgress::watch(vtkAlgorithm* algorithm, const std::string& label)
{
  if (this->Quiet || !algorithm)
  {
    return;
  }
  vtkNew<ProgressLines> lines;
  lines->Label = label;
  algorithm->AddObserver(vtkCommand::StartEvent, lines);
  // The algorithm's references keep the observer alive after lines goes out of scope.
  algorithm->AddObserver(vtkCommand::ProgressEvent, lines);
}

} // namespace nori::render
