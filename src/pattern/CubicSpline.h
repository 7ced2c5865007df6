#pragma once

#include "noriExport.h"

#include <cstddef>
#include <vector>

namespace nori
{

/// Interpolating cubic spline through samples at uneven, strictly increasing abscissae, either
/// periodic (the last sample joins the first one period later, so a seam is an interior point) or
/// open with natural ends (zero second derivative at the first and last sample).
///
/// Besides values and derivatives it gives what pattern metrics read off a curve: its local
/// extrema found exactly on the spline, the first crossing of a level between two of them, and
/// its integral, exactly, or weighted by sin(x) (x in radians).
class NORI_EXPORT CubicSpline
{
public:
  /// A local extremum of the spline: position, value and kind. On an open spline the two ends
  /// count as extrema too (a maximum where the spline falls away from the end).
  struct Extremum
  {
    double x = 0;         ///< Position, within [first sample, first sample + period) when periodic.
    double value = 0;     ///< Spline value there.
    bool maximum = false; ///< True for a maximum, false for a minimum.
    bool boundary = false; ///< True for an end of an open spline.
  };

  /// An empty spline; build() makes it usable.
  CubicSpline() = default;

  /// Fits the spline through (X[i], Y[i]). X must be strictly increasing; when PERIOD > 0 the
  /// spline is periodic and X must span less than PERIOD. False (and the spline left empty) for
  /// fewer than one sample, sizes that differ, or abscissae that are not strictly increasing.
  /// One sample gives a constant, two open samples a straight line.
  bool build(const std::vector<double>& x, const std::vector<double>& y, double period = 0);

  /// True once a build succeeded.
  bool empty() const { return this->X.empty(); }
  /// True for a periodic spline.
  bool periodic() const { return this->Period > 0; }
  /// The period; 0 for an open spline.
  double period() const { return this->Period; }
  /// First abscissa covered: the first sample.
  double front() const;
  /// Last abscissa covered: the first sample plus the period when periodic, else the last sample.
  double back() const;

  /// Number of samples the spline was built through (without the closing one of a periodic
  /// spline).
  size_t sampleCount() const;
  /// Abscissa of sample I (0-based, below sampleCount()).
  double sampleX(size_t i) const { return this->X[i]; }
  /// Value of sample I.
  double sampleY(size_t i) const { return this->Y[i]; }

  /// Value at X. A periodic spline takes any X (reduced by the period); an open spline continues
  /// its end pieces' cubics beyond its ends.
  double value(double x) const;
  /// First derivative at X, as value takes X.
  double derivative(double x) const;

  /// Every local extremum in order of position (one period when periodic).
  std::vector<Extremum> extrema() const;

  /// The X between A and B (either order, B may exceed the period when periodic) where the
  /// spline equals LEVEL, when the spline is monotone between them and LEVEL lies between its
  /// values at A and B; false otherwise. Found by bisection to the last bits of X.
  bool crossing(double a, double b, double level, double& x) const;

  /// The integral over the whole spline (one period when periodic), exact for the cubic pieces.
  double integral() const;
  /// The integral of spline(x) sin(x) over [A, B] (x in radians, A < B within the spline's
  /// pieces), exact to rounding: 4-point Gauss-Legendre on every piece, whose error for a cubic
  /// times sin over a piece of width h is of order h^9.
  double integralTimesSine(double a, double b) const;

  /// Weights W with integral() == sum of W[i] * y[i] for every periodic spline through samples
  /// at X (strictly increasing, spanning less than PERIOD): one solve for the knots, then every
  /// integral over them is a dot product. Empty for fewer than three samples.
  static std::vector<double> periodicIntegralWeights(const std::vector<double>& x, double period);

  /// Weights W with value(AT) == sum of W[i] * y[i] for every spline through samples at X (as
  /// build takes them): where many lines share their knots, one solve gives each line's value as
  /// a dot product.
  static std::vector<double> valueWeights(const std::vector<double>& x, double period, double at);

private:
  // Index of the piece holding X (X already reduced to the base period).
  int piece(double x) const;
  double reduce(double x) const;
  double pieceValue(int i, double t) const;
  double pieceDerivative(int i, double t) const;

  // Samples, closed by the first one a period on when periodic, and second derivatives there.
  std::vector<double> X;
  std::vector<double> Y;
  std::vector<double> M;
  double Period = 0;
  size_t Samples = 0;
};

} // namespace nori
