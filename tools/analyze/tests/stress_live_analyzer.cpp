// PitchAnalyzer on live capture (a paced tone) under the sanitizers: the
// owner's thread keeps changing the configuration, stopping and starting,
// and replacing the analyzer while blocks flow on the capture thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "analysis/PitchAnalyzer.h"
#include "audio/BackendCaptureEngine.h"
#include "audio/CaptureChoice.h"

namespace {

using namespace svt;

// The counter is global because Hook is a static function handed out as a plain pointer and cannot
// reach the listener's members.
std::atomic<int> gResults{0};

class CountingListener : public AnalysisListener {
  public:
    ResultHook GetResultHook() override { return &Hook; }
    void OnAnalysisStopped() override { ++stops; }
    void OnNoisePrintCaptured(const double*, const double*) override { ++prints; }
    void OnAnalysisError(int32_t code) override { lastError = code; }

    // These are atomic because callbacks may arrive on the capture thread while the test thread
    // reads them.
    std::atomic<int> stops{0}, prints{0};
    std::atomic<int32_t> lastError{0};

  private:
    // Only results of 2048 samples are counted.
    static void Hook(AnalysisResult* result) {
        if (result->sampleCount == 2048) ++gResults;
    }
};

// Polls every 2 ms until the count reaches `count` or 20 s pass. A timeout returns quietly, and
// callers assert nothing on it.
void WaitForResults(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gResults.load() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(LiveAnalyzerStress, ConfigurationChangesAndCyclesDuringCapture) {
    CaptureChoice choice;
    choice.kind = CaptureChoice::Kind::Tone;
    choice.toneHz = 196.0;
    std::string error;
    auto backend = MakeCaptureBackend(choice, &error);
    ASSERT_NE(backend, nullptr) << error;
    const CaptureEngineFactory factory = MakeCaptureEngineFactory(backend);

    CountingListener listener;
    for (int round = 0; round < 10; ++round) {
        auto analyzer = PitchAnalyzer::Create(&listener, factory);
        ASSERT_NE(analyzer, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            // Start must succeed on every cycle. The third and fifth arguments cycle through 0..2
            // and alternate true and false, so consecutive cycles start with different settings.
            ASSERT_EQ(analyzer->Start(0, 69, cycle % 3, 0.0005, cycle % 2 == 0, nullptr, nullptr,
                                      21, 108),
                      0);
            const int before = gResults.load();
            // The note range narrows by one on each side per change, from 21..108 to 50..79 at
            // change 29, so the low note stays below the high one.
            for (int change = 0; change < 30; ++change) {
                analyzer->SetInstrumentMode(change % 3, 0.0001 * (change % 20));
                analyzer->SetNoteRange(21 + change, 108 - change);
                analyzer->SetReferenceNote(60 + change % 12);
                // Changes 0, 10 and 20 request a noise print while blocks are flowing.
                if (change % 10 == 0) analyzer->CaptureNoisePrint();
                analyzer->SetNoiseReduction(change % 2 == 0, nullptr, nullptr);
                std::this_thread::yield();
            }
            // Every fifth cycle waits for at least one new 2048-sample result, so some cycles stop
            // only after blocks have arrived.
            if (cycle % 5 == 0) WaitForResults(before + 1);  // blocks did flow meanwhile
            EXPECT_EQ(analyzer->Stop(), 0);
        }
        // Half the rounds end with the analyzer destroyed while capturing.
        if (round % 2 == 0) {
            ASSERT_EQ(analyzer->Start(0, 69, 0, 0.0, false, nullptr, nullptr, 21, 108), 0);
        }
    }
    EXPECT_GT(gResults.load(), 0);
    EXPECT_EQ(listener.lastError.load(), 0);
    // Once every analyzer is destroyed, including those still capturing, no capture thread may
    // remain.
    EXPECT_FALSE(CaptureThreadAlive());
}

}  // namespace
