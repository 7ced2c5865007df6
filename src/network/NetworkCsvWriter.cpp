#include "NetworkCsvWriter.h"

#include "NetworkConversions.h"

#include <charconv>
#include <cmath>

namespace nori
{
namespace
{

// Output is gathered into blocks of about this size before it goes to the stream.
constexpr size_t kBlockBytes = size_t(1) << 16;

const char* const kSuffixes[][2] = { { "_re", "_im" }, { "_mag", "_deg" }, { "_db", "_deg" } };

// The two numbers of C in FORMAT.
void appendPair(std::string& text, Complex c, NetworkFormat format)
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
  text += ',';
  NetworkCsvWriter::appendNumber(text, a);
  text += ',';
  NetworkCsvWriter::appendNumber(text, b);
}

} // namespace

void NetworkCsvWriter::appendNumber(std::string& text, double v)
{
  char digits[32];
  const auto result =
    std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 17);
  text.append(digits, static_cast<size_t>(result.ptr - digits));
}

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
  text.reserve(kBlockBytes + 1024);
  const size_t size = static_cast<size_t>(n) * n;
  const std::vector<Complex>& s = network.sData();
  for (size_t f = 0; f < network.frequencyCount(); ++f)
  {
    appendNumber(text, network.frequencies()[f]);
    if (this->Parameter == NetworkParameter::S)
    {
      for (size_t k = 0; k < size; ++k)
      {
        appendPair(text, s[f * size + k], this->Format);
      }
    }
    else
    {
      for (const Complex& c : network.parameters(this->Parameter, f))
      {
        appendPair(text, c, this->Format);
      }
    }
    text += '\n';
    if (text.size() >= kBlockBytes)
    {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return true;
}

} // namespace nori
