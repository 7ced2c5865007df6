// nori-network run as a process: the CSV of S whatever the file's kind, format and column order,
// the noise CSV, the summary, and the exit statuses with their one-line errors.
#include "TempDir.h"
#include "ToolRun.h"
#include "Version.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct ToolRun
{
  int status = -1;
  std::string out, err;
};

// A crash or a hang leaves the status at -1 and no output.
ToolRun run(const QStringList& args)
{
  nori::test::ToolRun process = nori::test::runTool(QStringLiteral(NORI_NETWORK_EXECUTABLE), args);
  ToolRun r;
  if (process.crashed)
  {
    return r;
  }
  r.status = process.exitCode;
  r.out = std::move(process.out);
  r.err = std::move(process.err);
  return r;
}

std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size())
  {
    const size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

const char* const kHeader2 =
  "freq_hz,S1_1_re,S1_1_im,S1_2_re,S1_2_im,S2_1_re,S2_1_im,S2_2_re,S2_2_im";

// The same two-port in version 1 (columns S11 S21 S12 S22) and version 2 (order 12_21): S21 is
// 0.5 - 0.25j and S12 is 0.125 everywhere, so a column mix-up shows.
TEST(NoriNetwork, CsvIsRowMajorWhateverTheFileOrder)
{
  nori::test::TempDir dir;
  const std::string v1 = dir.writeStd("amp.s2p", "# MHz S RI R 50\n"
                                                 "100 0.1 0 0.5 -0.25 0.125 0 0.2 0\n"
                                                 "250 0.1 0.05 0.5 -0.25 0.125 0 0.2 0\n");
  const std::string v2 = dir.writeStd("amp.ts",
    "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
    "[Number of Frequencies] 2\n[Network Data]\n"
    "100 0.1 0 0.125 0 0.5 -0.25 0.2 0\n250 0.1 0.05 0.125 0 0.5 -0.25 0.2 0\n[End]\n");
  const std::string expected =
    std::string(kHeader2) +
    "\n100000000,0.10000000000000001,0,0.125,0,0.5,-0.25,0.20000000000000001,0\n"
    "250000000,0.10000000000000001,0.050000000000000003,0.125,0,0.5,-0.25,0.20000000000000001,0\n";
  for (const std::string& path : { v1, v2 })
  {
    const ToolRun r = run({ QString::fromStdString(path), "--csv" });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << path;
    EXPECT_EQ(r.err, "");
  }
}

// Significant digits of a printed number (its mantissa without leading zeros).
int significantDigits(const std::string& field)
{
  int digits = 0;
  bool leading = true;
  for (char c : field)
  {
    if (c == 'e' || c == 'E')
    {
      break;
    }
    if (c >= '0' && c <= '9')
    {
      leading = leading && c == '0';
      digits += leading ? 0 : 1;
    }
  }
  return digits;
}

// Z, Y and DB data converted to S. A 1-port of 100 ohm at 50 ohm is S = 50 / 150 = 1/3, printed
// with all 17 digits; version 1 writes it normalised (2), version 2 in ohms. A huge admittance is
// a short, S = (1 - y) / (1 + y) -> -1. DB: 20 log10 |S| = -6.0205999132796239 at 90 degrees is
// S = 0.5j. Tolerances: a few units in the last place of the conversion's rounding.
TEST(NoriNetwork, CsvConvertsKindsAndFormats)
{
  nori::test::TempDir dir;
  struct Case
  {
    const char* name;
    const char* text;
    double freq, re, im;
  };
  const Case cases[] = {
    { "load.s1p", "# Hz Z RI R 50\n1 2 0\n", 1, 1.0 / 3, 0 },
    { "load.ts",
      "[Version] 2.0\n# Hz Z RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
      "[Network Data]\n1 100 0\n",
      1, 1.0 / 3, 0 },
    { "short.s1p", "# kHz Y MA R 50\n1 1e300 0\n", 1000, -1, 0 },
    { "half.s1p", "# GHz S DB R 75\n2 -6.0205999132796239 90\n", 2e9, 0, 0.5 },
  };
  for (const Case& c : cases)
  {
    const ToolRun r = run({ dir.write(c.name, c.text), "--csv" });
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 2u) << r.out;
    EXPECT_EQ(rows[0], "freq_hz,S1_1_re,S1_1_im");
    const size_t a = rows[1].find(','), b = rows[1].find(',', a + 1);
    ASSERT_NE(b, std::string::npos) << rows[1];
    EXPECT_EQ(std::stod(rows[1].substr(0, a)), c.freq) << c.name;
    const std::string re = rows[1].substr(a + 1, b - a - 1);
    EXPECT_NEAR(std::stod(re), c.re, 1e-15) << c.name << ": " << rows[1];
    EXPECT_NEAR(std::stod(rows[1].substr(b + 1)), c.im, 1e-15) << c.name << ": " << rows[1];
    if (c.re == 1.0 / 3)
    {
      EXPECT_EQ(significantDigits(re), 17) << re;
    }
  }
}

