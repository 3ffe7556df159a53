// Turns the latest analysis result and the session state into what the
// display shows: note, deviation, lamps and needle (the first steps of a
// display refresh, kept free of drawing so they can be checked on their own).
#pragma once

#include "display/SessionTypes.h"

namespace svt {

// The jump filter's memory: the last accepted fractional note and whether a
// far reading has been held back once. Cleared when Chromatic or Manual starts.
struct JumpFilter {
    double lastPitch = 0.0;
    int pitchHeld = 0;
};

struct ReadingInput {
    bool hasResult = false;
    double frequency = 0.0;  // Hz, 0 or less for no pitch
    double level = 0.0;
    TuneMode mode = TuneMode::Off;
    double calibration = 0.0;      // semitones
    int currentNote = 69;          // N
    double needleDeviation = 0.0;  // D: where the needle was last drawn live
};

struct Reading {
    double frequency = 0.0;  // f, the detected frequency shown in the header (0: none)
    double note = 0.0;       // n, fractional note after calibration, folding and the jump filter
    double deviation = 0.0;  // d, semitones from the displayed note, clamped to +-0.55
    double level = 0.0;      // L
    int displayedNote = 0;   // P
    int detectedNote = 0;    // Q
    bool flatLamp = false, inTuneLamp = false, sharpLamp = false;
    bool needleLive = false;       // black needle at `deviation`; else grey at `needleDeviation`
    double needleDeviation = 0.0;  // the new D
    int currentNote = 69;          // the new N
    bool bright = true;            // glyph and accidental bright (a note is shown) or dimmed
};

Reading ComputeReading(const ReadingInput& in, JumpFilter& filter);

}  // namespace svt
