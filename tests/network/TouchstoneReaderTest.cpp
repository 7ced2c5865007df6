// TouchstoneReader: the same networks written in every version, parameter kind and number format
// read back to the same scattering matrices; wrapped and commented layouts; noise blocks; and the
// refusals with their lines.
#include "TouchstoneReader.h"

#include "NetworkFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace nori::test::fixture;

// The reference resistance of the option line of the fixtures written in every form.
constexpr double kFileR = 75.0;

// Test cases of this type drive a round trip. writeNetwork prints closed-form matrices of a known
// two-port or three-port in the chosen version, parameter kind and number format; TouchstoneReader
// reads the text from disk or memory; and the tests compare the resulting S matrices, references
// and source information with the same closed forms. The layout tests rewrite that text through
// wrapped before reading it. Hand-written texts further down cover noise, version 2 keywords,
// defaults and a table of refusals, each with its expected line and reason.
struct Form
{
  int version;
  char parameter;     // S Y Z H G
  const char* format; // RI MA DB
};

// Seventeen significant digits bring a double back unchanged when parsed, so the text adds no
// error of its own. The longest result, such as -1.2345678901234567e-308, has 24 characters and
// fits the buffer with its terminator.
std::string number(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Two numbers for C, separated by one space, with angles in degrees. For c = 0.1i, RI gives 0 and
// 0.1, MA gives 0.1 and 90, and DB gives -20 and 90. A zero c would print -inf in DB, so entries
// written in DB must not be zero.
std::string pair(C c, const std::string& format)
{
  if (format == "RI")
  {
    return number(c.real()) + " " + number(c.imag());
  }
  const double angle = std::arg(c) * 180 / kPi;
  const double mag = format == "MA" ? std::abs(c) : 20 * std::log10(std::abs(c));
  return number(mag) + " " + number(angle);
}

// The network parameter matrix of kind P at F, in the units the version writes (version 1 Y, Z,
// H and G normalised to R).
Matrix parameterMatrix(int ports, char p, double f, int version)
{
  // Only S, Z and Y look at the port count. H and G take the two-port network whatever PORTS says,
  // so callers must not ask for them with three ports; allForms leaves those combinations out.
  const bool two = ports == 2;
  Matrix m;
  switch (p)
  {
    // S is already a ratio relative to R, so it returns here and skips the version 1 scaling
    // below.
    case 'S':
      return two ? tNetworkS(f, kFileR, kFileR) : starS(f, kFileR, false);
    case 'Z':
      m = two ? tNetworkZ(f) : starZ(f, false);
      break;
    case 'Y':
      m = two ? inverse2(tNetworkZ(f)) : starY(f, false);
      break;
    case 'H':
      m = hybrid(tNetworkZ(f));
      break;
    case 'G':
      // The formula that turns Z into H turns Y into G, so the same helper serves both once Z is
      // inverted.
      m = hybrid(inverse2(tNetworkZ(f)));
      break;
  }
  if (version == 1)
  {
    for (size_t k = 0; k < m.size(); ++k)
    {
      // M is stored row by row, so the diagonal lies at every (ports + 1)th entry: 0 and 3 for two
      // ports, 0, 4 and 8 for three.
      const bool diag = k % (ports + 1) == 0;
      // Impedances are divided by R and admittances multiplied by it; with R 75, 150 ohm is
      // written as 2 and 0.02 S as 1.5. H mixes both: entry 0 is an impedance, entry 3 an
      // admittance, and the off-diagonal entries are plain ratios. G swaps the two diagonal roles
      // and takes the last branch, since S has already returned.
      const double scale = p == 'Z'   ? 1 / kFileR
                           : p == 'Y' ? kFileR
                           : p == 'H' ? (diag ? (k == 0 ? 1 / kFileR : kFileR) : 1.0)
                                      : (diag ? (k == 0 ? kFileR : 1 / kFileR) : 1.0);
      m[k] *= scale;
    }
  }
  return m;
}

// In MHz, to match the option line of writeNetwork. The values must increase, because the reader
// refuses a network frequency that does not, or in a version 1 two-port takes it as the start of
// the noise block.
const std::vector<double> kFrequenciesMHz = { 100, 450, 1200, 2500, 4000 };

// The fixture written in FORM: one matrix row per line for three ports, the two-port on one line
// (version 1 order S11 S21 S12 S22; version 2 order 12_21).
std::string writeNetwork(int ports, const Form& form)
{
  std::string text = "! fixture\n";
  if (form.version == 2)
  {
    text += "[Version] 2.0\n";
  }
  text += std::string("# MHz ") + form.parameter + " " + form.format + " R 75\n";
  if (form.version == 2)
  {
    text += "[Number of Ports] " + std::to_string(ports) + "\n";
    if (ports == 2)
    {
      text += "[Two-Port Data Order] 12_21\n";
    }
    text += "[Number of Frequencies] " + std::to_string(kFrequenciesMHz.size()) + "\n";
    text += "[Network Data]\n";
  }
  for (double mhz : kFrequenciesMHz)
  {
    // The closed forms take Hz, while the text keeps the number in MHz.
    const Matrix m = parameterMatrix(ports, form.parameter, mhz * 1e6, form.version);
    text += number(mhz);
    if (ports == 2)
    {
      // Indices into the row-major matrix, where 1 is S12 and 2 is S21. Version 1 therefore writes
      // 0, 2, 1, 3 and version 2 writes 0, 1, 2, 3.
      const int order[] = { 0, form.version == 1 ? 2 : 1, form.version == 1 ? 1 : 2, 3 };
      for (int k : order)
      {
        text += " " + pair(m[k], form.format);
      }
      text += "\n";
      continue;
    }
    // The frequency already stands at the start of the first matrix row, so a three-port gives
    // lines of 7, 6 and 6 numbers. The odd count is what wrapped uses to recognise a line with a
    // frequency.
    for (int i = 0; i < ports; ++i)
    {
      for (int j = 0; j < ports; ++j)
      {
        text += " " + pair(m[i * ports + j], form.format);
      }
      text += "\n";
    }
  }
  if (form.version == 2)
  {
    text += "[End]\n";
  }
  return text;
}

// Compares real and imaginary parts separately, so a wrong phase fails even where the magnitude is
// right.
void expectNear(C actual, C expected, double tolerance, const std::string& what)
{
  EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
  EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

// Reads TEXT as NAME (the .sNp extension gives version 1 its port count), from a buffer of
// exactly its size, so that a sanitizer sees any read past its end.
bool readText(nori::TouchstoneReader& reader, const std::string& name, const std::string& text)
{
  const std::vector<char> bytes(text.begin(), text.end());
  return reader.ReadBuffer(bytes.data(), bytes.size(), name);
}

// The parameter is the port count and the form to write.
class EveryForm : public ::testing::TestWithParam<std::tuple<int, Form>>
{
};

TEST_P(EveryForm, GivesTheClosedFormS)
{
  const int ports = std::get<0>(GetParam());
  const Form form = std::get<1>(GetParam());
  const std::string text = writeNetwork(ports, form);
  nori::test::TempDir dir;
  const std::string name = "net.s" + std::to_string(ports) + "p";
  nori::TouchstoneReader reader;
  reader.SetFileName(dir.writeStd(QString::fromStdString(name), QByteArray::fromStdString(text)));
  ASSERT_TRUE(reader.Update()) << reader.errorMessage() << "\n" << text;
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.portCount(), ports);
  ASSERT_EQ(net.frequencyCount(), kFrequenciesMHz.size());
  EXPECT_EQ(net.sourceVersion(), form.version);
  EXPECT_EQ(
    std::string(nori::parameterName(net.sourceParameter())), std::string(1, form.parameter));
  EXPECT_EQ(std::string(nori::formatName(net.sourceFormat())), form.format);
  ASSERT_EQ(net.references().size(), static_cast<size_t>(ports));
  EXPECT_EQ(net.references()[ports - 1], C(kFileR));
  for (size_t f = 0; f < kFrequenciesMHz.size(); ++f)
  {
    const double hz = kFrequenciesMHz[f] * 1e6;
    EXPECT_DOUBLE_EQ(net.frequencies()[f], hz);
    const Matrix s = ports == 2 ? tNetworkS(hz, kFileR, kFileR) : starS(hz, kFileR, false);
    for (int i = 0; i < ports; ++i)
    {
      for (int j = 0; j < ports; ++j)
      {
        // |S| <= 1 here; 17-digit text and one matrix inversion leave ~1e-13 of error.
        expectNear(net.s(f, i, j), s[i * ports + j], 1e-11,
          "S" + std::to_string(i + 1) + std::to_string(j + 1) + " at " + std::to_string(hz));
      }
    }
  }
  // The same bytes from memory give the same network.
  nori::TouchstoneReader fromMemory;
  ASSERT_TRUE(readText(fromMemory, name, text)) << fromMemory.errorMessage();
  EXPECT_EQ(fromMemory.GetNetwork().sData(), net.sData());
}

// Every form of the two-port and of the three-port (hybrid parameters are for two-ports only).
std::vector<std::tuple<int, Form>> allForms()
{
  // Two-ports give 2 versions x 5 kinds x 3 formats = 30 forms, three-ports 2 x 3 x 3 = 18, so 48
  // in all.
  std::vector<std::tuple<int, Form>> forms;
  for (int ports : { 2, 3 })
  {
    for (int version : { 1, 2 })
    {
      for (char p : { 'S', 'Y', 'Z', 'H', 'G' })
      {
        for (const char* f : { "RI", "MA", "DB" })
        {
          if (ports == 2 || (p != 'H' && p != 'G'))
          {
            forms.emplace_back(ports, Form{ version, p, f });
          }
        }
      }
    }
  }
  return forms;
}

// Names each case after its form, for example 2port_v1_S_MA. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TouchstoneReader, EveryForm, ::testing::ValuesIn(allForms()),
  [](const ::testing::TestParamInfo<EveryForm::ParamType>& info)
  {
    const Form& f = std::get<1>(info.param);
    return std::to_string(std::get<0>(info.param)) + "port_v" + std::to_string(f.version) + "_" +
           f.parameter + "_" + f.format;
  });

