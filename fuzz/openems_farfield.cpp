// Fuzz target: the openEMS far-field reader on HDF5 file images. Invariants: no exception leaves
// the reader; a refusal is one line naming the file and keeps the previous result; an accepted
// file has a non-empty grid and every frequency's arrays of the grid's size, all finite.
// After every read no HDF5 object may be left open: the reader's own handles are all closed.
//
// HDF5 1.10 itself leaks a few bytes on some corrupted object headers (found here in
// H5File::childObjType on a mutated file); leaks whose allocation is inside libhdf5 are
// suppressed, and the open-object count above keeps the reader's own handles checked.

#include "FuzzSupport.h"
#include "OpenEmsFarFieldReader.h"

#include <hdf5.h>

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
  try
  {
    nori::OpenEmsFarFieldReader reader;
    const bool ok = reader.readBuffer(reinterpret_cast<const char*>(data), size, "image.h5");
    // Files, groups, datasets and attributes: the C++ library holds its predefined datatypes
    // open for the process.
    if (H5Fget_obj_count(
          H5F_OBJ_ALL, H5F_OBJ_FILE | H5F_OBJ_DATASET | H5F_OBJ_GROUP | H5F_OBJ_ATTR) > 0)
    {
      nori::fuzz::fail("the reader left HDF5 objects open");
    }
    if (!ok)
    {
      const std::string& message = reader.errorMessage();
      if (message.rfind("image.h5: ", 0) != 0 || message.find('\n') != std::string::npos ||
          !reader.frequencies().empty())
      {
        nori::fuzz::fail("refusal is not one line naming the file: " + message);
      }
      return 0;
    }
    const size_t n = reader.theta().size() * reader.phi().size();
    if (n == 0 || !(reader.radius() > 0))
    {
      nori::fuzz::fail("accepted an empty grid");
    }
    for (const auto& f : reader.frequencies())
    {
      if (f.eTheta.size() != n || f.ePhi.size() != n || f.radiatedPower.size() != n ||
          !(f.hertz > 0))
      {
        nori::fuzz::fail("accepted arrays of the wrong size");
      }
      for (size_t k = 0; k < n; ++k)
      {
        if (!std::isfinite(std::norm(f.eTheta[k]) + std::norm(f.ePhi[k]) + f.radiatedPower[k]))
        {
          nori::fuzz::fail("accepted a value that is not finite");
        }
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
