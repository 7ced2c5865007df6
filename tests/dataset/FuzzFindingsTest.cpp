// Every file the fuzzers found to break a reader (tests/data/dataset/fuzz-legacy and fuzz-stl),
// replayed through the library's readers. A file that crashed the process must now either be
// refused by the pre-check, with the refusal as the reader's last line on standard output and
// false from the update, or be read without a crash; a reader never reports success on a file the
// pre-check refuses.
#include "LegacyVTKFileChecker.h"
#include "MutiVTKFilesReader.h"
#include "OutputCapture.h"
#include "PolyDataReader.h"
#include "STLActorGenerator.h"
#include "STLFileChecker.h"
#include "UnstructuredGridReader.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace
{

using nori::test::StdoutCapture;

std::vector<std::string> findingsIn(const char* folder)
{
  std::vector<std::string> files;
  const QDir dir(QString(NORI_TEST_DATA_DIR) + "/dataset/" + folder);
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
  {
    files.push_back(dir.filePath(name).toStdString());
  }
  return files;
}

std::string fileLabel(const ::testing::TestParamInfo<std::string>& info)
{
  std::string label = QDir(QString::fromStdString(info.param)).dirName().toStdString();
  for (char& c : label)
  {
    if (!std::isalnum(static_cast<unsigned char>(c)))
    {
      c = '_';
    }
  }
  return label;
}

// Runs UPDATE with standard output captured; on a refused file it must return false and end with
// the refusal line.
void expectVerdictHonoured(const std::string& path, bool accepted, const std::string& refusal,
  const std::function<bool()>& update, const char* reader)
{
  SCOPED_TRACE(reader);
  bool read = false;
  QStringList lines;
  {
    StdoutCapture capture;
    read = update();
    lines = capture.lines();
  }
  if (accepted)
  {
    return;
  }
  EXPECT_FALSE(read) << path;
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.last().toStdString(), refusal);
}

class LegacyFinding : public ::testing::TestWithParam<std::string>
{
};

TEST_P(LegacyFinding, IsRefusedOrReadWithoutCrash)
{
  const std::string path = GetParam();
  std::string error;
  const bool accepted = nori::LegacyVTKFileChecker::Check(path, error);
  const std::string refusal = nori::LegacyVTKFileChecker::RefusalMessage(path, error);
  if (!accepted)
  {
    EXPECT_FALSE(error.empty());
  }
  const QString name = QString::fromStdString(path);

  nori::MutiVTKFilesReader multi;
  multi.SetFileName(name);
  expectVerdictHonoured(
    path, accepted, refusal, [&] { return multi.Update(); }, "MutiVTKFilesReader");

  nori::PolyDataReader poly;
  poly.SetFileName(name);
  expectVerdictHonoured(
    path, accepted, refusal, [&] { return poly.Updata(); }, "PolyDataReader");

  nori::UnstructuredGridReader grid;
  grid.SetFileName(name);
  expectVerdictHonoured(
    path, accepted, refusal, [&] { return grid.Update(); }, "UnstructuredGridReader");
}

INSTANTIATE_TEST_SUITE_P(
  Fuzz, LegacyFinding, ::testing::ValuesIn(findingsIn("fuzz-legacy")), fileLabel);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LegacyFinding);

class STLFinding : public ::testing::TestWithParam<std::string>
{
};

TEST_P(STLFinding, IsRefusedOrReadWithoutCrash)
{
  const std::string path = GetParam();
  std::string error;
  const bool accepted = nori::STLFileChecker::Check(path, error);
  nori::STLActorGenerator generator;
  generator.SetFilePath(QString::fromStdString(path));
  expectVerdictHonoured(
    path, accepted, nori::STLFileChecker::RefusalMessage(path, error),
    [&] { return generator.Update(); }, "STLActorGenerator");
}

INSTANTIATE_TEST_SUITE_P(Fuzz, STLFinding, ::testing::ValuesIn(findingsIn("fuzz-stl")), fileLabel);
// No STL crasher has been found so far; the folder keeps the place for the first one.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(STLFinding);

// The known structured-grid finding is a valid file: VTK's structured-grid reader scans every
// token for one starting with "field" and dereferences a failed field read. It must be refused.
TEST(LegacyFindingVerdict, ArrayNamedLikeAFieldBlockIsRefusedForStructuredGrids)
{
  const std::string path = std::string(NORI_TEST_DATA_DIR) +
                           "/dataset/fuzz-legacy/structured-grid-scalars-named-fieldStrength.vtk";
  std::string error;
  EXPECT_FALSE(nori::LegacyVTKFileChecker::Check(path, error));
  EXPECT_FALSE(error.empty());
}

} // namespace
