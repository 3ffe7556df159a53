/*
 * Holds one RGB32 image slot per identifier 0..kMaxImageId; Load fills slots from a source, Image
 * reads them, and out-of-range identifiers are skipped by both.
 */
#include "display/SkinImageBank.h"

#include <QDebug>

#include "display/SkinIds.h"

namespace svt {

SkinImageBank::SkinImageBank() : images_(skin::kMaxImageId + 1) {}

int SkinImageBank::Load(const SkinImages& source, std::span<const int> ids) {
    int missing = 0;
    for (int id : ids) {
        if (id < 0 || id > skin::kMaxImageId) continue;
        QImage image = source.Bitmap(id);
        if (image.isNull()) {
            // Only a slot no earlier load filled counts as missing, so a partial reload keeps old
            // images silently.
            if (images_[id].isNull()) {
                qWarning("Skin image %d is missing; its place on the panel stays as it is", id);
                ++missing;
            }
            continue;
        }
        images_[id] = image.convertToFormat(QImage::Format_RGB32);
    }
    return missing;
}

const QImage& SkinImageBank::Image(int id) const {
    static const QImage kNone;
    if (id < 0 || id > skin::kMaxImageId) return kNone;
    return images_[id];
}

}  // namespace svt
