/*
 * Checks the geometry, labels, colours and sharing of the assembly that SmithChartCoordinateActor
 * hands out. The grid tests reach its 27 parts by index, so the part order is a fixed contract:
 * circles at even indices 0 to 8, arcs at 10 to 24, each followed by its label, and the centre
 * line at 26. Expected positions come from the chart's formulas, with r or x as the cut value, and
 * lines are checked point by point against a chord of 0.01. The last two tests follow VTK
 * reference counts through copying, assignment and destruction.
 */
#include "SmithChartCoordinateActor.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCellArray.h>
#include <vtkFollower.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkVectorText.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using nori::SmithChartCoordinateActor;

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Returns a borrowed pointer that stays valid only while the assembly holds the part. An index
// past the end gives null, because the collection returns null there and SafeDownCast passes it
// on.
vtkProp3D* part(vtkAssembly* assembly, int index)
{
  return vtkProp3D::SafeDownCast(assembly->GetParts()->GetItemAsObject(index));
}

// The poly data drawn by a line part (circle, arc or centre line).
vtkPolyData* lineData(vtkAssembly* assembly, int index)
{
  vtkActor* actor = vtkActor::SafeDownCast(part(assembly, index));
  // vtkFollower derives from vtkActor, so the first cast accepts labels too. The second cast turns
  // them away, which makes a non-null result proof that the index holds a line and not a label.
  if (!actor || vtkFollower::SafeDownCast(actor) || !actor->GetMapper())
  {
    return nullptr;
  }
  return vtkPolyDataMapper::SafeDownCast(actor->GetMapper())->GetInput();
}

// The point ids of the one poly-line of DATA, in order; fails the test if there is not exactly one.
std::vector<vtkIdType> singleLine(vtkPolyData* data)
{
  std::vector<vtkIdType> ids;
  // Both counts must be 1: the first covers vertices, lines, polygons and strips together, so a
  // stray cell of another kind fails even when there is one line. These are EXPECT checks because
  // gtest's ASSERT macros cannot be used in a function that returns a value.
  EXPECT_EQ(data->GetNumberOfCells(), 1);
  EXPECT_EQ(data->GetLines()->GetNumberOfCells(), 1);
  if (data->GetLines()->GetNumberOfCells() != 1)
  {
    // The empty list also fails the callers' comparisons, and returning here avoids reading a cell
    // that may not exist.
    return ids;
  }
  vtkNew<vtkIdList> cell;
  data->GetLines()->GetCellAtId(0, cell);
  for (vtkIdType i = 0; i < cell->GetNumberOfIds(); ++i)
  {
    ids.push_back(cell->GetId(i));
  }
  return ids;
}

// Measures in the chart plane only and ignores a[2]; the circle and arc tests check z separately.
double distance(const double* a, double x, double y)
{
  return std::hypot(a[0] - x, a[1] - y);
}

// gtest builds a new fixture for every test, so a colour set in one test cannot reach another.
class SmithGrid : public ::testing::Test
{
protected:
  SmithChartCoordinateActor grid;
  // Must stay declared after grid: members are initialised in declaration order, and this one
  // calls into grid. The pointer is borrowed and adds no reference.
  vtkAssembly* assembly = grid.getSmithChartCoordinateActor();
};

TEST_F(SmithGrid, HoldsTwentySevenPartsInOrder)
{
  ASSERT_NE(assembly, nullptr);
  ASSERT_EQ(assembly->GetParts()->GetNumberOfItems(), 27);
  // Five circle/label pairs, eight arc/label pairs, the centre line last.
  for (int i = 0; i < 26; ++i)
  {
    vtkProp3D* p = part(assembly, i);
    ASSERT_NE(vtkActor::SafeDownCast(p), nullptr) << "part " << i;
    // Odd parts must be labels and even ones must not. Part 26 is outside this loop; lineData
    // rejects a follower there further down.
    EXPECT_EQ(vtkFollower::SafeDownCast(p) != nullptr, i % 2 == 1) << "part " << i;
  }
  vtkPolyData* rim = lineData(assembly, 0);
  ASSERT_NE(rim, nullptr);
  EXPECT_EQ(rim->GetNumberOfPoints(), 629);

  vtkPolyData* centre = lineData(assembly, 26);
  ASSERT_NE(centre, nullptr);
  ASSERT_EQ(centre->GetNumberOfPoints(), 2);
  EXPECT_EQ(singleLine(centre), (std::vector<vtkIdType>{ 0, 1 }));
  double p[3];
  centre->GetPoint(0, p);
  EXPECT_DOUBLE_EQ(p[0], -1.0);
  EXPECT_DOUBLE_EQ(p[1], 0.0);
  EXPECT_DOUBLE_EQ(p[2], 0.0);
  centre->GetPoint(1, p);
  EXPECT_DOUBLE_EQ(p[0], 1.0);
  EXPECT_DOUBLE_EQ(p[1], 0.0);
  EXPECT_DOUBLE_EQ(p[2], 0.0);
}

