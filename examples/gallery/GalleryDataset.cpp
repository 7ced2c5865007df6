/*
 * Defines runDatasetGallery as an empty function, so calling it adds no entries.
 */
#include "Gallery.h"

namespace nori::gallery
{

void runDatasetGallery(Gallery&) {}

} // namespace nori::gallery
