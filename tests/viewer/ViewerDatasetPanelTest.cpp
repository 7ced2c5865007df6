// The dataset view's panel: the probe a left press makes, the colour range and map of the field.
#include "DatasetView.h"
#include "ViewerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkDoubleArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

namespace nori::viewer::test
{
namespace
{

// A 4 x 4 quad plane in z = 0 whose point i carries T = 10 + 1.5 i and E = (i, 2 i, -i), so
// |E| = i sqrt(6); written as a legacy file with VTK's writer.
QString writePlaneSample()
{
  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(0, 0, 0);
  plane->SetPoint1(4, 0, 0);
  plane->SetPoint2(0, 4, 0);
  plane->SetResolution(4, 4);
  plane->Update();
  vtkNew<vtkPolyData> data;
  data->DeepCopy(plane->GetOutput());
  data->GetPointData()->Initialize();
  vtkNew<vtkDoubleArray> t;
  t->SetName("T");
  vtkNew<vtkDoubleArray> e;
  e->SetName("E");
  e->SetNumberOfComponents(3);
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    const double k = static_cast<double>(i);
    t->InsertNextValue(10 + 1.5 * k);
    e->InsertNextTuple3(k, 2 * k, -k);
  }
  data->GetPointData()->AddArray(t);
  data->GetPointData()->AddArray(e);
  const QString path = scratchDir("probe") + "/plane.vtk";
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputData(data);
  writer->SetFileName(path.toStdString().c_str());
  writer->Write();
  return path;
}

// The table row of array NAME, -1 if none.
int rowOf(QTableWidget* table, const QString& name)
{
  for (int row = 0; row < table->rowCount(); ++row)
  {
    if (table->item(row, 0) && table->item(row, 0)->text() == name)
    {
      return row;
    }
  }
  return -1;
}

// The view's note, empty when it has none.
QString noteOf(FileView* view)
{
  auto* note = view->findChild<QLabel*>("note");
  return note ? note->text() : QString();
}

std::vector<double> numbers(const QString& text)
{
  std::vector<double> out;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts))
  {
    out.push_back(part.trimmed().toDouble());
  }
  return out;
}

