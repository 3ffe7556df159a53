// Reading a long sound file: the time to the first block and the largest
// heap the reader holds, which must not grow with the file. The file is ten
// minutes of 48 kHz stereo (110 MB), converted to 44100 Hz mono as it is read.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "audio/SoundFileStream.h"

namespace {

std::atomic<long long> gLive{0}, gPeak{0};

void Count(long long bytes) {
    const long long now = gLive.fetch_add(bytes) + bytes;
    long long peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

// Each block carries its size in front, so that delete can count it off.
void* operator new(std::size_t size) {
    auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!p) throw std::bad_alloc();
    *p = size;
    Count(static_cast<long long>(size));
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* block) noexcept {
    if (!block) return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(block) - sizeof(std::max_align_t));
    Count(-static_cast<long long>(*p));
    std::free(p);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

const std::string& LongFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "svt-bench-long.wav").string();
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
        std::vector<short> second(2 * 48000);
        for (int s = 0; s < 600; ++s) {
            for (int i = 0; i < 48000; ++i) {
                const double t = (s * 48000.0 + i) / 48000.0;
                second[2 * i] = second[2 * i + 1] =
                    static_cast<short>(8000 * std::sin(2 * std::numbers::pi * 440.0 * t));
            }
            sf_writef_short(f, second.data(), 48000);
        }
        sf_close(f);
        return p;
    }();
    return path;
}

// Open and the first 2048-sample block.
void BM_FirstBlockOfALongFile(benchmark::State& state) {
    const std::string& path = LongFile();
    std::vector<int16_t> block(2048);
    gPeak = gLive.load();
    const long long before = gLive.load();
    for (auto _ : state) {
        std::string error;
        auto stream = svt::SoundFileStream::Open(path, &error);
        if (!stream || stream->Read(block.data(), block.size()) != block.size()) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(gPeak.load() - before);
}
BENCHMARK(BM_FirstBlockOfALongFile)->Unit(benchmark::kMillisecond);

// The whole file, block by block: the heap stays that of one block's work.
void BM_WholeLongFile(benchmark::State& state) {
    const std::string& path = LongFile();
    std::vector<int16_t> block(2048);
    gPeak = gLive.load();
    const long long before = gLive.load();
    long long samples = 0;
    for (auto _ : state) {
        std::string error;
        auto stream = svt::SoundFileStream::Open(path, &error);
        if (!stream) {
            state.SkipWithError(error.c_str());
            break;
        }
        while (const size_t n = stream->Read(block.data(), block.size())) samples += n;
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(gPeak.load() - before);
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeLongFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(std::filesystem::temp_directory_path() / "svt-bench-long.wav");
    return 0;
}
