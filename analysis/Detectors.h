// The three pitch detectors (General, Guitar, Piano) with the state they keep
// between blocks: one noise-floor history per detector and the pluck tracker.
#pragma once

#include <memory>

#include "analysis/AnalysisTypes.h"

namespace svt {

class SpectrumAnalyzer;

// A consistent snapshot of the driver's configuration for one block.
struct DetectorConfig {
    InstrumentMode mode = General;
    double lowBin = 0.0;  // detection bounds, in 11025 Hz bins
    double highBin = 0.0;
    double inharmonicity = kDefaultInharmonicity;
};

// What the driver hands a detector for one block (capture thread).
struct DetectorInput {
    const double* log = nullptr;       // merged log spectrum, channel 0, 2048 bins
    const double* clean = nullptr;     // merged clean spectrum
    const double* ownClean = nullptr;  // channel 0's own clean spectrum, 1024 bins (optional)
    const double* frame = nullptr;     // channel 0's newest frame
    const double* recent = nullptr;    // newest 8192 samples at 44100 Hz
    double level = 0.0;
    const SpectrumAnalyzer* spectrum = nullptr;  // for history look-ups
};

class PitchDetectors {
  public:
    PitchDetectors();
    ~PitchDetectors();
    PitchDetectors(const PitchDetectors&) = delete;
    PitchDetectors& operator=(const PitchDetectors&) = delete;

    // Capture thread. Each returns the pitch in Hz, or 0.0 for none.
    double DetectGeneral(const DetectorInput& in, const DetectorConfig& cfg);
    double DetectGuitar(const DetectorInput& in, const DetectorConfig& cfg);
    double DetectPiano(const DetectorInput& in, const DetectorConfig& cfg);

    // Clears the shared tracking flag and count (the driver does this on
    // Start and on a change of instrument mode). Capture thread, or any
    // thread while no block is being analysed.
    void ResetTracking();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace svt
