/*
 * Identifies a file, gathers what it holds into a JSON object and prints that as a text table or
 * as JSON. Control runs from runInfo, which parses the arguments, to describeFile, which checks
 * the path, detects the kind and hands over to a describe function built on the matching reader.
 * That function fills the summary and returns true, or sets the error and returns false.
 * formatSummary looks the arrays up by key, so a key renamed in a describe function has to be
 * renamed there too.
 */
#include "InfoCommand.h"

#include "DatasetFileReader.h"
#include "DatasetSummary.h"
#include "FileKind.h"
#include "SmithChartDataProvider.h"
#include "TextFileParser.h"
#include "ToolArgs.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <vtkAbstractArray.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <cmath>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

namespace nori::tools
{
namespace
{
using nori::gallery::FileKind;
using nori::gallery::fileKindName;

// The library's readers may talk on standard output; the summary owns it, so they are sent to
// standard error while they run.
class StdoutToStderr
{
public:
  // rdbuf installs the new buffer and returns the old one, so a single expression both redirects
  // and remembers. Output written through C stdio is not affected.
  StdoutToStderr()
    : Previous(std::cout.rdbuf(std::cerr.rdbuf()))
  {
  }
  // Restoring in the destructor covers early returns and exceptions alike.
  ~StdoutToStderr() { std::cout.rdbuf(this->Previous); }
  // A copy would restore the buffer a second time, possibly after another redirection had begun.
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
    // The count goes in as a double, exact up to 2^53, and writeArrays reads it back the same way.
    entry["tuples"] = static_cast<double>(a.Tuples);
    // An array without a range gets no range key at all, which is what writeArrays tests for.
    if (a.HasRange)
    {
      entry["range"] = QJsonArray{ number(a.Range[0]), number(a.Range[1]) };
    }
    out.append(entry);
  }
  return out;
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
  // PLY and OBJ share the kind mesh, STL has its own, and the remaining formats fall through to
  // vtk. The format key keeps the exact one.
  summary["kind"] =
    format == DatasetFileReader::Format::STL                                               ? "stl"
    : format == DatasetFileReader::Format::PLY || format == DatasetFileReader::Format::OBJ ? "mesh"
                                                                                           : "vtk";
  summary["format"] = DatasetFileReader::FormatName(format);
  summary["dataset"] = QString::fromStdString(data.ClassName);
  summary["points"] = static_cast<double>(data.Points);
  summary["cells"] = static_cast<double>(data.Cells);
  summary["point_arrays"] = arrays(data.PointArrays);
  summary["cell_arrays"] = arrays(data.CellArrays);
  summary["field_arrays"] = arrays(data.FieldArrays);
  if (reader.IsFieldDataOnly())
  {
    summary["field_data_only"] = true;
  }
  return true;
}

// Pairs names with units by index; a missing unit becomes an empty string. The values pointer may
// be null, which leaves out the count of distinct values.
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
      // The set drops repeats, so a key column holding 0, 0, 90, 90 is reported with 2 values, not
      // 4 rows.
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
  // Kept in a local because columns takes the address of the list.
  const QList<QList<double>> keys = parser.getEachColDataOfKey();
  summary["kind"] = "result";
  summary["rows"] = static_cast<double>(parser.getOriginalTable()->GetNumberOfRows());
  summary["keys"] = columns(parser.getEachColNameOfKey(), parser.getEachColUnitOfKey(), &keys);
  summary["values"] =
    columns(parser.getEachColNameOfValue(), parser.getEachColUnitOfValue(), nullptr);
  return true;
}

// Reads patterns and Smith files through the same provider, whose point count serves as the row
// count. The two kinds differ in the kind name and in the phi list added for patterns.
bool describeTable(const std::string& path, FileKind kind, QJsonObject& summary, std::string& error)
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
  summary["kind"] = fileKindName(kind);
  summary["columns"] = names;
  summary["rows"] = static_cast<double>(provider.getAllPointsOfXY()->GetNumberOfPoints());
  if (kind == FileKind::Pattern)
  {
    QJsonArray phis;
    // Starts at 1 because column 0 of a pattern holds theta.
    for (int i = 1; i < names.size(); ++i)
    {
      const QString name = names[i].toString();
      // Takes the text after the equals sign, so Gain=90 gives 90. Without one indexOf returns -1
      // and the whole name is parsed; text that is not a number becomes 0.
      phis.append(name.mid(name.indexOf('=') + 1).toDouble());
    }
    summary["phi"] = phis;
  }
  return true;
}

void writeArrays(std::ostringstream& text, const char* label, const QJsonArray& list)
{
  for (const QJsonValue& value : list)
  {
    const QJsonObject a = value.toObject();
    text << "  " << std::left << std::setw(14) << label << std::setw(20)
         << a["name"].toString().toStdString() << std::right << std::setw(3)
         << a["components"].toInt() << " x " << std::setw(10)
         << static_cast<long long>(a["tuples"].toDouble());
    // The range is printed right after the tuple count, and arrays stored without one end their
    // line there.
    if (a.contains("range"))
    {
      const QJsonArray range = a["range"].toArray();
      text << "  [" << range[0].toDouble() << ", " << range[1].toDouble() << "]";
    }
    text << "\n";
  }
}

} // namespace

