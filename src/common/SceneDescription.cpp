/*
 * Collects what render windows show into charts, views and Smith charts, and writes them as JSON.
 * addWindow walks the renderers, passing the charts it finds to addChart and each renderer with a
 * visible 3D prop to addView; addSmith takes a finished description. The add calls append, so the
 * lists keep call order, and toJson only reads them: add everything before calling toJson or
 * write. Adding a view can render its window, because the screen box is measured from the depth
 * buffer.
 */
#include "SceneDescription.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <vtkAbstractArray.h>
#include <vtkAbstractContextItem.h>
#include <vtkAbstractMapper.h>
#include <vtkActor.h>
#include <vtkAxis.h>
#include <vtkCamera.h>
#include <vtkChartXY.h>
#include <vtkContextActor.h>
#include <vtkContextMapper2D.h>
#include <vtkContextScene.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPen.h>
#include <vtkPlot.h>
#include <vtkProp3D.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarsToColors.h>
#include <vtkTable.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nori
{

namespace
{

// Marks a value that could not be determined; number() writes it as null.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Charts of a context scene, at any depth of its item tree.
void collectCharts(vtkAbstractContextItem* item, std::vector<vtkChartXY*>& charts)
{
  // The search stops at a chart, so items inside it are not visited. ITEM must not be null, since
  // its children are asked for when it is not a chart.
  if (auto* chart = vtkChartXY::SafeDownCast(item))
  {
    charts.push_back(chart);
    return;
  }
  for (vtkIdType i = 0; i < item->GetNumberOfItems(); ++i)
  {
    collectCharts(item->GetItem(i), charts);
  }
}

// A null AXIS gives a default-constructed description.
SceneDescription::Axis describeAxis(vtkAxis* axis)
{
  SceneDescription::Axis out;
  if (axis)
  {
    out.title = axis->GetTitle();
    out.minimum = axis->GetMinimum();
    out.maximum = axis->GetMaximum();
    out.log = axis->GetLogScaleActive();
  }
  return out;
}

// The Y array a plot draws from its table (the second array to process, as vtkPlot sets it).
vtkDataArray* plotValues(vtkPlot* plot)
{
  vtkTable* table = plot->GetInput();
  vtkContextMapper2D* mapper = plot->GetData();
  if (!table || !mapper)
  {
    return nullptr;
  }
  // Also null when the column is not numeric, for instance a string array, since the down cast
  // refuses it.
  return vtkArrayDownCast<vtkDataArray>(mapper->GetInputAbstractArrayToProcess(1, table));
}

// The labels vtkScalarBarActor draws: NumberOfLabels values spread evenly over the table's range
// (in log10 for a log table), each printed with the bar's label format.
std::vector<std::string> scalarBarLabels(vtkScalarBarActor* bar)
{
  std::vector<std::string> labels;
  vtkScalarsToColors* table = bar->GetLookupTable();
  if (!table || !bar->GetDrawTickLabels())
  {
    return labels;
  }
  const double* range = table->GetRange();
  auto* lookup = vtkLookupTable::SafeDownCast(table);
  // A log table whose range starts at or below zero is treated as linear, because log10 of that
  // start is not finite.
  const bool log = lookup && lookup->GetScale() == VTK_SCALE_LOG10 && range[0] > 0.0;
  const int count = bar->GetNumberOfLabels();
  const char* format = bar->GetLabelFormat() ? bar->GetLabelFormat() : "%-#6.3g";
  for (int i = 0; i < count; ++i)
  {
    // Five labels over 0 to 10 give 0, 2.5, 5, 7.5 and 10; three over 1 to 100 in log give 1, 10
    // and 100. A single label takes the middle, which also avoids dividing by zero.
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.5;
    const double value =
      log ? std::pow(10.0, std::log10(range[0]) + t * (std::log10(range[1]) - std::log10(range[0])))
          : range[0] + t * (range[1] - range[0]);
    char text[512];
    // A longer label is cut to 511 characters and still terminated.
    std::snprintf(text, sizeof(text), format, value);
    labels.emplace_back(text);
  }
  return labels;
}

// The box, in window pixels with y down, of what RENDERER drew in 3D: the pixels of its viewport
// whose depth the last render wrote (2D actors such as scalar bars write none). When the depth
// cannot be read or nothing was drawn, the projection of the visible props' bounds.
std::array<double, 4> drawnBox(vtkRenderer* renderer)
{
  vtkRenderWindow* window = renderer->GetRenderWindow();
  const int* size = window ? window->GetSize() : nullptr;
  if (!size || size[0] <= 0 || size[1] <= 0)
  {
    return { NaN, NaN, NaN, NaN };
  }
  const double* viewport = renderer->GetViewport();
  // Viewport fractions become inclusive pixel positions: in a window 800 pixels wide, 0.5 to 1
  // gives 400 to 799. The 1 taken off the upper edges keeps adjoining viewports from sharing a
  // column or row.
  const int x0 = static_cast<int>(std::lround(viewport[0] * size[0]));
  const int y0 = static_cast<int>(std::lround(viewport[1] * size[1]));
  const int x1 = static_cast<int>(std::lround(viewport[2] * size[0])) - 1;
  const int y1 = static_cast<int>(std::lround(viewport[3] * size[1])) - 1;
  // Overlays (scalar bars, text, widgets' 2D parts) write depth too: they are hidden for one
  // render while the depth is read, and the window is rendered again as it was.
  std::vector<vtkProp*> hidden;
  vtkPropCollection* props = renderer->GetViewProps();
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp())
  {
    // Only props that are visible now are recorded, so the restoring loop cannot switch on one
    // that was already hidden.
    if (prop->GetVisibility() && !vtkProp3D::SafeDownCast(prop))
    {
      prop->VisibilityOff();
      hidden.push_back(prop);
    }
  }
  vtkNew<vtkFloatArray> depth;
  window->Render();
  // A viewport without pixels is not read and gives 0, which leads to the projected bounds below.
  const int read = x1 >= x0 && y1 >= y0 ? window->GetZbufferData(x0, y0, x1, y1, depth) : 0;
  for (vtkProp* prop : hidden)
  {
    prop->VisibilityOn();
  }
  if (!hidden.empty())
  {
    // Needed only when something was hidden; otherwise the window already shows the full scene
    // from the render above.
    window->Render();
  }
  // The size check keeps the index arithmetic below valid: one depth value for each pixel of the
  // rectangle.
  if (read != 0 &&
      depth->GetNumberOfValues() == static_cast<vtkIdType>(x1 - x0 + 1) * (y1 - y0 + 1))
  {
    const int width = x1 - x0 + 1;
    // The extents start inverted, so LEFT stays greater than RIGHT unless a drawn pixel is found.
    int left = x1 + 1, right = x0 - 1, bottom = y1 + 1, top = y0 - 1;
    for (vtkIdType i = 0; i < depth->GetNumberOfValues(); ++i)
    {
      // 1.0 is the far plane, the value of a pixel that no geometry covered.
      if (depth->GetValue(i) < 1.0f)
      {
        // Values run along rows from the bottom left: with a width of 400, index 805 is column 5
        // of row 2, counted from X0 and Y0.
        const int x = x0 + static_cast<int>(i % width);
        const int y = y0 + static_cast<int>(i / width);
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
      }
    }
    // Y is flipped on return: in a window 600 pixels high, rows 100 to 499 counted from the bottom
    // become 100 to 500 from the top.
    if (left <= right)
    {
      // Pixel edges: a drawn pixel at x covers [x, x + 1).
      return { static_cast<double>(left), static_cast<double>(size[1] - 1 - top),
        static_cast<double>(right + 1), static_cast<double>(size[1] - bottom) };
    }
  }
  double bounds[6];
  renderer->ComputeVisiblePropBounds(bounds);
  // Bounds are inverted when no visible prop has any. The negated comparison also catches NaN,
  // which a plain greater-than test would let through.
  if (!(bounds[0] <= bounds[1]))
  {
    return { NaN, NaN, NaN, NaN };
  }
  std::array<double, 4> box = { std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity() };
  // The three bits of CORNER choose the minimum or maximum in x, y and z: corner 5, binary 101,
  // takes maximum x, minimum y and maximum z. The box encloses all eight projected corners, so it
  // can be larger than the drawn shape, and it is not clipped to the viewport.
  for (int corner = 0; corner < 8; ++corner)
  {
    renderer->SetWorldPoint(
      bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)], bounds[4 + ((corner >> 2) & 1)], 1.0);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    // Display coordinates grow upwards from the bottom of the window, while the result grows
    // downwards.
    const double y = size[1] - d[1];
    box[0] = std::min(box[0], d[0]);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], d[0]);
    box[3] = std::max(box[3], y);
  }
  return box;
}

