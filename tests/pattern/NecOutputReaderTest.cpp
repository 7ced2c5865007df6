// NecOutputReader on the NEC-2 outputs shipped in data/solvers/ (written by scripts/simulate with
// nec2c) and on small hand-made outputs. The figures compared are NEC's own printed columns, its
// average power gain and input parameters, and the half-wave dipole of the textbook.
#include "NecOutputReader.h"
#include "OnePortNetwork.h"
#include "PatternMetrics.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

using nori::NecOutputReader;
using nori::PatternMetrics;

namespace
{

std::string solverFile(const std::string& name)
{
  return std::string(NORI_SOURCE_DIR) + "/data/solvers/" + name;
}

std::string readAll(const std::string& path)
{
  return nori::test::readFileBytes(path);
}

double dB(double x)
{
  return 10.0 * std::log10(x);
}

const NecOutputReader::Pattern& onlyPattern(const NecOutputReader& reader)
{
  return reader.frequencies().at(0).patterns.at(0);
}

// The row of (THETA, PHI) in a pattern's layout.
size_t at(const NecOutputReader::Pattern& p, double theta, double phi)
{
  const size_t i =
    static_cast<size_t>(std::find(p.theta.begin(), p.theta.end(), theta) - p.theta.begin());
  const size_t j = static_cast<size_t>(std::find(p.phi.begin(), p.phi.end(), phi) - p.phi.begin());
  EXPECT_LT(i, p.theta.size()) << theta;
  EXPECT_LT(j, p.phi.size()) << phi;
  return i * p.phi.size() + j;
}

bool loadMetrics(const NecOutputReader::Pattern& p, PatternMetrics& metrics)
{
  return metrics.setFieldSamples(p.theta, p.phi, p.eTheta, p.ePhi) && metrics.update();
}

// What an accepted read must hold whatever the file: every pattern a full grid of finite values.
void expectConsistent(const NecOutputReader& reader)
{
  ASSERT_FALSE(reader.frequencies().empty());
  for (const auto& f : reader.frequencies())
  {
    EXPECT_TRUE(f.hertz > 0 && std::isfinite(f.hertz));
    for (const auto& p : f.patterns)
    {
      const size_t n = p.theta.size() * p.phi.size();
      ASSERT_GT(n, 0u);
      ASSERT_EQ(p.eTheta.size(), n);
      ASSERT_EQ(p.ePhi.size(), n);
      ASSERT_EQ(p.totalDb.size(), n);
      ASSERT_EQ(p.sense.size(), n);
      EXPECT_TRUE(std::is_sorted(p.theta.begin(), p.theta.end()));
      EXPECT_TRUE(std::is_sorted(p.phi.begin(), p.phi.end()));
      for (size_t k = 0; k < n; ++k)
      {
        ASSERT_TRUE(std::isfinite(std::norm(p.eTheta[k]) + std::norm(p.ePhi[k])));
      }
    }
  }
}

TEST(NecOutputReader, DipoleInputParametersAndNetwork)
{
  NecOutputReader reader;
  reader.setFileName(solverFile("dipole.out"));
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  EXPECT_TRUE(reader.errorMessage().empty());
  ASSERT_EQ(reader.frequencies().size(), 1u);
  const auto& f = reader.frequencies()[0];
  EXPECT_DOUBLE_EQ(f.hertz, 300e6);
  ASSERT_EQ(f.sources.size(), 1u);
  // NEC's printed row: tag 1, segment 11, 1 V, 74.617 + j10.967 ohms, 6.5592 mW.
  EXPECT_EQ(f.sources[0].tag, 1);
  EXPECT_EQ(f.sources[0].segment, 11);
  EXPECT_EQ(f.sources[0].voltage, std::complex<double>(1.0, 0.0));
  EXPECT_EQ(f.sources[0].impedance, std::complex<double>(74.617, 10.967));
  EXPECT_EQ(f.sources[0].current, std::complex<double>(1.3118e-2, -1.9281e-3));
  EXPECT_DOUBLE_EQ(f.sources[0].power, 6.5592e-3);

  // The one-port against 50 ohms: S11 = (Z - 50) / (Z + 50), and back to NEC's impedance.
  nori::NetworkData network;
  std::string error;
  ASSERT_TRUE(
    nori::onePortFromImpedances({ f.hertz }, { f.sources[0].impedance }, 50.0, network, error))
    << error;
  const std::complex<double> z(74.617, 10.967);
  const std::complex<double> s = network.s(0, 0, 0);
  EXPECT_NEAR(std::abs(s - (z - 50.0) / (z + 50.0)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(network.parameters(nori::NetworkParameter::Z, 0)[0] - z), 0.0, 1e-9);
}

// The gain taken from the field columns reproduces NEC's TOTAL column at every row above its
// floor, to the 0.005 dB the column is rounded to, the five-digit fields' 2e-4 dB and the
// fitted scale's mean offset (below 5e-4 dB).
TEST(NecOutputReader, FieldGainMatchesPrintedTotal)
{
  for (const char* name : { "dipole.out", "yagi.out", "turnstile.out" })
  {
    SCOPED_TRACE(name);
    NecOutputReader reader;
    reader.setFileName(solverFile(name));
    ASSERT_TRUE(reader.update()) << reader.errorMessage();
    expectConsistent(reader);
    size_t compared = 0;
    for (const auto& f : reader.frequencies())
    {
      for (const auto& p : f.patterns)
      {
        for (size_t k = 0; k < p.totalDb.size(); ++k)
        {
          if (p.totalDb[k] > -999.0)
          {
            ASSERT_NEAR(dB(std::norm(p.eTheta[k]) + std::norm(p.ePhi[k])), p.totalDb[k], 0.006)
              << k;
            ++compared;
          }
        }
      }
    }
    EXPECT_GT(compared, 100u);
  }
}

// The half-wave dipole: peak on the broadside at NEC's printed 2.14 dB and near the textbook's
// 2.15 dBi; directivity equal to NEC's peak over its average power gain; E-plane half-power
// beamwidth near the textbook's 78 degrees and at the half-power crossings of NEC's printed cut.
TEST(NecOutputReader, DipoleAgreesWithNecAndTheTextbook)
{
  NecOutputReader reader;
  reader.setFileName(solverFile("dipole.out"));
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  const auto& p = onlyPattern(reader);
  EXPECT_FALSE(p.majorMinor);
  ASSERT_EQ(p.theta.size(), 37u);
  ASSERT_EQ(p.phi.size(), 73u);
  ASSERT_TRUE(p.averageGain.has_value());
  EXPECT_DOUBLE_EQ(*p.averageGain, 0.99889);
  EXPECT_NEAR(*p.averagingSolidAngle, 4 * 3.14159265358979323846, 1e-9);

  PatternMetrics metrics;
  ASSERT_TRUE(loadMetrics(p, metrics)) << metrics.errorMessage();
  const PatternMetrics::Peak peak = metrics.getPeak();
  const double printedPeak = p.totalDb[at(p, 90.0, 0.0)];
  EXPECT_DOUBLE_EQ(printedPeak, 2.14);
  EXPECT_NEAR(peak.db, printedPeak, 0.006);
  EXPECT_NEAR(peak.db, 2.15, 0.05);
  EXPECT_NEAR(peak.theta, 90.0, 0.01);

  // NEC's directivity: its peak gain over its average gain. The average is NEC's sum on the 5
  // degree grid, the library's an integral of splines; they differ by about 1e-3 dB.
  const std::optional<double> directivity = metrics.getDirectivityDbi();
  ASSERT_TRUE(directivity.has_value()) << metrics.getDirectivityReason().toStdString();
  EXPECT_NEAR(*directivity, printedPeak - dB(*p.averageGain), 0.008);

  // E-plane cut: the half-power points of NEC's printed cut, linear in dB between its 5 degree
  // rows, lie within 0.5 degree of the spline's; the textbook's thin half-wave dipole has 78.1.
  std::vector<double> crossings;
  for (size_t i = 0; i + 1 < p.theta.size(); ++i)
  {
    const double a = p.totalDb[at(p, p.theta[i], 0.0)] - (printedPeak - 3.0103);
    const double b = p.totalDb[at(p, p.theta[i + 1], 0.0)] - (printedPeak - 3.0103);
    if (a * b < 0)
    {
      crossings.push_back(p.theta[i] + a / (a - b) * (p.theta[i + 1] - p.theta[i]));
    }
  }
  ASSERT_EQ(crossings.size(), 2u);
  PatternMetrics::Cut cut;
  ASSERT_TRUE(metrics.computeCut(PatternMetrics::PhiCut, 0.0, cut));
  ASSERT_TRUE(cut.hpbw.has_value());
  EXPECT_NEAR(*cut.hpbw, crossings[1] - crossings[0], 0.5);
  EXPECT_NEAR(*cut.hpbw, 78.0, 1.5);
}

// The Yagi sweep: at each of the five frequencies the peak and the front-to-back ratio of the
// azimuth-plane cut equal NEC's printed gains, and the one-port holds NEC's input impedances.
TEST(NecOutputReader, YagiSweepAgreesWithNec)
{
  NecOutputReader reader;
  reader.setFileName(solverFile("yagi.out"));
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  ASSERT_EQ(reader.frequencies().size(), 5u);
  std::vector<double> hertz;
  std::vector<std::complex<double>> z;
  for (size_t n = 0; n < 5; ++n)
  {
    SCOPED_TRACE(n);
    const auto& f = reader.frequencies()[n];
    EXPECT_DOUBLE_EQ(f.hertz, (280.0 + 10.0 * static_cast<double>(n)) * 1e6);
    ASSERT_EQ(f.sources.size(), 1u);
    EXPECT_EQ(f.sources[0].tag, 2);
    ASSERT_EQ(f.patterns.size(), 1u);
    const auto& p = f.patterns[0];
    EXPECT_TRUE(p.majorMinor);
    EXPECT_EQ(p.phi.back(), 345.0);
    PatternMetrics metrics;
    ASSERT_TRUE(loadMetrics(p, metrics)) << metrics.errorMessage();
    const double front = p.totalDb[at(p, 90.0, 0.0)];
    const double back = p.totalDb[at(p, 90.0, 180.0)];
    EXPECT_DOUBLE_EQ(front, *std::max_element(p.totalDb.begin(), p.totalDb.end()));
    EXPECT_NEAR(metrics.getPeak().db, front, 0.006);
    // The theta = 90 cone is the azimuth plane; its front-to-back is peak minus 180 degrees on.
    PatternMetrics::Cut cut;
    ASSERT_TRUE(metrics.computeCut(PatternMetrics::ThetaCut, 90.0, cut));
    ASSERT_TRUE(cut.fbDb.has_value());
    EXPECT_NEAR(*cut.fbDb, front - back, 0.011);
    hertz.push_back(f.hertz);
    z.push_back(f.sources[0].impedance);
  }
  // NEC's printed impedances at 280 and 320 MHz.
  EXPECT_EQ(z.front(), std::complex<double>(28.985, -23.510));
  EXPECT_EQ(z.back(), std::complex<double>(47.284, 147.16));
  nori::NetworkData network;
  std::string error;
  ASSERT_TRUE(nori::onePortFromImpedances(hertz, z, 50.0, network, error)) << error;
  ASSERT_EQ(network.frequencyCount(), 5u);
  for (size_t n = 0; n < 5; ++n)
  {
    EXPECT_NEAR(std::abs(network.parameters(nori::NetworkParameter::Z, n)[0] - z[n]), 0, 1e-9);
  }
}

// The turnstile radiates circular polarisation towards the zenith. At every direction NEC gives a
// sense for, the complex field gives the same sense and NEC's axial ratio (minor over major axis);
// the library's polarisation at the left-hand peak reads NEC's zenith figures.
TEST(NecOutputReader, PolarisationAgreesWithNecColumns)
{
  NecOutputReader reader;
  reader.setFileName(solverFile("turnstile.out"));
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  ASSERT_EQ(reader.frequencies().at(0).sources.size(), 2u);
  const auto& p = onlyPattern(reader);
  size_t right = 0;
  size_t left = 0;
  for (size_t k = 0; k < p.sense.size(); ++k)
  {
    if (p.sense[k] != NecOutputReader::Right && p.sense[k] != NecOutputReader::Left)
    {
      continue;
    }
    // E_R = (E_theta + j E_phi) / sqrt 2, E_L = (E_theta - j E_phi) / sqrt 2 (exp(+j w t)).
    const std::complex<double> j(0.0, 1.0);
    const double r = std::abs(p.eTheta[k] + j * p.ePhi[k]);
    const double l = std::abs(p.eTheta[k] - j * p.ePhi[k]);
    EXPECT_EQ(r > l, p.sense[k] == NecOutputReader::Right) << k;
    EXPECT_NEAR(std::abs(r - l) / (r + l), p.axialRatio[k], 6e-4) << k;
    (p.sense[k] == NecOutputReader::Right ? right : left) += 1;
  }
  EXPECT_GT(right, 50u);
  EXPECT_GT(left, 50u);

  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setFieldSamples(p.theta, p.phi, p.eTheta, p.ePhi));
  metrics.setComponent(PatternMetrics::Left);
  ASSERT_TRUE(metrics.update());
  EXPECT_NEAR(metrics.getPeak().theta, 0.0, 0.5);
  const auto polarization = metrics.getPolarization();
  ASSERT_TRUE(polarization.has_value());
  EXPECT_EQ(polarization->sense, PatternMetrics::LeftHand);
  const size_t zenith = at(p, 0.0, 0.0);
  EXPECT_EQ(p.sense[zenith], NecOutputReader::Left);
  EXPECT_NEAR(polarization->axialRatioDb, -20.0 * std::log10(p.axialRatio[zenith]), 0.01);
}

// A small output in NEC-2's layout: banner, one frequency, one source, a 3 x 2 pattern and its
// average gain.
const char* const kSmall = R"(
                               __________________________________________
                              |                                          |
                              |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |
                              |__________________________________________|

