// Where the display gets its skin images from: one image per numeric
// identifier, looked up in the current language module first, then in the
// program. The display decodes each image once and keeps it; it asks again
// only when the language or the note-name style changes.
#pragma once

#include <QImage>

namespace svt {

class SkinImages {
  public:
    virtual ~SkinImages() = default;
    // The image of `id` from the current language module, else from the
    // program; a null image when neither has it. Window thread only.
    virtual QImage Bitmap(int id) const = 0;
};

}  // namespace svt
