/*
 * Holds posted calls in a mutex-guarded deque, and a condition variable wakes any thread waiting
 * in RunUntil. Calls always run after the lock is released, so a call may post again without
 * deadlocking.
 */
#include "testsupport/UiQueue.h"

#include <chrono>

namespace svt::test {

void UiQueue::Post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(call));
    }
    posted_.notify_all();
}

int UiQueue::RunPending() {
    std::deque<std::function<void()>> turn;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue under the lock means calls posted during this turn land in the
        // emptied queue_ for the next turn.
        turn.swap(queue_);
    }
    for (auto& call : turn) call();
    return static_cast<int>(turn.size());
}

bool UiQueue::RunUntil(const std::function<bool()>& done, int timeoutMs,
                       const std::function<void()>& idle) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // The deadline is checked only between calls, so a slow call or idle can overrun it. done
        // is tested first, so a condition met at expiry still gives true.
        if (std::chrono::steady_clock::now() > end) return false;
        std::function<void()> call;
        {
            std::unique_lock lock(mutex_);
            if (posted_.wait_for(lock, std::chrono::milliseconds(2),
                                 [&] { return !queue_.empty(); })) {
                call = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (call) call();
        if (idle) idle();
    }
    return true;
}

void UiQueue::DropPending() {
    // The lock is declared after dropped and so is released first: the dropped calls are destroyed
    // outside the lock.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
}

}  // namespace svt::test
