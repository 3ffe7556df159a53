/*
 * Maps MIDI notes 21..108 to the keyboard strip: the white-key index places a note 9 pixels per
 * white key from kKeyboardX, and the key type picks the shape of its hit rectangles and the family
 * of its overlay images. Notes outside 21..108 give -1, 0 or empty rectangles.
 */
#include "display/KeyboardLayout.h"

#include <array>

#include "display/SkinIds.h"

namespace svt {
namespace {

// Per pitch class counted from A: the white key's offset within the octave
// (A=0 .. G=6), black keys taking the white key below.
constexpr int kWhiteOffset[12] = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
constexpr bool kBlack[12] = {false, true,  false, false, true,  false,
                             true,  false, false, true,  false, true};
// White keys from A: A, B, C, D, E, F, G -> semitones above A.
constexpr int kWhiteSemitone[7] = {0, 2, 3, 5, 7, 8, 10};

bool InRange(int note) {
    return note >= 21 && note <= 108;
}

// x is the left edge of the note's white key, or of the white key below a black key. A black key's
// upper part spans x+5..x+9, across the next white key's edge, so white keys narrow their upper
// part on each side where a black key sits.
std::array<KeyRectPair, 128> BuildKeyRects() {
    std::array<KeyRectPair, 128> rects{};
    for (int note = 21; note <= 108; ++note) {
        const int x = kKeyboardX + kWhiteKeyWidth * WhiteKeyIndex(note);
        KeyRectPair& r = rects[note];
        switch (KeyType(note)) {
            case 0:
                r.upper = r.lower = PanelRect(x + 5, 274, x + 10, 284);
                break;
            case 1:
                r.upper = PanelRect(x, 274, x + 4, 284);
                r.lower = PanelRect(x, 285, x + 7, 295);
                break;
            case 2:
                r.upper = PanelRect(x + 2, 274, x + 4, 284);
                r.lower = PanelRect(x, 285, x + 7, 295);
                break;
            case 3:
                r.upper = PanelRect(x + 2, 274, x + 7, 284);
                r.lower = PanelRect(x, 285, x + 7, 295);
                break;
            default:
                r.upper = r.lower = PanelRect(x, 274, x + 7, 295);
                break;
        }
    }
    return rects;
}

const std::array<KeyRectPair, 128>& AllKeyRects() {
    // Built once, on first use, and shared by KeyRects and KeyAt.
    static const std::array<KeyRectPair, 128> rects = BuildKeyRects();
    return rects;
}

}  // namespace

int WhiteKeyIndex(int note) {
    if (!InRange(note)) return -1;
    const int k = note - 21;
    // Example: note 60 gives k = 39, three octaves of 7 white keys plus offset 2 for C, so index
    // 23.
    return 7 * (k / 12) + kWhiteOffset[k % 12];
}

int WhiteKeyNote(int whiteKey) {
    if (whiteKey < 0 || whiteKey >= kWhiteKeyCount) return 0;
    // Inverse of WhiteKeyIndex: white key 23 gives 21 + 36 + 3 = 60.
    return 21 + 12 * (whiteKey / 7) + kWhiteSemitone[whiteKey % 7];
}

bool IsBlackKey(int note) {
    return InRange(note) && kBlack[(note - 21) % 12];
}

int KeyType(int note) {
    if (!InRange(note)) return -1;
    // The lowest A has no black key below it and the top C none above, so they take shapes unlike
    // the other A and C keys.
    if (note == 21) return 1;
    if (note == 108) return 4;
    switch ((note - 21) % 12) {
        case 3:
        case 8:
            return 1;  // C, F
        case 5:
        case 10:
        case 0:
            return 2;  // D, G, A
        case 7:
        case 2:
            return 3;  // E, B
        default:
            return 0;  // black
    }
}

int KeyOverlayX(int note) {
    const int w = WhiteKeyIndex(note);
    if (w < 0) return -1;
    return kKeyboardX + kWhiteKeyWidth * w + (IsBlackKey(note) ? 5 : 0);
}

int KeyOverlayImage(int note, KeyMark mark) {
    // By KeyType: black, C/F, D/G/A, E/B, top key.
    static constexpr int kFirst[5] = {skin::kKeyOverlayBlack, skin::kKeyOverlayCF,
                                      skin::kKeyOverlayDGA, skin::kKeyOverlayEB,
                                      skin::kKeyOverlayTop};
    const int type = KeyType(note);
    if (type < 0) return 0;
    // A type's three marks are the consecutive images starting at that type's first one.
    return kFirst[type] + static_cast<int>(mark);
}

KeyRectPair KeyRects(int note) {
    return InRange(note) ? AllKeyRects()[note] : KeyRectPair{};
}

int KeyAt(QPoint p) {
    if (!KeyboardRect.contains(p)) return 0;
    for (int note = 21; note <= 108; ++note) {
        const KeyRectPair& r = AllKeyRects()[note];
        if (r.upper.contains(p) || r.lower.contains(p)) return note;
    }
    return 0;
}

RangeMarkers RangeMarkerRects(int low, int high) {
    // Both markers are 14 pixels wide: low 0 and high 51 place them at x 95..108 and 561..574.
    return {PanelRect(95 + 9 * low, 255, 109 + 9 * low, 264),
            PanelRect(102 + 9 * high, 255, 116 + 9 * high, 264)};
}

}  // namespace svt
