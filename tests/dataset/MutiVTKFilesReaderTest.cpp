/*
 * Each test writes a legacy VTK file into a temporary directory, hands its path to a
 * MutiVTKFilesReader through SetFileName, calls Update and then checks the result, the reported
 * type and the output. Many tests also capture stdout and Qt's debug messages and compare them as
 * whole lists, so an extra line fails as surely as a missing one. Parameterized suites vary the
 * data type, format version, encoding and header text. Two fixtures start from files already
 * written: one checks what a failed Update leaves behind, the other how copies share their VTK
 * objects.
 */
#include "MutiVTKFilesReader.h"

#include "DatasetFixtures.h"
#include "OutputCapture.h"
#include "TempDir.h"

#include <vtkPointSet.h>
#include <vtkWeakPointer.h>

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using nori::MutiVTKFilesReader;
using nori::test::Kind;
using nori::test::QtMessageCapture;
using nori::test::StdoutCapture;
using nori::test::TempDir;

namespace
{

// Gives the string expected both from the reader's own type query and from the output's VTK
// GetClassName.
const char* className(Kind kind)
{
  // Without a default label, a compiler that warns about unhandled enumerators can point here when
  // Kind grows.
  switch (kind)
  {
    case Kind::Poly:
      return "vtkPolyData";
    case Kind::Unstructured:
      return "vtkUnstructuredGrid";
    case Kind::Structured:
      return "vtkStructuredGrid";
  }
  return "";
}

struct Written
{
  Kind kind;
  int version;
  bool binary;
};

// GoogleTest needs parameter names that are unique and made of letters, digits and underscores.
// All three fields go into the name, so { Poly, 42, false } ends in _v42_ascii and cannot clash
// with another case.
std::string writtenName(const Written& w)
{
  return std::string(nori::test::kindName(w.kind)) + "_v" + std::to_string(w.version) +
         (w.binary ? "_binary" : "_ascii");
}

// Full cross product: 3 kinds, 2 versions and 2 encodings give 12 cases, with the encoding
// changing fastest.
std::vector<Written> writtenCases()
{
  std::vector<Written> cases;
  for (Kind kind : { Kind::Poly, Kind::Unstructured, Kind::Structured })
  {
    for (int version : { 42, 51 })
    {
      for (bool binary : { false, true })
      {
        cases.push_back({ kind, version, binary });
      }
    }
  }
  return cases;
}

class ReadsEachType : public ::testing::TestWithParam<Written>
{
};

// Round trip: the data set held in memory is the reference for what comes back from the file.
TEST_P(ReadsEachType, FindsTheTypeAndReadsEveryArray)
{
  const Written& w = GetParam();
  TempDir dir;
  auto written = nori::test::makeDataSet(w.kind);
  const QString path = dir.filePath("data.vtk");
  ASSERT_TRUE(nori::test::writeLegacy(written, path.toStdString(), w.binary, w.version));
  MutiVTKFilesReader reader;
  reader.SetFileName(path);
  // The captures start after the file is written, so what they hold comes from the reader alone.
  StdoutCapture out;
  QtMessageCapture qt;
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(out.lines(), QStringList({ QString("File type is ") + nori::test::kindName(w.kind) }));
  EXPECT_TRUE(qt.messages().isEmpty());
  EXPECT_EQ(reader.GetFileInnerTypeAsStrng(), className(w.kind));
  // Fatal, because the lines below dereference the output.
  ASSERT_NE(reader.GetOutput(), nullptr);
  EXPECT_STREQ(reader.GetOutput()->GetClassName(), className(w.kind));
  nori::test::expectSameGeometry(written, reader.GetOutput());
  nori::test::expectSameArray(
    written->GetPointData(), reader.GetOutput()->GetPointData(), "temperature");
  nori::test::expectSameArray(
    written->GetPointData(), reader.GetOutput()->GetPointData(), "velocity");
  // The extra arrays are not asserted for poly data at all: the test neither demands nor forbids
  // them there.
  if (w.kind != Kind::Poly)
  {
    // Grids are read with every array; poly data with VTK's defaults.
    nori::test::expectSameArray(
      written->GetPointData(), reader.GetOutput()->GetPointData(), "second vector");
    nori::test::expectSameArray(
      written->GetCellData(), reader.GetOutput()->GetCellData(), "labels");
  }
}

INSTANTIATE_TEST_SUITE_P(Written, ReadsEachType, ::testing::ValuesIn(writtenCases()),
  [](const ::testing::TestParamInfo<Written>& info) { return writtenName(info.param); });

// ASCII files only: the line ends of a binary file are part of its data.
class CrLfFile : public ::testing::TestWithParam<Written>
{
};

TEST_P(CrLfFile, IsDetectedAndReadLikeTheLfFile)
{
  const Written& w = GetParam();
  TempDir dir;
  auto written = nori::test::makeDataSet(w.kind, false);
  const QString lf = dir.filePath("lf.vtk");
  ASSERT_TRUE(nori::test::writeLegacy(written, lf.toStdString(), false, w.version));
  QFile file(lf);
  // Opened without the Text flag, so the bytes arrive unchanged and each "\n" becomes exactly one
  // "\r\n".
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString crlf = dir.write("crlf.vtk", file.readAll().replace("\n", "\r\n"));
  MutiVTKFilesReader reader;
  reader.SetFileName(crlf);
  StdoutCapture out;
  ASSERT_TRUE(reader.Update());
  // A carriage return left on the fourth line would make its second word "POLYDATA\r", which
  // matches no type keyword.
  EXPECT_EQ(out.lines(), QStringList({ QString("File type is ") + nori::test::kindName(w.kind) }));
  EXPECT_EQ(reader.GetFileInnerTypeAsStrng(), className(w.kind));
  nori::test::expectSameGeometry(written, reader.GetOutput());
}

// The test body always writes ASCII, so the false in these cases only shapes the test name.
INSTANTIATE_TEST_SUITE_P(Ascii, CrLfFile,
  ::testing::Values(Written{ Kind::Poly, 42, false }, Written{ Kind::Unstructured, 42, false },
    Written{ Kind::Structured, 42, false }, Written{ Kind::Poly, 51, false },
    Written{ Kind::Unstructured, 51, false }, Written{ Kind::Structured, 51, false }),
  [](const ::testing::TestParamInfo<Written>& info) { return writtenName(info.param); });

// Headers whose fourth line names no supported type: false, "UNKNOWN", and one message.
struct HeaderCase
{
  // Used as the test's name suffix, so it must be unique and free of spaces and punctuation.
  const char* name;
  // The complete content of the file, not just its fourth line.
  QByteArray bytes;
  const char* stdoutLine; // or null
  bool qtMessage;         // the "is not supported type!" message on Qt's debug output
};

// GoogleTest finds this by argument-dependent lookup and prints the case name for a failing
// parameter instead of a raw dump of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
  *os << c.name;
}

