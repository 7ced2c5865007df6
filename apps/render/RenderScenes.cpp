/*
 * Draws an input file offscreen, with a render function for each kind of picture: result charts,
 * pattern surfaces and polar cuts, Smith charts, datasets, STL parts and network parameters. Each
 * reads and checks its input, builds actors in a Scene or a chart in a context view, and ends in
 * finish(), which writes the PNG and, when asked, its description. A failure travels up as a false
 * return with the reason in error. When several processes run, renderDataset() takes a shared path
 * in which they all read and reduce, and process 0 alone draws.
 */
#include "RenderScenes.h"

#include "LibraryOutput.h"
#include "MessageText.h"
#include "OffscreenImage.h"
#include "ReadableText.h"
#include "RenderProgress.h"
#include "SceneDescription.h"

#include "CellSizeCheck.h"
#include "ChartView.h"
#include "ChartXYPlot.h"
#include "DatasetFileReader.h"
#include "DefaultArrayChooser.h"
#include "DefaultDisplay.h"
#include "DelimitedTextReader.h"
#include "DistributedDatasetReader.h"
#include "DistributedFieldDisplay.h"
#include "FieldGraphGenerator.h"
#include "GainGraphGenerator3D.h"
#include "LevelTransforms.h"
#include "ModelFraming.h"
#include "MouseInteractorStyle.h"
#include "NetworkCurves.h"
#include "NetworkData.h"
#include "NetworkFileReader.h"
#include "PatternMetrics.h"
#include "PatternOverlay.h"
#include "PolarCoordinateSystemActorGenerator.h"
#include "PolarCoordinateSystemDataProvider.h"
#include "PolarCuts.h"
#include "ProcessGroup.h"
#include "ResultLineSelection.h"
#include "STLActorGenerator.h"
#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"
#include "SmithChartGrid.h"
#include "SmithChartNetworkProvider.h"
#include "TextFileParser.h"
#include "WidgetCutter.h"
#include "vtkMyChartXY.h"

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
  return MessageText::Number(value);
}

std::string join(const std::vector<std::string>& items)
{
  return MessageText::List(items);
}

// Titles and progress lines show the file without its directories: "runs/a.csv" gives "a.csv".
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
  // The description follows a successful PNG, so a refused image gets none. If writing the
  // description fails, the result is false although the picture has been rendered.
  if (ok && !options.describe.empty())
  {
    SceneDescription description;
    if (smith)
    {
      description.addSmith(*smith);
    }
    else
    {
      // The file kind picks the word the drawn model is recorded under: STL and mesh give "part",
      // pattern, NEC output and far field give "pattern", and the other kinds, result charts among
      // them, give "dataset".
      const bool part = options.kind == nori::FileKind::STL || options.kind == nori::FileKind::Mesh;
      const bool pattern = options.kind == nori::FileKind::Pattern ||
                           options.kind == nori::FileKind::NecOutput ||
                           options.kind == nori::FileKind::FarField;
      description.addWindow(window, pattern ? "pattern" : part ? "part" : "dataset");
    }
    ok = description.write(options.describe);
    if (!ok)
    {
      error = description.errorMessage();
    }
  }
  return ok;
}

// The render stage of a model's scene: refuses a picture in which the model itself draws no
// pixel, whatever its scalar bar draws.
bool finishModel(
  vtkRenderer* renderer, const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  // A scalar bar alone would make the picture count as not blank, so the model's own pixels are
  // looked for first. The actors and the camera must be in place before this call.
  if (ModelFraming::ModelPixels(renderer).empty())
  {
    error = "refusing to write a blank image to " + options.output;
    return false;
  }
  return finish(renderer->GetRenderWindow(), options, progress, error);
}

// A window for a 3D scene on a white background; the interactor is only handed to the classes
// whose widgets need one, it is never started.
struct Scene
{
  // Members are released in reverse order: the interactor first, then the renderer, then the
  // window. An object that holds the interactor is best declared after the Scene, so that it is
  // destroyed before it.
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindowInteractor> interactor;

  explicit Scene(const RenderOptions& options)
  {
    this->window->SetSize(options.width, options.height);
    this->window->SetMultiSamples(0);
    this->window->OffScreenRenderingOn();
    this->renderer->SetBackground(1, 1, 1);
    // finishModel() reaches the window through the renderer, which works because the renderer is
    // added to it here.
    this->window->AddRenderer(this->renderer);
    this->interactor->SetRenderWindow(this->window);
  }
};

const double palette[][3] = { { 0.85, 0.1, 0.1 }, { 0.1, 0.25, 0.85 }, { 0.1, 0.6, 0.2 },
  { 0.9, 0.55, 0.0 }, { 0.55, 0.2, 0.7 }, { 0.0, 0.6, 0.65 } };
