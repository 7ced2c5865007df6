// The curve tables of the analyses: two-port figures against frequency on devices worked out by
// hand, and time responses with their axes.
#include "NetworkCurves.h"

#include "NetworkData.h"
#include "TimeDomain.h"

#include <vtkAbstractArray.h>
#include <vtkTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace
{

using C = std::complex<double>;
using NC = nori::NetworkCurves;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLight = 299792458.0;

double valueAt(vtkTable* table, const std::string& column, vtkIdType row)
{
  vtkAbstractArray* array = table->GetColumnByName(column.c_str());
  EXPECT_NE(array, nullptr) << column;
  return array ? array->GetVariantValue(row).ToDouble() : NAN;
}

std::vector<std::string> columnNames(vtkTable* table)
{
  std::vector<std::string> names;
  for (vtkIdType c = 0; c < table->GetNumberOfColumns(); ++c)
  {
    names.emplace_back(table->GetColumnName(c));
  }
  return names;
}

TEST(NetworkFigureCurves, FollowTheHandWorkedDevices)
{
  // 1 GHz: s11 0.6, s12 0.04, s21 4, s22 0.5 (Delta 0.14, K 1.28, MAG 100 (1.28 - sqrt(0.6384)),
  // U 0.1); 2 GHz: s11 0.9, s12 0.1, s21 3, s22 0.8 (Delta 0.42, K -0.456, MSG 30,
  // U 0.216 / 0.0684). See TwoPortFiguresTest for the arithmetic.
  nori::NetworkData net;
  ASSERT_TRUE(net.assign(2, { 1e9, 2e9 }, { 0.6, 0.04, 4.0, 0.5, 0.9, 0.1, 3.0, 0.8 }, { 50, 50 }));
  std::string error;
  const auto table = NC::makeFigureTable(net,
    { NC::RollettK, NC::DeltaMagnitude, NC::Mu, NC::MuPrime, NC::MaximumGainDb,
      NC::UnilateralFigure },
    error);
  ASSERT_NE(table, nullptr) << error;
  EXPECT_EQ(columnNames(table), (std::vector<std::string>{ "Frequency (GHz)", "K", "|Delta|", "mu",
                                  "mu'", "MAG/MSG (dB)", "U" }));
  EXPECT_DOUBLE_EQ(valueAt(table, "Frequency (GHz)", 1), 2.0);
  EXPECT_NEAR(valueAt(table, "K", 0), 1.28, 1e-14);
  EXPECT_NEAR(valueAt(table, "K", 1), -0.456, 1e-14);
  EXPECT_NEAR(valueAt(table, "|Delta|", 0), 0.14, 1e-15);
  EXPECT_NEAR(valueAt(table, "|Delta|", 1), 0.42, 1e-15);
  EXPECT_NEAR(valueAt(table, "mu", 0), 0.64 / 0.576, 1e-14);
  EXPECT_NEAR(valueAt(table, "mu'", 1), 0.36 / 0.864, 1e-14);
  EXPECT_NEAR(
    valueAt(table, "MAG/MSG (dB)", 0), 10 * std::log10(100 * (1.28 - std::sqrt(0.6384))), 1e-12);
  EXPECT_NEAR(valueAt(table, "MAG/MSG (dB)", 1), 10 * std::log10(30.0), 1e-12);
  EXPECT_NEAR(valueAt(table, "U", 0), 0.1, 1e-15);
  EXPECT_NEAR(valueAt(table, "U", 1), 0.216 / 0.0684, 1e-13);
}

TEST(NetworkFigureCurves, OnlyTwoPortsHaveThem)
{
  nori::NetworkData one;
  ASSERT_TRUE(one.assign(1, { 1e9 }, { 0.5 }, { 50 }));
  std::string error;
  EXPECT_EQ(NC::makeFigureTable(one, { NC::RollettK }, error), nullptr);
  EXPECT_NE(error.find("two-port"), std::string::npos) << error;
}

// A two-port on the low-pass grid (10 MHz steps to 2 GHz): S11 a short 1.5 ns behind port 1
// (-1 after the 3 ns round trip), S21 a matched line of 2 ns, S12 = S21, S22 = 0.
nori::NetworkData lineNetwork()
{
  std::vector<double> f;
  std::vector<C> s;
  for (int k = 1; k <= 200; ++k)
  {
    const double v = k * 10e6;
    f.push_back(v);
    const C line = std::polar(1.0, -2 * kPi * v * 2e-9);
    s.insert(s.end(), { -std::polar(1.0, -2 * kPi * v * 3e-9), line, line, 0.0 });
  }
  nori::NetworkData net;
  EXPECT_TRUE(net.assign(2, f, s, { 50, 50 }));
  return net;
}

struct TimeCase
{
  const char* name;
  int to, from;
  double edge;       // seconds
  double level;      // impulse there, and the step after it
  double metresPerS; // distance per second of time
};

void PrintTo(const TimeCase& c, std::ostream* os)
{
  *os << c.name;
}

class TimeCurves : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeCurves, ColumnsAndTheirAxes)
{
  const TimeCase& c = GetParam();
  nori::TimeDomainOptions options;
  options.points = 1000;               // a 100 ps time step
  options.reflection = c.to != c.from; // the curve decides from the parameter, not from this
  std::string error;
  const auto table = NC::makeTimeDomainTable(lineNetwork(), c.to, c.from, options, error);
  ASSERT_NE(table, nullptr) << error;
  const std::string name = "S" + std::to_string(c.to + 1) + std::to_string(c.from + 1);
  EXPECT_EQ(columnNames(table),
    (std::vector<std::string>{ "Time (ns)", "Distance (m)", name + " impulse", name + " step" }));
  ASSERT_EQ(table->GetNumberOfRows(), 1000);
  // Time runs from -50 ns in steps of 0.1 ns; the edge row is (edge + 50 ns) / 0.1 ns.
  const vtkIdType row = static_cast<vtkIdType>(std::lround((c.edge + 50e-9) / 100e-12));
  EXPECT_NEAR(valueAt(table, "Time (ns)", row), c.edge * 1e9, 1e-9);
  EXPECT_NEAR(valueAt(table, "Distance (m)", row), c.metresPerS * c.edge, 1e-9);
  EXPECT_NEAR(valueAt(table, name + " impulse", row), c.level, 1e-12);
  EXPECT_NEAR(valueAt(table, name + " step", row + 50), c.level, 2e-3);
  EXPECT_NEAR(valueAt(table, name + " step", row - 50), 0.0, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Parameters, TimeCurves,
  ::testing::Values(TimeCase{ "reflection_of_a_short", 0, 0, 3e-9, -1.0, kLight / 2 },
    TimeCase{ "transmission_of_a_line", 1, 0, 2e-9, 1.0, kLight }),
  [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(TimeCurves, BandPassHasNoStepAndRefusalsNameTheParameter)
{
  nori::TimeDomainOptions options;
  options.mode = nori::TimeDomainMode::BandPass;
  std::string error;
  const auto table = NC::makeTimeDomainTable(lineNetwork(), 1, 0, options, error);
  ASSERT_NE(table, nullptr) << error;
  EXPECT_EQ(
    columnNames(table), (std::vector<std::string>{ "Time (ns)", "Distance (m)", "S21 impulse" }));
  EXPECT_EQ(NC::makeTimeDomainTable(lineNetwork(), 2, 0, options, error), nullptr);
  EXPECT_NE(error.find("S31"), std::string::npos) << error;
  nori::NetworkData uneven;
  ASSERT_TRUE(uneven.assign(1, { 1e9, 2e9, 4e9 }, { 0.1, 0.2, 0.3 }, { 50 }));
  EXPECT_EQ(NC::makeTimeDomainTable(uneven, 0, 0, options, error), nullptr);
  EXPECT_EQ(error.rfind("S11: ", 0), 0u) << error;
  EXPECT_NE(error.find("evenly spaced"), std::string::npos) << error;
}

} // namespace