// Ends with a newline, so whatever is appended begins the fourth line, where the type is looked
// for.
const QByteArray Head = "# vtk DataFile Version 4.2\ntitle\nASCII\n";

// The expected results follow one rule. A fourth line of exactly two pieces separated by one
// space, whose second piece is no known keyword, gives the stdout line; case and full length
// count, so "polydata" and "POLY" fail. Any other shape gives the Qt message: "DATASET  POLYDATA"
// has an empty piece in the middle and so counts as three, while the tab version counts as one.
// The two overlong cases carry a valid DATASET line further down, which must not be picked up.
std::vector<HeaderCase> headerCases()
{
  return {
    { "StructuredPoints", Head + "DATASET STRUCTURED_POINTS\nDIMENSIONS 1 1 1\n",
      "File type is not supported type!", false },
    { "RectilinearGrid", Head + "DATASET RECTILINEAR_GRID\n", "File type is not supported type!",
      false },
    { "LowerCaseKeyword", Head + "DATASET polydata\n", "File type is not supported type!", false },
    { "PrefixOfKeyword", Head + "DATASET POLY\n", "File type is not supported type!", false },
    { "ThreeLines", Head, nullptr, true },
    { "EmptyFile", "", nullptr, true },
    { "OneWordFourthLine", Head + "DATASET\n", nullptr, true },
    { "TwoSpaces", Head + "DATASET  POLYDATA\n", nullptr, true },
    { "TrailingSpace", Head + "DATASET POLYDATA \n", nullptr, true },
    { "ThreePieces", Head + "DATASET POLYDATA extra\n", nullptr, true },
    { "TabSeparated", Head + "DATASET\tPOLYDATA\n", nullptr, true },
    // A fourth line of megabytes is not read whole.
    { "OverlongFourthLine", Head + QByteArray(1 << 20, 'x') + "\nDATASET POLYDATA\n", nullptr,
      true },
    { "OverlongTitle",
      "# vtk DataFile Version 4.2\n" + QByteArray(5000, 't') + "\nASCII\nDATASET POLYDATA\n",
      nullptr, true },
  };
}

class UnsupportedHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(UnsupportedHeader, GivesUnknown)
{
  const HeaderCase& c = GetParam();
  TempDir dir;
  const QString path = dir.write("header.vtk", c.bytes);
  MutiVTKFilesReader reader;
  reader.SetFileName(path);
  StdoutCapture out;
  QtMessageCapture qt;
  EXPECT_FALSE(reader.Update());
  EXPECT_EQ(reader.GetFileInnerTypeAsStrng(), "UNKNOWN");
  // The reader is new in each case, so there is no earlier output to keep.
  EXPECT_EQ(reader.GetOutput(), nullptr);
  // A null stdoutLine means that stdout must stay empty, not that it goes unchecked.
  EXPECT_EQ(out.lines(), c.stdoutLine ? QStringList({ c.stdoutLine }) : QStringList());
  // The quotes around the path are the ones QDebug puts around a QString.
  EXPECT_EQ(qt.messages(),
    c.qtMessage ? QStringList({ "\"" + path + "\" is not supported type!(MutiVTKFilesReader)" })
                : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Headers, UnsupportedHeader, ::testing::ValuesIn(headerCases()),
  [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Starts each test with a reader that has already loaded a good poly-data file, so a later Update
// can be compared with a known state.
class MutiVTKFilesReaderState : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->Good = this->Dir.filePath("good.vtk");
    ASSERT_TRUE(nori::test::writeLegacy(
      nori::test::makePolyData(false), this->Good.toStdString(), false, 42));
    this->Reader.SetFileName(this->Good);
    StdoutCapture quiet;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on First
    // being set from a successful read.
    ASSERT_TRUE(this->Reader.Update());
    this->First = this->Reader.GetOutput();
  }

  // Declared first and therefore destroyed last, after the reader that worked on files inside it.
  TempDir Dir;
  QString Good;
  MutiVTKFilesReader Reader;
  // Only observed: it holds no reference, and the tests compare its address to tell whether the
  // output object was replaced.
  vtkPointSet* First = nullptr;
};

TEST_F(MutiVTKFilesReaderState, MissingPathsChangeNothing)
{
  // A FIFO would block the first read and /dev/zero never ends: neither is a regular file.
  const QString fifo = this->Dir.filePath("fifo.vtk");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  // All paths go through the same reader, so each round also shows that the failures before it
  // left the state alone.
  for (const QString& path :
    { this->Dir.filePath("absent.vtk"), this->Dir.path(), QString(), fifo, QString("/dev/zero") })
  {
    this->Reader.SetFileName(path);
    StdoutCapture out;
    QtMessageCapture qt;
    EXPECT_FALSE(this->Reader.Update());
    EXPECT_EQ(out.lines(), QStringList({ "File read fail!" }));
    // The double space comes from the message's own trailing space plus the one QDebug inserts
    // between items.
    EXPECT_EQ(qt.messages(), QStringList({ "File name is  \"" + path + "\"" }));
    EXPECT_EQ(this->Reader.GetOutput(), this->First);
    EXPECT_EQ(this->Reader.GetFileInnerTypeAsStrng(), "vtkPolyData");
  }
}

TEST_F(MutiVTKFilesReaderState, UnsupportedHeaderKeepsTheOutputButNotTheType)
{
  // Three header lines and no fourth, so detection fails on a file that does exist.
  this->Reader.SetFileName(this->Dir.write("three.vtk", Head));
  QtMessageCapture qt;
  EXPECT_FALSE(this->Reader.Update());
  EXPECT_EQ(this->Reader.GetOutput(), this->First);
  // The same pointer could still have been emptied; the 6 points of the first file show that its
  // data survived too.
  EXPECT_EQ(this->Reader.GetOutput()->GetNumberOfPoints(), 6);
  EXPECT_EQ(this->Reader.GetFileInnerTypeAsStrng(), "UNKNOWN");
}

// A header naming a supported type over a body VTK would crash on: the type line, then the
// refusal naming the file; output and type as they were.
TEST_F(MutiVTKFilesReaderState, MalformedBodyIsRefusedAndKeepsTheState)
{
  struct Bad
  {
    QByteArray body;
    // The keyword expected on stdout, which is printed before the body is refused.
    const char* type;
    const char* error;
  };
  // In the first case LINES declares 6 values and none follow. In the third, the row "1 4" is a
  // cell with one point, number 4, while POINTS 1 leaves 0 as the only valid number.
  const Bad cases[] = {
    { "DATASET POLYDATA\nLINES 5 6\n", "POLYDATA",
      "LINES: 6 values declared but the file ends after 0 (at the end of the file)" },
    { "DATASET STRUCTURED_GRID\nfield\n", "STRUCTURED_GRID",
      "file ends where the FIELD name is expected (at the end of the file)" },
    { "DATASET UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\nCELLS 1 2\n1 4\nCELL_TYPES 1\n1\n",
      "UNSTRUCTURED_GRID", "a cell refers to point 4 of 1 points (at the end of the file)" },
    // The first word of the fourth line names the type for the detection only; VTK's reader
    // needs DATASET there.
    { "SOMETHING UNSTRUCTURED_GRID\n", "UNSTRUCTURED_GRID",
      "expected DATASET, found 'SOMETHING' (line 4)" },
  };
  for (const Bad& bad : cases)
  {
    const QString path =
      this->Dir.write("bad.vtk", "# vtk DataFile Version 3.0\nt\nASCII\n" + bad.body);
    this->Reader.SetFileName(path);
    StdoutCapture out;
    EXPECT_FALSE(this->Reader.Update());
    EXPECT_EQ(out.lines(), QStringList({ QString("File type is ") + bad.type,
                             "Refused VTK file " + path + ": " + bad.error }));
    // Unlike an unsupported header, a refused body leaves the type string as well as the output
    // unchanged.
    EXPECT_EQ(this->Reader.GetOutput(), this->First);
    EXPECT_EQ(this->Reader.GetFileInnerTypeAsStrng(), "vtkPolyData");
  }
}

TEST_F(MutiVTKFilesReaderState, ASecondTypeReplacesTheOutput)
{
  // Differs from the first file in type, encoding and version at once, so nothing remembered from
  // the earlier read may leak into this one.
  const QString grid = this->Dir.filePath("grid.vtk");
  ASSERT_TRUE(
    nori::test::writeLegacy(nori::test::makeStructuredGrid(false), grid.toStdString(), true, 51));
  this->Reader.SetFileName(grid);
  StdoutCapture out;
  ASSERT_TRUE(this->Reader.Update());
  EXPECT_NE(this->Reader.GetOutput(), this->First);
  EXPECT_EQ(this->Reader.GetFileInnerTypeAsStrng(), "vtkStructuredGrid");
  EXPECT_EQ(this->Reader.GetOutput()->GetNumberOfCells(), 2);
}

TEST(MutiVTKFilesReader, UnicodePathsOpen)
{
  TempDir dir;
  // Mixes accented Latin, Chinese and Cyrillic letters with a space. toStdString gives UTF-8, so
  // the writer and the reader must agree on that encoding to reach the same file.
  const QString path = dir.filePath(QString::fromUtf8("Ünïcødé 数据 файл.vtk"));
  ASSERT_TRUE(nori::test::writeLegacy(
    nori::test::makeUnstructuredGrid(false), path.toStdString(), false, 42));
  MutiVTKFilesReader reader;
  reader.SetFileName(path);
  StdoutCapture out;
  ASSERT_TRUE(reader.Update());
  EXPECT_EQ(reader.GetFileInnerTypeAsStrng(), "vtkUnstructuredGrid");
  EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 6);
}

