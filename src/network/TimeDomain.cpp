/*
 * Turns the evenly spaced frequency samples of one network parameter into a response over time.
 * transform() checks the input, lays the windowed samples into an FFT-ordered spectrum, inverts it
 * with vtkFFT and reorders the result so that time runs from minus half a period on. In low-pass
 * mode it first completes the band down to 0 Hz, with extrapolateDc() supplying a missing DC
 * value. transformParameter() is the entry for a NetworkData: it collects one S entry over
 * frequency and hands it to transform(). No state is kept between calls.
 */
#include "TimeDomain.h"

#include "NetworkCurves.h"
#include "NetworkData.h"

#include <vtkFFT.h>

#include <cmath>
#include <cstddef>

namespace nori
{
namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kLightSpeed = 299792458.0; // metres per second
// Relative tolerance of an even step and of the harmonic grid.
constexpr double kGridTolerance = 1e-6;

using Complex = std::complex<double>;

// The cap at 2^30 keeps the doubling inside int. A larger N also gets 2^30, which the caller still
// compares with the length the band needs. Example: 1608 gives 2048.
int powerOfTwoAtLeast(size_t n)
{
  int p = 1;
  while (static_cast<size_t>(p) < n && p < (1 << 30))
  {
    p *= 2;
  }
  return p;
}

// The unwrapped phase of B continuing from the phase A (radians).
double continuePhase(double a, Complex b)
{
  double p = std::arg(b);
  // Adds the whole turns that bring B's phase within pi of A. Example: a = 3.0 and arg(b) = -3.1
  // differ by 0.97 turns, rounded to 1, so the result is 3.18 and not a jump back.
  p += 2.0 * kPi * std::round((a - p) / (2.0 * kPi));
  return p;
}

} // namespace

double TimeDomain::windowWeight(
  TimeDomainWindow window, double kaiserBeta, double offset, double half)
{
  switch (window)
  {
    case TimeDomainWindow::Rectangular:
      return 1.0;
    case TimeDomainWindow::Hann:
      // The + 1 keeps the outermost samples above zero, so that they still count, and avoids a
      // division by zero when HALF is 0.
      return 0.5 * (1.0 + std::cos(kPi * offset / (half + 1.0)));
    case TimeDomainWindow::Kaiser:
    {
      if (half <= 0)
      {
        return 1.0;
      }
      const double x = offset / half;
      // Rounding can push x slightly past 1 at the edge; the clamp keeps the square root real.
      const double r = std::sqrt(std::max(0.0, 1.0 - x * x));
      return std::cyl_bessel_i(0.0, kaiserBeta * r) / std::cyl_bessel_i(0.0, kaiserBeta);
    }
  }
  return 1.0;
}

double TimeDomain::extrapolateDc(
  const std::vector<double>& frequencies, const std::vector<Complex>& values)
{
  if (values.empty())
  {
    return 0.0;
  }
  double magnitude = std::abs(values[0]);
  double phase = std::arg(values[0]);
  if (values.size() >= 2 && frequencies.size() >= 2 && frequencies[1] > frequencies[0])
  {
    // Linear through the first two samples, evaluated at 0 Hz.
    const double t = frequencies[0] / (frequencies[1] - frequencies[0]);
    // T is the distance from the first sample down to 0 Hz in steps. Example: samples at 10 and 20
    // MHz with magnitudes 0.9 and 0.8 give t = 1 and a DC magnitude of 1.0.
    magnitude += t * (std::abs(values[0]) - std::abs(values[1]));
    phase += t * (phase - continuePhase(phase, values[1]));
  }
  // An even multiple of pi is positive, an odd one negative: a phase of 3.0 rounds to 1 pi and
  // gives -1.
  const double sign = std::fmod(std::abs(std::round(phase / kPi)), 2.0) == 0.0 ? 1.0 : -1.0;
  return sign * std::max(0.0, magnitude);
}

