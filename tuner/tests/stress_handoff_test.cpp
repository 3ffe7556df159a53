// The capture-to-UI result hand-off under load: every delivery either waits
// for the UI thread or is released by a cancel; no deadlock, no record read
// after the capture thread moved on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "tuner/ResultHandOff.h"

namespace svt {
namespace {

// A UI thread with a queue of posted calls.
class FakeUiThread {
  public:
    void Post(std::function<void()> f) {
        std::lock_guard lock(m_);
        q_.push_back(std::move(f));
        cv_.notify_one();
    }
    // Runs queued calls until `until` is true and the queue is empty; false
    // (with a failure) when that takes longer than a minute.
    bool RunUntil(const std::function<bool()>& until, const std::function<void()>& idle = {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (;;) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the UI thread waited a minute for the capture thread";
                return false;
            }
            std::function<void()> f;
            {
                std::unique_lock lock(m_);
                cv_.wait_for(lock, std::chrono::milliseconds(1), [&] { return !q_.empty(); });
                if (q_.empty()) {
                    lock.unlock();
                    if (until()) return true;
                    if (idle) idle();
                    continue;
                }
                f = std::move(q_.front());
                q_.pop_front();
            }
            f();
            if (idle) idle();
        }
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> q_;
};

struct Record {
    int value = 0;
};

TEST(ResultHandOff, DeliverWaitsForTheUiThreadAndCancelReleasesIt) {
    FakeUiThread ui;
    int seen = 0;
    ResultHandOff<Record> handOff([&](std::function<void()> f) { ui.Post(std::move(f)); },
                                  [&](const Record* r) { seen = r->value; });
    Record record{7};
    std::atomic<bool> returned{false};
    std::thread capture([&] {
        handOff.Deliver(&record);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);  // still waiting: the UI has not run
    if (!ui.RunUntil([&] { return returned.load(); })) handOff.Cancel();  // lets it end
    capture.join();
    EXPECT_EQ(seen, 7);

    // A cancel releases a waiting delivery without the UI thread running it.
    std::thread late([&] { handOff.Deliver(&record); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    handOff.Cancel();
    late.join();
    seen = 0;
    ui.RunUntil([] { return true; });  // the queued call now does nothing
    EXPECT_EQ(seen, 0);
    handOff.Deliver(&record);  // cancelled: returns at once
}

TEST(ResultHandOffStress, ManyBlocksWithCancelsFromTheUiThread) {
    FakeUiThread ui;
    std::atomic<bool> finished{false};
    int handled = 0;
    ResultHandOff<Record> handOff([&](std::function<void()> f) { ui.Post(std::move(f)); },
                                  [&](const Record* r) {
                                      const int before = r->value;
                                      std::this_thread::yield();
                                      EXPECT_EQ(r->value, before);  // the record holds still
                                      ++handled;
                                  });
    Record record;
    std::thread capture([&] {
        for (int i = 0; i < 20000; ++i) {
            record.value = i;  // the capture thread rewrites the record per block
            handOff.Deliver(&record);
        }
        finished = true;
    });
    int tick = 0;
    const bool done = ui.RunUntil([&] { return finished.load(); },
                                  [&] {
                                      if (++tick % 97 == 0) handOff.Cancel();
                                      if (tick % 97 == 3) handOff.Resume();
                                  });
    if (!done) handOff.Cancel();  // lets the capture thread end
    capture.join();
    EXPECT_GT(handled, 0);
}

}  // namespace
}  // namespace svt
