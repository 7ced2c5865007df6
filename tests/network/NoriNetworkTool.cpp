// nori-network run as a process: the CSV of S whatever the file's kind, format and column order,
// the noise CSV, the summary, and the exit statuses with their one-line errors.
#include "NetworkFixtures.h"
#include "TempDir.h"
#include "ToolArgs.h"
#include "ToolRun.h"
#include "TouchstoneReader.h"
#include "Version.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace nori::test::fixture;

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
  // rn in ohms: 0.3 normalised to R = 50.
  EXPECT_EQ(r.out, "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn\n1000000000,1.25,0.5,90,15\n");
  r = run({ path });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "file       " + path.toStdString() +
                     "\nversion    1\nports      2\npoints     2\nrange      1 GHz to 2 GHz\n"
                     "parameter  S\nformat     MA\nreference  50 ohm\nnoise      1 points\n");
  // A file without noise data: the header, and a note on standard error.
  r = run({ dir.write("plain.s1p", "# GHz S RI R 50\n1 0 0\n"), "--noise-csv" });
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
  const QString bare = dir.write("bare.dat", "# GHz S RI R 50\n1 0.5 0\n");
  r = run({ bare, "--csv" });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(":2: the port count is unknown"), std::string::npos) << r.err;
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
    UsageCase{ "ParamWithoutCsv", { "FILE", "--param", "Z" } },
    UsageCase{ "UnknownParam", { "FILE", "--csv", "--param", "Q" } },
    UsageCase{ "UnknownFormat", { "FILE", "--csv", "--format", "polar" } },
    UsageCase{ "FormatAlone", { "FILE", "--format", "ma" } },
    UsageCase{ "RenormaliseNegative", { "FILE", "--csv", "--renormalise", "-50" } },
    UsageCase{ "RenormaliseWithoutValue", { "FILE", "--csv", "--renormalise" } },
    UsageCase{ "WriteWithoutFile", { "FILE", "--write" } },
    UsageCase{ "WriteAndCsv", { "FILE", "--csv", "--write", "out.s1p" } },
    UsageCase{ "FileVersionWithoutWrite", { "FILE", "--version", "2" } },
    UsageCase{ "FileVersionThree", { "FILE", "--write", "out.s1p", "--version", "3" } },
    UsageCase{ "OptionsNotAnOptionLine", { "FILE", "--options", "GHz S RI" } },
    UsageCase{ "OptionsUnknownWord", { "FILE", "--options", "# GHz S XY" } },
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
  for (const char* word : { "--csv", "--noise-csv", "--ports", "normalised", "row-major", "--param",
         "--format", "--renormalise", "--write", "--options", "--single-ended", "rn in ohms" })
  {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

// The T network of the fixtures in a version 1 file at 50 ohm, as the library's closed forms.
std::string tNetworkFile(const nori::test::TempDir& dir, const std::vector<double>& hz)
{
  std::string text = "# Hz S RI R 50\n";
  char field[40];
  for (double f : hz)
  {
    std::snprintf(field, sizeof field, "%.17g", f);
    text += field;
    const Matrix s = tNetworkS(f, 50, 50);
    for (int k : { 0, 2, 1, 3 })
    {
      std::snprintf(field, sizeof field, " %.17g %.17g", s[k].real(), s[k].imag());
      text += field;
    }
    text += "\n";
  }
  return dir.writeStd("t.s2p", QByteArray::fromStdString(text));
}

std::vector<std::vector<double>> csvNumbers(const std::string& csv, std::string& header)
{
  std::vector<std::vector<double>> rows;
  const auto all = lines(csv);
  header = all.empty() ? std::string() : all[0];
  for (size_t r = 1; r < all.size(); ++r)
  {
    std::vector<double> row;
    for (const std::string& cell : nori::app::split(all[r], ','))
    {
      row.push_back(std::stod(cell));
    }
    rows.push_back(row);
  }
  return rows;
}

// --param, --format and --renormalise: Z of the T network is Z = [Za + Zc, Zc; Zc + Zm, Zb + Zc]
// whatever the reference; S at 75 ohm is the closed form at 75 ohm; MA gives |Y| and its angle.
TEST(NoriNetwork, CsvOfOtherKindsFormatsAndReferences)
{
  nori::test::TempDir dir;
  const std::vector<double> hz = { 0.7e9, 1.9e9 };
  const QString file = QString::fromStdString(tNetworkFile(dir, hz));
  struct Case
  {
    QStringList args;
    const char* header;
    std::function<Matrix(double)> expected;
    bool magnitudeAngle;
  };
  const std::vector<Case> cases = {
    { { "--param", "Z" }, "freq_hz,Z1_1_re,Z1_1_im,Z1_2_re", [](double f) { return tNetworkZ(f); },
      false },
    { { "--param", "y", "--format", "ma" }, "freq_hz,Y1_1_mag,Y1_1_deg,Y1_2_mag",
      [](double f) { return inverse2(tNetworkZ(f)); }, true },
    { { "--renormalise", "75" }, "freq_hz,S1_1_re,S1_1_im,S1_2_re",
      [](double f) { return tNetworkS(f, 75, 75); }, false },
    { { "--renormalise", "75", "--param", "Z" }, "freq_hz,Z1_1_re",
      [](double f) { return tNetworkZ(f); }, false },
    // ABCD = [z11, det Z; 1, z22] / z21, whatever the reference.
    { { "--param", "abcd", "--renormalise", "20" }, "freq_hz,A_re,A_im,B_re,B_im,C_re",
      [](double f)
      {
        const Matrix z = tNetworkZ(f);
        const C det = z[0] * z[3] - z[1] * z[2];
        return Matrix{ z[0] / z[2], det / z[2], 1.0 / z[2], z[3] / z[2] };
      },
      false },
  };
  for (const Case& c : cases)
  {
    const ToolRun r = run(QStringList{ file, "--csv" } + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string header;
    const auto rows = csvNumbers(r.out, header);
    EXPECT_EQ(header.rfind(c.header, 0), 0u) << header;
    ASSERT_EQ(rows.size(), hz.size());
    for (size_t f = 0; f < hz.size(); ++f)
    {
      const Matrix e = c.expected(hz[f]);
      ASSERT_EQ(rows[f].size(), 9u);
      for (int k = 0; k < 4; ++k)
      {
        const double a = c.magnitudeAngle ? std::abs(e[k]) : e[k].real();
        const double b = c.magnitudeAngle ? std::arg(e[k]) * 180 / kPi : e[k].imag();
        // 17-digit S in, one or two 2x2 conversions: well within 1e-11 of values below 1e3.
        EXPECT_NEAR(rows[f][1 + 2 * k], a, 1e-11 * std::max(1.0, std::abs(a))) << header;
        EXPECT_NEAR(rows[f][2 + 2 * k], b, 1e-9 * std::max(1.0, std::abs(b))) << header;
      }
    }
  }
}

// --write: the file reads back to the same CSV, bit for bit in RI, in either version.
TEST(NoriNetwork, WriteReadsBackToTheSameNetwork)
{
  nori::test::TempDir dir;
  const QString file = QString::fromStdString(tNetworkFile(dir, { 1.0 / 3.0 * 1e9, 2.2e9 }));
  const ToolRun original = run({ file, "--csv" });
  ASSERT_EQ(original.status, 0) << original.err;
  for (const QStringList& args : { QStringList{ "--write", dir.filePath("w.s2p") },
         QStringList{ "--write", dir.filePath("w.ts") },
         QStringList{ "--write", dir.filePath("w1.ts"), "--version", "1" } })
  {
    const ToolRun w = run(QStringList{ file } + args);
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_EQ(w.out, "");
    nori::TouchstoneReader reader;
    reader.SetFileName(args[1].toStdString());
    reader.SetPortCount(2);
    ASSERT_TRUE(reader.Update()) << reader.errorMessage();
    EXPECT_EQ(
      reader.GetNetwork().sourceVersion(), args.size() == 4 || args[1].endsWith("p") ? 1 : 2);
    const ToolRun back = run({ args[1], "--csv", "--ports", "2" });
    EXPECT_EQ(back.out, original.out) << args.join(' ').toStdString();
  }
  // A network version 1 cannot hold is refused with one line.
  const ToolRun refused =
    run({ file, "--renormalise", "75", "--write", dir.filePath("x.s2p"), "--format", "db" });
  EXPECT_EQ(refused.status, 0) << "one reference for both ports is fine: " << refused.err;
  const QString v2 = dir.write("two.ts", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n"
                                         "[Two-Port Data Order] 12_21\n[Number of Frequencies] 1\n"
                                         "[Reference] 50 75\n[Network Data]\n1 0 0 1 0 1 0 0 0\n");
  const ToolRun perPort = run({ v2, "--write", dir.filePath("y.s2p") });
  EXPECT_EQ(perPort.status, 1);
  EXPECT_EQ(perPort.err, "nori-network: error: " + dir.filePath("y.s2p").toStdString() +
                           ": version 1 has one reference for every port; write version 2\n");
}

// A file that lost its option line is refused unless --options names them; the same numbers then
// read as the options say.
TEST(NoriNetwork, OptionsForAFileWithoutAnOptionLine)
{
  nori::test::TempDir dir;
  const QString file = dir.write("lost.s1p", "! no option line\n1 0.5 90\n");
  ToolRun r = run({ file, "--csv" });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("nori-network: error: " + file.toStdString() + ":2: no option line", 0), 0u)
    << r.err;
  r = run({ file, "--csv", "--options", "# GHz S RI R 50" });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "freq_hz,S1_1_re,S1_1_im\n1000000000,0.5,90\n");
  r = run({ file, "--csv", "--options", "# MHz S MA R 50" });
  EXPECT_EQ(r.status, 0) << r.err;
  const auto row = nori::app::split(lines(r.out).at(1), ',');
  EXPECT_EQ(row.at(0), "1000000");
  EXPECT_NEAR(std::stod(row.at(1)), 0, 1e-16);
  EXPECT_EQ(std::stod(row.at(2)), 0.5);
}

