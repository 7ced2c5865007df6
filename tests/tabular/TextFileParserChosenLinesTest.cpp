/*
 * Checks how getChosenLinesFromKey cuts curves out of a parsed text file and writes them to a
 * vtkTable. Column 0 holds the values of the scanned key; after it comes one column for each
 * pairing of a combination of held key values with a chosen value column. A test loads text into a
 * ParsedFile, sets the scan index and the held values, makes the call, and then reads the table
 * and the parser's error message. Both settings are stored in the parser and must be in place
 * before the call. A successful call replaces whatever the table held, while a refused one leaves
 * the table alone and explains itself in the error message.
 */
#include "TextFileParser.h"

#include "TextFileParserTestUtil.h"

#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <cmath>

using nori::test::ParsedFile;

namespace
{

using Lists = QList<QList<double>>;

// The column names are read as UTF-8, which is how fromStdString decodes bytes.
QStringList columnNames(vtkTable* table)
{
  QStringList names;
  for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    names.append(QString::fromStdString(table->GetColumnName(c)));
  }
  return names;
}

// A column of another type is recorded as a failure and gives an empty list, so the test carries
// on without touching a null pointer.
QList<double> columnValues(vtkTable* table, vtkIdType column)
{
  QList<double> values;
  auto* array = vtkDoubleArray::SafeDownCast(table->GetColumn(column));
  EXPECT_NE(array, nullptr) << "column " << column << " is not a vtkDoubleArray";
  if (array)
  {
    for (vtkIdType r = 0; r < array->GetNumberOfTuples(); ++r)
    {
      values.append(array->GetValue(r));
    }
  }
  return values;
}

// A table the call must clear: more columns and more rows than any result here.
void fillWithOldColumns(vtkTable* table)
{
  for (int c = 0; c < 3; ++c)
  {
    // An int array, so a column left over from here would also trip the vtkDoubleArray check in
    // columnValues.
    vtkNew<vtkIntArray> old;
    // The names have to differ, because a vtkTable replaces a column of the same name and only one
    // would remain.
    old->SetName(("old" + std::to_string(c)).c_str());
    for (int r = 0; r < 10; ++r)
    {
      old->InsertNextValue(r);
    }
    table->AddColumn(old);
  }
}

// ---- the two-key sweep: Freq (1, 2) x Theta (0, 90), Gain = 10 Freq + Theta / 90, Phase = -Gain

double gainAt(double freq, double theta)
{
  // Freq 2 and Theta 90 give 20 + 1 = 21. At the four points of the sweep the result is a whole
  // number, so tests can compare it exactly.
  return 10 * freq + theta / 90;
}

// One call and its expected table. The field held has one list for each key column except the
// scanned one. The field names includes the scan column but curves does not, so names is always
// one entry longer.
struct LinesCase
{
  const char* label;
  int scan;
  Lists held;
  QList<int> valueColumns;
  QStringList names;
  // Per curve: the held key value (the other key column) and the chosen value column.
  QList<QPair<double, int>> curves;
};

// The labels are free text with blanks, since they serve only to describe a parameter in the
// output and do not become part of a test name.
void PrintTo(const LinesCase& c, std::ostream* os)
{
  *os << c.label;
}

class TextFileParserChosenLines : public ::testing::TestWithParam<LinesCase>
{
protected:
  // A fatal failure in SetUp keeps the test body from running, so the body can rely on a loaded
  // file.
  void SetUp() override { ASSERT_TRUE(this->file.load(nori::test::freqThetaFile())); }
  ParsedFile file;
};