// The tokens of every data line of TEXT re-laid out: the frequency and the first pair on one line,
// then each pair on its own line, some with a trailing comment, blank and comment-only lines
// between, CRLF endings, tabs, and a second option line that must be ignored.
std::string wrapped(const std::string& text)
{
  // The UTF-8 byte order mark, which the reader has to skip before the first line.
  std::string out = "\xEF\xBB\xBF";
  size_t start = 0;
  int row = 0;
  while (start < text.size())
  {
    // Relies on each line of TEXT ending in a newline, as writeNetwork ends them. Without one, END
    // would be npos and END + 1 would wrap to 0, starting the text again.
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '!' || line[0] == '[' || line[0] == '#')
    {
      out += line + "\r\n";
      if (line[0] == '#')
      {
        // Differs from the fixtures' own option line in unit and resistance. If it were applied,
        // 100 MHz would be read as 100 Hz and the comparison with the plain text would fail.
        out += "# Hz Z DB R 1\r\n"; // only the first option line counts
      }
      continue;
    }
    std::vector<std::string> tokens;
    size_t p = 0;
    // After the last token Q is npos; the next search then starts past the end and returns npos,
    // which ends the loop.
    while ((p = line.find_first_not_of(' ', p)) != std::string::npos)
    {
      const size_t q = line.find(' ', p);
      tokens.push_back(line.substr(p, q - p));
      p = q;
    }
    size_t k = 0;
    // Values come in pairs, so an odd count means that the line opens with a frequency: 9 tokens
    // for a two-port, 7 for the first line of a three-port row. The continuation lines of a
    // three-port have 6 and start directly with a pair.
    if (tokens.size() % 2 == 1)
    {
      out += tokens[0] + "\t";
      k = 1;
    }
    for (; k + 1 < tokens.size(); k += 2)
    {
      // K is 1, 3, 5, 7 on lines with a frequency, so the first and third pairs get a trailing
      // comment. On continuation lines K is even and no comment is added.
      out += "  " + tokens[k] + "\t" + tokens[k + 1] + (k % 4 == 1 ? "  ! a pair\r\n" : "\r\n");
      // ROW counts pairs over the whole text, not per frequency. With four pairs per two-port row
      // the interruption moves along from one frequency to the next; with nine it falls at the end
      // of each matrix row.
      if (++row % 3 == 0)
      {
        out += "\r\n   ! a comment line inside a row\r\n";
      }
    }
  }
  return out;
}

// Uses the same parameter as EveryForm but only a few chosen forms, since the layout and not the
// conversion is under test.
class Layouts : public ::testing::TestWithParam<std::tuple<int, Form>>
{
};

TEST_P(Layouts, WrappedAndCommentedRowsReadAsOneLineRows)
{
  const int ports = std::get<0>(GetParam());
  const Form form = std::get<1>(GetParam());
  const std::string name = "net.s" + std::to_string(ports) + "p";
  const std::string plain = writeNetwork(ports, form);
  std::string lowered = wrapped(plain);
  // Units, kinds and formats in any case.
  const size_t option = lowered.find("# MHz");
  for (size_t k = option; lowered[k] != '\r'; ++k)
  {
    lowered[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[k])));
  }
  nori::TouchstoneReader a, b;
  ASSERT_TRUE(readText(a, name, plain)) << a.errorMessage();
  ASSERT_TRUE(readText(b, name, lowered)) << b.errorMessage() << "\n" << lowered;
  EXPECT_EQ(b.GetNetwork().frequencies(), a.GetNetwork().frequencies());
  EXPECT_EQ(b.GetNetwork().sData(), a.GetNetwork().sData());
  EXPECT_EQ(b.GetNetwork().sourceParameter(), a.GetNetwork().sourceParameter());
}

