// Fuzz target: the openEMS port signal reader. The input is split at its first NUL-free "\n%%\n"
// into the voltage and the current file (the whole input is the voltage, with a fixed current,
// when there is no split). Invariants: no exception leaves the reader; a refusal is one line
// naming one of the two files and keeps the previous network; an accepted read is a one-port
// with finite reflection coefficients at every band frequency.

#include "FuzzSupport.h"
#include "OpenEmsPortReader.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  nori::fuzz::silence();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string input(reinterpret_cast<const char*>(data), size);
  static const std::string good = "% time-domain voltage integration by openEMS\n0\t0\n1e-11\t1\n"
                                  "2e-11\t0.5\n3e-11\t0\n";
  const size_t split = input.find("\n%%\n");
  const std::string voltage = split == std::string::npos ? input : input.substr(0, split);
  const std::string current = split == std::string::npos ? good : input.substr(split + 4);
  try
  {
    nori::OpenEmsPortReader reader;
    reader.setBand(1e9, 2e9, 3);
    if (!reader.readBuffers(good, "port_ut_1", good, "port_it_1"))
    {
      nori::fuzz::fail("the known port was refused: " + reader.errorMessage());
    }
    // Half the inputs take the band from the excitation.
    if (size % 2 == 0)
    {
      reader.setBand(0, 0, 0);
    }
    if (!reader.readBuffers(voltage, "port_ut_1", current, "port_it_1"))
    {
      const std::string& message = reader.errorMessage();
      if ((message.rfind("port_ut_1:", 0) != 0 && message.rfind("port_it_1:", 0) != 0) ||
          message.find('\n') != std::string::npos || message.size() < 12)
      {
        nori::fuzz::fail("refusal is not one line naming a file: " + message);
      }
      if (reader.network().frequencyCount() != 3)
      {
        nori::fuzz::fail("a refusal changed the previous network");
      }
      return 0;
    }
    const nori::NetworkData& net = reader.network();
    if (net.portCount() != 1 || net.frequencyCount() == 0 ||
        reader.impedances().size() != net.frequencyCount())
    {
      nori::fuzz::fail("accepted network sizes disagree");
    }
    for (size_t f = 0; f < net.frequencyCount(); ++f)
    {
      const auto s = net.s(f, 0, 0);
      if (!std::isfinite(s.real()) || !std::isfinite(s.imag()))
      {
        nori::fuzz::fail("non-finite reflection coefficient");
      }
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
