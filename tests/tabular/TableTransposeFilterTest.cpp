/*
 * Exercises a filter that turns a table with headers such as "S=1" and "S=2" on its side, so that
 * every input row becomes one output curve over the values read from the headers. A test builds
 * its input with makeTable, hands it to SetInputTable, calls Update, and reads the output back
 * through columnNames and columnValues. Update answers false for a table it refuses and prints one
 * line to standard output, so a StdoutCapture has to exist before that call. The output table
 * stays the same object from one Update to the next, which is why tests compare its contents, or
 * copies of its names, and not just its address.
 */
#include "TableTransposeFilter.h"

#include "OutputCapture.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using nori::TableTransposeFilter;
using nori::test::StdoutCapture;

namespace
{

// A table whose column 0 is an int column when INTFIRST, every other column a double column.
vtkSmartPointer<vtkTable> makeTable(const std::vector<std::string>& names,
  const std::vector<std::vector<double>>& rows, bool intFirst = false)
{
  // The data is written row by row but stored column by column, so rows[r][c] is read with c
  // fixed. Nothing checks the widths: each row needs at least as many values as there are names.
  auto table = vtkSmartPointer<vtkTable>::New();
  for (size_t c = 0; c < names.size(); ++c)
  {
    vtkSmartPointer<vtkDataArray> column;
    if (c == 0 && intFirst)
    {
      column = vtkSmartPointer<vtkIntArray>::New();
    }
    else
    {
      column = vtkSmartPointer<vtkDoubleArray>::New();
    }
    column->SetName(names[c].c_str());
    // The size has to be set first, because SetComponent writes into existing tuples and does not
    // grow the array.
    column->SetNumberOfTuples(static_cast<vtkIdType>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
    {
      // SetComponent takes a double and converts it to the array's own type, so an int column
      // drops any fraction.
      column->SetComponent(static_cast<vtkIdType>(r), 0, rows[r][c]);
    }
    table->AddColumn(column);
  }
  return table;
}

// Names come back in column order. Every column needs a name, as a std::string cannot be built
// from a null pointer.
std::vector<std::string> columnNames(vtkTable* table)
{
  std::vector<std::string> names;
  for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    names.emplace_back(table->GetColumnName(c));
  }
  return names;
}

// A column that is not a vtkDataArray gives an empty vector, so a wrong column type shows up as a
// failed comparison instead of a null dereference. Only component 0 is read.
std::vector<double> columnValues(vtkTable* table, vtkIdType c)
{
  std::vector<double> values;
  vtkDataArray* column = vtkDataArray::SafeDownCast(table->GetColumn(c));
  for (vtkIdType i = 0; column && i < column->GetNumberOfTuples(); ++i)
  {
    values.push_back(column->GetComponent(i, 0));
  }
  return values;
}

} // namespace

TEST(TableTransposeFilter, TransposesCurvesOverTheSecondVariable)
{
  // The row { 1, 11, 12, 13 } becomes the column "Freq = 1" with 11, 12, 13, and the numbers after
  // "=" in the headers become the column "S" with 1, 2, 3.
  auto input = makeTable({ "Freq", "S=1", "S=2", "S=3" }, { { 1, 11, 12, 13 }, { 2, 21, 22, 23 } });
  TableTransposeFilter filter;
  filter.SetInputTable(input);
  ASSERT_TRUE(filter.Update());

  vtkTable* out = filter.GetOutput();
  EXPECT_EQ(columnNames(out), (std::vector<std::string>{ "S", "Freq = 1", "Freq = 2" }));
  // The column of header values is a float array, while the curves are double arrays; columnValues
  // would hide that difference, so the types are checked on their own.
  EXPECT_TRUE(vtkFloatArray::SafeDownCast(out->GetColumn(0)));
  EXPECT_TRUE(vtkDoubleArray::SafeDownCast(out->GetColumn(1)));
  EXPECT_TRUE(vtkDoubleArray::SafeDownCast(out->GetColumn(2)));
  EXPECT_EQ(columnValues(out, 0), (std::vector<double>{ 1, 2, 3 }));
  EXPECT_EQ(columnValues(out, 1), (std::vector<double>{ 11, 12, 13 }));
  EXPECT_EQ(columnValues(out, 2), (std::vector<double>{ 21, 22, 23 }));
}

