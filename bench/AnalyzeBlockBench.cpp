// Time to push and analyse one 2048-sample block per instrument mode, on
// realistic tones, and its share of the 46.44 ms a block lasts.
//   build/release/bench/svt_bench --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "analysis/SpectrumAnalyzer.h"

namespace {

using svt::PitchAnalyzer;

constexpr double kRate = 44100.0;
constexpr uint32_t kBlock = PitchAnalyzer::kBlockSize;
constexpr double kBlockSeconds = kBlock / kRate;  // 46.44 ms
constexpr int kBlocksPerNote = 32;                // a new note every 1.5 s

// Deterministic low-level noise, so no block is digitally clean.
double Noise(uint32_t i) {
    uint32_t x = i * 2654435761u + 977u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x & 0xffff) / 32768.0 - 1.0;
}

// Struck or sustained tone: harmonics n = 1..count at n * f0 * (1 + B n^2),
// amplitude 1/n, decaying with `decay` per second (0: steady), restarted
// every kBlocksPerNote blocks, plus noise 40 dB down.
std::vector<int16_t> Tone(double f0, int count, double b, double decay) {
    const size_t length = static_cast<size_t>(kBlocksPerNote) * kBlock;
    std::vector<int16_t> out(length);
    for (size_t i = 0; i < length; ++i) {
        const double t = i / kRate;
        double v = 0;
        for (int n = 1; n <= count; ++n) {
            const double fn = n * f0 * (1 + b * n * n);
            if (fn < kRate / 2) v += std::sin(2 * std::numbers::pi * fn * t) / n;
        }
        const double env = std::exp(-decay * t);
        out[i] = static_cast<int16_t>(std::lround(32767 * (0.25 * env * v + 0.003 * Noise(i))));
    }
    return out;
}

void AnalyzeBlock(benchmark::State& state, int mode, std::vector<int16_t> tone) {
    auto analyzer = PitchAnalyzer::Create(nullptr, {});
    analyzer->SetInstrumentMode(mode, 0.0004);
    size_t pos = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        analyzer->PushSamples(tone.data() + pos, kBlock);
        pos = (pos + kBlock) % tone.size();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    // Percent of the block period (46.44 ms) spent per block, wall clock.
    if (state.iterations() > 0)
        state.counters["budget_%"] =
            100.0 * elapsed.count() / static_cast<double>(state.iterations()) / kBlockSeconds;
}

// A3 on a bowed or blown instrument: steady, eight harmonics.
BENCHMARK_CAPTURE(AnalyzeBlock, General_A3, svt::General, Tone(220.0, 8, 0.0, 0.0))
    ->Unit(benchmark::kMicrosecond);
// Low E string plucked every 1.5 s: onsets, tracking, the lock.
BENCHMARK_CAPTURE(AnalyzeBlock, Guitar_E2_pluck, svt::Guitar, Tone(82.41, 10, 0.0, 1.5))
    ->Unit(benchmark::kMicrosecond);
// Middle C struck every 1.5 s, partials stretched with B = 0.0004.
BENCHMARK_CAPTURE(AnalyzeBlock, Piano_C4_struck, svt::Piano, Tone(261.63, 10, 0.0004, 1.5))
    ->Unit(benchmark::kMicrosecond);
// Lowest notes, where the lag refinement correlates the most lags.
BENCHMARK_CAPTURE(AnalyzeBlock, General_A1_low, svt::General, Tone(55.0, 10, 0.0, 0.0))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AnalyzeBlock, Piano_A0_struck, svt::Piano, Tone(27.5, 12, 0.0004, 1.5))
    ->Unit(benchmark::kMicrosecond);

// The same with 50 Hz hum under the tone and the hum's noise print in use:
// the print's removal from the spectra and of its lines from the samples
// the lag refinement correlates.
void AnalyzeBlockHumPrint(benchmark::State& state, int mode, std::vector<int16_t> tone) {
    const auto hum = [](size_t i) {
        const double t = i / kRate;
        return 0.06 * std::sin(2 * std::numbers::pi * 50 * t) +
               0.02 * std::sin(2 * std::numbers::pi * 150 * t);
    };
    std::vector<int16_t> humOnly(12 * kBlock);
    for (size_t i = 0; i < humOnly.size(); ++i)
        humOnly[i] = static_cast<int16_t>(std::lround(32767 * (hum(i) + 0.003 * Noise(i))));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(
            std::clamp<long>(std::lround(tone[i] + 32767 * hum(i)), -32768, 32767));
    auto analyzer = PitchAnalyzer::Create(nullptr, {});
    analyzer->SetInstrumentMode(mode, 0.0004);
    analyzer->CaptureNoisePrint();
    analyzer->PushSamples(humOnly.data(), static_cast<uint32_t>(humOnly.size()));
    std::vector<double> print0(2048), print1(2048);
    analyzer->Spectrum()->GetNoisePrint(0, print0.data());
    analyzer->Spectrum()->GetNoisePrint(1, print1.data());
    analyzer->SetNoiseReduction(true, print0.data(), print1.data());
    size_t pos = 0;
    for (auto _ : state) {
        analyzer->PushSamples(tone.data() + pos, kBlock);
        pos = (pos + kBlock) % tone.size();
    }
}
BENCHMARK_CAPTURE(AnalyzeBlockHumPrint, General_A2, svt::General, Tone(110.0, 8, 0.0, 0.0))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AnalyzeBlockHumPrint, Piano_C4_struck, svt::Piano, Tone(261.63, 10, 0.0004, 1.5))
    ->Unit(benchmark::kMicrosecond);

// The spectrum stage alone (two windowed FFTs, logs, rings), for comparison.
void SpectrumPushBlock(benchmark::State& state) {
    auto spectrum = svt::SpectrumAnalyzer::Create(44100, kBlock, 16, 6144);
    spectrum->AddChannel(11025, 2048);
    spectrum->AddChannel(44100, 2048);
    const auto tone = Tone(220.0, 8, 0.0, 0.0);
    size_t pos = 0;
    for (auto _ : state) {
        spectrum->PushBlock(tone.data() + pos, kBlock);
        pos = (pos + kBlock) % tone.size();
    }
}
BENCHMARK(SpectrumPushBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