                               --------- FREQUENCY --------
                                FREQUENCY : 1.5000E+02 MHz

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    1     5  1.0000E+00  0.0000E+00  2.0000E-02  0.0000E+00  5.0000E+01 -2.5000E+01  2.0000E-02  0.0000E+00  1.0000E-02

                             ---------- RADIATION PATTERNS -----------

 ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- E(THETA) ----    ----- E(PHI) ------
  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE
 DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   DEGREES     VOLTS/M   DEGREES
    0.00      0.00   -999.99  -999.99  -999.99      0.0000      0.00         0.0000E+00      0.00  0.0000E+00      0.00
   90.00      0.00      0.00  -999.99     0.00      0.0000      0.00 LINEAR  2.0000E+00     30.00  0.0000E+00      0.00
  180.00      0.00   -999.99  -999.99  -999.99      0.0000      0.00         1.0000E-12     10.00  0.0000E+00      0.00
    0.00     90.00   -999.99  -999.99  -999.99      0.0000      0.00         0.0000E+00      0.00  0.0000E+00      0.00
   90.00     90.00     -6.02  -999.99    -6.02      0.0000      0.00 LINEAR  1.0000E+00    -60.00  0.0000E+00      0.00
  180.00     90.00   -999.99  -999.99  -999.99      0.0000      0.00         0.0000E+00      0.00  0.0000E+00      0.00


