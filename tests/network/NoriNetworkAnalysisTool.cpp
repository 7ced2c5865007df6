// nori-network's analyses run as a process: time responses, two-port figures, cascades and
// de-embedding on files written here from closed forms, and the refusals with their statuses.
#include "TempDir.h"
#include "ToolRun.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using C = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLight = 299792458.0;

struct Outcome
{
  bool crashed = true;
  int status = -1;
  std::string out, err;
};

Outcome run(const QStringList& args)
{
  nori::test::ToolRun process = nori::test::runTool(QStringLiteral(NORI_NETWORK_EXECUTABLE), args);
  Outcome r;
  r.crashed = process.crashed;
  r.status = process.exitCode;
  r.out = std::move(process.out);
  r.err = std::move(process.err);
  return r;
}

// Rows of a CSV after its header, as numbers.
std::vector<std::vector<double>> rows(const std::string& csv, std::string* header = nullptr)
{
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  if (header)
  {
    *header = line;
  }
  std::vector<std::vector<double>> out;
  while (std::getline(in, line))
  {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ','))
    {
      row.push_back(std::stod(field));
    }
    out.push_back(row);
  }
  return out;
}

// A version 1 two-port file, RI at 17 digits, of S(f) (s11, s12, s21, s22) at FREQS (hertz).
std::string twoPortText(
  const std::vector<double>& freqs, const std::function<std::vector<C>(double)>& s)
{
  std::ostringstream text;
  text << std::setprecision(17) << "# Hz S RI R 50\n";
  for (double f : freqs)
  {
    const std::vector<C> m = s(f);
    // Version 1 two-port column order: S11 S21 S12 S22.
    text << f;
    for (int k : { 0, 2, 1, 3 })
    {
      text << ' ' << m[k].real() << ' ' << m[k].imag();
    }
    text << '\n';
  }
  return text.str();
}

// The file NAME in DIR holding twoPortText(FREQS, S).
QString writeTwoPort(const nori::test::TempDir& dir, const char* name,
  const std::vector<double>& freqs, const std::function<std::vector<C>(double)>& s)
{
  return dir.write(name, QByteArray::fromStdString(twoPortText(freqs, s)));
}

std::vector<double> harmonics(int count, double step)
{
  std::vector<double> f;
  for (int k = 1; k <= count; ++k)
  {
    f.push_back(k * step);
  }
  return f;
}

C delay(double f, double tau)
{
  return std::polar(1.0, -2 * kPi * f * tau);
}

// A short 1.5 ns behind port 1 (S11 = -exp(-j w 3 ns)), a matched 2 ns line from port 1 to 2.
std::vector<C> shortAndLine(double f)
{
  return { -delay(f, 3e-9), delay(f, 2e-9), delay(f, 2e-9), 0.0 };
}

struct TimeCase
{
  const char* name;
  const char* parameter;
  double edge;  // seconds
  double level; // the step after the edge
  double metresPerSecond;
  double velocity;
};

void PrintTo(const TimeCase& c, std::ostream* os)
{
  *os << c.name;
}

