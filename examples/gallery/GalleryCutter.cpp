/*
 * Defines runCutterGallery as an empty function, so calling it adds no entries.
 */
#include "Gallery.h"

namespace nori::gallery
{

void runCutterGallery(Gallery&) {}

} // namespace nori::gallery