TEST(TableTransposeFilter, RowLabelsFollowTheFirstColumnsType)
{
  // An int theta column labels 2 as "2"; a double column labels 1.5 as "1.5".
  auto ints = makeTable({ "Theta", "Phi=0", "Phi=90" }, { { 0, 1, 2 }, { 2, 3, 4 } }, true);
  TableTransposeFilter intFilter;
  intFilter.SetInputTable(ints);
  ASSERT_TRUE(intFilter.Update());
  EXPECT_EQ(columnNames(intFilter.GetOutput()),
    (std::vector<std::string>{ "Phi", "Theta = 0", "Theta = 2" }));
  // Column 2 belongs to the second input row, Theta 2, and holds that row's values under Phi 0 and
  // Phi 90.
  EXPECT_EQ(columnValues(intFilter.GetOutput(), 2), (std::vector<double>{ 3, 4 }));

  // In the label 0.123456789 is cut to six significant digits, which gives "0.123457".
  auto doubles =
    makeTable({ "Theta", "Phi=0", "Phi=90" }, { { 1.5, 1, 2 }, { 0.123456789, 3, 4 } });
  TableTransposeFilter doubleFilter;
  doubleFilter.SetInputTable(doubles);
  ASSERT_TRUE(doubleFilter.Update());
  EXPECT_EQ(columnNames(doubleFilter.GetOutput()),
    (std::vector<std::string>{ "Phi", "Theta = 1.5", "Theta = 0.123457" }));
}

TEST(TableTransposeFilter, CustomSeparatorPiecesAreTrimmed)
{
  // Cutting "Phi : 45" at ":" leaves "Phi " and " 45"; the blank must be gone from the output name
  // "Phi".
  auto input = makeTable({ "X", "Phi : 0", "Phi : 45" }, { { 0, 1, 2 } });
  TableTransposeFilter filter;
  filter.SetYColumnSeparator(":");
  filter.EraseBlankSpaceAfterSegmentation(false); // trimmed whatever the flag
  filter.SetInputTable(input);
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(columnNames(filter.GetOutput()), (std::vector<std::string>{ "Phi", "X = 0" }));
  EXPECT_EQ(columnValues(filter.GetOutput(), 0), (std::vector<double>{ 0, 45 }));
}

TEST(TableTransposeFilter, MultiCharacterSeparatorIsOneSeparator)
{
  // Read as two separate ":" characters, "Phi::45" would fall into three pieces with an empty one
  // in the middle. Taken as one separator it gives just "Phi" and "45".
  auto input = makeTable({ "X", "Phi::0", "Phi::45" }, { { 0, 1, 2 } });
  TableTransposeFilter filter;
  filter.SetYColumnSeparator("::");
  filter.SetInputTable(input);
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(columnValues(filter.GetOutput(), 0), (std::vector<double>{ 0, 45 }));
}

