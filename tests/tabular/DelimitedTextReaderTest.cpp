/*
 * Checks how the reader turns delimited text files into a vtkTable and a pair of title lists, and
 * what it prints when it refuses a file. Each test writes its input to a fresh temporary folder,
 * sets path, delimiters and header mode, and only then calls Update. Two parameterised suites
 * cover header names and awkward file shapes; the single tests cover failures, repeated updates
 * and the generated header. Failures are judged by the false return together with the exact lines
 * sent to std::cout, which StdoutCapture collects.
 */
#include "DelimitedTextReader.h"

#include "OutputCapture.h"
#include "TempDir.h"

#include <vtkAbstractArray.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nori::DelimitedTextReader;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

using Titles = std::vector<std::string>;

// One header line and the titles it must give: x and y are the complete expected lists, in order.
struct TitleCase
{
  const char* name;
  QByteArray content;
  Titles x;
  Titles y;
};

// GoogleTest finds this by argument-dependent lookup and shows the short name in place of the raw
// bytes of the case.
void PrintTo(const TitleCase& c, std::ostream* os)
{
  *os << c.name;
}

class DelimitedTitles : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(DelimitedTitles, FollowTheTitleRule)
{
  const TitleCase& c = GetParam();
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("t.csv", c.content));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  StdoutCapture out;
  ASSERT_TRUE(reader.Update());
  // A successful read prints nothing, so stray output fails the case too.
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(reader.GetXTitles(), c.x);
  EXPECT_EQ(reader.GetYTitles(), c.y);
}

// The expected titles are upper-cased in ASCII only, cut at '=' and trimmed: " phi = 10" becomes
// "PHI". When Theta is followed by a Phi=... column, both lists hold THETA and PHI; otherwise x
// gets the first column's name and y the second's. The order matters: "Phi,Theta" gives just PHI
// and THETA.
INSTANTIATE_TEST_SUITE_P(Headers, DelimitedTitles,
  ::testing::Values(TitleCase{ "pattern", "Theta,Phi=0,Phi=90\n0,1,2\n1,2,3\n", { "THETA", "PHI" },
                      { "THETA", "PHI" } },
    TitleCase{ "spaced", "theta , phi = 10\n0,1\n1,2\n", { "THETA", "PHI" }, { "THETA", "PHI" } },
    TitleCase{ "units", "Frequency (GHz),S11 = dB\n1,2\n3,4\n", { "FREQUENCY (GHZ)" }, { "S11" } },
    TitleCase{ "theta and gain", "THETA,Gain\n0,1\n1,2\n", { "THETA" }, { "GAIN" } },
    TitleCase{ "phi first", "Phi,Theta\n0,1\n1,2\n", { "PHI" }, { "THETA" } },
    TitleCase{
      "non-ascii kept", "t\xc3\xa9ta,\xc3\xa9=1\n0,1\n1,2\n", { "T\xc3\xa9TA" }, { "\xc3\xa9" } },
    TitleCase{ "empty second name", "Theta,\n0,1\n1,2\n", { "THETA" }, { "" } },
    TitleCase{ "byte-order mark", "\xef\xbb\xbfTheta,Phi=0\n0,1\n1,2\n", { "THETA", "PHI" },
      { "THETA", "PHI" } },
    TitleCase{ "crlf", "Theta,Phi=0\r\n0,1\r\n1,2\r\n", { "THETA", "PHI" }, { "THETA", "PHI" } }));

// Awkward files a user may open: each has one defined outcome.
struct ShapeCase
{
  const char* name;
  QByteArray content;
  vtkIdType rows;
  // VTK class name of each column in file order, which shows the type the reader detected.
  std::vector<std::string> columnTypes;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
  *os << c.name;
}

class DelimitedShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(DelimitedShapes, ReadAsATable)
{
  const ShapeCase& c = GetParam();
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("s.csv", c.content));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  StdoutCapture out;
  // The captured text joins the failure message, since the reader gives its reason only on
  // std::cout.
  ASSERT_TRUE(reader.Update()) << out.text();
  vtkTable* table = reader.GetOutput();
  EXPECT_EQ(table->GetNumberOfRows(), c.rows);
  std::vector<std::string> types;
  for (vtkIdType i = 0; i < table->GetNumberOfColumns(); ++i)
  {
    types.emplace_back(table->GetColumn(i)->GetClassName());
  }
  // Comparing whole lists checks the number of columns as well as their types.
  EXPECT_EQ(types, c.columnTypes);
}

