// OpenEmsFarFieldReader on the far field shipped in data/solvers/patch/ (written by
// scripts/simulate with openEMS) and on small files written here with HDF5's C++ library, whole
// and broken.
#include "OpenEmsFarFieldReader.h"
#include "PatternMetrics.h"

#include "TempDir.h"

#include <H5Cpp.h>

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using nori::OpenEmsFarFieldReader;
using nori::PatternMetrics;

namespace
{

constexpr double pi = 3.14159265358979323846;

std::string shipped()
{
  return std::string(NORI_SOURCE_DIR) + "/data/solvers/patch/nf2ff.h5";
}

std::string readAll(const std::string& path)
{
  return nori::test::readFileBytes(path);
}

double dB(double x)
{
  return 10.0 * std::log10(x);
}

// 4 pi U_max over the sphere integral of U: trapezoids in theta (weight sin theta) over the
// sampled 0..180, rectangles in phi over the full turn the evenly spaced columns stand for.
double trapezoidDirectivity(
  const std::vector<double>& theta, const std::vector<double>& phi, const std::vector<double>& u)
{
  const size_t nt = theta.size();
  const size_t np = phi.size();
  const double dphi = 2.0 * pi / static_cast<double>(np);
  double integral = 0;
  for (size_t j = 0; j < np; ++j)
  {
    for (size_t i = 0; i + 1 < nt; ++i)
    {
      const double t0 = theta[i] * pi / 180.0;
      const double t1 = theta[i + 1] * pi / 180.0;
      integral += 0.5 * (u[i * np + j] * std::sin(t0) + u[(i + 1) * np + j] * std::sin(t1)) *
                  (t1 - t0) * dphi;
    }
  }
  return 4.0 * pi * *std::max_element(u.begin(), u.end()) / integral;
}

TEST(OpenEmsFarFieldReader, ShippedPatchGridAndFrequencies)
{
  OpenEmsFarFieldReader reader;
  reader.setFileName(shipped());
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  EXPECT_TRUE(reader.errorMessage().empty());
  ASSERT_EQ(reader.theta().size(), 37u);
  ASSERT_EQ(reader.phi().size(), 72u);
  // Float32 radians, held in degrees to the 1e-4 they carry: the cuts are at whole degrees.
  EXPECT_EQ(reader.theta().back(), 180.0);
  EXPECT_EQ(reader.theta()[18], 90.0);
  EXPECT_EQ(reader.phi()[1], 5.0);
  EXPECT_EQ(reader.phi()[18], 90.0);
  EXPECT_EQ(reader.phi().back(), 355.0);
  EXPECT_DOUBLE_EQ(reader.radius(), 1.0);
  ASSERT_EQ(reader.frequencies().size(), 2u);
  EXPECT_DOUBLE_EQ(reader.frequencies()[0].hertz, 2e9);
  EXPECT_DOUBLE_EQ(reader.frequencies()[1].hertz, 2.1e9);
  for (const auto& f : reader.frequencies())
  {
    ASSERT_TRUE(f.dmax.has_value());
    ASSERT_TRUE(f.prad.has_value());
    const size_t n = reader.theta().size() * reader.phi().size();
    ASSERT_EQ(f.eTheta.size(), n);
    ASSERT_EQ(f.radiatedPower.size(), n);
    // P_rad is the far-field power density |E|^2 / (2 Z0) at every sample: the field and the
    // power arrays are on the same grid, each real part with its imaginary part.
    const double z0 = 376.730313668;
    for (size_t k = 0; k < n; ++k)
    {
      const double e2 = std::norm(f.eTheta[k]) + std::norm(f.ePhi[k]);
      ASSERT_NEAR(f.radiatedPower[k], e2 / (2.0 * z0), 1e-6 * e2 / z0 + 1e-300) << k;
    }
  }
}

// The directivity of the field equals an independent sphere integral of openEMS's P_rad (the
// trapezoid rule on the same 5 degree grid, whose error is below 0.01 dB for this smooth
// pattern). openEMS's own Dmax divides by the power through its near-field box, which on this
// coarse mesh differs from the far field's by about 2 %; it stays within 5 %.
TEST(OpenEmsFarFieldReader, DirectivityAgreesWithTheSphereIntegral)
{
  OpenEmsFarFieldReader reader;
  reader.setFileName(shipped());
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  for (const auto& f : reader.frequencies())
  {
    SCOPED_TRACE(f.hertz);
    PatternMetrics metrics;
    ASSERT_TRUE(metrics.setFieldSamples(reader.theta(), reader.phi(), f.eTheta, f.ePhi));
    ASSERT_TRUE(metrics.update());
    const auto directivity = metrics.getDirectivityDbi();
    ASSERT_TRUE(directivity.has_value()) << metrics.getDirectivityReason().toStdString();
    const double integral = dB(trapezoidDirectivity(reader.theta(), reader.phi(), f.radiatedPower));
    EXPECT_NEAR(*directivity, integral, 0.01);
    EXPECT_NEAR(*directivity, dB(*f.dmax), dB(1.05));
    // A patch over its ground plane radiates broadside: the peak is near +z.
    EXPECT_LT(metrics.getPeak().theta, 20.0);
    // P_rad as scalar power gives the same directivity as the fields.
    PatternMetrics power;
    ASSERT_TRUE(power.setSamples(reader.theta(), reader.phi(), f.radiatedPower));
    ASSERT_TRUE(power.update());
    EXPECT_NEAR(*power.getDirectivityDbi(), *directivity, 1e-6);
  }
}

// What a small far-field file holds; each field can be broken on its own.
struct FarField
{
  std::vector<float> theta = { 0.0f, float(pi / 2), float(pi) };
  std::vector<float> phi = { 0.0f, float(pi / 2), float(pi), float(3 * pi / 2) };
  std::vector<float> radius = { 1.0f };
  std::vector<float> meshType = { 2.0f };
  std::vector<double> frequency = { 1e9 };
  std::vector<double> dmax = { 1.5 };
  std::vector<double> prad = { 1e-3 };
  // Dataset shape as written, [phi][theta].
  hsize_t rows = 4;
  hsize_t columns = 3;
  bool writeEPhiImag = true;
  size_t writtenFrequencies = 100; // datasets written for the first this many frequencies
  bool integerETheta = false;
  double poison = 0; // added to one E_theta value (NaN poisons it)
  // E_theta(theta, phi) = sin theta + j cos phi; E_phi = 0.5 j.
};

void writeAttribute(H5::H5Object& location, const char* name, const std::vector<double>& values,
  const H5::PredType& type)
{
  if (values.empty())
  {
    return;
  }
  const hsize_t n = values.size();
  H5::DataSpace space(1, &n);
  H5::Attribute attribute = location.createAttribute(name, type, space);
  attribute.write(H5::PredType::NATIVE_DOUBLE, values.data());
}

void writeFloats(H5::H5File& file, const char* path, const std::vector<float>& values)
{
  const hsize_t n = values.size();
  H5::DataSpace space(1, &n);
  H5::DataSet set = file.createDataSet(path, H5::PredType::IEEE_F32LE, space);
  if (n > 0)
  {
    set.write(values.data(), H5::PredType::NATIVE_FLOAT);
  }
}

void writeGrid(H5::H5File& file, const std::string& path, const FarField& f,
  const std::function<double(size_t, size_t)>& value, bool integer = false)
{
  const hsize_t dims[2] = { f.rows, f.columns };
  H5::DataSpace space(2, dims);
  std::vector<double> values(f.rows * f.columns);
  for (size_t j = 0; j < f.rows; ++j)
  {
    for (size_t i = 0; i < f.columns; ++i)
    {
      values[j * f.columns + i] = value(i, j);
    }
  }
  H5::DataSet set =
    file.createDataSet(path, integer ? H5::PredType::STD_I32LE : H5::PredType::IEEE_F64LE, space);
  set.write(values.data(), H5::PredType::NATIVE_DOUBLE);
}

std::complex<double> eTheta(const FarField& f, size_t i, size_t j)
{
  return { std::sin(double(f.theta[std::min(i, f.theta.size() - 1)])),
    std::cos(double(f.phi[std::min(j, f.phi.size() - 1)])) };
}

std::string writeFarField(const nori::test::TempDir& dir, const FarField& f)
{
  const std::string path = dir.filePath("nf2ff.h5").toStdString();
  H5::H5File file(path, H5F_ACC_TRUNC);
  H5::Group mesh = file.createGroup("/Mesh");
  writeAttribute(mesh, "MeshType", std::vector<double>(f.meshType.begin(), f.meshType.end()),
    H5::PredType::IEEE_F32LE);
  writeFloats(file, "/Mesh/theta", f.theta);
  writeFloats(file, "/Mesh/phi", f.phi);
  writeFloats(file, "/Mesh/r", f.radius);
  H5::Group nf2ff = file.createGroup("/nf2ff");
  writeAttribute(nf2ff, "Frequency", f.frequency, H5::PredType::IEEE_F32LE);
  writeAttribute(nf2ff, "Dmax", f.dmax, H5::PredType::IEEE_F64LE);
  writeAttribute(nf2ff, "Prad", f.prad, H5::PredType::IEEE_F64LE);
  for (const char* group : { "/nf2ff/E_theta", "/nf2ff/E_theta/FD", "/nf2ff/E_phi",
         "/nf2ff/E_phi/FD", "/nf2ff/P_rad", "/nf2ff/P_rad/FD" })
  {
    file.createGroup(group);
  }
  for (size_t k = 0; k < std::min(f.frequency.size(), f.writtenFrequencies); ++k)
  {
    const std::string n = "f" + std::to_string(k);
    writeGrid(
      file, "/nf2ff/E_theta/FD/" + n + "_real", f,
      [&](size_t i, size_t j)
      { return eTheta(f, i, j).real() + (i == 1 && j == 2 ? f.poison : 0); },
      f.integerETheta);
    writeGrid(file, "/nf2ff/E_theta/FD/" + n + "_imag", f,
      [&](size_t i, size_t j) { return eTheta(f, i, j).imag(); });
    writeGrid(file, "/nf2ff/E_phi/FD/" + n + "_real", f, [](size_t, size_t) { return 0.0; });
    if (f.writeEPhiImag)
    {
      writeGrid(file, "/nf2ff/E_phi/FD/" + n + "_imag", f, [](size_t, size_t) { return 0.5; });
    }
    writeGrid(file, "/nf2ff/P_rad/FD/" + n, f,
      [&](size_t i, size_t j) { return std::norm(eTheta(f, i, j)) + 0.25; });
  }
  return path;
}

TEST(OpenEmsFarFieldReader, SmallFileLayout)
{
  nori::test::TempDir dir;
  const FarField f;
  OpenEmsFarFieldReader reader;
  reader.setFileName(writeFarField(dir, f));
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  ASSERT_EQ(reader.theta().size(), 3u);
  ASSERT_EQ(reader.phi().size(), 4u);
  EXPECT_NEAR(reader.theta()[1], 90.0, 1e-5);
  EXPECT_NEAR(reader.phi()[3], 270.0, 1e-5);
  const auto& s = reader.frequencies().at(0);
  EXPECT_DOUBLE_EQ(s.hertz, 1e9);
  EXPECT_DOUBLE_EQ(*s.dmax, 1.5);
  EXPECT_DOUBLE_EQ(*s.prad, 1e-3);
  // Sample (theta i, phi j) at i * 4 + j holds the file's [j][i].
  for (size_t i = 0; i < 3; ++i)
  {
    for (size_t j = 0; j < 4; ++j)
    {
      EXPECT_EQ(s.eTheta[i * 4 + j], eTheta(f, i, j)) << i << "," << j;
      EXPECT_EQ(s.ePhi[i * 4 + j], std::complex<double>(0.0, 0.5));
      EXPECT_DOUBLE_EQ(s.radiatedPower[i * 4 + j], std::norm(eTheta(f, i, j)) + 0.25);
    }
  }
  // The same bytes from memory, under a name a file of other content has.
  const std::string bytes = readAll(reader.fileName());
  nori::test::TempDir other;
  OpenEmsFarFieldReader fromMemory;
  const std::string name = other.writeStd("memory.h5", "not HDF5\n");
  ASSERT_TRUE(fromMemory.readBuffer(bytes.data(), bytes.size(), name)) << fromMemory.errorMessage();
  EXPECT_EQ(fromMemory.frequencies().at(0).eTheta, s.eTheta);
}

struct BrokenFarField
{
  const char* what;
  std::function<void(FarField&)> breakIt;
  const char* reason;
};

void PrintTo(const BrokenFarField& c, std::ostream* os)
{
  *os << c.what;
}

class OpenEmsFarFieldRefusal : public testing::TestWithParam<BrokenFarField>
{
};

TEST_P(OpenEmsFarFieldRefusal, RefusesWithOneLineAndKeepsTheEarlierResult)
{
  nori::test::TempDir good;
  nori::test::TempDir bad;
  FarField broken;
  GetParam().breakIt(broken);
  const std::string goodPath = writeFarField(good, FarField());
  const std::string badPath = writeFarField(bad, broken);
  OpenEmsFarFieldReader reader;
  reader.setFileName(goodPath);
  ASSERT_TRUE(reader.update()) << reader.errorMessage();
  reader.setFileName(badPath);
  EXPECT_FALSE(reader.update());
  EXPECT_EQ(reader.errorMessage(), badPath + ": " + GetParam().reason);
  ASSERT_EQ(reader.frequencies().size(), 1u);
  EXPECT_EQ(reader.theta().size(), 3u);
}

const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Broken, OpenEmsFarFieldRefusal,
  testing::Values(BrokenFarField{ "rowsShort", [](FarField& f) { f.rows = 3; },
                    "/nf2ff/E_theta/FD/f0_real is 3 x 3 where the mesh needs 4 x 3" },
    BrokenFarField{ "transposed", [](FarField& f) { std::swap(f.rows, f.columns); },
      "/nf2ff/E_theta/FD/f0_real is 3 x 4 where the mesh needs 4 x 3" },
    BrokenFarField{ "missingImag", [](FarField& f) { f.writeEPhiImag = false; },
      "no /nf2ff/E_phi/FD/f0_imag dataset" },
    BrokenFarField{ "integers", [](FarField& f) { f.integerETheta = true; },
      "/nf2ff/E_theta/FD/f0_real does not hold floating-point numbers" },
    BrokenFarField{ "notFinite", [](FarField& f) { f.poison = nan; },
      "/nf2ff/E_theta/FD/f0_real holds a value that is not finite" },
    BrokenFarField{ "secondFrequencyMissing",
      [](FarField& f)
      {
        f.frequency = { 1e9, 2e9 };
        f.dmax = { 1, 2 };
        f.prad = { 1, 2 };
        f.writtenFrequencies = 1;
      },
      "no /nf2ff/E_theta/FD/f1_real dataset" },
    BrokenFarField{ "dmaxLength",
      [](FarField& f) {
        f.dmax = { 1, 2 };
      },
      "/nf2ff attributes Frequency, Dmax and Prad differ in length" },
    BrokenFarField{ "noFrequency", [](FarField& f) { f.frequency.clear(); },
      "/nf2ff has no Frequency attribute" },
    BrokenFarField{ "negativeFrequency", [](FarField& f) { f.frequency = { -1e9 }; },
      "/nf2ff Frequency 0 is not positive" },
    BrokenFarField{ "cartesianMesh", [](FarField& f) { f.meshType = { 0 }; },
      "/Mesh is not a spherical mesh (MeshType 2)" },
    BrokenFarField{ "thetaDegrees",
      [](FarField& f) {
        f.theta = { 0, 90, 180 };
      },
      "/Mesh/theta outside its range in radians" },
    BrokenFarField{ "phiOrder", [](FarField& f) { std::swap(f.phi[1], f.phi[2]); },
      "/Mesh/phi is not increasing" },
    BrokenFarField{ "emptyTheta", [](FarField& f) { f.theta.clear(); }, "/Mesh/theta is empty" },
    BrokenFarField{ "twoRadii",
      [](FarField& f) {
        f.radius = { 1, 2 };
      },
      "/Mesh/r is not one positive radius" }),
  [](const testing::TestParamInfo<BrokenFarField>& info) { return std::string(info.param.what); });

