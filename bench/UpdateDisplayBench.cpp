// Cost of one full display refresh (spectrum view with the harmonics grid,
// Chromatic mode, a pitch shown) and the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <new>

#include "display/ResourceSkinImages.h"
#include "testsupport/FakeCaptureEngine.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"
#include "tuner/tests/support/RecordingMidiOut.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace svt {
namespace {

void BM_UpdateDisplaySpectrumWithGrid(benchmark::State& state) {
    QTemporaryDir dir;
    ProfileStore store(dir.filePath("bench.ini"));
    test::FakeTunerHost host;
    ResourceSkinImages skin;
    test::FakeCaptureEngine::Control tone;
    tone.frequency = 110.0;

    TunerView::Parts parts;
    parts.host = &host;
    parts.store = &store;
    parts.images = &skin;
    parts.engineFactory = [&] { return std::make_unique<test::FakeCaptureEngine>(tone); };
    parts.midiOut = std::make_unique<RecordingMidiOut>();
    TunerView view(std::move(parts));
    view.OnCreate();
    view.SetViewMode(ViewMode::Spectrum);
    view.SetInstrument(Piano);
    view.OnTuneChromatic();
    // Show a few results; the capture thread then waits for the next
    // hand-off, so the shown result holds still while the loop redraws.
    host.RunUntil([&] { return host.pitchStamps >= 5; });

    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        view.UpdateDisplay();
        allocations += gAllocations.load() - before;
    }
    state.counters["allocations_per_refresh"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    view.OnTuneOff();
    host.RunPending();
    view.OnDestroy();
    host.DropPending();
}
BENCHMARK(BM_UpdateDisplaySpectrumWithGrid)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace svt

BENCHMARK_MAIN();