// Counted from the array, so colours can be added without touching the modulo that reuses them.
// With six colours, curve 6, counted from 0, takes the colour of curve 0.
constexpr int paletteSize = sizeof(palette) / sizeof(palette[0]);
} // namespace

namespace
{
std::string axisTitle(const QString& name, const QString& unit)
{
  // A column without a unit keeps its bare name; "Gain" with the unit "dB" becomes "Gain(dB)",
  // with no space.
  return unit.isEmpty() ? name.toStdString() : name.toStdString() + "(" + unit.toStdString() + ")";
}

// PLOT's chart in an offscreen context view with the chart's own interactor style, as a host
// shows it, rendered and written.
bool finishChart(
  ChartXYPlot& plot, const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  vtkNew<vtkContextView> view;
  // Font sizes follow the image's width, with the legend's title size 4 below the readable size.
  // They are set before showChart() puts the chart into the view.
  app::makeChartAxesReadable(plot.GetChartXY(), options.width);
  plot.SetLegendFontSizeTitle(app::readableFontSize(options.width) - 4);
  app::showChart(plot, view, options.width, options.height);
  return finish(view->GetRenderWindow(), options, progress, error);
}
} // namespace

// The stages share one parser: read the file, let ResultLineSelection settle the scan key, the
// held keys and the value columns, cut those lines into a table, check or normalise it, then plot.
// Column 0 of that table is the scan key and each further column is one curve, which the loops and
// counts below depend on.
bool renderResultChart(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  TextFileParser parser;
  parser.SetFileName(QString::fromStdString(options.input));
  // The observer has to be on the text reader before Update() runs, or the reading would pass
  // without percentages.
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
  ResultLineSelection selection;
  ResultLineSelection::Request request;
  // With no scan key named, the request leaves the list empty and the selection settles on one
  // itself, read back below as ScanKeys().front().
  if (!options.scan.empty())
  {
    request.ScanKeys.push_back(options.scan);
  }
  request.Holds = options.holds;
  request.Values = options.values;
  if (!selection.SelectFrom(parser, request, options.input))
  {
    error = selection.errorMessage();
    return false;
  }
  const QList<QString> keys = parser.getEachColNameOfKey();
  const QList<QString> values = parser.getEachColNameOfValue();
  // front() needs at least one scan key, which a successful SelectFrom() is relied on to provide.
  // scan and the entries of chosen are column positions that index keys, values and the unit
  // lists.
  const int scan = selection.ScanKeys().front();
  const QList<int> chosen = selection.Values();

  progress.begin("cutting lines along " + keys[scan].toStdString());
  // The scan key and the held keys are state of the parser and must be set before
  // getChosenLinesFromKey(), which is told only the value columns.
  parser.setScanParameterIndex(scan);
  parser.setOtherKeyParameter(selection.Held());
  vtkNew<vtkTable> lines;
  parser.getChosenLinesFromKey(chosen, lines);
  progress.end();
  // A single column would be the scan key with no curve beside it, so a table worth drawing has at
  // least two columns and one row.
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
    // Starting from plus and minus infinity lets the first number replace both bounds. NaN cells
    // are passed over, so a gap in the data does not spoil the range.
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
    // One value at or below zero in a chosen column refuses the whole log view: 5, 2 and 0 give
    // low = 0, and the message reports a range from 0 to 5.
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

  // Each curve normalised to its peak as its value column's unit says: dB data minus the peak,
  // linear data divided by it.
  vtkNew<vtkTable> normalised;
  if (options.normalize)
  {
    const QList<QString> units = parser.getEachColUnitOfValue();
    // One scale per curve, in the order of chosen, so that they line up with the table's columns
    // from 1 on. value() yields an empty unit for a position past the end of the list, where the
    // index operator would read out of range.
    std::vector<LevelTransforms::Scale> scales;
    for (int v : chosen)
    {
      scales.push_back(LevelTransforms::ScaleOfUnit(units.value(v).toStdString()));
    }
    LevelTransforms::NormaliseColumns(lines, scales, normalised);
  }
  ChartXYPlot plot;
  // normalised stays empty unless the block above filled it, so this choice has to follow the same
  // flag.
  plot.SetInputTable(options.normalize ? normalised.GetPointer() : lines.GetPointer());
  plot.SetLogTheData(options.log);
  // The factor 10 belongs to the "10 log10" in the y axis title below; the two must change
  // together.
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
  // A single curve lends its column's name and unit to the y axis. Several curves may differ in
  // both, so the axis then reads "Value" without a unit.
  const QString valueName = chosen.size() == 1 ? values[chosen.front()] : QString("Value");
  plot.ChangeYAxisTitle(options.log
                          ? valueName + "(10 log10)"
                          : QString::fromStdString(axisTitle(valueName,
                              chosen.size() == 1 ? valueUnits.value(chosen.front()) : "")));

  if (!progress.quiet())
  {
    app::LibraryOutput::programOut()
      << "nori-render: " << lines->GetNumberOfColumns() - 1 << " curve(s) of "
      << lines->GetNumberOfRows() << " points" << std::endl;
  }
  return finishChart(plot, options, progress, error);
}

