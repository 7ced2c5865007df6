// Keeps Mesa's GL driver loaded until the process ends. Mesa unloads the driver at exit while
// memory it holds for the process lifetime is referenced only from the driver's own globals; once
// they are unmapped the leak checker reports that memory. Pinned, the references stay visible and
// no suppression is needed for it.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace nori
{
namespace test
{

inline void keepGLDriverLoaded()
{
  // The software driver is one file under several names (swrast, kms_swrast, ...); pinning one
  // pins them all. LIBGL_DRIVERS_PATH is searched first, as Mesa does.
  std::string dirs;
  if (const char* custom = std::getenv("LIBGL_DRIVERS_PATH"))
  {
    dirs = std::string(custom) + ":";
  }
  dirs += "/usr/lib/x86_64-linux-gnu/dri:/usr/lib/dri";
  std::istringstream list(dirs);
  std::string dir;
  while (std::getline(list, dir, ':'))
  {
    const std::string driver = dir + "/swrast_dri.so";
    // The handle is dropped on purpose: RTLD_NODELETE keeps the driver past every dlclose.
    if (!dir.empty() && dlopen(driver.c_str(), RTLD_LAZY | RTLD_NODELETE))
    {
      return;
    }
  }
}

} // namespace test
} // namespace nori
