// Time responses against what a delay line, a short and a mismatched load give by hand: the
// edge at the delay, the short's -1, the step to the reflection coefficient of the load.
#include "TimeDomain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using C = std::complex<double>;
using nori::TimeDomain;
using nori::TimeDomainMode;
using nori::TimeDomainOptions;
using nori::TimeDomainResponse;
using nori::TimeDomainWindow;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLight = 299792458.0;

// 10 MHz steps from 10 MHz to 2 GHz: the low-pass grid. With 1000 points the time step is
// 1 / (1000 * 10 MHz) = 100 ps exactly, so delays of whole nanoseconds fall on samples.
constexpr double kStep = 10e6;
constexpr int kCount = 200;
constexpr int kPoints = 1000;

std::vector<double> harmonics(int first = 1)
{
  std::vector<double> f;
  for (int k = 0; k < kCount; ++k)
  {
    f.push_back((first + k) * kStep);
  }
  return f;
}

std::vector<C> sampled(const std::vector<double>& f, const std::function<C(double)>& value)
{
  std::vector<C> v;
  for (double x : f)
  {
    v.push_back(value(x));
  }
  return v;
}

// exp(-j 2 pi f tau): a delay tau (time dependence exp(+j w t)).
C delay(double f, double tau)
{
  return std::polar(1.0, -2.0 * kPi * f * tau);
}

// Index of the sample at time T (T a whole number of time steps).
size_t indexAt(const TimeDomainResponse& r, double t)
{
  const double dt = r.time[1] - r.time[0];
  return static_cast<size_t>(std::lround((t - r.time[0]) / dt));
}

// The time where the step first passes LEVEL, linear between samples.
double crossing(const TimeDomainResponse& r, double level)
{
  for (size_t k = 1; k < r.step.size(); ++k)
  {
    if ((r.step[k - 1] - level) * (r.step[k] - level) <= 0 && r.step[k] != r.step[k - 1])
    {
      const double u = (level - r.step[k - 1]) / (r.step[k] - r.step[k - 1]);
      return r.time[k - 1] + u * (r.time[k] - r.time[k - 1]);
    }
  }
  return NAN;
}

// A low-pass case: the band's closed form, the time of its edge, the level the step settles at
// (the DC value) and the velocity factor and kind for the distance axis.
struct LowPassCase
{
  const char* name;
  std::function<C(double)> value;
  double edge;   // seconds
  double before; // step level before the edge
  double after;  // step level after it (the DC value)
  bool reflection;
};

const LowPassCase kLowPassCases[] = {
  // A matched line of 1 ns: S21 = exp(-j w 1ns), a unit step at 1 ns.
  { "delay_line", [](double f) { return delay(f, 1e-9); }, 1e-9, 0.0, 1.0, false },
  // A short at the reference plane: -1 at every frequency, at t = 0.
  { "short", [](double) { return C(-1.0); }, 0.0, 0.0, -1.0, true },
  // 100 ohms at the end of a matched 50 ohm line of 2 ns one way: (100 - 50) / (100 + 50) = 1/3
  // after the round trip of 4 ns.
  { "mismatch_behind_line", [](double f) { return delay(f, 4e-9) / 3.0; }, 4e-9, 0.0, 1.0 / 3.0,
    true },
  // An open at the end of 3 ns: +1 after 6 ns.
  { "open_behind_line", [](double f) { return delay(f, 6e-9); }, 6e-9, 0.0, 1.0, true },
};

struct WindowCase
{
  const char* name;
  TimeDomainWindow window;
  // How far the step rings from its final levels 5 ns either side of the edge (windowed
  // side lobes; Hann's fall fastest). Measured bounds are well below these.
  double ripple;
};

const WindowCase kWindows[] = {
  { "hann", TimeDomainWindow::Hann, 2e-3 },
  { "kaiser", TimeDomainWindow::Kaiser, 2e-3 },
};

void PrintTo(const LowPassCase& c, std::ostream* os)
{
  *os << c.name;
}

