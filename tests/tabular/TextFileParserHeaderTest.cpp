/*
 * Drives TextFileParser through construction, its settings, the parsing of header fields and the
 * reading of whole files. A header field has three parts, name, unit and type, split at double
 * bars; the type sends the column to the key lists or the value lists. The parameterised suites
 * load one header each and compare those lists, the error text and the captured Qt messages, which
 * also show how far Update got. The reading tests then reuse one parser for several loads to see
 * which state is replaced, which is kept after a failure and which belongs to the host.
 */
#include "TextFileParser.h"

#include "OutputCapture.h"
#include "TempDir.h"
#include "TextFileParserTestUtil.h"

#include <QDir>
#include <QRegularExpression>

#include <vtkDelimitedTextReader.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

using nori::TextFileParser;
using nori::test::ParsedFile;
using nori::test::QtMessageCapture;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

// Checks "<text> QTime("hh:mm:ss.zzz")", the form qDebug() gives a text followed by a time.
void expectTimed(const QString& message, const QString& text)
{
  // The text is escaped because the expected messages hold characters that a pattern could take as
  // operators, and the anchors reject anything before or after the form. Only the shape of the
  // time is checked, so "post dll read file begin QTime("09:05:07.042")" passes at whatever moment
  // the test runs.
  const QRegularExpression form(
    "^" + QRegularExpression::escape(text) + " QTime\\(\"\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\"\\)$");
  EXPECT_TRUE(form.match(message).hasMatch()) << message.toStdString();
}

TEST(TextFileParserConstruction, StartsEmptyWithDefaults)
{
  TextFileParser parser;
  EXPECT_EQ(parser.GetFileName(), QString());
  EXPECT_EQ(parser.getOriginalTable(), nullptr);
  // The reader exists before the first Update, which lets a host change its settings ahead of a
  // read.
  EXPECT_NE(parser.getTextReader(), nullptr);
  // -1 is no valid column index, so a fresh parser has no scan column chosen.
  EXPECT_EQ(parser.getScanParameterIndex(), -1);
  EXPECT_DOUBLE_EQ(parser.GetLogFactory(), 10.0);
  EXPECT_FALSE(parser.GetLogTheData());
  EXPECT_FALSE(parser.GetNormalizeTheData());
  EXPECT_TRUE(parser.getEachColNameOfKey().isEmpty());
  EXPECT_TRUE(parser.getEachColDataOfValue().isEmpty());
  EXPECT_TRUE(parser.getValueMatrix().isEmpty());
  EXPECT_TRUE(parser.getOtherKeyParameter().isEmpty());
  // A null QString equals an empty one, so this passes for either.
  EXPECT_EQ(parser.getErrorMessage(), QString());
}

TEST(TextFileParserConstruction, ParentOwnsTheParser)
{
  QObject parent;
  // No delete is needed: the QObject destructor of parent deletes its children when the test ends.
  auto* parser = new TextFileParser(&parent);
  EXPECT_EQ(parser->parent(), &parent);
}

TEST(TextFileParserSettings, StoreWhatTheyAreGiven)
{
  TextFileParser parser;
  parser.SetFileName("some/where.csv");
  // No file is loaded yet, so the setter takes an index without checking it against the columns.
  // The range check comes later, in getChosenLinesFromKey.
  parser.setScanParameterIndex(7);
  // The empty inner list must come back too, since the position of a list in the outer one carries
  // meaning for the comparison.
  parser.setOtherKeyParameter({ { 1, 2 }, {} });
  parser.SetLogTheData(true);
  parser.SetNormalizeTheData(true);
  parser.SetLogFactory(20.0);
  EXPECT_EQ(parser.GetFileName(), "some/where.csv");
  EXPECT_EQ(parser.getScanParameterIndex(), 7);
  EXPECT_EQ(parser.getOtherKeyParameter(), (QList<QList<double>>{ { 1, 2 }, {} }));
  EXPECT_TRUE(parser.GetLogTheData());
  EXPECT_TRUE(parser.GetNormalizeTheData());
  EXPECT_DOUBLE_EQ(parser.GetLogFactory(), 20.0);
}

TEST(TextFileParserSettings, ReturnedCopiesDoNotChangeTheParser)
{
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  QList<QString> names = file.parser.getEachColNameOfKey();
  // Writing to the local list detaches it from any data it shares with the parser, so the parser
  // must still answer "Freq" below.
  names[0] = "changed";
  QList<QList<double>> keys = file.parser.getEachColDataOfKey();
  keys[0].append(99);
  QHash<QList<double>, QList<double>> matrix = file.parser.getValueMatrix();
  matrix.clear();
  EXPECT_EQ(file.parser.getEachColNameOfKey()[0], "Freq");
  EXPECT_EQ(file.parser.getEachColDataOfKey()[0], (QList<double>{ 1, 2 }));
  EXPECT_EQ(file.parser.getValueMatrix().size(), 4);
}

