// Which first lines make a legacy VTK file: the library's one test, the legacy check and the
// dataset reader all follow VTK's legacy reader, which compares "# vtk DataFile Version" byte for
// byte.
#include "DatasetFileReader.h"
#include "LegacyVTKFileChecker.h"
#include "TempDir.h"

#include <QFile>

#include <vtkNew.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace
{

// One row of the table. Name becomes the gtest case name, so it must be unique and hold only
// letters, digits and underscores. Line is given without its line end, and Legacy is the single
// verdict asked of all four judges in the test.
struct FirstLine
{
  const char* Name;
  const char* Line;
  bool Legacy;
};

// gtest finds this by argument-dependent lookup, so a failure prints the row's name instead of the
// raw bytes of the struct.
void PrintTo(const FirstLine& f, std::ostream* os)
{
  *os << f.Name;
}

// The accepted rows vary only what follows the 22 characters up to "Version". The refused ones
// differ inside them: cut_short has 21 matching characters, and its 22nd byte is the line end.
const FirstLine firstLines[] = {
  { "as_written", "# vtk DataFile Version 4.2", true },
  { "old_version", "# vtk DataFile Version 2.0", true },
  { "no_space_before_the_number", "# vtk DataFile Version4.2", true },
  { "words_after_the_version", "# vtk DataFile Version 4.2 by hand", true },
  { "upper_case_vtk", "# VTK DataFile Version 4.2", false },
  { "lower_case", "# vtk datafile version 4.2", false },
  { "upper_case", "# VTK DATAFILE VERSION 4.2", false },
  { "space_before", " # vtk DataFile Version 4.2", false },
  { "no_space_after_the_hash", "#vtk DataFile Version 4.2", false },
  { "cut_short", "# vtk DataFile Versio", false },
};

class LegacyFirstLine : public ::testing::TestWithParam<FirstLine>
{
};

TEST_P(LegacyFirstLine, IsJudgedAsVTKJudgesIt)
{
  const FirstLine& f = GetParam();
  // The rest is a complete one-triangle grid (CELLS 1 4 is one count plus three ids), so only the
  // first line can decide the outcome.
  const std::string text = std::string(f.Line) +
                           "\ntriangle\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 3 float\n"
                           "0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\nCELL_TYPES 1\n5\n";
  EXPECT_EQ(nori::LegacyVTKFileChecker::LooksLikeLegacy(text.data(), text.size()), f.Legacy);

  nori::test::TempDir dir;
  const std::string path = dir.filePath("triangle.vtk").toStdString();
  {
    // The block closes the file, and so writes out its buffer, before the readers open the same
    // path.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  // VTK's own reader, the reference.
  vtkNew<vtkUnstructuredGridReader> vtk;
  vtk->SetFileName(path.c_str());
  EXPECT_EQ(vtk->IsFileUnstructuredGrid() == 1, f.Legacy);

  std::string error;
  EXPECT_EQ(nori::LegacyVTKFileChecker::Check(path, error), f.Legacy) << error;
  if (!f.Legacy)
  {
    EXPECT_NE(
      error.find("the first line must start with '# vtk DataFile Version'"), std::string::npos)
      << error;
  }
  nori::DatasetFileReader reader;
  reader.SetFileName(path);
  EXPECT_EQ(reader.Update(), f.Legacy) << reader.errorMessage();
  if (f.Legacy)
  {
    ASSERT_NE(reader.GetOutput(), nullptr);
    EXPECT_EQ(reader.GetOutput()->GetNumberOfCells(), 1);
    EXPECT_EQ(reader.GetFormat(), nori::DatasetFileReader::Format::Legacy);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, LegacyFirstLine, ::testing::ValuesIn(firstLines),
  [](const ::testing::TestParamInfo<FirstLine>& info) { return std::string(info.param.Name); });

TEST(LegacyFirstLine, ShortOrMissingBytesAreNotLegacy)
{
  const char* prefix = "# vtk DataFile Version";
  const std::size_t length = std::strlen(prefix);
  EXPECT_TRUE(nori::LegacyVTKFileChecker::LooksLikeLegacy(prefix, length));
  // Tries each length from 0 to 21 of the 22 bytes; one missing byte is enough for a no.
  // LooksLikeLegacy must respect the size given, as the text goes on behind it.
  for (std::size_t size = 0; size < length; ++size)
  {
    EXPECT_FALSE(nori::LegacyVTKFileChecker::LooksLikeLegacy(prefix, size)) << size;
  }
  EXPECT_FALSE(nori::LegacyVTKFileChecker::LooksLikeLegacy(nullptr, 0));
}

} // namespace
