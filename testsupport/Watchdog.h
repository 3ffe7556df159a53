// Turns a hang into a failure with a message: unless disarmed (or destroyed)
// within the time given, it prints what the test was doing and the stacks of
// all the process's threads (when gdb is installed), then ends the process
// with status 1. A deadlock cannot be unwound from another thread, so ending
// the process is the only bounded way out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace svt::test {

class Watchdog {
  public:
    // `doing` is called on the watchdog's thread when time is up; it must
    // only read atomics.
    Watchdog(std::chrono::seconds limit, std::function<std::string()> doing);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The test's thread: the wait is over; the watchdog ends.
    void Disarm();

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool disarmed_ = false;
    std::thread thread_;  // last: starts once the fields above exist
};

}  // namespace svt::test
