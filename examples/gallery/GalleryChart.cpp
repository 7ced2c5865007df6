#include "Gallery.h"

namespace nori::gallery
{

void runChartGallery(Gallery&) {}

} // namespace nori::gallery