// JSON has no NaN or infinity, so both become null.
QJsonValue number(double value)
{
  return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// For fields where empty means absent. Titles and names bypass this and stay empty strings.
QJsonValue text(const std::string& value)
{
  return value.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromStdString(value));
}

// A non-finite entry becomes null instead of being dropped, so the array keeps its N positions.
template<size_t N>
QJsonArray numbers(const std::array<double, N>& values)
{
  QJsonArray out;
  for (double v : values)
  {
    out.append(number(v));
  }
  return out;
}

QJsonObject axisJson(const SceneDescription::Axis& axis)
{
  return QJsonObject{ { "title", QString::fromStdString(axis.title) },
    { "min", number(axis.minimum) }, { "max", number(axis.maximum) }, { "log", axis.log } };
}

QJsonArray strings(const std::vector<std::string>& values)
{
  QJsonArray out;
  for (const std::string& v : values)
  {
    out.append(QString::fromStdString(v));
  }
  return out;
}

} // namespace

// The offsets are added to the screen box of every view found here; charts carry no position and
// ignore them. A null WINDOW adds nothing.
void SceneDescription::addWindow(
  vtkRenderWindow* window, const std::string& viewKind, int offsetX, int offsetY)
{
  if (!window)
  {
    return;
  }
  vtkRendererCollection* renderers = window->GetRenderers();
  renderers->InitTraversal();
  while (vtkRenderer* renderer = renderers->GetNextItem())
  {
    bool has3D = false;
    vtkPropCollection* props = renderer->GetViewProps();
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp())
    {
      if (auto* context = vtkContextActor::SafeDownCast(prop))
      {
        std::vector<vtkChartXY*> charts;
        if (vtkContextScene* scene = context->GetScene())
        {
          for (unsigned int i = 0; i < scene->GetNumberOfItems(); ++i)
          {
            collectCharts(scene->GetItem(i), charts);
          }
        }
        for (vtkChartXY* chart : charts)
        {
          this->addChart(chart);
        }
      }
      else if (vtkProp3D::SafeDownCast(prop) && prop->GetVisibility())
      {
        has3D = true;
      }
    }
    // Done after the loop, because addView restarts the traversal of this same prop collection,
    // whose position is shared. It also gives one view per renderer, however many 3D props it
    // holds.
    if (has3D)
    {
      this->addView(renderer, viewKind, offsetX, offsetY);
    }
  }
}