// The raised copy has two uses: it is the surface's input when a range is asked for, and it yields
// the smallest positive value, which places the peak marker in the log view. With metrics but no
// range the copy is made for the marker alone, and the surface is read from the file.
bool renderPatternSurface(
  const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  // A dynamic range: the surface is drawn from a copy of the table with the weak values raised
  // to the floor, so that its log view starts there.
  double smallest = 0;
  vtkNew<vtkTable> clamped;
  if (options.range > 0 || options.metrics)
  {
    DelimitedTextReader reader;
    reader.SetFilePath(QString::fromStdString(options.input));
    reader.SetFieldDelimiterCharacters(",");
    reader.SetHaveHeaders(true);
    // Without a range the clamp gets 1e300, too wide to act as a floor in practice. The call then
    // serves to copy the table and to refuse one that has no positive value.
    if (!reader.Update() || !reader.GetOutput() || reader.GetOutput()->GetNumberOfColumns() < 2 ||
        !LevelTransforms::ClampBelowPeak(reader.GetOutput(),
          options.range > 0 ? options.range : 1e300, LevelTransforms::Scale::Linear, clamped))
    {
      error = "cannot read the pattern table " + options.input + " (or it holds no positive value)";
      return false;
    }
    // Only positive samples count, because smallest goes into a log10 further down: 0.5, 0 and
    // 0.02 give 0.02. Column 0 holds theta and is left out.
    smallest = std::numeric_limits<double>::infinity();
    for (vtkIdType c = 1; c < clamped->GetNumberOfColumns(); ++c)
    {
      for (vtkIdType r = 0; r < clamped->GetNumberOfRows(); ++r)
      {
        const double v = clamped->GetValue(r, c).ToDouble();
        smallest = v > 0 ? std::min(smallest, v) : smallest;
      }
    }
  }
  GainGraphGenerator3D generator;
  progress.begin("reading pattern table " + baseName(options.input));
  bool read = false;
  if (options.range > 0)
  {
    read = generator.setInputTable(clamped);
  }
  else
  {
    generator.setInputFileName(QString::fromStdString(options.input));
    read = generator.readerDelimitedTextFromLocal();
  }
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
    // The metrics read the file itself and not the clamped copy, so the peak and its direction
    // come from the unaltered samples whatever the range.
    if (!metrics.readPatternFile(QString::fromStdString(options.input)) || !metrics.update())
    {
      error = options.input + ": " + metrics.errorMessage();
      return false;
    }
    const PatternMetrics::Peak peak = metrics.getPeak();
    // With a peak of 20 dB and smallest = 0.01, which is -20 dB, the marker goes to 40 in the log
    // view. max() keeps the distance from turning negative. smallest has been found by now,
    // because asking for metrics is enough to run the loop above.
    const double distance =
      options.log ? std::max(peak.db - 10 * std::log10(smallest), 0.0) : peak.power;
    scene.renderer->AddActor(app::peakMarker(peak, distance));
    if (!progress.quiet())
    {
      app::LibraryOutput::programOut()
        << "nori-render: peak " << number(peak.db) << " dB at theta " << number(peak.theta)
        << ", phi " << number(peak.phi) << std::endl;
    }
  }
  ModelFraming::FramePattern(scene.renderer, generator.getGainGraphActor());
  return finish(scene.window, options, progress, error);
}

// Two tables are kept apart: linear, the file's own samples, feeds the metrics, while table, which
// may be the clamped copy, feeds the drawn cuts. The cuts then report the phis, dB floor and
// radial shift they were drawn with, so that the overlay lands on the same curves.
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
  // Both pointers only borrow: the reader holds the first table and clamped holds the copy, so
  // these two must live as long as the pointers are used.
  vtkTable* const linear = reader.GetOutput();
  vtkTable* table = linear;
  vtkNew<vtkTable> clamped;
  if (options.range > 0)
  {
    if (!LevelTransforms::ClampBelowPeak(
          table, options.range, LevelTransforms::Scale::Linear, clamped))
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
    // build() may have put its own text in error, but the failures known here are worded anew from
    // what the cuts report. Any other failure keeps that text, placed after the file name.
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
                "; its phi values: " + MessageText::NumberList(cuts.phiValues());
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
    // Given the unclamped samples, the beamwidths and side-lobe levels do not change with the
    // dynamic range chosen for the picture.
    if (!metrics.setPatternTable(linear) || !metrics.update())
    {
      error = options.input + ": " + metrics.errorMessage();
      return false;
    }
    std::vector<std::array<double, 2>> points;
    std::string summary;
    const auto radius = [&](double levelDb)
    {
      // Turns a level in dB into the radius at which the cuts are drawn. With floorDb = -30 and
      // shift = 0, a level of -3 dB lies at 27 in the log view and at 10^(-0.3), about 0.50, in
      // the linear one. In the log view, levels below the floor stay at the floor's radius, which
      // is the shift.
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

// The file's columns are already positions in the chart plane, so no impedance or reflection is
// worked out here. Network parameter files take another path, through renderNetworkSmith().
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
    app::LibraryOutput::programOut()
      << "nori-render: " << data.getAllPointsOfXY()->GetNumberOfPoints() << " points" << std::endl;
  }
  // The coordinate actor draws the rim and the impedance grid.
  SceneDescription::Smith shown;
  shown.grids = { SmithChartGrid::familyName(SmithChartGrid::Frame),
    SmithChartGrid::familyName(SmithChartGrid::Impedance) };
  // Passing shown makes finish() describe the chart by its grids and not through addWindow().
  return finish(scene.window, options, progress, error, &shown);
}

