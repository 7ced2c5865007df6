/*
 * Defines runTabularGallery as an empty function, so calling it adds no entries.
 */
#include "Gallery.h"

namespace nori::gallery
{

void runTabularGallery(Gallery&) {}

} // namespace nori::gallery
