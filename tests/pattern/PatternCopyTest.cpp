// Copies of the pattern graph classes share their VTK objects; every copy holds its own reference.
#include "CopyChecks.h"
#include "GainGraphGenerator3D.h"
#include "PolarCoordinateSystemActorGenerator.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkMapper.h>
#include <vtkPolarAxesActor.h>

#include <memory>

namespace
{

using nori::GainGraphGenerator3D;
using nori::PolarCoordinateSystemActorGenerator;

// Tells the shared copy tests how to make a generator, which VTK object its copies have in common
// and how to put it to work.
struct GainTraits
{
  using Type = GainGraphGenerator3D;
  static constexpr const char* name = "GainGraphGenerator3D";
  static const nori::test::TempDir& dir()
  {
    // Lives until the program ends, so the file written by make is still there when exercise reads
    // it, even through a copy whose source is gone.
    static const nori::test::TempDir folder;
    return folder;
  }
  static std::unique_ptr<Type> make()
  {
    auto gain = std::make_unique<Type>();
    // Three thetas by three phis, the 9 points that exercise expects.
    gain->setInputFileName(
      dir().write("pattern.csv", "Theta,Phi=0,Phi=90,Phi=180\n0,1,1,1\n90,2,3,4\n180,1,1,1\n"));
    return gain;
  }
  static vtkObjectBase* shared(Type& gain) { return gain.getGainGraphActor(); }
  // A read and a surface rebuild through the shared reader, tables and grid.
  static void exercise(Type& gain)
  {
    // The read must come first, since update refuses to build without one.
    ASSERT_TRUE(gain.readerDelimitedTextFromLocal());
    ASSERT_TRUE(gain.update());
    vtkMapper* mapper = gain.getGainGraphActor()->GetMapper();
    ASSERT_NE(mapper, nullptr);
    ASSERT_NE(mapper->GetInput(), nullptr);
    EXPECT_EQ(mapper->GetInput()->GetNumberOfPoints(), 9);
  }
};

// The same set of members for the polar axes, which need no file.
struct PolarAxesTraits
{
  using Type = PolarCoordinateSystemActorGenerator;
  static constexpr const char* name = "PolarCoordinateSystemActorGenerator";
  static std::unique_ptr<Type> make() { return std::make_unique<Type>(); }
  static vtkObjectBase* shared(Type& axes) { return axes.getCoordinatePolarSystemActor(); }
  static void exercise(Type& axes)
  {
    // The range is set before Update, so the rebuild runs with it.
    axes.setCustomPolarAxisRange(0.0, 12.0);
    axes.Update();
    EXPECT_NE(axes.getCoordinatePolarSystemActor(), nullptr);
  }
};

} // namespace

namespace nori::test
{
using PatternClasses = ::testing::Types<GainTraits, PolarAxesTraits>;
// Runs the SharedCopies suite once for each traits type, with names supplied by TraitsName.
INSTANTIATE_TYPED_TEST_SUITE_P(Pattern, SharedCopies, PatternClasses, nori::test::TraitsName);
} // namespace nori::test