// A file whose name is not valid UTF-8 cannot be named by a QString's UTF-8 form: it counts as
// missing, without a crash or an exception.
TEST(MutiVTKFilesReader, NonUtf8FileNameIsReportedMissing)
{
  TempDir dir;
  // In UTF-8 the byte E9 opens a three-byte sequence, but a dot follows, so the name is invalid.
  // The dot also ends the hex escape, as it is no hex digit.
  const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.vtk";
  // Created through the POSIX call because it takes the raw bytes as they are.
  const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  MutiVTKFilesReader reader;
  // Decoding turns the bad byte into the replacement character U+FFFD, so the name encodes back to
  // different bytes and no such file exists.
  const QString name = QString::fromUtf8(raw);
  reader.SetFileName(name);
  StdoutCapture out;
  QtMessageCapture qt;
  EXPECT_FALSE(reader.Update());
  EXPECT_EQ(out.lines(), QStringList({ "File read fail!" }));
  EXPECT_EQ(reader.GetOutput(), nullptr);
}

TEST(MutiVTKFilesReader, UnreadableFileSaysOpenFailed)
{
  // Root ignores permission bits, so the file would open and the expectations below would fail.
  if (::geteuid() == 0)
  {
    GTEST_SKIP() << "root reads every file";
  }
  TempDir dir;
  const QString path = dir.write("locked.vtk", Head + "DATASET POLYDATA\n");
  ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0), 0);
  MutiVTKFilesReader reader;
  reader.SetFileName(path);
  QtMessageCapture qt;
  EXPECT_FALSE(reader.Update());
  EXPECT_EQ(qt.messages(), QStringList({ "Open file failed. File Name is  \"" + path + "\"" }));
  // A new reader's type is empty, so UNKNOWN here was set by the failed Update.
  EXPECT_EQ(reader.GetFileInnerTypeAsStrng(), "UNKNOWN");
}