  AVERAGE POWER GAIN:  5.0000E-01 - SOLID ANGLE USED IN AVERAGING: (+2.0000)*PI STERADIANS

)";

// Line numbers of kSmall (1-based; the literal starts with a newline).
constexpr int kFrequencyLine = 8;
constexpr int kSourceLine = 13;
constexpr int kFirstRow = 20;
constexpr int kAverageLine = 28;

std::string replaceLine(const std::string& text, int line, const std::string& with)
{
  size_t begin = 0;
  for (int n = 1; n < line; ++n)
  {
    begin = text.find('\n', begin) + 1;
  }
  const size_t end = text.find('\n', begin);
  return text.substr(0, begin) + with + text.substr(end);
}

std::string lineOf(const std::string& text, int line)
{
  size_t begin = 0;
  for (int n = 1; n < line; ++n)
  {
    begin = text.find('\n', begin) + 1;
  }
  return text.substr(begin, text.find('\n', begin) - begin);
}

TEST(NecOutputReader, SmallOutputLayout)
{
  NecOutputReader reader;
  const std::string text(kSmall);
  ASSERT_TRUE(reader.readBuffer(text.data(), text.size(), "small.out")) << reader.errorMessage();
  const auto& f = reader.frequencies().at(0);
  EXPECT_DOUBLE_EQ(f.hertz, 150e6);
  EXPECT_EQ(f.line, kFrequencyLine - 1);
  EXPECT_EQ(f.sources.at(0).impedance, std::complex<double>(50.0, -25.0));
  const auto& p = f.patterns.at(0);
  EXPECT_EQ(p.theta, (std::vector<double>{ 0.0, 90.0, 180.0 }));
  EXPECT_EQ(p.phi, (std::vector<double>{ 0.0, 90.0 }));
  // Printed gains 0 and -6.02 dB for |E| 2 and 1 V/m: the scale fitted in dB splits the two
  // rows' disagreement, (-6.02 + 20 log10 2) / 2, between them.
  const size_t front = 1 * 2 + 0;
  const size_t side = 1 * 2 + 1;
  const double offset = (-6.02 + 20.0 * std::log10(2.0)) / 2.0;
  EXPECT_NEAR(dB(std::norm(p.eTheta[front])), offset, 1e-9);
  EXPECT_NEAR(dB(std::norm(p.eTheta[side])), -6.02 - offset, 1e-9);
  EXPECT_NEAR(std::arg(p.eTheta[front]) * 180.0 / 3.14159265358979323846, 30.0, 1e-9);
  EXPECT_NEAR(std::arg(p.eTheta[side]) * 180.0 / 3.14159265358979323846, -60.0, 1e-9);
  EXPECT_EQ(p.sense[front], NecOutputReader::Linear);
  EXPECT_EQ(p.sense[0], NecOutputReader::None);
  // The tiny field under the floor is kept, scaled like the rest.
  EXPECT_GT(std::abs(p.eTheta[2 * 2 + 0]), 0.0);
  EXPECT_DOUBLE_EQ(*p.averageGain, 0.5);
  EXPECT_DOUBLE_EQ(*p.averagingSolidAngle, 2 * 3.14159265358979323846);
}

