#include "Gallery.h"

namespace nori::gallery
{

void runSmithGallery(Gallery&) {}

} // namespace nori::gallery
