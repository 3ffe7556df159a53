// Where a note goes on the stave: clef with hysteresis, the stave image of
// the note under that clef, and the octave mark when it had to be shifted.
#pragma once

#include "display/SessionTypes.h"

namespace svt {

enum class Clef : int { Bass = 1, Treble = 2 };

// The clef after showing `note`: bass switches to treble at or above the
// note of white key `clefBoundHigh`; treble switches to bass below the note
// of white key `clefBoundLow`; in between the clef stays.
Clef NextClef(Clef current, int note, int clefBoundLow, int clefBoundHigh);

struct StavePlacement {
    int staffImageIndex = 0;  // 0 empty staff, 1..17 natural, 18..34 flat, 35..51 sharp
    int octaveMarkImage = 0;  // 387 15va, 388 15va bassa, 389 8va, 390 8va bassa, 0 none
    bool markAbove = false;   // 15va/8va go above the staff, the bassa forms below
};

StavePlacement PlaceOnStave(int note, Clef clef, HalfNoteStyle style);

// Skin image of a stave index (449 empty, 427..443 natural, 393..409 flat, 410..426 sharp).
int StaffImage(int staffImageIndex);

}  // namespace svt