// One table that Update must refuse: names become its headers, and message is the whole line
// expected on standard output.
struct TransposeFailure
{
  const char* label;
  std::vector<std::string> names;
  std::string separator;
  std::string message;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of its parameter type. Without it a failing case would be shown as raw bytes.
void PrintTo(const TransposeFailure& c, std::ostream* os)
{
  *os << c.label;
}

class TableTransposeFilterFailure : public ::testing::TestWithParam<TransposeFailure>
{
};

TEST_P(TableTransposeFilterFailure, ReportsOneLineAndKeepsTheOutput)
{
  const TransposeFailure& c = GetParam();
  TableTransposeFilter filter;
  // A first good update, so that "unchanged" is checked against a filled output.
  filter.SetInputTable(makeTable({ "T", "P=1", "P=2" }, { { 0, 1, 2 } }));
  ASSERT_TRUE(filter.Update());
  // The names are copied as strings because the output object is reused: holding only its pointer
  // would compare the table with itself.
  const std::vector<std::string> before = columnNames(filter.GetOutput());

  // One row of ones, as wide as the headers, so that only the headers or the separator can be the
  // cause of the refusal.
  std::vector<double> row(c.names.size(), 1.0);
  filter.SetInputTable(makeTable(c.names, { row }));
  // Set after the first update, which relies on the default separator to read "P=1" and "P=2".
  filter.SetYColumnSeparator(QString::fromStdString(c.separator));
  // Starts after the good update, so the single expected line can only come from the refused one.
  StdoutCapture out;
  EXPECT_FALSE(filter.Update());
  EXPECT_EQ(out.lines(), QStringList{ QString::fromStdString(c.message) });
  EXPECT_EQ(columnNames(filter.GetOutput()), before);
}

// Column numbers in the messages count from 0 over the input table: "a=b=c" is the fourth name and
// is reported as column 3. A bad name in column 1 has a message of its own that does not quote the
// name. The labels end up in the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Cases, TableTransposeFilterFailure,
  ::testing::Values(
    TransposeFailure{ "OneColumn", { "Theta" }, "=", "The table must have 2 columns at least;" },
    TransposeFailure{ "FirstHasNoSeparator", { "Theta", "Phi", "Phi=5" }, "=",
      "Stringsplit first 1 column error!" },
    TransposeFailure{ "FirstHasTwoSeparators", { "Theta", "a=b=c", "Phi=5" }, "=",
      "Stringsplit first 1 column error!" },
    TransposeFailure{ "LaterHasTwoSeparators", { "Theta", "Phi=0", "Phi=5", "a=b=c" }, "=",
      "Stringsplit error! Column 3 name illegal!  => a=b=c" },
    TransposeFailure{ "LaterHasNoSeparator", { "Theta", "Phi=0", "Phi" }, "=",
      "Stringsplit error! Column 2 name illegal!  => Phi" },
    TransposeFailure{ "OtherSeparatorThanNames", { "Theta", "Phi=0", "Phi=5" }, ":",
      "Stringsplit first 1 column error!" },
    TransposeFailure{ "EmptySeparator", { "Theta", "Phi=0", "Phi=5" }, "",
      "The column separator must not be empty;" }),
  [](const auto& info) { return std::string(info.param.label); });

TEST(TableTransposeFilter, NullInputIsAnEmptyTable)
{
  TableTransposeFilter filter;
  // A valid table goes in first, so the refusal shows that a null pointer replaces the earlier
  // input and does not leave it in place.
  filter.SetInputTable(makeTable({ "T", "P=1" }, { { 0, 1 } }));
  filter.SetInputTable(nullptr);
  StdoutCapture out;
  EXPECT_FALSE(filter.Update());
  EXPECT_EQ(out.lines(), QStringList{ "The table must have 2 columns at least;" });
}

TEST(TableTransposeFilter, HeaderValuesReadTheLeadingNumber)
{
  // Blanks before the number are skipped and text after it is ignored: " 5deg" reads as 5 and "
  // -1.5e1x" as -15.
  auto input = makeTable({ "T", "P= 5deg", "P=  -1.5e1x" }, { { 0, 1, 2 } });
  TableTransposeFilter filter;
  filter.SetInputTable(input);
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(columnValues(filter.GetOutput(), 0), (std::vector<double>{ 5, -15 }));
}

TEST(TableTransposeFilter, HeaderValueThatIsNoNumberIsRefusedAndLeavesTheOutput)
{
  TableTransposeFilter filter;
  filter.SetInputTable(makeTable({ "T", "P=1" }, { { 0, 1 } }));
  ASSERT_TRUE(filter.Update());
  // These two columns, "P" and "T = 0", are what both refused updates below must leave standing.
  ASSERT_EQ(filter.GetOutput()->GetNumberOfColumns(), 2);

  {
    // The readable "P=0" comes before the bad header, so a later column alone is enough to refuse
    // the whole table.
    filter.SetInputTable(makeTable({ "T", "P=0", "P=deg" }, { { 0, 1, 2 } }));
    // The capture ends with its block, so the next block starts a fresh one and each sees a single
    // message.
    StdoutCapture out;
    EXPECT_FALSE(filter.Update());
    EXPECT_EQ(out.lines(), QStringList{ R"(Column 2 "P=deg": "deg" is not a number;)" });
    EXPECT_EQ(filter.GetOutput()->GetNumberOfColumns(), 2);
  }
  {
    // 1e999 is a well-formed number but far above the largest double, about 1.8e308, so it gets a
    // different message from "deg".
    filter.SetInputTable(makeTable({ "T", "P=1e999", "P=0" }, { { 0, 1, 2 } }));
    StdoutCapture out;
    EXPECT_FALSE(filter.Update());
    EXPECT_EQ(out.lines(),
      QStringList{ R"(Column 1 "P=1e999": "1e999" is out of the range of a double;)" });
    EXPECT_EQ(filter.GetOutput()->GetNumberOfColumns(), 2);
  }
  // Still usable afterwards.
  filter.SetInputTable(makeTable({ "T", "P=3", "P=4" }, { { 0, 1, 2 } }));
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(columnValues(filter.GetOutput(), 0), (std::vector<double>{ 3, 4 }));
}

