// svtuner-analyze --live against a private PulseAudio server started by the
// test: the sine source is listed as the default input and tuned as A4, and
// a run ends with the capture error when the server dies under it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "testsupport/PulseServer.h"
#include "testsupport/RunProgram.h"

extern char** environ;

namespace {

using svt::test::ProgramRun;

// Runs the analyzer with `args` (shell words), after the shell's variable
// assignments `environment` ("NAME=value "), if any.
ProgramRun Exec(const std::string& args, const std::string& environment = {}) {
    return svt::test::RunProgram({"sh", "-c", environment + "'" + SVT_ANALYZE_EXE + "' " + args});
}

// An endless live run in the background, its output in the server's folder.
class BackgroundRun {
  public:
    explicit BackgroundRun(const svt::test::PulseServer& server, const std::string& name)
        : out_(server.PathFor(name + ".out")), err_(server.PathFor(name + ".err")) {
        const std::string cmd =
            std::string("'") + SVT_ANALYZE_EXE + "' --live >'" + out_ + "' 2>'" + err_ + "'";
        const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
        if (posix_spawnp(&pid_, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
    }

    bool Started() const { return pid_ > 0; }

    // Waits (up to 20 s) until blocks are flowing.
    void WaitForBlocks() const {
        const auto started = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
            std::ifstream out(out_);
            std::string text((std::istreambuf_iterator<char>(out)), {});
            if (std::count(text.begin(), text.end(), '\n') > 3) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The run's exit status once it ended, or -1 when it was still running
    // after `limit` (it is killed then).
    int WaitForExit(std::chrono::seconds limit) {
        int status = -1;
        const auto since = std::chrono::steady_clock::now();
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - since > limit) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Errors() const {
        std::stringstream err;
        err << std::ifstream(err_).rdbuf();
        return err.str();
    }

  private:
    std::string out_, err_;
    pid_t pid_ = -1;
};

TEST(LiveAnalyzePulse, SineSourceIsTunedAsA4AndTheServerDyingEndsTheRun) {
    if (!svt::test::PulseServer::Installed())
        GTEST_SKIP() << "pulseaudio is not installed; skipped";
    svt::test::PulseServer server;
    std::string error;
    ASSERT_TRUE(server.Start({"module-null-sink sink_name=spk",
                              "module-sine-source source_name=sine rate=44100 frequency=440"},
                             &error))
        << error;

    const ProgramRun list = Exec("--list-devices");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.rfind("Sine source at 440 Hz\t", 0), 0u) << list.out;
    EXPECT_EQ(list.out.find("Monitor of"), std::string::npos) << list.out;

    const ProgramRun live = Exec("--live --blocks 40");
    ASSERT_EQ(live.status, 0) << live.err;
    std::istringstream in(live.out);
    std::string line;
    int blocks = 0, a4 = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string block, time, note;
        double frequency = 0;
        fields >> block >> time >> frequency >> note;
        ++blocks;
        if (note == "A4" && std::abs(frequency - 440.0) < 2.0) ++a4;
    }
    EXPECT_EQ(blocks, 40);
    EXPECT_GE(a4, 38) << live.out;

    // A run without a block limit ends when the server dies under it.
    BackgroundRun run(server, "endless");
    ASSERT_TRUE(run.Started());
    run.WaitForBlocks();
    server.Kill();
    EXPECT_EQ(run.WaitForExit(std::chrono::seconds(30)), 2) << "it should end, with status 2";
    EXPECT_NE(run.Errors().find("Error in sound input process"), std::string::npos) << run.Errors();
}

// No server, or one that is stopped and never answers: the listing says that
// no capture device was found, with status 2, and does not wait long.
TEST(LiveAnalyzePulse, ListingDevicesWithoutAnAnsweringServerFailsSoon) {
    if (!svt::test::PulseServer::Installed())
        GTEST_SKIP() << "pulseaudio is not installed; skipped";
    svt::test::PulseServer server;
    std::string error;
    ASSERT_TRUE(server.Start({"module-null-sink sink_name=spk"}, &error)) << error;
    server.Freeze();
    for (const std::string& prefix :
         {"PULSE_SERVER=unix:" + server.PathFor("no-such-socket") + " ", std::string()}) {
        SCOPED_TRACE(prefix.empty() ? "stopped server" : "no server");
        const auto started = std::chrono::steady_clock::now();
        // Exec runs the command line through the shell, so the prefix sets
        // the environment of this one run.
        const ProgramRun list = Exec("--list-devices", prefix);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
        EXPECT_EQ(list.status, 2);
        EXPECT_NE(list.err.find("no capture device was found"), std::string::npos) << list.err;
        EXPECT_EQ(list.out, "");
    }
}

// The capture source removed under a run: the server moves the stream to the
// null sink's monitor, and the run ends with the capture error instead of
// reading the monitor's silence for ever.
TEST(LiveAnalyzePulse, RemovedSourceEndsTheRunInsteadOfReadingAMonitor) {
    if (!svt::test::PulseServer::Installed())
        GTEST_SKIP() << "pulseaudio is not installed; skipped";
    svt::test::PulseServer server;
    std::string error;
    ASSERT_TRUE(server.Start({"module-null-sink sink_name=spk",
                              "module-sine-source source_name=sine rate=44100 frequency=440"},
                             &error))
        << error;
    BackgroundRun run(server, "moved");
    ASSERT_TRUE(run.Started());
    run.WaitForBlocks();
    ASSERT_TRUE(svt::test::PulseServer::Pactl({"unload-module", "module-sine-source"}));
    EXPECT_EQ(run.WaitForExit(std::chrono::seconds(15)), 2)
        << "it should end, with status 2, not go on reading the monitor";
    EXPECT_NE(run.Errors().find("Error in sound input process"), std::string::npos) << run.Errors();
}

}  // namespace
