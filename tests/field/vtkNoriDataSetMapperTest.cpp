/*
 * Renders the same input through VTK's own data set mapper and through the mapper under test, and
 * requires the two pictures to be identical byte for byte. Both go through one helper with the
 * same window size, background and camera reset, so the mapper is the only difference between
 * them. A pixel count rules out a match of two empty pictures.
 */
#include "vtkNoriDataSetMapper.h"

#include "RenderHelpers.h"

#include <vtkActor.h>
#include <vtkCellTypeSource.h>
#include <vtkDataSetMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

vtkSmartPointer<vtkImageData> renderWith(vtkDataSetMapper* mapper, vtkDataObject* data)
{
  nori::test::RenderScene scene(200, 200, { 0, 0, 0 });
  mapper->SetInputDataObject(data);
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  scene.Renderer->AddActor(actor);
  // The camera is fitted to the actors in the scene, so this has to follow AddActor.
  scene.Renderer->ResetCamera();
  return nori::test::grabImage(scene.Window);
}

bool sameImage(vtkImageData* a, vtkImageData* b)
{
  // Points times components is a byte count only for one-byte scalars.
  const vtkIdType bytes = a->GetNumberOfPoints() * a->GetNumberOfScalarComponents();
  return a->GetNumberOfPoints() == b->GetNumberOfPoints() &&
         std::memcmp(a->GetScalarPointer(), b->GetScalarPointer(), bytes) == 0;
}

int nonBackground(vtkImageData* image)
{
  // On the black background a sum of 30, such as (10, 10, 10), still counts as background.
  return nori::test::countPixels(image, [](int r, int g, int b) { return r + g + b > 30; });
}

vtkSmartPointer<vtkDataObject> cellGrid(int cellType)
{
  vtkNew<vtkCellTypeSource> source;
  source->SetCellType(cellType);
  source->SetBlocksDimensions(3, 3, 3);
  source->Update();
  // The smart pointer keeps the grid alive after the source is destroyed here.
  return source->GetOutputDataObject(0);
}

// Draws what vtkDataSetMapper draws, for linear cells (the direct extraction), quadratic cells
// (subdivided), and poly data (passed straight through).
TEST(vtkNoriDataSetMapper, DrawsWhatTheVtkMapperDraws)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  const std::pair<const char*, vtkSmartPointer<vtkDataObject>> inputs[] = {
    { "hexahedra", cellGrid(VTK_HEXAHEDRON) },
    { "tetrahedra", cellGrid(VTK_TETRA) },
    { "quadratic tetrahedra", cellGrid(VTK_QUADRATIC_TETRA) },
    { "poly data", sphere->GetOutput() },
  };
  for (const auto& [name, data] : inputs)
  {
    // Declared outside the block so the picture outlives the leak-check scope, which must cover
    // the reference only: leaks of the mapper under test are still reported.
    vtkSmartPointer<vtkImageData> expected;
    {
#if defined(__SANITIZE_ADDRESS__)
      // The reference is VTK's own mapper, which leaks on unstructured grids: the very fault the
      // class under test avoids. Its allocations are left out of the leak check.
      __lsan::ScopedDisabler referenceLeaks;
#endif
      vtkNew<vtkDataSetMapper> reference;
      expected = renderWith(reference, data);
    }
    vtkNew<nori::vtkNoriDataSetMapper> mapper;
    vtkSmartPointer<vtkImageData> actual = renderWith(mapper, data);
    EXPECT_GT(nonBackground(actual), 1000) << name;
    EXPECT_TRUE(sameImage(expected, actual)) << name;
  }
}

TEST(vtkNoriDataSetMapper, IsAVtkDataSetMapper)
{
  vtkNew<nori::vtkNoriDataSetMapper> mapper;
  EXPECT_TRUE(mapper->IsA("vtkDataSetMapper"));
  EXPECT_STREQ(mapper->GetClassName(), "vtkNoriDataSetMapper");
}

} // namespace
