/*
 * Defines runPatternGallery as an empty function, so calling it adds no entries.
 */
#include "Gallery.h"

namespace nori::gallery
{

void runPatternGallery(Gallery&) {}

} // namespace nori::gallery
