// Configuration and noise-print traffic from the owner's thread while blocks
// flow on another; run under ThreadSanitizer and AddressSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "analysis/PitchAnalyzer.h"
#include "testsupport/FakeCaptureEngine.h"
#include "testsupport/Signals.h"

namespace svt {
namespace {

class CountingListener : public AnalysisListener {
  public:
    CountingListener() { current = this; }
    ~CountingListener() override { current = nullptr; }
    ResultHook GetResultHook() override { return &CountingListener::Hook; }
    void OnAnalysisStopped() override { stops.fetch_add(1); }
    void OnNoisePrintCaptured(const double* a, const double* b) override {
        // Read every value: a print handed over half-written would show here
        // under the sanitizers.
        double sum = 0;
        for (const double* p : {a, b})
            if (p)
                for (int i = 0; i < 2048; ++i) sum += p[i];
        if (std::isfinite(sum)) prints.fetch_add(1);
    }
    void OnAnalysisError(int32_t) override { errors.fetch_add(1); }

    // Runs on the thread that pushes blocks.
    static void Hook(AnalysisResult* r) {
        CountingListener* self = current.load();
        if (!self) return;
        if (!(r->frequency >= 0.0) || !std::isfinite(r->frequency)) self->badResults.fetch_add(1);
        self->blocks.fetch_add(1);
    }

    static inline std::atomic<CountingListener*> current{nullptr};
    std::atomic<int> blocks{0}, badResults{0}, prints{0}, stops{0}, errors{0};
};

// Owner's thread: every configuration operation in turn.
void Reconfigure(PitchAnalyzer& a, int i) {
    std::vector<double> print(2048, 0.01 * (i % 7));
    // Some prints have a hum-like line, whose removal from the samples
    // then runs on the capture thread.
    if (i % 8 == 0) print[36] = 3.0, print[37] = 6.0, print[38] = 3.0;
    a.SetInstrumentMode(i % 3, 0.0005 * (i % 6));  // includes refused values
    a.SetNoteRange(21 + i % 30, 80 + i % 29);
    a.SetReferenceNote(40 + i % 60);
    a.SetNoiseReduction(i % 2 == 0, i % 4 == 0 ? print.data() : nullptr, print.data());
    if (i % 5 == 0) a.CaptureNoisePrint();
    std::vector<double> copy(2048);
    a.GetNoisePrint(copy.data());
}

TEST(PitchAnalyzerStress, ConfigurationChangesWhileBlocksFlow) {
    CountingListener listener;
    auto a = PitchAnalyzer::Create(&listener, {});
    ASSERT_TRUE(a);
    const auto tone = test::HarmonicTone(196, 0.4, 8, 1.0, 2048 * 32);
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int round = 0; round < 12; ++round)
            a->PushSamples(tone.data(), static_cast<uint32_t>(tone.size()));
        done = true;
    });
    int i = 0;
    while (!done) Reconfigure(*a, i++);
    feeder.join();
    EXPECT_EQ(listener.blocks.load(), 12 * 32);
    EXPECT_EQ(listener.badResults.load(), 0);
    EXPECT_GT(i, 0);
}

TEST(PitchAnalyzerStress, LiveStartStopWithAThreadedEngine) {
    CountingListener listener;
    test::FakeCaptureEngine::Control capture;
    capture.frequency = 330.0;
    capture.harmonics = 6;
    capture.peak = 0.4 * 32767;
    auto a = PitchAnalyzer::Create(
        &listener, [&capture] { return std::make_unique<test::FakeCaptureEngine>(capture); });
    ASSERT_TRUE(a);
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(a->Start(0, 69, round % 3, 0.0003, round % 2, nullptr, nullptr, 21, 108), 0);
        const int target = listener.blocks.load() + 4;
        for (int i = 0; listener.blocks.load() < target; ++i) Reconfigure(*a, i);
        a->Stop();
    }
    // Destroying while the last run's thread may still be ending.
    a->Start(0, 69, General, 0.0, false, nullptr, nullptr, 21, 108);
    a.reset();
    EXPECT_EQ(listener.badResults.load(), 0);
    EXPECT_GE(listener.stops.load(), 20);
}

TEST(PitchAnalyzerStress, AnalyzersOnSeveralThreadsShareTheTransformPlans) {
    // Low notes take the DFT correlation, whose plans are made on first use;
    // several threads may ask for them at once.
    std::vector<std::thread> threads;
    std::atomic<int> blocks{0};
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t, &blocks] {
            auto a = PitchAnalyzer::Create(nullptr, {});
            a->SetInstrumentMode(t % 3, 0.0004);
            const auto tone = test::HarmonicTone(27.5 + 10 * t, 0.4, 10, 1.0, 2048 * 8);
            a->PushSamples(tone.data(), static_cast<uint32_t>(tone.size()));
            blocks += static_cast<int>(a->Spectrum()->GetBlockCount());
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(blocks.load(), 3 * 8);
}

}  // namespace
}  // namespace svt
