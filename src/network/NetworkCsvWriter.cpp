#include "NetworkCsvWriter.h"

#include "NetworkConversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <future>
#include <system_error>
#include <thread>

namespace nori
{
namespace
{

// Rows formatted as one block: big enough to keep a worker busy, small enough that the blocks in
// flight stay a few MB.
constexpr size_t kBlockValues = size_t(1) << 16;
// Workers formatting blocks while the stream takes earlier ones: formatting 17 digits costs
// several times the parse of the same numbers, so one thread cannot keep up with the reader.
constexpr unsigned kMostWorkers = 4;

const char* const kSuffixes[][2] = { { "_re", "_im" }, { "_mag", "_deg" }, { "_db", "_deg" } };

// The longest %.17g text: sign, 17 digits, point, "e-308".
constexpr size_t kNumberChars = 25;

// V at P with 17 significant digits; the end of the text. P has kNumberChars of room.
char* putNumber(char* p, double v)
{
  return std::to_chars(p, p + kNumberChars, v, std::chars_format::general, 17).ptr;
}

// ",a,b": the two numbers of C in FORMAT.
char* putPair(char* p, Complex c, NetworkFormat format)
{
  double a = c.real(), b = c.imag();
  if (format == NetworkFormat::MA)
  {
    a = std::abs(c);
    b = phaseDeg(c);
  }
  else if (format == NetworkFormat::DB)
  {
    a = magnitudeDb(c);
    b = phaseDeg(c);
  }
  *p++ = ',';
  p = putNumber(p, a);
  *p++ = ',';
  return putNumber(p, b);
}

} // namespace

void NetworkCsvWriter::appendNumber(std::string& text, double v)
{
  char digits[kNumberChars];
  text.append(digits, static_cast<size_t>(putNumber(digits, v) - digits));
}

namespace
{

// Rows [FIRST, LAST) of the CSV, written straight into a buffer of their longest size.
std::string formatRows(const NetworkData& network, NetworkParameter kind, NetworkFormat format,
  size_t first, size_t last)
{
  const size_t size = static_cast<size_t>(network.portCount()) * network.portCount();
  std::string text((last - first) * (1 + 2 * size) * (kNumberChars + 1), '\0');
  char* p = text.data();
  const std::vector<Complex>& s = network.sData();
  for (size_t f = first; f < last; ++f)
  {
    p = putNumber(p, network.frequencies()[f]);
    if (kind == NetworkParameter::S)
    {
      for (size_t k = 0; k < size; ++k)
      {
        p = putPair(p, s[f * size + k], format);
      }
    }
    else
    {
      for (const Complex& c : network.parameters(kind, f))
      {
        p = putPair(p, c, format);
      }
    }
    *p++ = '\n';
  }
  text.resize(static_cast<size_t>(p - text.data()));
  return text;
}

} // namespace

bool NetworkCsvWriter::Write(const NetworkData& network, std::ostream& out)
{
  const int n = network.portCount();
  const bool hybrid =
    this->Parameter == NetworkParameter::H || this->Parameter == NetworkParameter::G;
  if (hybrid && n != 2)
  {
    this->ErrorMessage = std::string(parameterName(this->Parameter)) +
                         " parameters need a two-port, not a " + std::to_string(n) + "-port";
    return false;
  }
  this->ErrorMessage.clear();
  const auto* suffix = kSuffixes[static_cast<int>(this->Format)];
  std::string text = "freq_hz";
  for (int i = 0; i < n; ++i)
  {
    for (int j = 0; j < n; ++j)
    {
      const std::string name = network.entryName(this->Parameter, i, j);
      text += ',' + name + suffix[0] + ',' + name + suffix[1];
    }
  }
  text += '\n';
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Blocks of rows formatted by workers, written in order as each is done.
  const size_t count = network.frequencyCount();
  const size_t rows = std::max<size_t>(1, kBlockValues / (1 + 2 * static_cast<size_t>(n) * n));
  const unsigned workers =
    std::max(1u, std::min(kMostWorkers, std::thread::hardware_concurrency()));
  const NetworkParameter kind = this->Parameter;
  const NetworkFormat format = this->Format;
  if (workers == 1 || count <= rows)
  {
    for (size_t f = 0; f < count; f += rows)
    {
      const std::string block = formatRows(network, kind, format, f, std::min(count, f + rows));
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return true;
  }
  std::deque<std::future<std::string>> pending;
  size_t next = 0;
  const auto launch = [&]()
  {
    const size_t first = next;
    next = std::min(count, next + rows);
    pending.push_back(std::async(std::launch::async, [&network, kind, format, first, last = next]()
      { return formatRows(network, kind, format, first, last); }));
  };
  while (next < count && pending.size() < 2 * workers)
  {
    launch();
  }
  while (!pending.empty())
  {
    const std::string block = pending.front().get();
    pending.pop_front();
    if (next < count)
    {
      launch();
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return true;
}

} // namespace nori
