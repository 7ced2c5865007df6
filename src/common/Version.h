#pragma once

#include "noriExport.h"

namespace nori
{

// The library's version, "major.minor.patch", from the project version it was built with.
NORI_EXPORT const char* version();

} // namespace nori
