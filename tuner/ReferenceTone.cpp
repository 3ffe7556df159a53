/*
 * Sends the reference tone as packed MIDI short messages. StartTone sets the program and the bend
 * sensitivity, strikes the note and bends it; PitchBend retunes the held note; ChangeNote swaps
 * notes; EndTone releases the note and closes the output.
 */
#include "tuner/ReferenceTone.h"

#include <cmath>

namespace svt {

namespace {

// MIDI data bytes carry seven bits; notes outside 0..127 are held at the ends.
uint8_t DataByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 127 ? 127 : v); }

}  // namespace

int32_t PitchBendValue(double calibration) {
    if (std::isnan(calibration)) return kBendCentre;
    // Adding 0.5 before the floor rounds halves upward: a calibration of 0.5 semitone gives
    // floor(341.33 + 0.5) = 341, so the value is 8533.
    const double bend = std::floor(calibration * (kBendCentre / double(kBendRangeSemitones)) + 0.5);
    const double value = kBendCentre + bend;
    if (value < 0) return 0;
    if (value > 16383) return 16383;
    return static_cast<int32_t>(value);
}

void StartTone(MidiOut& out, int note, double calibration) {
    out.ShortMsg(PackShortMsg(kProgramChange, kOboeProgram, 0));
    out.ShortMsg(PackShortMsg(kControlChange, 101, 0));  // registered parameter, high byte
    out.ShortMsg(PackShortMsg(kControlChange, 100, 0));  // low byte: 0 = pitch-bend sensitivity
    // This comes before the bend so the wheel's range matches the kBendRangeSemitones that
    // PitchBendValue scales by.
    out.ShortMsg(PackShortMsg(kControlChange, 6, kBendRangeSemitones));  // data entry
    out.ShortMsg(PackShortMsg(kNoteOn, DataByte(note), kToneVelocity));
    PitchBend(out, calibration);
}

void PitchBend(MidiOut& out, double calibration) {
    const int32_t v = PitchBendValue(calibration);
    // The 14-bit value goes low seven bits first: 8533 is sent as 85, then 66.
    out.ShortMsg(PackShortMsg(kPitchBendChange, static_cast<uint8_t>(v % 128),
                              static_cast<uint8_t>(v / 128)));
}

void ChangeNote(MidiOut& out, int oldNote, int newNote) {
    out.ShortMsg(PackShortMsg(kNoteOff, DataByte(oldNote), kChangeOffVelocity));
    out.ShortMsg(PackShortMsg(kNoteOn, DataByte(newNote), kToneVelocity));
}

void EndTone(MidiOut& out, int note) {
    out.ShortMsg(PackShortMsg(kNoteOff, DataByte(note), kEndOffVelocity));
    out.Close();
}

}  // namespace svt
