/*
 * Checks how the rows of a parsed file become the value matrix and the data lists of the columns.
 * Each row is split into its key cells and its value cells: the matrix maps the first to the
 * second, a key column lists its distinct values in order of appearance, and a value column lists
 * every cell. Small files are compared with results written by hand, both for good data and for a
 * cell that is not a number. Larger or numerically awkward files are compared with a slow, plain
 * rebuild from the same table, or with results worked out in the test.
 */
#include "TextFileParser.h"

#include "OutputCapture.h"
#include "TextFileParserTestUtil.h"

#include <vtkAbstractArray.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using nori::test::ParsedFile;
using nori::test::QtMessageCapture;

namespace
{

using Matrix = QHash<QList<double>, QList<double>>;
using Lists = QList<QList<double>>;

// The trailing space belongs to the message and is compared exactly.
const QString nonNumeric = "File format illegal, data contains nonnumerical value ";

struct MatrixCase
{
  const char* label;
  QByteArray content;
  // Maps the key cells of a row to its value cells, both in column order.
  Matrix matrix;
  // One list per key column, holding each distinct value once.
  Lists keyData;
  // One list per value column with one entry per row, repeats included. It can therefore be longer
  // than the matrix, where rows with equal keys share an entry.
  Lists valueData;
};

void PrintTo(const MatrixCase& c, std::ostream* os)
{
  *os << c.label;
}

class TextFileParserMatrix : public ::testing::TestWithParam<MatrixCase>
{
};

TEST_P(TextFileParserMatrix, IsBuiltFromTheRows)
{
  const MatrixCase& c = GetParam();
  ParsedFile file;
  ASSERT_TRUE(file.load(c.content));
  // QHash equality ignores the order of entries, so the order of the rows is checked only through
  // the lists below.
  EXPECT_EQ(file.parser.getValueMatrix(), c.matrix);
  EXPECT_EQ(file.parser.getEachColDataOfKey(), c.keyData);
  EXPECT_EQ(file.parser.getEachColDataOfValue(), c.valueData);
  EXPECT_EQ(file.parser.getErrorMessage(), QString());
}

// With rows "1,0,5" and "1,0,9" the second insert replaces the 5 under key {1, 0}, while the value
// list keeps 5 and 9. Without key columns every row has the same empty key, so three rows end as
// one entry with the last row, {5, 6}. Without value columns the keys are still entered, each with
// an empty list. Keys 0, 10, 0, 20, 10 are listed as 0, 10, 20, in the order they were first met.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserMatrix,
  ::testing::Values(
    MatrixCase{ "full grid",
      "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n"
      "1,0,5\n1,90,6\n2,0,7\n2,90,8\n",
      { { { 1, 0 }, { 5 } }, { { 1, 90 }, { 6 } }, { { 2, 0 }, { 7 } }, { { 2, 90 }, { 8 } } },
      { { 1, 2 }, { 0, 90 } }, { { 5, 6, 7, 8 } } },
    MatrixCase{ "repeated key: the later row wins, both values are listed",
      "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n1,0,5\n1,0,9\n",
      { { { 1, 0 }, { 9 } } }, { { 1 }, { 0 } }, { { 5, 9 } } },
    MatrixCase{ "first-appearance order, not sorted",
      "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n"
      "2,90,1\n2,0,2\n1,0,3\n1,90,4\n",
      { { { 2, 90 }, { 1 } }, { { 2, 0 }, { 2 } }, { { 1, 0 }, { 3 } }, { { 1, 90 }, { 4 } } },
      { { 2, 1 }, { 90, 0 } }, { { 1, 2, 3, 4 } } },
    MatrixCase{ "a value returning after others is not listed twice",
      "Theta || deg || KEY,Gain || dBi || VALUE\n0,1\n10,2\n0,3\n20,4\n10,5\n",
      { { { 0 }, { 3 } }, { { 10 }, { 5 } }, { { 20 }, { 4 } } }, { { 0, 10, 20 } },
      { { 1, 2, 3, 4, 5 } } },
    MatrixCase{ "no key column: one entry, the last row",
      "Gain || dBi || VALUE,Phase || deg || VALUE\n1,2\n3,4\n5,6\n", { { {}, { 5, 6 } } }, {},
      { { 1, 3, 5 }, { 2, 4, 6 } } },
    MatrixCase{ "no value column: empty rows",
      "Freq || GHz || KEY,Theta || deg || KEY\n1,0\n1,90\n",
      { { { 1, 0 }, {} }, { { 1, 90 }, {} } }, { { 1 }, { 0, 90 } }, {} },
    MatrixCase{ "header only", "Freq || GHz || KEY,Gain || dB || VALUE\n", {}, { {} }, { {} } },
    MatrixCase{ "integer and real columns, exponents, negatives",
      "Freq || Hz || KEY,Gain || dB || VALUE,Loss || dB || VALUE\n"
      "1e9,-3,0.125\n2.5e9,7,-1.5E-3\n",
      { { { 1e9 }, { -3, 0.125 } }, { { 2.5e9 }, { 7, -1.5e-3 } } }, { { 1e9, 2.5e9 } },
      { { -3, 7 }, { 0.125, -1.5e-3 } } },
    MatrixCase{ "exact equality: close values are different keys",
      "Freq || GHz || KEY,Gain || dB || VALUE\n1.0,1\n1.0000001,2\n1,3\n",
      { { { 1.0 }, { 3 } }, { { 1.0000001 }, { 2 } } }, { { 1.0, 1.0000001 } }, { { 1, 2, 3 } } },
    MatrixCase{ "quoted numbers", "Freq || GHz || KEY,Gain || dB || VALUE\n\"1\",\"2.5\"\n",
      { { { 1 }, { 2.5 } } }, { { 1 } }, { { 2.5 } } },
    MatrixCase{ "Windows line ends", "Freq || GHz || KEY,Gain || dB || VALUE\r\n1,2\r\n3,4\r\n",
      { { { 1 }, { 2 } }, { { 3 }, { 4 } } }, { { 1, 3 } }, { { 2, 4 } } }));

