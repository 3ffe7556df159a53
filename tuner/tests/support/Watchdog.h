// Turns a hang into a failure with a message: unless disarmed (or destroyed)
// within the time given, it prints what the test was doing and ends the
// process with status 1. A deadlock cannot be unwound from another thread,
// so ending the process is the only bounded way out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace svt::testing {

class Watchdog {
  public:
    // `doing` is called on the watchdog's thread when time is up; it must
    // only read atomics.
    Watchdog(std::chrono::seconds limit, std::function<std::string()> doing)
        : thread_([this, limit, doing = std::move(doing)] {
              std::unique_lock lock(mutex_);
              if (cv_.wait_for(lock, limit, [&] { return disarmed_; })) return;
              std::fprintf(stderr, "hang: no progress after %lld s while %s\n",
                           static_cast<long long>(limit.count()), doing().c_str());
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~Watchdog() { Disarm(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Disarm() {
        {
            std::lock_guard lock(mutex_);
            disarmed_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool disarmed_ = false;
    std::thread thread_;  // last: starts once the fields above exist
};

}  // namespace svt::testing
