/*
 * Checks that STLFileChecker accepts or refuses STL bytes with the expected error text, and that
 * VTK's reader survives what it accepts. A table of small named files feeds both the verdict test,
 * which tries each one from memory and from disk, and a test that loads the accepted ones in VTK.
 * Other tests use files written by VTK, seeded mutations of such files, and a file whose triangle
 * count is far too large. Each VTK read runs through runInChild, so a crash comes back as a text
 * to compare or record.
 */
#include "STLFileChecker.h"

#include "DatasetFixtures.h"
#include "TempDir.h"

#include <vtkPolyData.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

using nori::STLFileChecker;

namespace
{

QByteArray facet(const char* vertexText = "1 0 0")
{
  return QByteArray("facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex ") + vertexText +
         "\n  vertex 0 1 0\n endloop\nendfacet\n";
}

void appendFloat(QByteArray& bytes, float value)
{
  // Copying the bit pattern keeps NaN and infinity exactly as given, which the non-finite cases
  // depend on.
  char raw[4];
  std::memcpy(raw, &value, 4); // STL is little endian, as this machine
  bytes.append(raw, 4);
}

// A binary STL with HEADER (padded to 80 bytes), a count of CLAIMED and TRIANGLES real ones.
QByteArray binarySTL(
  const QByteArray& header, quint32 claimed, int triangles, float coordinate = 0.5f)
{
  // A longer header is cut and a shorter one filled with zero bytes, so the count always starts at
  // offset 80.
  QByteArray bytes = header.left(80);
  bytes.append(QByteArray(80 - bytes.size(), '\0'));
  // The count goes out lowest byte first. It is independent of the number of triangles written
  // below, which is how the lying and truncated files are made.
  const char count[4] = { static_cast<char>(claimed & 0xff), static_cast<char>(claimed >> 8 & 0xff),
    static_cast<char>(claimed >> 16 & 0xff), static_cast<char>(claimed >> 24 & 0xff) };
  bytes.append(count, 4);
  // Each triangle adds 12 floats and two more bytes, 50 in all. One triangle gives 84 + 50 = 134
  // bytes and two give 184.
  for (int t = 0; t < triangles; ++t)
  {
    for (int i = 0; i < 3; ++i)
    {
      appendFloat(bytes, 0.0f);
    }
    for (int i = 0; i < 9; ++i)
    {
      // Every vertex is (0, 1, 2) except that index 4, the y of the second one, takes the given
      // coordinate. By default the second vertex is therefore (0, 0.5, 2).
      appendFloat(bytes, i == 4 ? coordinate : static_cast<float>(i % 3));
    }
    // The two-byte attribute field that closes each binary STL triangle.
    bytes.append(2, '\0');
  }
  return bytes;
}

// Passes the length explicitly, because binary cases contain zero bytes that would end a C string
// early.
bool checkBytes(const QByteArray& bytes, std::string& error)
{
  return STLFileChecker::CheckBuffer(bytes.constData(), bytes.size(), error);
}

// The parameter selects the format: true for binary, false for ASCII.
class WrittenByVtk : public ::testing::TestWithParam<bool>
{
};

TEST_P(WrittenByVtk, IsAcceptedFromFileAndFromMemory)
{
  nori::test::TempDir dir;
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(12);
  sphere->SetPhiResolution(8);
  const std::string path = dir.filePath("sphere.stl").toStdString();
  vtkNew<vtkSTLWriter> writer;
  writer->SetInputConnection(sphere->GetOutputPort());
  writer->SetFileName(path.c_str());
  writer->SetHeader("sphere written by the tests");
  if (GetParam())
  {
    writer->SetFileTypeToBinary();
  }
  else
  {
    writer->SetFileTypeToASCII();
  }
  ASSERT_EQ(writer->Write(), 1);
  std::string error;
  EXPECT_TRUE(STLFileChecker::Check(path, error)) << error;
  // The bytes are read back from the same file, so the path-based and the memory-based check judge
  // identical input.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(checkBytes(file.readAll(), error)) << error;
}

INSTANTIATE_TEST_SUITE_P(AsciiAndBinary, WrittenByVtk, ::testing::Bool(),
  [](const ::testing::TestParamInfo<bool>& info)
  { return std::string(info.param ? "Binary" : "Ascii"); });

// The error is the complete expected text, compared for equality, and is empty for accepted cases.
struct Case
{
  const char* name;
  QByteArray bytes;
  bool accepted;
  const char* error;
};

// The test framework finds this overload through the argument type and prints the name in place of
// the raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
  *os << c.name;
}