namespace
{
using ChosenArray = DefaultArrayChooser::Choice;

template<typename Info>
std::vector<std::string> arrayNames(const std::vector<Info>& list)
{
  std::vector<std::string> out;
  for (const Info& info : list)
  {
    // An unnamed array is listed by its index, as in "#2", so that the message still shows it
    // exists.
    out.push_back(info.name.isEmpty() ? "#" + std::to_string(info.index) : info.name.toStdString());
  }
  return out;
}

// The array the options name (by name, or by position), in the point data unless --cells; or,
// when none is named, the library's default choice for DATA (three components for vectors).
bool chooseArray(const RenderOptions& options, vtkDataSet* data, FieldGraphGenerator& generator,
  bool vectors, ChosenArray& chosen, std::string& error)
{
  // chosen must come in freshly made: an index below 0 is the mark of "not found yet" that the
  // steps below test.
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
    // The name is tried first, so an array called "2" wins over position 2. A text counts as a
    // position only if strtol() consumed all of it: "2" picks the third array, while "2a", "-1" or
    // a position past the end falls through to the error.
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
    chosen = DefaultArrayChooser::Choose(data,
      options.cells ? DefaultArrayChooser::CellDataOnly : DefaultArrayChooser::AnyData, vectors);
    if (!chosen.found() && options.cells)
    {
      error = "--cells: " + options.input + " has no " + (vectors ? "three-component " : "") +
              "numeric cell arrays; cell arrays: " + join(arrayNames(cellArrays)) +
              "; point arrays: " + join(arrayNames(pointArrays));
      return false;
    }
    if (!chosen.found())
    {
      // Having no array is not a failure at this point. The caller sees an index below 0 and then
      // draws the geometry, cuts without colour or reports an error of its own.
      return true;
    }
  }
  // Needed for an array the user named; the default choice for vectors already asks for three
  // components.
  if (vectors && chosen.components != 3)
  {
    error = "array " + chosen.name + " has " + std::to_string(chosen.components) +
            " components; arrows need 3";
    return false;
  }
  // Components count from 0, so of three components 2 passes and 3 is refused. A one-component
  // array is not tested, and a negative number passes.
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
  // Tests the range the table holds at this moment, so a caller with a range of its own must set
  // it first. A range of 0 to 5 is refused before the scale is switched.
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
    // bounds runs xmin, xmax, ymin, ymax, zmin, zmax, so an x extent of 0 to 4 puts the default
    // origin at x = 2.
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
  // Stays null when no file was named, which the test before writing relies on. The writing itself
  // waits until the plane is known to cut something.
  const vtkSmartPointer<vtkPolyData> saved =
    options.saveCut.empty() ? nullptr : DistributedFieldDisplay::Cut(data, origin, normal);
  Scene scene(options);
  WidgetCutter cutter;
  cutter.SetInputData(data);
  cutter.SetInteractor(scene.interactor);
  cutter.Update();
  progress.watch(cutter.GetCutter(), "cutting");
  // Without an array the cut is still drawn, and the steps for colour, scalar bar and log scale
  // are skipped.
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
      // The cells at hand may span a narrower range than the whole dataset, which would shift the
      // colours against those of a run with one process.
      cutter.SetScalarBarRange(range[0], range[1]);
    }
  }
  cutter.SetCenter(origin);
  const auto& n = options.normal;
  // A normal along an axis is set by its direction's name, without its sign or length: (0, 0, 1)
  // and (0, 0, -2) describe the same plane and both take NormalZ.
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
    // The event must follow both setters, since the callback takes over what the widget holds at
    // that moment.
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
  // Run explicitly, so that the stage's time covers the cutting and a plane that misses the data
  // is reported with the bounds, before anything is rendered or saved.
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
  // No controller is passed because this process writes the whole cut by itself. In a run over
  // several processes saveCut has been cleared by now, so saved is null.
  if (saved && !DistributedFieldDisplay::WritePartitioned(nullptr, saved, options.saveCut, error))
  {
    return false;
  }
  // Face on to the cut, tilted a little so that the outline box reads as a box.
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // For the normal (0, 0, 2) the length is 2 and the direction becomes (-0.3, 0.3, -1.4): against
  // the normal, with fixed offsets for the tilt. Dividing by the length keeps that tilt the same
  // for normals of any size.
  const double direction[3] = { -(n[0] / length + 0.3), -(n[1] / length - 0.3),
    -(n[2] / length + 0.4) };
  // z up, unless the cut lies flat: then y up.
  const bool flat = std::fabs(n[2]) / length > 0.9;
  // An up vector close to the viewing direction would leave the camera's roll ill defined. The
  // limit 0.9 is the cosine of about 26 degrees: (0, 0, 1) gives 1.0 and puts y up, while (1, 0,
  // 1) gives about 0.71 and keeps z up.
  const double up[3] = { 0, flat ? 1.0 : 0.0, flat ? 0.0 : 1.0 };
  // The whole outline in view with its margin, beside the bar.
  double region[4];
  ModelFraming::FreeRegion(scene.renderer, region);
  ModelFraming::Frame(scene.renderer, bounds, direction, up, region);
  return finishModel(scene.renderer, options, progress, error);
}
// Serves both the single process and process 0 of a run over several. It settles the array and the
// view, hands a cut to renderCut(), and otherwise draws the geometry, a coloured surface or arrows
// from one generator. range may be null, and the display then keeps the range it found itself.
bool drawDataset(const RenderOptions& options, RenderProgress& progress, vtkDataSet* data,
  const double* range, std::string& error)
{
  // Host objects first, so that they outlive the generator whose bar widgets use them.
  Scene scene(options);
  DefaultDisplay display(data);
  // The generator and the arrow lengths work on shown, while the default array is chosen from
  // data. Array positions therefore have to agree between the two.
  vtkDataSet* shown = display.GetShownData();
  FieldGraphGenerator generator;
  generator.SetInputDataSet(shown);

  std::string view = options.view;
  ChosenArray chosen;
  if (!chooseArray(options, data, generator, view == "vectors", chosen, error))
  {
    return false;
  }
  if (view.empty())
  {
    // With no view named, a dataset with a usable array is coloured by it and one without falls
    // back to its plain geometry.
    view = chosen.index >= 0 ? "field" : "geometry";
  }
  // Handled before the test for a missing array, because a cut can also be drawn without colour.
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
  if (!progress.quiet())
  {
    app::LibraryOutput::programOut()
      << "nori-render: "
      << (view == "geometry" ? std::string("the geometry")
                             : (view == "vectors" ? "arrows of " : "coloured by ") +
                                 chosen.title(view == "vectors" ? -1 : options.component) +
                                 (chosen.cells ? " (cell data)" : " (point data)"))
      << std::endl;
  }
  const auto structure = chosen.cells ? FieldGraphGenerator::Cells : FieldGraphGenerator::Points;
  if (view == "geometry")
  {
    generator.UpdateGeometryActor();
    display.StyleActor(generator.GetGeometryActor(), false);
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
      // Set before logLookup(), which tests the range in the table and then switches its scale.
      generator.SetScalarBarRange(range[0], range[1], FieldGraphGenerator::ScalarsField);
    }
    if (options.log && !logLookup(generator.GetScalarsLookupTable(), chosen.name, error))
    {
      return false;
    }
    generator.UpdateScalarFieldActor();
    app::makeScalarBarReadable(
      generator.GetScalarsFieldScalarBarActor(), scene.renderer, options.width);
    display.StyleActor(generator.GetScalarsFieldActor(), true);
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
    vtkDataArray* vectors = chosen.cells ? shown->GetCellData()->GetArray(chosen.index)
                                         : shown->GetPointData()->GetArray(chosen.index);
    const vtkIdType count = chosen.cells ? shown->GetNumberOfCells() : shown->GetNumberOfPoints();
    // Integer division: 10000 points give a stride of 5 and so about 2000 arrows, while 3999 give
    // a stride of 1. max() covers counts below 2000, where the division yields 0.
    generator.SetMaskPointsStride(static_cast<int>(std::max<vtkIdType>(1, count / 2000)));
    double longest = 0;
    for (vtkIdType i = 0; vectors && i < vectors->GetNumberOfTuples(); ++i)
    {
      // GetTuple3() needs three components, which chooseArray() has checked. The returned pointer
      // is good only until the next call, so the values are used at once.
      const double* v = vectors->GetTuple3(i);
      longest = std::max(longest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    }
    if (longest > 0)
    {
      // With a diagonal of 50 and a longest vector of 4 the size is 0.1 * 50 / 4 = 1.25, which
      // draws that vector 5 long. A field of zeros skips this and so avoids a division by zero.
      generator.SetArrowSize(0.1 * data->GetLength() / longest);
    }
    generator.UpdateVectorsFieldActor();
    app::makeScalarBarReadable(
      generator.GetVectorsFieldScalarBarActor(), scene.renderer, options.width);
    scene.renderer->AddActor(generator.GetVectorsFieldActor());
    generator.UpdateGeometryActor();
    display.StyleActor(generator.GetGeometryActor(), false);
    // Nearly transparent, so that arrows inside or behind the surface stay visible.
    generator.GetGeometryActor()->GetProperty()->SetOpacity(0.15);
    scene.renderer->AddActor(generator.GetGeometryActor());
  }
  if (display.GetOutlineActor())
  {
    scene.renderer->AddActor(display.GetOutlineActor());
  }
  // Framing waits until the actors and the optional outline are in the renderer, and finishModel()
  // then counts the pixels seen by this camera.
  display.Frame(scene.renderer);
  const bool ok = finishModel(scene.renderer, options, progress, error);
  // The bar widgets hold the interactor; let go of it before the scene dies.
  generator.SetScalarsScalarBarWidgetInteractor(nullptr);
  // Both are cleared whichever view was drawn. The early returns above rely instead on the
  // generator, declared after the scene, being destroyed before it.
  generator.SetVectorsScalarBarWidgetInteractor(nullptr);
  return ok;
}

