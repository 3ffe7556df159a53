/*
 * Produces deterministic test bitmaps. SizeOf fixes each id's dimensions, and IsTextImage marks
 * the ids whose image changes with the language. Bitmap paints a pattern that depends on the id
 * and the pixel, and returns a null image for ids with no size or listed as missing.
 */
#include "SyntheticSkin.h"

namespace svt::test {

namespace {

// Inclusive at both ends.
bool In(int id, int first, int last) {
    return id >= first && id <= last;
}

}  // namespace

// Ranges and single ids are tried in order. Ids matched by none fall through to QSize(), whose
// negative size is invalid.
QSize SyntheticSkin::SizeOf(int id) {
    if (id == 130) return {675, 306};
    if (In(id, 131, 134)) return {24, 70};
    if (In(id, 139, 150)) return {10, 10};
    if (In(id, 153, 154)) return {52, 14};
    if (In(id, 155, 156)) return {52, 12};
    if (In(id, 157, 158)) return {52, 13};
    if (In(id, 159, 166)) return {27, 27};
    if (In(id, 171, 173)) return {27, 28};
    if (In(id, 174, 175)) return {45, 18};
    if (In(id, 241, 305)) return {22, 87};
    if (In(id, 306, 309)) return {14, 13};
    if (In(id, 310, 311)) return {13, 13};
    if (In(id, 312, 314)) return {15, 25};
    if (id == 315) return {467, 25};
    if (In(id, 317, 319)) return {7, 25};
    // 324 and 328 are carved out of this range, so they get no size.
    if (In(id, 321, 331) && id != 324 && id != 328) return {9, 25};
    if (In(id, 455, 457)) return {9, 25};
    if (In(id, 332, 333)) return {18, 10};
    if (id == 334) return {90, 10};
    if (id == 452) return {30, 10};
    if (In(id, 335, 344) || id == 346 || id == 347 || id == 451 || id == 453) return {8, 10};
    if (id == 345) return {4, 10};
    if (In(id, 348, 349)) return {11, 12};
    if (In(id, 350, 351)) return {10, 12};
    if (In(id, 352, 355)) return {42, 11};
    if (In(id, 356, 365) || In(id, 474, 483) || id == 446) return {8, 15};
    if (id == 366 || id == 484) return {4, 15};
    if (id == 367 || id == 485) return {12, 15};
    if (id == 486) return {16, 15};
    if (id == 376 || id == 468) return {15, 46};
    if (id == 375 || id == 467 || id == 445) return {16, 46};
    if (In(id, 377, 386)) return {14, 20};
    if (In(id, 387, 390) || id == 448) return {70, 14};
    if (In(id, 391, 392)) return {38, 60};
    if (In(id, 393, 443) || id == 449) return {36, 88};
    if (id == 444 || In(id, 368, 374) || In(id, 460, 466) || In(id, 547, 560) || In(id, 580, 596) ||
        In(id, 604, 607) || In(id, 632, 669) || In(id, 4035, 4060))
        return {32, 46};
    if (In(id, 573, 574)) return {62, 15};
    if (In(id, 575, 576)) return {62, 22};
    if (In(id, 577, 579)) return {62, 12};
    if (In(id, 597, 599)) return {22, 22};
    if (id == 671) return {15, 9};
    return {};
}

bool SyntheticSkin::IsTextImage(int id) {
    return id == 130 || In(id, 153, 158) || In(id, 171, 175) || In(id, 241, 305) ||
           In(id, 352, 355) || In(id, 573, 579) || id == 334 || id == 452;
}

QImage SyntheticSkin::Bitmap(int id) const {
    const QSize size = SizeOf(id);
    // Null image when SizeOf gave no valid size or the id is in `missing`.
    if (!size.isValid() || missing.count(id)) return {};
    const bool ko = korean && IsTextImage(id);
    // missingInKorean only counts for text images while `korean` is set; any other id listed there
    // still renders.
    if (ko && missingInKorean.count(id)) return {};
    QImage image(size, QImage::Format_RGB32);
    // The 0x80 offset shifts red and blue of Korean text images. For example, id 130 at (0, 0) has
    // red 23 and blue 179 in English, but 151 and 57 in Korean.
    const unsigned lang = ko ? 0x80u : 0u;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Never pure black or white, so the colour combinations show.
            const unsigned r = (unsigned(id) * 29u + unsigned(x) * 7u + lang) % 250u + 3u;
            // Green depends on the id, x and y; red depends only on the id, x and the language.
            const unsigned g = (unsigned(id) * 13u + unsigned(y) * 11u + unsigned(x)) % 250u + 3u;
            const unsigned b =
                (unsigned(id) * 7u + unsigned(x * y) + (unsigned(id) >> 3) + lang) % 250u + 3u;
            image.setPixel(x, y, qRgb(int(r), int(g), int(b)));
        }
    }
    return image;
}

}  // namespace svt::test