// The assembly and its parts have separate pickable flags, so both levels are checked. Labels are
// expected to be more opaque than lines, 0.35 against 0.2.
TEST_F(SmithGrid, NothingIsPickableAndLinesAreFaintBlack)
{
  EXPECT_EQ(assembly->GetPickable(), 0);
  for (int i = 0; i < 27; ++i)
  {
    vtkActor* actor = vtkActor::SafeDownCast(part(assembly, i));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetPickable(), 0) << "part " << i;
    const double* colour = actor->GetProperty()->GetColor();
    EXPECT_EQ(colour[0], 0.0);
    EXPECT_EQ(colour[1], 0.0);
    EXPECT_EQ(colour[2], 0.0);
    const bool label = vtkFollower::SafeDownCast(actor) != nullptr;
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), label ? 0.35 : 0.2) << "part " << i;
  }
}

// One circle of constant r, with centre (r / (r + 1), 0) and radius 1 / (r + 1). For r = 0.25 that
// gives 0.25 / 1.25 = 0.2 and 1 / 1.25 = 0.8.
struct CircleCase
{
  int part;
  double r;
  double cx;
  double radius;
  vtkIdType points; // n + 1, the closing point included
};

// gtest finds this overload by argument type and uses it to describe the parameter in failure
// messages.
void PrintTo(const CircleCase& c, std::ostream* os)
{
  *os << "r = " << c.r;
}

// SmithGrid already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ResistanceCircle
  : public SmithGrid
  , public ::testing::WithParamInterface<CircleCase>
{
};

TEST_P(ResistanceCircle, IsClosedCircleWithChordsOfOneHundredth)
{
  const CircleCase& c = GetParam();
  vtkPolyData* data = lineData(assembly, c.part);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetNumberOfPoints(), c.points);

  // The circle closes with an extra stored point, not by naming id 0 again, so the ids simply
  // count up: 0 to 628 for the rim.
  std::vector<vtkIdType> expectedIds(static_cast<size_t>(c.points));
  for (vtkIdType i = 0; i < c.points; ++i)
  {
    expectedIds[static_cast<size_t>(i)] = i;
  }
  EXPECT_EQ(singleLine(data), expectedIds);

  double first[3];
  double last[3];
  data->GetPoint(0, first);
  data->GetPoint(c.points - 1, last);
  EXPECT_DOUBLE_EQ(first[0], c.cx + c.radius);
  EXPECT_DOUBLE_EQ(first[1], 0.0);
  // Exact equality on purpose: the closing point has to repeat the first. A y taken from the sine
  // of 2 pi in double precision would be about -2.4e-16 and fail.
  EXPECT_EQ(last[0], first[0]);
  EXPECT_EQ(last[1], first[1]);

  double minX = 10.0;
  double maxY = -10.0;
  for (vtkIdType i = 0; i < c.points; ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    // This tolerance needs points stored in double precision; the float storage vtkPoints uses by
    // default would already be off by some 1e-8.
    ASSERT_NEAR(distance(p, c.cx, 0.0), c.radius, 1e-12) << "point " << i;
    ASSERT_EQ(p[2], 0.0);
    minX = std::min(minX, p[0]);
    maxY = std::max(maxY, p[1]);
    // Leaves out the closing chord, which takes up the remainder. On the rim, 627 chords cover
    // about 6.27 of 6.283 radians, so the last one is about 0.013 long.
    if (i + 2 < c.points)
    {
      double q[3];
      data->GetPoint(i + 1, q);
      ASSERT_NEAR(distance(p, q[0], q[1]), 0.01, 1e-9) << "chord after point " << i;
      // Counter-clockwise about the centre.
      const double cross = (p[0] - c.cx) * q[1] - p[1] * (q[0] - c.cx);
      // The cross product equals the radius squared times the sine of the step angle, so it is
      // positive for a small counter-clockwise step and negative for a clockwise one.
      ASSERT_GT(cross, 0.0) << "point " << i;
    }
  }
  // The circle reaches round to the left crossing of the real axis and the top.
  EXPECT_NEAR(minX, c.cx - c.radius, 1e-4);
  // The points need not hit the extremes exactly. The nearest is at most half a chord away, which
  // costs about 0.005 squared / (2 * radius), or 0.00004 for the smallest circle.
  EXPECT_NEAR(maxY, c.radius, 1e-4);
}