// ---- header cases -------------------------------------------------------------------------

struct HeaderCase
{
  // Shown by PrintTo when a case fails.
  const char* label;
  // The header line without its line end, which the test adds together with a data row.
  QByteArray header;
  // The expected lists are split by column type; within one type they keep the order of the file.
  QList<QString> keyNames;
  QList<QString> keyUnits;
  QList<QString> valueNames;
  QList<QString> valueUnits;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of HeaderCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
  *os << c.label;
}

// The fixture holds no state; it gives the suite its name and its parameter type.
class TextFileParserLegalHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(TextFileParserLegalHeader, GivesNamesAndUnits)
{
  const HeaderCase& c = GetParam();
  ParsedFile file;
  // One data row with a number per column, so that the matrix build passes too.
  QByteArray row;
  // Each column is expected in exactly one of the two name lists, so their sizes add up to the
  // column count. The sweep case has 3 keys and 1 value, which gives the row "1,2,3,4".
  const int columns = c.keyNames.size() + c.valueNames.size();
  for (int i = 0; i < columns; ++i)
  {
    row += (i ? "," : "") + QByteArray::number(i + 1);
  }
  // Both captures have to be alive before load, or output written during the parse would be
  // missed.
  QtMessageCapture messages;
  StdoutCapture out;
  ASSERT_TRUE(file.load(c.header + "\n" + row + "\n"));
  EXPECT_EQ(file.parser.getEachColNameOfKey(), c.keyNames);
  EXPECT_EQ(file.parser.getEachColUnitOfKey(), c.keyUnits);
  EXPECT_EQ(file.parser.getEachColNameOfValue(), c.valueNames);
  EXPECT_EQ(file.parser.getEachColUnitOfValue(), c.valueUnits);
  // A data list is made for each column, so names, units and data can be indexed together.
  EXPECT_EQ(file.parser.getEachColDataOfKey().size(), c.keyNames.size());
  EXPECT_EQ(file.parser.getEachColDataOfValue().size(), c.valueNames.size());
  EXPECT_EQ(file.parser.getErrorMessage(), QString());
  EXPECT_EQ(out.text(), "");
  // Stops the test here on null, because the next check dereferences the table.
  ASSERT_NE(file.parser.getOriginalTable(), nullptr);
  EXPECT_EQ(file.parser.getOriginalTable()->GetNumberOfColumns(), columns);
}

// Spaces are trimmed from each part and the type is compared without regard to case, so "
// Freq||GHz||Key  " gives Freq, GHz and a key column. "Index |||| KEY" still has three parts: the
// middle one lies between the two pairs of bars and is an empty unit, which is legal, as is an
// empty name.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserLegalHeader,
  ::testing::Values(
    HeaderCase{ "sweep",
      "Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,Gain || dBi || VALUE",
      { "Freq", "Theta", "Phi" }, { "GHz", "deg", "deg" }, { "Gain" }, { "dBi" } },
    HeaderCase{ "lower case type, spaces around the bars", "Theta || deg || key", { "Theta" },
      { "deg" }, {}, {} },
    HeaderCase{ "mixed case type, spaces around the field",
      "  Freq||GHz||Key  ,  Gain ||dB|| vAlUe  ", { "Freq" }, { "GHz" }, { "Gain" }, { "dB" } },
    HeaderCase{ "empty unit", "Index |||| KEY,Gain || dB || VALUE", { "Index" }, { "" }, { "Gain" },
      { "dB" } },
    HeaderCase{ "empty name", " || GHz || KEY", { "" }, { "GHz" }, {}, {} },
    HeaderCase{
      "only value columns", "A || V || VALUE,B || A || VALUE", {}, {}, { "A", "B" }, { "V", "A" } },
    HeaderCase{ "quoted field holding a comma",
      "\"Freq, centre || GHz || KEY\",Gain || dB || VALUE", { "Freq, centre" }, { "GHz" },
      { "Gain" }, { "dB" } },
    HeaderCase{ "UTF-8 names and units", "\xce\xb8 || \xc2\xb0 || KEY,Gain || dBi || VALUE",
      { QString::fromUtf8("\xce\xb8") }, { QString::fromUtf8("\xc2\xb0") }, { "Gain" }, { "dBi" } },
    // Only spaces are trimmed: a tab stays part of the unit.
    HeaderCase{ "tab kept", "Theta ||\tdeg || KEY", { "Theta" }, { "\tdeg" }, {}, {} },
    // VALUE before KEY is not rejected; the header still sorts by type.
    HeaderCase{ "value before key", "Gain || dB || VALUE,Freq || GHz || KEY", { "Freq" }, { "GHz" },
      { "Gain" }, { "dB" } }));

