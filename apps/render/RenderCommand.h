#pragma once

#include "DisplayOptions.h"
#include "OptionTable.h"
#include "ToolArgs.h"

#include <string>
#include <vector>

class vtkMultiProcessController;

namespace nori::render
{

// What the command line of nori-render asks for: what to show (the display options nori-viewer
// shares) and where to write it.
struct RenderOptions : app::DisplayOptions
{
  std::string input;
  std::string output;
  int width = 800;
  int height = 600;
  bool quiet = false;
  bool verbose = false; // the library's own lines on standard error
  // When set, what the picture shows is written there as JSON (nori::SceneDescription).
  std::string describe;
  // When set, the cut (--view cut) is also written there as partitioned XML poly data (.pvtp),
  // one piece per process.
  std::string saveCut;
};

// The options of nori-render, writing into OPTIONS; HELP is set by -h or --help.
app::OptionTable renderOptionTable(RenderOptions& options, bool& help);

std::string renderUsage();

// Fills OPTIONS from the arguments after the program name. False with ERROR for an unknown
// option, a missing or malformed value, or a missing FILE or -o OUT.png. HELP is set by -h.
bool parseRenderArguments(
  const std::vector<std::string>& args, RenderOptions& options, bool& help, std::string& error);

// Checks the input, finds its kind (unless named), draws it offscreen and writes the PNG.
// Returns an app::ToolExit; errors are written to standard error as "nori-render: error: ...".
// With a CONTROLLER of several processes (a run under mpirun), every process calls it: each
// reads its share of a dataset's pieces and process 0 draws and writes.
int runRender(const RenderOptions& options, vtkMultiProcessController* controller = nullptr);

} // namespace nori::render
