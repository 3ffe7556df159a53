// A skin for tests: every image has its listed size and a pattern that
// differs per identifier, per pixel and per language, so a pixel comparison
// tells which image was copied and from which offset. Flip `korean` to get
// the other language's text images, as a language switch would.
#pragma once

#include <QSize>
#include <set>

#include "display/SkinImages.h"

namespace svt::test {

class SyntheticSkin : public SkinImages {
  public:
    QImage Bitmap(int id) const override;

    // The size of each image the panel uses; an invalid size for others.
    static QSize SizeOf(int id);
    // Whether the Korean module carries its own version of `id`.
    static bool IsTextImage(int id);

    bool korean = false;
    std::set<int> missing;          // identifiers no module has
    std::set<int> missingInKorean;  // text images the Korean module lacks
};

}  // namespace svt::test