// Every value on a line of its own, so that rows split inside their pairs too.
std::string oneValuePerLine(const std::string& text)
{
  std::string out;
  size_t start = 0;
  while (start < text.size())
  {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '!' || line[0] == '[' || line[0] == '#')
    {
      out += line + "\n";
      continue;
    }
    for (size_t p = 0; (p = line.find_first_not_of(' ', p)) != std::string::npos;)
    {
      const size_t q = line.find(' ', p);
      out += line.substr(p, q - p) + "\n";
      p = q;
    }
  }
  return out;
}

TEST_P(Layouts, RowsSplitAnywhereReadAsOneLineRows)
{
  const int ports = std::get<0>(GetParam());
  const Form form = std::get<1>(GetParam());
  const std::string name = "net.s" + std::to_string(ports) + "p";
  const std::string plain = writeNetwork(ports, form);
  nori::TouchstoneReader a, b;
  ASSERT_TRUE(readText(a, name, plain)) << a.errorMessage();
  ASSERT_TRUE(readText(b, name, oneValuePerLine(plain))) << b.errorMessage();
  EXPECT_EQ(b.GetNetwork().frequencies(), a.GetNetwork().frequencies());
  EXPECT_EQ(b.GetNetwork().sData(), a.GetNetwork().sData());
}

// A pair broken over two lines, and the next row whole after it.
TEST(TouchstoneReaderVersion1, PairSplitOverTwoLines)
{
  const std::string text = "# GHz S MA R 50\n1 0.9\n-12 0.3 170\n0.01 5 0.8\n-20\n"
                           "2 0.85 -24 0.28 160 0.01 10 0.75 -40\n";
  nori::TouchstoneReader reader;
  ASSERT_TRUE(readText(reader, "amp.s2p", text)) << reader.errorMessage();
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.frequencyCount(), 2u);
  expectNear(net.s(0, 0, 0), std::polar(0.9, -12 * kPi / 180), 1e-16, "S11");
  expectNear(net.s(0, 1, 0), std::polar(0.3, 170 * kPi / 180), 1e-16, "S21");
  expectNear(net.s(0, 1, 1), std::polar(0.8, -20 * kPi / 180), 1e-16, "S22");
  expectNear(net.s(1, 1, 0), std::polar(0.28, 160 * kPi / 180), 1e-16, "S21 at 2 GHz");
}

// Four forms are enough to meet both port counts, both versions and all three number formats.
INSTANTIATE_TEST_SUITE_P(TouchstoneReader, Layouts,
  ::testing::Values(std::make_tuple(2, Form{ 1, 'S', "MA" }),
    std::make_tuple(2, Form{ 2, 'Z', "RI" }), std::make_tuple(3, Form{ 1, 'Y', "DB" }),
    std::make_tuple(3, Form{ 2, 'S', "RI" })));

// A 2-port with its noise block. Version 1 starts the noise where the frequency stops increasing
// (here at the last network frequency); version 2 marks it with [Noise Data].
TEST(TouchstoneReaderNoise, BothVersionsGiveTheNoiseParameters)
{
  const std::string rows = "1 0.5 10 0.8 -20 0.1 5 0.4 30\n"
                           "2 0.4 20 0.7 -40 0.1 10 0.3 60\n";
  const std::string noise = "2 1.25 0.5 120 0.3\n"
                            "3 1.5 0.25 -45 0.35 ! comment\n";
  const std::string v1 = "# GHz S MA R 50\n" + rows + "! noise\n" + noise;
  const std::string v2 = "[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 2\n"
                         "[Two-Port Data Order] 21_12\n[Number of Frequencies] 2\n"
                         "[Number of Noise Frequencies] 2\n[Network Data]\n" +
                         rows + "[Noise Data]\n" + noise + "[End]\n";
  for (const std::string& text : { v1, v2 })
  {
    nori::TouchstoneReader reader;
    ASSERT_TRUE(readText(reader, "amp.s2p", text)) << reader.errorMessage();
    const nori::NetworkData& net = reader.GetNetwork();
    ASSERT_EQ(net.frequencyCount(), 2u);
    expectNear(net.s(1, 1, 0), std::polar(0.7, -40 * kPi / 180), 1e-15, "S21 at 2 GHz");
    expectNear(net.s(1, 0, 1), std::polar(0.1, 10 * kPi / 180), 1e-15, "S12 at 2 GHz");
    ASSERT_EQ(net.noise().size(), 2u);
    const auto& n0 = net.noise()[0];
    EXPECT_DOUBLE_EQ(n0.frequency, 2e9);
    EXPECT_DOUBLE_EQ(n0.nfminDb, 1.25);
    expectNear(n0.gammaOpt, C(-0.25, 0.5 * std::sqrt(3.0) / 2), 1e-15, "gamma opt");
    // rn in ohms: version 1 gives it normalised to R = 50, version 2 in ohms.
    EXPECT_DOUBLE_EQ(n0.rn, text == v1 ? 0.3 * 50 : 0.3);
    EXPECT_EQ(n0.gammaOptMagnitude, 0.5);
    EXPECT_EQ(n0.gammaOptAngleDeg, 120);
    EXPECT_DOUBLE_EQ(net.noise()[1].frequency, 3e9);
    expectNear(net.noise()[1].gammaOpt, C(0.25 / std::sqrt(2.0), -0.25 / std::sqrt(2.0)), 1e-15,
      "gamma opt at 3 GHz");
    EXPECT_DOUBLE_EQ(net.noiseReference(), 50.0);
  }
}

// Version 2 references on several lines, applied to Z data; keywords in any case; an information
// block ignored.
TEST(TouchstoneReaderVersion2, PerPortReferencesApplyToZData)
{
  std::string text = "[VERSION] 2.0\n# Hz Z RI R 50\n[number of ports] 2\n"
                     "[Begin Information]\n[Whatever] 12\nstuff\n[End Information]\n"
                     "[Two-Port Data Order] 21_12\n[Number of Frequencies] 2\n"
                     "[Reference] 50 ! first port\n 75\n[Mixed-Mode Order] S1 S2\n"
                     "[Network Data]\n";
  for (double f : { 1e9, 2e9 })
  {
    const Matrix z = tNetworkZ(f);
    text += number(f) + " " + pair(z[0], "RI") + " " + pair(z[2], "RI") + " " + pair(z[1], "RI") +
            " " + pair(z[3], "RI") + "\n";
  }
  text += "[End]\nanything after the end is not read\n";
  nori::TouchstoneReader reader;
  ASSERT_TRUE(readText(reader, "t.ts", text)) << reader.errorMessage();
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.references().size(), 2u);
  EXPECT_EQ(net.references()[0], C(50));
  EXPECT_EQ(net.references()[1], C(75));
  for (size_t f = 0; f < 2; ++f)
  {
    const Matrix s = tNetworkS(net.frequencies()[f], 50, 75);
    for (int k = 0; k < 4; ++k)
    {
      expectNear(net.s(f, k / 2, k % 2), s[k], 1e-12, "S entry " + std::to_string(k));
    }
  }
}