// A mixed-mode file: its CSV names the modes, --single-ended gives the ports, the summary lists
// the modes. Two equal uncoupled lines (r = 0.1, t = 0.8) from pair (1, 2) to pair (3, 4):
// SDD21 = SCC21 = t, and single-ended S31 = S42 = t.
TEST(NoriNetwork, MixedModeFiles)
{
  nori::test::TempDir dir;
  const QString file =
    dir.write("mm.ts", "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 4\n"
                       "[Number of Frequencies] 1\n[Reference] 50 50 50 50\n"
                       "[Mixed-Mode Order] D1,2 D3,4 C1,2 C3,4\n[Network Data]\n"
                       "1 0.1 0 0.8 0 0 0 0 0\n0.8 0 0.1 0 0 0 0 0\n0 0 0 0 0.1 0 0.8 0\n"
                       "0 0 0 0 0.8 0 0.1 0\n[End]\n");
  ToolRun r = run({ file, "--csv" });
  ASSERT_EQ(r.status, 0) << r.err;
  const auto header = nori::app::split(lines(r.out).at(0), ',');
  const auto values = nori::app::split(lines(r.out).at(1), ',');
  ASSERT_EQ(header.size(), 33u);
  EXPECT_EQ(header[9], "SD2D1_re");
  EXPECT_EQ(values[9], "0.80000000000000004");
  EXPECT_EQ(header[29], "SC2C1_re");
  r = run({ file, "--csv", "--single-ended" });
  ASSERT_EQ(r.status, 0) << r.err;
  const auto seHeader = nori::app::split(lines(r.out).at(0), ',');
  const auto se = nori::app::split(lines(r.out).at(1), ',');
  EXPECT_EQ(seHeader[17], "S3_1_re");
  EXPECT_EQ(se[17], "0.80000000000000004");
  EXPECT_EQ(se[27], "0.80000000000000004") << seHeader[27];
  EXPECT_EQ(se[3], "0") << "no coupling from port 2 to port 1";
  r = run({ file });
  EXPECT_NE(r.out.find("reference  100 100 25 25 ohm\nmodes      D1=1,2 D2=3,4 C1=1,2 C2=3,4\n"),
    std::string::npos)
    << r.out;
  r = run({ dir.write("plain.s1p", "# GHz S RI R 50\n1 0 0\n"), "--single-ended", "--csv" });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a mixed-mode network"), std::string::npos) << r.err;
}

