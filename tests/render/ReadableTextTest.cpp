// The text settings the gallery and nori-render share: scalar bar numbers that read at full size
// and in 400-pixel copies, titles inside the picture, and the polar axis title clear of the angle
// labels. Checked on the rendered pixels.
#include "ReadableText.h"
#include "OffscreenImage.h"
#include "RenderHelpers.h"

#include "PolarCoordinateSystemActorGenerator.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPolarAxesActor.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarBarRepresentation.h>
#include <vtkScalarBarWidget.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nori::test::RenderScene;

namespace
{

// Text is drawn dark (or, by VTK's default, white with a dark shadow) on the white background;
// the bar's colours all have one channel at full strength.
bool dark(int r, int g, int b)
{
  return r < 110 && g < 110 && b < 110;
}

// Heights in pixels of the bands of rows holding dark pixels between columns X0 and X1: one band
// per label (and one for the title), bottom to top.
std::vector<int> textBandHeights(vtkImageData* image, int x0, int x1)
{
  int dims[3];
  image->GetDimensions(dims);
  std::vector<int> bands;
  int run = 0;
  for (int y = 0; y <= dims[1]; ++y)
  {
    const bool row = y < dims[1] && nori::test::countPixels(image, dark, x0, y, x1, y + 1) > 0;
    if (row)
    {
      ++run;
    }
    else if (run > 0)
    {
      bands.push_back(run);
      run = 0;
    }
  }
  return bands;
}

int median(std::vector<int> values)
{
  if (values.empty())
  {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct BarCase
{
  const char* label;
  double x; // the bar's place, as the library's generators put it
  const char* title;
};

void PrintTo(const BarCase& c, std::ostream* os)
{
  *os << c.label;
}

// A scalar bar set up the way the library's generators do it (a narrow bar in a widget, ten
// labels), in a window the size of the gallery's pictures, nothing else drawn.
class ScalarBarText : public ::testing::TestWithParam<BarCase>
{
protected:
  static constexpr int width = 700;
  static constexpr int height = 600;

  ScalarBarText()
    : scene(width, height)
  {
    const BarCase& c = GetParam();
    this->table->SetTableRange(-13.5, 6.5);
    this->table->Build();
    this->bar->SetTitle(c.title);
    this->bar->SetBarRatio(0.25);
    this->bar->GetTitleTextProperty()->SetJustificationToLeft();
    this->bar->SetNumberOfLabels(10);
    this->bar->SetLookupTable(this->table);
    this->interactor->SetRenderWindow(this->scene.Window);
    this->widget->SetInteractor(this->interactor);
    this->widget->SetScalarBarActor(this->bar);
    vtkScalarBarRepresentation* representation = this->widget->GetScalarBarRepresentation();
    representation->SetPosition(c.x, 0.1);
    representation->SetPosition2(0.05, 0.7);
    this->widget->On();
  }

  // The band of columns the bar and its labels take.
  std::pair<int, int> columns() const
  {
    const double x = GetParam().x;
    return x > 0.5 ? std::make_pair(width / 2, width) : std::make_pair(0, width / 2);
  }

  RenderScene scene;
  vtkNew<vtkLookupTable> table;
  vtkNew<vtkScalarBarActor> bar;
  vtkNew<vtkScalarBarWidget> widget;
  vtkNew<vtkRenderWindowInteractor> interactor;
};

TEST_P(ScalarBarText, NumbersReadAtFullSizeAndInThe400PixelCopy)
{
  const auto [x0, x1] = this->columns();
  // VTK's own fitting, as the pictures had it: text a few pixels high.
  vtkSmartPointer<vtkImageData> before = nori::test::grabImage(this->scene.Window);
  const int fitted = median(textBandHeights(before, x0, x1));

  nori::app::makeScalarBarReadable(this->bar, this->scene.Renderer, width);
  vtkSmartPointer<vtkImageData> image = nori::test::grabImage(this->scene.Window);
  nori::test::writePng(image, std::string("readable_bar_") + GetParam().label);
  const std::vector<int> bands = textBandHeights(image, x0, x1);
  // Five labels and the title, each its own band.
  EXPECT_EQ(bands.size(), 6u) << "bands of text: " << bands.size();
  const int full = median(bands);
  EXPECT_GE(full, 13) << "label digits " << full << " pixels high at full size";
  EXPECT_GE(full, 2 * fitted) << "VTK's fitted labels were " << fitted << " pixels high";

  vtkSmartPointer<vtkImageData> thumbnail = nori::app::scaledToWidth(image, 400);
  const int small = median(textBandHeights(thumbnail, x0 * 400 / width, x1 * 400 / width));
  EXPECT_GE(small, 7) << "label digits " << small << " pixels high in the 400-pixel copy";

  // Nothing is cut at the picture's edges: no text in the outermost columns.
  EXPECT_EQ(nori::test::countPixels(image, dark, 0, 0, 2, height), 0);
  EXPECT_EQ(nori::test::countPixels(image, dark, width - 2, 0, width, height), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, ScalarBarText,
  ::testing::Values(
    BarCase{ "RightEdge", 0.9, "Gain (dBi)" }, BarCase{ "LeftEdge", 0.01, "potential" }),
  [](const auto& info) { return std::string(info.param.label); });

TEST(ReadableText, FontSizeReadsAt400Pixels)
{
  // 11 pixels once scaled to 400 wide, at least 12.
  EXPECT_EQ(nori::app::readableFontSize(400), 12);
  EXPECT_EQ(nori::app::readableFontSize(200), 12);
  EXPECT_EQ(nori::app::readableFontSize(800), 22);
  EXPECT_EQ(nori::app::readableFontSize(700), 20); // 19.25 rounded up
}

// Pixels that differ between A and B.
std::vector<bool> changed(vtkImageData* a, vtkImageData* b)
{
  int dims[3];
  a->GetDimensions(dims);
  std::vector<bool> mask(static_cast<size_t>(dims[0]) * dims[1]);
  for (int y = 0; y < dims[1]; ++y)
  {
    for (int x = 0; x < dims[0]; ++x)
    {
      mask[static_cast<size_t>(y) * dims[0] + x] =
        nori::test::pixel(a, x, y) != nori::test::pixel(b, x, y);
    }
  }
  return mask;
}

// Pixels of the polar axis title that are also pixels of the angle labels, in the polar picture
// of the gallery (radius 5, parallel camera), with the title placed by PLACE.
int titleOnAngleLabels(void (*place)(vtkPolarAxesActor*))
{
  RenderScene scene(700, 700);
  nori::PolarCoordinateSystemActorGenerator axes;
  axes.resetPolarSystemActor();
  vtkPolarAxesActor* actor = axes.getCoordinatePolarSystemActor();
  actor->SetMaximumRadius(5);
  axes.setCustomPolarAxisRange(0, 5);
  place(actor);
  double bounds[6] = { -5, 5, -5, 5, 0, 0 };
  axes.setBoundary(bounds);
  axes.setCamera(scene.Renderer->GetActiveCamera());
  scene.Renderer->AddActor(actor);
  vtkCamera* camera = scene.Renderer->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 10);
  camera->SetViewUp(0, 1, 0);
  camera->SetParallelScale(5 * 1.15);
  scene.Renderer->ResetCameraClippingRange(bounds);
  axes.Update();

  vtkSmartPointer<vtkImageData> all = nori::test::grabImage(scene.Window);
  actor->SetPolarTitleVisibility(0);
  vtkSmartPointer<vtkImageData> noTitle = nori::test::grabImage(scene.Window);
  actor->SetPolarTitleVisibility(1);
  actor->SetRadialTitleVisibility(0);
  vtkSmartPointer<vtkImageData> noAngles = nori::test::grabImage(scene.Window);
  const std::vector<bool> title = changed(all, noTitle);
  const std::vector<bool> angles = changed(all, noAngles);
  int both = 0;
  int titlePixels = 0;
  for (size_t i = 0; i < title.size(); ++i)
  {
    titlePixels += title[i];
    both += title[i] && angles[i];
  }
  EXPECT_GT(titlePixels, 50) << "the title was not drawn";
  return both;
}

TEST(ReadableText, PolarAxisTitleStaysClearOfTheAngleLabels)
{
  // VTK's place for the title, as the gallery had it: over "0.0 deg".
  EXPECT_GT(titleOnAngleLabels([](vtkPolarAxesActor*) {}), 20);
  EXPECT_EQ(titleOnAngleLabels(
              [](vtkPolarAxesActor* actor) { nori::app::placePolarAxisTitle(actor, "Gain"); }),
    0);
}

} // namespace