// A mixed-mode file: the rows and columns are its modes in the order [Mixed-Mode Order] gives,
// each mode referenced to 2 Z (differential) or Z / 2 (common) of its ports' Z. The data: a pair
// (1, 2) of reflections r1, r2, nothing coupled, so SDD11 = SCC11 = (r1 + r2) / 2 and
// SDC11 = SCD11 = (r1 - r2) / 2, and a single-ended port 3 of reflection g.
TEST(TouchstoneReaderVersion2, MixedModeOrderNamesAndReferencesTheModes)
{
  const C r1(0.25, 0.125), r2(-0.5, 0.25), g(0.0625, -0.5);
  const C sum = (r1 + r2) / 2.0, diff = (r1 - r2) / 2.0;
  // Order [D1,2  S3  C1,2].
  const Matrix mm = { sum, 0, diff, 0, g, 0, diff, 0, sum };
  std::string text = "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 3\n"
                     "[Number of Frequencies] 1\n[Reference] 40 40 75\n"
                     "[Mixed-Mode Order] d1, 2   S3 C1,2\n[Network Data]\n1";
  for (int k = 0; k < 9; ++k)
  {
    text += " " + pair(mm[k], "RI") + (k % 3 == 2 ? "\n" : "");
  }
  nori::TouchstoneReader reader;
  ASSERT_TRUE(readText(reader, "mm.ts", text)) << reader.errorMessage();
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.modes().size(), 3u);
  EXPECT_EQ(net.modes()[0].kind, nori::NetworkMode::Kind::Differential);
  EXPECT_EQ(net.modes()[1].kind, nori::NetworkMode::Kind::SingleEnded);
  EXPECT_EQ(net.modes()[2].second, 2);
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 2, 0), "SC1D1");
  EXPECT_EQ(net.entryName(nori::NetworkParameter::S, 1, 1), "SS3S3");
  EXPECT_EQ(net.references(), (std::vector<C>{ 80, 75, 20 }));
  EXPECT_EQ(net.sMatrix(0), mm);
  nori::NetworkData single;
  ASSERT_TRUE(net.toSingleEnded(single));
  EXPECT_EQ(single.references(), (std::vector<C>{ 40, 40, 75 }));
  const Matrix se = single.sMatrix(0);
  const Matrix expected = { r1, 0, 0, 0, r2, 0, 0, 0, g };
  for (int k = 0; k < 9; ++k)
  {
    expectNear(se[k], expected[k], 1e-16, "single-ended entry " + std::to_string(k));
  }
}

// A solver's export whose data is not renormalised: each row is followed by "! Gamma" and
// "! Port Impedance" comment lines, and its S are referenced to those impedances. A load Z_L seen
// through a port of impedance Zp (power waves) reflects S = (Z_L - Zp*) / (Z_L + Zp); at 50 ohm
// it reflects (Z_L - 50) / (Z_L + 50).
TEST(TouchstoneReaderPortImpedance, RowsReferencedToThePortImpedanceOfTheirComments)
{
  const std::vector<C> loads = { C(20, 35), C(300, -80) };
  const std::vector<C> ports = { C(376.5, 0), C(45, -3.5) };
  for (const char* kind : { "S", "Z" })
  {
    std::string text = "! exported by a field solver\n!Data is not renormalized\n# GHz ";
    text += std::string(kind) + " RI R 50\n";
    for (size_t f = 0; f < loads.size(); ++f)
    {
      const C value = std::string(kind) == "S"
                        ? (loads[f] - std::conj(ports[f])) / (loads[f] + ports[f])
                        : loads[f] / 50.0; // version 1 Z is normalised to R
      text += std::to_string(f + 1) + " " + pair(value, "RI") + "\n";
      text += "! Gamma ! 0.0012 20.9\n";
      text += "! Port Impedance" + pair(ports[f], "RI") + "\n";
    }
    nori::TouchstoneReader reader;
    ASSERT_TRUE(readText(reader, "solver.s1p", text)) << reader.errorMessage() << "\n" << text;
    nori::NetworkData net = reader.GetNetwork();
    ASSERT_EQ(net.frequencyReferences().size(), 2u) << kind;
    EXPECT_EQ(net.referencesAt(0), (std::vector<C>{ ports[0] }));
    EXPECT_EQ(net.referencesAt(1), (std::vector<C>{ ports[1] }));
    EXPECT_EQ(net.references(), (std::vector<C>{ ports[0] }));
    for (size_t f = 0; f < loads.size(); ++f)
    {
      // One 1x1 conversion of values near 1: a few units in the last place.
      expectNear(net.s(f, 0, 0), (loads[f] - std::conj(ports[f])) / (loads[f] + ports[f]), 1e-15,
        std::string(kind) + " S at the port impedance");
      const C z = net.parameters(nori::NetworkParameter::Z, f)[0];
      expectNear(z, loads[f], 1e-12 * std::abs(loads[f]), std::string(kind) + " Z");
    }
    ASSERT_TRUE(net.renormalise({ 50 }));
    for (size_t f = 0; f < loads.size(); ++f)
    {
      expectNear(net.s(f, 0, 0), (loads[f] - 50.0) / (loads[f] + 50.0), 1e-14,
        std::string(kind) + " S at 50 ohm");
    }
  }
}

// A two-port whose impedance list continues on a comment line of its own; without the
// "not renormalized" mark the comments are only comments.
TEST(TouchstoneReaderPortImpedance, ListsOverSeveralLinesAndUnmarkedFiles)
{
  const double hz = 2e9;
  const Matrix s = tNetworkS(hz, 45, 80);
  std::string row = "2";
  for (int k : { 0, 2, 1, 3 })
  {
    row += " " + pair(s[k], "RI");
  }
  const std::string comments = "! Gamma ! 1e-3 41.9 1e-3 41.8\n! Port Impedance 45 0\n!   80 0\n";
  nori::TouchstoneReader marked, unmarked;
  ASSERT_TRUE(readText(
    marked, "t.s2p", "!Data is not renormalized\n# GHz S RI R 50\n" + row + "\n" + comments))
    << marked.errorMessage();
  EXPECT_EQ(marked.GetNetwork().referencesAt(0), (std::vector<C>{ 45, 80 }));
  const Matrix z = marked.GetNetwork().parameters(nori::NetworkParameter::Z, 0);
  const Matrix expected = tNetworkZ(hz);
  for (int k = 0; k < 4; ++k)
  {
    expectNear(z[k], expected[k], 1e-10, "Z entry " + std::to_string(k));
  }
  ASSERT_TRUE(readText(unmarked, "t.s2p", "# GHz S RI R 50\n" + row + "\n" + comments))
    << unmarked.errorMessage();
  EXPECT_TRUE(unmarked.GetNetwork().frequencyReferences().empty());
  EXPECT_EQ(unmarked.GetNetwork().references(), (std::vector<C>{ 50, 50 }));
  EXPECT_EQ(unmarked.GetNetwork().sData(), marked.GetNetwork().sData());
}