// A solver export, not renormalised: the summary shows its port impedances.
TEST(NoriNetwork, SummaryShowsPortImpedances)
{
  nori::test::TempDir dir;
  const QString file = dir.write("solver.s1p", "!Data is not renormalized\n# GHz S MA R 50\n"
                                               "1 0.5 10\n! Gamma ! 1e-4 20.9\n"
                                               "! Port Impedance 376.5 -2\n"
                                               "2 0.4 20\n! Port Impedance 380 1.5\n");
  const ToolRun r = run({ file });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
    r.out.find("reference  per frequency, at 1 GHz: 376.5-2j ohm; at 2 GHz: 380+1.5j ohm\n"),
    std::string::npos)
    << r.out;
}

// The noise CSV prints gamma opt as the file writes it (17 digits of 0.45 and 69), not through a
// complex number (which gives 68.999999999999986).
TEST(NoriNetwork, NoiseCsvKeepsTheFilesDigits)
{
  nori::test::TempDir dir;
  const QString file = dir.write("amp.ts",
    "[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
    "[Number of Frequencies] 1\n[Number of Noise Frequencies] 1\n[Network Data]\n"
    "1 0.5 10 0.8 -20 0.1 5 0.4 30\n[Noise Data]\n1 1.25 0.45 69 12.5\n[End]\n");
  const ToolRun r = run({ file, "--noise-csv" });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "freq_hz,nfmin_db,gamma_opt_mag,gamma_opt_deg,rn\n1000000000,1.25,0."
                   "45000000000000001,69,12.5\n");
}