struct BadHeaderCase
{
  const char* label;
  QByteArray header;
  // What getErrorMessage returns. It does not name the file, while the debug warning does.
  QString errorText;
  // The debug warning, with %1 standing for the quoted file name.
  QString warning;
  // Columns are taken from left to right, so those ahead of the bad field are already listed when
  // the parse stops.
  QList<QString> keyNamesKept;
  QList<QString> valueNamesKept;
};

void PrintTo(const BadHeaderCase& c, std::ostream* os)
{
  *os << c.label;
}

class TextFileParserBadHeader : public ::testing::TestWithParam<BadHeaderCase>
{
};

// A bad header makes Update return false after the file was read but before the matrix build
// starts. The failure is reported twice, once as stored error text for the host and once as a
// debug warning.
TEST_P(TextFileParserBadHeader, FailsWithBothMessages)
{
  const BadHeaderCase& c = GetParam();
  ParsedFile file;
  QtMessageCapture messages;
  StdoutCapture out;
  // The data row has three cells whatever the header holds; no cell of it may reach the data
  // lists.
  EXPECT_FALSE(file.load(c.header + "\n1,2,3\n"));

  // qDebug() puts quotes around a QString, so the expected path needs them as well.
  const QString quotedName = "\"" + file.path + "\"";
  const QStringList lines = messages.messages();
  // Three messages and no generateValueMatrix line show that the build was never entered. The
  // assertion also guards the three index accesses below.
  ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
  expectTimed(lines[0], "post dll read file begin");
  expectTimed(lines[1], "post dll read file end");
  // The warnings hold double spaces because qDebug() puts a space between streamed items and the
  // text before the item already ends in one.
  EXPECT_EQ(lines[2], c.warning.arg(quotedName));
  EXPECT_EQ(file.parser.getErrorMessage(), c.errorText);
  EXPECT_EQ(out.text(), "");

  EXPECT_EQ(file.parser.getEachColNameOfKey(), c.keyNamesKept);
  EXPECT_EQ(file.parser.getEachColNameOfValue(), c.valueNamesKept);
  // Names may survive a bad header, but data lists are not created for them, so the name lists and
  // the data lists can differ in length after a failure.
  EXPECT_TRUE(file.parser.getEachColDataOfKey().isEmpty());
  EXPECT_TRUE(file.parser.getEachColDataOfValue().isEmpty());
  EXPECT_TRUE(file.parser.getValueMatrix().isEmpty());
}

// A field without exactly three parts gives the general text, while three parts with an unknown
// type give the text that names the type. That type is reported after trimming and upper-casing,
// so "Result" appears as RESULT and a blank type as nothing. A tab stays raw in the error text but
// is escaped as \t in the debug warning.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileParserBadHeader,
  ::testing::Values(BadHeaderCase{ "two parts", "Theta || deg", "File format illegal!",
                      " Warning! File format illegal :  %1", {}, {} },
    BadHeaderCase{ "four parts", "Freq || GHz || KEY,Theta || deg || KEY || x",
      "File format illegal!", " Warning! File format illegal :  %1", { "Freq" }, {} },
    BadHeaderCase{ "plain name", "Freq || GHz || KEY,Gain || dB || VALUE,Phase",
      "File format illegal!", " Warning! File format illegal :  %1", { "Freq" }, { "Gain" } },
    BadHeaderCase{ "unknown type", "Gain || dB || Result", "File format illegal, type is RESULT",
      " Warning! File format illegal, type is  \"RESULT\"  in  %1", {}, {} },
    BadHeaderCase{ "empty type", "Freq || GHz || KEY,Gain || dB ||  ",
      "File format illegal, type is ", " Warning! File format illegal, type is  \"\"  in  %1",
      { "Freq" }, {} },
    // A tab is not trimmed, so "KEY\t" is not a key.
    BadHeaderCase{ "tab after the type", "Freq || GHz || KEY\t",
      "File format illegal, type is KEY\t",
      " Warning! File format illegal, type is  \"KEY\\t\"  in  %1", {}, {} }));