bool TimeDomain::transform(const std::vector<double>& frequencies,
  const std::vector<Complex>& values, const TimeDomainOptions& options,
  TimeDomainResponse& response, std::string& error)
{
  error.clear();
  const size_t n = frequencies.size();
  if (n != values.size())
  {
    error = "the frequencies and the values differ in number";
    return false;
  }
  if (n < 2)
  {
    error = "a time response needs at least two frequencies";
    return false;
  }
  if (!(options.velocityFactor > 0.0 && options.velocityFactor <= 1.0))
  {
    error = "the velocity factor must lie in (0, 1]";
    return false;
  }
  if (options.window == TimeDomainWindow::Kaiser && !(options.kaiserBeta >= 0.0))
  {
    error = "the Kaiser beta must be 0 or more";
    return false;
  }
  // The mean step over the whole band, so that rounding in one written frequency does not set the
  // grid.
  const double step = (frequencies[n - 1] - frequencies[0]) / static_cast<double>(n - 1);
  if (!(step > 0.0) || !std::isfinite(step))
  {
    error = "the frequencies must increase";
    return false;
  }
  for (size_t k = 0; k < n; ++k)
  {
    // Each sample is compared with its place counted from the first one, so that small errors of
    // the step cannot add up unseen.
    if (std::abs(frequencies[k] - frequencies[0] - static_cast<double>(k) * step) >
        kGridTolerance * step)
    {
      error = "the frequencies are not evenly spaced (a time response needs an even step)";
      return false;
    }
  }

  const bool lowPass = options.mode == TimeDomainMode::LowPass;
  // Low-pass: harmonic index of the first sample; the spectrum holds DC and harmonics 1..top.
  size_t first = 0;
  if (lowPass)
  {
    const double m = frequencies[0] / step;
    // A band from 15 MHz in steps of 10 MHz has m = 1.5 and is refused. The limit on m bounds how
    // many harmonics below the band have to be filled in.
    if (std::abs(m - std::round(m)) > kGridTolerance * std::max(1.0, m) || m > 1e7)
    {
      error = "low-pass mode needs frequencies that are whole multiples of their step "
              "(use band-pass mode)";
      return false;
    }
    first = static_cast<size_t>(std::llround(m));
  }
  const size_t top = lowPass ? first + n - 1 : n - 1;
  // DC plus TOP positive and TOP negative harmonics. Example: 201 samples from 10 MHz in steps of
  // 10 MHz give first = 1, top = 201 and needed = 403; the default length is then 2048, the power
  // of two above 8 * 202.
  const size_t needed = lowPass ? 2 * top + 1 : n;
  const size_t size = options.points > 0 ? static_cast<size_t>(options.points)
                                         : static_cast<size_t>(powerOfTwoAtLeast(8 * (top + 1)));
  if (size < needed)
  {
    error = "the transform needs at least " + std::to_string(needed) + " points";
    return false;
  }

  // The windowed spectrum in FFT order, and the sum of the window over the two-sided band.
  std::vector<vtkFFT::ComplexNumber> spectrum(size, vtkFFT::ComplexNumber{ 0.0, 0.0 });
  double weightSum = 0;
  auto place = [&](size_t bin, Complex value, double weight)
  {
    spectrum[bin].r = weight * value.real();
    spectrum[bin].i = weight * value.imag();
  };
  double dc = 0;
  if (lowPass)
  {
    dc = first == 0 ? values[0].real() : extrapolateDc(frequencies, values);
    const double half = static_cast<double>(top);
    for (size_t h = 0; h <= top; ++h)
    {
      Complex value;
      if (h == 0)
      {
        value = dc;
      }
      else if (h < first)
      {
        const double t = static_cast<double>(h) / static_cast<double>(first);
        // Example: with first = 2, harmonic 1 is the mean of the DC value and the first sample.
        value = (1.0 - t) * dc + t * values[0];
      }
      else
      {
        value = values[h - first];
      }
      const double w =
        windowWeight(options.window, options.kaiserBeta, static_cast<double>(h), half);
      place(h, value, w);
      // DC has no mirror image. Because size is at least 2 * top + 1, bin size - h stays above top
      // and no bin is written twice.
      if (h > 0)
      {
        // The negative frequencies of a real response: the conjugate.
        place(size - h, std::conj(value), w);
      }
      weightSum += h == 0 ? w : 2.0 * w;
    }
  }
  else
  {
    const double centre = 0.5 * static_cast<double>(n - 1);
    for (size_t k = 0; k < n; ++k)
    {
      const double w =
        windowWeight(options.window, options.kaiserBeta, static_cast<double>(k) - centre, centre);
      // The band starts at bin 0 instead of its true frequency. That shift only turns the phase of
      // the result, which the magnitude taken below ignores.
      place(k, values[k], w);
      weightSum += w;
    }
  }

  const std::vector<vtkFFT::ComplexNumber> raw = vtkFFT::IFft(spectrum); // 1/size normalised
  if (raw.size() != size)
  {
    error = "the inverse transform failed";
    return false;
  }
  const double dt = 1.0 / (static_cast<double>(size) * step);
  const double speed = kLightSpeed * options.velocityFactor * (options.reflection ? 0.5 : 1.0);
  // The inverse transform divides by size, so a flat band of value X gives X * weightSum / size at
  // t = 0; this factor brings it back to X.
  const double impulseScale = static_cast<double>(size) / weightSum;
  response.time.resize(size);
  response.distance.resize(size);
  response.impulse.resize(size);
  response.step.clear();
  // Sample k of the output is time index k - size / 2: the period from -T/2 on.
  const size_t shift = size / 2;
  double running = 0;
  if (lowPass)
  {
    response.step.resize(size);
  }
  for (size_t k = 0; k < size; ++k)
  {
    // Example: with size 8 and shift 4, output 0 reads bin 4 (t = -4 dt), output 4 reads bin 0 (t
    // = 0) and output 7 reads bin 3.
    const size_t source = (k + size - shift) % size;
    const double t = (static_cast<double>(k) - static_cast<double>(shift)) * dt;
    response.time[k] = t;
    response.distance[k] = speed * t;
    if (lowPass)
    {
      // Summed without impulseScale: the raw samples of one whole period add up to the DC bin,
      // whose window weight is 1, so the last step value is the DC value.
      running += raw[source].r;
      response.impulse[k] = impulseScale * raw[source].r;
      response.step[k] = running;
    }
    else
    {
      response.impulse[k] = impulseScale * std::hypot(raw[source].r, raw[source].i);
    }
  }
  return true;
}

bool TimeDomain::transformParameter(const NetworkData& network, int to, int from,
  const TimeDomainOptions& options, TimeDomainResponse& response, std::string& error)
{
  const int ports = network.portCount();
  const std::string name = NetworkCurves::parameterName(to, from);
  if (to < 0 || from < 0 || to >= ports || from >= ports)
  {
    error = name + " names a port beyond the " + std::to_string(ports) + " of the network";
    return false;
  }
  std::vector<Complex> values(network.frequencyCount());
  for (size_t k = 0; k < values.size(); ++k)
  {
    values[k] = network.s(k, to, from);
  }
  TimeDomainOptions chosen = options;
  // Set on a copy, so that the caller's options stay as they are.
  chosen.reflection = to == from;
  if (!transform(network.frequencies(), values, chosen, response, error))
  {
    error = name + ": " + error;
    return false;
  }
  return true;
}

} // namespace nori