TEST(TableTransposeFilter, EmptyLaterNameRepeatsThePreviousValue)
{
  // An empty header is not refused the way "Phi" without a separator is. It takes the value of the
  // column before it, giving 10, 20, 20, and its data value 3 still joins the curve.
  auto input = makeTable({ "T", "P=10", "P=20", "" }, { { 0, 1, 2, 3 } });
  TableTransposeFilter filter;
  filter.SetInputTable(input);
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(columnValues(filter.GetOutput(), 0), (std::vector<double>{ 10, 20, 20 }));
  EXPECT_EQ(columnValues(filter.GetOutput(), 1), (std::vector<double>{ 1, 2, 3 }));
}

TEST(TableTransposeFilter, EveryUpdateReplacesTheOutputInPlace)
{
  TableTransposeFilter filter;
  // Taken before the first Update and compared at the end: the table has to be refilled, not
  // exchanged for a new one.
  vtkTable* out = filter.GetOutput();
  filter.SetInputTable(makeTable({ "T", "P=0", "P=1", "P=2" }, { { 0, 1, 2, 3 }, { 5, 4, 5, 6 } }));
  ASSERT_TRUE(filter.Update());
  filter.SetInputTable(makeTable({ "Freq", "S=7", "S=8" }, { { 1, 9, 8 } }));
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(filter.GetOutput(), out);
  EXPECT_EQ(columnNames(out), (std::vector<std::string>{ "S", "Freq = 1" }));
  // The first update left three rows and two curves, so any remainder of it would show in the row
  // count or in the names.
  EXPECT_EQ(out->GetNumberOfRows(), 2);
  EXPECT_EQ(columnValues(out, 1), (std::vector<double>{ 9, 8 }));
}

TEST(TableTransposeFilter, InputIsADeepCopy)
{
  auto input = makeTable({ "T", "P=0", "P=1" }, { { 0, 1, 2 } });
  TableTransposeFilter filter;
  filter.SetInputTable(input);
  // Both edits come after SetInputTable. With a shared input, 99 would turn up in the curve, and
  // the name "broken", which has no "=", would make Update fail.
  vtkDataArray::SafeDownCast(input->GetColumn(1))->SetComponent(0, 0, 99.0);
  input->GetColumn(2)->SetName("broken");
  ASSERT_TRUE(filter.Update());
  EXPECT_EQ(columnValues(filter.GetOutput(), 1), (std::vector<double>{ 1, 2 }));
}

TEST(TableTransposeFilter, CopiesShareTheTablesAndDieInAnyOrder)
{
  auto input = makeTable({ "T", "P=0", "P=1" }, { { 0, 1, 2 } });
  // The first pass destroys the source before the copy, the second the copy before the source.
  for (bool sourceFirst : { true, false })
  {
    auto source = std::make_unique<TableTransposeFilter>();
    source->SetInputTable(input);
    auto copy = std::make_unique<TableTransposeFilter>(*source);
    TableTransposeFilter assigned;
    assigned = *copy;
    assigned = assigned; // self-assignment keeps the references
    EXPECT_EQ(copy->GetOutput(), source->GetOutput());
    EXPECT_EQ(assigned.GetOutput(), source->GetOutput());

    // This raw pointer owns nothing. The table behind it stays alive through the filters that
    // remain.
    vtkTable* shared = source->GetOutput();
    (sourceFirst ? source : copy).reset();
    // The survivor still drives the shared input and output.
    TableTransposeFilter& survivor = sourceFirst ? *copy : *source;
    // In the first pass the survivor is the copy, which never had an input set directly; it works
    // on the one it shares with the source.
    ASSERT_TRUE(survivor.Update());
    EXPECT_EQ(survivor.GetOutput(), shared);
    EXPECT_EQ(shared->GetNumberOfColumns(), 2);
    // Update was never called on this filter, yet it sees the columns "P" and "T = 0" through the
    // shared output.
    EXPECT_EQ(assigned.GetOutput()->GetNumberOfColumns(), 2);
  }
}