void PrintTo(const WindowCase& c, std::ostream* os)
{
  *os << c.name;
}

class LowPass : public ::testing::TestWithParam<std::tuple<LowPassCase, WindowCase>>
{
};

TEST_P(LowPass, StepRisesAtTheEdgeToTheDcValue)
{
  const LowPassCase& c = std::get<0>(GetParam());
  const WindowCase& w = std::get<1>(GetParam());
  const std::vector<double> f = harmonics();
  TimeDomainOptions options;
  options.window = w.window;
  options.points = kPoints;
  options.reflection = c.reflection;
  options.velocityFactor = 0.7;
  TimeDomainResponse r;
  std::string error;
  ASSERT_TRUE(TimeDomain::transform(f, sampled(f, c.value), options, r, error)) << error;
  ASSERT_EQ(r.time.size(), static_cast<size_t>(kPoints));
  ASSERT_EQ(r.step.size(), r.time.size());
  EXPECT_NEAR(r.time[1] - r.time[0], 100e-12, 1e-24);
  EXPECT_NEAR(r.time.front(), -50e-9, 1e-18);

  // The impulse peaks at the edge, with exactly the band's value there: every term of the sum
  // is W_k X_k exp(+j w_k t) = W_k times the level.
  const size_t edge = indexAt(r, c.edge);
  EXPECT_NEAR(r.time[edge], c.edge, 1e-18);
  EXPECT_NEAR(r.impulse[edge], c.after, 1e-12);
  for (size_t k = 0; k < r.impulse.size(); ++k)
  {
    EXPECT_LE(std::abs(r.impulse[k]), std::abs(c.after) * (1 + 1e-12)) << r.time[k];
  }
  // The step crosses half way at the edge (the windowed response is symmetric about it) ...
  const double half = 0.5 * (c.before + c.after);
  EXPECT_NEAR(crossing(r, half), c.edge, 100e-12);
  // ... and is flat at its two levels away from it.
  const size_t early = indexAt(r, c.edge - 5e-9);
  const size_t late = indexAt(r, c.edge + 5e-9);
  EXPECT_NEAR(r.step[early], c.before, w.ripple);
  EXPECT_NEAR(r.step[late], c.after, w.ripple);
  EXPECT_NEAR(r.step.back(), c.after, w.ripple);
  // The distance axis: v t / 2 for a reflection, v t for a transmission.
  const double speed = 0.7 * kLight * (c.reflection ? 0.5 : 1.0);
  EXPECT_NEAR(r.distance[edge], speed * c.edge, 1e-9);
  EXPECT_NEAR(r.distance[late] - r.distance[early], speed * 10e-9, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Bands, LowPass,
  ::testing::Combine(::testing::ValuesIn(kLowPassCases), ::testing::ValuesIn(kWindows)),
  [](const ::testing::TestParamInfo<std::tuple<LowPassCase, WindowCase>>& info)
  { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

TEST(LowPass, RectangularWindowKeepsTheImpulseLevelButRings)
{
  const std::vector<double> f = harmonics();
  TimeDomainOptions options;
  options.window = TimeDomainWindow::Rectangular;
  options.points = kPoints;
  TimeDomainResponse r;
  std::string error;
  ASSERT_TRUE(
    TimeDomain::transform(f, sampled(f, [](double) { return C(-1.0); }), options, r, error));
  EXPECT_NEAR(r.impulse[indexAt(r, 0.0)], -1.0, 1e-12);
  // Without a window the step overshoots by the Gibbs fraction, about 9 % of the jump.
  double lowest = 0;
  for (double s : r.step)
  {
    lowest = std::min(lowest, s);
  }
  EXPECT_LT(lowest, -1.05);
  EXPECT_GT(lowest, -1.12);
}

TEST(LowPass, BandStartingAboveTheStepIsCompletedDownToDc)
{
  // 100 ohms on 50 at the reference plane, measured from 50 MHz in 10 MHz steps: harmonics 1..4
  // are filled in; the step still settles at 1/3.
  const std::vector<double> f = harmonics(5);
  TimeDomainOptions options;
  options.points = kPoints;
  TimeDomainResponse r;
  std::string error;
  ASSERT_TRUE(
    TimeDomain::transform(f, sampled(f, [](double) { return C(1.0 / 3.0); }), options, r, error))
    << error;
  EXPECT_NEAR(r.impulse[indexAt(r, 0.0)], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(r.step[indexAt(r, 5e-9)], 1.0 / 3.0, 1e-3);
  // The same band with its DC sample given: the same response.
  std::vector<double> withDc = { 0.0 };
  withDc.insert(withDc.end(), f.begin(), f.end());
  EXPECT_FALSE(
    TimeDomain::transform(withDc, std::vector<C>(withDc.size(), 1.0 / 3.0), options, r, error))
    << "a gap between 0 and 50 MHz is not an even step";
  EXPECT_NE(error.find("evenly spaced"), std::string::npos);
}

TEST(LowPass, DcSampleIsUsedAsGiven)
{
  std::vector<double> f = { 0.0 };
  for (int k = 1; k < kCount; ++k)
  {
    f.push_back(k * kStep);
  }
  TimeDomainOptions options;
  options.points = kPoints;
  TimeDomainResponse r;
  std::string error;
  std::vector<C> v(f.size(), C(0.25, 0.0));
  v[0] = C(0.5, 0.3); // taken as its real part, 0.5
  ASSERT_TRUE(TimeDomain::transform(f, v, options, r, error)) << error;
  // The running sum of the impulse ends at the DC value.
  EXPECT_NEAR(r.step.back(), 0.5, 1e-12);
}

struct DcCase
{
  const char* name;
  std::function<C(double)> value;
  double dc;
};

void PrintTo(const DcCase& c, std::ostream* os)
{
  *os << c.name;
}

class DcExtrapolation : public ::testing::TestWithParam<DcCase>
{
};

TEST_P(DcExtrapolation, MagnitudeLinearPhaseRoundedToReal)
{
  const DcCase& c = GetParam();
  const std::vector<double> f = harmonics(3);
  EXPECT_NEAR(TimeDomain::extrapolateDc(f, sampled(f, c.value)), c.dc, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Bands, DcExtrapolation,
  ::testing::Values(DcCase{ "line", [](double f) { return delay(f, 2e-9); }, 1.0 },
    DcCase{ "short_behind_line", [](double f) { return -delay(f, 2e-9); }, -1.0 },
    // |S| = 0.5 + f / 1 GHz falls to 0.5 at DC whatever its phase slope.
    DcCase{ "rising_magnitude", [](double f) { return (0.5 + f / 1e9) * delay(f, 0.5e-9); }, 0.5 },
    // A phase of 170 degrees plus a slope extrapolates to 170: nearer 180 than 0.
    DcCase{ "near_half_turn",
      [](double f) { return std::polar(0.2, 170.0 * kPi / 180.0) * delay(f, 1e-9); }, -0.2 },
    // A magnitude extrapolated below zero is held at zero.
    DcCase{ "falling_to_nothing", [](double f) { return C(f / 1e8 - 0.25); }, 0.0 }),
  [](const ::testing::TestParamInfo<DcCase>& info) { return info.param.name; });

TEST(BandPass, EnvelopePeaksAtTheDelayWithTheBandLevel)
{
  // 1 to 2 GHz in 10 MHz steps (101 samples, off the harmonic grid of low-pass mode): the
  // envelope of a 0.5 reflection 3 ns away peaks there at 0.5.
  std::vector<double> f;
  for (int k = 0; k <= 100; ++k)
  {
    f.push_back(1.005e9 + k * kStep);
  }
  const std::vector<C> v = sampled(f, [](double x) { return 0.5 * delay(x, 3e-9); });
  TimeDomainOptions options;
  options.points = kPoints;
  TimeDomainResponse r;
  std::string error;
  options.mode = TimeDomainMode::LowPass;
  EXPECT_FALSE(TimeDomain::transform(f, v, options, r, error));
  EXPECT_NE(error.find("whole multiples"), std::string::npos) << error;
  for (TimeDomainWindow window :
    { TimeDomainWindow::Rectangular, TimeDomainWindow::Hann, TimeDomainWindow::Kaiser })
  {
    options.mode = TimeDomainMode::BandPass;
    options.window = window;
    ASSERT_TRUE(TimeDomain::transform(f, v, options, r, error)) << error;
    EXPECT_TRUE(r.step.empty());
    const size_t at = indexAt(r, 3e-9);
    EXPECT_NEAR(r.impulse[at], 0.5, 1e-12);
    size_t top = 0;
    for (size_t k = 0; k < r.impulse.size(); ++k)
    {
      EXPECT_GE(r.impulse[k], 0.0);
      top = r.impulse[k] > r.impulse[top] ? k : top;
    }
    EXPECT_EQ(top, at);
  }
}

TEST(TimeDomainWindows, WeightsAreTheTextbookWindows)
{
  // Kaiser: I0(beta sqrt(1 - x^2)) / I0(beta); at the edge 1 / I0(beta), I0(6) = 67.2344070...
  EXPECT_DOUBLE_EQ(TimeDomain::windowWeight(TimeDomainWindow::Kaiser, 6, 0, 10), 1.0);
  EXPECT_NEAR(
    TimeDomain::windowWeight(TimeDomainWindow::Kaiser, 6, 10, 10), 1 / 67.23440697647797, 1e-12);
  // Hann: zero one step past the edge, a half half way there: 0.5 (1 + cos(pi / 2)) at 5.5.
  EXPECT_NEAR(TimeDomain::windowWeight(TimeDomainWindow::Hann, 0, 5.5, 10), 0.5, 1e-15);
  EXPECT_NEAR(TimeDomain::windowWeight(TimeDomainWindow::Hann, 0, 11, 10), 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(TimeDomain::windowWeight(TimeDomainWindow::Rectangular, 0, 10, 10), 1.0);
}

struct ErrorCase
{
  const char* name;
  std::vector<double> frequencies;
  TimeDomainOptions options;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
  *os << c.name;
}

class TimeDomainErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(TimeDomainErrors, AreRefusedWithTheirReason)
{
  const ErrorCase& c = GetParam();
  TimeDomainResponse r;
  r.time = { 1.0 };
  std::string error;
  EXPECT_FALSE(TimeDomain::transform(
    c.frequencies, std::vector<C>(c.frequencies.size(), 1.0), c.options, r, error));
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  EXPECT_EQ(r.time, std::vector<double>{ 1.0 }) << "a refused call leaves the output alone";
}

TimeDomainOptions withPoints(int points)
{
  TimeDomainOptions o;
  o.points = points;
  return o;
}

TimeDomainOptions withVelocity(double v)
{
  TimeDomainOptions o;
  o.velocityFactor = v;
  return o;
}

INSTANTIATE_TEST_SUITE_P(Inputs, TimeDomainErrors,
  ::testing::Values(ErrorCase{ "one_frequency", { 1e9 }, {}, "at least two" },
    ErrorCase{ "uneven", { 1e7, 2e7, 3.5e7 }, {}, "evenly spaced" },
    ErrorCase{ "decreasing", { 3e7, 2e7, 1e7 }, {}, "increase" },
    ErrorCase{ "off_the_harmonic_grid", { 1.5e7, 2.5e7, 3.5e7 }, {}, "whole multiples" },
    ErrorCase{ "too_few_points", { 1e7, 2e7, 3e7 }, withPoints(6), "at least 7 points" },
    ErrorCase{ "no_velocity", { 1e7, 2e7 }, withVelocity(0), "velocity factor" },
    ErrorCase{ "faster_than_light", { 1e7, 2e7 }, withVelocity(1.5), "velocity factor" }),
  [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

} // namespace
