// The capture-to-UI result hand-off under load: every delivery either waits
// for the UI thread or is released by a cancel; no deadlock, no record read
// after the capture thread moved on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "testsupport/UiQueue.h"
#include "tuner/ResultHandOff.h"

namespace svt {
namespace {

// A wait of the UI thread for the capture thread that takes longer than this
// is a hang.
constexpr int kHangMs = 60000;

struct Record {
    int value = 0;
};

TEST(ResultHandOff, DeliverWaitsForTheUiThreadAndCancelReleasesIt) {
    test::UiQueue ui;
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
    if (!ui.RunUntil([&] { return returned.load(); }, kHangMs)) {
        ADD_FAILURE() << "the delivery still waits after the UI thread handled it";
        handOff.Cancel();  // lets it end
    }
    capture.join();
    EXPECT_EQ(seen, 7);

    // A cancel releases a waiting delivery without the UI thread running it.
    std::thread late([&] { handOff.Deliver(&record); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    handOff.Cancel();
    late.join();
    seen = 0;
    ui.RunPending();  // the queued call now does nothing
    EXPECT_EQ(seen, 0);
    handOff.Deliver(&record);  // cancelled: returns at once
}

TEST(ResultHandOffStress, ManyBlocksWithCancelsFromTheUiThread) {
    test::UiQueue ui;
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
    const bool done = ui.RunUntil([&] { return finished.load(); }, kHangMs,
                                  [&] {
                                      if (++tick % 97 == 0) handOff.Cancel();
                                      if (tick % 97 == 3) handOff.Resume();
                                  });
    if (!done) {
        ADD_FAILURE() << "the UI thread waited a minute for the capture thread";
        handOff.Cancel();  // lets the capture thread end
    }
    capture.join();
    EXPECT_GT(handled, 0);
}

}  // namespace
}  // namespace svt
