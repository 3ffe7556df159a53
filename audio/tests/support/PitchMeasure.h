// Measures the frequency of a clean periodic signal from the median interval
// between its rising zero crossings, interpolated between samples: precise
// to a few hundredths of a hertz, and not thrown by an occasional phase jump
// or noisy crossing. Independent of the analysis engine, so capture can be
// checked on its own.
#pragma once

#include <cstdint>
#include <vector>

namespace svt::test {

// 0 when fewer than two rising crossings are found.
double MeasureFrequency(const std::vector<int16_t>& samples, double sampleRate = 44100.0);

}  // namespace svt::test
