/*
 * Forwards each skin image request to the ResourceModule singleton's Bitmap.
 */
#include "display/ResourceSkinImages.h"

#include "resources/ResourceModule.h"

namespace svt {

QImage ResourceSkinImages::Bitmap(int id) const {
    return ResourceModule::Instance().Bitmap(id);
}

}  // namespace svt
