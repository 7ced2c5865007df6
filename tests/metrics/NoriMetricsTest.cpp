// nori-metrics run as a user runs it: the table and the JSON object on the bundled samples and on
// result files with complex field columns, and the one error line and exit status for inputs and
// command lines it must refuse.
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>

namespace
{
using nori::test::TempDir;
constexpr double pi = 3.14159265358979323846;

using RunResult = nori::test::ToolRun;

// The executable path is a compile-time macro, and it must expand to a string literal because
// QStringLiteral accepts nothing else. The tests in this file reach the tool through this
// function, so they see just its output, error text and exit status.
RunResult runMetrics(const QStringList& args)
{
  return nori::test::runTool(QStringLiteral(NORI_METRICS_EXECUTABLE), args);
}

QString sample(const char* name)
{
  // The separator joins NORI_SAMPLE_DIR by adjacent-literal concatenation, so the macro has to be
  // a plain string literal. Names may hold subdirectories, as in "solvers/yagi.out".
  return QStringLiteral(NORI_SAMPLE_DIR "/") + QString::fromUtf8(name);
}

QJsonObject parseJson(const RunResult& run)
{
  QJsonParseError error{};
  const QJsonDocument document =
    QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
  EXPECT_TRUE(document.isObject()) << run.out;
  return document.object();
}

// A result file over a 2-degree grid at two frequencies: a beam exp(k (cos g - 1)) about
// theta = 50, phi = 20 carried by E_theta = a, E_phi = c a (c = -j right-handed, 0 linear).
QString writeFieldFile(const TempDir& dir, const char* name, double imagPhi, double thetaMax = 180)
{
  // The stream keeps its default six significant digits, so the samples are rounded; tolerances in
  // tests that use this file have to leave room for that.
  std::ostringstream text;
  text << "Freq || GHz || KEY,Theta || deg || KEY,Phi || deg || KEY,ReT || || VALUE,"
          "ImT || || VALUE,ReP || || VALUE,ImP || || VALUE,Power || || VALUE\n";
  // k is the exponent of the power pattern. The expected directivity and beamwidth in
  // PolarisationAtThePeak are worked out from the same 10, so the two must change together.
  const double k = 10.0;
  for (double f : { 1.0, 2.0 })
  {
    // A thetaMax of 90 stops the rings at the equator and leaves the lower half of the sphere out,
    // which PartialSphereHasNullDirectivity relies on.
    for (int t = 0; t <= thetaMax; t += 2)
    {
      // Phi ends at 358, so the seam at 360 is not repeated. At the poles all 180 phi rows are
      // still written, although they share one direction.
      for (int p = 0; p < 360; p += 2)
      {
        // Cosine of the angle between this direction and the beam axis, by the spherical law of
        // cosines. At t = 50, p = 20 it is cos² 50 + sin² 50 = 1, which makes a equal to f there.
        const double c =
          std::cos(t * pi / 180) * std::cos(50 * pi / 180) +
          std::sin(t * pi / 180) * std::sin(50 * pi / 180) * std::cos((p - 20) * pi / 180);
        // This is a field amplitude, so it takes half of k; squaring it gives exp(k (c - 1)). The
        // factor f makes the 2 GHz power four times the 1 GHz power, while the beam shape and
        // directivity stay the same.
        const double a = f * std::exp(k / 2 * (c - 1));
        // E_theta is purely real and E_phi purely imaginary, so imagPhi = -1 puts them in
        // quadrature with equal size and the Power column becomes 2 a². With imagPhi = 0 there is
        // no E_phi and Power is a².
        text << f << "," << t << "," << p << "," << a << ",0,0," << imagPhi * a << ","
             << a * a * (1 + imagPhi * imagPhi) << "\n";
      }
    }
  }
  return dir.write(name, QByteArray::fromStdString(text.str()));
}

TEST(NoriMetrics, TableOnThePatchSample)
{
  const RunResult run =
    runMetrics({ sample("pattern_patch.csv"), "--cut", "phi=0", "--cut", "theta=30" });
  // Checked before the exit code, which means nothing for a process that crashed.
  ASSERT_FALSE(run.crashed);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.err.empty()) << run.err;
  // Its generator puts the peak, 6.5 dBi, straight up.
  EXPECT_NE(run.out.find("peak          6.5000 dB at theta 0.0000"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("directivity"), std::string::npos);
  EXPECT_NE(run.out.find("HPBW"), std::string::npos);
  // The trailing space ends the label, so a cut at another angle beginning with the same digits
  // would not match.
  EXPECT_NE(run.out.find("phi=0 "), std::string::npos);
  EXPECT_NE(run.out.find("theta=30 "), std::string::npos);
  EXPECT_EQ(run.out.find("polarisation"), std::string::npos); // a power table has no fields
}

TEST(NoriMetrics, JsonShapeOnTheSweepSample)
{
  const RunResult run = runMetrics({ sample("sweep_sample.csv"), "--value", "GainLinear", "--hold",
    "Freq=2.45", "--cut", "phi=0", "--cut", "phi=90", "--json" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject json = parseJson(run);
  // QJsonObject::keys() returns the keys sorted, so the expected list has to be in alphabetical
  // order. Comparing whole lists catches an added key as well as a lost one.
  EXPECT_EQ(json.keys(), (QStringList{ "cuts", "directivity_dbi", "peak", "polarization" }));
  const QJsonObject peak = json["peak"].toObject();
  EXPECT_EQ(peak.keys(), (QStringList{ "db", "phi", "theta" }));
  EXPECT_NEAR(peak["theta"].toDouble(), 0.0, 0.07);
  ASSERT_TRUE(json["directivity_dbi"].isDouble());
  EXPECT_TRUE(json["polarization"].isNull());
  const QJsonArray cuts = json["cuts"].toArray();
  // Fatal, because the loop below indexes both entries.
  ASSERT_EQ(cuts.size(), 2);
  for (int k = 0; k < 2; ++k)
  {
    const QJsonObject cut = cuts[k].toObject();
    EXPECT_EQ(cut.keys(),
      (QStringList{ "at", "cut", "fb_db", "fnbw", "hpbw", "peak_angle", "peak_db", "sll_db" }));
    EXPECT_EQ(cut["cut"].toString(), "phi");
    // Cuts are reported in the order they were given on the command line.
    EXPECT_EQ(cut["at"].toDouble(), k == 0 ? 0.0 : 90.0);
    // Both phi cuts pass through theta = 0, where the peak lies, so each has to reach the level of
    // the whole pattern's peak.
    EXPECT_NEAR(cut["peak_db"].toDouble(), peak["db"].toDouble(), 0.005);
    EXPECT_TRUE(cut["hpbw"].isDouble());
    EXPECT_GT(cut["fb_db"].toDouble(), 10.0); // the ground plane keeps the back 16 dB down
  }
  // The gain pattern's directivity is the directivity the file states at its peak.
  const RunResult directivity = runMetrics({ sample("sweep_sample.csv"), "--value", "Directivity",
    "--quantity", "db", "--hold", "Freq=2.45", "--json" });
  ASSERT_EQ(directivity.exitCode, 0) << directivity.err;
  EXPECT_NEAR(json["directivity_dbi"].toDouble(),
    parseJson(directivity)["peak"].toObject()["db"].toDouble(), 0.005);
}

// One polarisation scenario: imagPhi shapes the file, component goes to --component, and sense and
// linear say what to expect. The linear flag decides both whether the axial ratio is null and
// whether the right-hand component loses half the power.
struct FieldCase
{
  const char* name;
  double imagPhi;
  const char* component;
  const char* sense;
  bool linear;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldCase. Failures then show the case name instead of raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os)
{
  *os << c.name;
}

class NoriMetricsFields : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(NoriMetricsFields, PolarisationAtThePeak)
{
  const FieldCase c = GetParam();
  TempDir dir;
  const QString file = writeFieldFile(dir, "fields.csv", c.imagPhi);
  // The cut at phi = 20 runs through the beam axis, so its peak angle and width are those of the
  // beam itself.
  const RunResult run = runMetrics({ file, "--etheta", "ReT,ImT", "--ephi", "ReP,ImP", "--hold",
    "Freq=2", "--component", c.component, "--cut", "phi=20", "--json" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject json = parseJson(run);
  const QJsonObject polarisation = json["polarization"].toObject();
  EXPECT_EQ(polarisation["sense"].toString(), c.sense);
  // A linear field has an infinite axial ratio, which JSON cannot express as a number, so null is
  // expected.
  if (c.linear)
  {
    EXPECT_TRUE(polarisation["axial_ratio_db"].isNull());
  }
  else
  {
    EXPECT_NEAR(polarisation["axial_ratio_db"].toDouble(), 0.0, 1e-6);
  }
  // D of the beam, 2k / (1 - exp(-2k)) with k = 10: all of it right-handed, or half of it in
  // either circular component of a linear field.
  const double d = 10 * std::log10(20.0 / (1 - std::exp(-20.0)));
  // d is 10 log10(20) = 13.01 dB. The linear field seen through its right-handed component loses
  // 3.01 dB and should read 10.00 dB; the other three cases keep the full 13.01 dB.
  const double share = c.linear && std::string(c.component) == "right" ? 10 * std::log10(0.5) : 0;
  EXPECT_NEAR(json["directivity_dbi"].toDouble(), d + share, 0.005);
  EXPECT_NEAR(json["peak"].toObject()["theta"].toDouble(), 50.0, 0.01);
  EXPECT_NEAR(json["peak"].toObject()["phi"].toDouble(), 20.0, 0.01);
  const QJsonObject cut = json["cuts"].toArray()[0].toObject();
  EXPECT_NEAR(cut["peak_angle"].toDouble(), 50.0, 0.01);
  // Half power is where exp(10 (cos x - 1)) = 1/2, so cos x = 1 - ln2 / 10 and x is about 21.5
  // degrees. Along a constant-phi cut theta measures that angle directly, giving a width of about
  // 42.9 degrees.
  EXPECT_NEAR(cut["hpbw"].toDouble(), 2 * std::acos(1 - std::log(2.0) / 10) * 180 / pi, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Polarisations, NoriMetricsFields,
  ::testing::Values(FieldCase{ "rightTotal", -1, "total", "right", false },
    FieldCase{ "rightComponent", -1, "right", "right", false },
    FieldCase{ "linearTotal", 0, "total", "linear", true },
    FieldCase{ "linearRight", 0, "right", "linear", true }),
  [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

TEST(NoriMetrics, PartialSphereHasNullDirectivity)
{
  TempDir dir;
  const QString file = writeFieldFile(dir, "upper.csv", -1, 90);
  const RunResult run =
    runMetrics({ file, "--value", "Power", "--hold", "Freq=1", "--cut", "theta=50", "--json" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject json = parseJson(run);
  // Directivity needs the power radiated over the whole sphere, so half a sphere yields null here
  // and a stated reason in the table.
  EXPECT_TRUE(json["directivity_dbi"].isNull());
  // A theta cut runs along phi, so its peak angle is the beam's phi of 20 and not its theta of 50.
  EXPECT_NEAR(json["cuts"].toArray()[0].toObject()["peak_angle"].toDouble(), 20.0, 0.01);
  const RunResult table = runMetrics({ file, "--value", "Power", "--hold", "Freq=1" });
  EXPECT_NE(table.out.find("do not cover the sphere"), std::string::npos) << table.out;
}

// A dB column read as the default linear power: the directivity line says the values look like
// dB instead of claiming the pattern radiates nothing; read as dB it has its directivity.
TEST(NoriMetrics, DbTableReadAsPowerSaysItLooksLikeDb)
{
  const RunResult table =
    runMetrics({ sample("sweep_sample.csv"), "--value", "Directivity", "--hold", "Freq=2.45" });
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("directivity   - (negative power samples: the values look like dB, so "
                           "read them as dB)"),
    std::string::npos)
    << table.out;
  EXPECT_EQ(table.out.find("radiates no power"), std::string::npos) << table.out;
  const RunResult asDb = runMetrics({ sample("sweep_sample.csv"), "--value", "Directivity",
    "--quantity", "db", "--hold", "Freq=2.45" });
  ASSERT_EQ(asDb.exitCode, 0) << asDb.err;
  EXPECT_EQ(asDb.out.find("directivity   -"), std::string::npos) << asDb.out;
}

// The solvers' far fields measured as engineers check them: the NEC dipole's directivity against
// NEC's peak over its average power gain and its E-plane beamwidth near the textbook's 78 degrees;
// the Yagi at 300 MHz against NEC's printed 9.01 dB forward and -0.55 dB backward; the openEMS
// patch's directivity beside openEMS's Dmax, which uses the near-field power (about 2 % off).
TEST(NoriMetrics, SolverFarFields)
{
  RunResult run = runMetrics({ sample("solvers/dipole.out"), "--cut", "phi=0", "--json" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  QJsonObject json = parseJson(run);
  // Gain divided by average gain becomes a subtraction in dB: 2.14 + 0.005, or about 2.145 dBi.
  const double necDirectivity = 2.14 - 10 * std::log10(0.99889);
  EXPECT_NEAR(json["directivity_dbi"].toDouble(), necDirectivity, 0.008);
  EXPECT_NEAR(json["peak"].toObject()["db"].toDouble(), 2.14, 0.006);
  EXPECT_NEAR(json["cuts"].toArray()[0].toObject()["hpbw"].toDouble(), 78.0, 1.5);
  EXPECT_TRUE(std::isinf(json["polarization"].toObject()["axial_ratio_db"].toDouble()) ||
              json["polarization"].toObject()["axial_ratio_db"].isNull());

  run =
    runMetrics({ sample("solvers/yagi.out"), "--frequency", "3e8", "--cut", "theta=90", "--json" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  json = parseJson(run);
  EXPECT_NEAR(json["peak"].toObject()["db"].toDouble(), 9.01, 0.006);
  // Front-to-back is 9.01 - (-0.55) = 9.56 dB. Both levels are printed to two decimals, so each
  // can be off by 0.005, hence the tolerance just above 0.01.
  EXPECT_NEAR(json["cuts"].toArray()[0].toObject()["fb_db"].toDouble(), 9.01 + 0.55, 0.011);

  run = runMetrics({ sample("solvers/patch/nf2ff.h5") });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(
    run.out.find("pattern       2000 MHz, levels in dBi of directivity\n"), std::string::npos)
    << run.out;
  EXPECT_NE(run.out.find("stated        5.9954 dBi (openEMS Dmax)\n"), std::string::npos)
    << run.out;
  run = runMetrics({ sample("solvers/patch/nf2ff.h5"), "--frequency", "2.1e9", "--json" });
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The reference is a linear ratio, about 6.27 dBi, and the tolerance allows 5 percent, or 0.21
  // dB.
  EXPECT_NEAR(parseJson(run)["directivity_dbi"].toDouble(), 10 * std::log10(4.23197693),
    10 * std::log10(1.05));
}

struct RefusedCase
{
  const char* name;
  QStringList args; // "FIELDS" stands for the field file written by the test
  // 1 when the command line is well formed but does not fit the file, 2 when the arguments alone
  // are enough to refuse it.
  int exitCode;
  const char* says;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
  *os << c.name;
}

class NoriMetricsRefuses : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(NoriMetricsRefuses, WithOneErrorLine)
{
  const RefusedCase c = GetParam();
  TempDir dir;
  const QString fields = writeFieldFile(dir, "fields.csv", -1);
  QStringList args = c.args;
  // Placeholders are filled in here because the temporary directory exists only while the test
  // runs. Matching is case-sensitive, so PATCH does not touch "pattern_patch.csv".
  args.replaceInStrings("FIELDS", fields);
  args.replaceInStrings("PATCH", sample("pattern_patch.csv"));
  // Nothing writes this file, so the path is well formed but cannot be opened.
  args.replaceInStrings("MISSING", dir.filePath("missing.csv"));
  args.replaceInStrings("YAGI", sample("solvers/yagi.out"));
  const RunResult run = runMetrics(args);
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(run.err.rfind("nori-metrics: error: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
}

// The texts are fragments that the error line must contain, usually the offending name or option.
// In patternKindWithFields the columns a to d do not exist in the file, yet status 2 is expected:
// the clash of options has to be reported before columns are looked up.
INSTANTIATE_TEST_SUITE_P(Inputs, NoriMetricsRefuses,
  ::testing::Values(RefusedCase{ "missingFile", { "MISSING" }, 1, "missing.csv" },
    RefusedCase{ "unknownValue", { "FIELDS", "--value", "Gain", "--hold", "Freq=1" }, 1, "Gain" },
    RefusedCase{ "unknownKey", { "FIELDS", "--value", "Power", "--hold", "Temp=1" }, 1, "Temp" },
    RefusedCase{ "keyNotHeld", { "FIELDS", "--value", "Power" }, 1, "Freq" },
    RefusedCase{
      "heldValueAbsent", { "FIELDS", "--value", "Power", "--hold", "Freq=3" }, 1, "Freq" },
    RefusedCase{ "phiCutNotHeld", { "PATCH", "--cut", "phi=7" }, 1, "phi = 7" },
    RefusedCase{ "thetaCutOutside", { "PATCH", "--cut", "theta=181" }, 1, "theta = 181" },
    RefusedCase{ "componentOfPower", { "PATCH", "--component", "right" }, 1, "field" },
    RefusedCase{ "valueOfPatternTable", { "PATCH", "--value", "Gain" }, 1, "pattern table" },
    RefusedCase{ "unknownOption", { "PATCH", "--frobnicate" }, 2, "--frobnicate" },
    RefusedCase{ "noFile", { "--json" }, 2, "FILE" },
    RefusedCase{ "twoFiles", { "PATCH", "PATCH" }, 2, "one FILE" },
    RefusedCase{ "missingValue", { "PATCH", "--cut" }, 2, "--cut" },
    RefusedCase{ "badCut", { "PATCH", "--cut", "psi=3" }, 2, "--cut" },
    RefusedCase{ "badHold", { "FIELDS", "--hold", "Freq=two" }, 2, "--hold" },
    RefusedCase{ "badQuantity", { "PATCH", "--quantity", "volts" }, 2, "--quantity" },
    RefusedCase{ "lonelyTheta", { "FIELDS", "--etheta", "ReT,ImT" }, 2, "--ephi" },
    RefusedCase{ "mixedBases",
      { "FIELDS", "--etheta", "ReT,ImT", "--ephi", "ReP,ImP", "--ex", "ReT,ImT" }, 2, "either" },
    RefusedCase{ "frequencyNotInTheOutput", { "YAGI", "--frequency", "1e6" }, 1,
      "holds no pattern at 1000000 Hz" },
    RefusedCase{ "frequencyOfPatternTable", { "PATCH", "--frequency", "3e8" }, 1,
      "--frequency chooses a pattern" },
    RefusedCase{ "quantityOfSolverField", { "YAGI", "--quantity", "db" }, 1, "--quantity" },
    RefusedCase{ "badFrequency", { "YAGI", "--frequency", "-3" }, 2, "--frequency" },
    RefusedCase{ "patternKindWithFields",
      { "FIELDS", "--kind", "pattern", "--etheta", "a,b", "--ephi", "c,d" }, 2, "result files" }),
  [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(NoriMetrics, VersionAndHelp)
{
  const RunResult version = runMetrics({ "--version" });
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("nori-metrics ", 0), 0u) << version.out;
  const RunResult help = runMetrics({ "--help" });
  EXPECT_EQ(help.exitCode, 0);
  // The help text must mention each of these options, and neither this call nor --version is given
  // a FILE.
  for (const char* option : { "--kind", "--quantity", "--value", "--hold", "--etheta", "--ephi",
         "--ex", "--ey", "--ez", "--component", "--ludwig3", "--cut", "--json", "--frequency" })
  {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST(NoriMetrics, AnglesThatRoundToZeroPrintWithoutASign)
{
  // A beam exp(5 (cos theta - 1)) straight up on a 1-degree grid, to 17 digits: its cuts peak a
  // rounding error below 0 degrees (-1.1e-16).
  std::ostringstream text;
  // Seventeen digits carry a double through text unchanged; the default six would round the
  // samples and lose the tiny error this test depends on.
  text << std::setprecision(17) << "theta";
  for (int p = 0; p < 360; ++p)
  {
    // This is the pattern table layout, with one column per phi and one row per theta.
    text << ",U=" << p;
  }
  for (int t = 0; t <= 180; ++t)
  {
    // Each row starts with its own line break, so the last one is closed only when the file is
    // written.
    text << "\n" << t;
    for (int p = 0; p < 360; ++p)
    {
      text << "," << std::exp(5.0 * (std::cos(t * pi / 180) - 1.0));
    }
  }
  TempDir dir;
  const QString file = dir.write("beam.csv", QByteArray::fromStdString(text.str() + "\n"));
  const RunResult table = runMetrics({ file, "--cut", "phi=0", "--cut", "phi=90" });
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_EQ(table.out.find("-0.0000"), std::string::npos) << table.out;
  // These are regular expressions: " +" means one or more spaces, not a printed plus sign. The
  // leading line break ties the label to the start of a line, and a minus before either zero would
  // break the match.
  for (const char* line : { "\nphi=0 +0.0000 +0.0000 ", "\nphi=90 +0.0000 +0.0000 " })
  {
    EXPECT_TRUE(std::regex_search(table.out, std::regex(line))) << line << "\n" << table.out;
  }
  const RunResult json = runMetrics({ file, "--cut", "phi=0", "--json" });
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // A negative zero in JSON would appear as -0 right before a comma or a closing brace; a true
  // negative such as -0.5 does not match.
  EXPECT_FALSE(std::regex_search(json.out, std::regex("-0[,}]"))) << json.out;
  const QJsonObject cut = parseJson(json)["cuts"].toArray()[0].toObject();
  EXPECT_NEAR(cut["peak_angle"].toDouble(), 0.0, 1e-9);
}

} // namespace