// A row split inside a pair reads as the same row on one line; the count of values per frequency
// still catches rows of another port count.
TEST(NoriNetwork, RowsSplitAnywhere)
{
  nori::test::TempDir dir;
  const std::string rows =
    "1 0.9 -12 0.3 170 0.01 5 0.8 -20\n2 0.85 -24 0.28 160 0.01 10 0.75 -40\n";
  const ToolRun whole =
    run({ dir.write("whole.s2p", QByteArray("# GHz S MA R 50\n") + rows.c_str()), "--csv" });
  ASSERT_EQ(whole.status, 0) << whole.err;
  const ToolRun split =
    run({ dir.write("split.s2p", "# GHz S MA R 50\n1 0.9\n-12 0.3 170\n0.01 5 "
                                 "0.8\n-20\n2 0.85 -24 0.28 160 0.01 10 0.75 -40\n"),
      "--csv" });
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.out, whole.out);
  const QString onePort = dir.write("one.s2p", "# GHz S RI R 50\n1 0.1 0\n2 0.2 0\n3 0.3 0\n");
  const ToolRun wrong = run({ onePort, "--csv" });
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(
    wrong.err, "nori-network: error: " + onePort.toStdString() +
                 ":2: every row holds 3 values, as a 1-port's do, where a 2-port row needs 9 "
                 "(does the port count match?)\n");
}

} // namespace