std::vector<Case> cases()
{
  const QByteArray latin1Name = "solid " + QByteArray(30, '\xe9') + "\n";
  // The sizes in the binary messages follow from 84 + 50 * n: the truncated case has two
  // triangles, 184 bytes, but claims three, which need 234. In the overflow case 1e39 is a valid
  // number but exceeds the largest float, about 3.4e38, so it is reported as non-finite and not as
  // malformed.
  std::vector<Case> list = {
    { "AsciiOneFacet", "solid part\n" + facet() + "endsolid part\n", true, "" },
    { "AsciiNoFacets", "solid empty\nendsolid empty\n", true, "" },
    { "AsciiUpperCaseTwoSolids",
      "SOLID a\n" + facet().toUpper() + "ENDSOLID a\nsolid b\n" + facet() + "endsolid b\n", true,
      "" },
    { "AsciiCrLf", QByteArray("solid part\n" + facet() + "endsolid part\n").replace("\n", "\r\n"),
      true, "" },
    { "BinaryOneTriangle", binarySTL("binary part", 1, 1), true, "" },
    { "BinaryNoTriangles", binarySTL("", 0, 0), true, "" },
    // A binary header may start with "solid": the bytes after it decide.
    { "BinaryHeaderStartingWithSolid", binarySTL("solid but binary", 2, 2), true, "" },
    { "Empty", "", false, "file is empty" },
    { "BinaryCountLies", binarySTL("liar", 0x7FFFFFFF, 1), false,
      "binary STL of 134 bytes claims 2147483647 triangles, which need 107374182434 bytes" },
    { "BinaryTruncated", binarySTL("cut", 3, 2), false,
      "binary STL of 184 bytes claims 3 triangles, which need 234 bytes" },
    { "BinaryTrailingBytes", binarySTL("long", 1, 2), false,
      "binary STL of 184 bytes claims 1 triangles, which need 134 bytes" },
    { "BinaryShorterThanHeader", QByteArray(40, '\x01'), false,
      "binary STL of 40 bytes is shorter than its 84-byte header" },
    { "BinaryNanVertex", binarySTL("nan", 1, 1, std::numeric_limits<float>::quiet_NaN()), false,
      "binary STL: non-finite vertex coordinate in triangle 0" },
    { "BinaryInfiniteVertex", binarySTL("inf", 1, 1, std::numeric_limits<float>::infinity()), false,
      "binary STL: non-finite vertex coordinate in triangle 0" },
    { "AsciiNanVertex", "solid part\n" + facet("nan 0 0") + "endsolid part\n", false,
      "ASCII STL: non-finite vertex coordinate (line 5)" },
    { "AsciiFloatOverflow", "solid part\n" + facet("1 1e39 0") + "endsolid part\n", false,
      "ASCII STL: non-finite vertex coordinate (line 5)" },
    { "AsciiNotANumber", "solid part\n" + facet("1 x 0") + "endsolid part\n", false,
      "ASCII STL: 'x' is not a number (line 5)" },
    { "AsciiTwoVertices",
      "solid p\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\n"
      "endsolid p\n",
      false, "ASCII STL: expected 'vertex', found 'endloop' (line 6)" },
    { "AsciiWithoutEndsolid", "solid part\n" + facet(), false,
      "ASCII STL: file ends without 'endsolid' (at the end of the file)" },
    { "AsciiGarbageAfterEnd", "solid part\n" + facet() + "endsolid part\nrubbish\n", false,
      "ASCII STL: unexpected 'rubbish' after 'endsolid' (line 10)" },
    { "TextThatIsNotStl", "hello, this is a plain text file\n", false,
      "ASCII STL: does not start with 'solid' (line 1)" },
    { "SolidWordOnly", "solid\n", false,
      "ASCII STL: file ends without 'endsolid' (at the end of the file)" },
    // VTK takes this for binary: 30 of its first bytes are not ASCII.
    { "AsciiLatin1Name", latin1Name + facet() + "endsolid\n", false,
      "ASCII STL with non-ASCII characters near its start would be misread as binary" },
  };
  // A binary file made only of printable bytes: VTK would parse it as ASCII.
  QByteArray printable = binarySTL("solid " + QByteArray(74, 'A'), 1, 0);
  // Added by hand because the triangles binarySTL writes are not made of letters. The total is
  // again 134 bytes, matching the claimed single triangle, and the letters read as finite floats
  // of about 12.08. Size and coordinates are thus in order, leaving the text-like start as the
  // ground for refusal.
  printable.append(QByteArray(50, 'A'));
  list.push_back({ "BinaryThatLooksLikeText", printable, false,
    "binary STL whose start looks like text would be misread as ASCII" });
  return list;
}