TEST_P(TextFileParserChosenLines, CutsTheCurves)
{
  const LinesCase& c = GetParam();
  this->file.parser.setScanParameterIndex(c.scan);
  this->file.parser.setOtherKeyParameter(c.held);
  // Lines never apply the stored view settings.
  this->file.parser.SetLogTheData(true);
  this->file.parser.SetNormalizeTheData(true);
  vtkNew<vtkTable> table;
  fillWithOldColumns(table);
  this->file.parser.getChosenLinesFromKey(c.valueColumns, table);

  EXPECT_EQ(columnNames(table), c.names);
  // Each key of the sweep has two values, so a curve has two rows whichever key is scanned.
  const QList<double> scanValues = c.scan == 0 ? QList<double>{ 1, 2 } : QList<double>{ 0, 90 };
  EXPECT_EQ(columnValues(table, 0), scanValues);
  EXPECT_EQ(table->GetNumberOfRows(), 2);
  // Must be fatal: the loop below reads column 1 + i for every expected curve.
  ASSERT_EQ(table->GetNumberOfColumns(), 1 + c.curves.size());
  for (int i = 0; i < c.curves.size(); ++i)
  {
    QList<double> expected;
    for (double x : scanValues)
    {
      // The scanned key takes x and the other key takes the held value. Scanning Theta with Freq
      // held at 2, x = 90 gives Freq 2, Theta 90, so Gain is 21 and Phase is -21.
      const double freq = c.scan == 0 ? x : c.curves[i].first;
      const double theta = c.scan == 0 ? c.curves[i].first : x;
      const double gain = gainAt(freq, theta);
      expected.append(c.curves[i].second == 0 ? gain : -gain);
    }
    EXPECT_EQ(columnValues(table, 1 + i), expected) << "curve " << i;
  }
  EXPECT_EQ(this->file.parser.getErrorMessage(), QString());
}

// The value columns are often given as (1, 0) to show that the caller's order counts and not the
// file's. The held combination is the outer loop and the value column the inner one: Freq=1 Phase,
// Freq=1 Gain, then Freq=2. A held list without values allows no combination, so only the scan
// column remains.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserChosenLines,
  ::testing::Values(LinesCase{ "scan Theta, Freq held at 2, columns (1, 0)", 1, { { 2 } }, { 1, 0 },
                      { "Theta", "Freq=2 Phase", "Freq=2 Gain" }, { { 2, 1 }, { 2, 0 } } },
    LinesCase{ "scan Theta, Freq held at 1 and 2", 1, { { 1, 2 } }, { 1, 0 },
      { "Theta", "Freq=1 Phase", "Freq=1 Gain", "Freq=2 Phase", "Freq=2 Gain" },
      { { 1, 1 }, { 1, 0 }, { 2, 1 }, { 2, 0 } } },
    LinesCase{ "scan Freq, Theta held at 90", 0, { { 90 } }, { 1, 0 },
      { "Freq", "Theta=90 Phase", "Theta=90 Gain" }, { { 90, 1 }, { 90, 0 } } },
    LinesCase{ "held values in the caller's order", 1, { { 2, 1 } }, { 0 },
      { "Theta", "Freq=2 Gain", "Freq=1 Gain" }, { { 2, 0 }, { 1, 0 } } },
    LinesCase{ "no value column chosen", 1, { { 1, 2 } }, {}, { "Theta" }, {} },
    LinesCase{ "an empty held list", 1, { {} }, { 0, 1 }, { "Theta" }, {} }));

