// Test signals for the pitch detectors, and an offline run of the real
// PitchAnalyzer over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/AnalysisTypes.h"

namespace svt::test {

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

// A stiff string: partials f_n = n f0 sqrt(1 + B n^2), amplitude / n, below
// 20 kHz.
std::vector<Partial> StretchedString(double f0, double B, double amplitude, int maxCount = 20);

// Renders the partials (random but reproducible phases) as 16-bit samples at
// 44100 Hz after `silence` zero samples, with white noise of the given RMS
// (full scale 1.0) over the whole length.
std::vector<int16_t> Render(const std::vector<Partial>& partials, std::size_t samples,
                            std::size_t silence = 0, double noiseRms = 0.0, uint32_t seed = 1);

// Analysis settings of an offline run.
struct RunConfig {
    InstrumentMode mode = General;
    double inharmonicity = kDefaultInharmonicity;
    int lowestNote = 21;
    int highestNote = 108;
};

// Pushes the samples through a PitchAnalyzer without capture engine, block by
// block, and returns the detected frequency of every block (Hz, 0 = none).
std::vector<double> AnalyzeOffline(const std::vector<int16_t>& samples, const RunConfig& config);

// Frequency of a MIDI note at A4 = 440 Hz, and the distance in cents.
double NoteHz(double note);
double Cents(double hz, double reference);

}  // namespace svt::test