struct BadCellCase
{
  const char* label;
  QByteArray content;
  // Only the rows that were complete before the bad cell.
  Matrix matrix;
  // May hold a value from the bad row, since key cells are listed as they are read.
  Lists keyData;
  Lists valueData;
};

void PrintTo(const BadCellCase& c, std::ostream* os)
{
  *os << c.label;
}

class TextFileParserBadCell : public ::testing::TestWithParam<BadCellCase>
{
};

// A cell is added to its column list as soon as it is read, but a row enters the matrix only when
// all its cells are numbers. After a failure the lists can therefore be ahead of the matrix, and
// the rows after the bad one are not read at all.
TEST_P(TextFileParserBadCell, StopsThereAndKeepsWhatWasBuilt)
{
  const BadCellCase& c = GetParam();
  ParsedFile file;
  QtMessageCapture messages;
  EXPECT_FALSE(file.load(c.content));
  EXPECT_EQ(file.parser.getErrorMessage(), nonNumeric);
  EXPECT_EQ(file.parser.getValueMatrix(), c.matrix);
  EXPECT_EQ(file.parser.getEachColDataOfKey(), c.keyData);
  EXPECT_EQ(file.parser.getEachColDataOfValue(), c.valueData);
  // The begin message is the last: no end message after a bad cell.
  ASSERT_FALSE(messages.messages().isEmpty());
  // Compared by its start because the time follows the text.
  EXPECT_TRUE(messages.messages().last().startsWith(
    "generateValueMatrix function ====================begin =============="));
}