void press(RenderPane* pane, const QPoint& at)
{
  mouse(pane->widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
  mouse(pane->widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
  mouse(pane->widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
}

} // namespace

// Interior points of the 5 x 5 grid, each with the display that draws the plane.
class ProbeCase
  : public ViewerWindow
  , public ::testing::WithParamInterface<std::pair<vtkIdType, int>>
{
};

TEST_P(ProbeCase, PressOnAPointListsItsValuesAndOffTheModelClears)
{
  const vtkIdType id = GetParam().first;
  auto* view = this->openAs<DatasetView>(writePlaneSample());
  ASSERT_NE(view, nullptr);
  view->displayChooser()->setCurrentIndex(GetParam().second);
  view->renderAll();
  RenderPane* pane = view->panes().front().get();
  QTableWidget* table = view->probeTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 0);

  double p[3];
  view->dataSet()->GetPoint(id, p);
  press(pane, toWidget(pane, p));
  EXPECT_EQ(view->probedPoint(), id);
  ASSERT_EQ(table->rowCount(), 2);
  const double k = static_cast<double>(id);
  const int t = rowOf(table, "T");
  ASSERT_GE(t, 0);
  const std::vector<double> tValue = numbers(table->item(t, 1)->text());
  ASSERT_EQ(tValue.size(), 1u);
  EXPECT_NEAR(tValue[0], 10 + 1.5 * k, 1e-9);
  EXPECT_TRUE(table->item(t, 2)->text().isEmpty());
  const int e = rowOf(table, "E");
  ASSERT_GE(e, 0);
  const std::vector<double> eValue = numbers(table->item(e, 1)->text());
  ASSERT_EQ(eValue.size(), 3u);
  EXPECT_NEAR(eValue[0], k, 1e-9);
  EXPECT_NEAR(eValue[1], 2 * k, 1e-9);
  EXPECT_NEAR(eValue[2], -k, 1e-9);
  // Seven significant digits are shown.
  EXPECT_NEAR(table->item(e, 2)->text().toDouble(), k * std::sqrt(6.0), 1e-6 * k * std::sqrt(6.0));

  // A corner of the pane is well off the plane.
  press(pane, QPoint(3, 3));
  EXPECT_EQ(view->probedPoint(), -1);
  EXPECT_EQ(table->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(DatasetProbe, ProbeCase,
  ::testing::Values(std::make_pair(vtkIdType(6), int(DatasetView::Field)),
    std::make_pair(vtkIdType(12), int(DatasetView::Field)),
    std::make_pair(vtkIdType(18), int(DatasetView::Field)),
    std::make_pair(vtkIdType(8), int(DatasetView::Geometry))),
  [](const ::testing::TestParamInfo<std::pair<vtkIdType, int>>& info)
  {
    return "point_" + std::to_string(info.param.first) +
           (info.param.second == DatasetView::Field ? "_field" : "_geometry");
  });

// The field coloured by T (10 + 1.5 i, so 10 to 46 over the 25 points) with a map and a range;
// the pixel at a point's projection is that point's colour from the map. The plane faces the
// headlight, so it is drawn at the map's colour give or take the shading.
struct ColourCase
{
  const char* map;
  bool automatic;
  double minimum;
  double maximum;
  vtkIdType point;
  std::array<int, 3> rgb;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
  *os << c.map << (c.automatic ? ", auto" : ", typed") << ", point " << c.point;
}

class FieldColours
  : public ViewerWindow
  , public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P(FieldColours, PointTakesTheMapsColourAtItsPlaceInTheRange)
{
  const ColourCase& c = GetParam();
  auto* view = this->openAs<DatasetView>(writePlaneSample());
  ASSERT_NE(view, nullptr);
  view->displayChooser()->setCurrentIndex(DatasetView::Field);
  ASSERT_EQ(view->arrayChooser()->itemText(0).left(2), "T ");
  view->arrayChooser()->setCurrentIndex(0);
  const int map = view->colourMapChooser()->findText(c.map);
  ASSERT_GE(map, 0) << c.map;
  view->colourMapChooser()->setCurrentIndex(map);
  view->autoRangeBox()->setChecked(c.automatic);
  if (!c.automatic)
  {
    view->rangeMinimumEdit()->setText(QLocale().toString(c.minimum));
    view->rangeMaximumEdit()->setText(QLocale().toString(c.maximum));
    emit view->rangeMaximumEdit()->editingFinished();
  }
  EXPECT_TRUE(noteOf(view).isEmpty()) << noteOf(view).toStdString();
  // The bar shows the range the field is coloured over.
  const double* range = view->field().GetScalarsFieldScalarBarActor()->GetLookupTable()->GetRange();
  EXPECT_DOUBLE_EQ(range[0], c.automatic ? 10 : c.minimum);
  EXPECT_DOUBLE_EQ(range[1], c.automatic ? 46 : c.maximum);

  view->renderAll();
  RenderPane* pane = view->panes().front().get();
  const QImage image = pane->grab();
  double p[3];
  view->dataSet()->GetPoint(c.point, p);
  const QPoint at = toWidget(pane, p);
  ASSERT_TRUE(image.rect().contains(at));
  const QColor pixel = image.pixelColor(at);
  // For a person to look at.
  image.save(scratchDir(QString("colours_%1_%2").arg(c.map).arg(c.point)) + "/field.png");
  EXPECT_NEAR(pixel.red(), c.rgb[0], 12) << c.map << " at point " << c.point;
  EXPECT_NEAR(pixel.green(), c.rgb[1], 12) << c.map << " at point " << c.point;
  EXPECT_NEAR(pixel.blue(), c.rgb[2], 12) << c.map << " at point " << c.point;
}

// Point 12 holds T = 28, point 18 T = 37, point 6 T = 19. Over the auto range 28 is the middle
// and 37 three quarters; a typed maximum of 28 makes 28 and anything above the top colour, a
// typed minimum of 28 makes 19 the bottom one. The expected colours are the maps' published
// values (viridis at 0.75 is 0.369, 0.789, 0.383; the cool-to-warm top 0.706, 0.016, 0.150).
const ColourCase ColourCases[] = {
  { "Rainbow", false, 10, 28, 12, { 255, 0, 0 } },
  { "Rainbow", false, 10, 28, 18, { 255, 0, 0 } },
  { "Rainbow", true, 0, 0, 12, { 0, 255, 0 } },
  { "Grey", true, 0, 0, 12, { 128, 128, 128 } },
  { "Grey", false, 28, 46, 6, { 0, 0, 0 } },
  { "Viridis", true, 0, 0, 18, { 94, 201, 98 } },
  { "Cool to warm", false, 10, 28, 12, { 180, 4, 38 } },
};

INSTANTIATE_TEST_SUITE_P(DatasetColours, FieldColours, ::testing::ValuesIn(ColourCases),
  [](const ::testing::TestParamInfo<ColourCase>& info)
  {
    std::string name = info.param.map;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + (info.param.automatic ? "_auto" : "_typed") + "_point_" +
           std::to_string(info.param.point);
  });

TEST_F(ViewerWindow, FieldColourRangeTypedBackwardsKeepsTheArraysRange)
{
  auto* view = this->openAs<DatasetView>(writePlaneSample());
  ASSERT_NE(view, nullptr);
  view->displayChooser()->setCurrentIndex(DatasetView::Field);
  view->arrayChooser()->setCurrentIndex(0);
  // Auto fills the boxes with the array's range, a start for typing.
  EXPECT_EQ(QLocale().toDouble(view->rangeMinimumEdit()->text()), 10);
  EXPECT_EQ(QLocale().toDouble(view->rangeMaximumEdit()->text()), 46);
  EXPECT_FALSE(view->rangeMinimumEdit()->isEnabled());
  view->autoRangeBox()->setChecked(false);
  EXPECT_TRUE(view->rangeMinimumEdit()->isEnabled());
  view->rangeMinimumEdit()->setText("30");
  view->rangeMaximumEdit()->setText("20");
  emit view->rangeMaximumEdit()->editingFinished();
  EXPECT_EQ(noteOf(view),
    "The colour range needs a minimum below its maximum; the array's range is shown.");
  const double* range = view->field().GetScalarsLookupTable()->GetRange();
  EXPECT_DOUBLE_EQ(range[0], 10);
  EXPECT_DOUBLE_EQ(range[1], 46);
  // Back to auto: the typed range goes and the note with it.
  view->rangeMinimumEdit()->setText("12");
  view->rangeMaximumEdit()->setText("14");
  emit view->rangeMaximumEdit()->editingFinished();
  EXPECT_TRUE(noteOf(view).isEmpty());
  EXPECT_DOUBLE_EQ(view->field().GetScalarsLookupTable()->GetRange()[1], 14);
  view->autoRangeBox()->setChecked(true);
  EXPECT_DOUBLE_EQ(view->field().GetScalarsLookupTable()->GetRange()[0], 10);
  EXPECT_DOUBLE_EQ(view->field().GetScalarsLookupTable()->GetRange()[1], 46);
}

} // namespace nori::viewer::test
