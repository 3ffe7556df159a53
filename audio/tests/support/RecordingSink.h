// A CaptureSink that records what the engine hands it. The BlockHook is a
// plain function, so it forwards to the most recently constructed sink.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/CaptureEngine.h"

namespace svt::test {

class RecordingSink final : public CaptureSink {
  public:
    RecordingSink();
    ~RecordingSink() override;

    BlockHook GetBlockHook() override;
    void OnStart() override;
    void OnStop() override;
    void OnError(int32_t code) override;

    // Optional extra behaviour on the calling thread, set before Start.
    std::function<void(const int16_t*, uint32_t)> onBlock;
    std::function<void(int32_t)> onError;
    std::function<void()> onStop;
    // Keep every delivered sample (off for long runs: only counts are kept).
    bool keepSamples = true;

    // Any thread.
    std::vector<uint32_t> Calls() const;   // sample count of every hook call
    std::vector<int16_t> Samples() const;  // every delivered sample, in order
    size_t SampleCount() const;
    std::vector<int32_t> Errors() const;
    int Starts() const;
    int OwnerStops() const;   // OnStop calls on the thread that made the sink
    int ThreadStops() const;  // OnStop calls on any other thread
    void Clear();

    using Clock = std::chrono::steady_clock;
    bool WaitForSamples(size_t count, Clock::duration timeout = std::chrono::seconds(10));
    bool WaitForError(int32_t code, Clock::duration timeout = std::chrono::seconds(10));
    bool WaitForThreadStops(int count, Clock::duration timeout = std::chrono::seconds(10));

  private:
    static void Hook(const int16_t* samples, uint32_t count);

    const std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint32_t> calls_;
    std::vector<int16_t> samples_;
    size_t sampleCount_ = 0;
    std::vector<int32_t> errors_;
    int starts_ = 0;
    int ownerStops_ = 0;
    int threadStops_ = 0;
};

}  // namespace svt::test