// The view a spread dataset is drawn in, sent from process 0 to the others.
enum class SharedView
{
  // Sent as an int, which needs no length of its own. The order of the values matters only in that
  // the processes of one run must agree on it.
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
  // Broadcasts and reductions are collective: the processes must reach them in the same order, or
  // some would wait for the rest. No process may therefore leave on its own between them, and a
  // condition around such a call has to come out the same on each process.
  const bool first = controller->GetLocalProcessId() == 0;
  DistributedDatasetReader reader;
  reader.SetController(controller);
  reader.SetFileName(options.input);
  progress.begin("reading " + std::string(FileKindDetector::Name(options.kind)) + " file " +
                 baseName(options.input) + " on " +
                 std::to_string(controller->GetNumberOfProcesses()) + " processes");
  const bool read = reader.Update();
  progress.end();
  if (!read)
  {
    error = "cannot read " + reader.errorMessage();
    return false;
  }
  vtkDataSet* share = reader.GetOutput();

  // Process 0 holds the first piece, whose arrays (names and order) are the merged dataset's.
  RenderOptions drawn = options;
  ChosenArray chosen;
  bool ok = true;
  // Process 0 alone chooses and checks. The others keep ok = true and an empty choice until the
  // results are shared below.
  if (first)
  {
    FieldGraphGenerator chooser;
    chooser.SetInputDataSet(share);
    ok = chooseArray(options, share, chooser, options.view == "vectors", chosen, error);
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
  // A fault found by process 0 has to reach the others here; if it simply returned, they would
  // wait in the broadcasts that follow.
  if (!ProcessGroup::Agree(controller, ok, error))
  {
    return false;
  }
  // Outside process 0 these numbers, and the length below, come from an untouched chosen and are
  // overwritten by the broadcast.
  int choice[3] = { static_cast<int>(drawn.view == "cut"        ? SharedView::Cut
                                     : drawn.view == "geometry" ? SharedView::Geometry
                                                                : SharedView::Field),
    chosen.cells ? 1 : 0, chosen.index };
  controller->Broadcast(choice, 3, 0);
  int length = static_cast<int>(chosen.name.size());
  controller->Broadcast(&length, 1, 0);
  // The length travels first, so that each process can size its buffer: an array called "Ez" sends
  // 2 and then its two characters, without a closing zero. For an unnamed array the length is 0 on
  // each process by now, so they skip the second broadcast together.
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
    // The name finds the array even where a share lists its arrays in another order; an unnamed
    // one can be found only by position. A share without the array leaves the pointer null, and
    // its process still goes on to the reduction.
    array = name.empty() ? attributes->GetArray(choice[2]) : attributes->GetArray(name.c_str());
  }
  double range[2] = { 0, 0 };
  // Guarded by choice[2] and not by chosen.index, which outside process 0 was never set. After the
  // broadcast the value is equal everywhere, so the processes either all enter GlobalRange() or
  // all skip it.
  const bool ranged = choice[2] >= 0 && DistributedFieldDisplay::GlobalRange(
                                          controller, array, options.component, range);
  double bounds[6];
  DistributedFieldDisplay::GlobalBounds(controller, share, bounds);
  // Summed even in a quiet run and on processes that print nothing, because each of them must take
  // part in the reduction.
  const vtkIdType points =
    DistributedFieldDisplay::GlobalSum(controller, share->GetNumberOfPoints());
  const vtkIdType cells = DistributedFieldDisplay::GlobalSum(controller, share->GetNumberOfCells());
  if (first && !progress.quiet())
  {
    app::LibraryOutput::programOut()
      << "nori-render: partitioned " << share->GetClassName() << ", " << points << " points, "
      << cells << " cells, " << reader.GetNumberOfPieces() << " pieces on "
      << controller->GetNumberOfProcesses() << " processes" << std::endl;
  }