// Lower and Upper matrix formats of the symmetric star 3-port give its full matrices.
TEST(TouchstoneReaderVersion2, TriangularMatricesAreMirrored)
{
  for (const std::string layout : { "Lower", "Upper", "Full" })
  {
    std::string text = "[Version] 2.0\n# GHz S RI\n[Number of Ports] 3\n"
                       "[Number of Frequencies] 1\n[Matrix Format] " +
                       layout + "\n[Network Data]\n1";
    const Matrix s = starS(1e9, 50, true);
    for (int i = 0; i < 3; ++i)
    {
      for (int j = 0; j < 3; ++j)
      {
        if (layout == "Full" || (layout == "Lower" ? j <= i : j >= i))
        {
          text += " " + pair(s[i * 3 + j], "RI");
        }
      }
      text += "\n";
    }
    nori::TouchstoneReader reader;
    ASSERT_TRUE(readText(reader, "star.ts", text)) << layout << ": " << reader.errorMessage();
    for (int k = 0; k < 9; ++k)
    {
      expectNear(reader.GetNetwork().s(0, k / 3, k % 3), s[k], 1e-15,
        layout + " entry " + std::to_string(k));
    }
  }
}

// A file without an option line is refused, unless the host gives one; a port count given for a
// name without .sNp.
TEST(TouchstoneReaderVersion1, NoOptionLineNeedsGivenOptions)
{
  const std::string text = "! lost its option line\n1.5 0.5 90\n2.5 0.25 180\n";
  nori::TouchstoneReader reader;
  EXPECT_FALSE(readText(reader, "load.txt", text));
  EXPECT_NE(reader.errorMessage().find("load.txt:2: the port count is unknown"), std::string::npos)
    << reader.errorMessage();
  reader.SetPortCount(1);
  EXPECT_FALSE(readText(reader, "load.txt", text));
  EXPECT_EQ(reader.GetErrorLine(), 2);
  EXPECT_NE(reader.errorMessage().find("no option line before the data"), std::string::npos)
    << reader.errorMessage();
  EXPECT_EQ(reader.GetNetwork().portCount(), 0);

  // The same numbers as magnitude-angle and as real-imaginary pairs.
  reader.SetOptionLine("# GHz S MA R 50");
  ASSERT_TRUE(readText(reader, "load.txt", text)) << reader.errorMessage();
  const nori::NetworkData& net = reader.GetNetwork();
  EXPECT_EQ(net.frequencies(), (std::vector<double>{ 1.5e9, 2.5e9 }));
  expectNear(net.s(0, 0, 0), C(0, 0.5), 1e-16, "S11 at 1.5 GHz");
  expectNear(net.s(1, 0, 0), C(-0.25, 0), 1e-16, "S11 at 2.5 GHz");
  EXPECT_EQ(net.references(), (std::vector<C>{ 50 }));
  EXPECT_EQ(net.sourceFormat(), nori::NetworkFormat::MA);
  reader.SetOptionLine("# MHz S RI R 75");
  ASSERT_TRUE(readText(reader, "load.txt", text)) << reader.errorMessage();
  EXPECT_EQ(reader.GetNetwork().s(0, 0, 0), C(0.5, 90));
  EXPECT_EQ(reader.GetNetwork().frequencies()[1], 2.5e6);
  EXPECT_EQ(reader.GetNetwork().references(), (std::vector<C>{ 75 }));
  // A file's own option line wins over the given one.
  ASSERT_TRUE(readText(reader, "load.txt", "# Hz S RI R 50\n1 0.5 0.25\n"));
  EXPECT_EQ(reader.GetNetwork().frequencies()[0], 1);
  EXPECT_EQ(reader.GetNetwork().references(), (std::vector<C>{ 50 }));
  // Version 2 without one, and a given line that is wrong.
  reader.ClearOptionLine();
  const std::string v2 =
    "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0 0\n";
  EXPECT_FALSE(readText(reader, "a.ts", v2));
  EXPECT_EQ(reader.GetErrorLine(), 4) << reader.errorMessage();
  reader.SetOptionLine("# GHz S XY");
  EXPECT_FALSE(readText(reader, "a.ts", v2));
  EXPECT_NE(
    reader.errorMessage().find("the given option line: unknown option 'XY'"), std::string::npos)
    << reader.errorMessage();
  std::string reason;
  EXPECT_TRUE(nori::TouchstoneReader::CheckOptionLine("# GHz S RI R 50", reason)) << reason;
  EXPECT_TRUE(nori::TouchstoneReader::CheckOptionLine("#", reason)) << reason;
  EXPECT_FALSE(nori::TouchstoneReader::CheckOptionLine("GHz S RI", reason));
  EXPECT_FALSE(nori::TouchstoneReader::CheckOptionLine("# GHz S RI R -5", reason));
  EXPECT_NE(reason.find("positive resistance"), std::string::npos) << reason;
}

// The bundled samples read, with the ports and points their generator writes.
TEST(TouchstoneReaderSamples, BundledFilesRead)
{
  struct Sample
  {
    const char* file;
    int ports;
    size_t points;
    double first, last;
  };
  for (const Sample& sample : { Sample{ "bandpass_filter.s2p", 2, 241, 1.8e9, 3.0e9 },
         Sample{ "antenna_feed.s1p", 1, 181, 2.0e9, 2.9e9 } })
  {
    nori::TouchstoneReader reader;
    reader.SetFileName(std::string(NORI_SOURCE_DIR) + "/data/" + sample.file);
    ASSERT_TRUE(reader.Update()) << reader.errorMessage();
    const nori::NetworkData& net = reader.GetNetwork();
    EXPECT_EQ(net.portCount(), sample.ports);
    ASSERT_EQ(net.frequencyCount(), sample.points);
    EXPECT_NEAR(net.frequencies().front(), sample.first, 1e-3);
    EXPECT_NEAR(net.frequencies().back(), sample.last, 1e-3);
  }
}

