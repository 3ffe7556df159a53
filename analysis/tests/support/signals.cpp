/*
 * Runs the real PitchAnalyzer offline. The listener gives the analyzer a plain-function result
 * hook, which appends each result's frequency to the vector Collect last named, and AnalyzeOffline
 * sets that vector around a single PushSamples call.
 */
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

// It is a global because the result hook is a plain function pointer and cannot carry the
// listener; null means results are dropped.
std::vector<double>* gFrequencies = nullptr;  // the running offline analysis

void CollectResult(AnalysisResult* result) {
    if (gFrequencies) gFrequencies->push_back(result->frequency);
}

}  // namespace

ResultHook CollectingListener::GetResultHook() {
    return &CollectResult;
}

void CollectingListener::OnNoisePrintCaptured(const double* channel0, const double* channel1) {
    // Copies kSpectrumSize values per channel; a null channel leaves its earlier print unchanged.
    if (channel0) print0.assign(channel0, channel0 + PitchAnalyzer::kSpectrumSize);
    if (channel1) print1.assign(channel1, channel1 + PitchAnalyzer::kSpectrumSize);
}

void CollectingListener::OnAnalysisError(int32_t code) {
    throw std::runtime_error("analysis error " + std::to_string(code));
}

void CollectingListener::Collect(std::vector<double>* target) {
    gFrequencies = target;
}

std::vector<double> AnalyzeOffline(const std::vector<int16_t>& samples, const RunConfig& config) {
    CollectingListener listener;
    std::unique_ptr<PitchAnalyzer> analyzer = PitchAnalyzer::Create(&listener, {});
    if (!analyzer) throw std::runtime_error("no analyzer");
    // The piano mode sets its own bounds, so the range goes first.
    analyzer->SetNoteRange(config.lowestNote, config.highestNote);
    analyzer->SetInstrumentMode(config.mode, config.inharmonicity);
    std::vector<double> frequencies;
    CollectingListener::Collect(&frequencies);
    analyzer->PushSamples(samples.data(), static_cast<uint32_t>(samples.size()));
    // Cleared so that later results are not appended to the local vector after it is returned.
    CollectingListener::Collect(nullptr);
    return frequencies;
}

}  // namespace svt::test
