/*
 * Runs a private pulseaudio daemon for tests inside a fresh temporary directory. Start points this
 * process's environment at that directory, launches the daemon detached, and waits for its pid
 * file and socket. Record and Pactl then run parec and pactl as its clients. Kill ends the daemon
 * by pid, Freeze suspends it, and the destructor kills it and deletes the directory.
 */
#include "testsupport/PulseServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testsupport/RunProgram.h"

extern char** environ;

namespace svt::test {

namespace fs = std::filesystem;

namespace {

// Splits PATH at each colon; an empty entry gives a path relative to the working directory. The
// loop runs while start <= size so that a trailing colon still yields its empty last entry. With
// /usr/bin:/bin it checks /usr/bin/<name>, then /bin/<name>.
bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs a program to its end; its exit status, or -1.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0], and the child inherits this process's environment,
    // including the variables Start sets.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Gone, or a zombie nobody has reaped yet.
bool ProcessAlive(int pid) {
    // kill with signal 0 still succeeds on a zombie, so the state letter in /proc/<pid>/stat is
    // checked. It follows the last ')' and a space, because the command name may itself hold ')'.
    // An unreadable stat counts as alive.
    if (kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'Z';
}

}  // namespace

PulseServer::PulseServer() {
    char name[] = "/tmp/svt-pulse-XXXXXX";
    // On failure dir_ stays empty and Start reports it.
    if (mkdtemp(name)) {
        dir_ = name;
        chmod(dir_.c_str(), 0700);
    }
}

PulseServer::~PulseServer() {
    if (pid_ > 0) Kill();
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

bool PulseServer::Installed() {
    return ProgramOnPath("pulseaudio");
}

bool PulseServer::Start(const std::vector<std::string>& modules, std::string* error) {
    if (dir_.empty()) {
        *error = "cannot make a private runtime directory";
        return false;
    }
    const std::string clientConf = PathFor("client.conf");
    // autospawn = no keeps clients from starting a daemon of their own when this one is
    // unreachable.
    std::ofstream(clientConf) << "autospawn = no\n";
    // These change this process's environment, so every program spawned afterwards reaches this
    // daemon and keeps its state under dir_.
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", PathFor("pulse").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + PathFor("pulse/native")).c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", clientConf.c_str(), 1);
    setenv("PULSE_STATE_PATH", PathFor("state").c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);

    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=yes",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=yes",
                                     "--log-target=stderr",
                                     "--log-level=error",
                                     "-L",
                                     "module-native-protocol-unix"};
    for (const std::string& m : modules) {
        args.push_back("-L");
        args.push_back(m);
    }
    // With --daemonize=yes the launched process exits once the daemon has forked off, so Run
    // returns and the pid must come from the pid file.
    if (int status = Run(args); status != 0) {
        *error = "pulseaudio did not start (status " + std::to_string(status) + ")";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream pidFile(PathFor("pulse/pid"));
        if (pidFile >> pid_ && fs::exists(PathFor("pulse/native"))) return true;
        // Reset after each failed try, so a start that times out leaves nothing for Kill to
        // signal.
        pid_ = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *error = "pulseaudio started but its socket did not appear";
    return false;
}

void PulseServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // The daemon is not our child; wait until the pid is gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The daemon is not reaped here, so ProcessAlive counts a zombie as gone; after 10 seconds
    // pid_ is cleared anyway.
    while (ProcessAlive(pid_) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

void PulseServer::Freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

std::vector<float> PulseServer::Record(const std::string& source, double seconds,
                                       const std::function<void()>& whilePlaying) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to the pipe and drops its read end. The parent closes its own write end
    // below, so reads see end of file once parec exits.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"parec",        "-d",
                                     source,         "--rate=44100",
                                     "--channels=1", "--format=float32le",
                                     "--raw",        "--latency-msec=20"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "parec", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (!started) {
        close(out[0]);
        return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the stream connects first
    whilePlaying();
    // For 2 seconds this asks for 88200 float samples, which is 352800 bytes.
    const size_t wanted = static_cast<size_t>(seconds * 44100) * sizeof(float);
    std::vector<char> bytes;
    pollfd readable{out[0], POLLIN, 0};
    // Reading stops at the wanted size, after 3 seconds without data, or at end of file or a read
    // error.
    while (bytes.size() < wanted && poll(&readable, 1, 3000) > 0) {
        char chunk[16384];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(out[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Trimmed to the wanted size and to whole samples.
    bytes.resize(std::min(bytes.size(), wanted) / sizeof(float) * sizeof(float));
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), bytes.size());
    return samples;
}

bool PulseServer::Pactl(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> command = {"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    ProgramRun run = RunProgram(command);
    // The output is moved out whether or not pactl succeeded.
    if (out) *out = std::move(run.out);
    return run.status == 0;
}

std::string PulseServer::PathFor(const std::string& name) const {
    return dir_ + "/" + name;
}

}  // namespace svt::test