// The samples are the circuits their generator names. The antenna feed: a series RLC antenna
// (73 ohm, 2.45 GHz, Q 8) behind a quarter-wave line of sqrt(50 * 73) ohm,
// Zin = Zt (ZL + j Zt tan(bl)) / (Zt + j ZL tan(bl)), bl = (pi / 2) f / f0, matched at f0 where
// Zin = Zt^2 / 73 = 50. The filter: a symmetric, reciprocal, passive two-port.
TEST(TouchstoneReaderSamples, SamplesAreTheirCircuits)
{
  nori::TouchstoneReader antenna;
  antenna.SetFileName(std::string(NORI_SOURCE_DIR) + "/data/antenna_feed.s1p");
  ASSERT_TRUE(antenna.Update()) << antenna.errorMessage();
  const nori::NetworkData& feed = antenna.GetNetwork();
  const double f0 = 2.45e9, w0 = 2 * kPi * f0, l = 8 * 73 / w0, c = 1 / (w0 * w0 * l);
  const double zt = std::sqrt(50.0 * 73.0);
  for (size_t k = 0; k < feed.frequencyCount(); k += 20)
  {
    const double f = feed.frequencies()[k], w = 2 * kPi * f;
    const C zl(73, w * l - 1 / (w * c));
    const double t = std::tan(kPi / 2 * f / f0);
    const C zin = zt * (zl + C(0, zt * t)) / (zt + C(0, 1) * zl * t);
    // The file holds 12 significant digits.
    expectNear(
      feed.s(k, 0, 0), (zin - 50.0) / (zin + 50.0), 1e-10, "antenna S11 at " + std::to_string(f));
  }
  EXPECT_LT(std::abs(feed.s(90, 0, 0)), 1e-9) << "matched at 2.45 GHz";

  nori::TouchstoneReader filter;
  filter.SetFileName(std::string(NORI_SOURCE_DIR) + "/data/bandpass_filter.s2p");
  ASSERT_TRUE(filter.Update()) << filter.errorMessage();
  const nori::NetworkData& bp = filter.GetNetwork();
  for (size_t k = 0; k < bp.frequencyCount(); ++k)
  {
    EXPECT_EQ(bp.s(k, 0, 1), bp.s(k, 1, 0)) << "reciprocal";
    EXPECT_EQ(bp.s(k, 0, 0), bp.s(k, 1, 1)) << "symmetric";
    EXPECT_LE(std::norm(bp.s(k, 0, 0)) + std::norm(bp.s(k, 1, 0)), 1.0 + 1e-8) << "passive";
  }
  // The passband centre, 2.4 GHz (row 120), passes; the band edges of 1.8 and 3.0 GHz stop.
  EXPECT_GT(std::abs(bp.s(120, 1, 0)), 0.85);
  EXPECT_LT(std::abs(bp.s(0, 1, 0)), 0.02);
  EXPECT_LT(std::abs(bp.s(240, 1, 0)), 0.05);
}

// One malformed input and the expected complaint. LABEL becomes the test name, NAME the file name
// whose extension may give the port count, LINE counts from 1, and REASON needs to be only a part
// of the message.
struct Refusal
{
  const char* label;
  const char* name;
  const char* text;
  int line;
  const char* reason;
};

// Takes its cases from kFileRefusals, so a new refusal needs only a new row there.
class Refusals : public ::testing::TestWithParam<Refusal>
{
};

// Every refusal names the file and the line, and leaves the previous network in place.
TEST_P(Refusals, NameFileLineAndReasonAndKeepThePreviousNetwork)
{
  const Refusal& r = GetParam();
  nori::test::TempDir dir;
  nori::TouchstoneReader reader;
  reader.SetFileName(dir.writeStd("good.s1p", "# GHz S RI R 50\n1 0.5 0.25\n"));
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  const std::string path = dir.writeStd(r.name, r.text);
  reader.SetFileName(path);
  EXPECT_FALSE(reader.Update());
  EXPECT_EQ(reader.GetErrorLine(), r.line) << reader.errorMessage();
  const std::string prefix = path + ":" + std::to_string(r.line) + ": ";
  EXPECT_EQ(reader.errorMessage().rfind(prefix, 0), 0u) << reader.errorMessage();
  EXPECT_NE(reader.errorMessage().find(r.reason), std::string::npos) << reader.errorMessage();
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.frequencyCount(), 1u);
  EXPECT_EQ(net.s(0, 0, 0), C(0.5, 0.25));
  // The same bytes from memory: the same line and reason.
  nori::TouchstoneReader memory;
  EXPECT_FALSE(readText(memory, path, r.text));
  EXPECT_EQ(memory.errorMessage(), reader.errorMessage());
}

#define V2_HEAD(ports, freqs)                                                                      \
  "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] " #ports "\n"                                 \
  "[Number of Frequencies] " #freqs "\n"

