// CubicSpline on functions whose spline is known exactly (straight lines, constants) or within
// the cubic spline's interpolation bound 5/384 h^4 max|f''''|, and its knot weights against the
// spline itself.
#include "CubicSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using nori::CubicSpline;

namespace
{
constexpr double pi = 3.14159265358979323846;

// N knots over [0, 2 pi), moved unevenly by up to a quarter of a step.
std::vector<double> unevenTurn(int n)
{
  std::vector<double> x;
  const double h = 2 * pi / n;
  for (int i = 0; i < n; ++i)
  {
    x.push_back(i * h + 0.25 * h * std::sin(3.0 * i));
  }
  return x;
}

std::vector<double> map(const std::vector<double>& x, double (*f)(double))
{
  std::vector<double> y;
  for (double v : x)
  {
    y.push_back(f(v));
  }
  return y;
}

TEST(CubicSpline, NaturalSplineOfALineIsTheLine)
{
  const std::vector<double> x = { -1.0, 0.5, 0.7, 2.0, 4.5 };
  const std::vector<double> y = map(x, [](double v) { return 3.0 * v - 2.0; });
  CubicSpline spline;
  ASSERT_TRUE(spline.build(x, y));
  for (double at : { -1.0, -0.3, 0.6, 1.9, 4.5, 5.0 })
  {
    EXPECT_NEAR(spline.value(at), 3.0 * at - 2.0, 1e-12) << at;
    EXPECT_NEAR(spline.derivative(at), 3.0, 1e-12) << at;
  }
  EXPECT_NEAR(spline.integral(), 1.5 * (4.5 * 4.5 - 1.0) - 2.0 * 5.5, 1e-12);
  double where = 0;
  ASSERT_TRUE(spline.crossing(-1.0, 4.5, 1.0, where));
  EXPECT_NEAR(where, 1.0, 1e-12);
  EXPECT_FALSE(spline.crossing(0.5, 0.7, 10.0, where));
  // A monotone open spline has its extrema at its ends.
  const std::vector<CubicSpline::Extremum> ends = spline.extrema();
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_TRUE(ends[0].boundary && !ends[0].maximum);
  EXPECT_TRUE(ends[1].boundary && ends[1].maximum);
}

TEST(CubicSpline, PeriodicSplineOfCosineOnUnevenKnots)
{
  const std::vector<double> x = unevenTurn(36);
  const std::vector<double> y = map(x, [](double v) { return 1.0 + std::cos(v); });
  CubicSpline spline;
  ASSERT_TRUE(spline.build(x, y, 2 * pi));
  EXPECT_TRUE(spline.periodic());
  // Steps up to 1.5 x 2 pi / 36 = 0.26: the bound 5/384 h^4 is 6e-5.
  for (double at = -7.0; at < 7.0; at += 0.37)
  {
    EXPECT_NEAR(spline.value(at), 1.0 + std::cos(at), 6e-5) << at;
  }
  EXPECT_NEAR(spline.integral(), 2 * pi, 1e-4);
  const std::vector<CubicSpline::Extremum> extrema = spline.extrema();
  ASSERT_EQ(extrema.size(), 2u);
  for (const CubicSpline::Extremum& e : extrema)
  {
    EXPECT_FALSE(e.boundary);
    // The maximum sits at the seam, found from either side of it.
    EXPECT_NEAR(std::remainder(e.x - (e.maximum ? 0.0 : pi), 2 * pi), 0.0, 2e-3);
    EXPECT_NEAR(e.value, e.maximum ? 2.0 : 0.0, 6e-5);
  }
  // integral of (1 + cos) sin over [0, pi] is 2.
  EXPECT_NEAR(spline.integralTimesSine(0.0, pi), 2.0, 1e-4);
}

TEST(CubicSpline, KnotWeightsReproduceTheSpline)
{
  const std::vector<double> x = unevenTurn(23);
  const std::vector<double> y =
    map(x, [](double v) { return std::exp(std::sin(2 * v)) + 0.3 * v; });
  for (double period : { 0.0, 2 * pi })
  {
    CubicSpline spline;
    ASSERT_TRUE(spline.build(x, y, period));
    for (double at : { x[0], 0.05, 1.3, x[7], 4.4, x.back(), 6.2 })
    {
      const std::vector<double> w = CubicSpline::valueWeights(x, period, at);
      ASSERT_EQ(w.size(), x.size());
      double sum = 0;
      for (size_t k = 0; k < x.size(); ++k)
      {
        sum += w[k] * y[k];
      }
      EXPECT_NEAR(sum, spline.value(at), 1e-12) << period << " " << at;
    }
  }
  CubicSpline periodic;
  ASSERT_TRUE(periodic.build(x, y, 2 * pi));
  const std::vector<double> w = CubicSpline::periodicIntegralWeights(x, 2 * pi);
  double sum = 0;
  for (size_t k = 0; k < x.size(); ++k)
  {
    sum += w[k] * y[k];
  }
  EXPECT_NEAR(sum, periodic.integral(), 1e-12);
}

TEST(CubicSpline, RefusesBadKnots)
{
  CubicSpline spline;
  EXPECT_FALSE(spline.build({}, {}));
  EXPECT_FALSE(spline.build({ 0.0, 1.0 }, { 1.0 }));
  EXPECT_FALSE(spline.build({ 0.0, 1.0, 1.0 }, { 1.0, 2.0, 3.0 }));
  EXPECT_FALSE(spline.build({ 0.0, 2.0, 1.0 }, { 1.0, 2.0, 3.0 }));
  EXPECT_FALSE(spline.build({ 0.0, 1.0, 360.0 }, { 1.0, 2.0, 3.0 }, 360.0));
  EXPECT_TRUE(spline.empty());
  EXPECT_TRUE(CubicSpline::periodicIntegralWeights({ 0.0, 1.0 }, 360.0).empty());
  // One sample is a constant.
  ASSERT_TRUE(spline.build({ 5.0 }, { 2.5 }));
  EXPECT_EQ(spline.value(-3.0), 2.5);
  EXPECT_EQ(spline.value(8.0), 2.5);
}

} // namespace