// Describes the bottom and left axes only, and the plots that are both visible and listed in the
// legend. A chart without such plots is still added, with no series.
void SceneDescription::addChart(vtkChartXY* chart)
{
  if (!chart)
  {
    return;
  }
  Chart out;
  out.title = chart->GetTitle();
  out.xAxis = describeAxis(chart->GetAxis(vtkAxis::BOTTOM));
  out.yAxis = describeAxis(chart->GetAxis(vtkAxis::LEFT));
  for (vtkIdType p = 0; p < chart->GetNumberOfPlots(); ++p)
  {
    vtkPlot* plot = chart->GetPlot(p);
    // Marker plots and picked points stay out of the legend, and so out of the series.
    if (!plot || !plot->GetVisible() || !plot->GetLegendVisibility())
    {
      continue;
    }
    Series series;
    series.name = plot->GetLabel();
    unsigned char rgb[3];
    plot->GetPen()->GetColor(rgb);
    series.color = { rgb[0], rgb[1], rgb[2] };
    // Starting from NaN lets a series without a finite value end up with null limits.
    series.minimum = NaN;
    series.maximum = NaN;
    if (vtkDataArray* values = plotValues(plot))
    {
      // Counts every sample, while the limits skip non-finite ones: 1, NaN, 3 gives three points
      // with limits 1 and 3.
      series.points = values->GetNumberOfTuples();
      for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
      {
        const double v = values->GetComponent(i, 0);
        if (std::isfinite(v))
        {
          series.minimum = std::isnan(series.minimum) ? v : std::min(series.minimum, v);
          series.maximum = std::isnan(series.maximum) ? v : std::max(series.maximum, v);
        }
      }
    }
    // With the legend switched off the list stays empty, though the series are still described.
    if (chart->GetShowLegend())
    {
      out.legend.push_back(series.name);
    }
    // Comes after the legend entry, because the move may leave the name in SERIES empty.
    out.series.push_back(std::move(series));
  }
  this->Charts.push_back(std::move(out));
}

// Describes one renderer by its first visible scalar bar and the first visible actor coloured by a
// named array, in prop order. The two are found independently, so the bar need not belong to that
// actor.
void SceneDescription::addView(
  vtkRenderer* renderer, const std::string& kind, int offsetX, int offsetY)
{
  if (!renderer)
  {
    return;
  }
  View out;
  out.kind = kind;
  vtkPropCollection* props = renderer->GetViewProps();
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp())
  {
    if (!prop->GetVisibility())
    {
      continue;
    }
    // A bar driven by a scalar-bar widget is drawn by the widget's representation.
    vtkScalarBarActor* bar = vtkScalarBarActor::SafeDownCast(prop);
    if (auto* representation = vtkScalarBarRepresentation::SafeDownCast(prop))
    {
      bar = representation->GetScalarBarActor();
    }
    if (bar)
    {
      if (!out.hasScalarBar)
      {
        out.hasScalarBar = true;
        out.scalarBarTitle = bar->GetTitle() ? bar->GetTitle() : "";
        out.scalarBarLabels = scalarBarLabels(bar);
      }
      continue;
    }
    auto* actor = vtkActor::SafeDownCast(prop);
    vtkMapper* mapper = actor ? actor->GetMapper() : nullptr;
    // A non-empty array name means an earlier actor was already taken. The loop still goes on,
    // since a scalar bar may follow.
    if (!mapper || !mapper->GetScalarVisibility() || !out.array.empty())
    {
      continue;
    }
    int cellFlag = 0;
    // Uses the mapper's own scalar mode and array selection, so this is the array it colours by.
    // CELLFLAG is an output the call requires and is not used afterwards.
    vtkAbstractArray* scalars =
      vtkAbstractMapper::GetAbstractScalars(mapper->GetInput(), mapper->GetScalarMode(),
        mapper->GetArrayAccessMode(), mapper->GetArrayId(), mapper->GetArrayName(), cellFlag);
    // Without a name there is nothing to report, so the next actor gets its chance.
    if (!scalars || !scalars->GetName())
    {
      continue;
    }
    out.array = scalars->GetName();
    vtkScalarsToColors* table = mapper->GetLookupTable();
    // For a single-component array the component stays unset and is written as null.
    if (scalars->GetNumberOfComponents() > 1 && table)
    {
      if (table->GetVectorMode() == vtkScalarsToColors::MAGNITUDE)
      {
        out.component = "magnitude";
      }
      else if (table->GetVectorMode() == vtkScalarsToColors::COMPONENT)
      {
        // Counted from zero: "2" is the third component.
        out.component = std::to_string(table->GetVectorComponent());
      }
      else
      {
        out.component = "colors";
      }
    }
    out.hasRange = true;
    // Follows the mapper's choice: its table's range when it is set to use that, its own scalar
    // range otherwise. The pointer belongs to VTK, so both values are copied at once.
    const double* range = mapper->GetUseLookupTableScalarRange() && table
                            ? table->GetRange()
                            : mapper->GetScalarRange();
    out.range = { range[0], range[1] };
  }

  // VTK creates a camera when the renderer has none, so the pointer can be used without a check.
  vtkCamera* camera = renderer->GetActiveCamera();
  camera->GetPosition(out.cameraPosition.data());
  camera->GetFocalPoint(out.cameraFocalPoint.data());
  camera->GetViewUp(out.cameraViewUp.data());

  out.screenBox = drawnBox(renderer);
  // When drawnBox finds nothing it sets all four values to NaN, so testing the first is enough.
  // With an offset of 20, a box from 100 to 500 becomes 120 to 520.
  if (std::isfinite(out.screenBox[0]))
  {
    out.screenBox = { out.screenBox[0] + offsetX, out.screenBox[1] + offsetY,
      out.screenBox[2] + offsetX, out.screenBox[3] + offsetY };
  }
  this->Views.push_back(std::move(out));
}

