/*
 * Keeps the fifteen note-name glyphs of one syllable style, converted to RGB32, so Glyph is a
 * plain lookup into the slots that ReloadSyllableGlyphs fills.
 */
#include "display/NoteGlyphSet.h"

#include "display/SkinIds.h"

namespace svt {

void NoteGlyphSet::ReloadSyllableGlyphs(const SkinImages& source, int syllableStyle) {
    // Every slot is cleared first; for a style outside 0..kStyles-1 only slot 0 is refilled.
    for (QImage& slot : slots_) slot = QImage();
    slots_[0] = source.Bitmap(skin::kBlankGlyph).convertToFormat(QImage::Format_RGB32);
    if (syllableStyle < 0 || syllableStyle >= kStyles) return;
    const skin::GlyphStyleIds& ids = skin::kNoteGlyphIds[syllableStyle];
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