// In the third case the row "2,6,n/a" adds key 2 and value 6 to their lists before the last cell
// fails, so Phase still holds only 7 and the matrix has no entry for key 2. In the first case the
// 2 of "2,0,abc" is listed, while its 0 was known already. A cell must be a number as a whole:
// "5dB" is refused and not read as 5.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserBadCell,
  ::testing::Values(
    BadCellCase{ "value cell in the third row",
      "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n"
      "1,0,5\n1,90,6\n2,0,abc\n2,90,8\n",
      { { { 1, 0 }, { 5 } }, { { 1, 90 }, { 6 } } }, { { 1, 2 }, { 0, 90 } }, { { 5, 6 } } },
    BadCellCase{ "second key cell: the first key value of the row is listed",
      "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n1,0,5\n3,x,6\n",
      { { { 1, 0 }, { 5 } } }, { { 1, 3 }, { 0 } }, { { 5 } } },
    BadCellCase{ "second value cell: the first value of the row is listed",
      "Freq || GHz || KEY,Gain || dBi || VALUE,Phase || deg || VALUE\n1,5,7\n2,6,n/a\n",
      { { { 1 }, { 5, 7 } } }, { { 1, 2 } }, { { 5, 6 }, { 7 } } },
    BadCellCase{
      "first row", "Freq || GHz || KEY,Gain || dBi || VALUE\nlow,5\n", {}, { {} }, { {} } },
    BadCellCase{ "number followed by text", "Freq || GHz || KEY,Gain || dBi || VALUE\n1,5dB\n", {},
      { { 1 } }, { {} } }));

// One parser meets a header failure and then a cell failure. A new load starts without clearing
// the error text, so both messages stand side by side.
TEST(TextFileParserBadCell, MessageIsAppendedToEarlierText)
{
  ParsedFile file;
  EXPECT_FALSE(file.load("Theta || deg\n1\n"));
  EXPECT_FALSE(file.load("Freq || GHz || KEY\nx\n"));
  EXPECT_EQ(file.parser.getErrorMessage(), "File format illegal!" + nonNumeric);
}

// ---- the matrix against a reference build --------------------------------------------------

// The plain reading of the file: every cell through vtkTable::GetValue and vtkVariant::ToDouble,
// distinct values by linear search.
struct Reference
{
  Matrix matrix;
  Lists keyData;
  Lists valueData;
};

// Expects the key columns to come first: columns 0 to keys - 1 are keys and the rest are values.
// It reads the same table as the parser, so a difference points at the matrix build and not at the
// reading of the file.
Reference referenceBuild(vtkTable* table, int keys)
{
  Reference ref;
  const int columns = table->GetNumberOfColumns();
  // The lists are made before the rows are visited, so a table without rows still gives one empty
  // list per column, as the parser does.
  for (int k = 0; k < keys; ++k)
  {
    ref.keyData.append(QList<double>());
  }
  for (int j = keys; j < columns; ++j)
  {
    ref.valueData.append(QList<double>());
  }
  for (vtkIdType r = 0; r < table->GetNumberOfRows(); ++r)
  {
    QList<double> key;
    QList<double> row;
    for (int c = 0; c < columns; ++c)
    {
      bool valid = false;
      const double v = table->GetValue(r, c).ToDouble(&valid);
      // This notes a failure but does not stop, so the function suits only tables in which every
      // cell is a number.
      EXPECT_TRUE(valid);
      if (c < keys)
      {
        key.append(v);
        // The search uses ==, so NaN is never found and is added each time, while -0.0 is found
        // when 0.0 is listed. The parser has to give the same results.
        if (!ref.keyData[c].contains(v))
        {
          ref.keyData[c].append(v);
        }
      }
      else
      {
        row.append(v);
        // Value lists count from 0: with 2 keys, column 3 goes to list 1.
        ref.valueData[c - keys].append(v);
      }
    }
    // Inserting under an equal key replaces the row, so the last of several rows wins here too.
    ref.matrix.insert(key, row);
  }
  return ref;
}

