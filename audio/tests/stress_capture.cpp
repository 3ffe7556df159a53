// Start/stop/close cycles with live data flowing, run under the sanitizers:
// no race, no use after release, no hang, only whole blocks delivered.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/BackendCaptureEngine.h"
#include "audio/CaptureChoice.h"
#include "audio/tests/support/RecordingSink.h"
#include "audio/tests/support/SimulatedBackend.h"

namespace svt {
namespace {

TEST(CaptureStress, ThousandCyclesWhileTheSimulatedCardKeepsCapturing) {
    auto backend = std::make_shared<test::SimulatedBackend>();
    CaptureDeviceTable table;
    test::RecordingSink sink;
    sink.keepSamples = false;
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        while (feeding) {
            backend->CaptureAndNotify(4096);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    // Every so often the sink stops capture from the capture thread itself,
    // racing the owner's own Stop.
    std::atomic<BackendCaptureEngine*> current{nullptr};
    std::atomic<int> hookCalls{0};
    sink.onBlock = [&](const int16_t*, uint32_t) {
        if (++hookCalls % 7 == 0) {
            if (BackendCaptureEngine* e = current.load()) e->Stop();
        }
    };

    for (int cycle = 0; cycle < 1000; ++cycle) {
        auto engine = std::make_unique<BackendCaptureEngine>(backend, table);
        ASSERT_EQ(engine->Init(&sink, 2048), 0);
        current = engine.get();
        ASSERT_EQ(engine->Start(), 0);
        if (cycle % 10 == 0)
            sink.WaitForSamples(sink.SampleCount() + 2048, std::chrono::milliseconds(200));
        engine->Stop();
        ASSERT_EQ(engine->Close(), 0);
        current = nullptr;
        EXPECT_TRUE(backend->BufferReleased());
    }
    feeding = false;
    feeder.join();

    EXPECT_GT(hookCalls.load(), 0);
    for (uint32_t count : sink.Calls()) ASSERT_EQ(count % 2048, 0u);
    // Each cycle: one effective Stop (the owner's or the hook's) and the
    // thread's own final OnStop.
    EXPECT_EQ(sink.OwnerStops() + sink.ThreadStops(), 2 * 1000);
    EXPECT_GE(sink.ThreadStops(), 1000);
    EXPECT_FALSE(CaptureThreadAlive());
}

TEST(CaptureStress, ThousandStartStopCyclesOnAPacedTone) {
    CaptureChoice choice;
    choice.kind = CaptureChoice::Kind::Tone;
    choice.toneHz = 220.0;
    std::string error;
    auto backend = MakeCaptureBackend(choice, &error);
    ASSERT_NE(backend, nullptr) << error;
    CaptureDeviceTable table;
    test::RecordingSink sink;
    sink.keepSamples = false;
    BackendCaptureEngine engine(backend, table);
    ASSERT_EQ(engine.Init(&sink, 2048), 0);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(engine.Start(), 0);
        if (cycle % 100 == 0) {
            ASSERT_TRUE(sink.WaitForSamples(sink.SampleCount() + 2048));
        }
        engine.Stop();
        if (cycle % 250 == 0) {
            EXPECT_EQ(engine.Close(), 0);
            ASSERT_EQ(engine.Init(&sink, 2048), 0);
        }
    }
    EXPECT_EQ(engine.Close(), 0);
    for (uint32_t count : sink.Calls()) ASSERT_EQ(count % 2048, 0u);
    EXPECT_EQ(sink.Starts(), 1000);
    EXPECT_EQ(sink.OwnerStops(), 1000);
}

}  // namespace
}  // namespace svt