TEST(TextFileParserChosenLinesOrder, ThreeKeysFollowTheCartesianProduct)
{
  // Freq (1, 2) x Theta (0, 45, 90) x Phi (0, 90); Gain = 100 Freq + Theta + Phi / 1000.
  QByteArray content =
    "Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,Gain || dB || VALUE\n";
  for (int f : { 1, 2 })
  {
    for (int t : { 0, 45, 90 })
    {
      for (int p : { 0, 90 })
      {
        // QByteArray::number keeps six significant digits by default, which is enough for the
        // longest value here, 290.09.
        content += QByteArray::number(f) + "," + QByteArray::number(t) + "," +
                   QByteArray::number(p) + "," + QByteArray::number(100 * f + t + p / 1000.0) +
                   "\n";
      }
    }
  }
  ParsedFile file;
  ASSERT_TRUE(file.load(content));
  file.parser.setScanParameterIndex(1);
  // The lists follow the key order of the file with the scanned key left out: the first is for
  // Freq, the second for Phi. Two values each give 2 x 2 = 4 curves, with the last key changing
  // fastest.
  file.parser.setOtherKeyParameter({ { 1, 2 }, { 0, 90 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0 }, table);
  EXPECT_EQ(columnNames(table), (QStringList{ "Theta", "Freq=1 Phi=0 Gain", "Freq=1 Phi=90 Gain",
                                  "Freq=2 Phi=0 Gain", "Freq=2 Phi=90 Gain" }));
  const QList<QPair<int, int>> held = { { 1, 0 }, { 1, 90 }, { 2, 0 }, { 2, 90 } };
  for (int i = 0; i < held.size(); ++i)
  {
    QList<double> expected;
    for (int t : { 0, 45, 90 })
    {
      // For the last curve, Freq 2 and Phi 90, Theta 45 gives 200 + 45 + 0.09 = 245.09.
      expected.append(100 * held[i].first + t + held[i].second / 1000.0);
    }
    EXPECT_EQ(columnValues(table, 1 + i), expected) << "curve " << i;
  }
}

TEST(TextFileParserChosenLinesNames, RepeatedNameKeepsOneColumnOfThatCurve)
{
  // vtkTable replaces a column of the same name in place, and an equal name means the same
  // combination and value column, so the table keeps one column with that curve's values.
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  file.parser.setScanParameterIndex(0);
  // Theta is held at 0 twice and Gain is chosen twice, so 2 x 3 = 6 curves are asked for, but they
  // share two names. The surviving columns stand where their names first appeared.
  file.parser.setOtherKeyParameter({ { 0, 0 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0, 1, 0 }, table);
  EXPECT_EQ(columnNames(table), (QStringList{ "Freq", "Theta=0 Gain", "Theta=0 Phase" }));
  EXPECT_EQ(columnValues(table, 1), (QList<double>{ 10, 20 }));
  EXPECT_EQ(columnValues(table, 2), (QList<double>{ -10, -20 }));
}

TEST(TextFileParserChosenLinesNames, SingleKeyGivesBareValueNames)
{
  ParsedFile file;
  ASSERT_TRUE(file.load("Theta || deg || KEY,Gain || dBi || VALUE,Axial ratio || dB || VALUE\n"
                        "0,5,1\n90,3,2\n"));
  file.parser.setScanParameterIndex(0);
  // No list at all, because no key is left to hold. That still makes one combination, an empty
  // one, so the curves exist and their names have no "key=value" part. This differs from one list
  // without values, which gives no curves.
  file.parser.setOtherKeyParameter({});
  vtkNew<vtkTable> table;
  // The indices count value columns only: 1 is "Axial ratio", although it is the third column of
  // the file.
  file.parser.getChosenLinesFromKey({ 1, 0 }, table);
  EXPECT_EQ(columnNames(table), (QStringList{ "Theta", "Axial ratio", "Gain" }));
  EXPECT_EQ(columnValues(table, 1), (QList<double>{ 1, 2 }));
  EXPECT_EQ(columnValues(table, 2), (QList<double>{ 5, 3 }));
}

TEST(TextFileParserChosenLinesNames, HeldValuesUseSixSignificantDigits)
{
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || Hz || KEY,Theta || deg || KEY,Gain || dB || VALUE\n"
                        "1000000,0,1\n0.1,0,2\n123456789,0,3\n-2.5,0,4\n"));
  file.parser.setScanParameterIndex(1);
  // With six digits, 1000000 is written as 1e+06 and 123456789 as 1.23457e+08, while 0.1 and -2.5
  // keep their plain form.
  file.parser.setOtherKeyParameter({ { 1000000, 0.1, 123456789, -2.5 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0 }, table);
  EXPECT_EQ(columnNames(table), (QStringList{ "Theta", "Freq=1e+06 Gain", "Freq=0.1 Gain",
                                  "Freq=1.23457e+08 Gain", "Freq=-2.5 Gain" }));
  // The rounding affects the name only. The row is found with the full held value: 123456789 still
  // gives 3. Every curve has one row, as Theta is 0 throughout.
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(columnValues(table, 1 + i), (QList<double>{ i + 1.0 }));
  }
}

