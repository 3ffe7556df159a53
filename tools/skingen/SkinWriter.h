// Collects the drawn skin images by identifier and language and writes them
// out as DIR/en/<id>.png and DIR/ko/<id>.png.
#pragma once

#include <QImage>
#include <QString>
#include <map>

#include "display/SkinIds.h"

namespace skingen {

// The identifiers are those the display loads (one list for both).
namespace skin = svt::skin;

enum class Lang { En, Ko };

class SkinWriter {
  public:
    // Stores the English (language-neutral) image of `id`.
    void Put(int id, const QImage& image) { en_[id] = image; }
    // Stores the Korean replacement of a language-dependent image.
    void PutKo(int id, const QImage& image) { ko_[id] = image; }
    void Put(Lang lang, int id, const QImage& image) {
        if (lang == Lang::En)
            Put(id, image);
        else
            PutKo(id, image);
    }
    // An image drawn earlier (the Korean one when asked and present), or a null image.
    QImage Get(int id, Lang lang = Lang::En) const;
    bool Has(int id) const { return en_.count(id) != 0; }

    // Writes every image; returns false and names the file on failure.
    bool WriteAll(const QString& dir, QString* error) const;

    const std::map<int, QImage>& English() const { return en_; }
    const std::map<int, QImage>& Korean() const { return ko_; }

  private:
    std::map<int, QImage> en_;
    std::map<int, QImage> ko_;
};

// A new 24-bit image (stored as RGB32) filled with one colour.
QImage NewImage(int w, int h, QColor fill = Qt::black);

}  // namespace skingen
