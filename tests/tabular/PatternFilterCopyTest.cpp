// Copies of the pattern-table filters share their VTK tables and point sets; every copy holds its
// own reference.
#include "CopyChecks.h"
#include "TableTransposeFilter.h"
#include "VTKTableToVTKPointsFilter.h"

#include <vtkDoubleArray.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <memory>

namespace
{

using nori::TableTransposeFilter;
using nori::VTKTableToVTKPointsFilter;

// Theta 0, 90 and 180 degrees over Phi=0 and Phi=90: six samples.
vtkTable* patternTable()
{
  // Built on the first call and kept until the program ends, so the raw pointer returned stays
  // valid. All tests share this one table, so none may change it.
  static vtkSmartPointer<vtkTable> table = []
  {
    auto t = vtkSmartPointer<vtkTable>::New();
    const char* names[] = { "Theta", "Phi=0", "Phi=90" };
    const double values[3][3] = { { 0, 1, 2 }, { 90, 3, 4 }, { 180, 5, 6 } };
    for (int c = 0; c < 3; ++c)
    {
      vtkNew<vtkDoubleArray> column;
      column->SetName(names[c]);
      for (const auto& row : values)
      {
        // The values are written by row but VTK stores columns, so column c collects entry c of
        // each row: "Phi=90" gets 2, 4 and 6.
        column->InsertNextValue(row[c]);
      }
      t->AddColumn(column);
    }
    return t;
  }();
  return table;
}

// Tells the shared copy tests how to make a filter, bring it into a filled state and reach the VTK
// object that its copies have in common.
struct TransposeTraits
{
  using Type = TableTransposeFilter;
  static constexpr const char* name = "TableTransposeFilter";
  static std::unique_ptr<Type> make() { return std::make_unique<Type>(); }
  static vtkObjectBase* shared(Type& filter) { return filter.GetOutput(); }
  // One phi column plus one column per theta row.
  static void exercise(Type& filter)
  {
    filter.SetInputTable(patternTable());
    ASSERT_TRUE(filter.Update());
    EXPECT_EQ(filter.GetOutput()->GetNumberOfColumns(), 4);
    // Each of the two Phi columns of the input becomes a row.
    EXPECT_EQ(filter.GetOutput()->GetNumberOfRows(), 2);
  }
};

struct PointsTraits
{
  using Type = VTKTableToVTKPointsFilter;
  static constexpr const char* name = "VTKTableToVTKPointsFilter";
  static std::unique_ptr<Type> make() { return std::make_unique<Type>(); }
  static vtkObjectBase* shared(Type& filter)
  {
    return filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints);
  }
  // Has to return void, since ASSERT_TRUE leaves the function with a plain return when it fails.
  static void exercise(Type& filter)
  {
    filter.SetInputTable(patternTable());
    ASSERT_TRUE(filter.Update());
    EXPECT_EQ(filter.GetOutput(VTKTableToVTKPointsFilter::CartesianPoints)->GetNumberOfPoints(), 6);
    // Both outputs hold one point per sample, 3 thetas times 2 phis, so the angle points must
    // match the Cartesian ones in number.
    EXPECT_EQ(filter.GetOutput(VTKTableToVTKPointsFilter::AnglePoints)->GetNumberOfPoints(), 6);
  }
};

} // namespace

namespace nori::test
{
using PatternFilters = ::testing::Types<TransposeTraits, PointsTraits>;
INSTANTIATE_TYPED_TEST_SUITE_P(
  PatternFilters, SharedCopies, PatternFilters, nori::test::TraitsName);
} // namespace nori::test
