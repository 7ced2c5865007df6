#include "Gallery.h"

namespace nori::gallery
{

void runFieldGallery(Gallery&) {}

} // namespace nori::gallery
