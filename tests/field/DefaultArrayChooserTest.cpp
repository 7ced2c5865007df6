// The rule that picks the array a first picture is coloured by, case by case.
#include "DefaultArrayChooser.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>

#include <string>
#include <vector>

namespace
{
using nori::DefaultArrayChooser;

// What an array of a fixture holds.
enum Values
{
  Varying,  // 1, 2, 3, ... per tuple (per component: i + c)
  Constant, // 300 everywhere
  Unit,     // unit vectors in changing directions, as normals read from a file
  Text      // a string array
};
// How the fixture marks the array in its attributes.
enum Mark
{
  // Only added to the attributes, with no role of its own. The other marks go through a setter
  // that also makes the array the active one of its kind, so the chooser can know it without its
  // name.
  Plain,
  ActiveNormals,
  ActiveTCoords,
  ActiveGlobalIds
};

// Describes one array for dataset() to build. The mark comes last and has a default, so a row can
// stop after the values.
struct ArraySpec
{
  const char* name;
  bool cells;
  int components;
  Values values;
  Mark mark = Plain;
};

// Four points in a square, one quad, one line: the arrays given, in that order.
vtkSmartPointer<vtkPolyData> dataset(const std::vector<ArraySpec>& arrays)
{
  // Arrays are added in the order given, and the cases rely on it: the order decides between
  // equals, and the choice's index is checked against it.
  auto data = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(1, 1, 0);
  points->InsertNextPoint(0, 1, 0);
  data->SetPoints(points);
  vtkNew<vtkCellArray> polys;
  polys->InsertNextCell({ 0, 1, 2, 3 });
  data->SetPolys(polys);
  vtkNew<vtkCellArray> lines;
  lines->InsertNextCell({ 0, 2 });
  data->SetLines(lines);
  for (const ArraySpec& spec : arrays)
  {
    // One value per cell or per point: the quad and the line make 2 cells, the corners 4 points.
    // These counts must follow any change to the geometry above.
    const vtkIdType tuples = spec.cells ? 2 : 4;
    // The cast gives both branches a common type; pointers to cell data and to point data do not
    // convert to each other.
    vtkDataSetAttributes* attributes =
      spec.cells ? static_cast<vtkDataSetAttributes*>(data->GetCellData()) : data->GetPointData();
    // A string array is not a vtkDataArray and has no numeric components, so it is filled and
    // added here, apart from the others.
    if (spec.values == Text)
    {
      vtkNew<vtkStringArray> text;
      text->SetName(spec.name);
      for (vtkIdType i = 0; i < tuples; ++i)
      {
        text->InsertNextValue(i % 2 ? "France" : "Spain");
      }
      attributes->AddArray(text);
      continue;
    }
    vtkSmartPointer<vtkDataArray> array;
    if (spec.mark == ActiveGlobalIds)
    {
      array = vtkSmartPointer<vtkIdTypeArray>::New();
    }
    else
    {
      array = vtkSmartPointer<vtkFloatArray>::New();
    }
    array->SetName(spec.name);
    array->SetNumberOfComponents(spec.components);
    array->SetNumberOfTuples(tuples);
    for (vtkIdType i = 0; i < tuples; ++i)
    {
      for (int c = 0; c < spec.components; ++c)
      {
        // With 3 components the first tuple is 1, 2, 3 and the second 2, 3, 4. Their magnitudes
        // are about 3.74 and 5.39, so a varying vector varies in its magnitude as well as in each
        // component.
        double v = spec.values == Constant ? 300.0 : static_cast<double>(i + 1 + c);
        if (spec.values == Unit)
        {
          // Unit length in float, as a file stores them: the magnitudes differ by 1e-8 or so.
          const double angle = 0.7 * static_cast<double>(i);
          // The direction turns by 0.7 radians per tuple: (1, 0, 0), then about (0.765, 0.644, 0).
          // The components change while the magnitude stays at 1, which tells a test on magnitudes
          // from one on components.
          v = c == 0 ? std::cos(angle) : c == 1 ? std::sin(angle) : 0.0;
        }
        array->SetComponent(i, c, v);
      }
    }
    switch (spec.mark)
    {
      case ActiveNormals:
        attributes->SetNormals(array);
        break;
      case ActiveTCoords:
        attributes->SetTCoords(array);
        break;
      case ActiveGlobalIds:
        attributes->SetGlobalIds(array);
        break;
      default:
        attributes->AddArray(array);
    }
  }
  return data;
}

// The arrays of a dataset, the arguments for Choose and the choice expected. When the expected
// name is empty, the two fields after it are not compared.
struct ChoiceCase
{
  const char* name;
  std::vector<ArraySpec> arrays;
  DefaultArrayChooser::Association where;
  bool vectorsOnly;
  // The choice: its name (empty for none), whether in the cells, the component shown.
  const char* chosen;
  bool cells;
  // -1 stands for the magnitude, expected for arrays of several components; arrays of one
  // component expect 0.
  int component;
};

// gtest finds this overload by the argument's type and prints the case's name in its messages;
// without it a failure would show the bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
  *os << c.name;
}

class DefaultArrayChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(DefaultArrayChoice, PicksTheArrayAPersonWould)
{
  const ChoiceCase& c = GetParam();
  const auto data = dataset(c.arrays);
  const DefaultArrayChooser::Choice choice =
    DefaultArrayChooser::Choose(data, c.where, c.vectorsOnly);
  // No array may be chosen here, so the comparisons below, which need a found choice, are left
  // out.
  if (std::string(c.chosen).empty())
  {
    EXPECT_FALSE(choice.found()) << "chose " << choice.name;
    return;
  }
  ASSERT_TRUE(choice.found());
  EXPECT_EQ(choice.name, c.chosen);
  EXPECT_EQ(choice.cells, c.cells);
  EXPECT_EQ(choice.component, c.component);
  // The position leads back to the very array named.
  vtkDataSetAttributes* attributes =
    c.cells ? static_cast<vtkDataSetAttributes*>(data->GetCellData()) : data->GetPointData();
  // This must stop the test: an index past the end has no array, and the next line reads a name
  // through the pointer it gets.
  ASSERT_LT(choice.index, attributes->GetNumberOfArrays());
  EXPECT_STREQ(attributes->GetAbstractArray(choice.index)->GetName(), c.chosen);
}

constexpr auto Any = DefaultArrayChooser::AnyData;
constexpr auto CellsOnly = DefaultArrayChooser::CellDataOnly;
constexpr auto PointsOnly = DefaultArrayChooser::PointDataOnly;

// Taken together the cases set an order. Normals, ids and texture coordinates, known by attribute
// or by name, give way to a real field, and a constant array gives way to a varying one, even from
// points to cells. Then vectors go before scalars, again across points and cells, then points
// before cells, then the earlier array. Ids or a constant are still chosen when nothing better
// exists, but strings are not: an only string array gives no choice.
INSTANTIATE_TEST_SUITE_P(Rule, DefaultArrayChoice,
  ::testing::Values(
    ChoiceCase{ "normals_before_a_field",
      { { "Normals", false, 3, Unit, ActiveNormals }, { "THICKNESS", false, 1, Varying } }, Any,
      false, "THICKNESS", false, 0 },
    ChoiceCase{ "normals_by_name_only",
      { { "surface_normals", false, 3, Unit }, { "THICKNESS", true, 1, Varying } }, Any, false,
      "THICKNESS", true, 0 },
    ChoiceCase{ "ids_before_a_cell_field",
      { { "GlobalNodeId", false, 1, Varying }, { "THICKNESS", true, 1, Varying } }, Any, false,
      "THICKNESS", true, 0 },
    ChoiceCase{ "original_ids_and_object_ids",
      { { "vtkOriginalPointIds", false, 1, Varying }, { "ObjectId", true, 1, Varying },
        { "pressure", true, 1, Varying } },
      Any, false, "pressure", true, 0 },
    ChoiceCase{ "global_ids_by_attribute",
      { { "numbering", false, 1, Varying, ActiveGlobalIds }, { "T", true, 1, Varying } }, Any,
      false, "T", true, 0 },
    ChoiceCase{ "texture_coordinates",
      { { "TCoords", false, 2, Varying, ActiveTCoords }, { "density", true, 1, Varying } }, Any,
      false, "density", true, 0 },
    ChoiceCase{ "texture_coordinates_by_name",
      { { "Texture Coordinates", false, 2, Varying }, { "density", true, 1, Varying } }, Any, false,
      "density", true, 0 },
    ChoiceCase{ "varying_before_constant",
      { { "TEMP", false, 1, Constant }, { "P", false, 1, Varying } }, Any, false, "P", false, 0 },
    ChoiceCase{ "constant_point_before_varying_cell_is_not_kept",
      { { "TEMP", false, 1, Constant }, { "P", true, 1, Varying } }, Any, false, "P", true, 0 },
    ChoiceCase{ "vector_before_scalar_by_magnitude",
      { { "potential", false, 1, Varying }, { "E", false, 3, Varying } }, Any, false, "E", false,
      -1 },
    ChoiceCase{ "cell_vector_before_point_scalar",
      { { "potential", false, 1, Varying }, { "J", true, 3, Varying } }, Any, false, "J", true,
      -1 },
    ChoiceCase{ "point_before_cell", { { "a", true, 1, Varying }, { "b", false, 1, Varying } }, Any,
      false, "b", false, 0 },
    ChoiceCase{ "file_order_breaks_ties",
      { { "first", false, 1, Varying }, { "second", false, 1, Varying } }, Any, false, "first",
      false, 0 },
    ChoiceCase{ "tensor_shown_by_magnitude", { { "stress", false, 9, Varying } }, Any, false,
      "stress", false, -1 },
    ChoiceCase{
      "only_strings_give_the_geometry", { { "NAME", true, 1, Text } }, Any, false, "", false, 0 },
    ChoiceCase{ "strings_are_skipped", { { "NAME", false, 1, Text }, { "h", true, 1, Varying } },
      Any, false, "h", true, 0 },
    ChoiceCase{ "nothing_at_all", {}, Any, false, "", false, 0 },
    ChoiceCase{ "ids_when_nothing_else", { { "GlobalNodeId", false, 1, Varying } }, Any, false,
      "GlobalNodeId", false, 0 },
    ChoiceCase{ "constant_when_nothing_varies", { { "TEMP", false, 1, Constant } }, Any, false,
      "TEMP", false, 0 },
    ChoiceCase{ "cells_only_without_cell_arrays", { { "THICKNESS", false, 1, Varying } }, CellsOnly,
      false, "", false, 0 },
    ChoiceCase{ "cells_only_takes_the_cell_array",
      { { "THICKNESS", false, 1, Varying }, { "flux", true, 1, Varying } }, CellsOnly, false,
      "flux", true, 0 },
    ChoiceCase{ "points_only_skips_a_cell_vector",
      { { "T", false, 1, Varying }, { "E", true, 3, Varying } }, PointsOnly, false, "T", false, 0 },
    ChoiceCase{ "vectors_only", { { "T", false, 1, Varying }, { "B", true, 3, Varying } }, Any,
      true, "B", true, -1 },
    ChoiceCase{
      "vectors_only_without_vectors", { { "T", false, 1, Varying } }, Any, true, "", false, 0 }));

