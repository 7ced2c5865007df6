/*
 * Returns a version string fixed by a macro at compile time.
 */
#include "Version.h"

namespace nori
{

const char* version()
{
  return NORI_VERSION_STRING;
}

} // namespace nori
