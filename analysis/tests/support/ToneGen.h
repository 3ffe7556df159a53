// Test signals as 16-bit samples at 44100 Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace svt::test {

// Sum of harmonics n = 1..count of `hz` with amplitudes amplitude / n^rolloff
// (rolloff 0 with count 1 is a pure sine), `samples` long.
std::vector<int16_t> HarmonicTone(double hz, double amplitude, int count, double rolloff,
                                  size_t samples);
inline std::vector<int16_t> Sine(double hz, double amplitude, size_t samples) {
    return HarmonicTone(hz, amplitude, 1, 0.0, samples);
}

}  // namespace svt::test