TEST(TextFileParserMatrixReference, RandomSweepMatchesThePlainBuild)
{
  // Random order, repeated keys, an integer and a real key column, and a value column that
  // mixes integers and reals.
  std::mt19937 random(1234);
  // 41 frequencies and 37 angles allow 1517 pairs, so 3000 rows must repeat some of them whatever
  // the generator draws. The last check of this test rests on that.
  std::uniform_int_distribution<int> freq(0, 40);
  std::uniform_int_distribution<int> theta(0, 36);
  std::uniform_real_distribution<double> gain(-40.0, 10.0);
  QByteArray content = "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE,"
                       "Count || || VALUE\n";
  for (int i = 0; i < 3000; ++i)
  {
    // 17 significant digits are enough for a double to survive the way through text, so no two
    // frequencies merge by rounding. In the last column every seventh row, from i = 0 on, gets a
    // half added, giving 0.5, 1, 2 and so on up to 7.5.
    content += QByteArray::number(1.0 + 0.025 * freq(random), 'g', 17) + "," +
               QByteArray::number(5 * theta(random)) + "," +
               QByteArray::number(gain(random), 'g', 17) + "," +
               (i % 7 ? QByteArray::number(i) : QByteArray::number(i + 0.5)) + "\n";
  }
  ParsedFile file;
  ASSERT_TRUE(file.load(content));
  vtkTable* table = file.parser.getOriginalTable();
  // Both typed paths are exercised.
  EXPECT_EQ(std::string(table->GetColumn(1)->GetClassName()), "vtkIntArray");
  EXPECT_EQ(std::string(table->GetColumn(2)->GetClassName()), "vtkDoubleArray");
  // Built from the table that the parser itself used, after load, with Freq and Theta as the 2
  // keys.
  const Reference ref = referenceBuild(table, 2);
  EXPECT_EQ(file.parser.getValueMatrix(), ref.matrix);
  EXPECT_EQ(file.parser.getEachColDataOfKey(), ref.keyData);
  EXPECT_EQ(file.parser.getEachColDataOfValue(), ref.valueData);
  EXPECT_LT(file.parser.getValueMatrix().size(), 3000);
}

TEST(TextFileParserMatrixReference, StringColumnWithNumbersIsReadLikeAVariant)
{
  // A column the reader keeps as text (one cell has a unit) fails at that cell, not before:
  // the numeric-looking cells ahead of it are taken as numbers.
  ParsedFile file;
  // The cells 2 and " 3" are taken and the third row fails at "4 dB", so two values and two matrix
  // entries remain.
  EXPECT_FALSE(file.load("Freq || GHz || KEY,Gain || dB || VALUE\n1,2\n2, 3\n3,4 dB\n"));
  EXPECT_EQ(
    std::string(file.parser.getOriginalTable()->GetColumn(1)->GetClassName()), "vtkStringArray");
  // " 3" with a leading blank reads as 3, as vtkVariant::ToDouble reads it.
  bool valid = false;
  // The expected number comes from vtkVariant itself, so the test asks for the same reading rather
  // than for a fixed rule on blanks.
  const double blankThree = vtkVariant(" 3").ToDouble(&valid);
  ASSERT_TRUE(valid);
  EXPECT_EQ(file.parser.getEachColDataOfValue(), (Lists{ { 2, blankThree } }));
  EXPECT_EQ(file.parser.getValueMatrix().size(), 2);
}

TEST(TextFileParserMatrixReference, NotANumberKeysNeverMatch)
{
  // Exact equality: NaN equals nothing, not even itself, so each NaN row is its own entry and
  // is listed again, as a linear search would do.
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Gain || dB || VALUE\nnan,1\nnan,2\n1,3\n"));
  vtkTable* table = file.parser.getOriginalTable();
  const Reference ref = referenceBuild(table, 1);
  const Lists keys = file.parser.getEachColDataOfKey();
  ASSERT_EQ(keys.size(), 1);
  // Equal lengths are required before the loop indexes both lists with the same i.
  ASSERT_EQ(keys[0].size(), ref.keyData[0].size());
  for (int i = 0; i < keys[0].size(); ++i)
  {
    // NaN never compares equal, so the lists cannot be compared as a whole; the check asks only
    // whether NaN stands at the same places.
    EXPECT_EQ(std::isnan(keys[0][i]), std::isnan(ref.keyData[0][i]));
  }
  // Sizes only, for the same reason: a NaN key in one matrix has no equal in a matrix built
  // separately.
  EXPECT_EQ(file.parser.getValueMatrix().size(), ref.matrix.size());
  EXPECT_EQ(file.parser.getEachColDataOfValue(), (Lists{ { 1, 2, 3 } }));
}

TEST(TextFileParserMatrixReference, NegativeZeroIsTheSameKeyAsZero)
{
  ParsedFile file;
  ASSERT_TRUE(file.load("Theta || deg || KEY,Gain || dB || VALUE\n0,1\n-0.0,2\n0.0,3\n"));
  const Lists keys = file.parser.getEachColDataOfKey();
  ASSERT_EQ(keys, (Lists{ { 0 } }));
  // The comparison above cannot tell 0.0 from -0.0, so the sign bit shows which one was listed.
  // The first row holds a plain 0, so the bit must be clear.
  EXPECT_FALSE(std::signbit(keys[0][0]));
  EXPECT_EQ(file.parser.getValueMatrix().size(), 1);
  // All three rows share one entry, and the last of them leaves its 3.
  EXPECT_EQ(file.parser.getValueMatrix().value({ 0 }), (QList<double>{ 3 }));
}

TEST(TextFileParserMatrixReference, NegativeZeroFirstIsTheListedZero)
{
  // First appearance decides which of the two equal zeros is listed; the matrix keeps the key
  // it met first and the row it met last.
  ParsedFile file;
  ASSERT_TRUE(file.load("Theta || deg || KEY,Gain || dB || VALUE\n-0.0,1\n0.5,2\n0.0,3\n"));
  const Lists keys = file.parser.getEachColDataOfKey();
  ASSERT_EQ(keys, (Lists{ { 0, 0.5 } }));
  EXPECT_TRUE(std::signbit(keys[0][0]));
  const Matrix matrix = file.parser.getValueMatrix();
  ASSERT_EQ(matrix.size(), 2);
  // A lookup with positive zero has to find the entry stored under -0.0, so equal zeros must also
  // hash alike.
  EXPECT_EQ(matrix.value({ 0 }), (QList<double>{ 3 }));
  for (auto entry = matrix.constBegin(); entry != matrix.constEnd(); ++entry)
  {
    // The matrix holds the keys -0.0 and 0.5, so the sign bit must be set for the zero key and
    // clear for the other.
    EXPECT_EQ(std::signbit(entry.key()[0]), entry.key()[0] == 0.0);
  }
}

TEST(TextFileParserMatrixReference, ManyDistinctValuesInScrambledOrder)
{
  // Thousands of distinct key values arriving out of order and repeated, with the two zeros and
  // values that differ in the last bit: the distinct lists and the matrix match the plain build.
  std::mt19937 random(99);
  // 20000 draws from 5000 numbers leave few of them undrawn, so about 4900 distinct values can be
  // expected. The limit of 4000 below leaves room for generators that draw differently.
  std::uniform_int_distribution<int> pick(0, 4999);
  QByteArray content = "Freq || GHz || KEY,Step || || KEY,Gain || dBi || VALUE\n";
  const double base = 1.0 / 3.0;
  for (int i = 0; i < 20000; ++i)
  {
    const int n = pick(random);
    double freq = n == 0 ? (i % 2 ? 0.0 : -0.0) : base * n;
    if (n % 97 == 0)
    {
      freq = std::nextafter(freq, 1e9);
    }
    // Written with 17 digits, because fewer could turn neighbouring doubles into the same text and
    // so into the same key.
    content += QByteArray::number(freq, 'g', 17) + "," + QByteArray::number(i % 13) + "," +
               QByteArray::number(i) + "\n";
  }
  ParsedFile file;
  ASSERT_TRUE(file.load(content));
  const Reference ref = referenceBuild(file.parser.getOriginalTable(), 2);
  // Equality of the lists includes their order, so a faster search for distinct values must still
  // list them by first appearance.
  EXPECT_EQ(file.parser.getEachColDataOfKey(), ref.keyData);
  EXPECT_GT(ref.keyData[0].size(), 4000);
  EXPECT_EQ(file.parser.getValueMatrix(), ref.matrix);
  EXPECT_EQ(file.parser.getEachColDataOfValue(), ref.valueData);
}

TEST(TextFileParserMatrixReference, BadKeyCellSomeRowsAheadKeepsTheRowsBeforeIt)
{
  // The build looks a few rows ahead at the keys; a bad key cell must still stop it exactly at
  // its own row, with everything before it kept.
  QByteArray content = "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n";
  for (int i = 0; i < 40; ++i)
  {
    // Freq rises by one every four rows while Theta runs through 0, 10, 20 and 30, so no key
    // repeats. Row 20, where Freq would first be 5, holds text instead.
    content += (i == 20 ? QByteArray("high") : QByteArray::number(i / 4)) + "," +
               QByteArray::number(10 * (i % 4)) + "," + QByteArray::number(i) + "\n";
  }
  ParsedFile file;
  EXPECT_FALSE(file.load(content));
  EXPECT_EQ(file.parser.getErrorMessage(), nonNumeric);
  Matrix expected;
  QList<double> gains;
  // The 20 rows before the bad cell, ending with key {4, 30} and value 19.
  for (int i = 0; i < 20; ++i)
  {
    expected.insert({ double(i / 4), double(10 * (i % 4)) }, { double(i) });
    gains.append(i);
  }
  EXPECT_EQ(file.parser.getValueMatrix(), expected);
  // Frequency 5 must be missing although rows 21 to 23 hold it: a key seen while looking ahead may
  // not be listed before its own row is reached.
  EXPECT_EQ(file.parser.getEachColDataOfKey(), (Lists{ { 0, 1, 2, 3, 4 }, { 0, 10, 20, 30 } }));
  EXPECT_EQ(file.parser.getEachColDataOfValue(), (Lists{ gains }));
}

TEST(TextFileParserMatrixReference, SecondUpdateRebuildsFromTheNewFile)
{
  // A large file, then a smaller one with other keys: nothing of the first survives.
  QByteArray large = "Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n";
  for (int i = 0; i < 5000; ++i)
  {
    // i % 50 and i / 50 together differ for every i, giving 50 times 100 distinct keys and so 5000
    // entries.
    large += QByteArray::number(i % 50) + "," + QByteArray::number(i / 50) + ",1\n";
  }
  ParsedFile file;
  ASSERT_TRUE(file.load(large));
  // Makes sure there is a large earlier result that could leak into the next one.
  ASSERT_EQ(file.parser.getValueMatrix().size(), 5000);
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Theta || deg || KEY,Gain || dBi || VALUE\n"
                        "7,1,2\n7,2,3\n8,1,4\n7,1,5\n",
    "second.csv"));
  const Reference ref = referenceBuild(file.parser.getOriginalTable(), 2);
  EXPECT_EQ(file.parser.getValueMatrix(), ref.matrix);
  // Four rows give three entries, since "7,1,2" and "7,1,5" have the same key and the later one
  // stays. The value list below still holds all four numbers.
  EXPECT_EQ(file.parser.getValueMatrix().size(), 3);
  EXPECT_EQ(file.parser.getEachColDataOfKey(), (Lists{ { 7, 8 }, { 1, 2 } }));
  EXPECT_EQ(file.parser.getEachColDataOfValue(), (Lists{ { 2, 3, 4, 5 } }));
}

} // namespace
