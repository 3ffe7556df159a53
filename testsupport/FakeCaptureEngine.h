// A capture engine for tests: no device. Blocks come from a thread of its own
// that plays a steady tone as fast as the block hook lets it, or, when the
// thread is switched off, only from the test through Deliver. It keeps the
// engine's protocol: Stop reports OnStop on the caller's thread and the
// thread reports OnStop again as it ends; Close while running reports -14; a
// read failure can be injected (-12, then the thread ends on its own).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "audio/CaptureEngine.h"

namespace svt::test {

class FakeCaptureEngine final : public CaptureEngine {
  public:
    // What the engines made from it do and have done. It outlives them, so a
    // test keeps one across the engines an analyzer's restarts create. The
    // plain fields are set before the engine starts; the atomic ones may be
    // read and changed from any thread while it runs.
    struct Control {
        int32_t initResult = 0;
        int32_t startResult = 0;
        bool threaded = true;  // false: Start starts no thread
        // The tone: harmonics 1..harmonics of `frequency` with amplitudes
        // 1/n, scaled so their peaks add up to `peak` (full scale 32767).
        std::atomic<double> frequency{440.0};
        int harmonics = 1;
        double peak = 12000.0;
        std::atomic<bool> failNextRead{false};
        // Time each block takes to arrive, so a stop can catch the thread
        // mid-block.
        std::atomic<int> blockDelayMs{0};
        // Blocks each start delivers before the engine falls silent (-1: no
        // end), and how many have gone through the hook, so a test can wait
        // for a state that does not depend on timing.
        std::atomic<int> blockLimit{-1};
        std::atomic<int> delivered{0};
        // Start calls, and Stop calls that stopped a running engine.
        std::atomic<int> starts{0};
        std::atomic<int> stops{0};
    };

    explicit FakeCaptureEngine(Control& control) : control_(control) {}
    ~FakeCaptureEngine() override;
    FakeCaptureEngine(const FakeCaptureEngine&) = delete;
    FakeCaptureEngine& operator=(const FakeCaptureEngine&) = delete;

    // Owner's thread. Start joins the thread of the previous start first.
    int32_t Init(CaptureSink* sink, uint32_t framesPerBlock) override;
    int32_t Close() override;
    int32_t Start() override;
    // Owner's thread, or the capture thread through the sink's OnStop.
    int32_t Stop() override;

    // Test thread: hands samples to the hook obtained at Init.
    void Deliver(const int16_t* samples, uint32_t count) const;

    CaptureSink* Sink() const { return sink_; }
    uint32_t FramesPerBlock() const { return frames_; }

  private:
    void Join();
    void Run();  // the capture thread

    Control& control_;
    CaptureSink* sink_ = nullptr;
    BlockHook hook_ = nullptr;
    uint32_t frames_ = 2048;
    std::atomic<bool> running_{false};
    std::thread thread_;
    uint64_t position_ = 0;  // samples played so far, kept across restarts
};

}  // namespace svt::test