struct BadCase
{
  const char* what;
  int line;         // the line replaced (0: none)
  std::string with; // its new text
  int errorLine;    // the line the message names (0: no line)
  const char* reason;
};

class NecOutputReaderRefusal : public testing::TestWithParam<BadCase>
{
};

// Each broken copy is refused with one line naming the file, the line and the reason, and the
// reader keeps what it read before.
TEST_P(NecOutputReaderRefusal, RefusesAndKeepsTheEarlierResult)
{
  const BadCase& c = GetParam();
  const std::string good(kSmall);
  std::string bad = c.line > 0 ? replaceLine(good, c.line, c.with) : c.with;
  NecOutputReader reader;
  ASSERT_TRUE(reader.readBuffer(good.data(), good.size(), "good.out"));
  EXPECT_FALSE(reader.readBuffer(bad.data(), bad.size(), "bad.out"));
  const std::string where =
    c.errorLine > 0 ? "bad.out:" + std::to_string(c.errorLine) + ": " : std::string("bad.out: ");
  EXPECT_EQ(reader.errorMessage(), where + c.reason);
  EXPECT_EQ(reader.errorMessage().find('\n'), std::string::npos);
  ASSERT_EQ(reader.frequencies().size(), 1u);
  EXPECT_DOUBLE_EQ(reader.frequencies()[0].hertz, 150e6);
}

