// SolverPatterns and NetworkFileReader on the solvers' outputs shipped in data/solvers/: which
// patterns and networks they hold, the levels they are given and the solver's own figures.
#include "SolverPatterns.h"
#include "NetworkFileReader.h"
#include "PatternMetrics.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <vtkAbstractArray.h>
#include <vtkNew.h>
#include <vtkTable.h>
#include <vtkVariant.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

using nori::SolverPatterns;

namespace
{

std::string solverFile(const std::string& name)
{
  return std::string(NORI_SOURCE_DIR) + "/data/solvers/" + name;
}

double peakPower(const SolverPatterns::Pattern& p)
{
  double peak = 0;
  for (size_t k = 0; k < p.eTheta.size(); ++k)
  {
    peak = std::max(peak, std::norm(p.eTheta[k]) + std::norm(p.ePhi[k]));
  }
  return peak;
}

// NEC's directivity figure is its peak gain over its average power gain (0.99889 printed for the
// dipole, averaged over 4 pi); the Yagi's average covers less than the sphere, so it has none.
TEST(SolverPatterns, NecPatternsAndTheirStatedDirectivity)
{
  SolverPatterns dipole;
  ASSERT_TRUE(dipole.read(solverFile("dipole.out"))) << dipole.errorMessage();
  ASSERT_EQ(dipole.patterns().size(), 1u);
  const SolverPatterns::Pattern& p = dipole.patterns()[0];
  EXPECT_EQ(p.label, "300 MHz");
  EXPECT_EQ(p.levels, "dBi of power gain");
  ASSERT_TRUE(p.statedDirectivityDbi.has_value());
  EXPECT_EQ(p.statedBy, "NEC average power gain");
  // The printed peak 2.14 dB (rounded to 0.01) over the printed 0.99889.
  EXPECT_NEAR(*p.statedDirectivityDbi, 2.14 - 10 * std::log10(0.99889), 0.006);

  SolverPatterns yagi;
  ASSERT_TRUE(yagi.read(solverFile("yagi.out"))) << yagi.errorMessage();
  ASSERT_EQ(yagi.patterns().size(), 5u);
  EXPECT_FALSE(yagi.patterns()[0].statedDirectivityDbi.has_value());
  ASSERT_TRUE(yagi.find(3.1e8).has_value());
  EXPECT_EQ(*yagi.find(3.1e8), 3u);
  EXPECT_FALSE(yagi.find(3.05e8).has_value());
}

// openEMS's field is scaled to the directivity: its peak power is 10^(D / 10) of the directivity
// PatternMetrics integrates, and Dmax is carried as openEMS states it.
TEST(SolverPatterns, OpenEmsLevelsAreDirectivity)
{
  SolverPatterns patch;
  ASSERT_TRUE(patch.read(solverFile("patch/nf2ff.h5"))) << patch.errorMessage();
  ASSERT_EQ(patch.patterns().size(), 2u);
  for (size_t k = 0; k < 2; ++k)
  {
    const SolverPatterns::Pattern& p = patch.patterns()[k];
    EXPECT_EQ(p.levels, "dBi of directivity");
    EXPECT_EQ(p.statedBy, "openEMS Dmax");
    nori::PatternMetrics metrics;
    ASSERT_TRUE(patch.setMetrics(k, metrics));
    ASSERT_TRUE(metrics.update());
    ASSERT_TRUE(metrics.getDirectivityDbi().has_value());
    EXPECT_NEAR(metrics.getPeak().db, *metrics.getDirectivityDbi(), 1e-9);
    EXPECT_NEAR(10 * std::log10(peakPower(p)), *metrics.getDirectivityDbi(), 0.01);
  }
  EXPECT_NEAR(*patch.patterns()[0].statedDirectivityDbi, 10 * std::log10(3.97683059), 1e-6);
}

// The pattern table: column 0 theta, then Gain=phi columns of the linear power at each sample.
TEST(SolverPatterns, PatternTableHoldsTheLinearPower)
{
  SolverPatterns dipole;
  ASSERT_TRUE(dipole.read(solverFile("dipole.out")));
  const SolverPatterns::Pattern& p = dipole.patterns()[0];
  vtkNew<vtkTable> table;
  dipole.patternTable(0, table);
  ASSERT_EQ(table->GetNumberOfColumns(), static_cast<vtkIdType>(1 + p.phi.size()));
  ASSERT_EQ(table->GetNumberOfRows(), static_cast<vtkIdType>(p.theta.size()));
  EXPECT_STREQ(table->GetColumnName(0), "Theta");
  EXPECT_STREQ(table->GetColumnName(1), "Gain=0");
  EXPECT_STREQ(table->GetColumnName(73), "Gain=360");
  // Theta 90, phi 0: NEC's printed 2.14 dB.
  EXPECT_NEAR(10 * std::log10(table->GetValue(18, 1).ToDouble()), 2.14, 0.006);

  nori::test::TempDir dir;
  const std::string csv = dir.filePath("dipole.csv").toStdString();
  std::string error;
  ASSERT_TRUE(dipole.writePatternTable(0, csv, error)) << error;
  nori::PatternMetrics metrics;
  ASSERT_TRUE(metrics.readPatternFile(QString::fromStdString(csv)));
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(metrics.getPeak().db, 2.14, 0.006);
  EXPECT_FALSE(dipole.writePatternTable(1, csv, error));
}

TEST(SolverPatterns, OtherKindsAreRefused)
{
  SolverPatterns patterns;
  ASSERT_TRUE(patterns.read(solverFile("dipole.out")));
  const std::string table = std::string(NORI_SOURCE_DIR) + "/data/pattern_patch.csv";
  EXPECT_FALSE(patterns.read(table));
  EXPECT_EQ(patterns.errorMessage(),
    table + " is a pattern file, not a NEC-2 output or an openEMS far field");
  EXPECT_EQ(patterns.patterns().size(), 1u);
}

// The networks the solvers' outputs hold: NEC's printed input impedances and an openEMS port,
// each a one-port against the chosen reference.
TEST(NetworkFileReader, SolverImpedancesAgainstTheReference)
{
  nori::NetworkFileReader reader;
  reader.setFileName(solverFile("dipole.out"));
  reader.setReference(75);
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  const std::complex<double> z(74.617, 10.967);
  ASSERT_EQ(reader.network().frequencyCount(), 1u);
  EXPECT_EQ(reader.network().references()[0], std::complex<double>(75, 0));
  EXPECT_NEAR(std::abs(reader.network().s(0, 0, 0) - (z - 75.0) / (z + 75.0)), 0, 1e-12);

  reader.setFileName(solverFile("patch/nf2ff.h5"));
  EXPECT_FALSE(reader.update());
  EXPECT_EQ(reader.errorMessage(),
    solverFile("patch/nf2ff.h5") + " is a farfield file, not a network parameter file");
  EXPECT_EQ(reader.network().frequencyCount(), 1u);
}

} // namespace
