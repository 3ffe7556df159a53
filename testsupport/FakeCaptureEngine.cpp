/*
 * Stands in for a capture device in tests, driven by a shared Control record. Init caches the sink
 * and its block hook. Start reports OnStart and, when threaded, launches Run, which builds a
 * harmonic tone block by block and hands each block to the hook until running_ is cleared or an
 * injected read failure ends it.
 */
#include "testsupport/FakeCaptureEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace svt::test {

FakeCaptureEngine::~FakeCaptureEngine() {
    // Stop comes first so that running_ is false; Close then joins the thread instead of reporting
    // kCaptureCloseRunning.
    Stop();
    Close();
}

int32_t FakeCaptureEngine::Init(CaptureSink* sink, uint32_t framesPerBlock) {
    sink_ = sink;
    hook_ = sink ? sink->GetBlockHook() : nullptr;
    frames_ = framesPerBlock;
    return control_.initResult;
}

int32_t FakeCaptureEngine::Close() {
    if (running_) {
        if (sink_) sink_->OnError(kCaptureCloseRunning);
        return 0;
    }
    Join();
    return 0;
}

int32_t FakeCaptureEngine::Start() {
    ++control_.starts;
    // A failed start still counts in starts.
    if (control_.startResult != 0) return control_.startResult;
    // Assigning over a joinable std::thread terminates the program, so the previous run's thread
    // is joined first.
    Join();
    running_ = true;
    if (sink_) sink_->OnStart();
    if (control_.threaded) thread_ = std::thread([this] { Run(); });
    return 0;
}

int32_t FakeCaptureEngine::Stop() {
    // The exchange lets only the call that clears a running engine count a stop and report OnStop.
    if (running_.exchange(false)) {
        ++control_.stops;
        if (sink_) sink_->OnStop();
    }
    return 0;
}

void FakeCaptureEngine::Deliver(const int16_t* samples, uint32_t count) const {
    if (hook_) hook_(samples, count);
}

void FakeCaptureEngine::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void FakeCaptureEngine::Run() {
    const int harmonics = std::max(control_.harmonics, 1);
    double norm = 0.0;
    // Sum of 1/n. With 3 harmonics norm is 1.833, so a peak of 12000 gives a scale of about 6545,
    // and the partials' peaks add up to 12000.
    for (int n = 1; n <= harmonics; ++n) norm += 1.0 / n;
    const double scale = control_.peak / norm;

    std::vector<int16_t> block(frames_);
    int sent = 0;
    while (running_) {
        // Past the limit the thread idles instead of ending, so running_ and the stop protocol are
        // unchanged.
        if (const int limit = control_.blockLimit.load(); limit >= 0 && sent >= limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (control_.failNextRead.exchange(false)) {
            if (sink_) sink_->OnError(kCaptureReadError);
            break;
        }
        const double step = 2.0 * std::numbers::pi * control_.frequency.load() / 44100.0;
        // position_ carries on across blocks and restarts, so the tone's phase stays continuous; a
        // new frequency takes effect at the next block.
        for (uint32_t i = 0; i < frames_; ++i, ++position_) {
            double v = 0.0;
            for (int n = 1; n <= harmonics; ++n) v += std::sin(n * step * position_) / n;
            block[i] = static_cast<int16_t>(scale * v);
        }
        if (const int ms = control_.blockDelayMs.load(); ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (hook_) hook_(block.data(), frames_);
        ++sent;
        ++control_.delivered;
        std::this_thread::yield();
    }
    // Reached after a stop and after an injected read error alike.
    if (sink_) sink_->OnStop();
}

}  // namespace svt::test