TEST(MutiVTKFilesReader, NewReaderIsEmpty)
{
  MutiVTKFilesReader reader;
  EXPECT_EQ(reader.GetOutput(), nullptr);
  EXPECT_TRUE(reader.GetFileInnerTypeAsStrng().isEmpty());
  // Pins the numeric values, so that reordering the enumerators fails here.
  EXPECT_EQ(MutiVTKFilesReader::PolyData, 0);
  EXPECT_EQ(MutiVTKFilesReader::UnstructuredGrid, 1);
  EXPECT_EQ(MutiVTKFilesReader::StructuredGrid, 2);
  EXPECT_EQ(MutiVTKFilesReader::Unknown, 3);
}

// Copies share the readers: each holds its own reference, so either may go first, and
// assignment lets go of the readers the target held.
class MutiVTKFilesReaderCopies : public ::testing::Test
{
protected:
  void SetUp() override
  {
    this->PolyPath = this->Dir.filePath("poly.vtk");
    this->GridPath = this->Dir.filePath("grid.vtk");
    ASSERT_TRUE(nori::test::writeLegacy(
      nori::test::makePolyData(false), this->PolyPath.toStdString(), false, 42));
    ASSERT_TRUE(nori::test::writeLegacy(
      nori::test::makeUnstructuredGrid(false), this->GridPath.toStdString(), true, 51));
  }

  // An ASSERT leaves only the function it stands in: if the read fails, the test is marked as
  // failed but the caller carries on. It also requires the void return type.
  static void read(MutiVTKFilesReader& reader, const QString& path)
  {
    StdoutCapture quiet;
    reader.SetFileName(path);
    ASSERT_TRUE(reader.Update());
  }

  TempDir Dir;
  QString PolyPath;
  QString GridPath;
};

TEST_F(MutiVTKFilesReaderCopies, CopyOutlivesItsSource)
{
  // Held by pointer so that the source can be destroyed in the middle of the test.
  auto source = std::make_unique<MutiVTKFilesReader>();
  read(*source, this->PolyPath);
  MutiVTKFilesReader copy(*source);
  EXPECT_EQ(copy.GetOutput(), source->GetOutput());
  EXPECT_EQ(copy.GetFileInnerTypeAsStrng(), "vtkPolyData");
  // A weak pointer turns null when the object dies and does not keep it alive. A strong one would
  // add a holder and hide a missing reference in the copy.
  vtkWeakPointer<vtkPointSet> shared = copy.GetOutput();
  source.reset();
  ASSERT_NE(shared, nullptr) << "the copy's reader died with its source";
  EXPECT_EQ(copy.GetOutput()->GetNumberOfPoints(), 6);
  // The copy must also be able to read another type once its source is gone.
  read(copy, this->GridPath);
  EXPECT_EQ(copy.GetOutput()->GetNumberOfCells(), 6);
}