// A second Update does not clear the error text. The messages are joined without a separator, so a
// host that wants only the latest one cannot split them by a line end.
TEST(TextFileParserBadHeader, TwoFailuresAccumulateInOrder)
{
  TempDir dir;
  TextFileParser parser;
  parser.SetFileName(dir.write("a.csv", "Theta || deg\n1\n"));
  EXPECT_FALSE(parser.Update());
  parser.SetFileName(dir.write("b.csv", "Gain || dB || Result\n1\n"));
  EXPECT_FALSE(parser.Update());
  EXPECT_EQ(parser.getErrorMessage(), "File format illegal!File format illegal, type is RESULT");
}

TEST(TextFileParserBadHeader, CountsAreZeroAfterTheFailure)
{
  // Chosen lines on a half-parsed header must be refused, not read past the lists.
  ParsedFile file;
  // Freq and Theta are accepted before the third field fails, so two key names are listed while
  // there are no key data lists.
  EXPECT_FALSE(file.load("Freq || GHz || KEY,Theta || deg || KEY,Gain || dB\n1,2,3\n"));
  // Index 0 would fit the two listed names; it is refused because the count used for the check is
  // that of the failed parse, 0.
  file.parser.setScanParameterIndex(0);
  file.parser.setOtherKeyParameter({ { 2 } });
  vtkNew<vtkTable> table;
  file.parser.getChosenLinesFromKey({ 0 }, table);
  EXPECT_EQ(table->GetNumberOfColumns(), 0);
  EXPECT_EQ(file.parser.getErrorMessage(),
    "File format illegal!Scan parameter index 0 is out of range, the file has 0 key columns! \n");
}

// ---- reading ------------------------------------------------------------------------------

TEST(TextFileParserRead, SuccessWritesTheFourTimedMessages)
{
  ParsedFile file;
  QtMessageCapture messages;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  const QStringList lines = messages.messages();
  // Two messages frame the reading and two frame the matrix build, in that order, so a full
  // success always gives four.
  ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
  expectTimed(lines[0], "post dll read file begin");
  expectTimed(lines[1], "post dll read file end");
  expectTimed(lines[2], "generateValueMatrix function ====================begin ==============");
  expectTimed(lines[3], "generateValueMatrix function ====================end ==============");
}

TEST(TextFileParserRead, ReaderIsSetUpForResultFiles)
{
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  vtkDelimitedTextReader* reader = file.parser.getTextReader();
  // GetFileName returns a char pointer, so it is wrapped in std::string to compare the text and
  // not the addresses.
  EXPECT_EQ(std::string(reader->GetFileName()), file.path.toStdString());
  EXPECT_TRUE(reader->GetHaveHeaders());
  EXPECT_TRUE(reader->GetDetectNumericColumns());
  EXPECT_EQ(std::string(reader->GetFieldDelimiterCharacters()), ",");
  // Needed for quoted fields: without it a comma inside quotes would split the field.
  EXPECT_TRUE(reader->GetUseStringDelimiter());
  // The parser hands out the reader's own output, not a copy, so what the table holds follows the
  // reader.
  EXPECT_EQ(file.parser.getOriginalTable(), reader->GetOutput());
  // The header line gives the column names and is not counted as a row.
  EXPECT_EQ(file.parser.getOriginalTable()->GetNumberOfRows(), 4);
}

TEST(TextFileParserRead, MissingFileOrFolderFailsSilentlyAndKeepsTheLastResult)
{
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  vtkTable* table = file.parser.getOriginalTable();
  // A folder path exists but cannot be read as a file, so it must fail in the same way as a
  // missing one.
  for (const QString& path : { file.dir.filePath("missing.csv"), file.dir.path() })
  {
    file.parser.SetFileName(path);
    // Created anew in each pass, so the count below covers a single Update.
    QtMessageCapture messages;
    StdoutCapture out;
    EXPECT_FALSE(file.parser.Update());
    const QStringList lines = messages.messages();
    // Only the begin message appears: Update gives up before the reader runs, and no error text is
    // added. The return value is the one sign of this failure.
    ASSERT_EQ(lines.size(), 1);
    expectTimed(lines[0], "post dll read file begin");
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(file.parser.getErrorMessage(), QString());
    // The previous table, names and matrix stay in place, so filled getters do not prove that the
    // last Update succeeded.
    EXPECT_EQ(file.parser.getOriginalTable(), table);
    EXPECT_EQ(file.parser.getEachColNameOfKey(), (QList<QString>{ "Freq", "Theta" }));
    EXPECT_EQ(file.parser.getValueMatrix().size(), 4);
  }
}

