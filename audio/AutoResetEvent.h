// Auto-reset events that a thread can wait on in pairs: a signalled event
// wakes one wait and is cleared by it. Events that are waited on together
// share one EventGroup (its mutex and condition variable).
#pragma once

#include <condition_variable>
#include <mutex>

namespace svt {

class EventGroup;

class AutoResetEvent {
  public:
    explicit AutoResetEvent(EventGroup& group) : group_(group) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Any thread.
    void Set();
    void Reset();

  private:
    friend class EventGroup;
    EventGroup& group_;
    bool signalled_ = false;  // guarded by group_.mutex_
};

class EventGroup {
  public:
    // Waits until `first` or `second` is signalled, clears that one and
    // returns 0 for `first`, 1 for `second` (`first` wins when both are).
    // Both events must belong to this group. Any thread.
    int WaitAny(AutoResetEvent& first, AutoResetEvent& second);

  private:
    friend class AutoResetEvent;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace svt
