/*
 * Records what a capture engine delivers to a sink, under one mutex, and lets tests wait on it
 * through a condition variable that is notified after each block, stop and error. The block hook
 * is a static function with no sink argument, so it reaches the most recently constructed sink
 * through a global pointer.
 */
#include "audio/tests/support/RecordingSink.h"

#include <algorithm>
#include <atomic>

namespace svt::test {

namespace {
std::atomic<RecordingSink*> gCurrent{nullptr};
}

RecordingSink::RecordingSink() {
    gCurrent.store(this);
}

RecordingSink::~RecordingSink() {
    RecordingSink* self = this;
    // Clears the global only if it still points here, so destroying an older sink leaves a newer
    // one reachable.
    gCurrent.compare_exchange_strong(self, nullptr);
}

BlockHook RecordingSink::GetBlockHook() {
    return &RecordingSink::Hook;
}

// Counts and samples are recorded under the lock, but onBlock runs after the lock is released. A
// hook that calls back into the engine, such as Stop, therefore does not hold the sink's mutex.
void RecordingSink::Hook(const int16_t* samples, uint32_t count) {
    RecordingSink* sink = gCurrent.load();
    if (!sink) return;
    {
        std::lock_guard lock(sink->mutex_);
        sink->calls_.push_back(count);
        sink->sampleCount_ += count;
        if (sink->keepSamples)
            sink->samples_.insert(sink->samples_.end(), samples, samples + count);
    }
    sink->changed_.notify_all();
    if (sink->onBlock) sink->onBlock(samples, count);
}

void RecordingSink::OnStart() {
    std::lock_guard lock(mutex_);
    ++starts_;
}

void RecordingSink::OnStop() {
    {
        std::lock_guard lock(mutex_);
        // A stop on the owner's thread counts as an owner stop; a stop from any other thread, such
        // as the capture thread, counts as a thread stop.
        if (std::this_thread::get_id() == owner_) {
            ++ownerStops_;
        } else {
            ++threadStops_;
        }
    }
    changed_.notify_all();
    if (onStop) onStop();
}

void RecordingSink::OnError(int32_t code) {
    {
        std::lock_guard lock(mutex_);
        errors_.push_back(code);
    }
    changed_.notify_all();
    if (onError) onError(code);
}

std::vector<uint32_t> RecordingSink::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<int16_t> RecordingSink::Samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::vector<int32_t> RecordingSink::Errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

size_t RecordingSink::SampleCount() const {
    std::lock_guard lock(mutex_);
    return sampleCount_;
}

int RecordingSink::Starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

int RecordingSink::OwnerStops() const {
    std::lock_guard lock(mutex_);
    return ownerStops_;
}

int RecordingSink::ThreadStops() const {
    std::lock_guard lock(mutex_);
    return threadStops_;
}

void RecordingSink::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    samples_.clear();
    sampleCount_ = 0;
    errors_.clear();
}

bool RecordingSink::WaitForSamples(size_t count, Clock::duration timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a count already reached returns true at once;
    // false means the timeout passed first.
    return changed_.wait_for(lock, timeout, [&] { return sampleCount_ >= count; });
}

bool RecordingSink::WaitForError(int32_t code, Clock::duration timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return std::find(errors_.begin(), errors_.end(), code) != errors_.end();
    });
}

bool RecordingSink::WaitForThreadStops(int count, Clock::duration timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return threadStops_ >= count; });
}

}  // namespace svt::test
