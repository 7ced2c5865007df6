// OpenEmsPortReader on port signals of loads whose impedance is known in closed form (a resistor,
// an inductor), with the current sampled half a step after the voltage as openEMS does, and on
// the patch port shipped in data/solvers/patch/ against openEMS's own reading of it.
#include "OpenEmsPortReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using nori::OpenEmsPortReader;

namespace
{

constexpr double pi = 3.14159265358979323846;
// A Gaussian pulse round 2 GHz, as openEMS excites: 1 to 3 GHz.
constexpr double f0 = 2e9;
constexpr double fc = 1e9;
constexpr double dt = 40e-12;
constexpr int samples = 600;

double pulse(double t)
{
  const double t0 = 9.0 / (2 * pi * fc / 3);
  const double a = (t - t0) * 2 * pi * fc / 3;
  return std::cos(2 * pi * f0 * (t - t0)) * std::exp(-a * a / 2);
}

double pulseDerivative(double t)
{
  const double t0 = 9.0 / (2 * pi * fc / 3);
  const double w = 2 * pi * fc / 3;
  const double a = (t - t0) * w;
  const double envelope = std::exp(-a * a / 2);
  return -2 * pi * f0 * std::sin(2 * pi * f0 * (t - t0)) * envelope -
         std::cos(2 * pi * f0 * (t - t0)) * envelope * a * w;
}

// A port file: openEMS's four heading lines, then time and VALUE(t) at START + k dt.
std::string signalFile(const char* what, double start, const std::function<double(double)>& value)
{
  std::ostringstream out;
  out << "% time-domain " << what << " integration by openEMS v0.0.35\n"
      << "% start-coordinates: (0,0,0) m -> [0,0,0]\n"
      << "% stop-coordinates: (0,0,0.001) m -> [0,0,1]\n"
      << "% t/s\t" << what << "\n";
  out.precision(12);
  for (int k = 0; k < samples; ++k)
  {
    const double t = start + k * dt;
    out << t << "\t" << value(t) << "\n";
  }
  return out.str();
}

struct Load
{
  const char* name;
  // Current for the voltage pulse, and the impedance it has.
  std::function<double(double)> voltage;
  std::function<double(double)> current;
  std::function<std::complex<double>(double)> impedance;
};

void PrintTo(const Load& c, std::ostream* os)
{
  *os << c.name;
}

class OpenEmsPortLoad : public testing::TestWithParam<Load>
{
};

// The impedance and S11 over the band equal the closed forms; the current's own times (half a
// step later) are what make the phase right.
TEST_P(OpenEmsPortLoad, ImpedanceAndReflectionMatchTheClosedForm)
{
  const Load& c = GetParam();
  nori::test::TempDir dir;
  dir.write("port_ut_1", QByteArray::fromStdString(signalFile("voltage", 0.0, c.voltage)));
  dir.write("port_it_1", QByteArray::fromStdString(signalFile("current", dt / 2, c.current)));
  OpenEmsPortReader reader;
  reader.setFileName(dir.filePath("port_it_1").toStdString());
  reader.setBand(1.4e9, 2.6e9, 13);
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  const nori::NetworkData& net = reader.network();
  ASSERT_EQ(net.frequencyCount(), 13u);
  ASSERT_EQ(reader.voltageTimes().size(), static_cast<size_t>(samples));
  EXPECT_DOUBLE_EQ(reader.currentTimes()[0], dt / 2);
  for (size_t k = 0; k < net.frequencyCount(); ++k)
  {
    const double f = net.frequencies()[k];
    const std::complex<double> z = c.impedance(f);
    // The pulse is sampled 12 times per period of its highest frequency: the sums agree with the
    // integrals to 1e-5 of the impedance.
    EXPECT_NEAR(std::abs(reader.impedances()[k] - z), 0.0, 1e-5 * std::abs(z)) << f;
    EXPECT_NEAR(std::abs(net.s(k, 0, 0) - (z - 50.0) / (z + 50.0)), 0.0, 1e-5) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Loads, OpenEmsPortLoad,
  testing::Values(Load{ "resistor75", pulse, [](double t) { return pulse(t) / 75.0; },
                    [](double) { return std::complex<double>(75.0, 0.0); } },
    // u = L di/dt with L = 4 nH: Z = j w L.
    Load{ "inductor4nH", [](double t) { return 4e-9 * pulseDerivative(t); }, pulse,
      [](double f) { return std::complex<double>(0.0, 2 * pi * f * 4e-9); } }));

// Without a band the reader takes the frequencies where the incident wave is within 20 dB of its
// strongest: for the 1 to 3 GHz pulse into a matched load, round 2 GHz, inside 1..3 GHz.
TEST(OpenEmsPortReader, DefaultBandIsWhereTheExcitationIs)
{
  nori::test::TempDir dir;
  dir.write("port_ut_7", QByteArray::fromStdString(signalFile("voltage", 0.0, pulse)));
  dir.write("port_it_7", QByteArray::fromStdString(
                           signalFile("current", dt / 2, [](double t) { return pulse(t) / 50; })));
  OpenEmsPortReader reader;
  reader.setFileName(dir.filePath("port_ut_7").toStdString());
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  const auto& f = reader.network().frequencies();
  ASSERT_EQ(f.size(), 201u);
  // The Gaussian's envelope falls 20 dB at sqrt(2 ln 10) of its spread, fc / 3: 2 +- 0.715 GHz.
  const double half = std::sqrt(2 * std::log(10.0)) * fc / 3;
  EXPECT_NEAR(f.front(), f0 - half, 0.02e9);
  EXPECT_NEAR(f.back(), f0 + half, 0.02e9);
  EXPECT_NEAR(std::abs(reader.network().s(100, 0, 0)), 0.0, 1e-5);
}

// The shipped patch port read as openEMS's own CalcPort reads it, at its 81 frequencies.
TEST(OpenEmsPortReader, ShippedPatchAgreesWithOpenEms)
{
  const std::string folder = std::string(NORI_SOURCE_DIR) + "/data/solvers/patch/";
  std::vector<double> f;
  std::vector<std::complex<double>> s11;
  std::vector<std::complex<double>> zin;
  {
    QFile file(QString::fromStdString(folder + "port_1_openems.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    while (!file.atEnd())
    {
      const QByteArray line = file.readLine();
      double v[5];
      if (line.startsWith('%') ||
          std::sscanf(line.constData(), "%lf %lf %lf %lf %lf", v, v + 1, v + 2, v + 3, v + 4) != 5)
      {
        continue;
      }
      f.push_back(v[0]);
      s11.emplace_back(v[1], v[2]);
      zin.emplace_back(v[3], v[4]);
    }
  }
  ASSERT_EQ(f.size(), 81u);
  OpenEmsPortReader reader;
  reader.setFileName(folder + "port_ut_1");
  reader.setBand(f.front(), f.back(), static_cast<int>(f.size()));
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  size_t resonance = 0;
  for (size_t k = 0; k < f.size(); ++k)
  {
    ASSERT_NEAR(reader.network().frequencies()[k], f[k], 1.0);
    EXPECT_NEAR(std::abs(reader.network().s(k, 0, 0) - s11[k]), 0.0, 1e-6) << f[k];
    EXPECT_NEAR(std::abs(reader.impedances()[k] - zin[k]), 0.0, 1e-6 * std::abs(zin[k])) << f[k];
    resonance = std::abs(s11[k]) < std::abs(s11[resonance]) ? k : resonance;
  }
  // A patch resonates in the band: the match there is better than -10 dB.
  EXPECT_LT(20 * std::log10(std::abs(reader.network().s(resonance, 0, 0))), -10.0);
}

struct PortRefusal
{
  const char* what;
  std::string voltage;
  std::string current;
  double reference;
  const char* message; // after the file name
  bool voltageFile;    // whether the message names the voltage file
};

void PrintTo(const PortRefusal& c, std::ostream* os)
{
  *os << c.what;
}

class OpenEmsPortRefusal : public testing::TestWithParam<PortRefusal>
{
};

const std::string kHeading = "% time-domain voltage integration by openEMS\n";
const std::string kGood = kHeading + "0\t0\n1e-11\t1\n2e-11\t0.5\n3e-11\t0\n";

TEST_P(OpenEmsPortRefusal, RefusesWithOneLineAndKeepsTheEarlierResult)
{
  const PortRefusal& c = GetParam();
  OpenEmsPortReader reader;
  reader.setBand(1e9, 2e9, 3);
  ASSERT_TRUE(reader.readBuffers(kGood, "port_ut_1", kGood, "port_it_1")) << reader.errorMessage();
  reader.setReference(c.reference);
  EXPECT_FALSE(reader.readBuffers(c.voltage, "port_ut_1", c.current, "port_it_1"));
  EXPECT_EQ(
    reader.errorMessage(), std::string(c.voltageFile ? "port_ut_1" : "port_it_1") + c.message);
  ASSERT_EQ(reader.network().frequencyCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Broken, OpenEmsPortRefusal,
  testing::Values(PortRefusal{ "text", kHeading + "0\t0\n1e-11\tone\n", kGood, 50,
                    ":3: a row that is not a time and a value", true },
    PortRefusal{
      "oneColumn", kGood, kHeading + "0\n", 50, ":2: a row that is not a time and a value", false },
    PortRefusal{ "timeBack", kHeading + "0\t0\n1e-11\t1\n1e-11\t2\n", kGood, 50,
      ":4: time does not increase", true },
    PortRefusal{ "nan", kHeading + "0\tnan\n1e-11\t1\n", kGood, 50,
      ":2: a row that is not a time and a value", true },
    PortRefusal{ "headingLate", kHeading + "0\t0\n% more\n", kGood, 50,
      ":3: a '%' heading line after the samples", true },
    PortRefusal{ "oneSample", kGood, kHeading + "0\t1\n", 50, ": fewer than two samples", false },
    PortRefusal{ "empty", "", kGood, 50, ": fewer than two samples", true },
    PortRefusal{ "longLine", kHeading + std::string(2000, '1') + "\n", kGood, 50,
      ":2: line longer than 1024 characters", true },
    PortRefusal{ "nul", kHeading + std::string("0\t\0", 3) + "1\n", kGood, 50,
      ":2: a NUL byte: not a port signal file", true },
    PortRefusal{ "reference", kGood, kGood, 0,
      ": the reference impedance is not a positive number of ohms", true },
    PortRefusal{ "noCurrent", kGood, kHeading + "0\t0\n1e-11\t0\n", 50,
      ": no current at 1000000000.000000 Hz", false }),
  [](const testing::TestParamInfo<PortRefusal>& info) { return std::string(info.param.what); });

TEST(OpenEmsPortReader, PartnerFilesAndNames)
{
  EXPECT_EQ(OpenEmsPortReader::partnerFile("/a/port_ut_1"), "/a/port_it_1");
  EXPECT_EQ(OpenEmsPortReader::partnerFile("port_it_12"), "port_ut_12");
  EXPECT_EQ(OpenEmsPortReader::partnerFile("/port_ut_1/notes.txt"), "");
  EXPECT_EQ(OpenEmsPortReader::partnerFile("port_ut_"), "");
  OpenEmsPortReader reader;
  reader.setFileName("/tmp/signal.txt");
  EXPECT_FALSE(reader.update());
  EXPECT_EQ(reader.errorMessage(),
    "/tmp/signal.txt: not named port_ut_N or port_it_N, so its partner file is unknown");
  nori::test::TempDir dir;
  dir.write("port_ut_2", QByteArray::fromStdString(kGood));
  reader.setFileName(dir.filePath("port_ut_2").toStdString());
  EXPECT_FALSE(reader.update());
  EXPECT_EQ(
    reader.errorMessage(), dir.filePath("port_it_2").toStdString() + ": cannot open the file");
}

// Every prefix of a port file is refused with one line or read into a network.
TEST(OpenEmsPortReader, EveryPrefixRefusedOrReadSafely)
{
  const std::string voltage = signalFile("voltage", 0.0, pulse).substr(0, 3000);
  const std::string current = signalFile("current", dt / 2, [](double t) { return pulse(t) / 50; });
  for (size_t n = 0; n <= voltage.size(); ++n)
  {
    OpenEmsPortReader reader;
    reader.setBand(1e9, 3e9, 5);
    if (reader.readBuffers(voltage.substr(0, n), "port_ut_1", current, "port_it_1"))
    {
      ASSERT_EQ(reader.network().frequencyCount(), 5u);
      ASSERT_EQ(reader.impedances().size(), 5u);
    }
    else
    {
      ASSERT_EQ(reader.errorMessage().rfind("port_", 0), 0u) << reader.errorMessage();
      ASSERT_EQ(reader.errorMessage().find('\n'), std::string::npos);
    }
  }
}

} // namespace
