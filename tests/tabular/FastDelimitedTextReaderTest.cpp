/*
 * Checks the fast parse against VTK's own delimited text reader by giving both the same bytes and
 * settings and comparing the resulting tables cell by cell. Hand-written cases and seeded random
 * files must be taken by ReadInto, while the fallback cases must be declined by it and still come
 * out right through Update. Every reader comes from makeReader, and a case may adjust it further
 * before the first read. The last tests cover what the reader does around a parse: missing files,
 * reuse of its output table, and when a second Update reads again.
 */
#include "FastDelimitedTextReader.h"

#include "FastDelimitedTextReaderDiff.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <vtkDelimitedTextReader.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <QByteArray>

#include <random>
#include <string>
#include <vector>

using nori::FastDelimitedTextReader;
using nori::test::tableDifference;

namespace
{

// The reader settings a case runs with; the defaults are those of the library's readers.
struct Settings
{
  const char* delimiters = ",";
  bool haveHeaders = true;
  bool detectNumeric = true;
  bool useStringDelimiter = true;
  bool merge = false;
  bool forceDouble = false;
  bool addTab = false;
  char stringDelimiter = '"';
  int defaultInt = 0;
  double defaultDouble = 0.0;
};

// Returns a fresh reader that has read nothing yet, so each way of reading a case starts from the
// same state. VTK copies the strings passed to its setters, so path and s need not outlive the
// call.
vtkSmartPointer<vtkDelimitedTextReader> makeReader(const std::string& path, const Settings& s)
{
  auto reader = vtkSmartPointer<vtkDelimitedTextReader>::New();
  reader->SetFileName(path.c_str());
  reader->SetFieldDelimiterCharacters(s.delimiters);
  reader->SetHaveHeaders(s.haveHeaders);
  reader->SetDetectNumericColumns(s.detectNumeric);
  reader->SetUseStringDelimiter(s.useStringDelimiter);
  reader->SetMergeConsecutiveDelimiters(s.merge);
  reader->SetForceDouble(s.forceDouble);
  reader->SetAddTabFieldDelimiter(s.addTab);
  reader->SetStringDelimiter(s.stringDelimiter);
  reader->SetDefaultIntegerValue(s.defaultInt);
  reader->SetDefaultDoubleValue(s.defaultDouble);
  return reader;
}

// Reads PATH with the VTK reader and with the fast parse alone; the fast parse must take the file
// (no fallback) and give the same table.
void expectSameAsVtk(const std::string& path, const Settings& settings)
{
  auto reference = makeReader(path, settings);
  // The VTK reader's own result is the expectation; the cases themselves state no expected table.
  reference->Update();
  auto fast = makeReader(path, settings);
  // ReadInto fills the reader's output directly, so no Update comes before GetOutput below. A
  // failed ASSERT leaves only this helper, which is why callers have nothing after it that depends
  // on success.
  ASSERT_TRUE(FastDelimitedTextReader::ReadInto(fast)) << "the fast parse fell back";
  EXPECT_EQ(tableDifference(reference->GetOutput(), fast->GetOutput()), "");

  // The full entry point, through the pipeline.
  auto piped = makeReader(path, settings);
  // Update may use either parse and would give a matching table even after a fallback, so this
  // check cannot replace the ASSERT on ReadInto above.
  FastDelimitedTextReader::Update(piped);
  EXPECT_EQ(tableDifference(reference->GetOutput(), piped->GetOutput()), "");
}

struct TrickyCase
{
  const char* name;
  QByteArray bytes;
  Settings settings;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of dumping the raw bytes of the struct.
void PrintTo(const TrickyCase& c, std::ostream* os)
{
  *os << c.name;
}

// This and the following helpers return the default settings with one aspect changed, so that a
// case fits in one row of the table and shows just what differs.
Settings noHeaders()
{
  Settings s;
  s.haveHeaders = false;
  return s;
}

Settings delimiters(const char* chars)
{
  Settings s;
  s.delimiters = chars;
  return s;
}

Settings merged()
{
  Settings s;
  s.merge = true;
  return s;
}

Settings forcedDouble()
{
  Settings s;
  s.forceDouble = true;
  return s;
}

Settings defaults(int i, double d)
{
  Settings s;
  s.defaultInt = i;
  s.defaultDouble = d;
  return s;
}

Settings noDetection()
{
  Settings s;
  s.detectNumeric = false;
  return s;
}

Settings noStrings()
{
  Settings s;
  s.useStringDelimiter = false;
  return s;
}

// A NUL character is a legal argument here: one case uses it to see how both readers treat a
// string delimiter of '\0' while string delimiters stay switched on.
Settings quoteChar(char c)
{
  Settings s;
  s.stringDelimiter = c;
  return s;
}

Settings withTab()
{
  Settings s;
  s.addTab = true;
  return s;
}

// An empty {} stands for the default Settings. The bytes come from plain literals, which
// QByteArray measures up to the first NUL, so a case with an embedded NUL needs an explicit
// length. A literal is split after a hex escape when a hex digit follows: written in one piece,
// \xBF and the 1 after it would be read as a single escape.
const TrickyCase trickyCases[] = {
  { "plain ints and doubles", "a,b,c\n1,2.5,3\n4,5,6\n", {} },
  { "sweep header", "Freq || GHz || KEY,Gain || dBi || VALUE\n1,2\n3,4\n", {} },
  { "no final newline", "a,b\n1,2\n3,4", {} },
  { "no final newline, last field empty", "a,b\n1,2\n3,", {} },
  { "no final newline, last field blank", "a,b\n1,2\n3, ", {} },
  { "no final newline, quoted last field", "a,b\n1,2\n3,\"4\"", {} },
  { "no final newline, empty quoted last", "a,b\n1,2\n3,\"\"", {} },
  { "header only", "a,b,c\n", {} },
  { "header only, no newline", "a,b,c", {} },
  { "empty file", "", {} },
  { "only blank lines", "\n\r\n  \n\t\n", {} },
  { "CRLF", "a,b\r\n1,2\r\n3,4\r\n", {} },
  { "lone CR", "a,b\r1,2\r3,4\r", {} },
  { "blank and white lines between", "a,b\n\n1,2\n   \n\r\n3,4\n\n", {} },
  { "leading white space of a line dropped", "a,b\n   1,2\n\t 3,4\n", {} },
  { "white space inside fields kept", "a , b\n 1 , 2 \n3 ,\t4\t\n", {} },
  { "blank-only field is text", "a,b\n1, \n2,3\n", {} },
  { "empty fields default", "a,b,c\n1,,3\n,5,\n7,8,9\n", {} },
  { "empty fields with defaults", "a,b,c\n1,,3.5\n,5,\n", defaults(-7, 2.25) },
  { "all empty column is int", "a,b\n1,\n2,\n", {} },
  { "empty becomes default double after switch", "a\n,\n1\n2.5\n\n,\n", defaults(3, 4.5) },
  { "trailing comma makes empty-named column", "a,b,\n1,2,\n3,4,\n", {} },
  { "ragged short rows", "a,b,c\n1,2,3\n4\n5,6\n7,8,9\n", {} },
  { "ragged long rows dropped", "a,b\n1,2,3,4\n5,6,7\n", {} },
  { "short last rows", "a,b,c\n1,2,3\n4,5,6\n7\n8\n", {} },
  { "short text column at the end", "a,b\n1,x\n2,y\n3,z\n4,w\n5,v\n6,u\n7\n8\n9\n10\n11\n12\n13\n",
    {} },
  { "short text column grown by the closing resize", "a,b\n1,x\n2,y\n3,z\n4\n5\n", {} },
  { "short text column, header without rows", "a,b,c\n1,x,1\n2\n3\n", {} },
  { "first column short", "a,b\n1,2\n,3\n\"\",4\n", {} },
  { "duplicate names replace", "a,a,b\n1,2,3\n4,5,6\n", {} },
  { "duplicate names later", "a,b,a,c\n1,2,3,4\n", {} },
  { "two empty names", "x,,\n1,2,3\n", {} },
  { "quoted fields with commas", "name,v\n\"a,b\",1\n\"c\",2\n", {} },
  { "quoted numbers stay numbers", "a,b\n\"1\",\"2.5\"\n3,4\n", {} },
  { "text before quote dropped", "a\nab\"cd\"\n", {} },
  { "text after quote kept", "a\n\"ab\"cd\n", {} },
  { "two quoted pieces", "a\n\"ab\"\"cd\"\n", {} },
  { "unterminated quote ends at line end", "a,b\n\"1,2\n3,4\n", {} },
  { "quote in header", "\"x,y\",z\n1,2\n", {} },
  { "single quote as string delimiter", "a,b\n'1,5',2\n", quoteChar('\'') },
  { "no string delimiter", "a,b\n\"1\",2\n", noStrings() },
  { "NUL string delimiter", "a,b\n\"1\",2\n", quoteChar('\0') },
  { "escapes", "a,b\nx\\ty,\\\\\n\\n,\\0z\n\\\"q\\\",\\a\\b\\f\\v\\r\n", {} },
  { "escaped delimiter still splits", "a,b,c\n1\\,2,3\n", {} },
  { "escape before line end", "a,b\n1,2\\\n3,4\n", {} },
  { "escape at end of file", "a,b\n1,2\\", {} },
  { "escaped newline as last char", "a,b\n1,2\\n", {} },
  { "byte order mark", "\xEF\xBB\xBFtheta,phi=0\n0,1\n1,2\n", {} },
  { "byte order mark without headers",
    "\xEF\xBB\xBF"
    "1,2\n3,4\n",
    noHeaders() },
  { "UTF-8 names and values", "\xCE\xB8,\xCF\x86\n\xC3\xA9,1\n2,3\n", {} },
  { "UTF-8 last field without newline", "a\n\xC3\xA9", {} },
  { "escaped UTF-8", "a\n\\\xC3\xA9x\n", {} },
  { "int boundaries", "a,b,c,d\n2147483647,-2147483648,0,-0\n1,2,3,4\n", {} },
  { "int overflow goes double", "a,b\n2147483648,1\n1,-2147483649\n", {} },
  { "leading zeros", "a,b\n007,00000000000000000000001\n-0012,+3\n", {} },
  { "doubles in many forms",
    "a,b,c,d,e,f\n1.,.5,1e5,1E-3,-.25e+2,+1.5\n0.1,3.0,2e308,4.9e-324,1e-400,-1e-400\n", {} },
  { "overflow is text", "a\n1\n1e400\n", {} },
  { "refused numbers", "a,b,c,d,e,f,g,h\n1e,1e+,.,-,+,0x10,1d5,1.5.2\n1,2,3,4,5,6,7,8\n", {} },
  { "more refused numbers", "a,b,c,d,e\n1 2,+-1,--1,.e5,1e5e\n1,1,1,1,1\n", {} },
  { "non-finite words", "a,b,c,d,e\nnan,INF,-Infinity,infinity,NaN\n1,2,3,4,5\n", {} },
  { "non-finite refused", "a,b,c,d\n+inf, nan,nan ,-nan\n1,2,3,4\n", {} },
  { "non-finite after ints", "a\n1\n2\nnan\n", {} },
  { "spaces around numbers", "a,b\n 1 ,\t2.5\t\n3 , 4\n", {} },
  { "vertical tab and form feed", "a,b\n\v1\f,2\n3,4\n", {} },
  { "int column then text", "a\n1\n2\nx\n3\n", {} },
  { "double column then text", "a\n1.5\nx\n", {} },
  { "no headers", "1,2,3\n4,5,6\n", noHeaders() },
  { "no headers ragged", "1,2\n3,4,5\n6\n", noHeaders() },
  { "no headers text", "a,1\nb,2\n", noHeaders() },
  { "no headers single line no newline", "1,2", noHeaders() },
  { "semicolons and tabs", "a;b\tc\n1;2\t3\n", delimiters(";\t") },
  { "tab delimiter with leading tabs", "a\tb\n\t1\t2\n", delimiters("\t") },
  { "space delimiter", "a b c\n1  2 3\n", delimiters(" ") },
  { "no delimiter at all", "a,b\n1,2\n", delimiters("") },
  { "added tab delimiter", "a\tb,c\n1\t2,3\n", withTab() },
  { "merged delimiters", "a,,b\n1,,,2\n,3\n\"\",,4\n", merged() },
  { "forced double", "a,b\n1,2\n,4\n", forcedDouble() },
  { "forced double, header only", "a,b\n", forcedDouble() },
  { "detection off", "a,b\n1,2\n3\n", noDetection() },
  { "detection off, ragged text", "a,b\n1,x\n2,y\n3,z\n4\n5\n6\n7\n8\n", noDetection() },
  { "many columns", "c0,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11\n0,1,2,3,4,5,6,7,8,9,10,11\n", {} },
};

class FastDelimitedTrickyTest : public ::testing::TestWithParam<TrickyCase>
{
};

TEST_P(FastDelimitedTrickyTest, SameTableAsVtkReader)
{
  nori::test::TempDir dir;
  // dir stays in scope until the test ends, so the file is there for all three reads in
  // expectSameAsVtk.
  const std::string path = dir.writeStd("case.csv", GetParam().bytes);
  expectSameAsVtk(path, GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, FastDelimitedTrickyTest, ::testing::ValuesIn(trickyCases));

// A few cases whose expected table is known by hand, so that a shared mistake of both readers (or
// of the comparison) cannot pass unnoticed.
TEST(FastDelimitedTextReader, KnownTables)
{
  nori::test::TempDir dir;
  auto reader = makeReader(dir.writeStd("k.csv", "a,b,c\n1,2.5,x\n3,,y\n"), Settings());
  ASSERT_TRUE(FastDelimitedTextReader::ReadInto(reader));
  vtkTable* table = reader->GetOutput();
  ASSERT_EQ(table->GetNumberOfColumns(), 3);
  ASSERT_EQ(table->GetNumberOfRows(), 2);
  // The downcasts check the detected types: 1 and 3 make an int column, 2.5 makes the second
  // column double, and x and y leave the third as text.
  auto* a = vtkIntArray::SafeDownCast(table->GetColumn(0));
  auto* b = vtkDoubleArray::SafeDownCast(table->GetColumn(1));
  auto* c = vtkStringArray::SafeDownCast(table->GetColumn(2));
  ASSERT_TRUE(a && b && c);
  EXPECT_STREQ(a->GetName(), "a");
  EXPECT_EQ(a->GetValue(1), 3);
  EXPECT_EQ(b->GetValue(0), 2.5);
  // The empty middle field of "3,,y" takes the default double value, which Settings leaves at 0.0.
  EXPECT_EQ(b->GetValue(1), 0.0);
  EXPECT_EQ(c->GetValue(1), "y");

  // Duplicate header names: the second "a" replaces the first, and the values of the file's second
  // column land in "b", as the VTK reader does.
  reader = makeReader(dir.writeStd("d.csv", "a,a,b\n1,2,3\n"), Settings());
  ASSERT_TRUE(FastDelimitedTextReader::ReadInto(reader));
  table = reader->GetOutput();
  ASSERT_EQ(table->GetNumberOfColumns(), 2);
  EXPECT_STREQ(table->GetColumn(1)->GetName(), "b");
  // Row 0 of column "b" holds 2, the second field of "1,2,3", and not the 3 that stands below "b"
  // in the file.
  EXPECT_EQ(table->GetValue(0, 1).ToInt(), 2);
}

// Random files from a seeded generator: numeric-looking columns with occasional odd tokens, quotes,
// escapes, white space, ragged rows, blank lines and mixed line ends.
class RandomCsv
{
public:
  // The seed fixes every draw, so a reported seed rebuilds the same file with the same standard
  // library. The order of the draws matters as well: one more pick anywhere shifts all later ones
  // and changes the files of all seeds.
  explicit RandomCsv(unsigned seed)
    : rng(seed)
  {
  }

  // Chooses the settings first, since the text depends on them, and hands them back through the
  // parameter; whatever the caller had in it is overwritten.
  QByteArray make(Settings& settings)
  {
    // The comma appears three times to make it the commonest set, with a chance of 3 in 7. Sets of
    // two characters let one of them turn up inside tokens, such as the space in "1 2".
    static const char* const delimiterSets[] = { ",", ",", ",", ";", "\t", ", ", ";\t" };
    settings = Settings();
    settings.delimiters = delimiterSets[this->pick(7)];
    settings.haveHeaders = this->pick(5) != 0;
    settings.merge = this->pick(8) == 0;
    settings.forceDouble = this->pick(10) == 0;
    settings.useStringDelimiter = this->pick(10) != 0;
    if (this->pick(6) == 0)
    {
      settings.defaultInt = -1;
      settings.defaultDouble = 0.5;
    }
    // One character of the set separates the fields of the whole file. No set is empty, so the
    // index stays within the string.
    const char delimiter = settings.delimiters[this->pick(std::strlen(settings.delimiters))];
    const char* const endings[] = { "\n", "\r\n", "\r" };
    const char* ending = endings[this->pick(3)];

    std::string out;
    if (this->pick(8) == 0)
    {
      out += "\xEF\xBB\xBF";
    }
    const size_t columns = 1 + this->pick(6);
    std::vector<int> profile(columns);
    for (int& p : profile)
    {
      // Each column keeps one profile for the whole file: 0 gives whole numbers, 1 real numbers, 2
      // a mix of whole numbers and fractions, 3 words. Without this, hardly any column would come
      // out numeric.
      p = static_cast<int>(this->pick(4));
    }
    if (settings.haveHeaders)
    {
      for (size_t c = 0; c < columns; ++c)
      {
        if (c)
        {
          out += delimiter;
        }
        // About one header in twelve is "dup", and two of them in one file produce the duplicate
        // names whose columns replace each other.
        out += this->pick(12) == 0 ? std::string("dup") : "col" + std::to_string(c);
      }
      out += ending;
    }
    // One file in six is long, with 150 to 249 rows; the others have 0 to 24, which includes files
    // with a header and no data.
    const size_t rows = this->pick(6) == 0 ? 150 + this->pick(100) : this->pick(25);
    for (size_t r = 0; r < rows; ++r)
    {
      if (this->pick(15) == 0)
      {
        // This line comes in addition to row r and is either empty or two spaces, so both kinds of
        // blank line occur between rows.
        out += this->pick(2) ? "" : "  ";
        out += ending;
      }
      size_t fields = columns;
      if (this->pick(6) == 0)
      {
        // The range runs from 0 to columns + 1: with 3 columns a ragged row has 0 to 4 fields,
        // from nothing at all to one field too many.
        fields = this->pick(columns + 2);
      }
      for (size_t c = 0; c < fields; ++c)
      {
        if (c)
        {
          out += delimiter;
        }
        // The surplus field of a long row has no profile of its own and borrows that of column 0,
        // which keeps the index inside the vector.
        out += this->token(profile[c < columns ? c : 0]);
      }
      // Rows before the last one need their line end; the last loses it in one file out of three,
      // to cover input that stops in the middle of a line.
      if (r + 1 < rows || this->pick(3) != 0)
      {
        // One line end in twenty is drawn anew from all three kinds, so a single file can mix
        // them.
        out += this->pick(20) == 0 ? endings[this->pick(3)] : ending;
      }
    }
    return QByteArray(out.data(), static_cast<int>(out.size()));
  }

private:
  size_t pick(size_t n)
  {
    // For n of 0 the bound n - 1 would wrap round to the largest size_t, so that case gives 0
    // without a draw.
    return n ? std::uniform_int_distribution<size_t>(0, n - 1)(this->rng) : 0;
  }

  std::string token(int profile)
  {
    static const char* const odd[] = { "", " ", "1e", "nan", "-inf", "+inf", "1e400", "1e-400",
      "2147483648", "-2147483648", "2147483647", "007", ".5", "5.", "+.5", "0x1", "abc", "\"q,t\"",
      "\"\"", "\"1\"", "a\\,b", "\\n", "\\\\", "x\"y\"z", "\xC3\xA9", " 3 ", "\t4", "1 2", "-", "+",
      ".", "1.5.2", "4.9e-324", "-0", "1E5", "\"unterminated" };
    // Numeric columns get an odd token in one field of 40, because a single unreadable one turns
    // the column into text. Over 24 rows a column escapes them with a chance of 0.975 to the power
    // 24, about 0.54, so plenty of columns stay numeric. Word columns are text anyway and take one
    // in three.
    if (this->pick(profile == 3 ? 3 : 40) == 0)
    {
      return odd[this->pick(sizeof odd / sizeof odd[0])];
    }
    std::uniform_int_distribution<int> small(-100000, 100000);
    switch (profile)
    {
      case 0:
        return std::to_string(small(this->rng));
      case 1:
      {
        char buffer[64];
        std::uniform_real_distribution<double> real(-1e6, 1e6);
        // %.17g writes enough digits to give back the exact double, which tests correct rounding;
        // the other formats yield shorter forms and exponents. With values up to a million in
        // size, the longest result fits easily in the buffer.
        const char* formats[] = { "%.17g", "%.3f", "%g", "%.6e" };
        std::snprintf(buffer, sizeof buffer, formats[this->pick(4)], real(this->rng));
        return buffer;
      }
      case 2:
        // Whole numbers and fractions alternate at random, so a column often starts as int and has
        // to turn into double at a later row, as with 12 followed by -7.25.
        return this->pick(2) ? std::to_string(small(this->rng))
                             : std::to_string(small(this->rng)) + ".25";
      default:
        return "w" + std::to_string(this->pick(1000));
    }
  }

  std::mt19937 rng;
};

TEST(FastDelimitedTextReader, RandomFilesMatchVtkReader)
{
  nori::test::TempDir dir;
  for (unsigned seed = 1; seed <= 400; ++seed)
  {
    // A new generator for each seed keeps the rounds independent: a failing seed can be run alone
    // without the ones before it.
    RandomCsv generator(seed);
    Settings settings;
    const QByteArray bytes = generator.make(settings);
    // Each round overwrites the same file, which is harmless because the readers below are new and
    // hold no earlier result.
    const std::string path = dir.writeStd("random.csv", bytes);
    auto reference = makeReader(path, settings);
    reference->Update();
    auto fast = makeReader(path, settings);
    ASSERT_TRUE(FastDelimitedTextReader::ReadInto(fast)) << "seed " << seed;
    // The first mismatch ends the test, and the message carries the seed and the escaped bytes,
    // enough to turn the file into a fixed case.
    ASSERT_EQ(tableDifference(reference->GetOutput(), fast->GetOutput()), "")
      << "seed " << seed << "\n"
      << nori::test::quoted(bytes.toStdString());
  }
}

// Settings and files outside the model: the fast parse declines, and Update gives the VTK table.
struct FallbackCase
{
  const char* name;
  QByteArray bytes;
  // Null when the bytes alone should cause the refusal. The entries are lambdas without captures,
  // since others do not convert to a plain function pointer.
  void (*configure)(vtkDelimitedTextReader*);
};

void PrintTo(const FallbackCase& c, std::ostream* os)
{
  *os << c.name;
}

// The NUL case passes its length because the literal would otherwise end at the NUL: 4 bytes for
// the header line, 3 for "1,\0" and 2 for "2\n" make 9. It is split after \0 because \0 followed
// by 2 would be read as one octal escape.
const FallbackCase fallbackCases[] = {
  { "invalid UTF-8", "a,b\n\xFF\xFE,1\n", nullptr },
  { "overlong UTF-8", "a,b\n\xC0\xAF,1\n", nullptr },
  { "UTF-8 cut off at the end", "a,b\n1,\xC3", nullptr },
  { "NUL byte",
    QByteArray("a,b\n1,\0"
               "2\n",
      9),
    nullptr },
  { "max records", "a\n1\n2\n3\n", [](vtkDelimitedTextReader* r) { r->SetMaxRecords(2); } },
  { "pedigree ids", "a\n1\n2\n", [](vtkDelimitedTextReader* r) { r->OutputPedigreeIdsOn(); } },
  { "trimmed conversion", "a\n 1 \n",
    [](vtkDelimitedTextReader* r) { r->TrimWhitespacePriorToNumericConversionOn(); } },
  { "non-ASCII delimiter",
    "a\xC2\xA7"
    "b\n1\xC2\xA7"
    "2\n",
    [](vtkDelimitedTextReader* r) { r->SetFieldDelimiterCharacters("\xC2\xA7"); } },
  { "record delimiters changed", "a;b|1;2|",
    [](vtkDelimitedTextReader* r)
    {
      r->SetFieldDelimiterCharacters(";");
      // What matters here is that the record delimiter is not ASCII; a plain "|" in the same
      // setting is accepted by a later test.
      r->SetUTF8RecordDelimiters("\xC2\xA7");
    } },
  { "character set", "a,b\n1,2\n",
    [](vtkDelimitedTextReader* r) { r->SetUnicodeCharacterSet("UTF-8"); } },
  { "input string", "ignored",
    [](vtkDelimitedTextReader* r)
    {
      // The string and the file differ on purpose: a parse that read the file anyway would give a
      // column named "ignored" instead of x and y.
      r->SetInputString("x,y\n1,2\n");
      r->ReadFromInputStringOn();
    } },
};

class FastDelimitedFallbackTest : public ::testing::TestWithParam<FallbackCase>
{
};

TEST_P(FastDelimitedFallbackTest, DeclinesAndUpdateMatchesVtk)
{
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("f.csv", GetParam().bytes);
  // Runs after makeReader on each of the three readers, so what a case sets wins over the default
  // settings and is the same for all of them.
  auto configure = [&](vtkDelimitedTextReader* r)
  {
    if (GetParam().configure)
    {
      GetParam().configure(r);
    }
  };
  auto reference = makeReader(path, Settings());
  configure(reference);
  reference->Update();
  auto fast = makeReader(path, Settings());
  configure(fast);
  EXPECT_FALSE(FastDelimitedTextReader::ReadInto(fast));
  // Update gets a reader of its own, so its result owes nothing to the declined ReadInto before
  // it.
  auto piped = makeReader(path, Settings());
  configure(piped);
  FastDelimitedTextReader::Update(piped);
  EXPECT_EQ(tableDifference(reference->GetOutput(), piped->GetOutput()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FastDelimitedFallbackTest, ::testing::ValuesIn(fallbackCases));

TEST(FastDelimitedTextReader, RecordDelimitersOtherThanLineEndsAreModelled)
{
  nori::test::TempDir dir;
  Settings settings = delimiters(";");
  // With "|" ending records, the line feed is ordinary content: the third record holds 3 and the
  // two-line field "4\n5".
  const std::string path = dir.writeStd("r.csv", "a;b|1;2|3;4\n5|");
  auto reference = makeReader(path, settings);
  reference->SetUTF8RecordDelimiters("|");
  reference->Update();
  auto fast = makeReader(path, settings);
  fast->SetUTF8RecordDelimiters("|");
  ASSERT_TRUE(FastDelimitedTextReader::ReadInto(fast));
  EXPECT_EQ(tableDifference(reference->GetOutput(), fast->GetOutput()), "");
}

TEST(FastDelimitedTextReader, MissingFileGivesVtkResult)
{
  nori::test::TempDir dir;
  auto fast = makeReader(dir.filePath("missing.csv").toStdString(), Settings());
  EXPECT_FALSE(FastDelimitedTextReader::ReadInto(fast));
  vtkObject::GlobalWarningDisplayOff(); // the VTK reader reports the missing file itself
  FastDelimitedTextReader::Update(fast);
  // The switch is global to the process, so it goes back on before the assertions; a failed ASSERT
  // returns at once and would leave warnings off for later tests.
  vtkObject::GlobalWarningDisplayOn();
  ASSERT_NE(fast->GetOutput(), nullptr);
  EXPECT_EQ(fast->GetOutput()->GetNumberOfColumns(), 0);
  EXPECT_FALSE(fast->GetLastError().empty());
}

TEST(FastDelimitedTextReader, FillsTheReadersOwnOutputInPlace)
{
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("p.csv", "a,b\n1,2\n3,4\n");
  auto reader = makeReader(path, Settings());
  // Taken before any read. The pointer holds no reference and stays usable because the reader owns
  // its output and must fill this very object.
  vtkTable* before = reader->GetOutput();
  FastDelimitedTextReader::Update(reader);
  ASSERT_EQ(reader->GetOutput(), before);
  ASSERT_EQ(before->GetNumberOfRows(), 2);
  vtkAbstractArray* column = before->GetColumn(0);
  // Recorded after the fill, so that any later change to the table shows up as a newer time.
  const vtkMTimeType mtime = before->GetMTime();

  // The pipeline counts the filled table as up to date: a host Update keeps it as it is.
  reader->Update();
  EXPECT_EQ(reader->GetOutput(), before);
  // A second read would build new arrays, so the same column pointer shows that none took place.
  EXPECT_EQ(before->GetColumn(0), column);
  EXPECT_EQ(before->GetMTime(), mtime);
  EXPECT_STREQ(reader->GetFileName(), path.c_str());

  // A changed setting makes the host's own Update read again, through VTK, to the same table.
  auto reference = makeReader(path, Settings());
  reference->SetHaveHeaders(false);
  reference->Update();
  // The setter marks the reader as modified because the value changes, and that alone makes the
  // next Update run. The header line now counts as data, giving three rows of text.
  reader->SetHaveHeaders(false);
  reader->Update();
  EXPECT_EQ(tableDifference(reference->GetOutput(), reader->GetOutput()), "");
}

TEST(FastDelimitedTextReader, RereadsOnlyWhenTheReaderWould)
{
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("u.csv", "a,b\n1,2\n");
  auto reader = makeReader(path, Settings());
  FastDelimitedTextReader::Update(reader);
  ASSERT_EQ(reader->GetOutput()->GetNumberOfRows(), 1);

  // Unchanged settings: like the VTK reader, no new read even though the file changed.
  dir.write("u.csv", "a,b\n1,2\n3,4\n5,6\n");
  // The file now has three data rows, yet one is expected, because the decision rests on the
  // reader's modification time and not on the file.
  FastDelimitedTextReader::Update(reader);
  EXPECT_EQ(reader->GetOutput()->GetNumberOfRows(), 1);

  // Modified (as the library's readers do before every read): the new content is read.
  reader->Modified();
  FastDelimitedTextReader::Update(reader);
  EXPECT_EQ(reader->GetOutput()->GetNumberOfRows(), 3);
  auto reference = makeReader(path, Settings());
  reference->Update();
  EXPECT_EQ(tableDifference(reference->GetOutput(), reader->GetOutput()), "");
}

TEST(FastDelimitedTextReader, NullReaderIsIgnored)
{
  EXPECT_FALSE(FastDelimitedTextReader::ReadInto(nullptr));
  FastDelimitedTextReader::Update(nullptr); // must simply return
}

} // namespace
