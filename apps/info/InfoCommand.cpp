/*
 * Builds a JSON summary of one input file and prints it as JSON or as aligned text. runInfo parses
 * the arguments and calls describeFile, which checks the input, finds its kind and hands over to
 * the describe function for that kind. Those functions let a reader load the file first and fill
 * the shared QJsonObject only once the read has succeeded; otherwise they return false with a
 * reason that runInfo prints after the path. With several processes, a partitioned file is read by
 * all of them together. formatSummary works from the finished object alone, so a key added by a
 * describe function shows up in both outputs.
 */
#include "InfoCommand.h"

#include "DatasetFileReader.h"
#include "DatasetSummary.h"
#include "DistributedDatasetReader.h"
#include "FileKindDetector.h"
#include "LibraryOutput.h"
#include "OptionTable.h"
#include "PhiTitle.h"
#include "SmithChartDataProvider.h"
#include "TextFileParser.h"
#include "ToolArgs.h"

#include "NecOutputReader.h"
#include "NetworkData.h"
#include "NetworkFileReader.h"
#include "OpenEmsPortReader.h"
#include "SolverPatterns.h"
#include "TouchstoneReader.h"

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
using nori::FileKind;

// A non-finite value becomes a JSON null instead of being dropped, so arrays keep their length and
// positions: a range from 0 to infinity is written as [0,null].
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
    // Counts are stored as double, the number type of JSON, which holds whole numbers exactly up
    // to 2^53.
    entry["tuples"] = static_cast<double>(a.Tuples);
    // The key is left out when there is no range, and writeArrays tests for its presence before it
    // prints the brackets.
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
    error = reader.errorMessage().substr(path.size() + 2);
    return false;
  }
  const DatasetFileReader::Format format = reader.GetFormat();
  const DatasetSummary data = DatasetSummary::Of(reader.GetOutputDataObject());
  // STL gets a kind of its own, PLY and OBJ share "mesh", and every other format the reader
  // reports counts as "vtk". The exact format still goes into "format" through addDataset.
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
    error = reader.errorMessage();
    // The prefix is removed only when it is really there, so a message that does not start with
    // the path is passed on whole.
    const std::string start = path + ": ";
    if (error.compare(0, start.size(), start) == 0)
    {
      error.erase(0, start.size());
    }
    return false;
  }
  // The figures cover the whole dataset, not this process's share. The format is given as
  // Partitioned outright, because describeFile comes here only for partitioned files.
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