class NoriNetworkTime : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(NoriNetworkTime, StepRisesAtTheEdgeAndDistanceFollowsTheVelocity)
{
  const TimeCase& c = GetParam();
  nori::test::TempDir dir;
  const QString file = writeTwoPort(dir, "line.s2p", harmonics(200, 10e6), shortAndLine);
  const Outcome r = run({ file, "--time-domain", c.parameter, "--velocity-factor",
    QString::number(c.velocity), "--window", "hann" });
  ASSERT_FALSE(r.crashed);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string header;
  const auto table = rows(r.out, &header);
  EXPECT_EQ(header, "time_s,distance_m,impulse,step");
  // 200 harmonics: 2048 points (the power of two of at least 8 * 201), a period of 100 ns.
  ASSERT_EQ(table.size(), 2048u);
  EXPECT_NEAR(table.front()[0], -50e-9, 1e-20);
  const double dt = table[1][0] - table[0][0];
  EXPECT_NEAR(dt, 100e-9 / 2048, 1e-22);
  // The step passes half way at the edge, within a time step, and settles 5 ns on.
  bool crossed = false;
  for (size_t k = 1; k < table.size() && !crossed; ++k)
  {
    const double a = table[k - 1][3] - 0.5 * c.level, b = table[k][3] - 0.5 * c.level;
    if (a * b <= 0 && a != b)
    {
      crossed = true;
      const double t = table[k - 1][0] + dt * a / (a - b);
      EXPECT_NEAR(t, c.edge, dt);
      EXPECT_NEAR(table[k][1], c.velocity * c.metresPerSecond * table[k][0], 1e-9);
    }
  }
  EXPECT_TRUE(crossed);
  const size_t late = static_cast<size_t>(std::lround((c.edge + 5e-9 + 50e-9) / dt));
  EXPECT_NEAR(table[late][3], c.level, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Parameters, NoriNetworkTime,
  ::testing::Values(TimeCase{ "short_reflection", "S11", 3e-9, -1.0, kLight / 2, 1.0 },
    TimeCase{ "line_transmission", "S21", 2e-9, 1.0, kLight, 0.66 }),
  [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(NoriNetworkTime, BandPassPrintsTheEnvelopeOnly)
{
  nori::test::TempDir dir;
  std::vector<double> freqs;
  for (int k = 0; k <= 100; ++k)
  {
    freqs.push_back(1.005e9 + k * 10e6);
  }
  const QString file = writeTwoPort(dir, "band.s2p", freqs, shortAndLine);
  const Outcome low = run({ file, "--time-domain", "S21" });
  EXPECT_EQ(low.status, 1);
  EXPECT_EQ(low.out, "");
  EXPECT_EQ(low.err.rfind("nori-network: error: S21: low-pass mode needs", 0), 0u) << low.err;
  EXPECT_EQ(std::count(low.err.begin(), low.err.end(), '\n'), 1);
  const Outcome band = run({ file, "--time-domain", "S21", "--band-pass" });
  ASSERT_EQ(band.status, 0) << band.err;
  std::string header;
  const auto table = rows(band.out, &header);
  EXPECT_EQ(header, "time_s,distance_m,impulse_magnitude");
  // The envelope peaks at the 2 ns delay, within one time step.
  size_t top = 0;
  for (size_t k = 0; k < table.size(); ++k)
  {
    top = table[k][2] > table[top][2] ? k : top;
  }
  EXPECT_NEAR(table[top][0], 2e-9, table[1][0] - table[0][0]);
}

TEST(NoriNetworkFigures, FiguresOfAHandWorkedDevice)
{
  // s11 0.6, s12 0.04, s21 4, s22 0.5: K = 1.28, |Delta| = 0.14, mu = 0.64 / 0.576,
  // mu' = 0.75 / 0.69, MSG 20 dB, MAG 100 (1.28 - sqrt(0.6384)), U = 0.1 (TwoPortFiguresTest).
  nori::test::TempDir dir;
  const QString file = writeTwoPort(dir, "amp.s2p", { 1e9, 2e9 },
    [](double) {
      return std::vector<C>{ 0.6, 0.04, 4.0, 0.5 };
    });
  const Outcome r = run({ file, "--figures" });
  ASSERT_EQ(r.status, 0) << r.err;
  std::string header;
  const auto table = rows(r.out, &header);
  EXPECT_EQ(header,
    "freq_hz,k,delta_mag,mu,mu_prime,msg_db,mag_db,max_gain_db,u,in_centre_re,in_centre_im,"
    "in_radius,in_stable_inside,out_centre_re,out_centre_im,out_radius,out_stable_inside");
  ASSERT_EQ(table.size(), 2u);
  const std::vector<double>& row = table[1];
  ASSERT_EQ(row.size(), 17u);
  const double mag = 10 * std::log10(100 * (1.28 - std::sqrt(0.6384)));
  EXPECT_EQ(row[0], 2e9);
  EXPECT_NEAR(row[1], 1.28, 1e-14);
  EXPECT_NEAR(row[2], 0.14, 1e-15);
  EXPECT_NEAR(row[3], 0.64 / 0.576, 1e-14);
  EXPECT_NEAR(row[4], 0.75 / 0.69, 1e-14);
  EXPECT_NEAR(row[5], 20.0, 1e-13);
  EXPECT_NEAR(row[6], mag, 1e-12);
  EXPECT_NEAR(row[7], mag, 1e-12);
  EXPECT_NEAR(row[8], 0.1, 1e-15);
  // Output circle (load plane): centre (s22 - Delta s11) / (|s22|^2 - |Delta|^2) =
  // 0.416 / 0.2304, radius 0.16 / 0.2304; the chart's centre (|s11| < 1) lies outside it.
  EXPECT_NEAR(row[13], 0.416 / 0.2304, 1e-13);
  EXPECT_NEAR(row[14], 0.0, 1e-15);
  EXPECT_NEAR(row[15], 0.16 / 0.2304, 1e-13);
  EXPECT_EQ(row[16], 0.0);
}

// S of a lossless line of impedance ZC and electrical length THETA at 50 ohms.
std::vector<C> lineS(double zc, double theta)
{
  const C j(0, 1);
  const C den = 2.0 * zc * 50.0 * std::cos(theta) + j * (zc * zc + 2500.0) * std::sin(theta);
  const C reflect = j * (zc * zc - 2500.0) * std::sin(theta) / den;
  const C transmit = 100.0 * zc / den;
  return { reflect, transmit, transmit, reflect };
}

TEST(NoriNetworkChain, LineCascadedWithItsInverseIsAThrough)
{
  nori::test::TempDir dir;
  const std::vector<double> freqs = harmonics(60, 50e6);
  const QString line =
    writeTwoPort(dir, "line.s2p", freqs, [](double f) { return lineS(75, 2 * kPi * f * 1e-9); });
  const QString inverse = writeTwoPort(
    dir, "inverse.s2p", freqs, [](double f) { return lineS(75, -2 * kPi * f * 1e-9); });
  const Outcome r = run({ line, "--cascade", inverse, "--csv" });
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = rows(r.out);
  ASSERT_EQ(table.size(), freqs.size());
  const double through[8] = { 0, 0, 1, 0, 1, 0, 0, 0 };
  for (const auto& row : table)
  {
    ASSERT_EQ(row.size(), 9u);
    for (int k = 0; k < 8; ++k)
    {
      EXPECT_NEAR(row[k + 1], through[k], 1e-12) << row[0] << " column " << k + 1;
    }
  }
  // Cascaded twice more, the line comes back.
  const Outcome again = run({ line, "--cascade", inverse, "--cascade", line, "--csv" });
  ASSERT_EQ(again.status, 0) << again.err;
  const auto back = rows(again.out);
  for (size_t f = 0; f < freqs.size(); f += 11)
  {
    const std::vector<C> s = lineS(75, 2 * kPi * freqs[f] * 1e-9);
    EXPECT_NEAR(back[f][5], s[2].real(), 1e-12);
    EXPECT_NEAR(back[f][6], s[2].imag(), 1e-12);
  }
}

TEST(NoriNetworkChain, DeembeddingRecoversTheDevice)
{
  // Device: the hand-worked amplifier; fixtures: a 60 ohm line before it and a 40 ohm line
  // after. The measurement is their cascade by the tool itself (the cascade is checked against
  // closed forms in NetworkCascadeTest), written back to a file at 17 digits.
  nori::test::TempDir dir;
  const std::vector<double> freqs = harmonics(20, 100e6);
  const QString left =
    writeTwoPort(dir, "left.s2p", freqs, [](double f) { return lineS(60, 2 * kPi * f * 0.3e-9); });
  const QString right =
    writeTwoPort(dir, "right.s2p", freqs, [](double f) { return lineS(40, 2 * kPi * f * 0.7e-9); });
  const QString device = writeTwoPort(dir, "device.s2p", freqs,
    [](double) {
      return std::vector<C>{ 0.6, 0.04, 4.0, 0.5 };
    });
  const Outcome measured = run({ left, "--cascade", device, "--cascade", right, "--csv" });
  ASSERT_EQ(measured.status, 0) << measured.err;
  // The measurement as a file (17 digits), then the fixtures removed from it.
  std::ostringstream text;
  text << "# Hz S RI R 50\n";
  for (const auto& row : rows(measured.out))
  {
    text << std::setprecision(17) << row[0];
    for (int k : { 1, 2, 5, 6, 3, 4, 7, 8 }) // row-major CSV to version 1 order S11 S21 S12 S22
    {
      text << ' ' << row[k];
    }
    text << '\n';
  }
  const QString total = dir.write("total.s2p", QByteArray::fromStdString(text.str()));
  const Outcome found = run({ total, "--deembed", left, right, "--csv" });
  ASSERT_EQ(found.status, 0) << found.err;
  const double expected[8] = { 0.6, 0, 0.04, 0, 4.0, 0, 0.5, 0 };
  for (const auto& row : rows(found.out))
  {
    for (int k = 0; k < 8; ++k)
    {
      EXPECT_NEAR(row[k + 1], expected[k], 1e-11) << row[0] << " column " << k + 1;
    }
  }
  // One side only: '-' for no right fixture leaves the device followed by the right line.
  const Outcome half = run({ total, "--deembed", left, "-" });
  ASSERT_EQ(half.status, 0) << half.err;
  EXPECT_NE(half.out.find(", de-embedded"), std::string::npos) << half.out;
}

struct RefusalCase
{
  const char* name;
  std::vector<const char*> args; // "@2" is the two-port file, "@1" a one-port, "@u" uneven
  int status;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
  *os << c.name;
}

class NoriNetworkAnalysisRefuses : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(NoriNetworkAnalysisRefuses, WithOneLineAndItsStatus)
{
  const RefusalCase& c = GetParam();
  nori::test::TempDir dir;
  const QString two = writeTwoPort(dir, "two.s2p", harmonics(10, 10e6), shortAndLine);
  const QString one = dir.write("one.s1p", "# GHz S RI R 50\n1 0.5 0\n2 0.4 0.1\n");
  const QString uneven = writeTwoPort(dir, "uneven.s2p", { 1e7, 2e7, 4e7 }, shortAndLine);
  QStringList args;
  for (const char* a : c.args)
  {
    const std::string s = a;
    args << (s == "@2" ? two : s == "@1" ? one : s == "@u" ? uneven : QString::fromUtf8(a));
  }
  const Outcome r = run(args);
  ASSERT_FALSE(r.crashed);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("nori-network: error: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Inputs, NoriNetworkAnalysisRefuses,
  ::testing::Values(
    RefusalCase{ "figures_of_a_one_port", { "@1", "--figures" }, 1, "two-port figures need" },
    RefusalCase{
      "time_of_a_missing_port", { "@2", "--time-domain", "S31" }, 1, "'S31' names a port" },
    RefusalCase{ "time_of_an_uneven_band", { "@u", "--time-domain", "S11" }, 1,
      "S11: the frequencies are not evenly" },
    RefusalCase{
      "cascade_with_a_one_port", { "@2", "--cascade", "@1" }, 1, "cascades need two-ports" },
    RefusalCase{
      "deembed_a_one_port", { "@1", "--deembed", "@2", "-" }, 1, "measured network has 1 ports" },
    RefusalCase{
      "fixture_that_cannot_be_read", { "@2", "--deembed", "missing.s2p", "-" }, 1, "missing.s2p" },
    RefusalCase{
      "malformed_parameter", { "@2", "--time-domain", "Q21" }, 2, "not a parameter name" },
    RefusalCase{
      "unknown_window", { "@2", "--time-domain", "S11", "--window", "flat" }, 2, "--window takes" },
    RefusalCase{ "velocity_not_a_number",
      { "@2", "--time-domain", "S11", "--velocity-factor", "fast" }, 2, "needs a number" },
    RefusalCase{ "velocity_out_of_range",
      { "@2", "--time-domain", "S11", "--velocity-factor", "2" }, 1, "velocity factor" },
    RefusalCase{ "two_outputs", { "@2", "--figures", "--csv" }, 2, "exclude each other" },
    RefusalCase{ "cascade_and_deembed", { "@2", "--cascade", "@2", "--deembed", "@2", "-" }, 2,
      "exclude each other" },
    RefusalCase{ "deembed_with_one_file", { "@2", "--deembed", "@2" }, 2, "needs two files" }),
  [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace
