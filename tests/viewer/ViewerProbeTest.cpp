// The dataset view's probe: a left press on the model lists the point arrays' values there.
#include "DatasetView.h"
#include "ViewerTestSupport.h"

#include <QComboBox>
#include <QTableWidget>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkRenderer.h>

#include <cmath>

namespace nori::viewer::test
{
namespace
{

// A 4 x 4 quad plane in z = 0 whose point i carries T = 10 + 1.5 i and E = (i, 2 i, -i), so
// |E| = i sqrt(6); written as a legacy file with VTK's writer.
QString writeProbeSample()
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
  auto* view = this->openAs<DatasetView>(writeProbeSample());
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
    std::make_pair(vtkIdType(8), int(DatasetView::Geometry))));

} // namespace nori::viewer::test
