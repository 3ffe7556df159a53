/*
 * Fake capture engine for tests, which hands prerecorded samples to a sink's block hook. Init
 * stores the sink, its hook and the block size. Start either leaves delivery to explicit Deliver
 * calls or, when threaded, starts a thread that cycles through feed until running_ clears. Stop
 * and the destructor clear running_; the destructor then joins the thread.
 */
#include "analysis/tests/support/FakeCaptureEngine.h"

namespace svt::test {

FakeCaptureEngine::~FakeCaptureEngine() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

int32_t FakeCaptureEngine::Init(CaptureSink* s, uint32_t frames) {
    sink = s;
    hook = s ? s->GetBlockHook() : nullptr;
    framesPerBlock = frames;
    return initResult;
}

int32_t FakeCaptureEngine::Start() {
    ++startCalls;
    if (startResult != 0) return startResult;
    // A previous run's thread is joined before running_ is set again, so two delivery threads
    // never overlap.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    if (sink) sink->OnStart();
    if (threaded) {
        thread_ = std::thread([this] {
            const uint32_t block = framesPerBlock ? framesPerBlock : 2048;
            size_t pos = 0;
            while (running_ && feed.size() >= block) {
                // When the next block would pass the end of feed, delivery wraps to the start. For
                // example, with a 5000-sample feed and 2048-sample blocks, the positions are 0,
                // 2048, 0, and so on.
                if (pos + block > feed.size()) pos = 0;
                if (hook) hook(feed.data() + pos, block);
                pos += block;
                std::this_thread::yield();
            }
            if (sink) sink->OnStop();
        });
    }
    return 0;
}

int32_t FakeCaptureEngine::Stop() {
    // The exchange makes only the call that actually ends a run count it and notify the sink.
    if (running_.exchange(false)) {
        ++stopCalls;
        if (sink) sink->OnStop();
    }
    return 0;
}

void FakeCaptureEngine::Deliver(const int16_t* samples, uint32_t count) const {
    if (hook) hook(samples, count);
}

}  // namespace svt::test