// One cell decides the type of its whole column: nan and inf make it double, while a run of a
// million digits makes it text, even though the cell below holds a plain 3.
INSTANTIATE_TEST_SUITE_P(Files, DelimitedShapes,
  ::testing::Values(
    ShapeCase{ "crlf", "x,y\r\n1,2\r\n3,4\r\n", 2, { "vtkIntArray", "vtkIntArray" } },
    // A trailing delimiter adds an unnamed column; its empty cells read as 0.
    ShapeCase{ "trailing delimiter", "x,y,\n1,2,\n3,4,\n", 2,
      { "vtkIntArray", "vtkIntArray", "vtkIntArray" } },
    ShapeCase{ "nan and inf cells", "x,y\n1,nan\n3,inf\n", 2, { "vtkIntArray", "vtkDoubleArray" } },
    ShapeCase{ "million-character field", "x,y\n1," + QByteArray(1000000, '7') + "\n2,3\n", 2,
      { "vtkIntArray", "vtkStringArray" } }));

// The header does not count as a row, so this file has two columns but no rows.
TEST(DelimitedTextReader, HeaderOnlyFileFailsTheTwoByTwoCheck)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("h.csv", "Theta,Phi=0\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  StdoutCapture out;
  EXPECT_FALSE(reader.Update());
  EXPECT_EQ(
    out.lines(), QStringList({ "Error! The table needs at least two rows and two columns!" }));
}

TEST(DelimitedTextReader, NanAndInfCellsKeepTheirValues)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("n.csv", "x,y\n1,nan\n3,inf\n4,-inf\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  ASSERT_TRUE(reader.Update());
  // The cast gives null if nan or inf turned the column into text, so it is checked before the
  // values are read.
  auto* y = vtkDataArray::SafeDownCast(reader.GetOutput()->GetColumn(1));
  ASSERT_NE(y, nullptr);
  // NaN is unequal even to itself, so it needs isnan; the infinities compare exactly.
  EXPECT_TRUE(std::isnan(y->GetTuple1(0)));
  EXPECT_EQ(y->GetTuple1(1), std::numeric_limits<double>::infinity());
  EXPECT_EQ(y->GetTuple1(2), -std::numeric_limits<double>::infinity());
}

TEST(DelimitedTextReader, OutputIsNullBeforeUpdate)
{
  DelimitedTextReader reader;
  EXPECT_EQ(reader.GetOutput(), nullptr);
  EXPECT_TRUE(reader.GetXTitles().empty());
  EXPECT_TRUE(reader.GetYTitles().empty());
}

// An unreadable path leaves the output null, unlike a table that is read but too small.
TEST(DelimitedTextReader, MissingFileOrDirectoryFailsWithBothLines)
{
  TempDir dir;
  // A missing file, a directory and a null path; for the last one the second line ends right after
  // "File name is ".
  for (const QString& path : { dir.filePath("missing.csv"), dir.path(), QString() })
  {
    DelimitedTextReader reader;
    reader.SetFilePath(path);
    StdoutCapture out;
    EXPECT_FALSE(reader.Update());
    EXPECT_EQ(out.lines(), QStringList({ "Read 2D text file failed!", "File name is " + path }));
    EXPECT_EQ(reader.GetOutput(), nullptr);
  }
}

TEST(DelimitedTextReader, TooSmallTablesFailTheTwoByTwoCheck)
{
  const QByteArray cases[] = {
    "1,2,3,4,5\n",  // one row of numbers
    "a\n1\n2\n3\n", // one column
    "",             // empty file
    "x,y\n1,2\n",   // header and one row
  };
  for (const QByteArray& content : cases)
  {
    TempDir dir;
    DelimitedTextReader reader;
    reader.SetFilePath(dir.write("small.csv", content));
    reader.SetFieldDelimiterCharacters(",");
    // The cases that start with a letter have a header row; the row of numbers and the empty file
    // do not.
    reader.SetHaveHeaders(content.startsWith("a") || content.startsWith("x"));
    StdoutCapture out;
    EXPECT_FALSE(reader.Update()) << content.constData();
    EXPECT_EQ(
      out.lines(), QStringList({ "Error! The table needs at least two rows and two columns!" }))
      << content.constData();
    // The table stays reachable; the titles are untouched.
    EXPECT_NE(reader.GetOutput(), nullptr);
    // The size check comes before the titles are collected, so even the "x,y" header leaves none.
    EXPECT_TRUE(reader.GetXTitles().empty());
  }
}

