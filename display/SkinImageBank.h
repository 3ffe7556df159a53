// Every skin image the panel draws, decoded once into RGB32 and kept by
// identifier, so a state change costs one rectangle copy. Window thread only.
#pragma once

#include <QImage>
#include <span>
#include <vector>

#include "display/SkinImages.h"

namespace svt {

class SkinImageBank {
  public:
    SkinImageBank();
    // (Re)loads `ids` from `source`. An identifier the source does not have
    // keeps the image it had (a language module lacking an image falls back
    // to what is shown). Returns the number of identifiers left without any
    // image.
    int Load(const SkinImages& source, std::span<const int> ids);
    // The image of `id`, or a null image when it was never loaded.
    const QImage& Image(int id) const;

  private:
    std::vector<QImage> images_;
};

}  // namespace svt
