// An offline run of the real PitchAnalyzer over test signals; the signals
// themselves and the pitch measurements come from the test-support library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/AnalysisTypes.h"
#include "testsupport/PitchMeasure.h"
#include "testsupport/Signals.h"

namespace svt::test {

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

}  // namespace svt::test
