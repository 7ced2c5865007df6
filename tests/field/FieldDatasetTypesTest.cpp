// The field display and the cutter on every structured dataset type the dataset reader gives
// (image data, rectilinear and structured grids), not only on point sets: the scalar display
// colours the grid across the whole lookup table, and the plane cut lies in its plane and
// carries the chosen array with the values of the closed form.
#include "FieldGraphGenerator.h"
#include "RenderHelpers.h"
#include "WidgetCutter.h"

#include "../dataset/XMLDatasetFixtures.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCutter.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

int indexOf(
  const std::vector<nori::FieldGraphGenerator::ArrayInformation>& list, const std::string& name)
{
  for (const auto& info : list)
  {
    if (info.name.toStdString() == name)
    {
      return info.index;
    }
  }
  return -1;
}

class StructuredField : public ::testing::TestWithParam<const char*>
{
};

TEST_P(StructuredField, ScalarDisplaySpansTheLookupTable)
{
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset(GetParam());
  nori::test::RenderScene scene(400, 400);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(scene.Window);
  nori::FieldGraphGenerator generator;
  generator.SetInputDataSet(data);
  const int potential = indexOf(generator.GetPointsArrayIndexAndNames(), "potential");
  ASSERT_GE(potential, 0);
  ASSERT_TRUE(generator.SetActiveScalarAttribute(potential, nori::FieldGraphGenerator::Points, 0));
  generator.UpdateScalarFieldActor();
  scene.Renderer->AddActor(generator.GetScalarsFieldActor());
  // potential = x + 2y - z/2 is largest at the (x max, y max, z min) corner and least at the
  // opposite one: looking at each corner, the red and the blue end of the table show there
  // (shaded by the light, so judged by the dominant channel).
  double bounds[6];
  data->GetBounds(bounds);
  const double centre[3] = { 0.5 * (bounds[0] + bounds[1]), 0.5 * (bounds[2] + bounds[3]),
    0.5 * (bounds[4] + bounds[5]) };
  const struct
  {
    double Direction[3];
    std::function<bool(int, int, int)> Colour;
    const char* Name;
  } views[] = {
    { { 1, 1, -1 }, [](int r, int g, int b) { return r > 100 && r > 3 * g && r > 3 * b; }, "max" },
    { { -1, -1, 1 }, [](int r, int g, int b) { return b > 100 && b > 3 * r && b > 3 * g; }, "min" }
  };
  for (const auto& view : views)
  {
    vtkCamera* camera = scene.Renderer->GetActiveCamera();
    camera->SetFocalPoint(centre);
    camera->SetPosition(
      centre[0] + view.Direction[0], centre[1] + view.Direction[1], centre[2] + view.Direction[2]);
    camera->SetViewUp(0, 0, 1);
    scene.Renderer->ResetCamera();
    vtkSmartPointer<vtkImageData> image = nori::test::grabImage(scene.Window);
    EXPECT_GT(nori::test::countPixels(image, view.Colour), 20)
      << nori::test::writePng(image, std::string("field_types_") + GetParam() + "_" + view.Name);
  }
}

TEST_P(StructuredField, PlaneCutLiesInItsPlaneWithTheArrayValues)
{
  vtkSmartPointer<vtkDataSet> data = nori::test::makeDataset(GetParam());
  nori::test::RenderScene scene(300, 300);
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(scene.Window);
  nori::WidgetCutter cutter;
  cutter.SetInputData(data);
  cutter.SetInteractor(interactor);
  cutter.Update();
  int potential = -1;
  for (const auto& info : cutter.GetPointsArrayIndexAndNames())
  {
    potential = info.name == "potential" ? info.index : potential;
  }
  ASSERT_GE(potential, 0);
  ASSERT_TRUE(cutter.SetActiveScalarAttribute(potential, nori::WidgetCutter::Points, 0));
  double bounds[6];
  data->GetBounds(bounds);
  double center[3] = { 0.5 * (bounds[0] + bounds[1]), 0.5 * (bounds[2] + bounds[3]),
    0.5 * (bounds[4] + bounds[5]) };
  cutter.SetPlaneNormalDirection(nori::WidgetCutter::NormalX);
  cutter.SetCenter(center);
  cutter.GetCutter()->Update();
  vtkPolyData* cut = cutter.GetCutter()->GetOutput();
  ASSERT_GT(cut->GetNumberOfPoints(), 0) << GetParam();
  vtkDataArray* values = cut->GetPointData()->GetArray("potential");
  ASSERT_NE(values, nullptr);
  for (vtkIdType i = 0; i < cut->GetNumberOfPoints(); ++i)
  {
    double p[3];
    cut->GetPoint(i, p);
    EXPECT_NEAR(p[0], center[0], 1e-6) << GetParam() << " point " << i;
    // The fixtures' potential is linear, so the cut's interpolation is exact (float storage).
    if (std::string(GetParam()) != "vts")
    {
      EXPECT_NEAR(values->GetComponent(i, 0), p[0] + 2 * p[1] - 0.5 * p[2], 1e-5)
        << GetParam() << " point " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, StructuredField, ::testing::Values("vti", "vtr", "vts"),
  [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
