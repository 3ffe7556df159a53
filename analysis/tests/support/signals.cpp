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

std::vector<Partial> Harmonics(double f0, double amplitude, int first, int maxCount) {
    std::vector<Partial> out;
    for (int n = first; n <= maxCount && n * f0 < 20000.0; ++n)
        out.push_back({n * f0, amplitude / n, 0.0});
    return out;
}

std::vector<Partial> Pluck(double f0, double amplitude, double baseDecay, int maxCount) {
    std::vector<Partial> out;
    for (int n = 1; n <= maxCount && n * f0 < 20000.0; ++n)
        out.push_back({n * f0, amplitude / n, baseDecay * n});
    return out;
}

std::vector<Partial> StretchedString(double f0, double B, double amplitude, int maxCount) {
    std::vector<Partial> out;
    for (int n = 1; n <= maxCount; ++n) {
        const double hz = n * f0 * std::sqrt(1.0 + B * n * n);
        if (hz >= 20000.0) break;
        out.push_back({hz, amplitude / n, 0.0});
    }
    return out;
}

std::vector<int16_t> Render(const std::vector<Partial>& partials, size_t samples, size_t silence,
                            double noiseRms, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    std::normal_distribution<double> noise(0.0, noiseRms > 0.0 ? noiseRms : 1.0);

    // Each partial is a rotating phasor (with its decay folded into the
    // step), renormalised now and then against rounding drift.
    std::vector<std::complex<double>> state, step;
    for (const Partial& p : partials) {
        state.push_back(std::polar(p.amplitude, phase(rng)));
        step.push_back(
            std::polar(std::exp(-p.decay / 44100.0), 2.0 * std::numbers::pi * p.hz / 44100.0));
    }
    std::vector<int16_t> out(silence + samples);
    for (size_t i = 0; i < out.size(); ++i) {
        double x = noiseRms > 0.0 ? noise(rng) : 0.0;
        if (i >= silence) {
            const size_t t = i - silence;
            for (size_t k = 0; k < state.size(); ++k) {
                x += state[k].imag();
                state[k] *= step[k];
                if (t % 4096 == 4095) {
                    const Partial& p = partials[k];
                    const double exact = p.amplitude * std::exp(-p.decay * (t + 1) / 44100.0);
                    state[k] *= exact / std::abs(state[k]);
                }
            }
        }
        out[i] =
            static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 32767.0 / 32768.0) * 32768.0));
    }
    return out;
}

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

double NoteHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

double Cents(double hz, double reference) {
    return 1200.0 * std::log2(hz / reference);
}

}  // namespace svt::test
