// The viewer's first view of a dataset nobody has chosen for: the array the library picks, the
// geometry when there is nothing to colour by, the outline of a volume, and the model inside its
// margin beside the bar, measured in the pane's own window.
#include "DatasetView.h"
#include "FirstPictureDatasets.h"
#include "ModelFraming.h"
#include "ToolRun.h"
#include "ViewerTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <vtkActor.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

#include <functional>

namespace nori::viewer::test
{
namespace
{
using namespace nori::test::firstpicture;

struct ViewCase
{
  const char* name;
  const char* file;
  std::function<bool(const QString&)> writeFile;
  int display;       // what the display chooser starts at
  const char* array; // the array chooser's first entry shown ("" for any)
  bool bar;
  bool outline;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
  *os << c.name;
}

class ViewerFirstPicture
  : public ViewerWindow
  , public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(ViewerFirstPicture, ShowsTheDefaultArrayInsideTheMarginBesideTheBar)
{
  const ViewCase& c = GetParam();
  const QString path = scratchDir("data") + "/" + c.file;
  ASSERT_TRUE(c.writeFile(path));
  QString refusal;
  auto* view = qobject_cast<DatasetView*>(this->open(path, &refusal));
  ASSERT_NE(view, nullptr) << refusal.toStdString();
  EXPECT_EQ(view->displayChooser()->currentIndex(), c.display);
  if (*c.array)
  {
    EXPECT_EQ(view->arrayChooser()->currentText().toStdString(), c.array);
  }
  auto* note = view->findChild<QLabel*>("note");
  EXPECT_TRUE(!note || note->text().isEmpty()) << note->text().toStdString();

  RenderPane* pane = view->panes().front().get();
  view->renderAll();
  vtkRenderer* renderer = pane->renderer;
  ASSERT_NE(view->defaultDisplay(), nullptr);
  vtkActor* outline = view->defaultDisplay()->GetOutlineActor();
  EXPECT_EQ(outline != nullptr && renderer->HasViewProp(outline), c.outline);

  const int* size = pane->window->GetSize();
  const ModelFraming::PixelBox model = ModelFraming::ModelPixels(renderer);
  const ModelFraming::PixelBox bar = ModelFraming::OverlayPixels(renderer);
  ASSERT_FALSE(model.empty());
  // Inside the margin (5 %, less two pixels: a line on the margin's edge draws half its width
  // beyond it).
  const double mx = 0.05 * size[0] - 2;
  const double my = 0.05 * size[1] - 2;
  EXPECT_GE(model.x0, mx);
  EXPECT_GE(model.y0, my);
  EXPECT_LE(model.x1, size[0] - mx);
  EXPECT_LE(model.y1, size[1] - my);
  EXPECT_EQ(!bar.empty(), c.bar);
  if (!bar.empty())
  {
    // Not under the bar: the model ends left of everything the bar draws.
    EXPECT_LT(model.x1, bar.x0);
  }
}

INSTANTIATE_TEST_SUITE_P(Datasets, ViewerFirstPicture,
  ::testing::Values(ViewCase{ "normals_and_field", "sphere.vtp", sphereWithNormals,
                      DatasetView::Field, "THICKNESS (points, 1 comp.)", true, false },
    ViewCase{ "ids_and_cell_field", "hexahedra.vtu", hexahedraWithIds, DatasetView::Field,
      "THICKNESS (cells, 1 comp.)", true, false },
    ViewCase{ "vector_before_constant", "curved.vtk", legacyStructuredVectors, DatasetView::Field,
      "E (points, 3 comp.)", true, false },
    ViewCase{ "image_3d_slice", "volume.vti", image3d, DatasetView::Field, "T (points, 1 comp.)",
      true, true },
    ViewCase{
      "strings_only", "political.vtp", stringsOnly, DatasetView::Geometry, "", false, false },
    ViewCase{ "lines_only", "lines.vtp", linesOnly, DatasetView::Geometry, "", false, false }));

TEST_F(ViewerWindow, RefusesADatasetWhoseCellsAllHaveZeroArea)
{
  const QString path = scratchDir("data") + "/degenerate.vtk";
  ASSERT_TRUE(zeroAreaQuads(path));
  QString refusal;
  EXPECT_EQ(this->open(path, &refusal), nullptr);
  EXPECT_EQ(
    refusal.toStdString(), path.toStdString() + ": all 96 cells have zero area; nothing to draw");
}

TEST(ViewerFirstPictureScreenshot, RefusesAViewWhereOnlyTheBarDraws)
{
  // Points without cells: the field display draws nothing, its bar would.
  const QString dir = scratchDir("data");
  const QString path = dir + "/points.vtp";
  ASSERT_TRUE(pointsWithoutCells(path));
  const QString out = dir + "/shot.png";
  const nori::test::ToolRun run =
    nori::test::runTool(NORI_VIEWER_EXECUTABLE, { "--screenshot", out, path });
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("nori-viewer: error: the view of " + path.toStdString() +
                         " rendered as background only\n"),
    std::string::npos)
    << run.err;
  EXPECT_FALSE(QFile::exists(out));
}

} // namespace
} // namespace nori::viewer::test