const Refusal kFileRefusals[] = {
  { "LetterInNumber", "a.s1p", "# GHz S RI R 50\n1 0.5 0.25\n2 0.5 0.2x5\n", 3,
    "'0.2x5' is not a number" },
  { "NotFinite", "a.s1p", "# GHz S RI R 50\n1 nan 0\n", 2, "'nan' is not a number" },
  { "ShortRowBeforeNextRow", "a.s2p", "# GHz S RI R 50\n1 1 0 0 0 0 0 1\n2 1 0 0 0 0 0 1 0\n", 2,
    "row is short: 8 values where a 2-port row needs 9" },
  { "ShortRowAtEnd", "a.s2p", "# GHz S RI R 50\n1 1 0 0 0 0 0 1 0\n2 1 0 0 0\n", 3,
    "row is short: 5 values" },
  { "LongRow", "a.s1p", "# GHz S RI R 50\n1 0.5 0.25\n2 0.5 0 0.1 0\n", 3,
    "row is long: 5 values where a 1-port row needs 3" },
  { "OnePortDataInTwoPortName", "a.s2p", "! one port\n# GHz S RI R 50\n1 0.1 0\n2 0.2 0\n", 3,
    "does the port count match?" },
  { "PortCountAgainstKeyword", "a.ts", V2_HEAD(1, 1) "[Network Data]\n1 1 0 0 0 0 0 1 0\n", 6,
    "row is long" },
  { "FewerFrequencies", "a.ts", V2_HEAD(1, 3) "[Network Data]\n1 0 0\n2 0 0\n[End]\n", 8,
    "2 frequencies where [Number of Frequencies] says 3" },
  { "FewerFrequenciesAtEnd", "a.ts", V2_HEAD(1, 3) "[Network Data]\n1 0 0\n2 0 0\n", 7,
    "2 frequencies where [Number of Frequencies] says 3" },
  { "MoreFrequencies", "a.ts", V2_HEAD(1, 1) "[Network Data]\n1 0 0\n2 0 0\n[End]\n", 7,
    "more rows than [Number of Frequencies] 1" },
  { "UnknownKeyword", "a.ts", V2_HEAD(1, 1) "[Port Names] a\n[Network Data]\n1 0 0\n", 5,
    "unknown keyword [Port Names]" },
  { "UnknownFormat", "a.s1p", "# GHz S XY R 50\n1 0 0\n", 1, "unknown option 'XY'" },
  { "UnknownUnit", "a.s1p", "# THz S RI R 50\n1 0 0\n", 1, "unknown option 'THz'" },
  { "RWithoutValue", "a.s1p", "# GHz S RI R\n1 0 0\n", 1, "R needs a positive resistance" },
  { "UnknownMatrixFormat", "a.ts", V2_HEAD(1, 1) "[Matrix Format] Diagonal\n", 5,
    "unknown matrix format" },
  { "UnknownTwoPortOrder", "a.ts", V2_HEAD(2, 1) "[Two-Port Data Order] 11_22\n", 5,
    "unknown two-port data order" },
  { "NoTwoPortOrder", "a.ts", V2_HEAD(2, 1) "[Network Data]\n1 0 0 0 0 0 0 0 0\n", 5,
    "a two-port needs [Two-Port Data Order]" },
  { "HugePortCount", "a.ts", "[Version] 2.0\n[Number of Ports] 100000\n[Number of Frequencies] 1\n",
    2, "a 100000-port frequency needs more values than the file holds" },
  { "HugePortCountFromName", "a.s100000p", "1 0 0\n", 1,
    "a 100000-port frequency needs more values" },
  { "HugeFrequencyCount", "a.ts", V2_HEAD(1, 4000000000) "[Network Data]\n1 0 0\n", 4,
    "[Number of Frequencies] 4000000000 is more than the file holds" },
  { "HugeNoiseCount", "a.ts", V2_HEAD(2, 1) "[Number of Noise Frequencies] 4000000000\n", 5,
    "is more than the file holds" },
  { "FrequencyNotIncreasing", "a.s1p", "#\n1 0 0\n2 0 0\n2 0 0\n", 4, "frequencies must increase" },
  { "NoiseNotIncreasing", "a.s2p", "#\n1 0 0 0 0 0 0 0 0\n1 1 0.5 0 0.2\n1 1 0.5 0 0.2\n", 4,
    "noise frequencies must increase" },
  { "HybridOfThreePort", "a.s3p", "# GHz H RI\n1 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n", 2,
    "H parameters need a two-port" },
  { "HybridWithoutS", "a.s2p", "# GHz H RI R 50\n1 0 0 1 0 1 0 0 0\n", 2,
    "H data without a scattering matrix" },
  { "KeywordInVersion1", "a.s1p", "# GHz S RI\n[Number of Ports] 1\n", 2, "in a version 1 file" },
  { "DataBeforeNetworkData", "a.ts", V2_HEAD(1, 1) "1 0 0\n", 5, "data before [Network Data]" },
  { "ReferenceShort", "a.ts", V2_HEAD(2, 1) "[Reference] 50\n[Network Data]\n", 5,
    "[Reference] gives 1 of 2 reference impedances" },
  { "ReferenceLong", "a.ts", V2_HEAD(1, 1) "[Reference] 50 75\n", 5,
    "[Reference] gives more than 1" },
  { "NoData", "a.s1p", "! nothing\n# GHz S RI R 50\n", 2, "no network data" },
  { "NoNetworkData", "a.ts", V2_HEAD(1, 1), 4, "no [Network Data]" },
  { "UnsupportedVersion", "a.ts", "[Version] 3.0\n", 1, "unsupported version '3.0'" },
  { "NoiseOfOnePort", "a.ts", V2_HEAD(1, 1) "[Network Data]\n1 0 0\n[Noise Data]\n", 7,
    "noise data needs a two-port" },
  { "NoiseCount", "a.ts",
    V2_HEAD(2, 1) "[Two-Port Data Order] 12_21\n[Number of Noise Frequencies] 2\n"
                  "[Network Data]\n1 0 0 0 0 0 0 0 0\n[Noise Data]\n1 1 0.5 0 0.2\n[End]\n",
    11, "1 noise frequencies where [Number of Noise Frequencies] says 2" },
  { "MoreNoiseFrequencies", "a.ts",
    V2_HEAD(2, 1) "[Two-Port Data Order] 12_21\n[Number of Noise Frequencies] 1\n"
                  "[Network Data]\n1 0 0 0 0 0 0 0 0\n[Noise Data]\n1 1 0.5 0 0.2\n2 1 0.5 0 0.2\n",
    11, "more noise rows than [Number of Noise Frequencies] 1" },
  { "NegativeFrequency", "a.s1p", "# GHz S RI R 50\n-1 0 0\n", 2, "negative frequency" },
  // A sign alone at the end of the text: nothing after it to read.
  { "LonePlusAtTheEnd", "a.s1p", "# GHz S RI R 50\n1 0.5 +", 2, "'+' is not a number" },
  { "OutOfRange", "a.s1p", "# GHz S RI R 50\n1 1e999 0\n", 2, "'1e999' is out of range" },
  { "OutOfRangeReference", "a.ts", V2_HEAD(1, 1) "[Reference] 1e400\n", 5,
    "'1e400' is not a positive reference impedance" },
  { "NoOptionLine", "a.s1p", "! no option line\n1 0.5 0\n", 2, "no option line before the data" },
  { "NoOptionLineVersion2", "a.ts",
    "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0 0\n", 4,
    "no option line before the data" },
  // Rows of another port count that add up to whole rows of this one.
  { "OnePortRowsInTwoPortName", "a.s2p", "# GHz S RI R 50\n1 0.1 0\n2 0.2 0\n3 0.3 0\n", 2,
    "every row holds 3 values, as a 1-port's do, where a 2-port row needs 9" },
  { "TwoPortRowsInOnePortName", "a.s1p", "# GHz S RI R 50\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n",
    2, "row is long: 9 values" },
  { "MixedModeBeforePorts", "a.ts", "[Version] 2.0\n# GHz S RI\n[Mixed-Mode Order] S1\n", 3,
    "[Mixed-Mode Order] before [Number of Ports]" },
  { "MixedModeMissingCommon", "a.ts", V2_HEAD(3, 1) "[Mixed-Mode Order] D1,2 S3 S1\n", 5,
    "[Mixed-Mode Order] must give 3 modes" },
  { "MixedModePortTwice", "a.ts", V2_HEAD(3, 1) "[Mixed-Mode Order] D1,2 C1,3 S3\n", 5,
    "[Mixed-Mode Order] must give 3 modes" },
  { "MixedModeBadEntry", "a.ts", V2_HEAD(3, 1) "[Mixed-Mode Order] D1,2 C1,2 X3\n", 5,
    "'X3' is not D<i>,<j>, C<i>,<j> or S<i>" },
  { "MixedModePortBeyondCount", "a.ts", V2_HEAD(2, 1) "[Mixed-Mode Order] D1,3 C1,3\n", 5,
    "must give 2 modes" },
  { "PortImpedanceShort", "a.s2p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0 0 0 0 0 0 0\n! Port Impedance 50 0\n"
    "2 0 0 0 0 0 0 0 0\n",
    4, "'! Port Impedance' gives 2 of 4 values" },
  { "PortImpedanceLong", "a.s1p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0\n! Port Impedance 50 0 60 0\n", 4,
    "'! Port Impedance' gives more than 2 values for 1 ports" },
  { "PortImpedanceMissingAtEnd", "a.s1p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0\n! Port Impedance 50 0\n2 0 0\n", 5,
    "1 of 2 frequencies have a '! Port Impedance' line" },
  { "PortImpedanceMissingBefore", "a.s1p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0\n2 0 0\n! Port Impedance 50 0\n", 5,
    "'! Port Impedance' for this frequency but not for the 1 before it" },
  { "PortImpedanceTwice", "a.s1p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0\n! Port Impedance 50 0\n"
    "! Port Impedance 50 0\n",
    5, "a second '! Port Impedance' for one frequency" },
  { "PortImpedanceNotPositive", "a.s1p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0\n! Port Impedance -50 0\n", 4,
    "'! Port Impedance' with no positive resistance" },
  { "PortImpedanceNotANumber", "a.s1p",
    "!Data is not renormalized\n# GHz S RI R 50\n1 0 0\n! Port Impedance 50 x\n", 4,
    "'! Port Impedance': 'x' is not a number" },
};