void SceneDescription::addSmith(const Smith& smith)
{
  this->SmithCharts.push_back(smith);
}

// Arrays keep the order of the add calls, but QJsonObject sorts its keys, so the order of the
// pairs below does not show in the output.
std::string SceneDescription::toJson() const
{
  QJsonArray charts;
  for (const Chart& chart : this->Charts)
  {
    QJsonArray series;
    for (const Series& s : chart.series)
    {
      series.append(QJsonObject{ { "name", QString::fromStdString(s.name) },
        { "color", QJsonArray{ s.color[0], s.color[1], s.color[2] } },
        { "points", static_cast<qint64>(s.points) }, { "min", number(s.minimum) },
        { "max", number(s.maximum) } });
    }
    charts.append(QJsonObject{ { "title", QString::fromStdString(chart.title) },
      { "x_axis", axisJson(chart.xAxis) }, { "y_axis", axisJson(chart.yAxis) },
      { "series", series }, { "legend", strings(chart.legend) } });
  }
  QJsonArray views;
  for (const View& view : this->Views)
  {
    // Stays null for a view without a scalar bar, which differs from a bar with an empty title or
    // no labels.
    QJsonValue bar(QJsonValue::Null);
    if (view.hasScalarBar)
    {
      bar = QJsonObject{ { "title", QString::fromStdString(view.scalarBarTitle) },
        { "labels", strings(view.scalarBarLabels) } };
    }
    views.append(QJsonObject{ { "kind", QString::fromStdString(view.kind) },
      { "array", text(view.array) }, { "component", text(view.component) },
      { "range", view.hasRange ? QJsonValue(numbers(view.range)) : QJsonValue(QJsonValue::Null) },
      { "scalar_bar", bar },
      { "camera", QJsonObject{ { "position", numbers(view.cameraPosition) },
                    { "focal_point", numbers(view.cameraFocalPoint) },
                    { "view_up", numbers(view.cameraViewUp) } } },
      { "screen_box", numbers(view.screenBox) } });
  }
  QJsonArray smith;
  for (const Smith& chart : this->SmithCharts)
  {
    QJsonArray markers;
    for (const Marker& m : chart.markers)
    {
      markers.append(QJsonObject{ { "parameter", QString::fromStdString(m.parameter) },
        { "frequency_hz", number(m.frequencyHz) }, { "z_ohm", numbers(m.zOhm) } });
    }
    // GRIDS and the markers are separate lists; the markers keep the order they have in the
    // description.
    smith.append(QJsonObject{ { "grids", strings(chart.grids) }, { "markers", markers } });
  }
  const QJsonObject root{ { "charts", charts }, { "views", views }, { "smith", smith } };
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

// Opening truncates the file, so earlier content is gone even when the writing then fails. On
// failure Error holds the path and Qt's reason.
bool SceneDescription::write(const std::string& path)
{
  // Cleared first, so a message from an earlier call does not survive a successful one.
  this->Error.clear();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    this->Error = path + ": cannot be written (" + file.errorString().toStdString() + ")";
    return false;
  }
  const std::string json = this->toJson();
  // A short write counts as a failure too, not only the -1 that QFile returns on an error.
  if (file.write(json.data(), static_cast<qint64>(json.size())) != static_cast<qint64>(json.size()))
  {
    this->Error = path + ": cannot be written (" + file.errorString().toStdString() + ")";
    return false;
  }
  return true;
}

} // namespace nori
