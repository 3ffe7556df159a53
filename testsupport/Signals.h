// Test signals as 16-bit samples at 44100 Hz: steady harmonic tones, sums of
// partials (plucked and stiff strings among them) with noise, and the
// frequencies of notes.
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

// One sinusoidal partial: frequency, peak amplitude (full scale 1.0), and an
// exponential decay rate per second (0 = steady).
struct Partial {
    double hz = 0.0;
    double amplitude = 0.0;
    double decay = 0.0;
};

// Harmonics of f0 below 20 kHz. Amplitude of harmonic n is amplitude / n
// (sawtooth-like); `first` > 1 leaves out the lower harmonics (a missing
// fundamental when first = 2).
std::vector<Partial> Harmonics(double f0, double amplitude, int first = 1, int maxCount = 40);

// A plucked string: harmonics amplitude / n that die away faster the higher
// they are (decay rate base * n per second).
std::vector<Partial> Pluck(double f0, double amplitude, double baseDecay = 1.5, int maxCount = 20);

// A stiff string: partials f_n = n f0 (1 + B n^2), the stretch the piano
// detector assumes for its B, amplitude / n, below 20 kHz.
std::vector<Partial> StretchedString(double f0, double B, double amplitude, int maxCount = 20);

// Renders the partials (random but reproducible phases) as 16-bit samples at
// 44100 Hz after `silence` zero samples, with white noise of the given RMS
// (full scale 1.0) over the whole length.
std::vector<int16_t> Render(const std::vector<Partial>& partials, std::size_t samples,
                            std::size_t silence = 0, double noiseRms = 0.0, uint32_t seed = 1);

// Frequency of a MIDI note at A4 = 440 Hz.
double NoteHz(double note);

}  // namespace svt::test
