// A capture engine for tests: no device, blocks come from a sample buffer
// the test supplies, either on request or from a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/CaptureEngine.h"

namespace svt::test {

class FakeCaptureEngine : public CaptureEngine {
  public:
    // Results the engine's operations give.
    int32_t initResult = 0;
    int32_t startResult = 0;
    // When set, Start runs a thread that keeps delivering `feed` in whole
    // blocks until Stop, then calls the sink's OnStop as it ends.
    bool threaded = false;
    std::vector<int16_t> feed;

    ~FakeCaptureEngine() override;
    int32_t Init(CaptureSink* sink, uint32_t framesPerBlock) override;
    int32_t Close() override { return 0; }
    int32_t Start() override;
    int32_t Stop() override;

    // Test thread: hands samples to the hook obtained at Init.
    void Deliver(const int16_t* samples, uint32_t count) const;

    CaptureSink* sink = nullptr;
    BlockHook hook = nullptr;
    uint32_t framesPerBlock = 0;
    int startCalls = 0;
    int stopCalls = 0;

  private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace svt::test
