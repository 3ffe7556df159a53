// Geometry of the 88-key keyboard under the signal view: white-key indices,
// key types, overlay places, hit rectangles and the range-marker rectangles.
#pragma once

#include <QPoint>
#include <QRect>

#include "display/NamedRects.h"

namespace svt {

inline constexpr int kKeyboardX = 102;
inline constexpr int kKeyboardY = 274;
inline constexpr int kWhiteKeyWidth = 9;
inline constexpr int kWhiteKeyCount = 52;

// Index 0 (A0) .. 51 (C8) of a note's white key, or of the white key below a
// black key; -1 outside 21..108.
int WhiteKeyIndex(int note);
// MIDI note of white key w (0..51), or 0 outside.
int WhiteKeyNote(int whiteKey);
bool IsBlackKey(int note);

// 0 black; 1 C, F and the lowest A; 2 D, G, A; 3 E, B; 4 the top C.
int KeyType(int note);

// Left edge of the 8 x 22 overlay of a note (y is kKeyboardY).
int KeyOverlayX(int note);

enum class KeyMark { Shaded = 0, Dot = 1, ShadedDot = 2 };
// Skin image of a note's overlay for the given mark.
int KeyOverlayImage(int note, KeyMark mark);

struct KeyRectPair {
    QRect upper;
    QRect lower;
};
// The two hit rectangles of a note (both the same for black keys and the top C).
KeyRectPair KeyRects(int note);
// The note whose hit rectangles contain p, or 0 (the gap columns between
// white keys belong to no key).
int KeyAt(QPoint p);

struct RangeMarkers {
    QRect lower;
    QRect upper;
};
RangeMarkers RangeMarkerRects(int noteRangeLow, int noteRangeHigh);

}  // namespace svt
