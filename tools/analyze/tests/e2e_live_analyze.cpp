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

extern char** environ;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

ProgramRun Exec(const svt::test::PulseServer& server, const std::string& args) {
    const std::string out = server.PathFor("stdout"), err = server.PathFor("stderr");
    const std::string cmd = std::string("'") + SVT_ANALYZE_EXE + "' " + args + " >'" + out +
                            "' 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    r.out = o.str();
    r.err = e.str();
    return r;
}

TEST(LiveAnalyzePulse, SineSourceIsTunedAsA4AndTheServerDyingEndsTheRun) {
    if (!svt::test::PulseServer::Installed()) GTEST_SKIP() << "pulseaudio is not installed; skipped";
    svt::test::PulseServer server;
    std::string error;
    ASSERT_TRUE(server.Start({"module-null-sink sink_name=spk",
                              "module-sine-source source_name=sine rate=44100 frequency=440"},
                             &error))
        << error;

    const ProgramRun list = Exec(server, "--list-devices");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.rfind("Sine source at 440 Hz\t", 0), 0u) << list.out;
    EXPECT_EQ(list.out.find("Monitor of"), std::string::npos) << list.out;

    const ProgramRun live = Exec(server, "--live --blocks 40");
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
    const std::string cmd = std::string("'") + SVT_ANALYZE_EXE + "' --live >'" +
                            server.PathFor("out2") + "' 2>'" + server.PathFor("err2") + "'";
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
        std::ifstream out(server.PathFor("out2"));
        std::string text((std::istreambuf_iterator<char>(out)), {});
        if (std::count(text.begin(), text.end(), '\n') > 3) break;  // blocks are flowing
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server.Kill();
    int status = -1;
    const auto killed = std::chrono::steady_clock::now();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - killed > std::chrono::seconds(30)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "svtuner-analyze did not end after the server died";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::stringstream err;
    err << std::ifstream(server.PathFor("err2")).rdbuf();
    EXPECT_NE(err.str().find("Error in sound input process"), std::string::npos) << err.str();
}

}  // namespace
