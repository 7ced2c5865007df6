// Copies of the Smith chart classes share their VTK objects; every copy holds its own reference.
#include "CopyChecks.h"
#include "SmithChartCoordinateActor.h"
#include "SmithChartDataProvider.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkPoints.h>
#include <vtkProp3DCollection.h>

#include <memory>

namespace
{

using nori::SmithChartCoordinateActor;
using nori::SmithChartDataProvider;

struct GridTraits
{
  using Type = SmithChartCoordinateActor;
  static constexpr const char* name = "SmithChartCoordinateActor";
  static std::unique_ptr<Type> make() { return std::make_unique<Type>(); }
  static vtkObjectBase* shared(Type& grid) { return grid.getSmithChartCoordinateActor(); }
  // Recolouring walks every part of the shared assembly.
  static void exercise(Type& grid)
  {
    grid.setActorColor(1.0, 0.0, 0.0, 1.0);
    EXPECT_GT(grid.getSmithChartCoordinateActor()->GetParts()->GetNumberOfItems(), 0);
  }
};

struct DataTraits
{
  using Type = SmithChartDataProvider;
  static constexpr const char* name = "SmithChartDataProvider";
  static const nori::test::TempDir& dir()
  {
    static const nori::test::TempDir folder;
    return folder;
  }
  static std::unique_ptr<Type> make()
  {
    auto provider = std::make_unique<Type>();
    provider->setInputFilePath(
      dir().write("points.csv", "f,re,im\n1,0.5,0.5\n2,0,-0.5\n3,0.2,0\n"));
    return provider;
  }
  static vtkObjectBase* shared(Type& provider) { return provider.getDataCurveActor(); }
  // Reading fills the shared points through the shared reader.
  static void exercise(Type& provider)
  {
    ASSERT_TRUE(provider.update());
    EXPECT_GE(provider.getAllPointsOfXY()->GetNumberOfPoints(), 3);
  }
};

} // namespace

namespace nori::test
{
using SmithClasses = ::testing::Types<GridTraits, DataTraits>;
INSTANTIATE_TYPED_TEST_SUITE_P(Smith, SharedCopies, SmithClasses, nori::test::TraitsName);
} // namespace nori::test
