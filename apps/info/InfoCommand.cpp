#include "InfoCommand.h"

#include "DatasetFileReader.h"
#include "DatasetSummary.h"
#include "DistributedDatasetReader.h"
#include "FileKind.h"
#include "OptionTable.h"
#include "SmithChartDataProvider.h"
#include "TextFileParser.h"
#include "ToolArgs.h"

#ifdef NORI_HAS_NETWORK
#include "NetworkData.h"
#include "TouchstoneReader.h"
#endif

#include <QJsonArray>
#include <QJsonDocument>

#include <vtkAbstractArray.h>
#include <vtkMultiProcessController.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

namespace nori::info
{
namespace
{
using app::FileKind;
using app::fileKindName;

// The library's readers may talk on standard output; the summary owns it, so they are sent to
// standard error while they run.
class StdoutToStderr
{
public:
  StdoutToStderr()
    : Previous(std::cout.rdbuf(std::cerr.rdbuf()))
  {
  }
  ~StdoutToStderr() { std::cout.rdbuf(this->Previous); }
  StdoutToStderr(const StdoutToStderr&) = delete;
  StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
  std::streambuf* Previous;
};

QJsonValue number(double value)
{
  // JSON has no infinities or NaN.
  return std::isfinite(value) ? QJsonValue(value) : QJsonValue();
}

QJsonArray arrays(const std::vector<ArraySummary>& list)
{
  QJsonArray out;
  for (const ArraySummary& a : list)
  {
    QJsonObject entry;
    entry["name"] = QString::fromStdString(a.Name);
    entry["components"] = a.Components;
    entry["tuples"] = static_cast<double>(a.Tuples);
    if (a.HasRange)
    {
      entry["range"] = QJsonArray{ number(a.Range[0]), number(a.Range[1]) };
    }
    out.append(entry);
  }
  return out;
}

// The format, class, counts and arrays of DATA.
void addDataset(QJsonObject& summary, DatasetFileReader::Format format, const DatasetSummary& data)
{
  summary["format"] = DatasetFileReader::FormatName(format);
  summary["dataset"] = QString::fromStdString(data.ClassName);
  summary["points"] = static_cast<double>(data.Points);
  summary["cells"] = static_cast<double>(data.Cells);
  summary["point_arrays"] = arrays(data.PointArrays);
  summary["cell_arrays"] = arrays(data.CellArrays);
  summary["field_arrays"] = arrays(data.FieldArrays);
}

bool describeDataset(const std::string& path, QJsonObject& summary, std::string& error)
{
  DatasetFileReader reader;
  reader.SetFileName(path);
  if (!reader.Update())
  {
    // The reader's message starts with the path; the caller adds it again.
    error = reader.GetErrorMessage().substr(path.size() + 2);
    return false;
  }
  const DatasetFileReader::Format format = reader.GetFormat();
  const DatasetSummary data = DatasetSummary::Of(reader.GetOutputDataObject());
  summary["kind"] =
    format == DatasetFileReader::Format::STL                                               ? "stl"
    : format == DatasetFileReader::Format::PLY || format == DatasetFileReader::Format::OBJ ? "mesh"
                                                                                           : "vtk";
  addDataset(summary, format, data);
  if (reader.IsFieldDataOnly())
  {
    summary["field_data_only"] = true;
  }
  return true;
}

// The summary of a partitioned file spread over the processes of CONTROLLER.
bool describeShared(const std::string& path, QJsonObject& summary, std::string& error,
  vtkMultiProcessController* controller)
{
  DistributedDatasetReader reader;
  reader.SetController(controller);
  reader.SetFileName(path);
  if (!reader.Update())
  {
    error = reader.GetErrorMessage();
    const std::string start = path + ": ";
    if (error.compare(0, start.size(), start) == 0)
    {
      error.erase(0, start.size());
    }
    return false;
  }
  const DatasetSummary data = reader.GlobalSummary();
  const std::vector<int> pieces = reader.PiecesPerProcess();
  summary["kind"] = "vtk";
  addDataset(summary, DatasetFileReader::Format::Partitioned, data);
  summary["processes"] = controller->GetNumberOfProcesses();
  QJsonArray perProcess;
  for (int count : pieces)
  {
    perProcess.append(count);
  }
  summary["pieces_per_process"] = perProcess;
  return true;
}

QJsonArray columns(
  const QList<QString>& names, const QList<QString>& units, const QList<QList<double>>* values)
{
  QJsonArray out;
  for (int i = 0; i < names.size(); ++i)
  {
    QJsonObject column;
    column["name"] = names[i];
    column["unit"] = i < units.size() ? units[i] : QString();
    if (values && i < values->size())
    {
      const std::set<double> distinct((*values)[i].begin(), (*values)[i].end());
      column["values"] = static_cast<int>(distinct.size());
    }
    out.append(column);
  }
  return out;
}

bool describeResult(const std::string& path, QJsonObject& summary, std::string& error)
{
  TextFileParser parser;
  parser.SetFileName(QString::fromStdString(path));
  if (!parser.Update())
  {
    error = parser.getErrorMessage().toStdString();
    return false;
  }
  const QList<QList<double>> keys = parser.getEachColDataOfKey();
  summary["kind"] = "result";
  summary["rows"] = static_cast<double>(parser.getOriginalTable()->GetNumberOfRows());
  summary["keys"] = columns(parser.getEachColNameOfKey(), parser.getEachColUnitOfKey(), &keys);
  summary["values"] =
    columns(parser.getEachColNameOfValue(), parser.getEachColUnitOfValue(), nullptr);
  return true;
}

bool describeTable(
  const std::string& path, app::FileKind kind, QJsonObject& summary, std::string& error)
{
  SmithChartDataProvider provider;
  provider.setInputFilePath(QString::fromStdString(path));
  if (!provider.update())
  {
    error = "cannot be read as a table";
    return false;
  }
  QJsonArray names;
  for (const std::string& name : provider.getColumnNames())
  {
    names.append(QString::fromStdString(name));
  }
  summary["kind"] = app::fileKindName(kind);
  summary["columns"] = names;
  summary["rows"] = static_cast<double>(provider.getAllPointsOfXY()->GetNumberOfPoints());
  if (kind == app::FileKind::Pattern)
  {
    QJsonArray phis;
    for (int i = 1; i < names.size(); ++i)
    {
      const QString name = names[i].toString();
      phis.append(name.mid(name.indexOf('=') + 1).toDouble());
    }
    summary["phi"] = phis;
  }
  return true;
}

#ifdef NORI_HAS_NETWORK
bool describeNetwork(const std::string& path, QJsonObject& summary, std::string& error)
{
  TouchstoneReader reader;
  reader.SetFileName(path);
  if (!reader.Update())
  {
    // The reader says "PATH:LINE: reason" (or "PATH: reason"); the caller names the path.
    error = reader.GetErrorMessage();
    const std::string line = path + ":" + std::to_string(reader.GetErrorLine()) + ": ";
    if (reader.GetErrorLine() > 0 && error.compare(0, line.size(), line) == 0)
    {
      error = "line " + error.substr(path.size() + 1);
    }
    else if (error.compare(0, path.size() + 2, path + ": ") == 0)
    {
      error.erase(0, path.size() + 2);
    }
    return false;
  }
  const NetworkData& network = reader.GetNetwork();
  QJsonArray references;
  for (const std::complex<double>& r : network.references())
  {
    // The file format only has resistive references.
    references.append(number(r.real()));
  }
  summary["kind"] = "touchstone";
  summary["format"] = "touchstone";
  summary["version"] = network.sourceVersion();
  summary["ports"] = network.portCount();
  summary["frequencies"] = static_cast<double>(network.frequencyCount());
  // The reader refuses a file without data, so there is always a first and a last frequency.
  summary["frequency_range"] =
    QJsonArray{ number(network.frequencies().front()), number(network.frequencies().back()) };
  summary["parameter"] = parameterName(network.sourceParameter());
  summary["data_format"] = formatName(network.sourceFormat());
  summary["references"] = references;
  summary["noise_points"] = static_cast<double>(network.noise().size());
  return true;
}
#endif

void writeArrays(std::ostringstream& text, const char* label, const QJsonArray& list)
{
  for (const QJsonValue& value : list)
  {
    const QJsonObject a = value.toObject();
    text << "  " << std::left << std::setw(14) << label << std::setw(20)
         << a["name"].toString().toStdString() << std::right << std::setw(3)
         << a["components"].toInt() << " x " << std::setw(10)
         << static_cast<long long>(a["tuples"].toDouble());
    if (a.contains("range"))
    {
      const QJsonArray range = a["range"].toArray();
      text << "  [" << range[0].toDouble() << ", " << range[1].toDouble() << "]";
    }
    text << "\n";
  }
}

} // namespace

bool describeFile(const std::string& path, QJsonObject& summary, std::string& error,
  vtkMultiProcessController* controller)
{
  const bool distributed = controller && controller->GetNumberOfProcesses() > 1;
  if (distributed && DistributedDatasetReader::IsPartitionedFile(path))
  {
    StdoutToStderr quiet;
    return describeShared(path, summary, error, controller);
  }
  if (distributed && controller->GetLocalProcessId() != 0)
  {
    // Process 0 describes any other file alone.
    return true;
  }
  if (!app::checkInputFile(path, error))
  {
    // checkInputFile names the path itself; keep only the reason.
    const std::size_t at = error.find(path);
    if (at != std::string::npos)
    {
      error.erase(at, path.size());
    }
    while (!error.empty() && (error[0] == ':' || error[0] == ' '))
    {
      error.erase(0, 1);
    }
    return false;
  }
  StdoutToStderr quiet;
  const app::FileKind kind = app::detectFileKind(path, error);
  switch (kind)
  {
    case app::FileKind::VTKDataset:
    case app::FileKind::Mesh:
    case app::FileKind::STL:
      return describeDataset(path, summary, error);
    case app::FileKind::Result:
      return describeResult(path, summary, error);
    case app::FileKind::Pattern:
    case app::FileKind::Smith:
      return describeTable(path, kind, summary, error);
    case app::FileKind::Network:
#ifdef NORI_HAS_NETWORK
      return describeNetwork(path, summary, error);
#else
      error = "a network parameter file, and this build has no network reader";
      return false;
#endif
    case app::FileKind::Unknown:
      break;
  }
  error = "not a file nori-info knows (a VTK dataset, mesh, STL, result, pattern, Smith or "
          "network parameter file)";
  return false;
}

std::string formatSummary(const QJsonObject& summary)
{
  // A dataset's arrays get a line each; every other field is one "key: value" line, aligned on
  // the longest key.
  const auto isDatasetArrays = [](const QString& key)
  { return key == "point_arrays" || key == "cell_arrays" || key == "field_arrays"; };
  int width = 10;
  for (auto it = summary.begin(); it != summary.end(); ++it)
  {
    if (!isDatasetArrays(it.key()))
    {
      width = std::max(width, static_cast<int>(it.key().size()) + 1);
    }
  }
  const auto field = [&](std::ostringstream& text, const QString& key, const std::string& value)
  { text << std::left << std::setw(width) << (key.toStdString() + ":") << " " << value << "\n"; };
  std::ostringstream text;
  for (auto it = summary.begin(); it != summary.end(); ++it)
  {
    if (it.value().isArray())
    {
      continue;
    }
    field(text, it.key(),
      it.value().isString() ? it.value().toString().toStdString()
                            : QJsonDocument(QJsonArray{ it.value() })
                                .toJson(QJsonDocument::Compact)
                                .mid(1)
                                .chopped(1)
                                .toStdString());
  }
  writeArrays(text, "point array", summary["point_arrays"].toArray());
  writeArrays(text, "cell array", summary["cell_arrays"].toArray());
  writeArrays(text, "field array", summary["field_arrays"].toArray());
  for (auto it = summary.begin(); it != summary.end(); ++it)
  {
    if (it.value().isArray() && !isDatasetArrays(it.key()))
    {
      field(text, it.key(),
        QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact).toStdString());
    }
  }
  return text.str();
}