  vtkSmartPointer<vtkDataSet> part;
  if (view == SharedView::Cut)
  {
    double origin[3];
    // The global bounds give each process the same default origin. Taken from its own share, the
    // centre would differ and each would cut along a different plane.
    cutOrigin(options, bounds, origin);
    const double normal[3] = { options.normal[0], options.normal[1], options.normal[2] };
    progress.begin("gathering the cells the plane cuts");
    part = DistributedFieldDisplay::GatherCutCells(controller, share, origin, normal, bounds);
    progress.end();
    // Each process writes the cut of its own share, so this has to come before the others leave
    // below. Clearing saveCut in the drawn copy then keeps process 0 from writing the file again
    // from the gathered cells.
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
    // True here means that this process did its share; whether the drawing succeeds is known to
    // process 0 alone.
    return true;
  }
  if (chosen.index >= 0)
  {
    // Turns the choice made on the first piece into an explicit request, so that drawDataset()
    // does not choose afresh from the gathered part. An unnamed array is passed as its number, "3"
    // for index 3, which chooseArray() can read as a position.
    drawn.array = chosen.name.empty() ? std::to_string(chosen.index) : chosen.name;
    drawn.cells = chosen.cells;
  }
  return drawDataset(drawn, progress, part, ranged ? range : nullptr, error);
}
} // namespace

