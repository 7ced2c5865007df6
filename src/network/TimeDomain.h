#pragma once

// Time-domain responses of one network parameter (a reflection or a transmission) from its band:
// an inverse FFT of the windowed samples. Pure functions: inputs in, result out. Time dependence
// exp(+j w t), so a delay tau is the factor exp(-j 2 pi f tau) and appears at t = +tau.

#include "noriExport.h"

#include <complex>
#include <string>
#include <vector>

namespace nori
{

class NetworkData;

/// How the band is turned into a time response.
enum class TimeDomainMode
{
  /// The band completed down to DC (extrapolated) and mirrored to negative frequencies: a real
  /// impulse and step response, in units of the parameter (a short reads -1). Needs frequencies
  /// that are whole multiples of their step.
  LowPass,
  /// The band as it is, centred: the magnitude of the complex impulse envelope only (no step).
  /// Any evenly spaced band.
  BandPass
};

/// Window applied over the band before the transform: it trades ringing for resolution.
enum class TimeDomainWindow
{
  Rectangular, ///< no window: the sharpest edge, the most ringing
  Hann,        ///< 0.5 (1 + cos(pi k / (K + 1))) for the K-th sample from the centre of K
  Kaiser       ///< I0(beta sqrt(1 - (k / K)^2)) / I0(beta); beta sets the side-lobe level
};

/// Options of a time-domain transform.
struct TimeDomainOptions
{
  TimeDomainMode mode = TimeDomainMode::LowPass;      ///< default low-pass
  TimeDomainWindow window = TimeDomainWindow::Kaiser; ///< default Kaiser
  double kaiserBeta = 6.0; ///< Kaiser window parameter, default 6 (first side lobe about -44 dB)
  /// Speed of the wave as a fraction of the speed of light in vacuum, for the distance axis
  /// (default 1); must lie in (0, 1].
  double velocityFactor = 1.0;
  /// True (the default) for a reflection: the distance is half the round trip, v t / 2; false
  /// for a transmission: v t.
  bool reflection = true;
  /// Transform length; 0 (the default) takes the smallest power of two of at least 8 (N + 1), so
  /// the time axis is finely interpolated. Otherwise at least 2 N + 1 in low-pass mode, N being
  /// the harmonic number of the last frequency, and at least the number of samples N + 1 in
  /// band-pass mode.
  int points = 0;
};

/// A time response over one period 1 / step of the band, from -period / 2 on.
struct TimeDomainResponse
{
  std::vector<double> time;     ///< seconds
  std::vector<double> distance; ///< metres (see TimeDomainOptions::reflection)
  /// Low-pass: the real impulse response, scaled so a flat band of value X peaks at X.
  /// Band-pass: the magnitude of the envelope, scaled the same way.
  std::vector<double> impulse;
  /// Low-pass only (empty in band-pass mode): the step response, the running sum of the impulse
  /// response; it settles at the DC value (1 past a matched line's delay, 1/3 for a 100 ohm load
  /// on 50 ohms).
  std::vector<double> step;
};

/// Inverse transforms of a sampled band.
class NORI_EXPORT TimeDomain
{
public:
  /// Weight of the sample OFFSET steps from the window's centre, for a window whose outermost
  /// samples are HALF steps away (1 at the centre).
  static double windowWeight(
    TimeDomainWindow window, double kaiserBeta, double offset, double half);

  /// DC value of a band sampled at FREQUENCIES (hertz, increasing): the magnitude extrapolated
  /// linearly from the first two samples (not below 0), with the phase that the unwrapped phase
  /// extrapolated to 0 Hz rounds to, 0 or 180 degrees, since a real network is real at DC.
  static double extrapolateDc(
    const std::vector<double>& frequencies, const std::vector<std::complex<double>>& values);

  /**
   * The time response of VALUES sampled at FREQUENCIES (hertz, increasing, evenly spaced to 1e-6
   * of the step). In low-pass mode the first frequency must be a whole multiple of the step (a
   * 0 Hz sample is taken as the DC value, its real part); missing harmonics below the first
   * sample are interpolated linearly from the DC value. False, with the reason in ERROR, for
   * fewer than two samples, uneven steps, a low-pass band off the harmonic grid, or an option
   * out of range.
   */
  static bool transform(const std::vector<double>& frequencies,
    const std::vector<std::complex<double>>& values, const TimeDomainOptions& options,
    TimeDomainResponse& response, std::string& error);

  /// The time response of S(to+1)(from+1) of NETWORK (0-based ports) by transform(): the distance
  /// is half the round trip for a reflection (TO == FROM) and the whole path for a transmission,
  /// whatever OPTIONS.reflection says. False, with the reason in ERROR (prefixed with the
  /// parameter's name), for a port the network lacks or a band the transform refuses.
  static bool transformParameter(const NetworkData& network, int to, int from,
    const TimeDomainOptions& options, TimeDomainResponse& response, std::string& error);
};

} // namespace nori
