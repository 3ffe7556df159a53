// The reference tone of Sound mode: a held General MIDI oboe on channel 1
// whose pitch follows the A4 calibration through the pitch-bend wheel, sent as
// packed short messages to any MidiOut.
#pragma once

#include <cstdint>

#include "tuner/MidiOut.h"

namespace svt {

inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kControlChange = 0xB0;
inline constexpr uint8_t kProgramChange = 0xC0;
inline constexpr uint8_t kPitchBendChange = 0xE0;

inline constexpr uint8_t kOboeProgram = 68;           // General MIDI 69, counted from 0
inline constexpr int kBendRangeSemitones = 12;        // sensitivity set by StartTone
inline constexpr int kBendCentre = 8192;
inline constexpr uint8_t kToneVelocity = 127;
inline constexpr uint8_t kChangeOffVelocity = 0;      // note off when the note changes
inline constexpr uint8_t kEndOffVelocity = 8;         // note off when Sound mode ends

// Status (with channel) and two data bytes as one word.
constexpr uint32_t PackShortMsg(uint8_t status, uint8_t data1, uint8_t data2) {
    return static_cast<uint32_t>(status) | static_cast<uint32_t>(data1) << 8 |
           static_cast<uint32_t>(data2) << 16;
}

// Wheel position 0..16383 for a calibration in semitones:
// 8192 + floor(c x 8192 / 12 + 0.5). Calibrations stay within +-6 semitones
// (4096..12288); anything beyond the wheel's reach is held at its end, and a
// value that is not a number leaves the wheel centred.
int32_t PitchBendValue(double calibration);

// Program, pitch-bend sensitivity (registered parameter 0 = 12 semitones),
// note n on at full velocity, then the bend for the calibration.
void StartTone(MidiOut& out, int note, double calibration);
// Retunes the held note without restriking it.
void PitchBend(MidiOut& out, double calibration);
// Old note off (velocity 0), new note on: the new note is always struck anew.
void ChangeNote(MidiOut& out, int oldNote, int newNote);
// Note off (velocity 8), then closes the output.
void EndTone(MidiOut& out, int note);

}  // namespace svt
