// The UI thread of a test: other threads post calls to it, and the test,
// acting as that thread, runs them when it chooses, one turn at a time or
// until a condition holds.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace svt::test {

class UiQueue {
  public:
    // Any thread: queues a call for the UI thread.
    void Post(std::function<void()> call);

    // UI thread: runs the calls queued so far, as one turn of an event loop
    // does, and returns how many ran. Calls queued meanwhile wait for the
    // next turn: a live capture thread queues one per block, so running until
    // the queue is empty might never end.
    int RunPending();

    // UI thread: runs posted calls as they come until `done` holds (true) or
    // `timeoutMs` passes (false). `idle`, when given, runs after each call
    // and after each wait of at most 2 ms that brought none: the place for
    // the test's own UI work or another event source.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000,
                  const std::function<void()>& idle = {});

    // UI thread: the window went away; calls still queued are dropped, as a
    // real window's event queue drops them.
    void DropPending();

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace svt::test
