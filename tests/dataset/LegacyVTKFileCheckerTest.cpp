/*
 * Tests the legacy pre-check against VTK's own readers from both sides: files VTK's writer
 * produces must pass, and bad ones must be refused with a stated reason. Files of three dataset
 * kinds are written, then cut short and mutated, and whatever the checker still accepts is read by
 * VTK in a child process, where a crash becomes an outcome other than "exit 0" and leaves the test
 * run alive. Tables of hand-written bodies pin the wording of refusals and the border between
 * refused and accepted. The crash test looks its bodies up in the table of bad cases by name, so
 * the two must stay in step.
 */
#include "LegacyVTKFileChecker.h"

#include "DatasetFixtures.h"
#include "TempDir.h"

#include <vtkDataSetReader.h>
#include <vtkObject.h>
#include <vtkPolyDataReader.h>
#include <vtkStructuredGridReader.h>
#include <vtkUnstructuredGridReader.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

using nori::LegacyVTKFileChecker;
using nori::test::Kind;

namespace
{

// A file that cannot be opened gives an empty array here, not an error; the truncation test
// notices that by asking for more than 100 bytes.
QByteArray readAll(const QString& path)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Passes the length along with the bytes, so zero bytes inside the data are checked too and do not
// end it. The tests with binary bodies and with a zero byte after INFORMATION depend on this.
bool checkBytes(const QByteArray& bytes, std::string& error)
{
  return LegacyVTKFileChecker::CheckBuffer(bytes.constData(), bytes.size(), error);
}

// Reads PATH with VTK's reader for KIND, loading every attribute array.
void readWithVtk(Kind kind, const std::string& path)
{
  // This switch is global to the process. Set in a child, it leaves the test process as it was;
  // set by the direct call in the Accepted test, it stays off for the tests that run after it in
  // the same process.
  vtkObject::GlobalWarningDisplayOff();
  if (kind == Kind::Poly)
  {
    vtkNew<vtkPolyDataReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
  }
  else if (kind == Kind::Unstructured)
  {
    vtkNew<vtkUnstructuredGridReader> reader;
    reader->SetFileName(path.c_str());
    // By default VTK's legacy readers keep one scalars and one vectors array of a section. With
    // these switches on, the further ones are stored as well, so more of the reading code runs on
    // the damaged files.
    reader->ReadAllScalarsOn();
    reader->ReadAllVectorsOn();
    reader->ReadAllFieldsOn();
    reader->Update();
  }
  else
  {
    vtkNew<vtkStructuredGridReader> reader;
    reader->SetFileName(path.c_str());
    reader->ReadAllScalarsOn();
    reader->ReadAllVectorsOn();
    reader->ReadAllFieldsOn();
    reader->Update();
  }
}

// One combination of what VTK's writer is asked to produce. The fixture turns it into a data set
// and a file, and caseName turns it into the names of both test and file.
struct WrittenCase
{
  Kind kind;
  // Major and minor version as one number: 42 is written as "Version 4.2" and 51 as 5.1. The two
  // differ in how cells are stored: 4.2 puts a count before the ids of each cell, 5.1 writes
  // OFFSETS and CONNECTIVITY blocks.
  int version;
  bool binary;
  bool attributes;
};

// The result serves as gtest case name, as file name in the temporary directory and as part of the
// name of a kept mutant. So it has to differ for each combination and may hold only letters,
// digits and underscores; a new field in WrittenCase needs its own part here. A binary 4.2 file
// with arrays ends in "_v42_binary_arrays".
std::string caseName(const WrittenCase& c)
{
  std::ostringstream name;
  name << nori::test::kindName(c.kind) << "_v" << c.version << (c.binary ? "_binary" : "_ascii")
       << (c.attributes ? "_arrays" : "_bare");
  return name.str();
}

void PrintTo(const WrittenCase& c, std::ostream* os)
{
  *os << caseName(c);
}

// The full product of 3 kinds, 2 versions, 2 encodings and 2 attribute choices: 24 cases. With the
// three tests of WrittenByVtk that makes 72 test runs, so a further value in one of the loops
// multiplies the running time.
std::vector<WrittenCase> allWrittenCases()
{
  std::vector<WrittenCase> cases;
  for (Kind kind : { Kind::Poly, Kind::Unstructured, Kind::Structured })
  {
    for (int version : { 42, 51 })
    {
      for (bool binary : { false, true })
      {
        for (bool attributes : { true, false })
        {
          cases.push_back({ kind, version, binary, attributes });
        }
      }
    }
  }
  return cases;
}

// Writes a new file for each test, since gtest builds a fresh fixture every time; a test may
// therefore use Dir for its own files without meeting those of another test. Path names the
// untouched file, from which the truncation and mutation tests take their bytes.
class WrittenByVtk : public ::testing::TestWithParam<WrittenCase>
{
protected:
  void SetUp() override
  {
    const WrittenCase& c = GetParam();
    this->Data = nori::test::makeDataSet(c.kind, c.attributes);
    this->Path = this->Dir.filePath(QString::fromStdString(caseName(c) + ".vtk")).toStdString();
    // A failed assertion in SetUp makes gtest skip the test body, so the tests can rely on Path
    // naming a file that was written.
    ASSERT_TRUE(nori::test::writeLegacy(this->Data, this->Path, c.binary, c.version));
  }