// The point count is the circumference over 0.01, rounded down, plus the closing point. For radius
// 0.5 that is 314.15, so 314 + 1 = 315.
INSTANTIATE_TEST_SUITE_P(Values, ResistanceCircle,
  ::testing::Values(CircleCase{ 0, 0.0, 0.0, 1.0, 629 }, CircleCase{ 2, 0.25, 0.2, 0.8, 503 },
    CircleCase{ 4, 0.5, 1.0 / 3.0, 2.0 / 3.0, 419 }, CircleCase{ 6, 1.0, 0.5, 0.5, 315 },
    CircleCase{ 8, 2.0, 2.0 / 3.0, 1.0 / 3.0, 210 }));

// This circle has centre 0.5 and radius 0.5. It starts exactly at (1, 0), hence the zero distance,
// while the origin lies half a turn on and may fall between two points, so half a chord is
// allowed.
TEST_F(SmithGrid, ResistanceOneCirclePassesThroughOriginAndRimPoint)
{
  vtkPolyData* data = lineData(assembly, 6);
  ASSERT_NE(data, nullptr);
  double nearestOrigin = 1.0;
  double nearestRim = 1.0;
  for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    nearestOrigin = std::min(nearestOrigin, distance(p, 0.0, 0.0));
    nearestRim = std::min(nearestRim, distance(p, 1.0, 0.0));
  }
  EXPECT_LT(nearestOrigin, 0.005);
  EXPECT_EQ(nearestRim, 0.0);
}

// One arc of constant x, with the rim point ((x * x - 1) / (x * x + 1), 2x / (x * x + 1)) where it
// should end. For x = 2 that is (3 / 5, 4 / 5).
struct ArcCase
{
  int part;
  double x;
  vtkIdType points;
  double rimX;
  double rimY;
};

void PrintTo(const ArcCase& c, std::ostream* os)
{
  *os << "x = " << c.x;
}

class ReactanceArc
  : public SmithGrid
  , public ::testing::WithParamInterface<ArcCase>
{
};

TEST_P(ReactanceArc, IsClippedToUnitCircleAndRunsFromRealAxisToRim)
{
  const ArcCase& c = GetParam();
  vtkPolyData* data = lineData(assembly, c.part);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetNumberOfPoints(), c.points);
  const std::vector<vtkIdType> ids = singleLine(data);
  ASSERT_EQ(ids.size(), static_cast<size_t>(c.points));
  for (size_t i = 0; i < ids.size(); ++i)
  {
    ASSERT_EQ(ids[i], static_cast<vtkIdType>(i));
  }

  // The centre is (1, 1 / x). Its sign puts the arc above or below the real axis, so only the
  // radius takes the absolute value.
  const double cy = 1.0 / c.x;
  const double radius = std::abs(1.0 / c.x);
  for (vtkIdType i = 0; i < c.points; ++i)
  {
    double p[3];
    data->GetPoint(i, p);
    ASSERT_LE(std::hypot(p[0], p[1]), 1.0) << "point " << i;
    ASSERT_NEAR(distance(p, 1.0, cy), radius, 1e-12) << "point " << i;
    ASSERT_EQ(p[2], 0.0);
    if (i + 1 < c.points)
    {
      // Unbroken: no point of the arc was dropped between two retained ones.
      double q[3];
      data->GetPoint(i + 1, q);
      ASSERT_NEAR(distance(p, q[0], q[1]), 0.01, 1e-9) << "gap after point " << i;
    }
  }

  // Generated counter-clockwise about the centre: for x > 0 from the rim down to (1, 0), for
  // x < 0 from (1, 0) out to the rim.
  double first[3];
  double last[3];
  data->GetPoint(0, first);
  data->GetPoint(c.points - 1, last);
  const double* axisEnd = c.x > 0 ? last : first;
  const double* rimEnd = c.x > 0 ? first : last;
  // Clipping keeps whole points and adds none at the exact crossing, so either end may stop short
  // by up to one chord.
  EXPECT_LT(distance(axisEnd, 1.0, 0.0), 0.01);
  EXPECT_LT(distance(rimEnd, c.rimX, c.rimY), 0.01);
  EXPECT_GT(std::hypot(rimEnd[0], rimEnd[1]), 0.99);
}

