// SceneDescription: charts, 3D views and Smith charts described as drawn, and the JSON shape.
#include "SceneDescription.h"

#include "RenderHelpers.h"
#include "TableFixtures.h"
#include "TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vtkActor.h>
#include <vtkAxis.h>
#include <vtkCamera.h>
#include <vtkChartXY.h>
#include <vtkContextScene.h>
#include <vtkContextView.h>
#include <vtkDoubleArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlot.h>
#include <vtkPlotPoints.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Four rows in three columns: column 0 is x for both curves, and columns 1 and 2 are their y
// values. The ranges expected below, -3 to 7 for A and 10 to 30 for B, come from these numbers.
vtkSmartPointer<vtkTable> chartTable()
{
  // B holds a NaN, which no range counts.
  return nori::test::columnTable({ "f", "A", "B" },
    { { 1, 2, 3, 4 }, { -3, 7, 2, 5 }, { 10, std::numeric_limits<double>::quiet_NaN(), 30, 20 } });
}

// A parse error is reported without ending the test. The document is then null and its object
// empty, so later lookups give undefined values and fail their own checks rather than crash.
QJsonObject parse(const std::string& json)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return document.object();
}

TEST(SceneDescription, ChartSeriesAreTheVisibleLegendPlotsAsDrawn)
{
  vtkNew<vtkContextView> view;
  view->GetRenderWindow()->SetSize(500, 300);
  // Has to be set before the first Render, or a window would open on the screen.
  view->GetRenderWindow()->OffScreenRenderingOn();
  vtkNew<vtkChartXY> chart;
  view->GetScene()->AddItem(chart);
  chart->SetTitle("Sweep");
  chart->SetShowLegend(true);
  chart->GetAxis(vtkAxis::BOTTOM)->SetTitle("Frequency (GHz)");
  chart->GetAxis(vtkAxis::LEFT)->SetTitle("dB");
  auto table = chartTable();
  // Neither this plot nor the next gets a label, so the names expected below, "A" and "B", are
  // those of their y columns.
  vtkPlot* a = chart->AddPlot(vtkChart::LINE);
  a->SetInputData(table, 0, 1);
  a->SetColor(255, 0, 0, 255);
  vtkPlot* b = chart->AddPlot(vtkChart::LINE);
  b->SetInputData(table, 0, 2);
  b->SetColor(0, 0, 255, 255);
  // Markers without a legend entry, and a hidden curve: neither is a series.
  vtkPlot* markers = chart->AddPlot(vtkChart::POINTS);
  // The same column as the first curve, so counting the markers would give a third series and not
  // merely change a range.
  markers->SetInputData(table, 0, 1);
  markers->SetLegendVisibility(false);
  vtkPlot* hidden = chart->AddPlot(vtkChart::LINE);
  hidden->SetInputData(table, 0, 2);
  hidden->SetLabel("hidden");
  hidden->SetVisible(false);
  // The chart fits its axes to the data while it renders, so the axis limits can be read only
  // after this.
  view->GetRenderWindow()->Render();

  nori::SceneDescription description;
  description.addWindow(view->GetRenderWindow(), "dataset");
  // ASSERT stops the test here, since front() on an empty vector is undefined.
  ASSERT_EQ(description.charts().size(), 1u);
  EXPECT_TRUE(description.views().empty()); // a context view holds no 3D props
  const nori::SceneDescription::Chart& c = description.charts().front();
  EXPECT_EQ(c.title, "Sweep");
  EXPECT_EQ(c.xAxis.title, "Frequency (GHz)");
  EXPECT_EQ(c.yAxis.title, "dB");
  EXPECT_FALSE(c.yAxis.log);
  // The axes as drawn hold the data.
  EXPECT_LE(c.xAxis.minimum, 1.0);
  // Bounds rather than equal values, because an axis may reach past the data to a round tick.
  EXPECT_GE(c.xAxis.maximum, 4.0);
  EXPECT_LE(c.yAxis.minimum, -3.0);
  EXPECT_GE(c.yAxis.maximum, 30.0);
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].name, "A");
  EXPECT_EQ(c.series[0].color, (std::array<int, 3>{ 255, 0, 0 }));
  EXPECT_EQ(c.series[0].points, 4);
  EXPECT_DOUBLE_EQ(c.series[0].minimum, -3.0);
  EXPECT_DOUBLE_EQ(c.series[0].maximum, 7.0);
  EXPECT_EQ(c.series[1].name, "B");
  EXPECT_EQ(c.series[1].color, (std::array<int, 3>{ 0, 0, 255 }));
  EXPECT_DOUBLE_EQ(c.series[1].minimum, 10.0);
  EXPECT_DOUBLE_EQ(c.series[1].maximum, 30.0);
  EXPECT_EQ(c.legend, (std::vector<std::string>{ "A", "B" }));

  // Nothing is rendered again: the legend setting is read from the chart itself, which addChart
  // takes without a window.
  chart->SetShowLegend(false);
  nori::SceneDescription noLegend;
  noLegend.addChart(chart);
  EXPECT_TRUE(noLegend.charts().front().legend.empty());

  const QJsonObject root = parse(description.toJson());
  const QJsonObject json = root["charts"].toArray().at(0).toObject();
  EXPECT_EQ(json["title"].toString(), "Sweep");
  EXPECT_EQ(json["x_axis"].toObject()["title"].toString(), "Frequency (GHz)");
  // isBool also proves that the key is there. A missing key would read as false through toBool and
  // look the same as a linear axis.
  EXPECT_TRUE(json["y_axis"].toObject()["log"].isBool());
  const QJsonObject series = json["series"].toArray().at(1).toObject();
  EXPECT_EQ(series["name"].toString(), "B");
  EXPECT_EQ(series["color"].toArray(), (QJsonArray{ 0, 0, 255 }));
  // B has 4 points although one of them is NaN: the count takes every row, and only the range
  // leaves the NaN out.
  EXPECT_EQ(series["points"].toInt(), 4);
  EXPECT_DOUBLE_EQ(series["max"].toDouble(), 30.0);
  EXPECT_EQ(json["legend"].toArray(), (QJsonArray{ "A", "B" }));
  EXPECT_TRUE(root["views"].toArray().isEmpty());
  EXPECT_TRUE(root["smith"].toArray().isEmpty());
}

