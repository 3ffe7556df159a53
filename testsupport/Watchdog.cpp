/*
 * The constructor starts a thread that waits on the condition variable until Disarm sets the flag
 * or the limit passes. On time-out it prints the hang message and the gdb stacks, then ends the
 * process. Disarm sets the flag under the mutex, wakes the thread and joins it; the destructor
 * calls it.
 */
#include "testsupport/Watchdog.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace svt::test {

namespace {

// Prints every thread's stack of this process to stderr with gdb, which
// attaches from outside; gives up after half a minute. Nothing happens when
// gdb is not installed.
void DumpAllStacks() {
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);  // lets gdb attach to its parent
    const std::string pid = std::to_string(getpid());
    std::vector<std::string> args = {
        "gdb", "-batch", "-nx", "-p", pid, "-ex", "thread apply all bt"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // gdb's standard output is pointed at this process's standard error, so the stacks follow the
    // hang message.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, "gdb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return;
    // 300 polls of 100 ms make the half minute; WNOHANG returns 0 while gdb still runs.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, nullptr, WNOHANG) != 0) return;
        usleep(100 * 1000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

Watchdog::Watchdog(std::chrono::seconds limit, std::function<std::string()> doing)
    : thread_([this, limit, doing = std::move(doing)] {
          std::unique_lock lock(mutex_);
          // The predicate covers spurious wake-ups, and a Disarm that came before the wait started
          // makes it return at once.
          if (cv_.wait_for(lock, limit, [&] { return disarmed_; })) return;
          // The mutex stays held until the process ends, so a Disarm arriving now blocks instead
          // of joining.
          std::fprintf(stderr, "hang: no progress after %lld s while %s\n",
                       static_cast<long long>(limit.count()), doing().c_str());
          std::fflush(stderr);
          DumpAllStacks();
          std::fflush(stderr);
          // _Exit neither runs exit handlers nor flushes stdio, hence the explicit flushes before
          // it.
          std::_Exit(1);
      }) {}

Watchdog::~Watchdog() {
    Disarm();
}

void Watchdog::Disarm() {
    {
        std::lock_guard lock(mutex_);
        disarmed_ = true;
    }
    cv_.notify_all();
    // The joinable check lets the destructor follow an explicit Disarm without joining twice.
    if (thread_.joinable()) thread_.join();
}

}  // namespace svt::test
