// Fuzz target: the NEC-2 output reader. Invariants: no exception leaves the reader; the same bytes
// read from memory and from a file give the same verdict and message; a refusal is one line that
// names the file and keeps the previous result; an accepted result is a full grid of finite
// samples for every pattern, with finite positive frequencies and finite input parameters.

#include "FuzzSupport.h"
#include "NecOutputReader.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <exception>
#include <string>

namespace
{

// Feeds one input to the NEC-2 reader twice, from memory and from a scratch file, and reports a
// finding when the outcomes differ or break a rule. The memory reader first takes a known good
// output, so a later refusal can be checked against that earlier result. Refused inputs end after
// the checks on the message and the kept result; accepted ones go through checkResult, which uses
// finite for the complex source values.
bool finite(std::complex<double> c)
{
  return std::isfinite(c.real()) && std::isfinite(c.imag());
}

void checkResult(const nori::NecOutputReader& reader)
{
  if (reader.frequencies().empty())
  {
    nori::fuzz::fail("accepted an output without a frequency");
  }
  for (const auto& f : reader.frequencies())
  {
    // The negated comparison also catches NaN, for which hertz > 0 is false; isfinite then rules
    // out infinity.
    if (!(f.hertz > 0) || !std::isfinite(f.hertz))
    {
      nori::fuzz::fail("frequency not finite and positive");
    }
    for (const auto& s : f.sources)
    {
      if (!finite(s.voltage) || !finite(s.current) || !finite(s.impedance) ||
          !finite(s.admittance) || !std::isfinite(s.power))
      {
        nori::fuzz::fail("non-finite input parameter");
      }
    }
    for (const auto& p : f.patterns)
    {
      // The samples are flat arrays over theta and phi, so 3 thetas and 4 phis need 12 entries in
      // each. This comes before the loop below, which indexes the fields up to n.
      const size_t n = p.theta.size() * p.phi.size();
      if (n == 0 || p.eTheta.size() != n || p.ePhi.size() != n || p.totalDb.size() != n ||
          p.firstDb.size() != n || p.secondDb.size() != n || p.axialRatio.size() != n ||
          p.tiltDeg.size() != n || p.sense.size() != n)
      {
        nori::fuzz::fail("pattern sizes disagree");
      }
      for (size_t k = 1; k < p.theta.size(); ++k)
      {
        // Equal neighbours and NaN fail this test too, so the angles must rise strictly.
        if (!(p.theta[k - 1] < p.theta[k]))
        {
          nori::fuzz::fail("theta not increasing");
        }
      }
      for (size_t k = 1; k < p.phi.size(); ++k)
      {
        if (!(p.phi[k - 1] < p.phi[k]))
        {
          nori::fuzz::fail("phi not increasing");
        }
      }
      for (size_t k = 0; k < n; ++k)
      {
        // One NaN or infinite component makes the sum non-finite, so a single test covers both
        // fields. Squares that overflow a double are reported as well.
        if (!std::isfinite(std::norm(p.eTheta[k]) + std::norm(p.ePhi[k])))
        {
          nori::fuzz::fail("non-finite field");
        }
      }
    }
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
  const std::string path = nori::fuzz::scratchPath(".out");
  const char* text = reinterpret_cast<const char*>(data);
  if (!nori::fuzz::writeFile(path, data, size))
  {
    return 0;
  }
  try
  {
    static const char good[] = "NUMERICAL ELECTROMAGNETICS CODE\n"
                               "--------- FREQUENCY --------\n"
                               "FREQUENCY : 1.0000E+02 MHz\n";
    nori::NecOutputReader fromMemory;
    // The - 1 leaves out the literal's closing NUL.
    if (!fromMemory.readBuffer(good, sizeof good - 1, "good.out"))
    {
      nori::fuzz::fail("the known output was refused: " + fromMemory.errorMessage());
    }
    // The same reader is used again on purpose, and the path serves as the name so that both
    // messages can match word for word.
    const bool memoryOk = fromMemory.readBuffer(text, size, path);
    nori::NecOutputReader fromFile;
    fromFile.setFileName(path);
    const bool fileOk = fromFile.update();
    if (memoryOk != fileOk || fromMemory.errorMessage() != fromFile.errorMessage())
    {
      nori::fuzz::fail("memory and file reads disagree: '" + fromMemory.errorMessage() + "' / '" +
                       fromFile.errorMessage() + "'");
    }
    if (!memoryOk)
    {
      const std::string& message = fromMemory.errorMessage();
      // With position 0, rfind can match only at the start, so this tests the prefix. The size
      // test demands text beyond the colon and one more character.
      if (message.rfind(path + ":", 0) != 0 || message.size() <= path.size() + 2 ||
          message.find('\n') != std::string::npos)
      {
        nori::fuzz::fail("refusal is not one line naming the file: " + message);
      }
      // The known output's 1.0000E+02 MHz is 1e8 Hz.
      if (fromMemory.frequencies().size() != 1 || fromMemory.frequencies()[0].hertz != 1e8)
      {
        nori::fuzz::fail("a refusal changed the previous result");
      }
      return 0;
    }
    checkResult(fromMemory);
    if (fromMemory.frequencies().size() != fromFile.frequencies().size())
    {
      nori::fuzz::fail("memory and file reads give different results");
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