// A unit sphere coloured by |E| of a radial E beside another active array, a bar of five labels,
// and a parallel camera whose scale makes the sphere's box 200 px wide in a 400 px window.
TEST(SceneDescription, ViewGivesTheColouredArrayBarCameraAndScreenBox)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(24);
  sphere->SetPhiResolution(12);
  sphere->Update();
  vtkNew<vtkPolyData> data;
  // A copy of its own, so the arrays added below do not touch the output that the sphere source
  // owns.
  data->DeepCopy(sphere->GetOutput());
  vtkNew<vtkDoubleArray> e;
  e->SetName("E");
  e->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    // |E| = 4 |z| + 1 with |p| = 1: from 1 at the equator to 5 at the poles.
    const double scale = 4.0 * std::fabs(p[2]) + 1.0;
    e->InsertNextTuple3(scale * p[0], scale * p[1], scale * p[2]);
  }
  // AddArray does not make E the active scalars, so the mapper has to select it by name.
  data->GetPointData()->AddArray(e);
  vtkNew<vtkDoubleArray> other;
  other->SetName("Other");
  other->SetNumberOfTuples(data->GetNumberOfPoints());
  other->Fill(3.0);
  // Makes Other the active scalars. A description that took the active array, and not the one the
  // mapper colours by, would answer "Other" where "E" is expected.
  data->GetPointData()->SetScalars(other);

  vtkNew<vtkLookupTable> lut;
  // E has three components, and this mode colours by their length. It is where the expected
  // component "magnitude" comes from.
  lut->SetVectorModeToMagnitude();
  lut->SetRange(1.0, 5.0);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(data);
  mapper->SetLookupTable(lut);
  // SelectColorArray takes effect only in a field data mode; with plain point data the mapper
  // would colour by the active scalars.
  mapper->SetScalarModeToUsePointFieldData();
  mapper->SelectColorArray("E");
  mapper->SetScalarRange(1.0, 5.0);
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  vtkNew<vtkScalarBarActor> bar;
  // The bar and the mapper share one table, so the labels follow the range the mapper colours
  // with. Five labels from 1 to 5 are one unit apart, and "%.1f" writes them as 1.0, 2.0 and so on
  // to 5.0.
  bar->SetLookupTable(lut);
  bar->SetTitle("|E| (V/m)");
  bar->SetNumberOfLabels(5);
  bar->SetLabelFormat("%.1f");

  vtkNew<vtkRenderer> renderer;
  renderer->AddActor(actor);
  renderer->AddActor2D(bar);
  vtkNew<vtkRenderWindow> window;
  window->SetSize(400, 400);
  window->OffScreenRenderingOn();
  window->AddRenderer(renderer);
  vtkCamera* camera = renderer->GetActiveCamera();
  // Without perspective a world unit covers the same number of pixels at any depth, so the
  // expected screen box follows from the x and y bounds alone.
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 10);
  camera->SetViewUp(0, 1, 0);
  camera->SetParallelScale(2.0);
  // The camera was placed by hand, so the near and far planes must be fitted again or they could
  // cut the sphere away.
  renderer->ResetCameraClippingRange();
  window->Render();

  nori::SceneDescription description;
  description.addWindow(window, "dataset");
  ASSERT_EQ(description.views().size(), 1u);
  EXPECT_TRUE(description.charts().empty());
  const nori::SceneDescription::View& v = description.views().front();
  EXPECT_EQ(v.kind, "dataset");
  EXPECT_EQ(v.array, "E");
  EXPECT_EQ(v.component, "magnitude");
  ASSERT_TRUE(v.hasRange);
  // This is the range set on the mapper, not one measured from the values of E.
  EXPECT_EQ(v.range, (std::array<double, 2>{ 1.0, 5.0 }));
  ASSERT_TRUE(v.hasScalarBar);
  EXPECT_EQ(v.scalarBarTitle, "|E| (V/m)");
  EXPECT_EQ(v.scalarBarLabels, (std::vector<std::string>{ "1.0", "2.0", "3.0", "4.0", "5.0" }));
  EXPECT_EQ(v.cameraPosition, (std::array<double, 3>{ 0, 0, 10 }));
  EXPECT_EQ(v.cameraViewUp, (std::array<double, 3>{ 0, 1, 0 }));
  // Parallel scale 2 is half the window's height in world units: the sphere's box, 2 wide,
  // covers the middle half of the 400 px window. y runs down.
  double bounds[6];
  data->GetBounds(bounds);
  // The window shows 2 * 2 = 4 world units over 400 px, so 100 px each, with the origin at pixel
  // 200. An x of 0.25 lands at 225 and a y of 0.25 at 175. The box is ordered left, top, right,
  // bottom, which is why the largest y, bounds[3], belongs to screenBox[1]. One pixel of slack
  // allows for rounding.
  const double pixelsPerUnit = 400.0 / 4.0;
  EXPECT_NEAR(v.screenBox[0], 200.0 + bounds[0] * pixelsPerUnit, 1.0);
  EXPECT_NEAR(v.screenBox[2], 200.0 + bounds[1] * pixelsPerUnit, 1.0);
  EXPECT_NEAR(v.screenBox[1], 200.0 - bounds[3] * pixelsPerUnit, 1.0);
  EXPECT_NEAR(v.screenBox[3], 200.0 - bounds[2] * pixelsPerUnit, 1.0);

  // A log table spaces the labels by decades; a one-component array has no component.
  lut->SetScale(VTK_SCALE_LOG10);
  // 1 to 10000 is four decades, so five labels fall on the powers from 10^0 to 10^4.
  mapper->SetScalarRange(1.0, 10000.0); // the mapper sets its range on the table as it renders
  bar->SetLabelFormat("%g");
  // In this mode the mapper ignores the selected name and colours by the active scalars, so the
  // array expected changes from E to Other.
  mapper->SetScalarModeToUsePointData();
  window->Render();
  nori::SceneDescription logView;
  logView.addView(renderer, "pattern");
  const nori::SceneDescription::View& l = logView.views().front();
  EXPECT_EQ(l.array, "Other");
  EXPECT_TRUE(l.component.empty());
  EXPECT_EQ(l.scalarBarLabels, (std::vector<std::string>{ "1", "10", "100", "1000", "10000" }));

  // Nothing coloured: no array, no range; no bar: null in the JSON.
  mapper->ScalarVisibilityOff();
  // No Render follows: whether colouring and the bar are on is read from the mapper and the bar as
  // they stand.
  bar->VisibilityOff();
  nori::SceneDescription plain;
  plain.addView(renderer, "part");
  const QJsonObject json = parse(plain.toJson())["views"].toArray().at(0).toObject();
  EXPECT_EQ(json["kind"].toString(), "part");
  // isNull is true for a written null but false for a missing key, so these checks also hold the
  // shape: the keys stay even when there is nothing to tell.
  EXPECT_TRUE(json["array"].isNull());
  EXPECT_TRUE(json["component"].isNull());
  EXPECT_TRUE(json["range"].isNull());
  EXPECT_TRUE(json["scalar_bar"].isNull());
  EXPECT_EQ(json["camera"].toObject()["focal_point"].toArray(), (QJsonArray{ 0, 0, 0 }));
  EXPECT_EQ(json["screen_box"].toArray().size(), 4);
}