TEST_F(MutiVTKFilesReaderCopies, SourceOutlivesItsCopyAndSharesItsReaders)
{
  MutiVTKFilesReader source;
  read(source, this->PolyPath);
  vtkPointSet* polyOutput = source.GetOutput();
  {
    MutiVTKFilesReader copy(source);
    // Reading through the copy refills the poly-data reader the source also holds.
    const QString bigger = this->Dir.filePath("bigger.vtk");
    auto poly = nori::test::makePolyData(false);
    // Adds one point to the usual 6, so a count of 7 proves that the bigger file was read.
    poly->GetPoints()->InsertNextPoint(1, 2, 3);
    ASSERT_TRUE(nori::test::writeLegacy(poly, bigger.toStdString(), false, 42));
    read(copy, bigger);
    EXPECT_EQ(copy.GetOutput(), polyOutput);
  }
  EXPECT_EQ(source.GetOutput(), polyOutput);
  // The source never read the bigger file itself; it sees 7 points because its output is the
  // object the copy refilled.
  EXPECT_EQ(source.GetOutput()->GetNumberOfPoints(), 7);
  // The copy is gone by now, and its destruction must not have taken the source's readers with it.
  read(source, this->GridPath);
  EXPECT_EQ(source.GetFileInnerTypeAsStrng(), "vtkUnstructuredGrid");
}

TEST_F(MutiVTKFilesReaderCopies, AssignmentReleasesTheOldReaders)
{
  MutiVTKFilesReader target;
  read(target, this->PolyPath);
  vtkWeakPointer<vtkPointSet> oldOutput = target.GetOutput();
  MutiVTKFilesReader other;
  read(other, this->GridPath);
  target = other;
  // The target was the only holder of its poly-data reader, so the old output must die during the
  // assignment.
  EXPECT_EQ(oldOutput, nullptr) << "the target's old readers were not released";
  EXPECT_EQ(target.GetOutput(), other.GetOutput());
  EXPECT_EQ(target.GetFileInnerTypeAsStrng(), "vtkUnstructuredGrid");

  // Self-assignment keeps the readers alive.
  MutiVTKFilesReader& alias = target;
  // Going through a reference keeps compilers from warning about self-assignment. An operator that
  // released the old readers before taking new references would destroy the very ones it is about
  // to keep.
  target = alias;
  vtkWeakPointer<vtkPointSet> kept = target.GetOutput();
  ASSERT_NE(kept, nullptr);
  read(target, this->PolyPath);
  EXPECT_EQ(target.GetOutput()->GetNumberOfPoints(), 6);
}

// Without move operations of its own, a move copies: the moved-from reader stays usable.
TEST_F(MutiVTKFilesReaderCopies, MoveLeavesBothUsable)
{
  MutiVTKFilesReader source;
  read(source, this->PolyPath);
  MutiVTKFilesReader moved(std::move(source));
  EXPECT_EQ(moved.GetFileInnerTypeAsStrng(), "vtkPolyData");
  MutiVTKFilesReader assigned;
  assigned = std::move(moved);
  // The data has passed through a construction and an assignment and still has its 6 points.
  EXPECT_EQ(assigned.GetOutput()->GetNumberOfPoints(), 6);
  read(source, this->GridPath); // NOLINT(bugprone-use-after-move): a move is a copy here
  EXPECT_EQ(source.GetOutput()->GetNumberOfCells(), 6);
  // The type belongs to each object, so reading a grid through source does not change what
  // assigned reports.
  EXPECT_EQ(assigned.GetFileInnerTypeAsStrng(), "vtkPolyData");
}

TEST_F(MutiVTKFilesReaderCopies, AssignedCopiesDieInEitherOrder)
{
  auto first = std::make_unique<MutiVTKFilesReader>();
  auto second = std::make_unique<MutiVTKFilesReader>();
  read(*first, this->PolyPath);
  *second = *first;
  // Watches the shared output through both deletions: it must survive the first and be gone after
  // the second.
  vtkWeakPointer<vtkPointSet> output = first->GetOutput();
  first.reset();
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(second->GetOutput()->GetNumberOfPoints(), 6);
  second.reset();
  EXPECT_EQ(output, nullptr) << "the last holder did not release the readers";
}

} // namespace