TEST(TextFileParserChosenLinesNames, Utf8NamesSurvive)
{
  ParsedFile file;
  // A hex escape swallows every hex digit that follows it. These end at a blank or at the "i" of
  // "in"; a letter from a to f straight after an escape would change the byte.
  ASSERT_TRUE(file.load("\xce\xb8 || deg || KEY,\xcf\x86 || deg || KEY,G\xc3\xa4in || dB || VALUE\n"
                        "0,0,1\n"));
  file.parser.setScanParameterIndex(0);
  file.parser.setOtherKeyParameter({ { 0 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0 }, table);
  // Compared as bytes, so a conversion to another encoding on the way through the parser would be
  // noticed.
  EXPECT_EQ(std::string(table->GetColumnName(0)), "\xce\xb8");
  EXPECT_EQ(std::string(table->GetColumnName(1)), "\xcf\x86=0 G\xc3\xa4in");
}

TEST(TextFileParserChosenLinesGaps, MissingFullKeyGivesNaNInThatRowOnly)
{
  // Theta 90 is missing under Freq 2.
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Theta || deg || KEY,Gain || dB || VALUE\n"
                        "1,0,5\n1,90,6\n2,0,7\n"));
  file.parser.setScanParameterIndex(1);
  // The rows come from the Theta values found anywhere in the file, 0 and 90, so each of the three
  // curves has two rows even if the file lacks some of their points.
  file.parser.setOtherKeyParameter({ { 1, 2, 3 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0 }, table);
  ASSERT_EQ(table->GetNumberOfColumns(), 4);
  EXPECT_EQ(columnValues(table, 1), (QList<double>{ 5, 6 }));
  const QList<double> second = columnValues(table, 2);
  ASSERT_EQ(second.size(), 2);
  EXPECT_EQ(second[0], 7);
  // NaN is not equal even to itself, so this curve cannot be compared as a whole list.
  EXPECT_TRUE(std::isnan(second[1]));
  // Freq 3 is not in the file at all: a column of NaN, still one value per row.
  const QList<double> third = columnValues(table, 3);
  ASSERT_EQ(third.size(), 2);
  EXPECT_TRUE(std::isnan(third[0]) && std::isnan(third[1]));
  // A gap in the data is not an error, and nothing is reported for it.
  EXPECT_EQ(file.parser.getErrorMessage(), QString());
}

TEST(TextFileParserChosenLinesGaps, HeaderOnlyFileGivesEmptyColumns)
{
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Theta || deg || KEY,Gain || dB || VALUE\n"));
  file.parser.setScanParameterIndex(1);
  file.parser.setOtherKeyParameter({ { 1 } });
  vtkNew<vtkTable> table;
  fillWithOldColumns(table);
  file.parser.getChosenLinesFromKey({ 0 }, table);
  // The columns come from the header and the held values, so they exist even without a single data
  // row, and the ten old rows are gone.
  EXPECT_EQ(columnNames(table), (QStringList{ "Theta", "Freq=1 Gain" }));
  EXPECT_EQ(table->GetNumberOfRows(), 0);
  EXPECT_EQ(table->GetColumn(1)->GetNumberOfTuples(), 0);
}