bool renderDataset(const RenderOptions& options, RenderProgress& progress, std::string& error,
  vtkMultiProcessController* controller)
{
  // No controller, or one with a single process, means the plain path, so renderShared() runs with
  // at least two processes.
  if (controller && controller->GetNumberOfProcesses() > 1)
  {
    return renderShared(options, progress, controller, error);
  }
  DatasetFileReader reader;
  reader.SetFileName(options.input);
  progress.begin("reading " + std::string(FileKindDetector::Name(options.kind)) + " file " +
                 baseName(options.input));
  const bool read = reader.Update();
  progress.end();
  if (!read)
  {
    error = "cannot read " + reader.errorMessage();
    return false;
  }
  // The dataset is borrowed from the reader, which must therefore live until drawDataset() has
  // returned. A null after a successful read is a case of its own and gets its own message.
  vtkDataSet* data = reader.GetOutput();
  if (!data)
  {
    error = options.input + " holds field data only: nothing to draw";
    return false;
  }
  if (!progress.quiet())
  {
    app::LibraryOutput::programOut()
      << "nori-render: " << DatasetFileReader::FormatName(reader.GetFormat()) << " "
      << reader.GetDataSetClassName() << ", " << data->GetNumberOfPoints() << " points, "
      << data->GetNumberOfCells() << " cells" << std::endl;
  }
  std::string degenerate;
  // Catches data whose cells have no extent before a scene is built, and gives the reason for it,
  // where finishModel() could only report a blank image.
  if (CellSizeCheck::AllCellsZeroSize(data, degenerate))
  {
    error = options.input + ": " + degenerate + "; nothing to draw";
    return false;
  }

  return drawDataset(options, progress, data, nullptr, error);
}

bool renderStl(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  STLActorGenerator generator;
  generator.SetFilePath(QString::fromStdString(options.input));
  progress.begin("reading STL file " + baseName(options.input));
  const bool read = generator.Update();
  progress.end();
  if (!read)
  {
    error = "cannot read the STL file " + options.input + " (--verbose shows the reader's message)";
    return false;
  }
  Scene scene(options);
  scene.renderer->AddActor(generator.GetActor());
  // DefaultDisplay serves here only to set the camera: a temporary over the part's own data that
  // is gone after this statement. The actor keeps the look the generator gave it.
  DefaultDisplay(generator.GetMapper()->GetInput()).Frame(scene.renderer);
  return finishModel(scene.renderer, options, progress, error);
}

namespace
{
// A parameter of the command line with its 0-based ports, "S21" is to = 1, from = 0.
struct PortPair
{
  // Kept as it was asked for, since the messages and the Smith chart's legend show it.
  std::string name;
  int to;
  int from;
};

// The parameters asked for, or the default: S11, and S21 of a two-port where transmissions show.
bool chooseParameters(const RenderOptions& options, int ports, bool reflectionsOnly,
  std::vector<PortPair>& pairs, std::string& error)
{
  // Copied so that defaults can be added and then pass through the same parsing as names the user
  // gave. With two ports or more they are S11 and S21; where only reflections are shown, S11
  // alone.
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
    // S21 gives to = 1 and from = 0 and is refused here; S22 gives 1 for both and passes.
    if (reflectionsOnly && pair.to != pair.from)
    {
      error = name + " is a transmission; the " +
              (options.view == "vswr" ? "VSWR view" : "Smith chart") +
              " shows reflections (S11 ... SNN)";
      return false;
    }
    // The order of the names is kept, and a name given twice yields two entries. After a failure
    // pairs may already hold the earlier names, so callers drop it.
    pairs.push_back(pair);
  }
  return true;
}