// Describes columns by position: names, units and values at the same index belong together. VALUES
// may be null, in which case no count of distinct values is written, as for the value columns of a
// result file.
QJsonArray columns(
  const QList<QString>& names, const QList<QString>& units, const QList<QList<double>>* values)
{
  QJsonArray out;
  for (int i = 0; i < names.size(); ++i)
  {
    QJsonObject column;
    column["name"] = names[i];
    // The unit list may be shorter than the name list; a column without a unit gets an empty
    // string, so the "unit" key is present in every entry.
    column["unit"] = i < units.size() ? units[i] : QString();
    if (values && i < values->size())
    {
      // The set drops repeats, so the number is that of distinct key values, not of rows: 0, 90,
      // 0, 90 gives 2. Values count as equal only when they are exactly equal as doubles.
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
  // One list per key column, in the column order of the file, which columns() relies on to match
  // values to names.
  const QList<QList<double>> keys = parser.getEachColDataOfKey();
  summary["kind"] = "result";
  summary["rows"] = static_cast<double>(parser.getOriginalTable()->GetNumberOfRows());
  summary["keys"] = columns(parser.getEachColNameOfKey(), parser.getEachColUnitOfKey(), &keys);
  summary["values"] =
    columns(parser.getEachColNameOfValue(), parser.getEachColUnitOfValue(), nullptr);
  return true;
}

bool describeTable(
  const std::string& path, nori::FileKind kind, QJsonObject& summary, std::string& error)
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
  summary["kind"] = FileKindDetector::Name(kind);
  summary["columns"] = names;
  summary["rows"] = static_cast<double>(provider.getAllPointsOfXY()->GetNumberOfPoints());
  // Only a pattern table has an angle in its column titles; a Smith table shares the rest of this
  // function and gets no "phi" key.
  if (kind == nori::FileKind::Pattern)
  {
    QJsonArray phis;
    // Starts at 1 because the first column holds the theta angles. The remaining titles carry the
    // phi of their column, so "phi" has one entry fewer than "columns".
    for (int i = 1; i < names.size(); ++i)
    {
      double phi = 0;
      PhiTitle::Read(names[i].toString().toStdString(), phi);
      phis.append(phi);
    }
    summary["phi"] = phis;
  }
  return true;
}

bool describeNetwork(const std::string& path, QJsonObject& summary, std::string& error, int* line,
  const std::string* optionLine)
{
  TouchstoneReader reader;
  reader.SetFileName(path);
  if (optionLine)
  {
    reader.SetOptionLine(*optionLine);
  }
  if (!reader.Update())
  {
    // The reader says "PATH:LINE: reason" (or "PATH: reason"); the caller names the path and
    // the line.
    error = reader.errorMessage();
    const std::string prefix =
      path + (reader.GetErrorLine() > 0 ? ":" + std::to_string(reader.GetErrorLine()) : "") + ": ";
    if (error.compare(0, prefix.size(), prefix) == 0)
    {
      error.erase(0, prefix.size());
    }
    if (line)
    {
      *line = reader.GetErrorLine();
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
  // The impedance keys are written only for a file that has references per frequency; the plain
  // "references" key is present either way.
  if (!network.frequencyReferences().empty())
  {
    // The solver's port impedances (re, im) of the first and the last frequency.
    const auto impedances = [](const std::vector<std::complex<double>>& list)
    {
      QJsonArray out;
      for (const std::complex<double>& z : list)
      {
        out.append(QJsonArray{ number(z.real()), number(z.imag()) });
      }
      return out;
    };
    summary["port_impedances_first"] = impedances(network.referencesAt(0));
    // The index of the last frequency is the count minus one, which needs at least one frequency.
    // With a single frequency, both impedance keys show the same values.
    summary["port_impedances_last"] =
      impedances(network.referencesAt(network.frequencyCount() - 1));
  }
  if (!network.modes().empty())
  {
    QJsonArray modes;
    for (int k = 0; k < network.portCount(); ++k)
    {
      modes.append(QString::fromStdString(network.portLabel(k)));
    }
    summary["modes"] = modes;
  }
  return true;
}

// A reader's "PATH:LINE: reason" or "PATH: reason" without the path, which the caller names.
std::string withoutPath(const std::string& message, const std::string& path)
{
  // Compares the path together with its colon, so a message that merely begins with similar text
  // stays untouched. A message shorter than that simply compares as different.
  if (message.compare(0, path.size() + 1, path + ":") != 0)
  {
    return message;
  }
  std::string rest = message.substr(path.size() + 1);
  if (!rest.empty() && rest[0] == ' ')
  {
    return rest.substr(1);
  }
  return "line " + rest;
}

// Smallest and largest value, whatever the order of the list. The list must not be empty, since
// both iterators are dereferenced without a check.
QJsonArray rangeOf(const std::vector<double>& hertz)
{
  const auto [low, high] = std::minmax_element(hertz.begin(), hertz.end());
  return QJsonArray{ number(*low), number(*high) };
}

// A NEC-2 output or an openEMS far field: its frequencies and patterns, the first pattern's
// grid and the solver's own directivity figures.
bool describeSolverPatterns(
  const std::string& path, nori::FileKind kind, QJsonObject& summary, std::string& error)
{
  nori::SolverPatterns patterns;
  if (!patterns.read(path))
  {
    error = withoutPath(patterns.errorMessage(), path);
    return false;
  }
  std::vector<double> hertz;
  QJsonArray stated;
  for (const nori::SolverPatterns::Pattern& p : patterns.patterns())
  {
    hertz.push_back(p.hertz);
    // A pattern without a stated figure adds a null, so entry k of this array still belongs to
    // pattern k.
    stated.append(p.statedDirectivityDbi ? number(*p.statedDirectivityDbi) : QJsonValue());
  }
  // The grid and the angle ranges are those of the first pattern alone; the others are not
  // compared with it. Needs at least one pattern, and non-empty theta and phi lists in it.
  const nori::SolverPatterns::Pattern& first = patterns.patterns().front();
  summary["kind"] = FileKindDetector::Name(kind);
  summary["patterns"] = static_cast<double>(patterns.patterns().size());
  summary["frequency_range"] = rangeOf(hertz);
  summary["grid"] =
    QJsonArray{ static_cast<double>(first.theta.size()), static_cast<double>(first.phi.size()) };
  summary["theta_range"] = QJsonArray{ number(first.theta.front()), number(first.theta.back()) };
  summary["phi_range"] = QJsonArray{ number(first.phi.front()), number(first.phi.back()) };
  // The first pattern decides for the whole file: when it names no source for its figure, neither
  // the list of figures nor the source is written.
  if (!first.statedBy.empty())
  {
    summary["stated_directivity_dbi"] = stated;
    summary["stated_by"] = QString::fromStdString(first.statedBy);
  }
  // Reads a NEC-2 output a second time, with its own reader, for the frequency and source counts.
  // These are extras: if this read fails, the two keys are missing and the summary still counts as
  // a success.
  if (kind == nori::FileKind::NecOutput)
  {
    nori::NecOutputReader reader;
    reader.setFileName(path);
    if (reader.update())
    {
      summary["frequencies"] = static_cast<double>(reader.frequencies().size());
      summary["sources"] = static_cast<double>(reader.frequencies().front().sources.size());
    }
  }
  return true;
}

// An openEMS port: its samples and the one-port over the band the excitation covered.
bool describePort(const std::string& path, QJsonObject& summary, std::string& error)
{
  nori::OpenEmsPortReader reader;
  reader.setFileName(path);
  if (!reader.update())
  {
    error = withoutPath(reader.errorMessage(), path);
    return false;
  }
  summary["kind"] = FileKindDetector::Name(nori::FileKind::PortSignal);
  summary["voltage_samples"] = static_cast<double>(reader.voltages().size());
  summary["current_samples"] = static_cast<double>(reader.currents().size());
  // The range comes from the voltage samples; the current samples contribute only their count.
  summary["time_range"] =
    QJsonArray{ number(reader.voltageTimes().front()), number(reader.voltageTimes().back()) };
  summary["frequencies"] = static_cast<double>(reader.network().frequencyCount());
  summary["frequency_range"] = rangeOf(reader.network().frequencies());
  summary["reference"] = number(reader.reference());
  return true;
}

// Writes one aligned line per array. Each setw holds for the next item only, while left and right
// stay in force until changed, so the text is aligned left and the numbers after it right. An
// empty list writes nothing.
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

bool describeFile(const std::string& path, QJsonObject& summary, std::string& error, int* line,
  const std::string* optionLine, vtkMultiProcessController* controller)
{
  if (line)
  {
    *line = 0;
  }
  // A null controller and a single process both take the ordinary path below, where a partitioned
  // file is read like any other dataset.
  const bool distributed = controller && controller->GetNumberOfProcesses() > 1;
  // This test comes before the process 0 test because every process has to enter describeShared
  // and take part in the read. If only some of them did, the others would be missing from the
  // joint work.
  if (distributed && DistributedDatasetReader::IsPartitionedFile(path))
  {
    return describeShared(path, summary, error, controller);
  }
  // The other processes return success with an empty summary. Their caller still goes on to print
  // it, so their output has to be silenced, as main does with SilentUnlessFirst.
  if (distributed && controller->GetLocalProcessId() != 0)
  {
    // Process 0 describes any other file alone.
    return true;
  }
  if (!FileKindDetector::CheckInputFile(path, error))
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
  const nori::FileKind kind = FileKindDetector::Detect(path, error);
  // There is no default case: a kind that matches none of these drops out of the switch to the
  // refusal below, just as Unknown does.
  switch (kind)
  {
    case nori::FileKind::VTKDataset:
    case nori::FileKind::Mesh:
    case nori::FileKind::STL:
      return describeDataset(path, summary, error);
    case nori::FileKind::Result:
      return describeResult(path, summary, error);
    case nori::FileKind::Pattern:
    case nori::FileKind::Smith:
      return describeTable(path, kind, summary, error);
    case nori::FileKind::Network:
      return describeNetwork(path, summary, error, line, optionLine);
    case nori::FileKind::NecOutput:
    case nori::FileKind::FarField:
      return describeSolverPatterns(path, kind, summary, error);
    case nori::FileKind::PortSignal:
      return describePort(path, summary, error);
    case nori::FileKind::Unknown:
      break;
  }
  // Replaces whatever Detect left in ERROR, so the user sees one fixed list of accepted kinds.
  error = "not a file nori-info knows (a VTK dataset, mesh, STL, result, pattern, Smith or "
          "network parameter file, a NEC-2 output, an openEMS far field or port signal)";
  return false;
}

// Makes two passes over the object, with the dataset arrays in between: single values first, then
// point, cell and field arrays, then the remaining arrays. QJsonObject keeps its keys sorted, so
// within a pass the lines come in alphabetical order and not in the order they were set.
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
      // The extra 1 is for the colon. "frequency_range" has 15 characters and so widens the column
      // to 16; short keys never make it narrower than 10.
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
    // Strings are printed without quotes. Other values are wrapped in a one-element array because
    // QJsonDocument takes only an array or object at the top: 3 becomes "[3]", mid(1) gives "3]"
    // and chopped(1) gives "3".
    field(text, it.key(),
      it.value().isString() ? it.value().toString().toStdString()
                            : QJsonDocument(QJsonArray{ it.value() })
                                .toJson(QJsonDocument::Compact)
                                .mid(1)
                                .chopped(1)
                                .toStdString());
  }
  // For a file that is not a dataset these keys are missing; toArray then yields an empty array
  // and no line is written.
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
  const char* usage = "usage: nori-info FILE [--json] [--options LINE]\n";
  if (args.size() == 1 && args[0] == "--version")
  {
    out << app::versionLine("nori-info");
    return app::ExitOk;
  }
  bool json = false;
  bool help = false;
  app::OptionTable table;
  bool verbose = false;
  std::string optionLine;
  bool haveOptions = false;
  table.flag("--json", "", "one JSON object instead of the table", json);
  table.add({ "--options", "", "LINE",
    "the option line of a network file that has none, for example \"# GHz S RI R 50\" (such a "
    "file is refused otherwise)",
    [&](const std::string& v, std::string& e)
    {
      std::string reason;
      // The line is checked while the arguments are parsed, so a bad one is a usage error and no
      // file is opened. The reader's detailed reason is replaced by a short example.
      if (!TouchstoneReader::CheckOptionLine(v, reason))
      {
        e = "--options needs an option line such as \"# GHz S RI R 50\"";
        return false;
      }
      optionLine = v;
      // Kept apart from the text so that describeFile can be given a null pointer when the option
      // was not used, which tells it not to set an option line at all.
      haveOptions = true;
      return true;
    } });
  table.flag("--verbose", "-v", "also the library's own lines, on standard error", verbose);
  table.flag("--help", "-h", "this text", help);
  table.add({ "--version", "", "", "the version", nullptr });
  std::vector<std::string> files;
  std::string error;
  if (!table.parse(args, files, error))
  {
    err << "nori-info: error: " << error << "\n" << usage;
    return app::ExitUsage;
  }
  // Comes before the checks on FILE, so help works without a file and ends with success.
  if (help)
  {
    out << usage
        << "Prints what FILE holds: its kind (vtk, mesh, stl, result, pattern, smith,\n"
           "touchstone) and, for datasets, the format, VTK class, point and cell counts and\n"
           "every point, cell and field array with its components, tuples and range (of the\n"
           "values, or of the magnitude for several components); for network parameter files\n"
           "(.sNp, version 1 or 2) the version, ports, frequency count and range in hertz,\n"
           "parameter (S, Y, Z, H, G), data format (RI, MA, DB), reference impedance of each\n"
           "port in ohms and the number of noise points; the per-frequency port impedances\n"
           "(first and last frequency) of a file marked \"Data is not renormalized\" and the\n"
           "modes of a mixed-mode file. Needs no display.\n"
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
  bool described = false;
  int line = 0;
  {
    // The block limits the life of this object to the description itself; it is gone before the
    // error or the summary is written.
    const app::LibraryOutput libraryLines(app::LibraryOutput::standardError(verbose));
    described =
      describeFile(file, summary, error, &line, haveOptions ? &optionLine : nullptr, controller);
  }
  if (!described)
  {
    // Gives "a.s2p:7: reason" when a line is known and "a.s2p: reason" when LINE is 0, the value
    // describeFile sets at its start.
    err << "nori-info: error: " << file << (line > 0 ? ":" + std::to_string(line) : "") << ": "
        << error << "\n";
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
