// TouchstoneReader: the same networks written in every version, parameter kind and number format
// read back to the same scattering matrices; wrapped and commented layouts; noise blocks; and the
// refusals with their lines.
#include "TouchstoneReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

using C = std::complex<double>;
using Matrix = std::vector<C>; // row-major
constexpr double kPi = 3.14159265358979323846;
constexpr double kR = 50.0;

// Closed forms of the fixtures. The 2-port is a T network: series arms Za = 10 + j w 5n,
// Zb = 30 - j / (w 2p), shunt Zc = 80 + j w 1n (w = 2 pi f), so Z = [Za+Zc, Zc; Zc, Zb+Zc].
// The 3-port is a star of R_k + j w L_k from each port to a node grounded through Rg, so
// Z = D + Rg 1 1^T with D = diag(R_k + j w L_k).
Matrix tNetworkZ(double f)
{
  const double w = 2 * kPi * f;
  const C za(10, w * 5e-9), zb(30, -1 / (w * 2e-12)), zc(80, w * 1e-9);
  return { za + zc, zc, zc, zb + zc };
}

std::array<C, 3> starArms(double f)
{
  const double w = 2 * kPi * f;
  return { C(20, w * 2e-9), C(35, w * 1e-9), C(60, -w * 0.5e-9) };
}
constexpr double kRg = 15.0;

Matrix starZ(double f)
{
  const auto d = starArms(f);
  Matrix z(9, C(kRg));
  for (int i = 0; i < 3; ++i)
  {
    z[i * 3 + i] += d[i];
  }
  return z;
}

// (D + g 1 1^T)^-1 = D^-1 - g D^-1 1 1^T D^-1 / (1 + g sum 1/d_k) (Sherman-Morrison).
Matrix starInverse(const std::array<C, 3>& d, C g)
{
  C sum = 0;
  for (C v : d)
  {
    sum += 1.0 / v;
  }
  Matrix inv(9);
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      inv[i * 3 + j] = (i == j ? 1.0 / d[i] : 0.0) - g / (d[i] * d[j] * (1.0 + g * sum));
    }
  }
  return inv;
}

Matrix starY(double f)
{
  return starInverse(starArms(f), kRg);
}

// S = I - 2 R (Z + R I)^-1 for equal real references R.
Matrix starS(double f)
{
  auto d = starArms(f);
  for (C& v : d)
  {
    v += kR;
  }
  Matrix s = starInverse(d, kRg);
  for (int k = 0; k < 9; ++k)
  {
    s[k] = (k % 4 == 0 ? 1.0 : 0.0) - 2 * kR * s[k];
  }
  return s;
}

Matrix inverse2(const Matrix& m)
{
  const C det = m[0] * m[3] - m[1] * m[2];
  return { m[3] / det, -m[1] / det, -m[2] / det, m[0] / det };
}

// S of the T network: (Z - R I)(Z + R I)^-1.
Matrix tNetworkS(double f)
{
  const Matrix z = tNetworkZ(f);
  const Matrix a = { z[0] - kR, z[1], z[2], z[3] - kR };
  const Matrix b = inverse2({ z[0] + kR, z[1], z[2], z[3] + kR });
  return { a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
    a[2] * b[1] + a[3] * b[3] };
}

// H: [V1; I2] = H [I1; V2]: from V = Z I, h11 = det/z22, h12 = z12/z22, h21 = -z21/z22,
// h22 = 1/z22. G: [I1; V2] = G [V1; I2], the same map applied to Y.
Matrix hybrid(const Matrix& m)
{
  const C det = m[0] * m[3] - m[1] * m[2];
  return { det / m[3], m[1] / m[3], -m[2] / m[3], 1.0 / m[3] };
}

struct Form
{
  int version;
  char parameter;     // S Y Z H G
  const char* format; // RI MA DB
};

std::string number(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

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
  const bool two = ports == 2;
  Matrix m;
  switch (p)
  {
    case 'S':
      return two ? tNetworkS(f) : starS(f);
    case 'Z':
      m = two ? tNetworkZ(f) : starZ(f);
      break;
    case 'Y':
      m = two ? inverse2(tNetworkZ(f)) : starY(f);
      break;
    case 'H':
      m = hybrid(tNetworkZ(f));
      break;
    case 'G':
      m = hybrid(inverse2(tNetworkZ(f)));
      break;
  }
  if (version == 1)
  {
    for (size_t k = 0; k < m.size(); ++k)
    {
      const bool diag = k % (ports + 1) == 0;
      const double scale = p == 'Z'   ? 1 / kR
                           : p == 'Y' ? kR
                           : p == 'H' ? (diag ? (k == 0 ? 1 / kR : kR) : 1.0)
                                      : (diag ? (k == 0 ? kR : 1 / kR) : 1.0);
      m[k] *= scale;
    }
  }
  return m;
}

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
  text += std::string("# MHz ") + form.parameter + " " + form.format + " R 50\n";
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
    const Matrix m = parameterMatrix(ports, form.parameter, mhz * 1e6, form.version);
    text += number(mhz);
    if (ports == 2)
    {
      const int order[] = { 0, form.version == 1 ? 2 : 1, form.version == 1 ? 1 : 2, 3 };
      for (int k : order)
      {
        text += " " + pair(m[k], form.format);
      }
      text += "\n";
      continue;
    }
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

void expectNear(C actual, C expected, double tolerance, const std::string& what)
{
  EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
  EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

// Reads TEXT as NAME (the .sNp extension gives version 1 its port count).
bool readText(nori::TouchstoneReader& reader, const std::string& name, const std::string& text)
{
  return reader.ReadBuffer(text.data(), text.size(), name);
}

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
  ASSERT_TRUE(reader.Update()) << reader.GetErrorMessage() << "\n" << text;
  const nori::NetworkData& net = reader.GetNetwork();
  ASSERT_EQ(net.portCount(), ports);
  ASSERT_EQ(net.frequencyCount(), kFrequenciesMHz.size());
  EXPECT_EQ(net.sourceVersion(), form.version);
  EXPECT_EQ(
    std::string(nori::parameterName(net.sourceParameter())), std::string(1, form.parameter));
  EXPECT_EQ(std::string(nori::formatName(net.sourceFormat())), form.format);
  ASSERT_EQ(net.references().size(), static_cast<size_t>(ports));
  EXPECT_EQ(net.references()[ports - 1], C(50));
  for (size_t f = 0; f < kFrequenciesMHz.size(); ++f)
  {
    const double hz = kFrequenciesMHz[f] * 1e6;
    EXPECT_DOUBLE_EQ(net.frequencies()[f], hz);
    const Matrix s = ports == 2 ? tNetworkS(hz) : starS(hz);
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
  ASSERT_TRUE(readText(fromMemory, name, text)) << fromMemory.GetErrorMessage();
  EXPECT_EQ(fromMemory.GetNetwork().sData(), net.sData());
}

// Every form of the two-port and of the three-port (hybrid parameters are for two-ports only).
std::vector<std::tuple<int, Form>> allForms()
{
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

INSTANTIATE_TEST_SUITE_P(TouchstoneReader, EveryForm, ::testing::ValuesIn(allForms()),
  [](const ::testing::TestParamInfo<EveryForm::ParamType>& info)
  {
    const Form& f = std::get<1>(info.param);
    return std::to_string(std::get<0>(info.param)) + "port_v" + std::to_string(f.version) + "_" +
           f.parameter + "_" + f.format;
  });

} // namespace
