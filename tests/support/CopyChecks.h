// Typed checks for classes whose copies share VTK objects: copy, assignment, self-assignment and
// move, with the objects destroyed in either order. Each check holds its own reference to the
// shared object and ends when only that reference is left: a copy that forgot to take a
// reference releases the object early (AddressSanitizer reports the use after free), one that
// never releases it leaves the count above one.
//
// A traits type per class provides:
//   using Type = ...;
//   static std::unique_ptr<Type> make();     // a ready object
//   static vtkObjectBase* shared(Type& t);   // one VTK object that copies of T share
//   static void exercise(Type& t);           // drives the shared objects, with expectations
//   static constexpr const char* name = "...";  // the class name, for the test names
// and the test file instantiates the suite:
//   using Classes = ::testing::Types<TraitsA, TraitsB>;
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, SharedCopies, Classes, nori::test::TraitsName);
#pragma once

#include <vtkObjectBase.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace nori::test
{

// Names each instantiation after the class its traits describe.
struct TraitsName
{
  template<typename Traits>
  static std::string GetName(int)
  {
    return Traits::name;
  }
};

template<typename Traits>
class SharedCopies : public ::testing::Test
{
protected:
  using Type = typename Traits::Type;

  static vtkSmartPointer<vtkObjectBase> hold(Type& object)
  {
    vtkObjectBase* shared = Traits::shared(object);
    EXPECT_NE(shared, nullptr);
    return shared;
  }
};

TYPED_TEST_SUITE_P(SharedCopies);

TYPED_TEST_P(SharedCopies, TheOwnerReleasesWhatItHolds)
{
  auto object = TypeParam::make();
  TypeParam::exercise(*object);
  auto held = TestFixture::hold(*object);
  EXPECT_GT(held->GetReferenceCount(), 1);
  object.reset();
  EXPECT_EQ(held->GetReferenceCount(), 1);
}

TYPED_TEST_P(SharedCopies, CopiesShareAndEitherMayDieFirst)
{
  for (bool sourceFirst : { true, false })
  {
    SCOPED_TRACE(sourceFirst ? "source dies first" : "copy dies first");
    auto source = TypeParam::make();
    auto held = TestFixture::hold(*source);
    const int before = held->GetReferenceCount();
    auto copy = std::make_unique<typename TypeParam::Type>(*source);
    EXPECT_EQ(TypeParam::shared(*copy), held.Get());
    EXPECT_GT(held->GetReferenceCount(), before) << "the copy takes no reference of its own";

    auto& first = sourceFirst ? source : copy;
    auto& second = sourceFirst ? copy : source;
    first.reset();
    EXPECT_EQ(held->GetReferenceCount(), before);
    EXPECT_EQ(TypeParam::shared(*second), held.Get());
    TypeParam::exercise(*second);
    second.reset();
    EXPECT_EQ(held->GetReferenceCount(), 1);
  }
}

TYPED_TEST_P(SharedCopies, AssignmentReleasesTheOldAndSharesTheNew)
{
  for (bool sourceFirst : { true, false })
  {
    SCOPED_TRACE(sourceFirst ? "source dies first" : "target dies first");
    auto target = TypeParam::make();
    auto source = TypeParam::make();
    auto oldHeld = TestFixture::hold(*target);
    auto held = TestFixture::hold(*source);
    ASSERT_NE(oldHeld.Get(), held.Get());

    *target = *source;
    EXPECT_EQ(TypeParam::shared(*target), held.Get());
    EXPECT_EQ(oldHeld->GetReferenceCount(), 1) << "the target kept its old object";

    auto& first = sourceFirst ? source : target;
    auto& second = sourceFirst ? target : source;
    first.reset();
    TypeParam::exercise(*second);
    second.reset();
    EXPECT_EQ(held->GetReferenceCount(), 1);
  }
}

TYPED_TEST_P(SharedCopies, SelfAssignmentKeepsEverything)
{
  auto object = TypeParam::make();
  auto held = TestFixture::hold(*object);
  const int before = held->GetReferenceCount();
  // Through a reference, so the compiler does not flag the self-assignment.
  typename TypeParam::Type& self = *object;
  *object = self;
  *object = self;
  EXPECT_EQ(TypeParam::shared(*object), held.Get());
  EXPECT_EQ(held->GetReferenceCount(), before);
  TypeParam::exercise(*object);
  object.reset();
  EXPECT_EQ(held->GetReferenceCount(), 1);
}

TYPED_TEST_P(SharedCopies, MovedObjectsStayDestructible)
{
  auto source = TypeParam::make();
  auto held = TestFixture::hold(*source);
  auto moved = std::make_unique<typename TypeParam::Type>(std::move(*source));
  EXPECT_EQ(TypeParam::shared(*moved), held.Get());

  auto target = TypeParam::make();
  auto oldHeld = TestFixture::hold(*target);
  *target = std::move(*moved);
  EXPECT_EQ(TypeParam::shared(*target), held.Get());
  TypeParam::exercise(*target);

  // The moved-from objects are only destroyed, in an order unlike their creation.
  moved.reset();
  target.reset();
  source.reset();
  EXPECT_EQ(held->GetReferenceCount(), 1);
  EXPECT_EQ(oldHeld->GetReferenceCount(), 1);
}

REGISTER_TYPED_TEST_SUITE_P(SharedCopies, TheOwnerReleasesWhatItHolds,
  CopiesShareAndEitherMayDieFirst, AssignmentReleasesTheOldAndSharesTheNew,
  SelfAssignmentKeepsEverything, MovedObjectsStayDestructible);

} // namespace nori::test
