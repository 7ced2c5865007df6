#pragma once

#include <QJsonObject>

#include <string>
#include <vector>

namespace nori::info
{

// The summary of the file at PATH: "kind" first, then what that kind holds (a VTK dataset's
// format, class, counts and arrays; a table's columns; a network file's ports, frequencies and
// references). False with ERROR (the reason, without the path) when the file is of no known
// kind or its reader refuses it.
bool describeFile(const std::string& path, QJsonObject& summary, std::string& error);

// The summary as an aligned, human-readable table.
std::string formatSummary(const QJsonObject& summary);

// nori-info's command line after the program name: FILE [--json], --help, --version. Returns the
// exit status; results on OUT, messages and errors on ERR.
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nori::info
