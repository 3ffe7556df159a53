// Time per 2048-sample block of our analysis (spectra, merge, detector) and
// of aubio's yinfft on the very same blocks, in one run, so the accuracy
// bench can state their ratio on the machine it runs on.
//   build/release/bench/svt_peer_speed_bench --benchmark_format=json
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analysis/PitchAnalyzer.h"

namespace {

constexpr uint32_t kBlock = svt::PitchAnalyzer::kBlockSize;
constexpr int kBlocks = 64;

// A3 with eight harmonics and a little noise, as 16-bit samples.
std::vector<int16_t> Blocks() {
    std::vector<int16_t> out(size_t{kBlocks} * kBlock);
    uint32_t seed = 1;
    for (size_t i = 0; i < out.size(); ++i) {
        double v = 0.0;
        for (int n = 1; n <= 8; ++n)
            v += std::sin(2 * std::numbers::pi * 220.0 * n * i / 44100) / n;
        seed = seed * 1664525u + 1013904223u;
        v = 0.25 * v + 0.003 * ((seed >> 16) / 32768.0 - 1.0);
        out[i] = static_cast<int16_t>(std::lround(32767 * v));
    }
    return out;
}

void Ours(benchmark::State& state) {
    const std::vector<int16_t> samples = Blocks();
    auto analyzer = svt::PitchAnalyzer::Create(nullptr, {});
    size_t block = 0;
    for (auto _ : state) {
        analyzer->PushSamples(samples.data() + block * kBlock, kBlock);
        block = (block + 1) % kBlocks;
    }
}
BENCHMARK(Ours)->Unit(benchmark::kMicrosecond);

void AubioYinFft(benchmark::State& state) {
    const std::vector<int16_t> samples = Blocks();
    std::vector<float> floats(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) floats[i] = samples[i] / 32768.0f;
    aubio_pitch_t* pitch = new_aubio_pitch("yinfft", kBlock, kBlock, 44100);
    fvec_t* in = new_fvec(kBlock);
    fvec_t* out = new_fvec(1);
    size_t block = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kBlock; ++i) in->data[i] = floats[block * kBlock + i];
        aubio_pitch_do(pitch, in, out);
        benchmark::DoNotOptimize(out->data[0]);
        block = (block + 1) % kBlocks;
    }
    del_fvec(out);
    del_fvec(in);
    del_aubio_pitch(pitch);
}
BENCHMARK(AubioYinFft)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
