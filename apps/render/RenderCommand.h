#pragma once

#include "FileKind.h"
#include "ToolArgs.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace nori::render
{

// What the command line of nori-render asks for.
struct RenderOptions
{
  std::string input;
  std::string output;
  app::FileKind kind = app::FileKind::Unknown; // Unknown: found from the file
  // pattern: "surface" (default) or "polar"; vtk: "field" (default when the dataset has an
  // array), "geometry", "vectors" or "cut"; network: "smith" (default), "db", "phase", "vswr" or
  // "delay".
  std::string view;
  // Network files: the parameters drawn, as S11, S21 (or S10_2 past nine ports).
  std::vector<std::string> params;
  bool log = false;
  // Patterns: the metrics drawn over the graph (half-power points, beamwidth and side-lobe level
  // on polar cuts; the peak direction on the surface), and the dynamic range in dB below the peak
  // of the log views (0: down to the weakest sample).
  bool metrics = false;
  double range = 0;
  bool normalize = false; // result charts: every curve divided by its largest value
  // Result files: the scan key column, held values per other key column, the value columns.
  std::string scan;
  std::vector<std::pair<std::string, std::vector<double>>> holds;
  std::vector<std::string> values;
  // Polar cuts: the phi values drawn (with their phi + 180 partners).
  std::vector<double> phis;
  // Datasets: the array by name or position, point data unless cells is set, and its component
  // (-1 the magnitude; used only for arrays of several components).
  std::string array;
  bool cells = false;
  int component = -1;
  bool hasOrigin = false;
  std::array<double, 3> origin = { 0, 0, 0 };
  bool hasNormal = false;
  std::array<double, 3> normal = { 0, 0, 1 };
  int width = 800;
  int height = 600;
  bool quiet = false;
};

std::string renderUsage();

// Fills OPTIONS from the arguments after the program name. False with ERROR for an unknown
// option, a missing or malformed value, or a missing FILE or -o OUT.png. HELP is set by -h.
bool parseRenderArguments(
  const std::vector<std::string>& args, RenderOptions& options, bool& help, std::string& error);

// Checks the input, finds its kind (unless named), draws it offscreen and writes the PNG.
// Returns an app::ToolExit; errors are written to standard error as "nori-render: error: ...".
int runRender(const RenderOptions& options);

} // namespace nori::render
