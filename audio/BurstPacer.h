// Evens out input that arrives in bursts. Some sound-server sources have a
// fixed latency of up to two seconds and hand over that much sound at once;
// written into the capture buffer at once, such a burst laps the buffer and
// most of it is lost, and what is left reaches the display in jerks. The
// pacer says how long to hold each chunk so that chunks are passed on at
// most slightly faster than real time. The small excess lets a source whose
// clock runs a little fast catch up instead of piling sound up behind it.
// Input that arrives at its own pace is never held.
#pragma once

#include <chrono>
#include <cstdint>

namespace svt {

class BurstPacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit BurstPacer(uint32_t sampleRate);

    // How long to hold a chunk of `frames` frames that arrived at `now`
    // before passing it on (zero: at once). The caller must pass it on at
    // about `now` plus that time. Called by one thread at a time.
    Clock::duration Hold(Clock::time_point now, uint32_t frames);

    // Chunks are passed on at most this much faster than real time.
    static constexpr double kSpeed = 1.05;
    // A chunk later than this on the schedule starts a new one: the input
    // paused or comes at its own pace. Smaller lateness (a sleep that woke
    // late) is made up by the following chunks, and input may come this
    // much early without being held.
    static constexpr std::chrono::milliseconds kSlack{20};

  private:
    double framesPerSecond_;
    bool started_ = false;
    Clock::time_point next_{};  // the earliest time the next chunk may go
};

}  // namespace svt
