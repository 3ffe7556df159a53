#include "analysis/tests/support/signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

#include "analysis/PitchAnalyzer.h"

namespace svt::test {

namespace {

std::vector<double>* gFrequencies = nullptr;  // the running offline analysis

void CollectResult(AnalysisResult* result) {
    if (gFrequencies) gFrequencies->push_back(result->frequency);
}

class CollectingListener : public AnalysisListener {
  public:
    ResultHook GetResultHook() override { return &CollectResult; }
    void OnAnalysisStopped() override {}
    void OnNoisePrintCaptured(const double*, const double*) override {}
    void OnAnalysisError(int32_t code) override {
        throw std::runtime_error("analysis error " + std::to_string(code));
    }
};

}  // namespace

std::vector<double> AnalyzeOffline(const std::vector<int16_t>& samples, const RunConfig& config) {
    CollectingListener listener;
    std::unique_ptr<PitchAnalyzer> analyzer = PitchAnalyzer::Create(&listener, {});
    if (!analyzer) throw std::runtime_error("no analyzer");
    // The piano mode sets its own bounds, so the range goes first.
    analyzer->SetNoteRange(config.lowestNote, config.highestNote);
    analyzer->SetInstrumentMode(config.mode, config.inharmonicity);
    std::vector<double> frequencies;
    gFrequencies = &frequencies;
    analyzer->PushSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    gFrequencies = nullptr;
    return frequencies;
}

}  // namespace svt::test