// 50 gives "50" and 50 - 10i gives "50 - j10". The sign is written ahead of the j, so the number
// after it is the absolute value.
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
  // Each provider is made inside the loop and would be destroyed at the end of its turn; this list
  // keeps them alive until finish() has rendered.
  std::vector<std::unique_ptr<SmithChartNetworkProvider>> curves;
  for (size_t k = 0; k < pairs.size(); ++k)
  {
    auto curve = std::make_unique<SmithChartNetworkProvider>();
    // One port is enough: chooseParameters() was asked for reflections only, so to and from are
    // the same.
    curve->setNetwork(network, pairs[k].to);
    const double* colour = palette[k % paletteSize];
    curve->setColor(colour[0], colour[1], colour[2]);
    // Beyond 100 frequencies the markers are halved, so that neighbours crowd each other less
    // along the curve.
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
    // Display positions count pixels from the bottom left corner, so later lines get smaller
    // values: in a picture 600 high the first legend line sits at 572 and the second at 550.
    legend->SetDisplayPosition(12, options.height - 28 - 22 * static_cast<int>(k));
    scene.renderer->AddActor2D(legend);
    curves.push_back(std::move(curve));
  }
  vtkNew<vtkTextActor> title;
  title->SetInput(baseName(options.input).c_str());
  title->GetTextProperty()->SetFontSize(16);
  title->GetTextProperty()->SetColor(0.1, 0.1, 0.1);
  // With this justification the position below marks the text's right end, so a long file name
  // grows to the left and not out of the picture.
  title->GetTextProperty()->SetJustificationToRight();
  title->SetDisplayPosition(options.width - 12, options.height - 28);
  scene.renderer->AddActor2D(title);
  SmithChartGrid::frameChart(scene.renderer);
  if (!progress.quiet())
  {
    app::LibraryOutput::programOut() << "nori-render: " << pairs.size() << " reflection(s) of "
                                     << network.frequencyCount() << " frequencies" << std::endl;
  }
  SceneDescription::Smith shown;
  // The grid reports which families it shows, so the description follows it if its defaults
  // change.
  shown.grids = grid.visibleFamilyNames();
  return finish(scene.window, options, progress, error, &shown);
}

// The parameters against frequency in an XY chart: dB, phase, VSWR or group delay.
bool renderNetworkCurves(const RenderOptions& options, const NetworkData& network,
  RenderProgress& progress, std::string& error)
{
  // One row ties a view's name to the quantity computed and to the y axis title, so a further view
  // of this sort needs a row in the table below. A name without a row is refused.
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
  // VSWR follows from a port's own reflection, so that view takes S11, S22 and the like, while the
  // other three views also take transmissions.
  if (!chooseParameters(options, network.portCount(), options.view == "vswr", pairs, error))
  {
    return false;
  }
  std::vector<NetworkCurves::Curve> curves;
  for (const PortPair& pair : pairs)
  {
    // The curves differ in their ports but share one quantity, which is why a single y axis title
    // serves them all.
    curves.push_back({ pair.to, pair.from, kind->quantity });
  }
  progress.begin("computing " + options.view + " curves");
  vtkSmartPointer<vtkTable> table = NetworkCurves::makeTable(network, curves, error);
  progress.end();
  // A null table means that makeTable() failed; its text in error is passed on unchanged.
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
    app::LibraryOutput::programOut() << "nori-render: " << curves.size() << " curve(s) of "
                                     << network.frequencyCount() << " frequencies" << std::endl;
  }
  return finishChart(plot, options, progress, error);
}
} // namespace

bool renderNetwork(const RenderOptions& options, RenderProgress& progress, std::string& error)
{
  NetworkFileReader reader;
  reader.setFileName(options.input);
  progress.begin("reading network parameters " + baseName(options.input));
  const bool read = reader.update();
  progress.end();
  if (!read)
  {
    error = reader.errorMessage();
    return false;
  }
  // Refers into the reader, which must outlive both drawing calls below.
  const NetworkData& network = reader.network();
  if (network.frequencyCount() == 0)
  {
    error = options.input + " holds no frequencies to draw";
    return false;
  }
  // An unnamed view means the Smith chart. Other names go on to renderNetworkCurves(), which
  // refuses those it does not know.
  if (options.view.empty() || options.view == "smith")
  {
    return renderNetworkSmith(options, network, progress, error);
  }
  return renderNetworkCurves(options, network, progress, error);
}

} // namespace nori::render