// For x = 1 the arc is a quarter turn of radius 1, about 1.571 long. Its 157 points span 156
// chords, or 1.56, and the rest is shorter than two chords.
INSTANTIATE_TEST_SUITE_P(Values, ReactanceArc,
  ::testing::Values(ArcCase{ 10, -4.0, 66, 15.0 / 17.0, -8.0 / 17.0 },
    ArcCase{ 12, -2.0, 111, 0.6, -0.8 }, ArcCase{ 14, -1.0, 157, 0.0, -1.0 },
    ArcCase{ 16, -0.5, 185, -0.6, -0.8 }, ArcCase{ 18, 0.5, 185, -0.6, 0.8 },
    ArcCase{ 20, 1.0, 157, 0.0, 1.0 }, ArcCase{ 22, 2.0, 111, 0.6, 0.8 },
    ArcCase{ 24, 4.0, 66, 15.0 / 17.0, 8.0 / 17.0 }));

struct LabelCase
{
  int part;
  const char* text;
  double x;
  double y;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
  *os << "part " << c.part << " '" << c.text << "'";
}

class GridLabel
  : public SmithGrid
  , public ::testing::WithParamInterface<LabelCase>
{
};

TEST_P(GridLabel, ShowsCutValueAtItsPlace)
{
  const LabelCase& c = GetParam();
  vtkFollower* label = vtkFollower::SafeDownCast(part(assembly, c.part));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->GetMapper(), nullptr);
  // The string is held by the text source feeding the mapper, so the test goes back up the
  // pipeline to read it.
  auto* text = vtkVectorText::SafeDownCast(label->GetMapper()->GetInputAlgorithm());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetText(), c.text);

  const double* position = label->GetPosition();
  EXPECT_NEAR(position[0], c.x, 1e-15);
  EXPECT_NEAR(position[1], c.y, 1e-15);
  EXPECT_EQ(position[2], 0.0);
  const double* scale = label->GetScale();
  EXPECT_DOUBLE_EQ(scale[0], 0.04);
  EXPECT_DOUBLE_EQ(scale[1], 0.04);
  EXPECT_DOUBLE_EQ(scale[2], 0.04);
  // A new grid's labels have no camera yet, and a vtkFollower turns to face the viewer only once
  // it has one.
  EXPECT_EQ(label->GetCamera(), nullptr);

  // The text really has geometry (vtkVectorText draws nothing for characters it does not know).
  text->Update();
  EXPECT_GT(text->GetOutput()->GetNumberOfPolys(), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, GridLabel,
  ::testing::Values(LabelCase{ 1, "0.00", -1.0, 0.0 }, LabelCase{ 3, "0.25", -0.6, 0.0 },
    LabelCase{ 5, "0.50", -1.0 / 3.0, 0.0 }, LabelCase{ 7, "1.00", 0.0, 0.0 },
    LabelCase{ 9, "2.00", 1.0 / 3.0, 0.0 },
    LabelCase{ 11, "-4.00", 0.8823529411764706, -0.47058823529411764 },
    LabelCase{ 13, "-2.00", 0.6, -0.8 }, LabelCase{ 15, "-1.00", 0.0, -1.0 },
    LabelCase{ 17, "-0.50", -0.6, -0.8 }, LabelCase{ 19, "0.50", -0.6, 0.8 },
    LabelCase{ 21, "1.00", 0.0, 1.0 }, LabelCase{ 23, "2.00", 0.6, 0.8 },
    LabelCase{ 25, "4.00", 0.8823529411764706, 0.47058823529411764 }));

// Recomputes the positions from the formula as a check on the typed table. The values must follow
// part order: k = 3 is part 17 with x = -0.5, giving (-0.6, -0.8).
TEST_F(SmithGrid, ReactanceLabelsSitWhereTheirArcsMeetTheRim)
{
  const double values[] = { -4, -2, -1, -0.5, 0.5, 1, 2, 4 };
  for (int k = 0; k < 8; ++k)
  {
    const double x = values[k];
    const double* position = part(assembly, 11 + 2 * k)->GetPosition();
    EXPECT_NEAR(position[0], (x * x - 1) / (x * x + 1), 1e-15) << "x = " << x;
    EXPECT_NEAR(position[1], 2 * x / (x * x + 1), 1e-15) << "x = " << x;
  }
}

