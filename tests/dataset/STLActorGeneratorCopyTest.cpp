// Copies of the STL actor generator share its reader, mapper and actor; every copy holds its own
// reference.
#include "CopyChecks.h"
#include "STLActorGenerator.h"
#include "TempDir.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

#include <memory>

namespace
{

using nori::STLActorGenerator;

struct STLTraits
{
  using Type = STLActorGenerator;
  static constexpr const char* name = "STLActorGenerator";
  static const nori::test::TempDir& dir()
  {
    // Built on the first call and kept until the process ends, so the file a generator points to
    // is still on disk when exercise calls Update later.
    static const nori::test::TempDir folder;
    return folder;
  }
  static std::unique_ptr<Type> make()
  {
    auto generator = std::make_unique<Type>();
    // Every call writes the same bytes under the same name, so a generator made earlier still
    // finds its one triangle there.
    generator->SetFilePath(dir().write("triangle.stl", "solid t\n"
                                                       " facet normal 0 0 1\n"
                                                       "  outer loop\n"
                                                       "   vertex 0 0 0\n"
                                                       "   vertex 1 0 0\n"
                                                       "   vertex 0 1 0\n"
                                                       "  endloop\n"
                                                       " endfacet\n"
                                                       "endsolid t\n"));
    return generator;
  }
  static vtkObjectBase* shared(Type& generator) { return generator.GetActor(); }
  // A read through the shared reader into the shared mapper.
  static void exercise(Type& generator)
  {
    // A failed ASSERT leaves only this function, so the null check on the next line guards the
    // dereference after it, but the caller carries on. The single facet written by make gives the
    // expected one cell.
    ASSERT_TRUE(generator.Update());
    ASSERT_NE(generator.GetMapper()->GetInput(), nullptr);
    EXPECT_EQ(generator.GetMapper()->GetInput()->GetNumberOfCells(), 1);
  }
};

} // namespace

namespace nori::test
{
using DatasetClasses = ::testing::Types<STLTraits>;
INSTANTIATE_TYPED_TEST_SUITE_P(Dataset, SharedCopies, DatasetClasses, nori::test::TraitsName);
} // namespace nori::test
