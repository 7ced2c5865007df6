// OpenEmsFieldDump on the patch's frequency-domain dump shipped in data/solvers/patch/: the field
// it gives at a phase against openEMS's own phase snapshots of the same dump (NAME_f=F_p=NNN.vtr,
// written at phases k 360 / 21 degrees, NNN the whole degrees), and its refusals.
#include "OpenEmsFieldDump.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkXMLRectilinearGridReader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using nori::OpenEmsFieldDump;

namespace
{

std::string dumpFile(const std::string& tail)
{
  return std::string(NORI_SOURCE_DIR) + "/data/solvers/patch/Ef_f=2000000000.000000" + tail;
}

class OpenEmsPhaseSnapshot : public testing::TestWithParam<int>
{
};

// Snapshot k of openEMS holds the instantaneous field at phase k 360 / 21: the field the dump
// gives at that phase, point by point and component by component, to the float32 precision of
// the files (1e-5 of the largest component).
TEST_P(OpenEmsPhaseSnapshot, MatchesOpenEmsOwnSnapshot)
{
  const int k = GetParam();
  const double phase = k * 360.0 / 21.0;
  char tail[32];
  std::snprintf(tail, sizeof tail, "_p=%03d.vtr", static_cast<int>(phase));
  vtkNew<vtkXMLRectilinearGridReader> reader;
  reader->SetFileName(dumpFile(tail).c_str());
  reader->Update();
  vtkDataArray* snapshot = reader->GetOutput()->GetPointData()->GetArray("E-Field");
  ASSERT_NE(snapshot, nullptr) << tail;

  OpenEmsFieldDump dump;
  dump.setFileName(dumpFile("_arg.vtr"));
  ASSERT_TRUE(dump.update()) << dump.errorMessage();
  EXPECT_EQ(dump.arrayName(), "E-Field");
  EXPECT_DOUBLE_EQ(dump.frequency(), 2e9);
  vtkSmartPointer<vtkRectilinearGrid> field = dump.atPhase(phase);
  ASSERT_NE(field, nullptr);
  vtkDataArray* ours = field->GetPointData()->GetArray("E-Field");
  ASSERT_NE(ours, nullptr);
  ASSERT_EQ(ours->GetNumberOfTuples(), snapshot->GetNumberOfTuples());
  double largest = 0;
  double worst = 0;
  for (vtkIdType i = 0; i < snapshot->GetNumberOfTuples(); ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      largest = std::max(largest, std::fabs(snapshot->GetComponent(i, c)));
      worst = std::max(worst, std::fabs(ours->GetComponent(i, c) - snapshot->GetComponent(i, c)));
    }
  }
  EXPECT_GT(largest, 0.0);
  EXPECT_LT(worst, 1e-5 * largest) << "phase " << phase;
  // The geometry is the dump's.
  EXPECT_EQ(field->GetNumberOfPoints(), reader->GetOutput()->GetNumberOfPoints());
}

INSTANTIATE_TEST_SUITE_P(Phases, OpenEmsPhaseSnapshot, testing::Values(0, 1, 5, 10, 13, 20));

TEST(OpenEmsFieldDump, RefusalsNameTheFileAndKeepTheField)
{
  OpenEmsFieldDump dump;
  dump.setFileName(dumpFile("_abs.vtr"));
  ASSERT_TRUE(dump.update()) << dump.errorMessage();

  dump.setFileName("/tmp/field.vtr");
  EXPECT_FALSE(dump.update());
  EXPECT_EQ(dump.errorMessage(), "/tmp/field.vtr: not named NAME_f=F_abs.vtr or NAME_f=F_arg.vtr");

  nori::test::TempDir dir;
  const std::string lone = dir.filePath("Ef_f=1e9_abs.vtr").toStdString();
  dir.write("Ef_f=1e9_abs.vtr", "<VTKFile type=\"RectilinearGrid\"/>\n");
  dump.setFileName(lone);
  EXPECT_FALSE(dump.update());
  EXPECT_EQ(dump.errorMessage(), lone + ": not a field dump (one three-component point array on "
                                        "the grid)");

  const std::string noPartner = dir.filePath("Hf_f=1e9_arg.vtr").toStdString();
  dump.setFileName(noPartner);
  EXPECT_FALSE(dump.update());
  EXPECT_EQ(
    dump.errorMessage(), dir.filePath("Hf_f=1e9_abs.vtr").toStdString() + ": cannot open the file");

  // The earlier field is still there.
  EXPECT_NE(dump.atPhase(0), nullptr);
  EXPECT_EQ(OpenEmsFieldDump::partnerFile("/a/E_f=3e8_abs.vtr"), "/a/E_f=3e8_arg.vtr");
  EXPECT_EQ(OpenEmsFieldDump::partnerFile("E_f=3e8_p=000.vtr"), "");
}

} // namespace
