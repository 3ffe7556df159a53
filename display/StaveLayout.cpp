/*
 * Picks the clef for a note and its stave image. NextClef switches clefs with hysteresis.
 * PlaceOnStave moves a note lying up to two octaves outside the clef's direct window into that
 * window, and records the matching octave mark. It then turns the note's white-key distance from
 * staff position 1 into a natural, flat or sharp stave index, which StaffImage maps to a skin
 * image.
 */
#include "display/StaveLayout.h"

#include "display/KeyboardLayout.h"
#include "display/NoteNames.h"
#include "display/SkinIds.h"

namespace svt {
namespace {

// Per clef, the inclusive range of notes drawn with no octave mark.
struct ClefWindow {
    int firstWhiteKey;  // white key at staff position 1
    int directLow, directHigh;
};
// Bass shows C2 .. E4 (notes 36..64) directly, treble A3 .. C6 (57..84).
const ClefWindow kBass{WhiteKeyIndex(36), 36, 64};
const ClefWindow kTreble{WhiteKeyIndex(57), 57, 84};

}  // namespace

Clef NextClef(Clef current, int note, int clefBoundLow, int clefBoundHigh) {
    if (current == Clef::Bass && note >= WhiteKeyNote(clefBoundHigh)) return Clef::Treble;
    if (current == Clef::Treble && note < WhiteKeyNote(clefBoundLow)) return Clef::Bass;
    return current;
}

StavePlacement PlaceOnStave(int note, Clef clef, HalfNoteStyle style) {
    const ClefWindow& w = clef == Clef::Bass ? kBass : kTreble;
    StavePlacement out;
    int shifted = note;
    // Notes inside the window stay unshifted; anything more than two octaves out gets the empty
    // placement (index 0, no mark).
    if (note >= w.directLow && note <= w.directHigh) {
    } else if (note >= w.directLow - 12 && note < w.directLow) {
        shifted = note + 12, out.octaveMarkImage = skin::kMark8vaBassa;  // 8va bassa
    } else if (note >= w.directLow - 24 && note < w.directLow - 12) {
        shifted = note + 24, out.octaveMarkImage = skin::kMark15vaBassa;  // 15va bassa
    } else if (note > w.directHigh && note <= w.directHigh + 12) {
        shifted = note - 12, out.octaveMarkImage = skin::kMark8va, out.markAbove = true;  // 8va
    } else if (note > w.directHigh + 12 && note <= w.directHigh + 24) {
        shifted = note - 24, out.octaveMarkImage = skin::kMark15va, out.markAbove = true;  // 15va
    } else {
        return {};
    }
    if (shifted < 21 || shifted > 108) return {};

    // Treble A4 (69): white key 28, minus 21, plus 1 gives position 8.
    const int position = WhiteKeyIndex(shifted) - w.firstWhiteKey + 1;
    if (!IsBlackKey(shifted)) {
        out.staffImageIndex = position;
    } else if (AccidentalIndex(shifted, style) == 2) {
        out.staffImageIndex = 34 + position;  // sharp on the natural below
    } else {
        out.staffImageIndex = 17 + position + 1;  // flat on the natural above
    }
    return out;
}

int StaffImage(int index) {
    constexpr int n = skin::kStavePositions;
    if (index >= 1 && index <= n) return skin::kStaveNatural1 + (index - 1);
    if (index > n && index <= 2 * n) return skin::kStaveFlat1 + (index - n - 1);
    if (index > 2 * n && index <= 3 * n) return skin::kStaveSharp1 + (index - 2 * n - 1);
    return skin::kStaveEmpty;
}

}  // namespace svt
