// An offline run of the real PitchAnalyzer over test signals; the signals
// themselves and the pitch measurements come from the test-support library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/AnalysisTypes.h"
#include "analysis/PitchAnalyzer.h"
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

// The listener of an offline run: the frequency of every block pushed while
// a list is given to Collect, and the noise prints captured. An analysis
// error throws. One offline run at a time (the result hook is a plain
// function).
class CollectingListener : public AnalysisListener {
  public:
    ResultHook GetResultHook() override;
    void OnAnalysisStopped() override {}
    void OnNoisePrintCaptured(const double* channel0, const double* channel1) override;
    void OnAnalysisError(int32_t code) override;

    // The frequencies of the blocks pushed from now on go to `target`
    // (null: nowhere).
    static void Collect(std::vector<double>* target);

    std::vector<double> print0, print1;
};

// Pushes the samples through a PitchAnalyzer without capture engine, block by
// block, and returns the detected frequency of every block (Hz, 0 = none).
std::vector<double> AnalyzeOffline(const std::vector<int16_t>& samples, const RunConfig& config);

}  // namespace svt::test