std::string rowWith(int column, const std::string& text)
{
  // Column starts of a pattern row (widths 8, 10, 10, 9, 9, 12, 10, 7, 12, 10, 12, 10).
  static const int starts[] = { 0, 8, 18, 28, 37, 46, 58, 68, 75, 87, 97, 109, 119 };
  std::string row = lineOf(kSmall, kFirstRow + 1);
  const size_t width = static_cast<size_t>(starts[column + 1] - starts[column]);
  std::string field = text;
  field.insert(0, width - std::min(width, field.size()), ' ');
  return row.replace(static_cast<size_t>(starts[column]), width, field.substr(0, width));
}

const char* const kBannerOnly = "  NUMERICAL ELECTROMAGNETICS CODE (nec2c)\n";

INSTANTIATE_TEST_SUITE_P(BrokenCopies, NecOutputReaderRefusal,
  testing::Values(BadCase{ "empty", 0, "", 0, "no NEC-2 banner: not a NEC-2 output file" },
    BadCase{
      "no banner", 4, "  SOME OTHER PROGRAM", 0, "no NEC-2 banner: not a NEC-2 output file" },
    BadCase{ "banner only", 0, kBannerOnly, 0, "no FREQUENCY block: the run computed nothing" },
    BadCase{ "frequency text", kFrequencyLine, "   FREQUENCY : 1.5x00E+02 MHz", kFrequencyLine,
      "the frequency is not a positive number of MHz" },
    BadCase{ "frequency zero", kFrequencyLine, "   FREQUENCY : 0.0000E+00 MHz", kFrequencyLine,
      "the frequency is not a positive number of MHz" },
    // A fuzz finding: finite in MHz, infinite in hertz.
    BadCase{ "frequency beyond a double in hertz", kFrequencyLine, "   FREQUENCY : 3.0000E302 MHz",
      kFrequencyLine, "the frequency is not a positive number of MHz" },
    BadCase{ "no frequency line", kFrequencyLine, "   WAVELENGTH: 1.0 Mtr", kFrequencyLine,
      "no frequency line after the FREQUENCY heading" },
    BadCase{ "short source row", kSourceLine, "    1     5  1.0000E+00", kSourceLine,
      "input parameter row of 23 characters where 119 are needed" },
    BadCase{ "source not a number", kSourceLine,
      "    1     5  1.0000E+00  0.0000E+00  2.0000E-02  0.0000E+00  5.0000E+01 -2.5000E+0x  "
      "2.0000E-02  0.0000E+00  1.0000E-02",
      kSourceLine, "input parameter row is not a tag, a segment and nine numbers" },
    BadCase{ "source infinite", kSourceLine,
      "    1     5  1.0000E+00  0.0000E+00  2.0000E-02  0.0000E+00  5.0000E+01 -2.5000E+999 "
      "2.0000E-02  0.0000E+00  1.0000E-02",
      kSourceLine, "input parameter row is not a tag, a segment and nine numbers" },
    BadCase{ "sense", kFirstRow + 1, rowWith(7, "UPWARD"), kFirstRow + 1,
      "pattern sense 'UPWARD' is none of LINEAR, RIGHT, LEFT" },
    BadCase{ "theta text", kFirstRow + 1, rowWith(0, "9o.00"), kFirstRow + 1,
      "pattern column 1 is not a number" },
    BadCase{ "blank gain", kFirstRow + 1, rowWith(4, ""), kFirstRow + 1,
      "pattern column 5 is not a number" },
    BadCase{ "phase nan", kFirstRow + 1, rowWith(9, "nan"), kFirstRow + 1,
      "pattern column 10 is not a number" },
    BadCase{ "theta range", kFirstRow + 1, rowWith(0, "190.00"), kFirstRow + 1,
      "theta outside 0..180 degrees" },
    BadCase{ "negative field", kFirstRow + 1, rowWith(8, "-2.0000E+00"), kFirstRow + 1,
      "a negative field magnitude" },
    BadCase{ "short row", kFirstRow + 1, lineOf(kSmall, kFirstRow + 1).substr(0, 100),
      kFirstRow + 1, "pattern row of 100 characters ends before its column 11" },
    BadCase{ "text after row", kFirstRow + 1, lineOf(kSmall, kFirstRow + 1) + "  7", kFirstRow + 1,
      "pattern row has text after its last column" },
    BadCase{ "missing row", kFirstRow + 4, "", kFirstRow - 5,
      "the pattern's 4 rows are not a grid of 3 theta by 2 phi" },
    BadCase{ "repeated row", kFirstRow + 3, lineOf(kSmall, kFirstRow + 4), kFirstRow - 5,
      "the pattern has theta 90.000000, phi 90.000000 twice" },
    BadCase{ "gain heading", kFirstRow - 2,
      "  THETA      PHI       FIRST    OTHER    TOTAL       AXIAL      TILT  SENSE", kFirstRow - 2,
      "the pattern's gains are neither VERTC HORIZ nor MAJOR MINOR" },
    BadCase{ "average gain text", kAverageLine,
      "  AVERAGE POWER GAIN:  5.0000E-01 - SOLID ANGLE USED IN AVERAGING: (+2.0o00)*PI STERADIANS",
      kAverageLine, "AVERAGE POWER GAIN line is not a gain and a solid angle" },
    BadCase{ "long line", 3, std::string(2000, 'x'), 3, "line longer than 1024 characters" },
    BadCase{ "NUL byte", kSourceLine, std::string("    1 \0   5", 11), kSourceLine,
      "a NUL byte: not a NEC-2 output file" }),
  [](const testing::TestParamInfo<BadCase>& info)
  {
    std::string name = info.param.what;
    std::replace_if(
      name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
    return name;
  });

TEST(NecOutputReader, PatternBeforeAnyFrequencyIsRefused)
{
  const std::string text =
    std::string(kBannerOnly) + "             ---------- RADIATION PATTERNS -----------\n";
  NecOutputReader reader;
  EXPECT_FALSE(reader.readBuffer(text.data(), text.size(), "early.out"));
  EXPECT_EQ(reader.errorMessage(), "early.out:2: results before the first FREQUENCY block");
}

TEST(NecOutputReader, MissingFileIsRefused)
{
  NecOutputReader reader;
  reader.setFileName("/nonexistent/run.out");
  EXPECT_FALSE(reader.update());
  EXPECT_EQ(reader.errorMessage(), "/nonexistent/run.out: cannot open the file");
}

// The same bytes from a file and from memory give the same result.
TEST(NecOutputReader, FileAndBufferAgree)
{
  const std::string text = readAll(solverFile("turnstile.out"));
  ASSERT_FALSE(text.empty());
  NecOutputReader fromFile;
  fromFile.setFileName(solverFile("turnstile.out"));
  ASSERT_TRUE(fromFile.update());
  NecOutputReader fromMemory;
  ASSERT_TRUE(fromMemory.readBuffer(text.data(), text.size(), "turnstile.out"));
  EXPECT_EQ(onlyPattern(fromFile).eTheta, onlyPattern(fromMemory).eTheta);
  EXPECT_EQ(onlyPattern(fromFile).ePhi, onlyPattern(fromMemory).ePhi);
}

void expectRefusedOrConsistent(const std::string& text, const std::string& name)
{
  NecOutputReader reader;
  if (reader.readBuffer(text.data(), text.size(), name))
  {
    expectConsistent(reader);
  }
  else
  {
    const std::string& message = reader.errorMessage();
    ASSERT_EQ(message.rfind(name + ":", 0), 0u) << message;
    ASSERT_GT(message.size(), name.size() + 3) << message;
    ASSERT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// Every prefix of the small output, and of a shipped one at every line end and a few bytes either
// side, is refused with a message or read into complete patterns.
TEST(NecOutputReader, EveryPrefixRefusedOrReadSafely)
{
  const std::string small(kSmall);
  for (size_t n = 0; n <= small.size(); ++n)
  {
    SCOPED_TRACE(n);
    expectRefusedOrConsistent(small.substr(0, n), "prefix.out");
  }
  const std::string shipped = readAll(solverFile("turnstile.out"));
  ASSERT_FALSE(shipped.empty());
  size_t accepted = 0;
  for (size_t end = shipped.find('\n'); end != std::string::npos; end = shipped.find('\n', end + 1))
  {
    for (size_t n = end > 3 ? end - 3 : 0; n <= std::min(shipped.size(), end + 3); ++n)
    {
      SCOPED_TRACE(n);
      expectRefusedOrConsistent(shipped.substr(0, n), "prefix.out");
      NecOutputReader reader;
      accepted += reader.readBuffer(shipped.data(), n, "prefix.out") ? 1 : 0;
    }
  }
  // Prefixes that end after the pattern table are complete reads.
  EXPECT_GT(accepted, 10u);
}

// Random byte changes to a shipped output never crash the reader and never give a torn result.
TEST(NecOutputReader, MutatedCopiesRefusedOrReadSafely)
{
  const std::string shipped = readAll(solverFile("turnstile.out"));
  ASSERT_FALSE(shipped.empty());
  std::mt19937 random(28);
  std::uniform_int_distribution<size_t> where(0, shipped.size() - 1);
  const char replacements[] = { '0', '9', '-', '.', 'E', ' ', '\n', '\0', 'x', '+' };
  size_t refused = 0;
  for (int trial = 0; trial < 300; ++trial)
  {
    std::string copy = shipped;
    for (int k = 0; k < 1 + trial % 4; ++k)
    {
      copy[where(random)] = replacements[random() % sizeof replacements];
    }
    SCOPED_TRACE(trial);
    expectRefusedOrConsistent(copy, "mutated.out");
    NecOutputReader reader;
    refused += reader.readBuffer(copy.data(), copy.size(), "mutated.out") ? 0 : 1;
  }
  EXPECT_GT(refused, 0u);
}

} // namespace

namespace
{

// Inputs the fuzz target found, kept as they were: each is refused or read safely (the sanitizer
// build checks the reads stay in bounds).
TEST(NecOutputReader, FuzzFindingsRefusedOrReadSafely)
{
  for (const char* name :
    { "nec-section-heading-in-average-line.out", "nec-frequency-beyond-a-double-in-hertz.out" })
  {
    SCOPED_TRACE(name);
    const std::string text = readAll(std::string(NORI_TEST_DATA_DIR) + "/pattern/" + name);
    ASSERT_FALSE(text.empty());
    expectRefusedOrConsistent(text, "finding.out");
  }
}

} // namespace