TEST(NoriNetwork, NoiseCsvAndSummary)
{
  nori::test::TempDir dir;
  const QString path = dir.write("amp.s2p", "! amplifier\n# GHz S MA R 50\n"
                                            "1 0.5 10 0.8 -20 0.1 5 0.4 30\n"
                                            "2 0.4 20 0.7 -40 0.1 10 0.3 60\n"
                                            "1 1.25 0.5 90 0.3\n");
  ToolRun r = run({ path, "--noise-csv" });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn\n1000000000,1.25,0.5,90,0."
                   "29999999999999999\n");
  r = run({ path });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "file       " + path.toStdString() +
                     "\nversion    1\nports      2\npoints     2\nrange      1 GHz to 2 GHz\n"
                     "parameter  S\nformat     MA\nreference  50 ohm\nnoise      1 points\n");
  // A file without noise data: the header, and a note on standard error.
  r = run({ dir.write("plain.s1p", "1 0 0\n"), "--noise-csv" });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn\n");
  EXPECT_NE(r.err.find("holds no noise data"), std::string::npos);
}

// Errors: one line "nori-network: error: FILE:LINE: reason" and status 1.
TEST(NoriNetwork, FileErrorsGiveOneLineAndStatusOne)
{
  nori::test::TempDir dir;
  const std::string bad = dir.writeStd("bad.s2p", "# GHz S RI R 50\n\n1 0 0 0 0 0 0 0 x\n");
  ToolRun r = run({ QString::fromStdString(bad), "--csv" });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "nori-network: error: " + bad + ":3: 'x' is not a number\n");
  const std::string missing = dir.filePath("missing.s2p").toStdString();
  r = run({ QString::fromStdString(missing) });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nori-network: error: " + missing + ": cannot open the file\n");
  // A bare name needs --ports.
  const QString bare = dir.write("bare.dat", "1 0.5 0\n");
  r = run({ bare, "--csv" });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(":1: the port count is unknown"), std::string::npos) << r.err;
  r = run({ bare, "--csv", "--ports", "1" });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "freq_hz,S1_1_re,S1_1_im\n1000000000,0.5,0\n");
}

// The solvers' impedance sweeps are one-ports against 50 ohms: NEC's printed input impedances at
// its five Yagi frequencies, and an openEMS port over the band its excitation covered.
TEST(NoriNetwork, SolverOutputsAreOnePorts)
{
  const QString solvers = QStringLiteral(NORI_SOURCE_DIR) + "/data/solvers/";
  ToolRun r = run({ solvers + "yagi.out", "--csv" });
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 6u) << r.out;
  EXPECT_EQ(rows[0], "freq_hz,S1_1_re,S1_1_im");
  // NEC prints 28.985 - j23.510 ohms at 280 MHz.
  const std::complex<double> z(28.985, -23.510);
  const std::complex<double> s = (z - 50.0) / (z + 50.0);
  double f = 0, re = 0, im = 0;
  ASSERT_EQ(std::sscanf(rows[1].c_str(), "%lf,%lf,%lf", &f, &re, &im), 3);
  EXPECT_EQ(f, 280e6);
  EXPECT_NEAR(re, s.real(), 1e-12);
  EXPECT_NEAR(im, s.imag(), 1e-12);

  r = run({ solvers + "patch/port_it_1" });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ports      1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reference  50 ohm\n"), std::string::npos) << r.out;

  // A solver file that holds no network is named as such.
  r = run({ solvers + "patch/nf2ff.h5" });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nori-network: error: " + (solvers + "patch/nf2ff.h5").toStdString() +
                     " is a farfield file, not a network parameter file\n");
}

struct UsageCase
{
  const char* label;
  std::vector<const char*> args; // "FILE" stands for a readable file
};

class Usage : public ::testing::TestWithParam<UsageCase>
{
};

TEST_P(Usage, WrongCommandLinesGiveStatusTwo)
{
  nori::test::TempDir dir;
  const QString file = dir.write("a.s1p", "1 0 0\n");
  QStringList args;
  for (const char* a : GetParam().args)
  {
    args << (std::string(a) == "FILE" ? file : QString(a));
  }
  const ToolRun r = run(args);
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("nori-network: error: ", 0), 0u) << r.err;
  EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(NoriNetwork, Usage,
  ::testing::Values(UsageCase{ "NoFile", {} }, UsageCase{ "UnknownOption", { "FILE", "--bogus" } },
    UsageCase{ "BothCsvKinds", { "FILE", "--csv", "--noise-csv" } },
    UsageCase{ "TwoFiles", { "FILE", "FILE" } },
    UsageCase{ "PortsWithoutValue", { "FILE", "--ports" } },
    UsageCase{ "PortsZero", { "FILE", "--ports", "0" } },
    UsageCase{ "PortsNotANumber", { "FILE", "--ports", "two" } }),
  [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.label); });

TEST(NoriNetwork, HelpAndVersion)
{
  ToolRun r = run({ "--version" });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("nori-network ") + nori::version() + "\n");
  r = run({ "--help" });
  EXPECT_EQ(r.status, 0);
  for (const char* word : { "--csv", "--noise-csv", "--ports", "normalised", "row-major" })
  {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

} // namespace
