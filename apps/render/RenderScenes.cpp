#include "RenderScenes.h"

#include "OffscreenImage.h"
#include "ReadableText.h"
#include "RenderProgress.h"
#include "SceneDescription.h"

#ifdef NORI_HAS_TABULAR
#include "DelimitedTextReader.h"
#include "TextFileParser.h"
#endif
#ifdef NORI_HAS_CHART
#include "ChartView.h"
#include "ChartXYPlot.h"
#include "MouseInteractorStyle.h"
#include "vtkMyChartXY.h"
#endif
#ifdef NORI_HAS_PATTERN
#include "GainGraphGenerator3D.h"
#include "PatternMetrics.h"
#include "PatternOverlay.h"
#include "PolarCoordinateSystemActorGenerator.h"
#include "PolarCoordinateSystemDataProvider.h"
#include "PolarCuts.h"
#endif
#ifdef NORI_HAS_SMITH
#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"
#include "SmithChartGrid.h"
#endif
#ifdef NORI_HAS_NETWORK
#include "NetworkCurves.h"
#include "NetworkData.h"
#include "TouchstoneReader.h"
#endif
#if defined(NORI_HAS_NETWORK) && defined(NORI_HAS_SMITH)
#include "SmithChartNetworkProvider.h"
#endif
#ifdef NORI_HAS_DATASET
#include "DatasetFileReader.h"
#include "DistributedDatasetReader.h"
#include "ProcessGroup.h"
#include "STLActorGenerator.h"
#endif
#ifdef NORI_HAS_FIELD
#include "DistributedFieldDisplay.h"
#include "FieldGraphGenerator.h"
#include "WidgetCutter.h"
#endif

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkCutter.h>
#include <vtkDataArray.h>
#include <vtkDelimitedTextReader.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkLookupTable.h>
#include <vtkMultiProcessController.h>
#include <vtkNew.h>
#include <vtkPlaneWidget.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolarAxesActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkUnstructuredGrid.h>
#include <vtkVariant.h>

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nori::render
{
namespace
{
std::string number(double value)
{
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string join(const std::vector<std::string>& items, size_t most = 20)
{
  std::string text;
  for (size_t i = 0; i < items.size() && i < most; ++i)
  {
    text += (i ? ", " : "") + items[i];
  }
  if (items.size() > most)
  {
    text += ", ... (" + std::to_string(items.size()) + " in all)";
  }
  return text.empty() ? "none" : text;
}

std::string baseName(const std::string& path)
{
  return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// The render stage shared by every scene: offscreen, refusing a blank image; then, when asked,
// the description of what was drawn (SMITH: the grids and markers of a Smith chart scene).
bool finish(vtkRenderWindow* window, const RenderOptions& options, RenderProgress& progress,
  std::string& error, const SceneDescription::Smith* smith = nullptr)
{
  progress.begin(
    "rendering " + std::to_string(options.width) + "x" + std::to_string(options.height));
  bool ok = app::renderToPng(window, options.output, error);
  progress.end();
  if (ok && !options.describe.empty())
  {
    SceneDescription description;
    if (smith)
    {
      description.addSmith(*smith);
    }
    else
    {
      const bool part = options.kind == app::FileKind::STL || options.kind == app::FileKind::Mesh;
      description.addWindow(window, options.kind == app::FileKind::Pattern ? "pattern"
                                    : part                                 ? "part"
                                                                           : "dataset");
    }
    ok = description.write(options.describe);
    if (!ok)
    {
      error = description.errorMessage();
    }
  }
  return ok;
}

// A window for a 3D scene on a white background; the interactor is only handed to the classes
// whose widgets need one, it is never started.
struct Scene
{
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindowInteractor> interactor;

  explicit Scene(const RenderOptions& options)
  {
    this->window->SetSize(options.width, options.height);
    this->window->SetMultiSamples(0);
    this->window->OffScreenRenderingOn();
    this->renderer->SetBackground(1, 1, 1);
    this->window->AddRenderer(this->renderer);
    this->interactor->SetRenderWindow(this->window);
  }

  // Everything in the renderer seen from the front right and above, z up: the usual frame of
  // a simulation model.
  void frameOblique()
  {
    vtkCamera* camera = this->renderer->GetActiveCamera();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(1.0, -1.4, 0.9);
    camera->SetViewUp(0, 0, 1);
    this->renderer->ResetCamera();
    camera->Zoom(1.15);
    this->renderer->ResetCameraClippingRange();
  }
};

bool sameValue(double a, double b)
{
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

int indexOfValue(const std::vector<double>& values, double wanted)
{
  for (size_t i = 0; i < values.size(); ++i)
  {
    if (sameValue(values[i], wanted))
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<std::string> numbers(const std::vector<double>& values)
{
  std::vector<std::string> out;
  for (double v : values)
  {
    out.push_back(number(v));
  }
  return out;
}

const double palette[][3] = { { 0.85, 0.1, 0.1 }, { 0.1, 0.25, 0.85 }, { 0.1, 0.6, 0.2 },
  { 0.9, 0.55, 0.0 }, { 0.55, 0.2, 0.7 }, { 0.0, 0.6, 0.65 } };
constexpr int paletteSize = sizeof(palette) / sizeof(palette[0]);
} // namespace

#if defined(NORI_HAS_TABULAR) && defined(NORI_HAS_CHART)
namespace
{
// Position of NAME among NAMES, or of a column given by its number.
int columnIndex(const QList<QString>& names, const std::string& name)
{
  const int byName = names.indexOf(QString::fromStdString(name));
  if (byName >= 0)
  {
    return byName;
  }
  char* end = nullptr;
  const long position = std::strtol(name.c_str(), &end, 10);
  if (!name.empty() && end == name.c_str() + name.size() && position >= 0 &&
      position < names.size())
  {
    return static_cast<int>(position);
  }
  return -1;
}

std::vector<std::string> toStd(const QList<QString>& names)
{
  std::vector<std::string> out;
  for (const QString& name : names)
  {
    out.push_back(name.toStdString());
  }
  return out;
}

std::string axisTitle(const QString& name, const QString& unit)
{
  return unit.isEmpty() ? name.toStdString() : name.toStdString() + "(" + unit.toStdString() + ")";
}

// PLOT's chart in an offscreen context view with the chart's own interactor style, as a host
// shows it, rendered and written.
bool finishChart(
  ChartXYPlot& plot, const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  vtkNew<vtkContextView> view;
  app::makeChartAxesReadable(plot.GetChartXY(), options.width);
  plot.SetLegendFontSizeTitle(app::readableFontSize(options.width) - 4);
  app::showChart(plot, view, options.width, options.height);
  return finish(view->GetRenderWindow(), options, progress, error);
}
} // namespace

bool renderResultChart(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  TextFileParser parser;
  parser.SetFileName(QString::fromStdString(options.input));
  progress.watch(parser.getTextReader(), "reading");
  progress.begin("reading result file " + baseName(options.input));
  const bool read = parser.Update();
  progress.end();
  if (!read)
  {
    const std::string why = parser.getErrorMessage().toStdString();
    error = "cannot read the result file " + options.input + (why.empty() ? "" : ": " + why);
    return false;
  }
  const QList<QString> keys = parser.getEachColNameOfKey();
  const QList<QString> values = parser.getEachColNameOfValue();
  const QList<QList<double>> keyData = parser.getEachColDataOfKey();
  if (keys.isEmpty() || values.isEmpty() || keyData.size() != keys.size())
  {
    error = options.input + " has " + std::to_string(keys.size()) + " key and " +
            std::to_string(values.size()) +
            " value columns; an XY chart needs at least one of each";
    return false;
  }

  // The scan parameter: named, or the key column with the most distinct values.
  int scan = 0;
  if (!options.scan.empty())
  {
    scan = columnIndex(keys, options.scan);
    if (scan < 0)
    {
      error = "no key column \"" + options.scan + "\" in " + options.input +
              "; key columns: " + join(toStd(keys));
      return false;
    }
  }
  else
  {
    for (int k = 1; k < keys.size(); ++k)
    {
      scan = keyData[k].size() > keyData[scan].size() ? k : scan;
    }
  }

  // Every other key column: the values asked for, each of which must be in the file (a value
  // that is not would give a curve of NaN), or its first value.
  QList<QList<double>> held;
  for (int k = 0; k < keys.size(); ++k)
  {
    if (k == scan)
    {
      continue;
    }
    const std::vector<double> present(keyData[k].begin(), keyData[k].end());
    QList<double> wanted;
    bool named = false;
    for (const auto& hold : options.holds)
    {
      if (columnIndex(keys, hold.first) != k)
      {
        continue;
      }
      named = true;
      for (double v : hold.second)
      {
        const int at = indexOfValue(present, v);
        if (at < 0)
        {
          error = "key column " + keys[k].toStdString() + " has no value " + number(v) +
                  "; its values: " + join(numbers(present));
          return false;
        }
        wanted.append(present[static_cast<size_t>(at)]);
      }
    }
    if (!named && !present.empty())
    {
      wanted.append(present.front());
    }
    held.append(wanted);
  }
  for (const auto& hold : options.holds)
  {
    const int k = columnIndex(keys, hold.first);
    if (k < 0 || k == scan)
    {
      error = k < 0
                ? "no key column \"" + hold.first + "\" to hold; key columns: " + join(toStd(keys))
                : "--hold " + hold.first + " names the scan column";
      return false;
    }
  }

  QList<int> chosen;
  for (const std::string& name : options.values)
  {
    const int v = columnIndex(values, name);
    if (v < 0)
    {
      error = "no value column \"" + name + "\" in " + options.input +
              "; value columns: " + join(toStd(values));
      return false;
    }
    chosen.append(v);
  }
  if (chosen.isEmpty())
  {
    chosen.append(0);
  }

  progress.begin("cutting lines along " + keys[scan].toStdString());
  parser.setScanParameterIndex(scan);
  parser.setOtherKeyParameter(held);
  vtkNew<vtkTable> lines;
  parser.getChosenLinesFromKey(chosen, lines);
  progress.end();
  if (lines->GetNumberOfColumns() < 2 || lines->GetNumberOfRows() == 0)
  {
    const std::string why = parser.getErrorMessage().toStdString();
    error = "no lines to draw from " + options.input + (why.empty() ? "" : ": " + why);
    return false;
  }

  if (options.log)
  {
    // 10 log10 of a value at or below zero is no number: the chart would drop those points.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (vtkIdType c = 1; c < lines->GetNumberOfColumns(); ++c)
    {
      for (vtkIdType r = 0; r < lines->GetNumberOfRows(); ++r)
      {
        const double v = lines->GetValue(r, c).ToDouble();
        low = std::isnan(v) ? low : std::min(low, v);
        high = std::isnan(v) ? high : std::max(high, v);
      }
    }
    if (!(low > 0))
    {
      std::vector<std::string> names;
      for (int v : chosen)
      {
        names.push_back(values[v].toStdString());
      }
      error = "the log view needs positive values; " + join(names) + " ranges from " + number(low) +
              " to " + number(high);
      return false;
    }
  }

  ChartXYPlot plot;
  plot.SetInputTable(lines);
  plot.SetNormalizeTheData(options.normalize);
  plot.SetLogTheData(options.log);
  plot.SetLogFactory(10.0);
  plot.UpdateInnerData();
  if (!plot.UpdatePlot())
  {
    error = "the XY chart refused the lines of " + options.input;
    return false;
  }
  const QList<QString> keyUnits = parser.getEachColUnitOfKey();
  const QList<QString> valueUnits = parser.getEachColUnitOfValue();
  plot.SetChartTitle(
    QString::fromStdString(baseName(options.input) + (options.normalize ? " (normalised)" : "") +
                           (options.log ? " (log view)" : "")));
  plot.ChangeXAxisTitle(QString::fromStdString(axisTitle(keys[scan], keyUnits.value(scan))));
  const QString valueName = chosen.size() == 1 ? values[chosen.front()] : QString("Value");
  plot.ChangeYAxisTitle(options.log
                          ? valueName + "(10 log10)"
                          : QString::fromStdString(axisTitle(valueName,
                              chosen.size() == 1 ? valueUnits.value(chosen.front()) : "")));

  if (!progress.quiet())
  {
    std::cout << "nori-render: " << lines->GetNumberOfColumns() - 1 << " curve(s) of "
              << lines->GetNumberOfRows() << " points" << std::endl;
  }
  return finishChart(plot, options, progress, error);
}
#endif

#if defined(NORI_HAS_TABULAR) && defined(NORI_HAS_PATTERN)
bool renderPatternSurface(
  const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  // A dynamic range: the surface is drawn from a copy of the table with the weak values raised
  // to the floor, so that its log view starts there.
  QTemporaryDir scratch;
  std::string input = options.input;
  double smallest = 0;
  if (options.range > 0 || options.metrics)
  {
    DelimitedTextReader reader;
    reader.SetFilePath(QString::fromStdString(options.input));
    reader.SetFieldDelimiterCharacters(",");
    reader.SetHaveHeaders(true);
    vtkNew<vtkTable> clamped;
    if (!reader.Update() || !reader.GetOutput() || reader.GetOutput()->GetNumberOfColumns() < 2 ||
        !app::clampBelowPeak(
          reader.GetOutput(), options.range > 0 ? options.range : 1e300, clamped))
    {
      error = "cannot read the pattern table " + options.input + " (or it holds no positive value)";
      return false;
    }
    smallest = std::numeric_limits<double>::infinity();
    for (vtkIdType c = 1; c < clamped->GetNumberOfColumns(); ++c)
    {
      for (vtkIdType r = 0; r < clamped->GetNumberOfRows(); ++r)
      {
        const double v = clamped->GetValue(r, c).ToDouble();
        smallest = v > 0 ? std::min(smallest, v) : smallest;
      }
    }
    if (options.range > 0)
    {
      input = scratch.filePath("clamped.csv").toStdString();
      if (!scratch.isValid() || !app::writePatternTable(clamped, input))
      {
        error = "cannot write the clamped copy of " + options.input;
        return false;
      }
    }
  }
  GainGraphGenerator3D generator;
  generator.setInputFileName(QString::fromStdString(input));
  progress.begin("reading pattern table " + baseName(options.input));
  const bool read = generator.readerDelimitedTextFromLocal();
  progress.end();
  if (!read)
  {
    error = "cannot read the pattern table " + options.input;
    return false;
  }
  generator.setLogTheData(options.log);

  Scene scene(options);
  generator.setInteractor(scene.interactor);
  progress.begin("building the gain surface");
  const bool built = generator.update();
  progress.end();
  if (!built)
  {
    error = "cannot build the gain surface of " + options.input + " (its header is not theta, " +
            "then name=phi columns)";
    return false;
  }
  scene.renderer->AddActor(generator.getGainGraphActor());
  if (options.log)
  {
    generator.getScalarBarActor()->SetTitle("Gain (dB)");
  }
  app::makeScalarBarReadable(generator.getScalarBarActor(), scene.renderer, options.width);
  if (options.metrics)
  {
    // The peak direction: a marker just outside the surface where the peak lies, at the peak's
    // distance (its value, or in the log view its level above the weakest sample).
    PatternMetrics metrics;
    if (!metrics.readPatternFile(QString::fromStdString(options.input)) || !metrics.update())
    {
      error = options.input + ": " + metrics.getErrorMessage().toStdString();
      return false;
    }
    const PatternMetrics::Peak peak = metrics.getPeak();
    const double distance =
      options.log ? std::max(peak.db - 10 * std::log10(smallest), 0.0) : peak.power;
    scene.renderer->AddActor(app::peakMarker(peak, distance));
    if (!progress.quiet())
    {
      std::cout << "nori-render: peak " << number(peak.db) << " dB at theta " << number(peak.theta)
                << ", phi " << number(peak.phi) << std::endl;
    }
  }
  vtkCamera* camera = scene.renderer->GetActiveCamera();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(5, -7, 4);
  camera->SetViewUp(0, 0, 1);
  scene.renderer->ResetCamera();
  camera->Zoom(1.2);
  return finish(scene.window, options, progress, error);
}

bool renderPatternPolar(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  DelimitedTextReader reader;
  reader.SetFilePath(QString::fromStdString(options.input));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  progress.begin("reading pattern table " + baseName(options.input));
  const bool read = reader.Update();
  progress.end();
  if (!read || !reader.GetOutput() || reader.GetOutput()->GetNumberOfColumns() < 2)
  {
    error = "cannot read the pattern table " + options.input;
    return false;
  }
  vtkTable* const linear = reader.GetOutput();
  vtkTable* table = linear;
  vtkNew<vtkTable> clamped;
  if (options.range > 0)
  {
    if (!app::clampBelowPeak(table, options.range, clamped))
    {
      error = "the log view needs positive values; the pattern has none";
      return false;
    }
    table = clamped;
  }
  Scene scene(options);
  app::PolarCuts cuts;
  app::PolarCutRequest request;
  request.phis = options.phis;
  request.log = options.log;
  request.width = options.width;
  request.height = options.height;
  if (!cuts.build(table, request, scene.renderer, error))
  {
    switch (cuts.failure())
    {
      case app::PolarCuts::Failure::NoPositive:
        error = "the log view needs positive values; the pattern has none";
        break;
      case app::PolarCuts::Failure::TooManyCuts:
        error =
          "at most " + std::to_string(app::PolarCuts::maximumCuts()) + " phi cuts in one image";
        break;
      case app::PolarCuts::Failure::MissingPhi:
        error = options.input + " has no phi " + number(cuts.missingPhi()) +
                "; its phi values: " + join(numbers(cuts.phiValues()));
        break;
      default:
        error = options.input + " " + error;
        break;
    }
    return false;
  }
  const std::vector<double>& wanted = cuts.drawnPhis();
  const double floorDb = cuts.floorDb();
  const double shift = cuts.radialShift();

  if (options.metrics)
  {
    // Half-power points on each cut and its beamwidth and side-lobe level, from the splines of
    // the linear samples.
    PatternMetrics metrics;
    if (!metrics.setPatternTable(linear) || !metrics.update())
    {
      error = options.input + ": " + metrics.getErrorMessage().toStdString();
      return false;
    }
    std::vector<std::array<double, 2>> points;
    std::string summary;
    const auto radius = [&](double levelDb)
    {
      return (options.log ? std::max(levelDb - floorDb, 0.0) : std::pow(10.0, levelDb / 10.0)) +
             shift;
    };
    if (!app::cutOverlay(metrics, wanted, radius, points, summary, error))
    {
      error = options.input + ": " + error;
      return false;
    }
    scene.renderer->AddActor(app::markerPoints(points));
    scene.renderer->AddActor2D(app::summaryText(summary, options.height));
  }

  return finish(scene.window, options, progress, error);
}
#endif

#ifdef NORI_HAS_SMITH
bool renderSmithChart(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  SmithChartDataProvider data;
  data.setInputFilePath(QString::fromStdString(options.input));
  progress.begin("reading Smith chart data " + baseName(options.input));
  const bool read = data.update();
  progress.end();
  if (!read)
  {
    error = "cannot read Smith chart data from " + options.input +
            " (a header line, then x and y of the chart plane in columns 1 and 2)";
    return false;
  }
  SmithChartCoordinateActor grid;
  Scene scene(options);
  scene.renderer->AddActor(grid.getSmithChartCoordinateActor());
  scene.renderer->AddActor(data.getDataCurveActor());
  scene.renderer->AddActor(data.getDataPointsActor());
  SmithChartGrid::frameChart(scene.renderer);
  if (!progress.quiet())
  {
    std::cout << "nori-render: " << data.getAllPointsOfXY()->GetNumberOfPoints() << " points"
              << std::endl;
  }
  // The coordinate actor draws the rim and the impedance grid.
  SceneDescription::Smith shown;
  shown.grids = { SmithChartGrid::familyName(SmithChartGrid::Frame),
    SmithChartGrid::familyName(SmithChartGrid::Impedance) };
  return finish(scene.window, options, progress, error, &shown);
}
#endif

#if defined(NORI_HAS_DATASET) && defined(NORI_HAS_FIELD)
namespace
{
struct ChosenArray
{
  int index = -1;
  bool cells = false;
  std::string name;
  int components = 0;

  // The scalar bar's title: the name, with the component shown of an array of several.
  std::string title(int component) const
  {
    if (this->components < 2)
    {
      return this->name;
    }
    return component < 0 ? "|" + this->name + "|"
                         : this->name + "[" + std::to_string(component) + "]";
  }
};

template<typename Info>
std::vector<std::string> arrayNames(const std::vector<Info>& list)
{
  std::vector<std::string> out;
  for (const Info& info : list)
  {
    out.push_back(info.name.isEmpty() ? "#" + std::to_string(info.index) : info.name.toStdString());
  }
  return out;
}

// The array the options name (by name, or by position), in the point data unless --cells; or,
// when none is named, the first one that suits the view (three components for vectors).
bool chooseArray(const RenderOptions& options, FieldGraphGenerator& generator, bool vectors,
  ChosenArray& chosen, std::string& error)
{
  const auto pointArrays = generator.GetPointsArrayIndexAndNames();
  const auto cellArrays = generator.GetCellsArrayIndexAndNames();
  const auto pick = [&](const FieldGraphGenerator::ArrayInformation& info, bool cells)
  {
    chosen.index = info.index;
    chosen.cells = cells;
    chosen.name = info.name.toStdString();
    chosen.components = info.numberOfComponents;
  };
  if (!options.array.empty())
  {
    const auto& list = options.cells ? cellArrays : pointArrays;
    for (const auto& info : list)
    {
      if (info.name.toStdString() == options.array)
      {
        pick(info, options.cells);
        break;
      }
    }
    char* end = nullptr;
    const long position = std::strtol(options.array.c_str(), &end, 10);
    if (chosen.index < 0 && end == options.array.c_str() + options.array.size() && position >= 0 &&
        position < static_cast<long>(list.size()))
    {
      pick(list[static_cast<size_t>(position)], options.cells);
    }
    if (chosen.index < 0)
    {
      error = "no " + std::string(options.cells ? "cell" : "point") + " array \"" + options.array +
              "\" in " + options.input + "; point arrays: " + join(arrayNames(pointArrays)) +
              "; cell arrays: " + join(arrayNames(cellArrays));
      return false;
    }
  }
  else
  {
    for (bool cells : { options.cells, !options.cells })
    {
      for (const auto& info : cells ? cellArrays : pointArrays)
      {
        if (chosen.index < 0 && (!vectors || info.numberOfComponents == 3))
        {
          pick(info, cells);
        }
      }
    }
    if (chosen.index < 0)
    {
      return true;
    }
  }
  if (vectors && chosen.components != 3)
  {
    error = "array " + chosen.name + " has " + std::to_string(chosen.components) +
            " components; arrows need 3";
    return false;
  }
  if (chosen.components > 1 && options.component >= chosen.components)
  {
    error = "array " + chosen.name + " has " + std::to_string(chosen.components) +
            " components; there is no component " + std::to_string(options.component);
    return false;
  }
  return true;
}

// The log scale of a lookup table; its range must be positive.
bool logLookup(vtkLookupTable* table, const std::string& name, std::string& error)
{
  const double* range = table->GetRange();
  if (!(range[0] > 0))
  {
    error = "the log view needs positive values; " + name + " ranges from " + number(range[0]) +
            " to " + number(range[1]);
    return false;
  }
  table->SetScaleToLog10();
  return true;
}

// The point the cut plane passes through: --origin, or the centre of BOUNDS.
void cutOrigin(const RenderOptions& options, const double bounds[6], double origin[3])
{
  for (int i = 0; i < 3; ++i)
  {
    origin[i] = options.hasOrigin ? options.origin[static_cast<std::size_t>(i)]
                                  : (bounds[2 * i] + bounds[2 * i + 1]) / 2;
  }
}

// RANGE, when given, is the colour range of the whole dataset, of which DATA holds only the cells
// the plane touches.
bool renderCut(const RenderOptions& options, RenderProgress& progress, vtkDataSet* data,
  const ChosenArray& chosen, const double* range, std::string& error)
{
  double bounds[6];
  data->GetBounds(bounds);
  double origin[3];
  cutOrigin(options, bounds, origin);
  // Saved as a run over several processes saves it: the plain cut with the dataset's arrays,
  // taken before the display adds its own.
  const double normal[3] = { options.normal[0], options.normal[1], options.normal[2] };
  const vtkSmartPointer<vtkPolyData> saved =
    options.saveCut.empty() ? nullptr : DistributedFieldDisplay::Cut(data, origin, normal);
  Scene scene(options);
  WidgetCutter cutter;
  cutter.SetInputData(data);
  cutter.SetInteractor(scene.interactor);
  cutter.Update();
  progress.watch(cutter.GetCutter(), "cutting");
  if (chosen.index >= 0 &&
      !cutter.SetActiveScalarAttribute(
        chosen.index, chosen.cells ? WidgetCutter::Cells : WidgetCutter::Points, options.component))
  {
    error = "the cutter cannot colour by " + chosen.name;
    return false;
  }
  if (chosen.index >= 0)
  {
    cutter.SetScalarBarTitle(chosen.title(options.component));
    app::makeScalarBarReadable(cutter.GetScalarBar(), scene.renderer, options.width);
    if (range)
    {
      cutter.SetScalarBarRange(range[0], range[1]);
    }
  }
  cutter.SetCenter(origin);
  const auto& n = options.normal;
  if (n[0] == 0 && n[1] == 0)
  {
    cutter.SetPlaneNormalDirection(WidgetCutter::NormalZ);
  }
  else if (n[1] == 0 && n[2] == 0)
  {
    cutter.SetPlaneNormalDirection(WidgetCutter::NormalX);
  }
  else if (n[0] == 0 && n[2] == 0)
  {
    cutter.SetPlaneNormalDirection(WidgetCutter::NormalY);
  }
  else
  {
    // Any other normal goes the way a user's drag goes: set on the plane widget, handed to the
    // cut plane by the widget's interaction callback.
    double widgetNormal[3] = { n[0], n[1], n[2] };
    cutter.GetPlaneWidget()->SetNormal(widgetNormal);
    cutter.GetPlaneWidget()->SetCenter(origin);
    cutter.GetPlaneWidget()->InvokeEvent(vtkCommand::InteractionEvent);
  }
  if (options.log && chosen.index >= 0 && !logLookup(cutter.GetLookupTable(), chosen.name, error))
  {
    return false;
  }
  cutter.SetDataOutlineActorColor(0.2, 0.2, 0.2);
  scene.renderer->AddActor(cutter.GetCutterActor());
  scene.renderer->AddActor(cutter.GetDataOutlineActor());
  progress.begin("cutting");
  cutter.GetCutter()->Update();
  progress.end();
  if (cutter.GetCutter()->GetOutput()->GetNumberOfPoints() == 0)
  {
    error = "the plane through (" + number(origin[0]) + ", " + number(origin[1]) + ", " +
            number(origin[2]) + ") with normal (" + number(n[0]) + ", " + number(n[1]) + ", " +
            number(n[2]) + ") does not cut " + options.input + " (bounds " + number(bounds[0]) +
            " .. " + number(bounds[1]) + ", " + number(bounds[2]) + " .. " + number(bounds[3]) +
            ", " + number(bounds[4]) + " .. " + number(bounds[5]) + ")";
    return false;
  }
  if (saved && !DistributedFieldDisplay::WritePartitioned(nullptr, saved, options.saveCut, error))
  {
    return false;
  }
  // Face on to the cut, tilted a little so that the outline box reads as a box.
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  vtkCamera* camera = scene.renderer->GetActiveCamera();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(n[0] / length + 0.3, n[1] / length - 0.3, n[2] / length + 0.4);
  // z up, unless the cut lies flat: then y up.
  const bool flat = std::fabs(n[2]) / length > 0.9;
  camera->SetViewUp(0, flat ? 1 : 0, flat ? 0 : 1);
  scene.renderer->ResetCamera();
  camera->Zoom(1.1);
  scene.renderer->ResetCameraClippingRange();
  return finish(scene.window, options, progress, error);
}
bool drawDataset(const RenderOptions& options, RenderProgress& progress, vtkDataSet* data,
  const double* range, std::string& error)
{
  // Host objects first, so that they outlive the generator whose bar widgets use them.
  Scene scene(options);
  FieldGraphGenerator generator;
  generator.SetInputDataSet(data);

  std::string view = options.view;
  ChosenArray chosen;
  if (!chooseArray(options, generator, view == "vectors", chosen, error))
  {
    return false;
  }
  if (view.empty())
  {
    view = chosen.index >= 0 ? "field" : "geometry";
  }
  if (view == "cut")
  {
    return renderCut(options, progress, data, chosen, range, error);
  }
  if ((view == "field" || view == "vectors") && chosen.index < 0)
  {
    error = options.input + " has no " + (view == "vectors" ? "three-component " : "") +
            "data array to show";
    return false;
  }
  const auto structure = chosen.cells ? FieldGraphGenerator::Cells : FieldGraphGenerator::Points;
  if (view == "geometry")
  {
    generator.UpdateGeometryActor();
    scene.renderer->AddActor(generator.GetGeometryActor());
  }
  else if (view == "field")
  {
    generator.SetScalarsScalarBarWidgetInteractor(scene.interactor);
    generator.SetScalarBarTitle(
      QString::fromStdString(chosen.title(options.component)), FieldGraphGenerator::ScalarsField);
    if (!generator.SetActiveScalarAttribute(chosen.index, structure, options.component))
    {
      error = "the field display cannot colour by " + chosen.name;
      return false;
    }
    if (range)
    {
      generator.SetScalarBarRange(range[0], range[1], FieldGraphGenerator::ScalarsField);
    }
    if (options.log && !logLookup(generator.GetScalarsLookupTable(), chosen.name, error))
    {
      return false;
    }
    generator.UpdateScalarFieldActor();
    app::makeScalarBarReadable(
      generator.GetScalarsFieldScalarBarActor(), scene.renderer, options.width);
    scene.renderer->AddActor(generator.GetScalarsFieldActor());
  }
  else
  {
    generator.SetVectorsScalarBarWidgetInteractor(scene.interactor);
    generator.SetScalarBarTitle(
      QString::fromStdString("|" + chosen.name + "|"), FieldGraphGenerator::VectorsField);
    if (!generator.SetActiveVectorsAttribute(chosen.index, structure))
    {
      error = "the field display cannot draw arrows of " + chosen.name;
      return false;
    }
    // About two thousand arrows, the longest a tenth of the dataset's diagonal.
    vtkDataArray* vectors = chosen.cells ? data->GetCellData()->GetArray(chosen.index)
                                         : data->GetPointData()->GetArray(chosen.index);
    const vtkIdType count = chosen.cells ? data->GetNumberOfCells() : data->GetNumberOfPoints();
    generator.SetMaskPointsStride(static_cast<int>(std::max<vtkIdType>(1, count / 2000)));
    double longest = 0;
    for (vtkIdType i = 0; vectors && i < vectors->GetNumberOfTuples(); ++i)
    {
      const double* v = vectors->GetTuple3(i);
      longest = std::max(longest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    }
    if (longest > 0)
    {
      generator.SetArrowSize(0.1 * data->GetLength() / longest);
    }
    generator.UpdateVectorsFieldActor();
    app::makeScalarBarReadable(
      generator.GetVectorsFieldScalarBarActor(), scene.renderer, options.width);
    scene.renderer->AddActor(generator.GetVectorsFieldActor());
    generator.UpdateGeometryActor();
    generator.GetGeometryActor()->GetProperty()->SetOpacity(0.15);
    scene.renderer->AddActor(generator.GetGeometryActor());
  }
  scene.frameOblique();
  const bool ok = finish(scene.window, options, progress, error);
  // The bar widgets hold the interactor; let go of it before the scene dies.
  generator.SetScalarsScalarBarWidgetInteractor(nullptr);
  generator.SetVectorsScalarBarWidgetInteractor(nullptr);
  return ok;
}

// The view a spread dataset is drawn in, sent from process 0 to the others.
enum class SharedView
{
  Field,
  Geometry,
  Cut
};

// Every process reads its share; the global figures are reduced over all of them; what is drawn
// (the surface, or the cells the cut plane touches) goes to process 0, which draws it as a single
// process would draw the whole dataset.
bool renderShared(const RenderOptions& options, RenderProgress& progress,
  vtkMultiProcessController* controller, std::string& error)
{
  const bool first = controller->GetLocalProcessId() == 0;
  DistributedDatasetReader reader;
  reader.SetController(controller);
  reader.SetFileName(options.input);
  progress.begin("reading " + std::string(app::fileKindName(options.kind)) + " file " +
                 baseName(options.input) + " on " +
                 std::to_string(controller->GetNumberOfProcesses()) + " processes");
  const bool read = reader.Update();
  progress.end();
  if (!read)
  {
    error = "cannot read " + reader.GetErrorMessage();
    return false;
  }
  vtkDataSet* share = reader.GetOutput();

  // Process 0 holds the first piece, whose arrays (names and order) are the merged dataset's.
  RenderOptions drawn = options;
  ChosenArray chosen;
  bool ok = true;
  if (first)
  {
    FieldGraphGenerator chooser;
    chooser.SetInputDataSet(share);
    ok = chooseArray(options, chooser, options.view == "vectors", chosen, error);
    if (ok && drawn.view.empty())
    {
      drawn.view = chosen.index >= 0 ? "field" : "geometry";
    }
    if (ok && drawn.view == "vectors")
    {
      error = "the vectors view is drawn by one process: run it without mpirun";
      ok = false;
    }
    if (ok && drawn.view == "field" && chosen.index < 0)
    {
      error = options.input + " has no data array to show";
      ok = false;
    }
  }
  if (!ProcessGroup::Agree(controller, ok, error))
  {
    return false;
  }
  int choice[3] = { static_cast<int>(drawn.view == "cut"        ? SharedView::Cut
                                     : drawn.view == "geometry" ? SharedView::Geometry
                                                                : SharedView::Field),
    chosen.cells ? 1 : 0, chosen.index };
  controller->Broadcast(choice, 3, 0);
  int length = static_cast<int>(chosen.name.size());
  controller->Broadcast(&length, 1, 0);
  std::string name(static_cast<std::size_t>(length), '\0');
  if (first)
  {
    name = chosen.name;
  }
  if (length > 0)
  {
    controller->Broadcast(&name[0], length, 0);
  }
  const SharedView view = static_cast<SharedView>(choice[0]);
  vtkDataSetAttributes* attributes =
    choice[1] ? static_cast<vtkDataSetAttributes*>(share->GetCellData()) : share->GetPointData();
  vtkDataArray* array = nullptr;
  if (choice[2] >= 0)
  {
    array = name.empty() ? attributes->GetArray(choice[2]) : attributes->GetArray(name.c_str());
  }
  double range[2] = { 0, 0 };
  const bool ranged = choice[2] >= 0 && DistributedFieldDisplay::GlobalRange(
                                          controller, array, options.component, range);
  double bounds[6];
  DistributedFieldDisplay::GlobalBounds(controller, share, bounds);
  const vtkIdType points =
    DistributedFieldDisplay::GlobalSum(controller, share->GetNumberOfPoints());
  const vtkIdType cells = DistributedFieldDisplay::GlobalSum(controller, share->GetNumberOfCells());
  if (first && !progress.quiet())
  {
    std::cout << "nori-render: partitioned " << share->GetClassName() << ", " << points
              << " points, " << cells << " cells, " << reader.GetNumberOfPieces() << " pieces on "
              << controller->GetNumberOfProcesses() << " processes" << std::endl;
  }

  vtkSmartPointer<vtkDataSet> part;
  if (view == SharedView::Cut)
  {
    double origin[3];
    cutOrigin(options, bounds, origin);
    const double normal[3] = { options.normal[0], options.normal[1], options.normal[2] };
    progress.begin("gathering the cells the plane cuts");
    part = DistributedFieldDisplay::GatherCutCells(controller, share, origin, normal, bounds);
    progress.end();
    if (!options.saveCut.empty())
    {
      progress.begin("writing the cut, one piece per process");
      const vtkSmartPointer<vtkPolyData> cut = DistributedFieldDisplay::Cut(share, origin, normal);
      const bool saved =
        DistributedFieldDisplay::WritePartitioned(controller, cut, options.saveCut, error);
      progress.end();
      if (!saved)
      {
        return false;
      }
      // Written already, piece by piece.
      drawn.saveCut.clear();
    }
  }
  else
  {
    progress.begin("gathering the surfaces");
    part = DistributedFieldDisplay::GatherSurface(controller, share);
    progress.end();
  }
  // The others are done; process 0 draws.
  if (!first)
  {
    return true;
  }
  if (chosen.index >= 0)
  {
    drawn.array = chosen.name.empty() ? std::to_string(chosen.index) : chosen.name;
    drawn.cells = chosen.cells;
  }
  return drawDataset(drawn, progress, part, ranged ? range : nullptr, error);
}
} // namespace

bool renderDataset(const RenderOptions& options, RenderProgress& progress, std::string& error,
  vtkMultiProcessController* controller)
{
  if (controller && controller->GetNumberOfProcesses() > 1)
  {
    return renderShared(options, progress, controller, error);
  }
  DatasetFileReader reader;
  reader.SetFileName(options.input);
  progress.begin(
    "reading " + std::string(app::fileKindName(options.kind)) + " file " + baseName(options.input));
  const bool read = reader.Update();
  progress.end();
  if (!read)
  {
    error = "cannot read " + reader.GetErrorMessage();
    return false;
  }
  vtkDataSet* data = reader.GetOutput();
  if (!data)
  {
    error = options.input + " holds field data only: nothing to draw";
    return false;
  }
  if (!progress.quiet())
  {
    std::cout << "nori-render: " << DatasetFileReader::FormatName(reader.GetFormat()) << " "
              << reader.GetDataSetClassName() << ", " << data->GetNumberOfPoints() << " points, "
              << data->GetNumberOfCells() << " cells" << std::endl;
  }

  return drawDataset(options, progress, data, nullptr, error);
}

#endif

#ifdef NORI_HAS_DATASET
bool renderStl(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  STLActorGenerator generator;
  generator.SetFilePath(QString::fromStdString(options.input));
  progress.begin("reading STL file " + baseName(options.input));
  const bool read = generator.Update();
  progress.end();
  if (!read)
  {
    error = "cannot read the STL file " + options.input + " (see the reader's message above)";
    return false;
  }
  Scene scene(options);
  scene.renderer->AddActor(generator.GetActor());
  scene.frameOblique();
  return finish(scene.window, options, progress, error);
}
#endif

#if defined(NORI_HAS_NETWORK) && defined(NORI_HAS_SMITH) && defined(NORI_HAS_TABULAR) &&           \
  defined(NORI_HAS_CHART)
namespace
{
// A parameter of the command line with its 0-based ports, "S21" is to = 1, from = 0.
struct PortPair
{
  std::string name;
  int to;
  int from;
};

// The parameters asked for, or the default: S11, and S21 of a two-port where transmissions show.
bool chooseParameters(const RenderOptions& options, int ports, bool reflectionsOnly,
  std::vector<PortPair>& pairs, std::string& error)
{
  std::vector<std::string> names = options.params;
  if (names.empty())
  {
    names.emplace_back("S11");
    if (ports >= 2 && !reflectionsOnly)
    {
      names.emplace_back("S21");
    }
  }
  for (const std::string& name : names)
  {
    PortPair pair{ name, 0, 0 };
    if (!NetworkCurves::parseParameter(name, ports, pair.to, pair.from, error))
    {
      return false;
    }
    if (reflectionsOnly && pair.to != pair.from)
    {
      error = name + " is a transmission; the " +
              (options.view == "vswr" ? "VSWR view" : "Smith chart") +
              " shows reflections (S11 ... SNN)";
      return false;
    }
    pairs.push_back(pair);
  }
  return true;
}

std::string ohmsText(std::complex<double> z)
{
  return number(z.real()) +
         (z.imag() == 0.0 ? "" : (z.imag() < 0 ? " - j" : " + j") + number(std::abs(z.imag())));
}

bool renderNetworkSmith(const RenderOptions& options, const NetworkData& network,
  RenderProgress& progress, std::string& error)
{
  std::vector<PortPair> pairs;
  if (!chooseParameters(options, network.portCount(), true, pairs, error))
  {
    return false;
  }
  Scene scene(options);
  SmithChartGrid grid;
  scene.renderer->AddActor(grid.getAssembly());
  std::vector<std::unique_ptr<SmithChartNetworkProvider>> curves;
  for (size_t k = 0; k < pairs.size(); ++k)
  {
    auto curve = std::make_unique<SmithChartNetworkProvider>();
    curve->setNetwork(network, pairs[k].to);
    const double* colour = palette[k % paletteSize];
    curve->setColor(colour[0], colour[1], colour[2]);
    curve->setMarkerSize(network.frequencyCount() > 100 ? 3.0 : 6.0);
    curve->setCurveWidth(2.0);
    scene.renderer->AddActor(curve->getCurveActor());
    scene.renderer->AddActor(curve->getMarkersActor());

    // A legend line in the curve's colour, with the port's reference.
    vtkNew<vtkTextActor> legend;
    legend->SetInput((pairs[k].name + "  (Z0 " +
                      ohmsText(network.references()[static_cast<size_t>(pairs[k].to)]) + " ohm)")
                       .c_str());
    legend->GetTextProperty()->SetFontSize(16);
    legend->GetTextProperty()->SetColor(colour[0], colour[1], colour[2]);
    legend->SetDisplayPosition(12, options.height - 28 - 22 * static_cast<int>(k));
    scene.renderer->AddActor2D(legend);
    curves.push_back(std::move(curve));
  }
  vtkNew<vtkTextActor> title;
  title->SetInput(baseName(options.input).c_str());
  title->GetTextProperty()->SetFontSize(16);
  title->GetTextProperty()->SetColor(0.1, 0.1, 0.1);
  title->GetTextProperty()->SetJustificationToRight();
  title->SetDisplayPosition(options.width - 12, options.height - 28);
  scene.renderer->AddActor2D(title);
  SmithChartGrid::frameChart(scene.renderer);
  if (!progress.quiet())
  {
    std::cout << "nori-render: " << pairs.size() << " reflection(s) of " << network.frequencyCount()
              << " frequencies" << std::endl;
  }
  SceneDescription::Smith shown;
  shown.grids = grid.visibleFamilyNames();
  return finish(scene.window, options, progress, error, &shown);
}

// The parameters against frequency in an XY chart: dB, phase, VSWR or group delay.
bool renderNetworkCurves(const RenderOptions& options, const NetworkData& network,
  RenderProgress& progress, std::string& error)
{
  struct ViewKind
  {
    const char* view;
    NetworkCurves::Quantity quantity;
    const char* axis;
  };
  static const ViewKind kinds[] = { { "db", NetworkCurves::MagnitudeDb, "Magnitude (dB)" },
    { "phase", NetworkCurves::PhaseDeg, "Phase (deg)" }, { "vswr", NetworkCurves::Vswr, "VSWR" },
    { "delay", NetworkCurves::GroupDelayNs, "Group delay (ns)" } };
  const ViewKind* kind = std::find_if(std::begin(kinds), std::end(kinds),
    [&options](const ViewKind& k) { return options.view == k.view; });
  if (kind == std::end(kinds))
  {
    error = "no network view " + options.view;
    return false;
  }
  std::vector<PortPair> pairs;
  if (!chooseParameters(options, network.portCount(), options.view == "vswr", pairs, error))
  {
    return false;
  }
  std::vector<NetworkCurves::Curve> curves;
  for (const PortPair& pair : pairs)
  {
    curves.push_back({ pair.to, pair.from, kind->quantity });
  }
  progress.begin("computing " + options.view + " curves");
  vtkSmartPointer<vtkTable> table = NetworkCurves::makeTable(network, curves, error);
  progress.end();
  if (!table)
  {
    return false;
  }
  ChartXYPlot plot;
  plot.SetInputTable(table);
  plot.UpdateInnerData();
  if (!plot.UpdatePlot())
  {
    error = "the XY chart refused the curves of " + options.input;
    return false;
  }
  plot.SetChartTitle(QString::fromStdString(baseName(options.input)));
  plot.ChangeXAxisTitle(NetworkCurves::frequencyColumnName());
  plot.ChangeYAxisTitle(kind->axis);
  plot.SetLegendOn(true);
  if (!progress.quiet())
  {
    std::cout << "nori-render: " << curves.size() << " curve(s) of " << network.frequencyCount()
              << " frequencies" << std::endl;
  }
  return finishChart(plot, options, progress, error);
}
} // namespace

bool renderNetwork(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  TouchstoneReader reader;
  reader.SetFileName(options.input);
  progress.begin("reading network parameters " + baseName(options.input));
  const bool read = reader.Update();
  progress.end();
  if (!read)
  {
    error = reader.GetErrorMessage();
    return false;
  }
  const NetworkData& network = reader.GetNetwork();
  if (network.frequencyCount() == 0)
  {
    error = options.input + " holds no frequencies to draw";
    return false;
  }
  if (options.view.empty() || options.view == "smith")
  {
    return renderNetworkSmith(options, network, progress, error);
  }
  return renderNetworkCurves(options, network, progress, error);
}
#endif

} // namespace nori::render
