/*
 * Each event keeps a flag under its group's mutex; Set wakes every waiter of the group, and each
 * waiter rechecks its own pair.
 */
#include "audio/AutoResetEvent.h"

namespace svt {

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(group_.mutex_);
        signalled_ = true;
    }
    group_.changed_.notify_all();
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(group_.mutex_);
    signalled_ = false;
}

int EventGroup::WaitAny(AutoResetEvent& first, AutoResetEvent& second) {
    std::unique_lock lock(mutex_);
    // The predicate also catches a Set made before the wait began.
    changed_.wait(lock, [&] { return first.signalled_ || second.signalled_; });
    if (first.signalled_) {
        first.signalled_ = false;
        return 0;
    }
    second.signalled_ = false;
    return 1;
}

}  // namespace svt
