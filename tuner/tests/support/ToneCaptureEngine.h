// A capture engine for tests that produces a steady tone as fast as the
// result hand-off lets it, with the engine's thread protocol: Stop signals
// and reports OnStop; the thread reports OnStop again as it ends; a read
// failure can be injected (-12, then the thread ends on its own).
#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/CaptureEngine.h"

namespace svt::testing {

class ToneCaptureEngine final : public CaptureEngine {
  public:
    struct Control {
        std::atomic<double> frequency{440.0};
        std::atomic<bool> failNextRead{false};
        std::atomic<int> starts{0};
        // Time each block takes to arrive, so a stop can catch the thread mid-block.
        std::atomic<int> blockDelayMs{0};
        // Blocks each start delivers before the engine falls silent (-1: no
        // end), and how many have gone through the hook, so a test can wait
        // for a state that does not depend on timing.
        std::atomic<int> blockLimit{-1};
        std::atomic<int> delivered{0};
    };
    explicit ToneCaptureEngine(Control& control) : control_(control) {}
    ~ToneCaptureEngine() override {
        Stop();
        Close();
    }

    int32_t Init(CaptureSink* sink, uint32_t frames) override {
        sink_ = sink;
        hook_ = sink ? sink->GetBlockHook() : nullptr;
        frames_ = frames;
        return 0;
    }
    int32_t Start() override {
        Join();
        running_ = 1;
        ++control_.starts;
        if (sink_) sink_->OnStart();
        thread_ = std::thread([this] { Run(); });
        return 0;
    }
    int32_t Stop() override {
        if (running_.exchange(0) == 1 && sink_) sink_->OnStop();
        return 0;
    }
    int32_t Close() override {
        if (running_) {
            if (sink_) sink_->OnError(kCaptureCloseRunning);
            return 0;
        }
        Join();
        return 0;
    }

  private:
    void Join() {
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }
    void Run() {
        std::vector<int16_t> block(frames_);
        int sent = 0;
        while (running_) {
            if (const int limit = control_.blockLimit.load(); limit >= 0 && sent >= limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (control_.failNextRead.exchange(false)) {
                if (sink_) sink_->OnError(kCaptureReadError);
                break;
            }
            const double f = control_.frequency.load();
            for (uint32_t i = 0; i < frames_; ++i, ++n_) {
                block[i] = static_cast<int16_t>(12000.0 * std::sin(2 * M_PI * f * n_ / 44100.0));
            }
            if (const int ms = control_.blockDelayMs.load(); ms > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }
            if (hook_) hook_(block.data(), frames_);
            ++sent;
            ++control_.delivered;
            std::this_thread::yield();
        }
        if (sink_) sink_->OnStop();
    }

    Control& control_;
    CaptureSink* sink_ = nullptr;
    BlockHook hook_ = nullptr;
    uint32_t frames_ = 2048;
    std::atomic<int> running_{0};
    std::thread thread_;
    uint64_t n_ = 0;
};

}  // namespace svt::testing
