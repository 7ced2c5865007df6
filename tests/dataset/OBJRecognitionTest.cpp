// OBJ files with lines VTK's OBJ reader does not know ("$" lines, free-form geometry, other
// words): VTK passes over them, and so do the library's recognition and check.
#include "DatasetFileReader.h"
#include "MeshFileChecker.h"
#include "TempDir.h"

#include <QFile>

#include <vtkDataSet.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

// One row of the table that drives ObjLines: the same bytes go to the recognition in memory and,
// written to disk, to the dataset reader, and Obj is the answer expected of both.
struct ObjText
{
  const char* Name;
  std::string Text;
  bool Obj;
};

// GoogleTest finds this overload by argument type and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const ObjText& t, std::ostream* os)
{
  *os << t.Name;
}

const std::string Triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Triangle must stay defined above this table, since dynamic initialisation within a file runs in
// order of definition. The binary row gives its length, 4 lines of 8 bytes plus 3 bytes = 35,
// because a string built from the bare literal would end at the NUL.
const ObjText objTexts[] = {
  { "plain", Triangle, true },
  { "dollar_line_first", "$ exported by the solver\n" + Triangle, true },
  { "dollar_lines_between", "v 0 0 0\n$\nv 1 0 0\n$units mm\nv 0 1 0\nf 1 2 3\n", true },
  { "comments_and_dollars", "# part\n$ a\n$ b\n$ c\n$ d\n" + Triangle, true },
  { "free_form_geometry", "vp 0.5 0.5\ncstype bspline\ndeg 3\n" + Triangle, true },
  { "crlf_lines", "$ a\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", true },
  { "no_statement", "hello world\n$ nothing here\n", false },
  { "binary", std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n\0\x01\x02", 35), false },
};

class ObjLines : public ::testing::TestWithParam<ObjText>
{
};

TEST_P(ObjLines, AreJudgedAsVTKReadsThem)
{
  const ObjText& t = GetParam();
  EXPECT_EQ(nori::MeshFileChecker::LooksLikeOBJ(t.Text.data(), t.Text.size()), t.Obj);
  nori::test::TempDir dir;
  const std::string path = dir.filePath("part.obj").toStdString();
  {
    // The enclosing block destroys the QFile, which flushes and closes it before the reader opens
    // the path.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(t.Text.data(), static_cast<qint64>(t.Text.size()));
  }
  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  // An ASSERT, so that a wrong result ends the test before the output is looked at.
  ASSERT_EQ(reader.Update(), t.Obj) << reader.errorMessage();
  if (t.Obj)
  {
    std::string error;
    EXPECT_TRUE(nori::MeshFileChecker::CheckOBJ(t.Text.data(), t.Text.size(), error)) << error;
    EXPECT_EQ(reader.GetFormat(), nori::DatasetFileReader::Format::OBJ);
    ASSERT_NE(reader.GetOutput(), nullptr);
    EXPECT_EQ(reader.GetOutput()->GetNumberOfPoints(), 3);
    EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 1);
  }
  else
  {
    EXPECT_NE(
      reader.errorMessage().find("not a VTK dataset, STL, PLY or OBJ file"), std::string::npos)
      << reader.errorMessage();
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Texts, ObjLines, ::testing::ValuesIn(objTexts),
  [](const ::testing::TestParamInfo<ObjText>& info) { return std::string(info.param.Name); });

// An unknown line does not hide a face naming a vertex that is not there.
TEST(ObjLines, AFaceBeyondTheVerticesIsStillRefused)
{
  const std::string text = "$ solver\nv 0 0 0\nv 1 0 0\n$ more\nf 1 2 3\n";
  // Recognition accepts the text although the face names vertex 3 of 2; only the check below
  // resolves indices.
  ASSERT_TRUE(nori::MeshFileChecker::LooksLikeOBJ(text.data(), text.size()));
  std::string error;
  EXPECT_FALSE(nori::MeshFileChecker::CheckOBJ(text.data(), text.size(), error));
  EXPECT_NE(error.find("names '3', which is not defined"), std::string::npos) << error;
}

} // namespace
