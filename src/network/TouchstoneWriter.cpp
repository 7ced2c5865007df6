/*
 * Turns a network of S parameters into the text of a network parameter file, or refuses it with a
 * reason left in ErrorMessage. Write() settles the version, runs check() before it opens the file,
 * and passes the stream to WriteText(), which runs check() again because it can also be called on
 * its own. Besides refusing, check() fills the per-port references that the option line,
 * [Reference] and the version 1 noise scaling use. The text collects in one string that goes out
 * in blocks, and Write() judges success by the stream's state after closing.
 */
#include "TouchstoneWriter.h"

#include "NetworkConversions.h"
#include "NetworkCsvWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace nori
{
namespace
{

bool finite(Complex c)
{
  return std::isfinite(c.real()) && std::isfinite(c.imag());
}

// The single-ended reference of each port of a mixed-mode network: Z of a pair whose modes see
// 2 Z and Z / 2, or false.
bool portReferences(const NetworkData& network, std::vector<double>& refs)
{
  // Modes and references are walked with one index, so each mode must sit at the same position as
  // its reference. Only positive references may come in, because 0 in REFS marks a port not seen
  // yet. A pair with modes D at 100 and C at 25 gives 100 / 2 = 25 * 2 = 50 for both of its ports.
  const size_t n = static_cast<size_t>(network.portCount());
  refs.assign(n, 0.0);
  for (size_t k = 0; k < n; ++k)
  {
    const NetworkMode& m = network.modes()[k];
    const double r = network.references()[k].real();
    const double z = m.kind == NetworkMode::Kind::SingleEnded    ? r
                     : m.kind == NetworkMode::Kind::Differential ? r / 2.0
                                                                 : r * 2.0;
    for (int p : { m.first, m.second })
    {
      // Port numbers are 1-based; 0 stands for no second port, as in a single-ended mode.
      if (p == 0)
      {
        continue;
      }
      double& known = refs[static_cast<size_t>(p - 1)];
      // The tolerance is relative, so references that differ only by rounding still agree: for z =
      // 50 it is 5e-11.
      if (known != 0.0 && std::abs(known - z) > 1e-12 * z)
      {
        return false;
      }
      known = z;
    }
  }
  return true;
}

} // namespace

bool TouchstoneWriter::Write(const NetworkData& network, const std::string& fileName)
{
  int version = this->Version;
  if (version == 0)
  {
    const size_t dot = fileName.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    // The cast to unsigned char matters, since std::tolower is undefined for negative values other
    // than EOF. Lowering the case makes ".TS" select version 2 as ".ts" does.
    std::transform(ext.begin(), ext.end(), ext.begin(),
      [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    version = ext == "ts" ? 2 : 1;
  }
  std::vector<double> refs;
  // Must come before the stream is opened: opening truncates, so a refused network would otherwise
  // wipe an existing file.
  if (!this->check(network, version, refs))
  {
    this->ErrorMessage = fileName + ": " + this->ErrorMessage;
    return false;
  }
  std::ofstream out(fileName, std::ios::binary);
  if (out)
  {
    this->WriteText(network, version, out);
  }
  // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
  // test below. A file that could not be opened fails the same test.
  out.close();
  if (!out)
  {
    this->ErrorMessage = fileName + ": cannot write the file";
    return false;
  }
  return true;
}

bool TouchstoneWriter::check(const NetworkData& network, int version, std::vector<double>& refs)
{
  const auto refuse = [this](const std::string& reason)
  {
    this->ErrorMessage = reason;
    return false;
  };
  const int n = network.portCount();
  if (n == 0 || network.frequencyCount() == 0)
  {
    return refuse("no network to write");
  }
  if (version != 1 && version != 2)
  {
    return refuse("version " + std::to_string(version) + " is not 1 or 2");
  }
  if (!network.frequencyReferences().empty())
  {
    return refuse("the references change with frequency; renormalise to fixed ones first");
  }
  for (const Complex& r : network.references())
  {
    // Written as a negated comparison so that a NaN reference is refused along with zero and
    // negative ones. Later steps divide by these values and use 0 as a marker.
    if (r.imag() != 0.0 || !(r.real() > 0))
    {
      return refuse("a reference with a reactance cannot be written; renormalise first");
    }
  }
  const bool mixed = !network.modes().empty();
  refs.clear();
  if (mixed)
  {
    if (version == 1)
    {
      return refuse("a mixed-mode network needs version 2");
    }
    if (!portReferences(network, refs))
    {
      return refuse("the modes of a pair do not see 2 Z and Z / 2 of one Z; renormalise first");
    }
  }
  else
  {
    for (const Complex& r : network.references())
    {
      refs.push_back(r.real());
    }
  }
  // The comparison is exact: the single R of the option line could not reproduce even a tiny
  // difference between ports.
  if (version == 1 &&
      std::any_of(refs.begin(), refs.end(), [&refs](double r) { return r != refs[0]; }))
  {
    return refuse("version 1 has one reference for every port; write version 2");
  }
  for (const Complex& s : network.sData())
  {
    if (!finite(s))
    {
      return refuse("a non-finite S parameter cannot be written");
    }
    // The logarithm of zero is minus infinity. The finite() test above looks at the value before
    // conversion and does not catch this.
    if (this->Format == NetworkFormat::DB && s == Complex())
    {
      return refuse("a zero S parameter has no dB form; write RI or MA");
    }
  }
  const auto& noise = network.noise();
  // Version 1 has no keyword to open the noise block; a reader knows it by a frequency that does
  // not rise. After data ending at 10 GHz, noise from 12 GHz would look like more network data.
  // Using front() and back() relies on both lists being in ascending order.
  if (version == 1 && !noise.empty() && noise.front().frequency > network.frequencies().back())
  {
    return refuse("version 1 noise must start at or below the last network frequency; write "
                  "version 2");
  }
  if (!noise.empty() && n != 2)
  {
    return refuse("noise parameters belong to a two-port");
  }
  return true;
}

bool TouchstoneWriter::WriteText(const NetworkData& network, int version, std::ostream& out)
{
  std::vector<double> refs;
  // Fills refs as well, so this call is needed even when Write() has already checked the network.
  if (!this->check(network, version, refs))
  {
    return false;
  }
  const int n = network.portCount();
  const bool mixed = !network.modes().empty();
  const auto& noise = network.noise();

  std::string text = "! written by noriPostProcessing\n";
  const auto number = [&text](double v) { NetworkCsvWriter::appendNumber(text, v); };
  // Each pair brings its own leading space, so it can follow a frequency or start a continuation
  // line. MA and DB differ only in the first number; both give the angle in degrees.
  const auto pair = [&text, &number, this](Complex c)
  {
    text += ' ';
    if (this->Format == NetworkFormat::RI)
    {
      number(c.real());
      text += ' ';
      number(c.imag());
      return;
    }
    number(this->Format == NetworkFormat::MA ? std::abs(c) : magnitudeDb(c));
    text += ' ';
    number(phaseDeg(c));
  };
  if (version == 2)
  {
    text += "[Version] 2.0\n";
  }
  text += std::string("# Hz S ") + formatName(this->Format) + " R ";
  number(refs[0]);
  text += '\n';
  if (version == 2)
  {
    text += "[Number of Ports] " + std::to_string(n) + "\n";
    if (n == 2)
    {
      text += "[Two-Port Data Order] 12_21\n";
    }
    text += "[Number of Frequencies] " + std::to_string(network.frequencyCount()) + "\n";
    if (!noise.empty())
    {
      text += "[Number of Noise Frequencies] " + std::to_string(noise.size()) + "\n";
    }
    text += "[Reference]";
    for (double r : refs)
    {
      text += ' ';
      number(r);
    }
    text += '\n';
    if (mixed)
    {
      text += "[Mixed-Mode Order]";
      for (const NetworkMode& m : network.modes())
      {
        // A differential and a common mode of ports 1 and 2 followed by a single-ended port 3 come
        // out as " D1,2 C1,2 S3".
        text += m.kind == NetworkMode::Kind::SingleEnded    ? " S"
                : m.kind == NetworkMode::Kind::Differential ? " D"
                                                            : " C";
        text += std::to_string(m.first);
        if (m.kind != NetworkMode::Kind::SingleEnded)
        {
          text += "," + std::to_string(m.second);
        }
      }
      text += '\n';
    }
    text += "[Network Data]\n";
  }
  const size_t size = static_cast<size_t>(n) * n;
  for (size_t f = 0; f < network.frequencyCount(); ++f)
  {
    // Matrices lie one after another, row by row: for three ports the one at f = 2 starts at entry
    // 18.
    const Complex* s = network.sData().data() + f * size;
    number(network.frequencies()[f]);
    if (n == 2)
    {
      // Version 1 and order 21_12 share S11 S21 S12 S22; this writer's version 2 says 12_21.
      const int order[] = { 0, version == 1 ? 2 : 1, version == 1 ? 1 : 2, 3 };
      for (int k : order)
      {
        pair(s[k]);
      }
      text += '\n';
    }
    else
    {
      for (int i = 0; i < n; ++i)
      {
        // With n = 6 a row takes a line of four pairs and a line of two. With n = 4 both
        // conditions below hold at j = 3, yet only one line break is written.
        for (int j = 0; j < n; ++j)
        {
          pair(s[i * n + j]);
          // Version 1 lines hold at most four pairs; each matrix row starts a line.
          if ((j + 1) % 4 == 0 || j == n - 1)
          {
            text += '\n';
          }
        }
      }
    }
    // Sending blocks of about 64 KiB keeps memory bounded for long sweeps. The test runs once per
    // frequency, so the string can exceed the limit by one matrix.
    if (text.size() > (size_t(1) << 16))
    {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  if (!noise.empty())
  {
    text += version == 2 ? "[Noise Data]\n" : "! noise parameters\n";
    for (const NetworkData::NoisePoint& p : noise)
    {
      // The stored magnitude and angle are preferred when both are finite, which avoids the
      // rounding of a trip through the complex value.
      const bool given = std::isfinite(p.gammaOptMagnitude) && std::isfinite(p.gammaOptAngleDeg);
      number(p.frequency);
      // rn is held in ohms. Version 1 wants it divided by the reference, so 20 ohms at 50 is
      // written as 0.4, while version 2 takes the ohms unchanged.
      for (double v :
        { p.nfminDb, given ? p.gammaOptMagnitude : std::abs(p.gammaOpt),
          given ? p.gammaOptAngleDeg : phaseDeg(p.gammaOpt), version == 1 ? p.rn / refs[0] : p.rn })
      {
        text += ' ';
        number(v);
      }
      text += '\n';
    }
  }
  if (version == 2)
  {
    text += "[End]\n";
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  this->ErrorMessage.clear();
  // A stream that has failed stays failed, so this also covers the blocks written inside the loop.
  return static_cast<bool>(out);
}

} // namespace nori
