#include "display/NoteGlyphSet.h"

#include "display/SkinIds.h"

namespace svt {

const std::array<NoteGlyphSet::StyleIds, NoteGlyphSet::kStyles>& NoteGlyphSet::StyleTable() {
    // Each row names A B C D E F G in that order.
    static const std::array<StyleIds, kStyles> table = {{
        // 0 letters: A B C D E F G
        {{368, 369, 370, 371, 372, 373, 374}, {460, 461, 462, 463, 464, 465, 466}},
        // 1 solfeggio: La Si Do Re Mi Fa Sol
        {{547, 548, 549, 550, 551, 552, 553}, {554, 555, 556, 557, 558, 559, 560}},
        // 2 solfege: La Ti Do Re Mi Fa So
        {{587, 581, 585, 589, 591, 593, 580}, {588, 583, 586, 590, 592, 594, 582}},
        // 3 katakana solfeggio
        {{604, 632, 636, 640, 644, 648, 652}, {605, 633, 637, 641, 645, 649, 653}},
        // 4 katakana I Ro Ha
        {{606, 634, 638, 642, 646, 650, 654}, {607, 635, 639, 643, 647, 651, 655}},
        // 5 Hangul solfeggio
        {{4035, 4037, 4039, 4041, 4043, 4045, 4047}, {4036, 4038, 4040, 4042, 4044, 4046, 4048}},
        // 6 Hangul Ga Na Da
        {{4060, 4058, 4056, 4054, 4052, 4050, 596}, {4059, 4057, 4055, 4053, 4051, 4049, 595}},
        // 7 German: A H C D E F G
        {{656, 658, 660, 662, 664, 666, 668}, {657, 659, 661, 663, 665, 667, 669}},
    }};
    return table;
}

void NoteGlyphSet::ReloadSyllableGlyphs(const SkinImages& source, int syllableStyle) {
    for (QImage& slot : slots_) slot = QImage();
    slots_[0] = source.Bitmap(skin::kBlankGlyph).convertToFormat(QImage::Format_RGB32);
    if (syllableStyle < 0 || syllableStyle >= kStyles) return;
    const StyleIds& ids = StyleTable()[syllableStyle];
    for (int i = 0; i < 7; ++i) {
        slots_[1 + i] = source.Bitmap(ids.bright[i]).convertToFormat(QImage::Format_RGB32);
        slots_[8 + i] = source.Bitmap(ids.dimmed[i]).convertToFormat(QImage::Format_RGB32);
    }
}

const QImage& NoteGlyphSet::Glyph(int slot) const {
    static const QImage kNone;
    if (slot < 0 || slot >= kSlots) return kNone;
    return slots_[slot];
}

}  // namespace svt