// The Smith chart is filled in by hand, so this test covers how it is written and not how it is
// gathered from a drawing.
TEST(SceneDescription, SmithMarkersAndTheWrittenFile)
{
  nori::SceneDescription description;
  nori::SceneDescription::Smith smith;
  smith.grids = { "impedance", "vswr" };
  // A marker holds the parameter, the frequency in Hz and a pair of numbers, which come back in
  // the same order as parameter, frequency_hz and z_ohm.
  smith.markers.push_back({ "S11", 2.4e9, { { 48.5, -3.25 } } });
  description.addSmith(smith);
  nori::test::TempDir dir;
  const std::string path = dir.filePath("scene.json").toStdString();
  ASSERT_TRUE(description.write(path)) << description.errorMessage();
  EXPECT_TRUE(description.errorMessage().empty());
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Reads the file back rather than calling toJson, so the bytes that reached the disk are what is
  // checked.
  const QJsonObject root = parse(file.readAll().toStdString());
  const QJsonObject chart = root["smith"].toArray().at(0).toObject();
  EXPECT_EQ(chart["grids"].toArray(), (QJsonArray{ "impedance", "vswr" }));
  const QJsonObject marker = chart["markers"].toArray().at(0).toObject();
  EXPECT_EQ(marker["parameter"].toString(), "S11");
  EXPECT_DOUBLE_EQ(marker["frequency_hz"].toDouble(), 2.4e9);
  EXPECT_EQ(marker["z_ohm"].toArray(), (QJsonArray{ 48.5, -3.25 }));

  // The parent folders do not exist, so the file cannot be created.
  const std::string missing = dir.filePath("no/such/folder/scene.json").toStdString();
  EXPECT_FALSE(description.write(missing));
  // rfind with position 0 tries the start of the text only, so a result of 0 means the message
  // begins with this prefix. The cause after the bracket is left open, as its wording may differ
  // between systems.
  EXPECT_EQ(description.errorMessage().rfind(missing + ": cannot be written (", 0), 0u)
    << description.errorMessage();
}

} // namespace
