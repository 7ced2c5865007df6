#pragma once

#include <QJsonObject>

#include <string>
#include <vector>

class vtkMultiProcessController;

namespace nori::info
{

// The summary of the file at PATH: "kind" first, then what that kind holds (a VTK dataset's
// format, class, counts and arrays; a table's columns; a network file's ports, frequencies and
// references). False with ERROR (the reason, without the path) when the file is of no known
// kind or its reader refuses it; LINE, when given, gets the 1-based line of a network file's
// refusal (0 without one), which the error line shows as "PATH:LINE: reason" like nori-network.
// OPTIONLINE, when given, is the option line of a network file that has none. With a CONTROLLER
// of several processes (a run under mpirun), every process calls it: each reads its share of a
// partitioned file's pieces, and process 0's summary is the whole dataset's, with "processes"
// and "pieces_per_process" added. Other files are read by process 0 alone.
bool describeFile(const std::string& path, QJsonObject& summary, std::string& error,
  int* line = nullptr, const std::string* optionLine = nullptr,
  vtkMultiProcessController* controller = nullptr);

// The summary as an aligned, human-readable table.
std::string formatSummary(const QJsonObject& summary);

// nori-info's command line after the program name: FILE [--json], --help, --version. Returns the
// exit status; results on OUT, messages and errors on ERR.
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
  vtkMultiProcessController* controller = nullptr);

} // namespace nori::info
