// Hands each analysis result from the capture thread to the UI thread and
// makes the capture thread wait until the UI thread has shown it, so capture
// never runs more than one block ahead of the display. The wait can be
// cancelled: stopping the analyzer or closing the window releases a waiting
// capture thread at once, so the UI thread never waits for a capture thread
// that waits for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace svt {

template <typename Record>
class ResultHandOff {
  public:
    // Runs on the UI thread for each delivered record.
    using Handler = std::function<void(const Record*)>;
    // Queues a call on the UI thread (any thread may call it).
    using Poster = std::function<void(std::function<void()>)>;

    ResultHandOff(Poster post, Handler handle)
        : post_(std::move(post)), handle_(std::move(handle)) {}

    // Capture thread: publishes the record and blocks until the UI thread
    // has handled it or the hand-off is cancelled. Returns at once while
    // cancelled.
    void Deliver(const Record* record) {
        uint64_t ticket;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return;
            pending_ = record;
            ticket = ++posted_;
        }
        post_([this, ticket] { HandleOnUi(ticket); });
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return handled_ >= ticket || cancelled_; });
    }

    // UI thread: releases any waiting capture thread; later deliveries are
    // dropped until Resume. Posted calls that are still queued do nothing.
    void Cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        pending_ = nullptr;
        done_.notify_all();
    }

    // UI thread: accepts deliveries again (when the analyzer starts).
    void Resume() {
        std::lock_guard lock(mutex_);
        cancelled_ = false;
        handled_ = posted_;
    }

  private:
    void HandleOnUi(uint64_t ticket) {
        const Record* record;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_ || handled_ >= ticket) return;
            record = pending_;
        }
        // The capture thread is blocked in Deliver, so the record stays valid
        // while the handler reads it.
        handle_(record);
        std::lock_guard lock(mutex_);
        if (handled_ < ticket) handled_ = ticket;
        done_.notify_all();
    }

    Poster post_;
    Handler handle_;
    std::mutex mutex_;
    std::condition_variable done_;
    const Record* pending_ = nullptr;
    uint64_t posted_ = 0;
    uint64_t handled_ = 0;
    bool cancelled_ = false;
};

}  // namespace svt