TEST(DefaultArrayChooser, FlagsAConstantChoiceAndTitlesIt)
{
  // The other arguments are left to their defaults, and with a single array in the dataset the
  // choice can only be that one.
  const auto constant = DefaultArrayChooser::Choose(dataset({ { "TEMP", false, 1, Constant } }));
  EXPECT_TRUE(constant.constant);
  EXPECT_EQ(constant.title(0), "TEMP");
  const auto unit = DefaultArrayChooser::Choose(dataset({ { "N", false, 3, Unit } }));
  // Unit vectors in float: the magnitude is 1 to within float rounding, which counts as constant.
  EXPECT_TRUE(unit.constant);
  const auto vector = DefaultArrayChooser::Choose(dataset({ { "E", false, 3, Varying } }));
  EXPECT_FALSE(vector.constant);
  // The title depends on the component asked for: -1 gives the magnitude in bars, another number
  // an index in brackets. An array with one component, as TEMP above, keeps its bare name.
  EXPECT_EQ(vector.title(-1), "|E|");
  EXPECT_EQ(vector.title(2), "E[2]");
  EXPECT_FALSE(DefaultArrayChooser::Choose(nullptr).found());
}

struct NameCase
{
  const char* name;
  bool id;
};

class IdNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(IdNames, AreToldFromQuantities)
{
  EXPECT_EQ(DefaultArrayChooser::IsIdName(GetParam().name), GetParam().id) << GetParam().name;
}

// The ending alone does not decide: Solid, Fluid and Void end in id but are quantities, while
// node_id and ObjectId set it off by an underscore or a capital. Nor does the beginning, as Ideal
// and Idx show. vtkOriginalIndices and vtkGhostType count as ids without containing the word, and
// the empty name does not.
INSTANTIATE_TEST_SUITE_P(Names, IdNames,
  ::testing::Values(NameCase{ "GlobalNodeId", true }, NameCase{ "GlobalElementId", true },
    NameCase{ "vtkOriginalPointIds", true }, NameCase{ "vtkOriginalIndices", true },
    NameCase{ "ObjectId", true }, NameCase{ "BlockId", true }, NameCase{ "PartIDs", true },
    NameCase{ "ID", true }, NameCase{ "id", true }, NameCase{ "node_id", true },
    NameCase{ "cell_ids", true }, NameCase{ "vtkGhostType", true }, NameCase{ "Solid", false },
    NameCase{ "Fluid", false }, NameCase{ "Void", false }, NameCase{ "THICKNESS", false },
    NameCase{ "Ideal", false }, NameCase{ "Idx", false }, NameCase{ "E", false },
    NameCase{ "", false }));

} // namespace
