// The equal-tempered scale that ties frequency (Hz), position in the 11025 Hz
// spectrum (bins) and note number (MIDI keys, 21 = A0 .. 108 = C8) together.
#pragma once

#include <cmath>

namespace svt {

inline constexpr double kA0Frequency = 27.5;
inline constexpr int kA0Note = 21;
inline constexpr int kLowestNote = 21;
inline constexpr int kHighestNote = 108;
inline constexpr double kBinWidth = 11025.0 / 2048.0;      // 5.38330078125 Hz
inline constexpr double kBinsPerHz = 2048.0 / 11025.0;     // 0.18575963718820862
inline constexpr double kA0Bin = 27.5 * 2048.0 / 11025.0;  // 5.108390022675737
inline constexpr double kSemitone = 1.0 / 12.0;

inline double BinToHz(double bin) {
    return bin * kBinWidth;
}
inline double HzToBin(double hz) {
    return hz * kBinsPerHz;
}

// Fractional note of spectrum position x for a spectrum of `size` points at `rate`.
inline double BinToNote(double x, double rate, double size) {
    return 21.0 + 12.0 * std::log2(x * rate / size * 0.03636363636363636);
}

// Bin (11025 Hz, 2048 points) of a fractional note.
inline double NoteToBin(double note) {
    return kA0Bin * std::exp2((note - 21.0) / 12.0);
}

inline bool IsValidNote(int note) {
    return note >= kLowestNote && note <= kHighestNote;
}

inline int RoundHalfUp(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

}  // namespace svt
