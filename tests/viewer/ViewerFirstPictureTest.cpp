// The viewer's first view of a dataset nobody has chosen for: the array the library picks, the
// geometry when there is nothing to colour by, the outline of a volume, and the model inside its
// margin beside the bar, measured in the pane's own window.
#include "DatasetView.h"
#include "FirstPictureDatasets.h"
#include "ModelFraming.h"
#include "ViewerTestSupport.h"

#include <QComboBox>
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

} // namespace
} // namespace nori::viewer::test
