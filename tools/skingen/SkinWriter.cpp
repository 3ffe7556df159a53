/*
 * Looks up stored images with an English fallback and writes each language's map as numbered PNG
 * files.
 */
#include "SkinWriter.h"

#include <QDir>

namespace skingen {

// A Korean request falls back to the English image when no Korean one exists; an unknown id gives
// a null QImage.
QImage SkinWriter::Get(int id, Lang lang) const {
    if (lang == Lang::Ko) {
        auto k = ko_.find(id);
        if (k != ko_.end()) return k->second;
    }
    auto e = en_.find(id);
    return e != en_.end() ? e->second : QImage();
}

// Stops at the first failure, leaving files already written; the map writes ids in ascending
// order.
static bool WriteSet(const std::map<int, QImage>& set, const QString& dir, QString* error) {
    if (!QDir().mkpath(dir)) {
        *error = "cannot create " + dir;
        return false;
    }
    for (const auto& [id, image] : set) {
        const QString path = QStringLiteral("%1/%2.png").arg(dir).arg(id);
        // Converting to RGB32 drops any alpha channel before saving.
        if (!image.convertToFormat(QImage::Format_RGB32).save(path, "PNG")) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool SkinWriter::WriteAll(const QString& dir, QString* error) const {
    // The Korean set is skipped if the English one fails.
    return WriteSet(en_, dir + "/en", error) && WriteSet(ko_, dir + "/ko", error);
}

QImage NewImage(int w, int h, QColor fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

}  // namespace skingen
