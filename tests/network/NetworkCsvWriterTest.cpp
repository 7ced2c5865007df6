// NetworkCsvWriter: every kind and format against the closed forms of the fixtures, the column
// names, and a network of many blocks written as printf's %.17g writes it, in order.
#include "NetworkCsvWriter.h"

#include "NetworkFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace nori::test::fixture;

// Sample frequencies, in hertz despite the name. The same vector feeds the network, the expected
// row count and the freq_hz comparison, so points can be added without touching the test body.
const std::vector<double> kHz = { 0.5e9, 1.5e9, 2.5e9 };

// Splits CSV text into rows of cells, with the header as row 0. Quoting is not handled, and an
// empty cell after a trailing comma is dropped: "a,b," gives two cells.
std::vector<std::vector<std::string>> table(const std::string& csv)
{
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);)
  {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');)
    {
      fields.push_back(cell);
    }
    rows.push_back(fields);
  }
  return rows;
}

struct KindCase
{
  nori::NetworkParameter kind;
  nori::NetworkFormat format;
  // Holds both column names of entry (1,1), joined by the comma that stands between them in the
  // file.
  const char* firstColumns; // the header after freq_hz, first entry
};

class CsvKinds : public ::testing::TestWithParam<KindCase>
{
};

// The T network's matrices: Z = [Za + Zc, Zc; Zc + Zm, Zb + Zc] and what follows from it.
TEST_P(CsvKinds, GiveTheClosedForms)
{
  const KindCase& c = GetParam();
  nori::NetworkCsvWriter writer;
  writer.SetParameter(c.kind);
  writer.SetFormat(c.format);
  std::ostringstream out;
  ASSERT_TRUE(writer.Write(tNetworkData(kHz), out)) << writer.errorMessage();
  const auto rows = table(out.str());
  ASSERT_EQ(rows.size(), 1 + kHz.size());
  // One frequency column plus two columns for each of the four matrix entries.
  ASSERT_EQ(rows[0].size(), 9u);
  EXPECT_EQ(rows[0][1] + "," + rows[0][2], c.firstColumns);
  const std::string letter = nori::parameterName(c.kind);
  // Column 5 opens the third entry, which is (2,1) in row-major order, so a transposed header
  // fails here. The cut is at the last underscore because the entry name has one of its own:
  // "S2_1_re" becomes "S2_1", while "C_re" becomes "C".
  EXPECT_EQ(rows[0][5].substr(0, rows[0][5].rfind('_')),
    c.kind == nori::NetworkParameter::ABCD ? std::string("C") : letter + "2_1");
  for (size_t f = 0; f < kHz.size(); ++f)
  {
    const Matrix z = tNetworkZ(kHz[f]);
    // ABCD = [z11, det Z; 1, z22] / z21; T = [1, -S22; S11, -det S] / S21.
    const C detZ = z[0] * z[3] - z[1] * z[2];
    // Only S and T depend on the 50 ohm references; the other five kinds follow from Z alone.
    const Matrix s = tNetworkS(kHz[f], 50, 50);
    const C detS = s[0] * s[3] - s[1] * s[2];
    // T is the fall-through branch, so a kind added to the cases needs its own branch before it.
    const Matrix expected = c.kind == nori::NetworkParameter::S   ? s
                            : c.kind == nori::NetworkParameter::Z ? z
                            : c.kind == nori::NetworkParameter::Y ? inverse2(z)
                            : c.kind == nori::NetworkParameter::H ? hybrid(z)
                            : c.kind == nori::NetworkParameter::G ? hybrid(inverse2(z))
                            : c.kind == nori::NetworkParameter::ABCD
                              ? Matrix{ z[0] / z[2], detZ / z[2], 1.0 / z[2], z[3] / z[2] }
                              : Matrix{ 1.0 / s[2], -s[3] / s[2], s[0] / s[2], -detS / s[2] };
    ASSERT_EQ(rows[f + 1].size(), 9u);
    // Exact equality is intended: the printed digits must read back as the same double.
    EXPECT_EQ(std::stod(rows[f + 1][0]), kHz[f]);
    for (int k = 0; k < 4; ++k)
    {
      // Entry k sits in columns 1 + 2k and 2 + 2k, so k = 2 reads columns 5 and 6.
      const double a = std::stod(rows[f + 1][1 + 2 * k]), b = std::stod(rows[f + 1][2 + 2 * k]);
      const C e = expected[k];
      // Relative to the entry's size: one or two 2x2 inversions of values below 1e3.
      const double tol = 1e-12 * std::max(1.0, std::abs(e));
      switch (c.format)
      {
        case nori::NetworkFormat::RI:
          EXPECT_NEAR(a, e.real(), tol) << f << " " << k;
          EXPECT_NEAR(b, e.imag(), tol) << f << " " << k;
          break;
        case nori::NetworkFormat::MA:
          EXPECT_NEAR(a, std::abs(e), tol) << f << " " << k;
          // The angle is in degrees and does not grow with the entry, so its tolerance is
          // absolute.
          EXPECT_NEAR(b, std::arg(e) * 180 / kPi, 1e-10) << f << " " << k;
          break;
        case nori::NetworkFormat::DB:
          // Decibels turn a relative error into an absolute one: 1e-12 of the magnitude shifts the
          // value by about 8.7e-12 dB, well inside 1e-10.
          EXPECT_NEAR(a, 20 * std::log10(std::abs(e)), 1e-10) << f << " " << k;
          EXPECT_NEAR(b, std::arg(e) * 180 / kPi, 1e-10) << f << " " << k;
          break;
      }
    }
  }
}

