// Side lobes and front-to-back ratios of cuts through analytic patterns: a lobe must be in the
// samples (the spline's ringing next to a dark region or on a floor is none), and a flat cut has
// as much behind as in front.
#include "PatternMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace
{

using nori::PatternMetrics;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

std::vector<double> grid(double from, double to, double step)
{
  std::vector<double> out;
  for (int k = 0; from + k * step <= to + 1e-9; ++k)
  {
    out.push_back(from + k * step);
  }
  return out;
}

// Pattern of revolution about the z axis: U(theta), theta in degrees.
using Revolution = std::function<double(double)>;

double cos2Front(double t)
{
  return t < 90 ? std::pow(std::cos(t * kRad), 2) : 0.0;
}

struct LobeCase
{
  const char* name;
  Revolution u;
  PatternMetrics::Quantity quantity;
  std::optional<double> sllDb; // of the phi = 0 cut
  std::optional<double> fbDb;
};

const LobeCase kLobeCases[] = {
  // cos^2 in front, nothing behind: no side lobe at all, and nothing behind.
  { "cos2_front_dark_back", cos2Front, PatternMetrics::Power, std::nullopt, std::nullopt },
  // The same in dB with a -300 dB floor behind: the floor is flat, so no lobe, and it is zero
  // power against the peak.
  { "cos2_front_floor_behind",
    [](double t) { return t < 90 ? 10 * std::log10(cos2Front(t)) : -300.0; }, PatternMetrics::Db,
    std::nullopt, std::nullopt },
  // A back lobe 0.01 sin^2(2 theta) between 90 and 180: -20 dB at 135 degrees, sampled there.
  { "back_lobe_20_db",
    [](double t) { return t < 90 ? cos2Front(t) : 0.01 * std::pow(std::sin(2 * t * kRad), 2); },
    PatternMetrics::Power, -20.0, std::nullopt },
  // A back lobe at -50 dB: lower than the spline's ringing beside the dark edge at 90 degrees,
  // which must not be taken for a lobe.
  { "back_lobe_50_db_below_the_ringing",
    [](double t) { return t < 90 ? cos2Front(t) : 1e-5 * std::pow(std::sin(2 * t * kRad), 2); },
    PatternMetrics::Power, -50.0, std::nullopt },
  // Uniform power: a flat cut, F/B 0 dB and no lobe.
  { "omnidirectional", [](double) { return 2.5; }, PatternMetrics::Power, std::nullopt, 0.0 },
};

void PrintTo(const LobeCase& c, std::ostream* os)
{
  *os << c.name;
}

class CutLobes : public ::testing::TestWithParam<LobeCase>
{
};

TEST_P(CutLobes, SideLobeAndFrontToBackOfThePhiCut)
{
  const LobeCase& c = GetParam();
  const std::vector<double> theta = grid(0, 180, 5);
  const std::vector<double> phi = grid(0, 355, 5);
  std::vector<double> values;
  for (double t : theta)
  {
    values.insert(values.end(), phi.size(), c.u(t));
  }
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(theta, phi, values, c.quantity));
  ASSERT_TRUE(metrics.update());
  for (double at : { 0.0, 90.0 })
  {
    PatternMetrics::Cut cut;
    ASSERT_TRUE(metrics.computeCut(PatternMetrics::PhiCut, at, cut));
    ASSERT_EQ(cut.sllDb.has_value(), c.sllDb.has_value())
      << "phi = " << at << ": SLL " << cut.sllDb.value_or(NAN);
    if (c.sllDb)
    {
      // The lobe's top is a sample, and the spline through symmetric samples peaks on it.
      EXPECT_NEAR(*cut.sllDb, *c.sllDb, 0.01) << at;
    }
    ASSERT_EQ(cut.fbDb.has_value(), c.fbDb.has_value())
      << "phi = " << at << ": F/B " << cut.fbDb.value_or(NAN);
    if (c.fbDb)
    {
      EXPECT_NEAR(*cut.fbDb, *c.fbDb, 1e-9) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Patterns, CutLobes, ::testing::ValuesIn(kLobeCases),
  [](const ::testing::TestParamInfo<LobeCase>& info) { return info.param.name; });

struct ConeCase
{
  const char* name;
  Revolution u;
  double phiTo; // last phi sample: 355 for a full turn
  double at;    // theta of the cone
  std::optional<double> fbDb;
};

const ConeCase kConeCases[] = {
  // A dipole's sin^2 theta on its equator: the same level all round.
  { "dipole_equator", [](double t) { return std::pow(std::sin(t * kRad), 2); }, 355, 90, 0.0 },
  { "dipole_off_equator", [](double t) { return std::pow(std::sin(t * kRad), 2); }, 355, 40, 0.0 },
  // A quarter turn of phi holds nothing 180 degrees away.
  { "quarter_turn", [](double t) { return std::pow(std::sin(t * kRad), 2); }, 90, 90,
    std::nullopt },
  // A dark cone is zero power: no ratio.
  { "dark_cone", cos2Front, 355, 135, std::nullopt },
};

void PrintTo(const ConeCase& c, std::ostream* os)
{
  *os << c.name;
}

class FlatCone : public ::testing::TestWithParam<ConeCase>
{
};

TEST_P(FlatCone, FrontToBackIsZeroDbWhereTheBackIsSampled)
{
  const ConeCase& c = GetParam();
  const std::vector<double> theta = grid(0, 180, 5);
  const std::vector<double> phi = grid(0, c.phiTo, 5);
  std::vector<double> values;
  for (double t : theta)
  {
    values.insert(values.end(), phi.size(), c.u(t));
  }
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(theta, phi, values));
  ASSERT_TRUE(metrics.update());
  PatternMetrics::Cut cut;
  ASSERT_TRUE(metrics.computeCut(PatternMetrics::ThetaCut, c.at, cut));
  EXPECT_FALSE(cut.sllDb.has_value());
  EXPECT_FALSE(cut.hpbw.has_value());
  ASSERT_EQ(cut.fbDb.has_value(), c.fbDb.has_value()) << cut.fbDb.value_or(NAN);
  if (c.fbDb)
  {
    EXPECT_EQ(*cut.fbDb, *c.fbDb);
  }
}

INSTANTIATE_TEST_SUITE_P(Cones, FlatCone, ::testing::ValuesIn(kConeCases),
  [](const ::testing::TestParamInfo<ConeCase>& info) { return info.param.name; });

TEST(CutLobes, EqualLobesOnARingStillCountAsSideLobes)
{
  // cos^2(2 theta) on the phi = 0 / 180 circle: four equal lobes at 0, 90, 180 and -90 degrees,
  // with nulls at 45 degrees between them. The highest other lobe is level with the main one.
  const std::vector<double> theta = grid(0, 180, 3);
  const std::vector<double> phi = grid(0, 357, 3);
  std::vector<double> values;
  for (double t : theta)
  {
    values.insert(values.end(), phi.size(), std::pow(std::cos(2 * t * kRad), 2));
  }
  PatternMetrics metrics;
  ASSERT_TRUE(metrics.setSamples(theta, phi, values));
  ASSERT_TRUE(metrics.update());
  PatternMetrics::Cut cut;
  ASSERT_TRUE(metrics.computeCut(PatternMetrics::PhiCut, 0, cut));
  ASSERT_TRUE(cut.sllDb.has_value());
  EXPECT_NEAR(*cut.sllDb, 0.0, 1e-9);
  ASSERT_TRUE(cut.fnbw.has_value());
  EXPECT_NEAR(*cut.fnbw, 90.0, 0.05);
}

} // namespace
