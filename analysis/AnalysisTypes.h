// Shared enumerations and the per-block result record of the analysis engine.
#pragma once

#include <cstdint>

namespace svt {

enum InstrumentMode : int32_t { General = 0, Guitar = 1, Piano = 2 };

// The piano's string inharmonicity coefficient B: partial n sounds at
// n f0 (1 + B n^2), so B is about half the coefficient of the law
// n f0 sqrt(1 + B n^2). The user sets it in steps (stored as a step count);
// the default suits a mid-size piano.
inline constexpr double kDefaultInharmonicity = 0.00025;
inline constexpr double kInharmonicityStep = 2.5e-05;
inline constexpr double kMaxInharmonicity = 0.0025;

// Error codes of the analysis driver (the capture engine's are -1..-14).
enum AnalysisError : int32_t {
    kAnalysisBufferError = -15,    // analyser or channel missing at construction
    kAnalysisStartError = -16,     // Start without engine or analyser
    kAnalysisBadStartParam = -17,  // Start with a bad parameter
    kAnalysisBadNote = -18,        // SetReferenceNote, SetNoteRange
    kAnalysisBadInstrument = -19,  // SetInstrumentMode
};

// The record of one analysed block. The pointers lead into the spectrum
// analyser's 16-block history and stay valid while the result hook runs.
struct AnalysisResult {
    double frequency = 0.0;                 // Hz, 0 when the block has no pitch
    double level = 0.0;                     // dB-like level of channel 0's newest frame
    const double* logSpectrum = nullptr;    // 2048 natural-log magnitudes (11025 Hz)
    const double* cleanSpectrum = nullptr;  // the same, noise-reduced
    const double* samples = nullptr;        // newest 2048 samples at 44100 Hz, -1..1
    int32_t spectrumLength = 0;             // 2048
    int32_t sampleCount = 0;                // 2048
    uint32_t blockCount = 0;
};

}  // namespace svt
