// Pitch and level measurements of rendered sound, for tests.
#pragma once

#include <cstddef>

namespace svt {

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

}  // namespace svt