// Column types are detected one by one, so a text column does not stop its neighbours from being
// numeric.
TEST(DelimitedTextReader, PlainModeOutputIsTheNumericTable)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("n.csv", "Frequency,S11,Label\n1,-3.5,a\n2,-10,b\n3,-4.25,c\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  ASSERT_TRUE(reader.Update());
  vtkTable* table = reader.GetOutput();
  ASSERT_EQ(table->GetNumberOfColumns(), 3);
  ASSERT_EQ(table->GetNumberOfRows(), 3);
  EXPECT_STREQ(table->GetColumnName(1), "S11");
  auto* s11 = vtkDataArray::SafeDownCast(table->GetColumn(1));
  ASSERT_NE(s11, nullptr);
  EXPECT_DOUBLE_EQ(s11->GetTuple1(2), -4.25);
  // Label holds text, so it is no vtkDataArray and the cast must give null.
  EXPECT_EQ(vtkDataArray::SafeDownCast(table->GetColumn(2)), nullptr);
  // GetValue takes the row first: row 1, column 2 is the "b" of the second data line.
  EXPECT_EQ(table->GetValue(1, 2).ToString(), "b");
}

// The delimiter string is a set of characters, not one separator: with " ;" the line "4 5;6" gives
// three cells, and 6 lands in row 1, column 2.
TEST(DelimitedTextReader, EveryDelimiterCharacterSplits)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("d.txt", "a b;c\n1 2;3\n4 5;6\n"));
  reader.SetFieldDelimiterCharacters(" ;");
  reader.SetHaveHeaders(true);
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetOutput()->GetNumberOfColumns(), 3);
  EXPECT_EQ(reader.GetOutput()->GetValue(1, 2).ToDouble(), 6.0);
}

// Update appends to the title lists and does not clear them, so two reads of a file with two
// titles give four entries. Callers that update one reader again must expect the repeats.
TEST(DelimitedTextReader, TitlesAccumulateOverUpdates)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("p.csv", "Theta,Phi=0\n0,1\n1,2\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  ASSERT_TRUE(reader.Update());
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetXTitles(), (Titles{ "THETA", "PHI", "THETA", "PHI" }));
  EXPECT_EQ(reader.GetYTitles(), (Titles{ "THETA", "PHI", "THETA", "PHI" }));
}

TEST(DelimitedTextReader, RereadsAFileThatChanged)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("c.csv", "x,y\n1,2\n3,4\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(true);
  ASSERT_TRUE(reader.Update());
  // Same path and no new SetFilePath call: Update itself has to notice the new content and return
  // three rows, not the earlier two.
  dir.write("c.csv", "x,y\n1,2\n3,4\n5,6\n");
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetOutput()->GetNumberOfRows(), 3);
}

TEST(DelimitedTextReader, GeneratedHeaderMode)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("g.csv", "1,2,3\n4,5,6\n7,8,9\n10,11,12\n13,14,15\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(false);
  reader.AddTableHeaderAuto(true);
  ASSERT_TRUE(reader.Update());
  vtkTable* table = reader.GetOutput();
  // Three columns from the file plus the generated x in front make four.
  ASSERT_EQ(table->GetNumberOfColumns(), 4);
  ASSERT_EQ(table->GetNumberOfRows(), 5);
  const char* names[] = { "x", "y_0", "y_1", "y_2" };
  for (int c = 0; c < 4; ++c)
  {
    EXPECT_STREQ(table->GetColumnName(c), names[c]);
  }
  auto* x = vtkFloatArray::SafeDownCast(table->GetColumn(0));
  ASSERT_NE(x, nullptr);
  for (int i = 0; i < 5; ++i)
  {
    // x is the row index as a float, counted from 0.
    EXPECT_EQ(x->GetValue(i), static_cast<float>(i));
  }
  // The file's columns move one to the right: its last cell, 15, is now in column 3.
  EXPECT_EQ(table->GetValue(4, 3).ToDouble(), 15.0);
  // The titles name the first two columns of the file, y_0 and y_1, and pass over the added x.
  EXPECT_EQ(reader.GetXTitles(), Titles{ "Y_0" });
  EXPECT_EQ(reader.GetYTitles(), Titles{ "Y_1" });

  // Back to plain mode on the same file: the file's own columns, not the generated names.
  reader.AddTableHeaderAuto(false);
  // The generated x column and names must not survive the switch back, so the count returns to
  // three.
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetOutput()->GetNumberOfColumns(), 3);
  EXPECT_STRNE(reader.GetOutput()->GetColumnName(0), "y_0");
}

// A file with one column passes the size check here because the generated x makes it two. There is
// no y_1 to name, so the titles come from the finished table: X and Y_0.
TEST(DelimitedTextReader, GeneratedHeaderSingleColumnTitlesFromOutput)
{
  TempDir dir;
  DelimitedTextReader reader;
  reader.SetFilePath(dir.write("one.csv", "1\n2\n3\n"));
  reader.SetFieldDelimiterCharacters(",");
  reader.SetHaveHeaders(false);
  reader.AddTableHeaderAuto(true);
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetOutput()->GetNumberOfColumns(), 2);
  EXPECT_EQ(reader.GetXTitles(), Titles{ "X" });
  EXPECT_EQ(reader.GetYTitles(), Titles{ "Y_0" });
}

} // namespace