class Checked : public ::testing::TestWithParam<Case>
{
};

TEST_P(Checked, GivesTheExpectedVerdict)
{
  const Case& c = GetParam();
  std::string error;
  EXPECT_EQ(checkBytes(c.bytes, error), c.accepted) << error;
  EXPECT_EQ(error, c.error);

  // From a file, with VTK's own text-or-binary decision, the verdict is the same.
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("case.stl", c.bytes);
  // A separate string that starts empty, so a message left by the check from memory cannot pass
  // for one from the file check.
  std::string fileError;
  EXPECT_EQ(STLFileChecker::Check(path, fileError), c.accepted);
  EXPECT_EQ(fileError, c.error);
}

// The names become part of the test names, so each must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, Checked, ::testing::ValuesIn(cases()),
  [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every accepted case reads in VTK to the triangles it holds (run in a child, so a checker
// fault cannot crash the test process).
TEST(STLFileChecker, AcceptedFilesReadInVtk)
{
  nori::test::TempDir dir;
  for (const Case& c : cases())
  {
    if (!c.accepted)
    {
      continue;
    }
    const std::string path = dir.writeStd(QString(c.name) + ".stl", c.bytes);
    // The child is a copy of this process, so it can use the path captured by reference. The
    // outcome "exit 0" means that the body returned; an abort would come back as a signal number
    // and a hang as a timeout.
    const std::string outcome = nori::test::runInChild(
      [&]()
      {
        vtkNew<vtkSTLReader> reader;
        reader->SetFileName(path.c_str());
        reader->Update();
      });
    EXPECT_EQ(outcome, "exit 0") << c.name;
  }
}

// Deterministic mutations of written files (a byte changed, a number replaced, a line dropped or
// doubled): every mutant the checker accepts is read by VTK without a crash, in a child.
TEST(STLFileChecker, MutantsAreRefusedOrSafe)
{
  nori::test::TempDir dir;
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(6);
  sphere->SetPhiResolution(4);
  // The seed is fixed and the standard defines the sequence of this generator, so the same input
  // files give the same mutants on every run. Taking remainders avoids the standard distributions,
  // whose results differ between libraries.
  std::mt19937 random(1222u);
  const char* const numbers[] = { "0", "1", "-1", "3", "255", "2147483647", "4294967295", "1e39",
    "nan", "inf" };
  for (bool binary : { false, true })
  {
    const std::string path = dir.filePath("sphere.stl").toStdString();
    vtkNew<vtkSTLWriter> writer;
    writer->SetInputConnection(sphere->GetOutputPort());
    writer->SetFileName(path.c_str());
    // A new writer defaults to ASCII, so only the binary round has to set the type.
    if (binary)
    {
      writer->SetFileTypeToBinary();
    }
    ASSERT_EQ(writer->Write(), 1);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    std::vector<QByteArray> accepted;
    for (int m = 0; m < 600; ++m)
    {
      QByteArray mutant = whole;
      const int at = static_cast<int>(random() % mutant.size());
      // The three kinds take turns, 200 of each per format, and every mutant starts from the
      // untouched file so that changes do not pile up.
      if (m % 3 == 0)
      {
        // The random value may equal the old one, in which case the mutant is simply the original
        // file.
        mutant[at] = static_cast<char>(random() % 256);
      }
      else if (m % 3 == 1)
      {
        // Replaces from the chosen position to the next space or newline, which is often just the
        // tail of a number: in 0.5 with the position on the 5, the entry 255 gives 0.255. If the
        // position is itself a space or newline, nothing is removed and the number is inserted
        // there.
        int end = at;
        while (end < mutant.size() && mutant[end] != ' ' && mutant[end] != '\n')
        {
          ++end;
        }
        mutant.replace(at, end - at, numbers[random() % std::size(numbers)]);
      }
      else
      {
        // On the first line lastIndexOf gives -1, so the start becomes 0; with no newline ahead,
        // the rest of the data goes. If the position is itself a newline, start is one past it and
        // the length comes to 0, so the mutant stays unchanged.
        const int start = mutant.lastIndexOf('\n', at) + 1;
        const int end = mutant.indexOf('\n', at);
        mutant.remove(start, (end < 0 ? mutant.size() : end + 1) - start);
      }
      std::string error;
      if (checkBytes(mutant, error))
      {
        accepted.push_back(mutant);
      }
      else
      {
        // A refusal must give a reason, whatever the mutation was.
        EXPECT_FALSE(error.empty());
      }
    }
    const std::string mutantPath = dir.filePath("mutant.stl").toStdString();
    // One child reads all accepted mutants of a format, which saves a fork for each. A crash on
    // one of them ends the loop and shows in the outcome.
    const std::string outcome = nori::test::runInChild(
      [&]()
      {
        for (const QByteArray& mutant : accepted)
        {
          // The unnamed stream is destroyed at the end of this statement, which flushes and closes
          // the file before the reader opens it.
          std::ofstream(mutantPath, std::ios::binary | std::ios::trunc)
            .write(mutant.constData(), mutant.size());
          // A new reader for each mutant is needed because the path stays the same: an existing
          // reader would see no change in its settings and would not read again.
          vtkNew<vtkSTLReader> reader;
          reader->SetFileName(mutantPath.c_str());
          reader->Update();
        }
      });
    EXPECT_EQ(outcome, "exit 0") << (binary ? "binary" : "ASCII") << ", " << accepted.size()
                                 << " accepted mutants";
  }
}

// The 134-byte file that aborts VTK's reader: the abort is shown in a child process for the
// record, and the checker refuses the file.
TEST(STLFileChecker, RefusesTheCountThatAbortsVtk)
{
  nori::test::TempDir dir;
  const std::string path = dir.writeStd("liar.stl", binarySTL("liar", 0x7FFFFFFF, 1));
  std::string error;
  EXPECT_FALSE(STLFileChecker::Check(path, error));
  // The outcome is recorded and printed but not compared, so the test result rests on the
  // checker's refusal and not on how VTK ends.
  const std::string raw = nori::test::runInChild(
    [&]()
    {
      vtkNew<vtkSTLReader> reader;
      reader->SetFileName(path.c_str());
      reader->Update();
    });
  ::testing::Test::RecordProperty("vtk", raw);
  std::cout << "VTK's own reader ended with " << raw << std::endl;
}

TEST(STLFileChecker, MissingFileIsRefused)
{
  nori::test::TempDir dir;
  std::string error;
  // The folder exists but nothing was written under this name, so the failure comes from opening
  // the file and not from its content.
  EXPECT_FALSE(STLFileChecker::Check(dir.filePath("none.stl").toStdString(), error));
  EXPECT_EQ(error, "cannot be opened");
}

TEST(STLFileChecker, RefusalMessageNamesTheFile)
{
  // Only the text is built here, so the path need not exist.
  EXPECT_EQ(STLFileChecker::RefusalMessage("/p/a.stl", "file is empty"),
    "Refused STL file /p/a.stl: file is empty");
}

} // namespace
