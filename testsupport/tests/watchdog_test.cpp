// A hang ends as a failure that says what the test was doing, with every
// thread's stack when gdb is at hand; a wait that ends in time does nothing.
#include "testsupport/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace svt::test {
namespace {

TEST(WatchdogDeathTest, AHangFailsWithWhatTheTestWasDoing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Watchdog watchdog(std::chrono::seconds(1), [] { return std::string("step 7"); });
            std::this_thread::sleep_for(std::chrono::seconds(60));
        },
        ::testing::ExitedWithCode(1), "hang: no progress after 1 s while step 7");
}

TEST(Watchdog, ADisarmedWatchdogLetsTheTestGoOn) {
    bool asked = false;
    {
        Watchdog watchdog(std::chrono::seconds(1), [&] {
            asked = true;
            return std::string();
        });
        watchdog.Disarm();
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace svt::test
