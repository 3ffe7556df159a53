// A private PulseAudio server for one test process: its own runtime
// directory, socket, home and client configuration (no autospawn), so that
// nothing leaks to or from other tests running in parallel. Starting it
// points this process's PulseAudio clients at it through the environment.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace svt::test {

class PulseServer {
  public:
    PulseServer();   // makes the private directory
    ~PulseServer();  // stops the server and removes its directory
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Whether the pulseaudio program is installed.
    static bool Installed();

    // Starts the server with the native protocol and the given modules
    // ("module-sine-source frequency=440", ...). False with a message on
    // failure.
    bool Start(const std::vector<std::string>& modules, std::string* error);
    // Kills the server without warning (SIGKILL) and waits until it is gone.
    void Kill();
    // Stops the server in its tracks (SIGSTOP): clients block on it.
    void Freeze();
    // Records `seconds` of a source (a null sink's monitor: "spk.monitor") as
    // mono floats at 44100 Hz while `whilePlaying` runs; it is called once
    // the recording has begun. Shorter (or empty) when the source stops
    // delivering for three seconds or parec cannot run.
    std::vector<float> Record(const std::string& source, double seconds,
                              const std::function<void()>& whilePlaying);
    // Runs pactl with `args` against the server that this process's clients
    // were pointed at; true when it succeeded, with its output in `out`.
    static bool Pactl(const std::vector<std::string>& args, std::string* out = nullptr);
    // A path inside the server's private directory.
    std::string PathFor(const std::string& name) const;

  private:
    std::string dir_;
    int pid_ = -1;
};

}  // namespace svt::test
