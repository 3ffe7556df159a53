// The capture engine on the simulated backend: buffer geometry, device
// choice, block bookkeeping, the thread protocol and every failure code.
#include <gtest/gtest.h>

#include <future>
#include <numeric>

#include "audio/BackendCaptureEngine.h"
#include "audio/tests/support/RecordingSink.h"
#include "audio/tests/support/SimulatedBackend.h"

namespace svt {
namespace {

using test::RecordingSink;
using test::SimulatedBackend;
using test::SimulatedFailures;

// One block of 2048 mono frames at 2 bytes per sample.
constexpr uint32_t kBlockBytes = 4096;

class CaptureEngineTest : public ::testing::Test {
  protected:
    std::shared_ptr<SimulatedBackend> backend = std::make_shared<SimulatedBackend>();
    // Each test gets its own table, so devices recorded by one test cannot change the device
    // chosen in another.
    CaptureDeviceTable table;  // private to the test, not the process's
    RecordingSink sink;
    std::unique_ptr<BackendCaptureEngine> engine =
        std::make_unique<BackendCaptureEngine>(backend, table);

    void InitAndStart() {
        ASSERT_EQ(engine->Init(&sink, 2048), 0);
        ASSERT_EQ(engine->Start(), 0);
    }
};

// Samples count up by one from wherever delivery began.
void ExpectCounting(const std::vector<int16_t>& samples, uint16_t first) {
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(static_cast<uint16_t>(samples[i]), static_cast<uint16_t>(first + i)) << i;
    }
}

TEST_F(CaptureEngineTest, InitBuildsSixteenBlockBufferWithEndOfBlockNotifications) {
    ASSERT_EQ(engine->Init(&sink, 2048), 0);
    EXPECT_EQ(engine->BlockSize(), 4096u);
    EXPECT_EQ(engine->BufferSize(), 65536u);
    EXPECT_EQ(backend->BufferBytes(), 65536u);
    const auto positions = backend->Positions();
    ASSERT_EQ(positions.size(), 16u);
    // Each notification sits on the last byte of its block: 4095 for the first block, 65535 for
    // the sixteenth.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(positions[i].offset, (i + 1) * 4096 - 1);
    EXPECT_FALSE(backend->Started());  // capture does not run before Start

    BackendCaptureEngine other(backend, table);
    ASSERT_EQ(other.Init(&sink, 0), 0);  // zero frames means 2048
    EXPECT_EQ(other.BlockSize(), 4096u);
}

TEST_F(CaptureEngineTest, FirstDeviceWithIdentifierIsUsedNeverTheAlias) {
    backend->devices = {{"", "Default"}, {"usb-mic", "USB"}, {"line-in", "Line"}};
    ASSERT_EQ(engine->Init(&sink, 2048), 0);
    EXPECT_EQ(engine->DeviceId(), "usb-mic");
    EXPECT_EQ(backend->OpenedDevice(), "usb-mic");
    // The alias with an empty identifier is skipped and is not stored in the table, so only two
    // entries are recorded.
    EXPECT_EQ(table.Count(), 2u);
}

TEST_F(CaptureEngineTest, DeviceTableHoldsAtMostTwentyAndKeepsItsFirstEntry) {
    backend->devices.clear();
    for (int i = 0; i < 25; ++i) backend->devices.push_back({"dev" + std::to_string(i), "D"});
    ASSERT_EQ(engine->Init(&sink, 2048), 0);
    // 25 devices are offered, but the table stops at its capacity.
    EXPECT_EQ(table.Count(), CaptureDeviceTable::kCapacity);
    backend->devices = {{"late", "Late"}};
    ASSERT_EQ(engine->Close(), 0);
    ASSERT_EQ(engine->Init(&sink, 2048), 0);
    // The table outlives Close. On re-initialisation its first entry wins over the new device
    // list.
    EXPECT_EQ(engine->DeviceId(), "dev0");
}

struct InitFailureCase {
    const char* name;
    SimulatedFailures failures;
    bool noDevice;
    int32_t code;
};

// Each case builds its own backend and table, so a forced failure never reaches the fixture's
// objects.
TEST_F(CaptureEngineTest, InitFailuresReturnTheirCodes) {
    const InitFailureCase cases[] = {
        {"no device", {}, true, kCaptureNoDevice},
        {"only the default alias", {}, false, kCaptureNoDevice},
        {"device creation", {.openDevice = true}, false, kCaptureInitError},
        {"buffer creation", {.createBuffer = true}, false, kCaptureOpenError},
        {"notification setup", {.setNotifications = true}, false, kCaptureOpenError},
    };
    for (const InitFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto local = std::make_shared<SimulatedBackend>();
        if (c.noDevice) local->devices.clear();
        // This case keeps a single device with an empty identifier, which counts as no device.
        if (std::string(c.name) == "only the default alias") local->devices = {{"", "Default"}};
        local->Fail(c.failures);
        CaptureDeviceTable localTable;
        BackendCaptureEngine e(local, localTable);
        EXPECT_EQ(e.Init(&sink, 2048), c.code);
        if (c.code == kCaptureNoDevice) {
            // With no usable device, Init fails before it tries to open one.
            EXPECT_EQ(local->DevicesOpened(), 0);
        }
        EXPECT_EQ(e.Start(), kCaptureStartError);  // nothing to start
    }
}

TEST_F(CaptureEngineTest, StartFailureReturnsMinus8AndLeavesEngineStopped) {
    backend->Fail({.start = true});
    ASSERT_EQ(engine->Init(&sink, 2048), 0);
    EXPECT_EQ(engine->Start(), kCaptureStartError);
    // No start notification reaches the sink when the backend refuses to start.
    EXPECT_EQ(sink.Starts(), 0);
    EXPECT_EQ(engine->Close(), 0);  // not running
}

TEST_F(CaptureEngineTest, ReadFailuresWhileRunningReportMinus12AndEndTheThread) {
    for (SimulatedFailures f :
         {SimulatedFailures{.readCursor = true}, SimulatedFailures{.lock = true}}) {
        auto local = std::make_shared<SimulatedBackend>();
        CaptureDeviceTable localTable;
        RecordingSink localSink;
        BackendCaptureEngine e(local, localTable);
        ASSERT_EQ(e.Init(&localSink, 2048), 0);
        ASSERT_EQ(e.Start(), 0);
        // The failure is set after Start, so Init and Start succeed and only the capture thread's
        // next read fails.
        local->Fail(f);
        local->CaptureAndNotify(kBlockBytes);
        ASSERT_TRUE(localSink.WaitForError(kCaptureReadError));
        ASSERT_TRUE(localSink.WaitForThreadStops(1));
        // The thread has ended but the engine still counts as running.
        EXPECT_EQ(e.Close(), kCaptureCloseRunning);
        EXPECT_FALSE(local->BufferReleased());
        // Stop is still needed to clear the running state, and it reports one stop from the owner.
        EXPECT_EQ(e.Stop(), 0);
        EXPECT_EQ(localSink.OwnerStops(), 1);
        EXPECT_EQ(e.Close(), 0);
        EXPECT_TRUE(local->BufferReleased());
        EXPECT_FALSE(CaptureThreadAlive());
    }
}

TEST_F(CaptureEngineTest, LessThanOneBlockDeliversNothingUntilTheBlockIsWhole) {
    InitAndStart();
    backend->CaptureAndNotify(kBlockBytes - 2);
    // Waiting here makes sure the partial block was seen and not delivered, rather than merging
    // with the next two bytes.
    ASSERT_TRUE(backend->WaitForCursorReads(1));  // that wake-up has been handled
    backend->CaptureAndNotify(2);
    ASSERT_TRUE(sink.WaitForSamples(2048));
    EXPECT_EQ(sink.Calls(), std::vector<uint32_t>{2048});
    ExpectCounting(sink.Samples(), 0);
}

TEST_F(CaptureEngineTest, LateWakeUpDeliversAllWholeBlocksInOneCall) {
    InitAndStart();
    // Three blocks and 100 bytes give 6144 samples in one call. The 100 bytes stay until the
    // fourth block completes.
    backend->Capture(3 * kBlockBytes + 100);  // three blocks and a bit, one wake-up
    backend->Notify();
    ASSERT_TRUE(sink.WaitForSamples(6144));
    EXPECT_EQ(sink.Calls(), std::vector<uint32_t>{6144});
    backend->CaptureAndNotify(kBlockBytes - 100);  // the rest of the fourth block
    ASSERT_TRUE(sink.WaitForSamples(8192));
    EXPECT_EQ(sink.Calls(), (std::vector<uint32_t>{6144, 2048}));
    ExpectCounting(sink.Samples(), 0);
}

TEST_F(CaptureEngineTest, SpanWrappingPastTheEndIsDeliveredInTwoCalls) {
    InitAndStart();
    backend->CaptureAndNotify(14 * kBlockBytes);
    ASSERT_TRUE(sink.WaitForSamples(14 * 2048));
    // With 16 blocks in the buffer, the reader at block 14 gets blocks 14 and 15 up to the end,
    // then blocks 0 to 2 from the start.
    backend->CaptureAndNotify(5 * kBlockBytes);  // 2 blocks to the end, 3 from the start
    ASSERT_TRUE(sink.WaitForSamples(19 * 2048));
    EXPECT_EQ(sink.Calls(), (std::vector<uint32_t>{14 * 2048, 2 * 2048, 3 * 2048}));
    ExpectCounting(sink.Samples(), 0);
}

TEST_F(CaptureEngineTest, StopTwiceStopsOnceAndThreadReportsItsOwnStop) {
    InitAndStart();
    EXPECT_EQ(sink.Starts(), 1);
    EXPECT_EQ(engine->Stop(), 0);
    // A second Stop also returns 0 and does not report another stop to the sink.
    EXPECT_EQ(engine->Stop(), 0);
    EXPECT_EQ(sink.OwnerStops(), 1);
    EXPECT_TRUE(sink.WaitForThreadStops(1));
    EXPECT_TRUE(backend->Started());  // the buffer keeps running until Close
    EXPECT_EQ(engine->Close(), 0);
    // Stop after Close still succeeds and reports nothing new.
    EXPECT_EQ(engine->Stop(), 0);
    EXPECT_EQ(sink.OwnerStops(), 1);
}

TEST_F(CaptureEngineTest, CloseWhileRunningReportsMinus14AndKeepsCapturing) {
    InitAndStart();
    EXPECT_EQ(engine->Close(), kCaptureCloseRunning);
    // Refusing to close is also reported to the sink's error hook.
    EXPECT_EQ(sink.Errors(), std::vector<int32_t>{kCaptureCloseRunning});
    EXPECT_FALSE(backend->BufferReleased());
    backend->CaptureAndNotify(kBlockBytes);
    EXPECT_TRUE(sink.WaitForSamples(2048));
}

TEST_F(CaptureEngineTest, StartAfterStopResumesFromTheStoredOffset) {
    InitAndStart();
    backend->CaptureAndNotify(kBlockBytes);
    ASSERT_TRUE(sink.WaitForSamples(2048));
    engine->Stop();
    backend->Capture(2 * kBlockBytes);  // captured while stopped, kept in the buffer
    ASSERT_EQ(engine->Start(), 0);
    EXPECT_EQ(sink.Starts(), 2);
    backend->CaptureAndNotify(kBlockBytes);
    ASSERT_TRUE(sink.WaitForSamples(4 * 2048));
    // The two blocks captured while stopped and the new one arrive together, and the unbroken
    // count shows nothing was skipped or repeated.
    EXPECT_EQ(sink.Calls(), (std::vector<uint32_t>{2048, 3 * 2048}));
    ExpectCounting(sink.Samples(), 0);
}

// Close waits for the capture thread, however long its hook takes, before it
// releases the buffer the thread reads from.
TEST_F(CaptureEngineTest, CloseReleasesNothingWhileTheHookStillRuns) {
    std::promise<void> entered;
    std::promise<void> release;
    // entered tells the test the hook is running; released holds the hook there until the releaser
    // thread lets it go.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> bufferGoneDuringHook{false};
    bool first = true;
    sink.onBlock = [&](const int16_t*, uint32_t) {
        // Only the first block blocks, so later wake-ups cannot hang the test.
        if (!std::exchange(first, false)) return;
        entered.set_value();
        released.wait();
        // Still in the hook: the engine must not have let go of the buffer.
        bufferGoneDuringHook = backend->BufferReleased();
    };
    InitAndStart();
    backend->CaptureAndNotify(kBlockBytes);
    entered.get_future().wait();
    engine->Stop();
    std::thread releaser([&] {
        // The 1.5 s delay gives Close time to release the buffer early if it did not wait for the
        // hook.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        release.set_value();
    });
    EXPECT_EQ(engine->Close(), 0);
    releaser.join();
    EXPECT_FALSE(bufferGoneDuringHook);
    EXPECT_TRUE(backend->BufferReleased());
    EXPECT_FALSE(CaptureThreadAlive());
}

// The sink may stop and try to close from the capture thread itself (here on
// a read failure); Close cannot wait for its own thread, so it declines.
TEST_F(CaptureEngineTest, CloseOnTheCaptureThreadDeclinesWithoutDeadlock) {
    int32_t closeOnThread = 0;
    sink.onError = [&](int32_t code) {
        if (code != kCaptureReadError) return;
        engine->Stop();
        // This Close runs on the capture thread inside the hook.
        closeOnThread = engine->Close();
    };
    InitAndStart();
    backend->Fail({.readCursor = true});
    backend->CaptureAndNotify(kBlockBytes);
    ASSERT_TRUE(sink.WaitForThreadStops(2));  // the sink's Stop, then the thread's end
    EXPECT_EQ(closeOnThread, kCaptureCloseRunning);
    EXPECT_FALSE(backend->BufferReleased());
    EXPECT_EQ(engine->Close(), 0);
    EXPECT_TRUE(backend->BufferReleased());
}

TEST_F(CaptureEngineTest, DestructionStopsAndCloses) {
    InitAndStart();
    // Destroying a running engine gives one stop from the owner and one from the thread, and
    // releases the buffer.
    engine.reset();
    EXPECT_EQ(sink.OwnerStops(), 1);
    EXPECT_EQ(sink.ThreadStops(), 1);
    EXPECT_TRUE(backend->BufferReleased());
    EXPECT_FALSE(CaptureThreadAlive());
}

TEST_F(CaptureEngineTest, NoSinkMeansNoHookButCaptureStillRuns) {
    ASSERT_EQ(engine->Init(nullptr, 2048), 0);
    ASSERT_EQ(engine->Start(), 0);
    backend->CaptureAndNotify(kBlockBytes);
    EXPECT_EQ(engine->Stop(), 0);
    EXPECT_EQ(engine->Close(), 0);
    // The fixture's sink was never handed to the engine, so it records no calls.
    EXPECT_TRUE(sink.Calls().empty());
}

}  // namespace
}  // namespace svt
