// Pitch and level measurements of test signals, independent of the analysis
// engine so that each module can be checked on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace svt::test {

// Fundamental frequency in Hz of a steady periodic signal, a clean sine or a
// tone rich in harmonics alike, between minHz and maxHz; 0 when none is
// found. The period comes from the first clear dip of the cumulative mean
// normalised difference function, which strong harmonics do not fool. It is
// then measured precisely as the median distance between each zero crossing
// and the crossing one period later, interpolated between samples: precise
// to a few hundredths of a hertz, and not thrown by an occasional phase jump,
// a dropped stretch or a noisy crossing. The signal needs two periods of
// minHz.
double MeasurePitch(const float* samples, size_t count, double rate = 44100.0, double minHz = 20.0,
                    double maxHz = 5000.0);
double MeasurePitch(const std::vector<int16_t>& samples, double rate = 44100.0, double minHz = 20.0,
                    double maxHz = 5000.0);

// Amplitude of the component at `hz` (a Hann-windowed single-frequency DFT,
// scaled so that a sine of amplitude A gives A).
double ToneAmplitude(const float* samples, size_t count, double rate, double hz);

// Deviation of `hz` from `reference` in cents.
double Cents(double hz, double reference);

}  // namespace svt::test