// Every prefix of a small file, and of the shipped one at a stride, is refused with one line or
// read into a complete result.
void expectRefusedOrComplete(const std::string& bytes, const std::string& name)
{
  OpenEmsFarFieldReader reader;
  if (reader.readBuffer(bytes.data(), bytes.size(), name))
  {
    const size_t n = reader.theta().size() * reader.phi().size();
    ASSERT_GT(n, 0u);
    for (const auto& f : reader.frequencies())
    {
      ASSERT_EQ(f.eTheta.size(), n);
      ASSERT_EQ(f.ePhi.size(), n);
      ASSERT_EQ(f.radiatedPower.size(), n);
    }
    return;
  }
  ASSERT_EQ(reader.errorMessage().rfind(name + ": ", 0), 0u) << reader.errorMessage();
  ASSERT_EQ(reader.errorMessage().find('\n'), std::string::npos) << reader.errorMessage();
}

TEST(OpenEmsFarFieldReader, PrefixesRefusedOrReadSafely)
{
  nori::test::TempDir dir;
  const std::string small = readAll(writeFarField(dir, FarField()));
  ASSERT_FALSE(small.empty());
  size_t refused = 0;
  for (size_t n = 0; n < small.size(); n += 7)
  {
    SCOPED_TRACE(n);
    expectRefusedOrComplete(small.substr(0, n), "prefix.h5");
    OpenEmsFarFieldReader reader;
    refused += reader.readBuffer(small.data(), n, "prefix.h5") ? 0 : 1;
  }
  EXPECT_GT(refused, 0u);
  const std::string big = readAll(shipped());
  ASSERT_FALSE(big.empty());
  for (size_t n = 0; n < big.size(); n += 4093)
  {
    SCOPED_TRACE(n);
    expectRefusedOrComplete(big.substr(0, n), "prefix.h5");
  }
}

} // namespace