int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
  vtkMultiProcessController* controller)
{
  const char* usage = "usage: nori-info FILE [--json]\n";
  if (args.size() == 1 && args[0] == "--version")
  {
    out << app::versionLine("nori-info");
    return app::ExitOk;
  }
  bool json = false;
  bool help = false;
  app::OptionTable table;
  table.flag("--json", "", "one JSON object instead of the table", json);
  table.flag("--help", "-h", "this text", help);
  table.add({ "--version", "", "", "the version", nullptr });
  std::vector<std::string> files;
  std::string error;
  if (!table.parse(args, files, error))
  {
    err << "nori-info: error: " << error << "\n" << usage;
    return app::ExitUsage;
  }
  if (help)
  {
    out << usage
        << "Prints what FILE holds: its kind (vtk, mesh, stl, result, pattern, smith,\n"
           "touchstone) and, for datasets, the format, VTK class, point and cell counts and\n"
           "every point, cell and field array with its components, tuples and range (of the\n"
           "values, or of the magnitude for several components); for network parameter files\n"
           "(.sNp, version 1 or 2) the version, ports, frequency count and range in hertz,\n"
           "parameter (S, Y, Z, H, G), data format (RI, MA, DB), reference impedance of each\n"
           "port in ohms and the number of noise points. Needs no display.\n"
           "\n"
           "options:\n"
        << table.describe(14);
    return app::ExitOk;
  }
  if (files.size() > 1)
  {
    err << "nori-info: error: one FILE only\n" << usage;
    return app::ExitUsage;
  }
  if (files.empty())
  {
    err << "nori-info: error: no FILE\n" << usage;
    return app::ExitUsage;
  }
  const std::string& file = files.front();
  QJsonObject summary;
  if (!describeFile(file, summary, error, controller))
  {
    err << "nori-info: error: " << file << ": " << error << "\n";
    return app::ExitError;
  }
  if (json)
  {
    out << QJsonDocument(summary).toJson(QJsonDocument::Compact).toStdString() << "\n";
  }
  else
  {
    out << formatSummary(summary);
  }
  return app::ExitOk;
}

} // namespace nori::info
