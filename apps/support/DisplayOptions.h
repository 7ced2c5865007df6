#pragma once

// What a host is asked to show of a file: the display options nori-render and nori-viewer take
// from one table, and the one check of which of them apply to a kind of file.

#include "FileKindDetector.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace nori::app
{

class OptionTable;

struct DisplayOptions
{
  FileKind kind = FileKind::Unknown; // Unknown: found from the file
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
  bool normalize = false; // result charts: every curve to its peak (dB minus it, linear over it)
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
  // An openEMS frequency-domain dump (NAME_f=F_abs.vtr with its _arg.vtr): the real field at
  // this phase in degrees (OpenEmsFieldDump).
  bool hasPhase = false;
  double phase = 0;
};

// Adds --kind, --log, --metrics, --range, --view, --param, --scan, --hold, --value, --normalize,
// --phi, --array, --cells, --component, --origin, --normal and --phase, each writing into OPTIONS
// (which must outlive TABLE's parse).
void addDisplayOptions(OptionTable& table, DisplayOptions& options);

// After the parse: --origin or --normal without --view means the cut view; a zero normal is
// refused. False with ERROR, a command-line error.
bool completeDisplayOptions(DisplayOptions& options, std::string& error);

// Whether every option given applies to files of KIND (e.g. "--param applies to network files
// only"). False with ERROR, a command-line error.
bool checkDisplayOptions(FileKind kind, const DisplayOptions& options, std::string& error);

/// The kind of view a file of KIND opens in with --view VIEW: a solver's far field is drawn as a
/// pattern table, an openEMS port and (with a network view) a NEC-2 output's impedance sweep as
/// a network; every other kind as itself.
FileKind displayedAs(FileKind kind, const std::string& view);

// The display options OPTIONS sets, by name ("--phi", "--log", ...), in the table's order; a
// host that honours only some of them refuses the others.
std::vector<std::string> givenDisplayOptions(const DisplayOptions& options);

} // namespace nori::app
