/*
 * Derives a one-port network from a port's voltage and current records. update() works out which
 * file is which, loads both and passes their text to readBuffers(). That parses each record,
 * settles the list of frequencies, divides the two Fourier sums at each one and gives the
 * impedances to onePortFromImpedances(). Results are built in locals and moved into the members
 * only at the end.
 */
#include "OpenEmsPortReader.h"

#include "OnePortNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace nori
{
namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMaxLine = 1024;
// The default band: where the incident wave is within this factor of its strongest (-20 dB), and
// how finely it is sampled.
constexpr double kBandLevel = 0.1;
constexpr int kSearchPoints = 2001;
constexpr int kBandPoints = 201;

struct Signal
{
  std::vector<double> times;
  std::vector<double> values;
};

// Accepts the text only if the whole of it, apart from surrounding blanks, is one finite number.
// from_chars takes neither leading blanks nor a plus sign, so both are stripped first; it does
// parse inf and nan, which the last test rejects. VALUE may be changed even when the result is
// false.
bool parseNumber(std::string_view text, double& value)
{
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
  {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
  {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+')
  {
    text.remove_prefix(1);
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

// Reads one signal; false with ERROR ("NAME:LINE: reason").
bool readSignal(std::istream& in, const std::string& name, Signal& signal, std::string& error)
{
  char buffer[kMaxLine + 2];
  long line = 0;
  auto fail = [&](const std::string& reason)
  {
    error = name + ":" + std::to_string(line) + ": " + reason;
    return false;
  };
  // An overlong line sets failbit but has still extracted characters; the gcount() test lets it
  // into the loop to be reported instead of passing for the end of the file.
  while (in.getline(buffer, sizeof buffer) || in.gcount() > 0)
  {
    ++line;
    if (in.fail() && !in.eof())
    {
      return fail("line longer than " + std::to_string(kMaxLine) + " characters");
    }
    const std::string_view text(buffer, std::strlen(buffer));
    // gcount() includes the newline, except on a last line without one. strlen stops at the first
    // NUL, so a shorter length reveals one inside the line.
    if (text.size() !=
        static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())) - (in.eof() ? 0 : 1))
    {
      return fail("a NUL byte: not a port signal file");
    }
    if (!text.empty() && text.front() == '%')
    {
      if (!signal.times.empty())
      {
        return fail("a '%' heading line after the samples");
      }
      continue;
    }
    if (text.find_first_not_of(" \t\r") == std::string_view::npos)
    {
      continue;
    }
    // The search starts after leading blanks, so the split falls behind the time. A third column
    // stays in the second part and makes parseNumber() fail.
    const size_t tab = text.find_first_of("\t ", text.find_first_not_of(" \t"));
    double t = 0;
    double v = 0;
    if (tab == std::string_view::npos || !parseNumber(text.substr(0, tab), t) ||
        !parseNumber(text.substr(tab + 1), v))
    {
      return fail("a row that is not a time and a value");
    }
    // A repeated or falling time would give spectrum() a zero or negative weight.
    if (!signal.times.empty() && !(t > signal.times.back()))
    {
      return fail("time does not increase");
    }
    signal.times.push_back(t);
    signal.values.push_back(v);
    if (in.eof())
    {
      break;
    }
  }
  // spectrum() takes the last sample's step from the one before it, so a single sample would index
  // before the start.
  if (signal.times.size() < 2)
  {
    error = name + ": fewer than two samples";
    return false;
  }
  return true;
}

// Fourier sum of SIGNAL at F: sum of v_k exp(-j 2 pi f t_k) dt_k (exp(+j w t) convention), each
// sample weighted by the step to the next one (the last by the step before): for even steps the
// plain sum openEMS takes itself, which a truncated record makes differ from trapezoids.
std::complex<double> spectrum(const Signal& signal, double f)
{
  std::complex<double> sum = 0;
  const size_t n = signal.times.size();
  for (size_t k = 0; k < n; ++k)
  {
    // Times 0, 1, 3 get the weights 1, 2, 2.
    const double step =
      k + 1 < n ? signal.times[k + 1] - signal.times[k] : signal.times[k] - signal.times[k - 1];
    sum += signal.values[k] * step * std::polar(1.0, -2.0 * kPi * f * signal.times[k]);
  }
  return sum;
}

} // namespace

OpenEmsPortReader::OpenEmsPortReader() = default;
OpenEmsPortReader::~OpenEmsPortReader() = default;

void OpenEmsPortReader::setFileName(const std::string& fileName)
{
  this->FileName = fileName;
}

void OpenEmsPortReader::setBand(double start, double stop, int count)
{
  this->BandStart = start;
  this->BandStop = stop;
  this->BandCount = count;
}

std::string OpenEmsPortReader::partnerFile(const std::string& fileName)
{
  const size_t slash = fileName.find_last_of('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = fileName.substr(base);
  for (const auto& [from, to] : { std::pair<const char*, const char*>{ "port_ut_", "port_it_" },
         std::pair<const char*, const char*>{ "port_it_", "port_ut_" } })
  {
    // Both prefixes are 8 characters long, and something must follow: out/port_ut_1 becomes
    // out/port_it_1, while a bare port_ut_ gets no partner.
    if (name.rfind(from, 0) == 0 && name.size() > 8)
    {
      return fileName.substr(0, base) + to + name.substr(8);
    }
  }
  return std::string();
}

bool OpenEmsPortReader::update()
{
  const std::string partner = partnerFile(this->FileName);
  if (partner.empty())
  {
    this->ErrorMessage =
      this->FileName + ": not named port_ut_N or port_it_N, so its partner file is unknown";
    return false;
  }
  // Without a slash find_last_of() returns npos, and npos + 1 wraps to 0, so the search covers the
  // whole name. Starting after the slash keeps a folder name from matching.
  const bool isVoltage =
    this->FileName.find("port_ut_", this->FileName.find_last_of('/') + 1) != std::string::npos;
  const std::string voltageName = isVoltage ? this->FileName : partner;
  const std::string currentName = isVoltage ? partner : this->FileName;
  std::string contents[2];
  const std::string* names[2] = { &voltageName, &currentName };
  for (int k = 0; k < 2; ++k)
  {
    std::ifstream in(*names[k], std::ios::binary);
    if (!in)
    {
      this->ErrorMessage = *names[k] + ": cannot open the file";
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    contents[k] = all.str();
  }
  return this->readBuffers(contents[0], voltageName, contents[1], currentName);
}

bool OpenEmsPortReader::readBuffers(const std::string& voltage, const std::string& voltageName,
  const std::string& current, const std::string& currentName)
{
  Signal u;
  Signal i;
  std::string error;
  std::istringstream uIn(voltage);
  std::istringstream iIn(current);
  if (!readSignal(uIn, voltageName, u, error) || !readSignal(iIn, currentName, i, error))
  {
    this->ErrorMessage = error;
    return false;
  }
  // setReference() and setBand() store what they are given, so their values are checked here.
  if (!(this->Reference > 0) || !std::isfinite(this->Reference))
  {
    this->ErrorMessage = voltageName + ": the reference impedance is not a positive number of ohms";
    return false;
  }
  std::vector<double> band;
  if (this->BandCount > 0)
  {
    // The negated comparisons also reject NaN. Two or more points over a zero-width band would
    // repeat a frequency, which onePortFromImpedances() refuses.
    if (!(this->BandStart >= 0) || !(this->BandStop >= this->BandStart) ||
        !std::isfinite(this->BandStop) ||
        (this->BandCount > 1 && this->BandStop == this->BandStart))
    {
      this->ErrorMessage = voltageName + ": the band is not START <= STOP hertz";
      return false;
    }
    for (int k = 0; k < this->BandCount; ++k)
    {
      // Three points from 1e9 to 2e9 give 1e9, 1.5e9 and 2e9. A count of 1 is handled apart
      // because it would divide by zero.
      band.push_back(this->BandCount == 1 ? this->BandStart
                                          : this->BandStart + (this->BandStop - this->BandStart) *
                                                                k / (this->BandCount - 1));
    }
  }
  else
  {
    // Up to the Nyquist frequency of the coarser of the two samplings.
    const double step = std::max((u.times.back() - u.times.front()) / (u.times.size() - 1),
      (i.times.back() - i.times.front()) / (i.times.size() - 1));
    // An average step of 1e-11 s gives 5e10 Hz, searched in 2000 intervals of 2.5e7 Hz.
    const double nyquist = 0.5 / step;
    std::vector<double> level(kSearchPoints);
    double strongest = 0;
    for (int k = 0; k < kSearchPoints; ++k)
    {
      const double f = nyquist * k / (kSearchPoints - 1);
      level[k] = std::abs(0.5 * (spectrum(u, f) + this->Reference * spectrum(i, f)));
      strongest = std::max(strongest, level[k]);
    }
    if (!(strongest > 0))
    {
      this->ErrorMessage = voltageName + ": the port was not excited (no incident wave)";
      return false;
    }
    int low = 0;
    // Both scans stop at the strongest point at the latest, so neither leaves the array. Weaker
    // frequencies between the two ends stay in the band.
    while (level[low] < kBandLevel * strongest)
    {
      ++low;
    }
    int high = kSearchPoints - 1;
    while (level[high] < kBandLevel * strongest)
    {
      --high;
    }
    const double start = nyquist * low / (kSearchPoints - 1);
    const double stop = nyquist * high / (kSearchPoints - 1);
    for (int k = 0; k < kBandPoints; ++k)
    {
      band.push_back(start + (stop - start) * k / (kBandPoints - 1));
    }
    // If a single search point qualifies, all entries are the same frequency; one is kept because
    // repeats are refused.
    if (stop == start)
    {
      band.resize(1);
    }
  }
  std::vector<std::complex<double>> z;
  for (double f : band)
  {
    const std::complex<double> current = spectrum(i, f);
    if (current == 0.0)
    {
      this->ErrorMessage = currentName + ": no current at " + std::to_string(f) + " Hz";
      return false;
    }
    z.push_back(spectrum(u, f) / current);
  }
  NetworkData network;
  // The band is already increasing, so the network keeps its order and impedances() lines up with
  // the network's frequencies.
  if (!onePortFromImpedances(band, z, this->Reference, network, error))
  {
    this->ErrorMessage = voltageName + ": " + error;
    return false;
  }
  this->ErrorMessage.clear();
  this->Network = std::move(network);
  this->Impedances = std::move(z);
  this->VoltageTimes = std::move(u.times);
  this->Voltages = std::move(u.values);
  this->CurrentTimes = std::move(i.times);
  this->Currents = std::move(i.values);
  return true;
}

} // namespace nori
