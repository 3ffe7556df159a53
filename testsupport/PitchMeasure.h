// Pitch and level measurements of test signals, independent of the analysis
// engine so that each module can be checked on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace svt::test {

// Frequency of a clean sine from the median interval between its rising zero
// crossings, interpolated between samples: precise to a few hundredths of a
// hertz, and not thrown by an occasional phase jump or noisy crossing. 0 when
// fewer than two rising crossings are found. For tones with strong
// harmonics, use MeasurePitch.
double MeasureFrequency(const std::vector<int16_t>& samples, double sampleRate = 44100.0);

// Fundamental frequency of a steady periodic signal in Hz (0 when none is
// found between minHz and maxHz): the first clear dip of the cumulative mean
// normalised difference function, refined by a parabola through its three
// lowest points.
double MeasurePitch(const float* samples, size_t count, double rate, double minHz, double maxHz);

// Amplitude of the component at `hz` (a Hann-windowed single-frequency DFT,
// scaled so that a sine of amplitude A gives A).
double ToneAmplitude(const float* samples, size_t count, double rate, double hz);

// Deviation of `hz` from `reference` in cents.
double Cents(double hz, double reference);

}  // namespace svt::test