using P = nori::NetworkParameter;
using F = nori::NetworkFormat;
INSTANTIATE_TEST_SUITE_P(NetworkCsvWriter, CsvKinds,
  ::testing::Values(KindCase{ P::S, F::RI, "S1_1_re,S1_1_im" },
    KindCase{ P::S, F::MA, "S1_1_mag,S1_1_deg" }, KindCase{ P::S, F::DB, "S1_1_db,S1_1_deg" },
    KindCase{ P::Z, F::RI, "Z1_1_re,Z1_1_im" }, KindCase{ P::Y, F::MA, "Y1_1_mag,Y1_1_deg" },
    KindCase{ P::H, F::RI, "H1_1_re,H1_1_im" }, KindCase{ P::G, F::DB, "G1_1_db,G1_1_deg" },
    KindCase{ P::ABCD, F::RI, "A_re,A_im" }, KindCase{ P::T, F::MA, "T1_1_mag,T1_1_deg" }),
  [](const ::testing::TestParamInfo<KindCase>& info)
  {
    // gtest needs distinct names within a suite, so each pair of kind and format can be listed
    // only once.
    return std::string(nori::parameterName(info.param.kind)) + "_" +
           nori::formatName(info.param.format);
  });

// Many blocks of rows, written by several workers: the same text as printf's %.17g, in order.
TEST(NetworkCsvWriter, ManyBlocksInOrderWithPrintfDigits)
{
  const size_t count = 30000;
  std::vector<double> hz(count);
  std::vector<C> s(count * 4);
  for (size_t f = 0; f < count; ++f)
  {
    // Steps of about 111111.1 Hz from 1 MHz. The division by three gives values that do not end
    // after a few decimals, which exercises all 17 digits.
    hz[f] = 1e6 + static_cast<double>(f) * (1e10 / 3.0) / static_cast<double>(count);
    for (int k = 0; k < 4; ++k)
    {
      // Magnitudes 0.9, 0.45, 0.3 and 0.225 with different phase slopes make the four entries
      // distinct, so swapped columns or rows show up.
      s[f * 4 + k] = std::polar(0.9 / (1 + k), -1e-9 * hz[f] * (k + 1));
    }
  }
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(2, hz, s, { 50, 50 }));
  std::string expected =
    "freq_hz,S1_1_re,S1_1_im,S1_2_re,S1_2_im,S2_1_re,S2_1_im,S2_2_re,S2_2_im\n";
  // A %.17g double takes at most 24 characters, so two with their commas and the terminator need
  // 51.
  char text[80];
  for (size_t f = 0; f < count; ++f)
  {
    std::snprintf(text, sizeof text, "%.17g", hz[f]);
    expected += text;
    for (int k = 0; k < 4; ++k)
    {
      std::snprintf(text, sizeof text, ",%.17g,%.17g", s[f * 4 + k].real(), s[f * 4 + k].imag());
      expected += text;
    }
    expected += '\n';
  }
  // Kind and format are left unset, so the expected header also pins the defaults: S parameters as
  // real and imaginary parts.
  nori::NetworkCsvWriter writer;
  std::ostringstream out;
  ASSERT_TRUE(writer.Write(net, out));
  const std::string written = out.str();
  // The four-iterator form stops at the end of the shorter text, so the offset is valid in both
  // strings even when one is truncated.
  const auto differ =
    std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
  const size_t at = static_cast<size_t>(differ.first - written.begin());
  // Comparing inside EXPECT_TRUE keeps a failure to 60 characters of each text; EXPECT_EQ would
  // print both strings, which run to megabytes.
  EXPECT_TRUE(written == expected)
    << "the text differs from printf's at byte " << at << ": '" << written.substr(at, 60)
    << "' for '" << expected.substr(at, 60) << "'";
}

TEST(NetworkCsvWriter, NamesAndRefusals)
{
  nori::NetworkData three;
  ASSERT_TRUE(three.assign(3, { 1e9 }, starS(1e9, 50, false), { 50, 50, 50 }));
  nori::NetworkCsvWriter writer;
  writer.SetParameter(nori::NetworkParameter::H);
  std::ostringstream out;
  EXPECT_FALSE(writer.Write(three, out));
  // The refusal must come before the header is written, leaving the stream empty. The later header
  // check reuses this stream and relies on that.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(writer.errorMessage(), "H parameters need a two-port, not a 3-port");
  // A mixed-mode network names its columns by modes.
  ASSERT_TRUE(three.setModes(
    { { nori::NetworkMode::Kind::Common, 2, 3 }, { nori::NetworkMode::Kind::SingleEnded, 1, 0 },
      { nori::NetworkMode::Kind::Differential, 2, 3 } }));
  // The same writer is reused after its refusal, so the kind has to go back to one that a 3-port
  // has.
  writer.SetParameter(nori::NetworkParameter::S);
  writer.SetFormat(nori::NetworkFormat::MA);
  ASSERT_TRUE(writer.Write(three, out));
  // Columns follow the order given to setModes (common, single-ended, differential), row mode
  // first, and mode names are joined without the underscore of "S1_1". Only the header line is
  // compared.
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
    "freq_hz,SC1C1_mag,SC1C1_deg,SC1S1_mag,SC1S1_deg,SC1D1_mag,SC1D1_deg,SS1C1_mag,SS1C1_deg,"
    "SS1S1_mag,SS1S1_deg,SS1D1_mag,SS1D1_deg,SD1C1_mag,SD1C1_deg,SD1S1_mag,SD1S1_deg,SD1D1_mag,"
    "SD1D1_deg");
}

} // namespace
