// The program's skin images: the numbered resources of ResourceModule, so a
// loaded language module replaces an image by carrying the same identifier.
#pragma once

#include "display/SkinImages.h"

namespace svt {

class ResourceSkinImages final : public SkinImages {
  public:
    QImage Bitmap(int id) const override;
};

}  // namespace svt