bool describeFile(const std::string& path, QJsonObject& summary, std::string& error)
{
  if (!nori::gallery::checkInputFile(path, error))
  {
    // checkInputFile names the path itself; keep only the reason.
    const std::size_t at = error.find(path);
    // With the path cut out, a message such as "in.csv: reason" is left as ": reason", and the
    // loop below strips the colon and the blank. runInfo puts the path in front again.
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
  // Lives until the function returns, so it covers the detection and whichever describe function
  // runs. The summary must be printed after that, as runInfo does, or it would go to standard
  // error too.
  StdoutToStderr quiet;
  const FileKind kind = nori::gallery::detectFileKind(path, error);
  switch (kind)
  {
    case FileKind::VTKDataset:
    case FileKind::Mesh:
    case FileKind::STL:
      return describeDataset(path, summary, error);
    case FileKind::Result:
      return describeResult(path, summary, error);
    case FileKind::Pattern:
    case FileKind::Smith:
      return describeTable(path, kind, summary, error);
    case FileKind::Unknown:
      break;
  }
  // Replaces whatever the detection left in error.
  error = "not a file nori-info knows (a VTK dataset, mesh, STL, result, pattern or Smith file)";
  return false;
}

std::string formatSummary(const QJsonObject& summary)
{
  std::ostringstream text;
  text << std::left;
  for (auto it = summary.begin(); it != summary.end(); ++it)
  {
    // Arrays are held back here and printed below in a fixed order, after the scalar entries.
    if (it.value().isArray())
    {
      continue;
    }
    // A string is printed bare. Another value is wrapped in a one-element array, because a JSON
    // document needs an array or object at the top, and the brackets are then cut off: [42]
    // becomes 42. The width is a minimum, so longer keys are not truncated.
    text << std::setw(10) << (it.key().toStdString() + ":") << " "
         << (it.value().isString() ? it.value().toString().toStdString()
                                   : QJsonDocument(QJsonArray{ it.value() })
                                       .toJson(QJsonDocument::Compact)
                                       .mid(1)
                                       .chopped(1)
                                       .toStdString())
         << "\n";
  }
  // A missing key gives an undefined value whose toArray is empty, so kinds without these arrays
  // print nothing here.
  writeArrays(text, "point array", summary["point_arrays"].toArray());
  writeArrays(text, "cell array", summary["cell_arrays"].toArray());
  writeArrays(text, "field array", summary["field_arrays"].toArray());
  for (const char* key : { "keys", "values", "columns", "phi" })
  {
    if (summary[key].isArray())
    {
      text << std::setw(10) << (std::string(key) + ":") << " "
           << QJsonDocument(summary[key].toArray()).toJson(QJsonDocument::Compact).toStdString()
           << "\n";
    }
  }
  return text.str();
}

// Takes the arguments without the program name and handles them in order, so help or version ends
// the run before later arguments are looked at. Output goes to the given streams, and the return
// value is the exit status.
int runInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  const char* usage = "usage: nori-info FILE [--json]\n";
  std::string file;
  bool json = false;
  for (const std::string& arg : args)
  {
    if (arg == "--help" || arg == "-h")
    {
      out << usage
          << "Prints what FILE holds: its kind (vtk, mesh, stl, result, pattern, smith) and, for\n"
             "datasets, the format, VTK class, point and cell counts and every point, cell and\n"
             "field array with its components, tuples and range (of the values, or of the\n"
             "magnitude for several components). Needs no display.\n"
             "\n"
             "options:\n"
             "  --json      one JSON object instead of the table\n"
             "  --version   the version\n";
      return ExitOk;
    }
    if (arg == "--version")
    {
      out << versionLine("nori-info");
      return ExitOk;
    }
    if (arg == "--json")
    {
      json = true;
    }
    else if (!arg.empty() && arg[0] == '-')
    {
      // A lone dash ends up here too; it is not taken as a file name.
      err << "nori-info: error: unknown option " << arg << "\n" << usage;
      return ExitUsage;
    }
    else if (!file.empty())
    {
      err << "nori-info: error: one FILE only\n" << usage;
      return ExitUsage;
    }
    else
    {
      // An empty argument leaves file empty and is reported as a missing FILE below.
      file = arg;
    }
  }
  if (file.empty())
  {
    err << "nori-info: error: no FILE\n" << usage;
    return ExitUsage;
  }
  QJsonObject summary;
  std::string error;
  if (!describeFile(file, summary, error))
  {
    err << "nori-info: error: " << file << ": " << error << "\n";
    return ExitError;
  }
  if (json)
  {
    out << QJsonDocument(summary).toJson(QJsonDocument::Compact).toStdString() << "\n";
  }
  else
  {
    out << formatSummary(summary);
  }
  return ExitOk;
}

} // namespace nori::tools