TEST(TextFileParserChosenLinesGaps, RepeatedCallsReplaceTheColumns)
{
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  file.parser.setScanParameterIndex(1);
  file.parser.setOtherKeyParameter({ { 1, 2 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0, 1 }, table);
  // Theta plus two held values times two value columns makes five. The second call asks for one
  // curve, so three of these columns must disappear.
  ASSERT_EQ(table->GetNumberOfColumns(), 5);
  file.parser.setOtherKeyParameter({ { 2 } });
  file.parser.getChosenLinesFromKey({ 1 }, table);
  EXPECT_EQ(columnNames(table), (QStringList{ "Theta", "Freq=2 Phase" }));
}

// ---- broken preconditions -----------------------------------------------------------------

struct BrokenCase
{
  const char* label;
  int scan;
  Lists held;
  QList<int> valueColumns;
  // Compared as a whole, including the blank and the newline at its end.
  QString errorText;
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
  *os << c.label;
}

class TextFileParserChosenLinesBroken : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(TextFileParserChosenLinesBroken, LeavesTheTableAndSaysWhy)
{
  const BrokenCase& c = GetParam();
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  file.parser.setScanParameterIndex(c.scan);
  file.parser.setOtherKeyParameter(c.held);
  vtkNew<vtkTable> table;
  // Here the old columns must survive, so the parser has to finish its checks before it clears the
  // table.
  fillWithOldColumns(table);
  file.parser.getChosenLinesFromKey(c.valueColumns, table);
  EXPECT_EQ(columnNames(table), (QStringList{ "old0", "old1", "old2" }));
  EXPECT_EQ(table->GetNumberOfRows(), 10);
  EXPECT_EQ(file.parser.getErrorMessage(), c.errorText);
}

// The sweep has key columns 0 and 1 and value columns 0 and 1, and each case breaks a single
// condition. In { 0, 2 } the first index is valid, so all indices have to be checked before any
// column is written.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserChosenLinesBroken,
  ::testing::Values(BrokenCase{ "scan index never set", -1, { { 1 } }, { 0 },
                      "Scan parameter index -1 is out of range, the file has 2 key columns! \n" },
    BrokenCase{ "scan index past the keys", 2, { { 1 } }, { 0 },
      "Scan parameter index 2 is out of range, the file has 2 key columns! \n" },
    BrokenCase{
      "no held list", 1, {}, { 0 }, "Held values are given for 0 key columns, 1 expected! \n" },
    BrokenCase{ "one held list too many", 1, { { 1 }, { 0 } }, { 0 },
      "Held values are given for 2 key columns, 1 expected! \n" },
    BrokenCase{ "value column past the end", 1, { { 1 } }, { 0, 2 },
      "Value column index 2 is out of range, the file has 2 value columns! \n" },
    BrokenCase{ "negative value column", 1, { { 1 } }, { -1 },
      "Value column index -1 is out of range, the file has 2 value columns! \n" }));

TEST(TextFileParserChosenLinesBrokenTable, NullTableIsRefused)
{
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  file.parser.setScanParameterIndex(1);
  file.parser.setOtherKeyParameter({ { 1 } });
  // With no table to look at, the error message is the only sign of the refusal.
  file.parser.getChosenLinesFromKey({ 0 }, nullptr);
  EXPECT_EQ(file.parser.getErrorMessage(), "No table given for the chosen lines! \n");
}

TEST(TextFileParserChosenLinesBrokenTable, NothingParsedIsRefused)
{
  // Nothing is loaded, so there are no key columns and even index 0 is out of range. No separate
  // message exists for this state.
  nori::TextFileParser parser;
  parser.setScanParameterIndex(0);
  vtkNew<vtkTable> table;
  parser.getChosenLinesFromKey({ 0 }, table);
  EXPECT_EQ(table->GetNumberOfColumns(), 0);
  EXPECT_EQ(parser.getErrorMessage(),
    "Scan parameter index 0 is out of range, the file has 0 key columns! \n");
}

TEST(TextFileParserChosenLinesBrokenTable, TableOutlivesTheParser)
{
  vtkNew<vtkTable> table;
  {
    ParsedFile file;
    ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
    file.parser.setScanParameterIndex(1);
    file.parser.setOtherKeyParameter({ { 1 } });
    file.parser.getChosenLinesFromKey({ 0 }, table);
  }
  // The parser is already destroyed here, so the columns must hold their own copies of the values:
  // Gain for Freq 1 at Theta 0 and 90.
  EXPECT_EQ(columnValues(table, 1), (QList<double>{ 10, 11 }));
}

} // namespace