TEST(TextFileParserRead, MissingFileBeforeAnyReadLeavesTableNull)
{
  TextFileParser parser;
  parser.SetFileName(QDir::tempPath() + "/nori-no-such-result-file.csv");
  EXPECT_FALSE(parser.Update());
  EXPECT_EQ(parser.getOriginalTable(), nullptr);
}

TEST(TextFileParserRead, EmptyFileSucceedsWithNothing)
{
  ParsedFile file;
  // No columns is not an error, so a caller cannot take true to mean that there is a first column.
  EXPECT_TRUE(file.load(""));
  EXPECT_TRUE(file.parser.getEachColNameOfKey().isEmpty());
  EXPECT_TRUE(file.parser.getEachColNameOfValue().isEmpty());
  EXPECT_TRUE(file.parser.getValueMatrix().isEmpty());
  EXPECT_EQ(file.parser.getErrorMessage(), QString());
}

TEST(TextFileParserRead, HeaderOnlyGivesNamesAndNoData)
{
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Gain || dB || VALUE\n"));
  EXPECT_EQ(file.parser.getEachColNameOfKey(), (QList<QString>{ "Freq" }));
  EXPECT_EQ(file.parser.getEachColNameOfValue(), (QList<QString>{ "Gain" }));
  // One empty list per column, not an empty outer list: the column exists and has no rows.
  EXPECT_EQ(file.parser.getEachColDataOfKey(), (QList<QList<double>>{ {} }));
  EXPECT_EQ(file.parser.getEachColDataOfValue(), (QList<QList<double>>{ {} }));
  EXPECT_TRUE(file.parser.getValueMatrix().isEmpty());
}

TEST(TextFileParserRead, SecondUpdateRebuildsFromScratch)
{
  ParsedFile file;
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  // Index 1 fits the two key columns of this file but not the single one of the next. It is kept
  // all the same, so a host has to choose again after loading a file of another shape.
  file.parser.setScanParameterIndex(1);
  file.parser.setOtherKeyParameter({ { 2 } });
  ASSERT_TRUE(file.load("Phi || deg || KEY,Rcs || dBsm || VALUE\n0,-3\n5,-4\n", "other.csv"));
  EXPECT_EQ(file.parser.getEachColNameOfKey(), (QList<QString>{ "Phi" }));
  EXPECT_EQ(file.parser.getEachColUnitOfValue(), (QList<QString>{ "dBsm" }));
  EXPECT_EQ(file.parser.getEachColDataOfKey(), (QList<QList<double>>{ { 0, 5 } }));
  EXPECT_EQ(file.parser.getValueMatrix().size(), 2);
  // The host's choices survive an Update.
  EXPECT_EQ(file.parser.getScanParameterIndex(), 1);
  EXPECT_EQ(file.parser.getOtherKeyParameter(), (QList<QList<double>>{ { 2 } }));
}

TEST(TextFileParserRead, SamePathRewrittenIsReadAgain)
{
  // The VTK pipeline alone would hand back the old table for an unchanged file name.
  ParsedFile file;
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Gain || dB || VALUE\n1,5\n"));
  ASSERT_TRUE(file.load("Freq || GHz || KEY,Gain || dB || VALUE\n1,6\n2,7\n"));
  // The values 6 and 7 replace the earlier 5; appending would have given three values.
  EXPECT_EQ(file.parser.getEachColDataOfValue(), (QList<QList<double>>{ { 6, 7 } }));
  EXPECT_EQ(file.parser.getOriginalTable()->GetNumberOfRows(), 2);
}

TEST(TextFileParserRead, HostReaderSettingsAreKept)
{
  // Settings a host makes through getTextReader survive Update; forced doubles give the same
  // matrix.
  ParsedFile file;
  // Set before load, since the reader applies it while it builds the columns.
  file.parser.getTextReader()->SetForceDouble(true);
  ASSERT_TRUE(file.load(nori::test::freqThetaFile()));
  EXPECT_TRUE(file.parser.getTextReader()->GetForceDouble());
  // The column class shows that the setting took effect, not only that the flag was kept.
  EXPECT_EQ(
    std::string(file.parser.getOriginalTable()->GetColumn(0)->GetClassName()), "vtkDoubleArray");
  // The key lists the cells in column order, Freq 2 and then Theta 90. A missing key would give an
  // empty list from value() and fail the comparison.
  EXPECT_EQ(file.parser.getValueMatrix().value({ 2, 90 }), (QList<double>{ 21, -21 }));
}

} // namespace
