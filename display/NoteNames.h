// Note naming for the note panel and the stave: which letter glyph and which
// accidental a MIDI note is shown with under a half-note style.
#pragma once

#include "display/SessionTypes.h"

namespace svt {

// Glyph slot 1..7 (A, B, C, D, E, F, G) of a note; 0 outside 21..108.
int LetterIndex(int note, HalfNoteStyle style);

// Accidental slot: 0 flat, 1 none, 2 sharp. Naturals and notes outside
// 21..108 have none.
int AccidentalIndex(int note, HalfNoteStyle style);

// Octave digit 0..8 of a note (C4 = 60 is octave 4), or 9 (blank) outside 12..119.
int OctaveSlot(int note);

}  // namespace svt
