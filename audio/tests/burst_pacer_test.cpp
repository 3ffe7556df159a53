// The pacer that spreads bursty PulseAudio input over real time, on
// simulated arrival times: the reading thread is serial, so a chunk can
// arrive no earlier than the previous one was passed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/BurstPacer.h"

namespace svt {
namespace {

using Clock = BurstPacer::Clock;
using Seconds = std::chrono::duration<double>;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kChunk = 512;
constexpr double kChunkSeconds = double{kChunk} / kRate;

Clock::time_point At(double seconds) {
    return Clock::time_point{} + std::chrono::hours(1) +
           std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
}

struct Paced {
    std::vector<double> released;  // when each chunk was passed on
    double longestHold = 0;
};

// Passes on one chunk per arrival time. `overrun` is added to every hold,
// as a sleep that wakes late would.
Paced Simulate(const std::vector<double>& arrivals, double overrun = 0) {
    BurstPacer pacer(kRate);
    Paced run;
    double free = 0;  // when the reading thread is free to take the next chunk
    for (double arrival : arrivals) {
        const double now = std::max(arrival, free);
        const double hold = Seconds(pacer.Hold(At(now), kChunk)).count();
        run.longestHold = std::max(run.longestHold, hold);
        free = now + (hold > 0 ? hold + overrun : 0);
        run.released.push_back(free);
    }
    return run;
}

// Sound of `seconds` handed over in bursts of `burst` seconds, each burst
// arriving at once, one every `every` seconds of wall time.
std::vector<double> Bursts(double seconds, double burst, double every) {
    std::vector<double> arrivals;
    const auto chunks = static_cast<size_t>(seconds / kChunkSeconds);
    for (size_t i = 0; i < chunks; ++i) {
        const auto index = static_cast<int>(i * kChunkSeconds / burst);
        arrivals.push_back(index * every);
    }
    return arrivals;
}

TEST(BurstPacerTest, InputAtItsOwnPaceIsNeverHeld) {
    // Steady chunks with a few milliseconds of jitter either way, and a
    // source that stalls for half a second and then goes on.
    std::vector<double> arrivals;
    for (int i = 0; i < 400; ++i) {
        const double jitter = (i % 3 - 1) * 0.004;
        arrivals.push_back(i * kChunkSeconds + jitter + (i >= 200 ? 0.5 : 0));
    }
    const Paced run = Simulate(arrivals);
    EXPECT_EQ(run.longestHold, 0);
}

TEST(BurstPacerTest, BurstsAreSpreadOverRealTimeWithoutFallingBehind) {
    struct Case {
        const char* name;
        double burst;    // seconds of sound per burst
        double every;    // seconds between bursts (less than `burst`: a fast clock)
        double overrun;  // how late each sleep wakes
    };
    const Case cases[] = {
        {"two-second bursts", 2.0, 2.0, 0},
        {"bursts, sleeps that wake late", 2.0, 2.0, 0.002},
        {"bursts, source clock 0.5 % fast", 2.0, 1.99, 0.001},
        {"short bursts", 0.1, 0.1, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> arrivals = Bursts(60, c.burst, c.every);
        const Paced run = Simulate(arrivals, c.overrun);
        // No chunk is held for longer than its own length: the holds are
        // short enough for the owner to stop the stream at any time.
        EXPECT_LE(run.longestHold, kChunkSeconds + 1e-6);
        // Within each burst, chunks go no faster than the pacing speed, but
        // for the lateness the pacer may make up...
        size_t first = 0;
        for (size_t i = 1; i <= arrivals.size(); ++i) {
            if (i < arrivals.size() && arrivals[i] == arrivals[first]) continue;
            const double spread = run.released[i - 1] - run.released[first];
            const double slack = Seconds(BurstPacer::kSlack).count();
            ASSERT_GE(spread + slack + kChunkSeconds,
                      (i - 1 - first) * kChunkSeconds / BurstPacer::kSpeed)
                << "burst from chunk " << first;
            first = i;
        }
        // ...and every chunk is passed on before the next burst arrives, so
        // nothing piles up behind the pacer, even over a minute.
        for (size_t i = 0; i + 1 < arrivals.size(); ++i) {
            if (arrivals[i + 1] == arrivals[i]) continue;
            ASSERT_LE(run.released[i], arrivals[i + 1] + 0.021) << "chunk " << i;
        }
    }
}

}  // namespace
}  // namespace svt
