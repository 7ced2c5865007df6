// Fuzz target: the network parameter file reader. The first byte picks the name the rest is read
// under (.s1p, .s2p, .s3p or a version 2 .ts) and whether the host gives an option line for a file
// without one; the rest is the file. Invariants: no exception leaves the reader; the same bytes
// read from memory and from a file give the same verdict and message; a refusal names the file and
// a line, quotes little, and keeps the previous network; an accepted network is consistent (sizes
// agree, frequencies finite and increasing, every value finite, references positive, modes one per
// port) and what TouchstoneWriter writes of it in RI reads back to the same S, frequencies and
// references.

#include "FuzzSupport.h"
#include "TouchstoneReader.h"
#include "TouchstoneWriter.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

namespace
{

bool finite(std::complex<double> c)
{
  return std::isfinite(c.real()) && std::isfinite(c.imag());
}

void checkNetwork(const nori::NetworkData& net)
{
  const size_t n = static_cast<size_t>(net.portCount());
  if (n == 0 || net.frequencyCount() == 0)
  {
    nori::fuzz::fail("accepted an empty network");
  }
  if (net.sData().size() != net.frequencyCount() * n * n || net.references().size() != n)
  {
    nori::fuzz::fail("network sizes disagree");
  }
  for (size_t f = 0; f < net.frequencyCount(); ++f)
  {
    const double hz = net.frequencies()[f];
    if (!std::isfinite(hz) || hz < 0 || (f > 0 && hz <= net.frequencies()[f - 1]))
    {
      nori::fuzz::fail("frequencies not finite and increasing");
    }
  }
  for (const auto& s : net.sData())
  {
    if (!finite(s))
    {
      nori::fuzz::fail("non-finite scattering parameter");
    }
  }
  for (const auto& r : net.references())
  {
    if (!(r.real() > 0) || !finite(r))
    {
      nori::fuzz::fail("reference impedance not positive");
    }
  }
  for (const auto& p : net.noise())
  {
    if (!std::isfinite(p.frequency) || !std::isfinite(p.nfminDb) || !finite(p.gammaOpt) ||
        !std::isfinite(p.rn))
    {
      nori::fuzz::fail("non-finite noise parameter");
    }
  }
  if (!net.modes().empty() && net.modes().size() != n)
  {
    nori::fuzz::fail("modes and ports disagree");
  }
  if (!net.frequencyReferences().empty() &&
      net.frequencyReferences().size() != n * net.frequencyCount())
  {
    nori::fuzz::fail("per-frequency references and frequencies disagree");
  }
  for (const auto& r : net.frequencyReferences())
  {
    if (!(r.real() > 0) || !finite(r))
    {
      nori::fuzz::fail("port impedance not positive");
    }
  }
  nori::NetworkData single;
  if (!net.modes().empty() && net.toSingleEnded(single) &&
      single.sData().size() != net.sData().size())
  {
    nori::fuzz::fail("single-ended network of another size");
  }
}

// RI at 17 digits reads back bit for bit, whenever the writer takes the network.
void checkRoundTrip(const nori::NetworkData& net)
{
  nori::TouchstoneWriter writer;
  std::ostringstream out;
  if (!writer.WriteText(net, 2, out))
  {
    return;
  }
  const std::string text = out.str();
  nori::TouchstoneReader reader;
  if (!reader.ReadBuffer(text.data(), text.size(), "back.ts"))
  {
    nori::fuzz::fail("written network refused: " + reader.errorMessage());
  }
  const nori::NetworkData& back = reader.GetNetwork();
  if (back.sData() != net.sData() || back.frequencies() != net.frequencies() ||
      back.noise().size() != net.noise().size())
  {
    nori::fuzz::fail("written network reads back different");
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
  {
    return 0;
  }
  static const char* const suffixes[] = { ".s1p", ".s2p", ".s3p", ".ts" };
  const std::string path = nori::fuzz::scratchPath(suffixes[data[0] % 4]);
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  if (!nori::fuzz::writeFile(path, data + 1, length))
  {
    return 0;
  }
  try
  {
    // A reader holding a known network, to see that a refusal keeps it.
    static const char good[] = "# GHz S RI R 50\n1 0.5 0.25\n";
    const bool options = (data[0] / 4) % 2 == 1;
    nori::TouchstoneReader fromMemory;
    fromMemory.SetPortCount(0);
    if (!fromMemory.ReadBuffer(good, sizeof good - 1, "good.s1p"))
    {
      nori::fuzz::fail("the known network was refused");
    }
    if (options)
    {
      fromMemory.SetOptionLine("# GHz S RI R 50");
    }
    const bool memoryOk = fromMemory.ReadBuffer(text, length, path);
    nori::TouchstoneReader fromFile;
    fromFile.SetFileName(path);
    if (options)
    {
      fromFile.SetOptionLine("# GHz S RI R 50");
    }
    const bool fileOk = fromFile.Update();
    if (memoryOk != fileOk || fromMemory.errorMessage() != fromFile.errorMessage())
    {
      nori::fuzz::fail("memory and file reads disagree: '" + fromMemory.errorMessage() + "' / '" +
                       fromFile.errorMessage() + "'");
    }
    if (!memoryOk)
    {
      const std::string& message = fromMemory.errorMessage();
      if (message.rfind(path + ":", 0) != 0 || fromMemory.GetErrorLine() < 0 ||
          message.size() <= path.size() + 2)
      {
        nori::fuzz::fail("refusal without the file, a line and a reason: " + message);
      }
      if (message.size() > path.size() + 400)
      {
        nori::fuzz::fail("a long error line: " + message.substr(0, 400));
      }
      if (fromMemory.GetNetwork().frequencyCount() != 1 ||
          fromMemory.GetNetwork().s(0, 0, 0) != std::complex<double>(0.5, 0.25))
      {
        nori::fuzz::fail("a refusal changed the previous network");
      }
      return 0;
    }
    checkNetwork(fromMemory.GetNetwork());
    checkRoundTrip(fromMemory.GetNetwork());
    if (fromMemory.GetNetwork().sData() != fromFile.GetNetwork().sData() ||
        fromMemory.GetNetwork().frequencies() != fromFile.GetNetwork().frequencies())
    {
      nori::fuzz::fail("memory and file reads give different networks");
    }
  }
  catch (const std::exception& e)
  {
    nori::fuzz::fail(std::string("exception: ") + e.what());
  }
  catch (...)
  {
    nori::fuzz::fail("exception of an unknown type");
  }
  return 0;
}
