/*
 * Defines runDelimitedGallery as an empty function, so calling it adds no entries.
 */
#include "Gallery.h"

namespace nori::gallery
{

void runDelimitedGallery(Gallery&)
{
}

} // namespace nori::gallery
