// The note-name glyphs of the current syllable style: fifteen 32 x 46 images,
// slot 0 the blank glyph, slots 1..7 the bright names of A B C D E F G and
// slots 8..14 the dimmed names in the same order. Window thread only.
#pragma once

#include <QImage>
#include <array>

#include "display/SkinIds.h"
#include "display/SkinImages.h"

namespace svt {

class NoteGlyphSet {
  public:
    static constexpr int kSlots = 15;
    static constexpr int kStyles = skin::kSyllableStyles;

    // Drops the current glyphs and loads slot 0 and the fourteen names of
    // `syllableStyle` (0..7); any other style leaves all slots empty.
    void ReloadSyllableGlyphs(const SkinImages& source, int syllableStyle);

    // The glyph of `slot`; a null image for an empty or unknown slot.
    const QImage& Glyph(int slot) const;

  private:
    std::array<QImage, kSlots> slots_;
};

// Accidental and octave images by slot, as the note panel uses them.
// Accidentals: 0 flat, 1 blank, 2 sharp, 3 dimmed flat, 4 blank, 5 dimmed sharp.
inline constexpr std::array<int, 6> kAccidentalImageIds = {
    skin::kFlat,    skin::kAccidentalBlank, skin::kSharp,
    skin::kFlatDim, skin::kAccidentalBlank, skin::kSharpDim};
// Octaves: 0..8 the digits, 9 blank.
inline constexpr std::array<int, 10> kOctaveImageIds = [] {
    std::array<int, 10> ids{};
    for (int d = 0; d < 9; ++d) ids[d] = skin::kOctaveDigit0 + d;
    ids[9] = skin::kOctaveBlank;
    return ids;
}();

}  // namespace svt