  nori::test::TempDir Dir;
  vtkSmartPointer<vtkDataSet> Data;
  std::string Path;
};

TEST_P(WrittenByVtk, IsAccepted)
{
  std::string error;
  EXPECT_TRUE(LegacyVTKFileChecker::Check(this->Path, error)) << error;
  // Acceptance must also leave the message empty: a reason left behind by a check that succeeds
  // would be misleading to a caller that prints it.
  EXPECT_TRUE(error.empty());
}

// Line ends are part of a binary file's data, so only ASCII files are rewritten with CR LF.
class WrittenByVtkAscii : public WrittenByVtk
{
};

TEST_P(WrittenByVtkAscii, IsAcceptedWithCrLfLineEnds)
{
  // The derived fixture reuses SetUp but not the base's tests, because gtest ties a TEST_P to the
  // fixture named in it. Only this test runs for the ASCII cases a second time.
  QByteArray bytes = readAll(QString::fromStdString(this->Path));
  bytes.replace("\n", "\r\n");
  std::string error;
  EXPECT_TRUE(checkBytes(bytes, error)) << error;
}

// Every cut of a written file is either refused or read by VTK without a crash; VTK itself
// crashes on some of these cuts (the child process shows it, the test process never runs it).
// Every prefix goes through the pre-check in this process (from the file's own bytes, no copy);
// only the few it accepts are read by VTK, all of them in one child.
TEST_P(WrittenByVtk, EveryTruncationIsRefusedOrSafe)
{
  const QByteArray whole = readAll(QString::fromStdString(this->Path));
  // Guards the loop and the limit below: with an empty or tiny file hardly any cuts would be tried
  // and the test would say little.
  ASSERT_GT(whole.size(), 100);
  std::vector<int> accepted;
  // Sizes run from 0, the empty file, to one byte less than the whole; the whole file itself is
  // the matter of IsAccepted. Only sizes are collected, as each cut is a prefix of the same bytes.
  for (int size = 0; size < whole.size(); ++size)
  {
    std::string error;
    if (LegacyVTKFileChecker::CheckBuffer(whole.constData(), static_cast<std::size_t>(size), error))
    {
      accepted.push_back(size);
    }
    else
    {
      // Stops at the first refusal without a reason, since a fault of this kind would otherwise
      // repeat for thousands of cuts.
      ASSERT_FALSE(error.empty()) << "cut at " << size;
    }
  }
  // Most cuts end inside a section and must be refused.
  EXPECT_LT(accepted.size(), static_cast<std::size_t>(whole.size()) / 4);

  const std::string cutPath = this->Dir.filePath("cut.vtk").toStdString();
  // What the child changes in memory does not reach the parent, so the child notes its progress in
  // a file that is still there after a crash.
  const std::string progressPath = this->Dir.filePath("progress").toStdString();
  const Kind kind = GetParam().kind;
  const std::string outcome = nori::test::runInChild(
    [&]()
    {
      for (int size : accepted)
      {
        // The size is written before the cut is read. Each temporary stream is destroyed at the
        // end of its statement, which flushes and closes the file; if the reader then crashes, the
        // progress file already names the cut at fault, and cut.vtk was complete when VTK opened
        // it.
        std::ofstream(progressPath, std::ios::trunc) << size;
        std::ofstream(cutPath, std::ios::binary | std::ios::trunc).write(whole.constData(), size);
        readWithVtk(kind, cutPath);
      }
    });
  // Stays empty when no progress was written, for instance when the checker accepted no cut at
  // all; the outcome alone decides the test, and this value only completes the message.
  std::string last;
  std::ifstream(progressPath) >> last;
  EXPECT_EQ(outcome, "exit 0") << "VTK failed on the accepted cut at byte " << last;
}

// Small, deterministic mutations of a written file (a byte changed, a number in the text
// replaced by a lying one, a line dropped or doubled): every mutant the checker accepts is read
// by VTK without a crash, in a child process.
TEST_P(WrittenByVtk, MutantsAreRefusedOrSafe)
{
  const QByteArray whole = readAll(QString::fromStdString(this->Path));
  // A fixed seed, and plain remainders instead of a standard distribution: the sequence of mt19937
  // is laid down by the C++ standard, while distributions may differ between libraries. The same
  // input file thus gives the same mutants on each run. An added or removed call to random()
  // changes all the mutants after it.
  std::mt19937 random(20261222u);
  // Replacements for a count, an id or a value: small ones that disagree with the data, a negative
  // one, the largest 32-bit signed integer, 2 to the power of 32, one larger still, and two forms
  // that are no integers.
  const char* const numbers[] = { "0", "1", "2", "-1", "3", "7", "12", "2147483647", "4294967296",
    "99999999999", "1e30", "nan" };
  std::vector<QByteArray> accepted;
  int refused = 0;
  // The remainder of m by 4 picks the kind of damage, so each of the four gets 250 of the 1000
  // mutants.
  for (int m = 0; m < 1000; ++m)
  {
    QByteArray mutant = whole;
    const int at = static_cast<int>(random() % mutant.size());
    switch (m % 4)
    {
      case 0:
        // The new byte can equal the old one by chance. The mutant is then the written file
        // itself, which does no harm, as that must be accepted and read as well.
        mutant[at] = static_cast<char>(random() % 256);
        break;
      case 1:
      {
        // The number token at or after AT.
        int start = at;
        // The scan starts at AT even in the middle of a number, so only the rest of the digits is
        // replaced: "1234" hit at the 3 with "-1" becomes "12-1". Signs, points and exponents are
        // not digits, so "1.5" counts as two numbers.
        while (start < mutant.size() && !std::isdigit(static_cast<unsigned char>(mutant[start])))
        {
          ++start;
        }
        int end = start;
        while (end < mutant.size() && std::isdigit(static_cast<unsigned char>(mutant[end])))
        {
          ++end;
        }
        // Without a digit from AT to the end, start and end both equal the size, nothing is
        // removed and the number is appended to the file.
        mutant.replace(start, end - start, numbers[random() % std::size(numbers)]);
        break;
      }
      case 2:
      case 3:
      {
        // Searching back from AT gives -1 when AT is in the first line, and adding 1 makes that
        // the start of the file. If AT is itself a line end, start and end both come out as the
        // position after it: the range is empty and the mutant equals the written file.
        const int lineStart = mutant.lastIndexOf('\n', at) + 1;
        int lineEnd = mutant.indexOf('\n', at);
        // The line end belongs to the line, so that dropping or doubling it leaves its neighbours
        // whole. A last line without a line end reaches to the end of the file.
        lineEnd = lineEnd < 0 ? mutant.size() : lineEnd + 1;
        const QByteArray line = mutant.mid(lineStart, lineEnd - lineStart);
        if (m % 4 == 2)
        {
          mutant.remove(lineStart, lineEnd - lineStart);
        }
        else
        {
          // The copy goes directly behind the original. In a binary file such a "line" is whatever
          // lies between two newline bytes, so this shifts the data that follows and sets it
          // against the declared counts.
          mutant.insert(lineEnd, line);
        }
        break;
      }
    }
    std::string error;
    if (checkBytes(mutant, error))
    {
      // Kept as whole files and not as positions, because the parent needs the exact bytes again
      // when the child fails.
      accepted.push_back(mutant);
    }
    else
    {
      ++refused;
      EXPECT_FALSE(error.empty());
    }
  }
  // Shows that the mutations do damage: with a checker that accepted everything, the test would
  // otherwise rest on VTK alone.
  EXPECT_GT(refused, 0);
  const std::string mutantPath = this->Dir.filePath("mutant.vtk").toStdString();
  const std::string progressPath = this->Dir.filePath("progress").toStdString();
  const Kind kind = GetParam().kind;
  const std::string outcome = nori::test::runInChild(
    [&]()
    {
      for (std::size_t i = 0; i < accepted.size(); ++i)
      {
        // The index into the list of accepted mutants is written before the read, so the parent
        // can find the one at which the child stopped.
        std::ofstream(progressPath, std::ios::trunc) << i;
        std::ofstream(mutantPath, std::ios::binary | std::ios::trunc)
          .write(accepted[i].constData(), accepted[i].size());
        readWithVtk(kind, mutantPath);
      }
    });
  if (outcome != "exit 0")
  {
    // Keep the mutant for whoever looks into the failure.
    std::size_t last = 0;
    std::ifstream(progressPath) >> last;
    // The copy goes to the output directory and not into the fixture's temporary one, with case
    // name and index in its name, so that the failures of different cases do not overwrite each
    // other.
    QDir().mkpath(NORI_TEST_OUTPUT_DIR);
    const std::string kept = std::string(NORI_TEST_OUTPUT_DIR) + "/mutant_" + caseName(GetParam()) +
                             "_" + std::to_string(last) + ".vtk";
    std::ofstream(kept, std::ios::binary).write(accepted[last].constData(), accepted[last].size());
    ADD_FAILURE() << "VTK ended with " << outcome << " on the accepted mutant " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, WrittenByVtk, ::testing::ValuesIn(allWrittenCases()),
  [](const ::testing::TestParamInfo<WrittenCase>& info) { return caseName(info.param); });

// Filters the full list instead of repeating its loops, so a new kind or version reaches the CR LF
// test by itself. At present 12 of the 24 cases remain.
std::vector<WrittenCase> asciiWrittenCases()
{
  std::vector<WrittenCase> cases;
  for (const WrittenCase& c : allWrittenCases())
  {
    if (!c.binary)
    {
      cases.push_back(c);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTypes, WrittenByVtkAscii, ::testing::ValuesIn(asciiWrittenCases()),
  [](const ::testing::TestParamInfo<WrittenCase>& info) { return caseName(info.param); });

TEST(LegacyVTKFileChecker, AcceptsOlderVersionsAndLowerCaseKeywords)
{
  nori::test::TempDir dir;
  const std::string path = dir.filePath("v42.vtk").toStdString();
  // Starts from version 4.2 because the older versions store cells in the same way, a count before
  // the ids. Changing the number in the header is then enough to make a valid older file, which
  // would not hold for a 5.1 file with its OFFSETS blocks.
  ASSERT_TRUE(nori::test::writeLegacy(nori::test::makePolyData(), path, false, 42));
  QByteArray bytes = readAll(QString::fromStdString(path));
  for (const char* version : { "3.0", "2.0", "1.0" })
  {
    QByteArray older = bytes;
    older.replace("Version 4.2", QByteArray("Version ") + version);
    std::string error;
    EXPECT_TRUE(checkBytes(older, error)) << version << ": " << error;
  }
  // Only the first line keeps its capitals, as that one is compared byte for byte; the words after
  // it, ascii, dataset, points, point_data and the others, are matched without regard to case.
  const QByteArray lowered =
    "# vtk DataFile Version 3.0\nlower\nascii\ndataset polydata\npoints 3 float\n0 0 0 1 0 0 0 1 "
    "0\npolygons 1 4\n3 0 1 2\npoint_data 3\nscalars s float 1\nlookup_table default\n1 2 3\n";
  std::string error;
  EXPECT_TRUE(checkBytes(lowered, error)) << error;
}

// Number forms operator>> extracts whole, as VTK's ASCII reader reads them: signs, a bare
// point, exponents and values that underflow to tiny floats.
TEST(LegacyVTKFileChecker, AcceptsEveryNumberFormVtkReads)
{
  // The three points take nine values, each in another form. 1e-42 is below the smallest normal
  // float and 1e-320 below the smallest normal double, yet both must pass, unlike 1e39 for a float
  // in the table of bad cases. The id "+2" is the last of three points, and +255 the largest
  // unsigned char.
  const QByteArray file =
    "# vtk DataFile Version 4.2\nt\nASCII\nDATASET POLYDATA\n"
    "POINTS 3 float\n+1.5 -0 .5 5. 1E3 1e-42 -2.5e+2 0.0001 7\n"
    "VERTICES 1 2\n1 +2\nPOINT_DATA 3\nSCALARS s double\nLOOKUP_TABLE default\n"
    "1e-320 -1e308 3\nFIELD f 1\nc 1 3 unsigned_char\n+255 0 17\n";
  std::string error;
  EXPECT_TRUE(checkBytes(file, error)) << error;
}

// One hand-written file that must be refused, with the words the refusal must contain.
struct BadCase
{
  const char* name;
  const char* body; // after the three header lines (version 3.0 unless given whole)
  // Compared as a part of the message, so it may leave out the section name or the line number.
  // Where "(line N)" is given, N counts from the first line of the whole file, header included.
  const char* error;
  // True when body is the complete file with its own header, as the cases on the header itself and
  // on version 5.1 need.
  bool whole;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
  *os << c.name;
}

QByteArray bytesOf(const BadCase& c)
{
  const QByteArray header = "# vtk DataFile Version 3.0\ntitle\nASCII\n";
  return c.whole ? QByteArray(c.body) : header + c.body;
}

class Refused : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(Refused, WithAClearReason)
{
  const BadCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(checkBytes(bytesOf(c), error));
  // The message is printed on failure, as a refusal for another reason than the intended one fails
  // here too.
  EXPECT_NE(error.find(c.error), std::string::npos) << "error was: " << error;

  // The file-based check says the same as the in-memory one.
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("bad.vtk", bytesOf(c));
  std::string fileError;
  EXPECT_FALSE(LegacyVTKFileChecker::Check(path, fileError));
  // Compares the entire message, line number included, so the two entry points may not drift apart
  // in wording or in counting lines.
  EXPECT_EQ(fileError, error);
}

// Names must be unique and alphanumeric, as they become test names, and RefusesWhatCrashesVtk
// looks some of them up. The numbers are chosen to fail at one particular check. In CellSizeLies,
// POLYGONS 1 4 leaves 3 values after the cell's count, which claims 9. In MoreCellsThanDeclared
// the first cell, "1 0", uses 2 of the 4 values, so a second would start although one is declared.
// PointCountLies asks for 2000000000 points of 3 values, and 6000000000 is more than 32 bits can
// hold.
const BadCase BadCases[] = {
  { "Empty", "", "file is empty", true },
  { "NotVtk", "hello world\n", "not a legacy VTK file", true },
  { "NewerVersion", "# vtk DataFile Version 6.0\nt\nASCII\nDATASET POLYDATA\n",
    "unsupported file version ' 6.0'", true },
  { "NoVersionNumber", "# vtk DataFile Version x\nt\nASCII\nDATASET POLYDATA\n",
    "unsupported file version", true },
  { "OnlyVersionLine", "# vtk DataFile Version 3.0", "title line is expected", true },
  { "ThreeLines", "", "file ends where DATASET is expected (at the end of the file)", false },
  { "LongTitle",
    "# vtk DataFile Version 3.0\n"
    "ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt"
    "ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt"
    "tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt\nASCII\n",
    "the title line is longer than 255 characters (line 2)", true },
  { "NeitherAsciiNorBinary", "# vtk DataFile Version 3.0\nt\nTEXT\nDATASET POLYDATA\n",
    "expected ASCII or BINARY, found 'TEXT'", true },
  { "NoDataset", "POINT_DATA 1\n", "expected DATASET, found 'POINT_DATA'", false },
  { "StructuredPoints", "DATASET STRUCTURED_POINTS\n", "structured points without DIMENSIONS",
    false },
  // The crashes of VTK's readers known from users' files.
  { "LinesWithoutData", "DATASET POLYDATA\nLINES 5 6\n",
    "LINES: 6 values declared but the file ends after 0", false },
  { "StructuredGridBareField", "DATASET STRUCTURED_GRID\nfield\n",
    "file ends where the FIELD name is expected", false },
  { "FieldWithoutCount", "DATASET POLYDATA\nFIELD FieldData\n",
    "file ends where the array count of FIELD is expected", false },
  { "FieldArrayOfUnknownType", "DATASET POLYDATA\nFIELD FieldData 1\narr 1 1 nosuchtype\n1\n",
    "unsupported data type 'nosuchtype'", false },
  { "PointFieldArrayOfUnknownType",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nFIELD fd 1\narr 1 1 nosuch\n",
    "unsupported data type 'nosuch'", false },
  { "FieldArrayCountTooLarge", "DATASET POLYDATA\nFIELD FieldData 1099511627776\n",
    "1099511627776 arrays cannot fit the file", false },
  { "FieldArrayTuplesDifferFromPoints",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nFIELD fd 1\narr 1 2 float\n1 2\n",
    "2 tuples where 1 are needed", false },
  { "FieldArrayWithoutComponents", "DATASET POLYDATA\nFIELD FieldData 1\narr 0 1 float\n\n",
    "number of components must be at least 1", false },
  // Counts that drive allocations.
  { "PointCountLies", "DATASET UNSTRUCTURED_GRID\nPOINTS 2000000000 double\n0 0 0\n",
    "6000000000 values declared but the file ends after 3", false },
  { "PointCountOverflows", "DATASET POLYDATA\nPOINTS 9223372036854775807 float\n",
    "value count overflows", false },
  { "NegativeCount", "DATASET POLYDATA\nPOINTS -1 float\n", "'-1' is not a non-negative integer",
    false },
  { "CellSizeLies", "DATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n9 0 1 2\n",
    "cell of 9 points does not fit the declared size", false },
  { "MoreCellsThanDeclared",
    "DATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nLINES 1 4\n1 0 1 2\n",
    "more cells than declared", false },
  { "CellSizesShort", "DATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nLINES 2 4\n3 0 1 2\n",
    "cell sizes do not add up", false },
  { "PointIdOutOfRange",
    "DATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 7\n",
    "a cell refers to point 7 of 3 points", false },
  { "NegativePointId", "DATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nLINES 1 3\n2 0 -1\n",
    "negative point id", false },
  { "CellsWithoutPoints", "DATASET POLYDATA\nVERTICES 1 2\n1 0\n",
    "a cell refers to point 0 of 0 points", false },
  { "FractionalId", "DATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nLINES 1 3\n2 0 1.5\n",
    "'1.5' is not a value of type int", false },
  // Version 5 cell blocks.
  { "OffsetsNotFromZero",
    "# vtk DataFile Version 5.1\nt\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n"
    "POLYGONS 2 3\nOFFSETS vtktypeint64\n1 3\nCONNECTIVITY vtktypeint64\n0 1 2\n",
    "offsets must start at 0 and never decrease", true },
  { "OffsetsDecrease",
    "# vtk DataFile Version 5.1\nt\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n"
    "LINES 3 3\nOFFSETS vtktypeint64\n0 2 1\nCONNECTIVITY vtktypeint64\n0 1 2\n",
    "offsets must start at 0 and never decrease", true },
  { "LastOffsetWrong",
    "# vtk DataFile Version 5.1\nt\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n"
    "POLYGONS 2 3\nOFFSETS vtktypeint64\n0 2\nCONNECTIVITY vtktypeint64\n0 1 2\n",
    "last offset 2 is not the connectivity size 3", true },
  { "OffsetsKeywordMissing",
    "# vtk DataFile Version 5.1\nt\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n"
    "POLYGONS 2 3\n0 3\n",
    "POLYGONS: expected OFFSETS, found '0'", true },
  { "ConnectivityOfFloats",
    "# vtk DataFile Version 5.1\nt\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n"
    "POLYGONS 2 3\nOFFSETS vtktypeint64\n0 3\nCONNECTIVITY float\n0 1 2\n",
    "integer data type required", true },
  // Unstructured and structured grids.
  { "CellTypesCountDiffers",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\n"
    "CELL_TYPES 2\n5 5\n",
    "CELL_TYPES count 2 differs from the 1 cells", false },
  { "UnknownCellType",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\n"
    "CELL_TYPES 1\n200\n",
    "unknown cell type 200", false },
  // Found by the mutation test: VTK reads the points of a polyhedron as an unchecked face
  // stream and crashes.
  { "PolyhedronCell",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n42\n",
    "CELLS: cell 0 is a polyhedron with no faces", false },
  { "TriangleWithFourPoints",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 4 float\n0 0 0 1 0 0 0 1 0 1 1 0\nCELLS 1 5\n4 0 1 2 3\n"
    "CELL_TYPES 1\n5\n",
    "cell 0 of type 5 has 4 points, not 3", false },
  { "CellsWithoutTypes",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\n",
    "CELLS without CELL_TYPES", false },
  { "DimensionsDifferFromPoints",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 2 2 2\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n",
    "DIMENSIONS 2 2 2 do not match the 3 points", false },
  { "DimensionsOverflow",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 2147483647 2147483647 2147483647\nPOINTS 1 float\n0 0 "
    "0\n",
    "DIMENSIONS 2147483647 2147483647 2147483647 do not match the 1 points", false },
  { "StructuredGridWithoutDimensions",
    "DATASET STRUCTURED_GRID\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\n",
    "structured grid without DIMENSIONS", false },
  // Attribute data.
  { "PointDataCountDiffers", "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 2\n",
    "POINT_DATA 2 does not match the 1 points", false },
  { "CellDataCountDiffers",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nVERTICES 1 2\n1 0\nCELL_DATA 3\n",
    "CELL_DATA 3 does not match the 1 cells", false },
  { "ScalarsWithoutLookupTable",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nSCALARS s float 1\n5\n",
    "SCALARS: expected LOOKUP_TABLE, found '5'", false },
  { "ScalarsWithZeroComponents",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nSCALARS s float 0\n",
    "SCALARS: number of components '0' must be 1 to 4", false },
  { "VectorsCut",
    "DATASET POLYDATA\nPOINTS 2 float\n0 0 0 1 1 1\nPOINT_DATA 2\nVECTORS v float\n1 2 3 4\n",
    "VECTORS: 6 values declared but the file ends after 4", false },
  { "LookupTableCut",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nLOOKUP_TABLE t 100\n1 0 0 1\n",
    "LOOKUP_TABLE: 400 values declared", false },
  { "TextureCoordinatesOfFourDimensions",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nTEXTURE_COORDINATES t 4 float\n",
    "TEXTURE_COORDINATES dimension must be 1, 2 or 3", false },
  { "UnknownAttributeKeyword", "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nBOGUS\n",
    "unexpected keyword 'BOGUS' in attribute data", false },
  { "UnknownGeometryKeyword", "DATASET POLYDATA\nCELLS 1 2\n1 0\n",
    "unexpected keyword 'CELLS' in polydata", false },
  { "SecondPoints", "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINTS 1 float\n0 0 0\n",
    "second POINTS section", false },
  { "NanCoordinate", "DATASET POLYDATA\nPOINTS 1 float\nnan 0 0\n",
    "POINTS: 'nan' is not a finite float (line 6)", false },
  { "NotANumber", "DATASET POLYDATA\nPOINTS 1 float\n0 zero 0\n", "'zero' is not a finite float",
    false },
  // Values VTK's ASCII reader cannot extract; the first two were found by the mutation test
  // and crash VTK.
  { "CharOutOfRange",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nFIELD f 1\nuchar 1 1 unsigned_char\n"
    "99999999999\n",
    "FIELD array 'uchar': '99999999999' is not a value of type unsigned_char", false },
  { "IdBeyondInt",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nGLOBAL_IDS g vtkIdType\n4294967296\n",
    "GLOBAL_IDS: '4294967296' is not a value of type vtkidtype", false },
  { "NegativeUnsigned",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nSCALARS s unsigned_int 1\n"
    "LOOKUP_TABLE default\n-1\n",
    "SCALARS: '-1' is not a value of type unsigned_int", false },
  { "FloatOverflow",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nVECTORS v float\n1 1e39 1\n",
    "VECTORS: '1e39' is not a finite float", false },
  { "NanScalar",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nSCALARS s double 1\n"
    "LOOKUP_TABLE default\nnan\n",
    "SCALARS: 'nan' is not a finite double", false },
  { "TwoSigns", "DATASET POLYDATA\nPOINTS 1 double\n+-1 0 0\n",
    "POINTS: '+-1' is not a finite double", false },
  { "HexadecimalFloat", "DATASET POLYDATA\nPOINTS 1 double\n0x1p3 0 0\n",
    "POINTS: '0x1p3' is not a finite double", false },
  { "UnknownPointType", "DATASET POLYDATA\nPOINTS 1 quaternion\n0 0 0\n",
    "unsupported data type 'quaternion'", false },
  { "StringPoints", "DATASET POLYDATA\nPOINTS 1 string\na\nb\nc\n",
    "POINTS: numeric data type required", false },
  { "OverlongName",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nVECTORS "
    "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"
    "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv"
    "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv float\n1 2 3\n",
    "the VECTORS name is longer than 255 characters", false },
  // VTK's structured-grid reader reads a FIELD block at every word starting with "field", in
  // names and data alike, and crashes when the block is not one; the first of these is a file
  // VTK's own writer produces.
  { "StructuredGridScalarsNamedFieldStrength",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 2 1 1\nPOINTS 2 float\n0 0 0 1 0 0\nPOINT_DATA 2\n"
    "SCALARS fieldStrength float 1\nLOOKUP_TABLE default\n0.5 1.5\n",
    "VTK's structured-grid reader takes the word 'fieldStrength' for the start of a FIELD block "
    "and would crash on what follows (line 9)",
    false },
  { "StructuredGridVectorsNamedInCapitals",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\nCELL_DATA 1\n"
    "POINT_DATA 1\nVECTORS FIELDv double\n1 2 3\n",
    "takes the word 'FIELDv' for the start of a FIELD block", false },
  { "StructuredGridLookupTableNamedField",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\n"
    "SCALARS s float 1\nLOOKUP_TABLE field_colours\n0.5\n",
    "takes the word 'field_colours' for the start of a FIELD block and would crash on what "
    "follows (line 10)",
    false },
  // operator>> splits a word of 261 characters into one of 255 and one of 6: the second one starts
  // a block.
  { "StructuredGridLongPedigreeIdEndingInField",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\n"
    "PEDIGREE_IDS ids string\n"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "fieldX\n",
    "takes the word 'fieldX' for the start of a FIELD block and would crash on what follows "
    "(line 10)",
    false },
  { "StructuredGridFieldCountBeyondInt", "DATASET STRUCTURED_GRID\nFIELD FieldData 2147483648\n",
    "FIELD: 2147483648 arrays cannot fit the file", false },
  // VTK takes METADATA for an array's metadata only at the start of a line; after a space it is
  // the next keyword (found by the fuzzer: the scan of a structured grid then read on into a
  // word starting with "field").
  { "IndentedMetaData",
    "DATASET POLYDATA\nFIELD fd 1\nx 1 1 float\n1\n METADATA\nINFORMATION 0\n\n",
    "unexpected keyword 'METADATA' in polydata (line 8)", false },
  { "MetaDataAfterTheLastValue",
    "DATASET STRUCTURED_GRID\nFIELD fd 1\nx 1 1 float\n1 METADATA FieldData\n",
    "unexpected keyword 'METADATA' in structured_grid (line 7)", false },
  { "BlanksWithoutNewLineAfterData",
    "DATASET POLYDATA\nFIELD fd 1\nx 1 1 float\n1                                            "
    "                                                                                        "
    "                                                                                        "
    "                                       \n",
    "FIELD array 'x': 256 blanks without a new line after the data make VTK's reader hang "
    "(line 7)",
    false },
  // INFORMATION keys: VTK reads the count up to a zero byte, and takes one line for a key it
  // does not know or whose data it cannot read, losing its place (found by the fuzzer).
  { "UnknownInformationKey",
    "DATASET POLYDATA\nFIELD fd 1\nx 1 1 float\n1\nMETADATA\nINFORMATION 1\n"
    "NAME NO_SUCH_KEY LOCATION nowhere\nDATA 1\n\n",
    "FIELD array 'x': unknown INFORMATION key nowhere::NO_SUCH_KEY (line 10)", false },
  { "InformationIntegerKeyWithText",
    "DATASET POLYDATA\nFIELD fd 1\nx 1 1 float\n1\nMETADATA\nINFORMATION 1\n"
    "NAME GUI_HIDE LOCATION vtkAbstractArray\nDATA yes\n\n",
    "FIELD array 'x': bad INFORMATION data for vtkAbstractArray::GUI_HIDE (line 11)", false },
  { "InformationKeyLineMalformed",
    "DATASET POLYDATA\nFIELD fd 1\nx 1 1 float\n1\nMETADATA\nINFORMATION 1\n"
    "NAME GUI_HIDE\nDATA 1\n\n",
    "FIELD array 'x': bad INFORMATION key line 'NAME GUI_HIDE' (line 10)", false },
  // The extent scan reads metadata lines word by word too.
  { "StructuredGridUnitsLabelStartingWithField",
    "DATASET STRUCTURED_GRID\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\n"
    "SCALARS s float 1\nLOOKUP_TABLE default\n2\nMETADATA\nINFORMATION 1\n"
    "NAME UNITS_LABEL LOCATION vtkDataArray\nDATA field%20units\n\n",
    "takes the word 'field%20units' for the start of a FIELD block and would crash on what "
    "follows (line 15)",
    false },
  // Attribute sections VTK reads as string arrays, cannot use and leaks.
  { "StringScalars",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nSCALARS s string 1\n"
    "LOOKUP_TABLE default\nx\n",
    "SCALARS: data type 'string' is not numeric, and VTK cannot use it as an attribute (line 8)",
    false },
  { "StringVectors",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nVECTORS v string\na\nb\nc\n",
    "VECTORS: data type 'string' is not numeric", false },
  { "Utf8Normals",
    "DATASET UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nNORMALS n utf8_string\n"
    "a\nb\nc\n",
    "NORMALS: data type 'utf8_string' is not numeric", false },
  { "StringTensorsOfCells",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nVERTICES 1 2\n1 0\nCELL_DATA 1\n"
    "TENSORS t string\n1\n2\n3\n4\n5\n6\n7\n8\n9\n",
    "TENSORS: data type 'string' is not numeric", false },
  { "StringTensors6",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nTENSORS6 t utf8_string\n1\n2\n3\n4\n"
    "5\n6\n",
    "TENSORS6: data type 'utf8_string' is not numeric", false },
  { "StringGlobalIds",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nGLOBAL_IDS g string\n7\n",
    "GLOBAL_IDS: data type 'string' is not numeric", false },
  { "StringEdgeFlags",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nEDGE_FLAGS e string\n1\n",
    "EDGE_FLAGS: data type 'string' is not numeric", false },
  { "StringTextureCoordinates",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nTEXTURE_COORDINATES t 1 string\nu\n",
    "TEXTURE_COORDINATES: data type 'string' is not numeric", false },
  { "VariantVectors",
    "DATASET POLYDATA\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\nVECTORS v variant\n11 1 11 2 11 3\n",
    "VECTORS: unsupported data type 'variant'", false },
};

INSTANTIATE_TEST_SUITE_P(BadInput, Refused, ::testing::ValuesIn(BadCases),
  [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Binary bodies: counts against the bytes really there.
TEST(LegacyVTKFileChecker, RefusesBinaryBodiesThatLie)
{
  const QByteArray header = "# vtk DataFile Version 4.2\nt\nBINARY\nDATASET POLYDATA\n";
  struct Case
  {
    QByteArray body;
    const char* error;
  };
  // The length is given because the zero bytes would otherwise end the array early. Legacy binary
  // files store the most significant byte first.
  const QByteArray oneFloat("\x3f\x80\x00\x00", 4);
  const QByteArray nanFloat("\x7f\xc0\x00\x00", 4);
  // The first body declares 1000 points, 3000 floats or 12000 bytes, and holds three floats of 4
  // bytes. The third does have its new line, but behind 300 blanks, further than the checker looks
  // for it. In the fourth, VERTICES 1 2 announces two integers of 4 bytes each: a cell of one
  // point, and the id 5 where only point 0 exists.
  const std::vector<Case> cases = {
    { "POINTS 1000 float\n" + oneFloat + oneFloat + oneFloat,
      "POINTS: 3000 values declared but only 12 bytes remain" },
    { "POINTS 1 float\n" + oneFloat + nanFloat + oneFloat, "POINTS: non-finite coordinate" },
    { "POINTS 1 float " + QByteArray(300, ' ') + "\n" + oneFloat + oneFloat + oneFloat,
      "POINTS: no new line before its data" },
    { "POINTS 1 float\n" + oneFloat + oneFloat + oneFloat + "\nVERTICES 1 2\n" +
        QByteArray("\x00\x00\x00\x01\x00\x00\x00\x05", 8),
      "a cell refers to point 5 of 1 points" },
    { "FIELD f 1\nnames 1 1 string\n" + QByteArray("\xc5"
                                                   "ab",
                                          3),
      "string of 5 bytes declared but only 2 remain" },
  };
  for (const Case& c : cases)
  {
    std::string error;
    EXPECT_FALSE(checkBytes(header + c.body, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "error was: " << error;
  }
}

// Structured grids whose binary data reads as words VTK's extent scan acts on.
TEST(LegacyVTKFileChecker, RefusesStructuredGridDataReadAsKeywords)
{
  const QByteArray header = "# vtk DataFile Version 4.2\nt\nBINARY\nDATASET STRUCTURED_GRID\n";
  struct Case
  {
    QByteArray body;
    const char* error;
  };
  // Two points of three finite big-endian floats (24 bytes), as the text they hold.
  QByteArray fieldBytes = "FieldData 1\nx 1 1 qq\n";
  QByteArray extentBytes = "extent 0 9 0 9 0 9\n";
  // Two points of three 4-byte floats need exactly 24 bytes. The first text has 21 and gets 3 new
  // lines, the second has 19 and gets 5. With another length the checker would look for the next
  // keyword at the wrong place and refuse the file for a different reason.
  fieldBytes.append(24 - fieldBytes.size(), '\n');
  extentBytes.append(24 - extentBytes.size(), '\n');
  // The first text passes for a FIELD block with one array, whose type "qq" does not exist, so
  // reading it as a block must fail. The second relies on order: with POINTS ahead of DIMENSIONS,
  // the scan meets the word "extent" in the data before it gets to the real dimensions.
  const std::vector<Case> cases = {
    { "DIMENSIONS 2 1 1\nPOINTS 2 float\n" + fieldBytes,
      "VTK's structured-grid reader takes the word 'FieldData' for the start of a FIELD block "
      "and would crash on what follows (line 7)" },
    // Points before the dimensions: the scan takes the data for the grid's extent.
    { "POINTS 2 float\n" + extentBytes + "DIMENSIONS 2 1 1\n",
      "VTK's structured-grid reader takes the word 'extent' for the grid's DIMENSIONS (line 6)" },
  };
  for (const Case& c : cases)
  {
    std::string error;
    EXPECT_FALSE(checkBytes(header + c.body, error)) << c.error;
    // Asks for the full message, since the word and line named in it are how a user finds the
    // place inside binary data.
    EXPECT_EQ(error, c.error);
    // The same data in a poly-data file is no keyword to VTK's poly-data reader.
    QByteArray poly = header + c.body;
    // Turns the same bytes into a poly-data file, dropping DIMENSIONS, which is no keyword there.
    // That it is accepted proves the points themselves to be valid and the refusal to come from
    // the structured-grid scan alone.
    poly.replace("STRUCTURED_GRID", "POLYDATA");
    poly.replace("DIMENSIONS 2 1 1\n", "");
    EXPECT_TRUE(checkBytes(poly, error)) << error;
  }
}

// VTK reads an INFORMATION count up to a zero byte in its line (found by the fuzzer).
TEST(LegacyVTKFileChecker, RefusesInformationCountAfterAZeroByte)
{
  // Put together from pieces because a C string would end at the zero byte. The byte stands
  // directly behind INFORMATION, ahead of the blank and the count.
  const QByteArray file =
    QByteArray(
      "# vtk DataFile Version 4.2\nt\nASCII\nDATASET POLYDATA\nFIELD fd 1\nx 1 1 float\n1\n"
      "METADATA\nINFORMATION") +
    QByteArray(1, '\0') + " 1\nNAME GUI_HIDE LOCATION vtkAbstractArray\nDATA 1\n\n";
  std::string error;
  EXPECT_FALSE(checkBytes(file, error));
  EXPECT_EQ(error, "FIELD array 'x': bad INFORMATION count (line 9)");
  // The counterpart without that one byte must be accepted, so nothing else in the metadata can be
  // the cause of the refusal.
  QByteArray withoutZero = file;
  withoutZero.replace(QByteArray("INFORMATION") + QByteArray(1, '\0'), "INFORMATION");
  EXPECT_TRUE(checkBytes(withoutZero, error)) << error;
}

// One hand-written file that must be accepted and then read by VTK without a crash.
struct GoodCase
{
  const char* name;
  // Must agree with the DATASET line of the body, because readWithVtk chooses the reader by it and
  // not by looking into the file.
  Kind kind;
  const char* body; // after the three header lines
};

void PrintTo(const GoodCase& c, std::ostream* os)
{
  *os << c.name;
}

class Accepted : public ::testing::TestWithParam<GoodCase>
{
};

// Files close to the refused ones that VTK reads correctly: accepted, and read by VTK without a
// crash (in a child first, then here so that the sanitizer sees any leak).
TEST_P(Accepted, AndVtkReadsThem)
{
  const GoodCase& c = GetParam();
  // The title starts with "field" on purpose: each structured-grid case thereby also shows that
  // the title line is not mistaken for the start of a FIELD block. The version is 4.2, so the
  // cells in the bodies are written with a count before their ids.
  const QByteArray bytes = QByteArray("# vtk DataFile Version 4.2\nfield title\nASCII\n") + c.body;
  std::string error;
  EXPECT_TRUE(checkBytes(bytes, error)) << error;
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("good.vtk", bytes);
  // Has to be an assertion that ends the test: if the child crashes, the same read in the next
  // line would take the whole test process down with it.
  ASSERT_EQ(nori::test::runInChild([&]() { readWithVtk(c.kind, path); }), "exit 0");
  readWithVtk(c.kind, path);
}

// Most entries mirror a refused one with a small difference. "fieldStrength" as a scalars name is
// refused in a structured grid and accepted in poly data. "efield" passes even in a structured
// grid, because the word does not start with "field". In the first entry the names fieldTime and
// field lie inside real FIELD blocks, which the scan reads as a whole. StringPedigreeIds has
// points but no CELLS; that is accepted, whereas CELLS without CELL_TYPES is not.
const GoodCase GoodCases[] = {
  // The scan reads a real FIELD block whole, names and string values that start with "field"
  // included, and goes on after it.
  { "StructuredGridFieldBlockWithFieldNames", Kind::Structured,
    "DATASET STRUCTURED_GRID\nFIELD fieldData 2\nfieldTime 1 1 double\n1.5\n"
    "notes 1 1 string\nfield%20notes\nDIMENSIONS 2 1 1\nPOINTS 2 float\n0 0 0 1 0 0\n"
    "POINT_DATA 2\nFIELD FieldData 2\nf 1 2 float\n1 2\nfield 1 2 float\n3 4\n" },
  // Metadata lines are read with the block, component names starting with "field" too.
  { "StructuredGridFieldMetaDataWithFieldNames", Kind::Structured,
    "DATASET STRUCTURED_GRID\nFIELD FieldData 1\nv 2 1 float\n1 2\n\nMETADATA\n"
    "COMPONENT_NAMES\nfield_x\nfield%20y\n\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\n" },
  { "StructuredGridCapitalAndLowerFieldKeywords", Kind::Structured,
    "DATASET STRUCTURED_GRID\nfield FD 1\nTIME 1 1 double\n1.5\nDIMENSIONS 1 1 1\n"
    "POINTS 1 float\n0 0 0\nPOINT_DATA 1\nSCALARS s float 1\nLOOKUP_TABLE default\n2\n" },
  // "field" inside a word, not at its start, is nothing to the scan.
  { "StructuredGridNamesHoldingField", Kind::Structured,
    "DATASET STRUCTURED_GRID\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\n"
    "SCALARS efield float 1\nLOOKUP_TABLE default\n2\nVECTORS Efield_vec float\n1 2 3\n" },
  // Other dataset types read their keywords in order and never scan names.
  { "PolyDataScalarsNamedFieldStrength", Kind::Poly,
    "DATASET POLYDATA\nPOINTS 2 float\n0 0 0 1 0 0\nPOINT_DATA 2\n"
    "SCALARS fieldStrength float 1\nLOOKUP_TABLE default\n0.5 1.5\n" },
  { "UnstructuredGridVectorsNamedField", Kind::Unstructured,
    "DATASET UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n1\n"
    "CELL_DATA 1\nVECTORS field float\n1 2 3\n" },
  // String arrays where VTK keeps them: FIELD arrays and pedigree ids.
  // Information keys as VTK's writer writes them.
  { "StructuredGridArrayInformation", Kind::Structured,
    "DATASET STRUCTURED_GRID\nDIMENSIONS 1 1 1\nPOINTS 1 float\n0 0 0\nPOINT_DATA 1\n"
    "SCALARS s float 1\nLOOKUP_TABLE default\n2\nMETADATA\nINFORMATION 2\n"
    "NAME UNITS_LABEL LOCATION vtkDataArray\nDATA V/m\n"
    "NAME GUI_HIDE LOCATION vtkAbstractArray\nDATA 1\n\n" },
  { "StringFieldArraysInAttributes", Kind::Poly,
    "DATASET POLYDATA\nPOINTS 2 float\n0 0 0 1 0 0\nPOINT_DATA 2\nFIELD fd 2\n"
    "names 1 2 string\nfirst\nsecond\nwide 1 2 utf8_string\nalpha\nbeta\n" },
  { "StringPedigreeIds", Kind::Unstructured,
    "DATASET UNSTRUCTURED_GRID\nPOINTS 2 float\n0 0 0 1 0 0\nPOINT_DATA 2\n"
    "PEDIGREE_IDS ids string\nid-a\nid-b\n" },
};

INSTANTIATE_TEST_SUITE_P(CloseToRefused, Accepted, ::testing::ValuesIn(GoodCases),
  [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// The files that crash Debian's VTK 9.1 readers: the crash is shown in a child process (for the
// record; a fixed VTK would not fail the test), and the checker must refuse each.
TEST(LegacyVTKFileChecker, RefusesWhatCrashesVtk)
{
  nori::test::TempDir dir;
  // Holds only a name and a kind; the bytes come from BadCases, so a file is written down once and
  // its expected message is checked by the Refused test.
  struct Crash
  {
    const char* name;
    Kind kind;
  };
  // Each name must be spelled as in BadCases, and each kind must fit that entry's DATASET line, or
  // the child would run a reader that never gets to the crash.
  const Crash crashes[] = { { "LinesWithoutData", Kind::Poly },
    { "StructuredGridBareField", Kind::Structured }, { "FieldWithoutCount", Kind::Poly },
    { "FieldArrayOfUnknownType", Kind::Poly },
    { "StructuredGridScalarsNamedFieldStrength", Kind::Structured },
    { "StructuredGridUnitsLabelStartingWithField", Kind::Structured },
    { "StringVectors", Kind::Poly } };
  for (const Crash& crash : crashes)
  {
    const BadCase* bad = nullptr;
    for (const BadCase& c : BadCases)
    {
      // Converted to a string to compare the text; two char pointers would compare by address.
      if (std::string(c.name) == crash.name)
      {
        bad = &c;
      }
    }
    // Catches an entry that was renamed or removed in BadCases before the pointer is used below.
    ASSERT_NE(bad, nullptr);
    const std::string path = dir.writeStd(QString(crash.name) + ".vtk", bytesOf(*bad));
    std::string error;
    EXPECT_FALSE(LegacyVTKFileChecker::Check(path, error)) << crash.name;
    // Runs only in a child, and its outcome is recorded and printed but not checked. The verdict
    // of the test rests on the refusal above, whatever the installed VTK does with the file.
    const std::string raw = nori::test::runInChild([&]() { readWithVtk(crash.kind, path); });
    ::testing::Test::RecordProperty(crash.name, raw);
    std::cout << crash.name << ": VTK's own reader ended with " << raw << std::endl;
  }
}

TEST(LegacyVTKFileChecker, MissingFileOrDirectoryIsRefused)
{
  // An existing but empty directory: it provides both a path to a file that is not there and a
  // path that is no file.
  nori::test::TempDir dir;
  std::string error;
  EXPECT_FALSE(LegacyVTKFileChecker::Check(dir.filePath("absent.vtk").toStdString(), error));
  EXPECT_EQ(error, "cannot be opened");
  // Without this the text of the first refusal would still be there, and the last expectation
  // would hold even if the check of the directory gave no reason.
  error.clear();
  // The wording for a directory is left open and only some reason is asked for, while the message
  // for a missing file is fixed exactly.
  EXPECT_FALSE(LegacyVTKFileChecker::Check(dir.path().toStdString(), error));
  EXPECT_FALSE(error.empty());
}

TEST(LegacyVTKFileChecker, RefusalMessageNamesTheFile)
{
  // Fixes the text literally. Tests that compare a reader's output with the result of
  // RefusalMessage would follow a changed wording without noticing; this one does not.
  EXPECT_EQ(LegacyVTKFileChecker::RefusalMessage("/data/a.vtk", "file is empty"),
    "Refused VTK file /data/a.vtk: file is empty");
}

} // namespace