TEST_F(SmithGrid, SetActorColorReachesEveryPart)
{
  // The second colour has four different values, so swapped channels would show, and it proves
  // that a later call replaces an earlier one. The fourth value becomes the opacity of lines and
  // labels alike.
  const double colours[][4] = { { 1, 0, 0, 1 }, { 0.25, 0.5, 0.75, 0.6 } };
  for (const auto& c : colours)
  {
    grid.setActorColor(c[0], c[1], c[2], c[3]);
    for (int i = 0; i < 27; ++i)
    {
      vtkActor* actor = vtkActor::SafeDownCast(part(assembly, i));
      ASSERT_NE(actor, nullptr);
      const double* colour = actor->GetProperty()->GetColor();
      EXPECT_DOUBLE_EQ(colour[0], c[0]) << "part " << i;
      EXPECT_DOUBLE_EQ(colour[1], c[1]) << "part " << i;
      EXPECT_DOUBLE_EQ(colour[2], c[2]) << "part " << i;
      EXPECT_DOUBLE_EQ(actor->GetProperty()->GetOpacity(), c[3]) << "part " << i;
    }
  }
}

TEST(SmithGridCopies, CopySharesAssemblyAndEitherMayDieFirst)
{
  for (bool sourceFirst : { true, false })
  {
    auto source = std::make_unique<SmithChartCoordinateActor>();
    // Borrowed without adding a reference, so the counts below are those of the wrappers alone. It
    // may be used until the second wrapper is reset.
    vtkAssembly* assembly = source->getSmithChartCoordinateActor();
    EXPECT_EQ(assembly->GetReferenceCount(), 1);
    auto copy = std::make_unique<SmithChartCoordinateActor>(*source);
    EXPECT_EQ(copy->getSmithChartCoordinateActor(), assembly);
    EXPECT_EQ(assembly->GetReferenceCount(), 2);

    // A change through one is seen through the other.
    copy->setActorColor(0, 1, 0, 1);
    // References to the owning pointers, so reset() destroys the real source or copy in the order
    // this pass asks for.
    std::unique_ptr<SmithChartCoordinateActor>& first = sourceFirst ? source : copy;
    std::unique_ptr<SmithChartCoordinateActor>& second = sourceFirst ? copy : source;
    first.reset();
    EXPECT_EQ(assembly->GetReferenceCount(), 1);
    vtkAssembly* survivor = second->getSmithChartCoordinateActor();
    ASSERT_EQ(survivor->GetParts()->GetNumberOfItems(), 27);
    // Part 26 is still green, the colour set through the copy, whichever of the two wrappers has
    // gone.
    EXPECT_DOUBLE_EQ(vtkActor::SafeDownCast(part(survivor, 26))->GetProperty()->GetColor()[1], 1.0);
    second.reset();
  }
}

TEST(SmithGridCopies, AssignmentReleasesOldAssemblyAndSharesNewOne)
{
  SmithChartCoordinateActor source;
  auto target = std::make_unique<SmithChartCoordinateActor>();
  // The smart pointer takes its own reference, hence the count of 2. It keeps the old assembly
  // alive after the assignment so that its count can still be read; the 1 left then is this
  // pointer.
  vtkSmartPointer<vtkAssembly> old = target->getSmithChartCoordinateActor();
  EXPECT_EQ(old->GetReferenceCount(), 2);

  *target = source;
  EXPECT_EQ(old->GetReferenceCount(), 1);
  EXPECT_EQ(target->getSmithChartCoordinateActor(), source.getSmithChartCoordinateActor());
  EXPECT_EQ(source.getSmithChartCoordinateActor()->GetReferenceCount(), 2);

  // Assigning an object to itself, or again the same source, keeps the count steady.
  SmithChartCoordinateActor& self = *target;
  *target = self;
  *target = source;
  EXPECT_EQ(source.getSmithChartCoordinateActor()->GetReferenceCount(), 2);
  target.reset();
  EXPECT_EQ(source.getSmithChartCoordinateActor()->GetReferenceCount(), 1);
  EXPECT_EQ(source.getSmithChartCoordinateActor()->GetParts()->GetNumberOfItems(), 27);
}

} // namespace
