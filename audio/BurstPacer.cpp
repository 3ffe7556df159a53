#include "audio/BurstPacer.h"

namespace svt {

BurstPacer::BurstPacer(uint32_t sampleRate) : framesPerSecond_(sampleRate * kSpeed) {}

BurstPacer::Clock::duration BurstPacer::Hold(Clock::time_point now, uint32_t frames) {
    if (framesPerSecond_ <= 0) return Clock::duration::zero();  // no rate: nothing to pace
    // Late input restarts the schedule a little in the past, so that input
    // that comes at its own pace, a few milliseconds early or late, goes on
    // at once.
    if (!started_ || now - next_ > kSlack) next_ = now - kSlack;
    started_ = true;
    const Clock::time_point due = next_;
    next_ += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(frames / framesPerSecond_));
    return due > now ? due - now : Clock::duration::zero();
}

}  // namespace svt