// The labels serve as test names, so each must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(TouchstoneReader, Refusals, ::testing::ValuesIn(kFileRefusals),
  [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

// Offending text of any length is quoted with at most 40 of its characters, control bytes escaped,
// wherever it stands: a value, an option, a keyword, a keyword's value, a reference.
TEST(TouchstoneReaderMessages, QuoteAtMostFortyCharacters)
{
  const std::string longWord(100000, 'x');
  const std::string controls = std::string("\x01\x02\x7f", 3) + std::string(100, '\x80');
  struct Case
  {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
    { "a.s1p", "# GHz S RI R 50\n1 0.5 " + longWord + "\n", "is not a number" },
    { "a.s1p", "# GHz S RI R 50\n1 0.5 1" + std::string(100000, '0') + "\n", "is out of range" },
    { "a.s1p", "# GHz S RI " + longWord + "\n1 0 0\n", "unknown option" },
    { "a.ts", "[Version] " + longWord + "\n", "unsupported version" },
    { "a.ts", "[Version] 2.0\n[" + longWord + "]\n", "unknown keyword" },
    { "a.ts", "[Version] 2.0\n[Number of Ports] " + longWord + "\n", "needs a whole number" },
    { "a.ts", "[Version] 2.0\n[Number of Ports] 1\n[Reference] " + longWord + "\n",
      "is not a positive reference impedance" },
    { "a.s1p", "# GHz S RI R 50\n1 0.5 " + controls + "\n", "\\x01\\x02\\x7f" },
  };
  for (const Case& c : cases)
  {
    nori::TouchstoneReader reader;
    EXPECT_FALSE(readText(reader, c.name, c.text));
    const std::string& message = reader.errorMessage();
    EXPECT_NE(message.find(c.reason), std::string::npos) << message.substr(0, 200);
    EXPECT_LT(message.size(), 150u) << message.substr(0, 200);
    EXPECT_NE(message.find("..."), std::string::npos) << message;
    EXPECT_EQ(std::count_if(message.begin(), message.end(),
                [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }),
      0)
      << message;
  }
}

// Lines longer than the reader ever holds: a comment, a row of 130 ports on one line (about
// 680 kB) and a row followed by a long comment read as their short forms do, from a file and from
// memory alike.
TEST(TouchstoneReaderFiles, LinesLongerThanAReadBlock)
{
  const int n = 130;
  std::string oneLine = "! " + std::string(700000, 'c') + " 1 2 3\n# Hz S RI R 50\n";
  std::string wrapped = "# Hz S RI R 50\n";
  for (int f = 1; f <= 2; ++f)
  {
    oneLine += std::to_string(f);
    wrapped += std::to_string(f);
    for (int i = 0; i < n; ++i)
    {
      for (int j = 0; j < n; ++j)
      {
        const std::string p = " " + number((i + 1) * 1e-3 / f) + " " + number(-j * 1e-5 * f);
        oneLine += p;
        wrapped += p;
        if (j % 4 == 3 || j == n - 1)
        {
          wrapped += "\n";
        }
      }
    }
    oneLine += f == 1 ? " ! " + std::string(600000, 'd') + " 7 8 9\n" : "\n";
  }
  nori::test::TempDir dir;
  nori::TouchstoneReader fromFile, fromMemory, reference;
  fromFile.SetFileName(dir.writeStd("long.s130p", QByteArray::fromStdString(oneLine)));
  ASSERT_TRUE(fromFile.Update()) << fromFile.errorMessage();
  ASSERT_TRUE(readText(fromMemory, "long.s130p", oneLine)) << fromMemory.errorMessage();
  ASSERT_TRUE(readText(reference, "long.s130p", wrapped)) << reference.errorMessage();
  ASSERT_EQ(reference.GetNetwork().frequencyCount(), 2u);
  EXPECT_EQ(fromFile.GetNetwork().frequencies(), reference.GetNetwork().frequencies());
  EXPECT_EQ(fromFile.GetNetwork().sData(), reference.GetNetwork().sData());
  EXPECT_EQ(fromMemory.GetNetwork().sData(), reference.GetNetwork().sData());
  // Entry (130, 8) at the second frequency, as the file writes it.
  EXPECT_EQ(reference.GetNetwork().s(1, 129, 7), C(130 * 1e-3 / 2, -7 * 1e-5 * 2));

  // A long row with one value too many is refused on its own line.
  std::string tooLong = oneLine.substr(0, oneLine.find('\n', oneLine.find("# Hz")) + 1) + "1";
  for (int k = 0; k < 2 * n * n + 1; ++k)
  {
    tooLong += " 0.25";
  }
  tooLong += "\n";
  nori::TouchstoneReader refused;
  EXPECT_FALSE(readText(refused, "long.s130p", tooLong));
  EXPECT_EQ(refused.GetErrorLine(), 3) << refused.errorMessage();
  EXPECT_NE(refused.errorMessage().find("row is long"), std::string::npos)
    << refused.errorMessage().substr(0, 200);
}

// Missing files and folders are refused without a line.
TEST(TouchstoneReaderFiles, MissingFileAndFolderAreRefused)
{
  nori::test::TempDir dir;
  nori::TouchstoneReader reader;
  for (const std::string& path :
    { dir.filePath("none.s2p").toStdString(), dir.path().toStdString(), std::string() })
  {
    reader.SetFileName(path);
    EXPECT_FALSE(reader.Update()) << path;
    EXPECT_EQ(reader.GetErrorLine(), 0);
    EXPECT_EQ(reader.errorMessage().rfind(path + ": ", 0), 0u) << reader.errorMessage();
  }
  EXPECT_EQ(reader.GetNetwork().portCount(), 0);
}

// A file larger than one read block, with a row across the block boundary, reads whole.
TEST(TouchstoneReaderFiles, RowsAcrossReadBlocks)
{
  std::string text = "# Hz S RI R 50\n";
  const int rows = 40000; // about 1.6 MB
  for (int k = 1; k <= rows; ++k)
  {
    text += std::to_string(k) + " " + number(1.0 / k) + " " + number(-0.5 / k) + "\n";
  }
  nori::test::TempDir dir;
  nori::TouchstoneReader reader;
  reader.SetFileName(dir.writeStd("big.s1p", QByteArray::fromStdString(text)));
  ASSERT_TRUE(reader.Update()) << reader.errorMessage();
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.frequencyCount(), static_cast<size_t>(rows));
  for (int k : { 1, 12345, 26000, rows })
  {
    EXPECT_EQ(net.frequencies()[k - 1], k);
    EXPECT_EQ(net.s(k - 1, 0, 0), C(1.0 / k, -0.5 / k));
  }
}

} // namespace
