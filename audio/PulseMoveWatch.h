// Watches this process's PulseAudio capture stream. When its source goes
// away, the server moves the stream elsewhere, often to the monitor of an
// output, and the capture goes on reading that output's sound without a word.
// The watch reports such a move so that it can be treated as the lost device
// it is. Runs on a PulseAudio thread of its own; it costs nothing while
// nothing changes.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace svt {

class PulseMoveWatch {
  public:
    // `onMoved` is called once, on the watch's thread, when a capture stream
    // of this process whose client is named `clientName` is found on a
    // monitor source. It must not destroy the watch. None when no
    // PulseAudio context can be made.
    static std::unique_ptr<PulseMoveWatch> Start(std::string clientName,
                                                 std::function<void()> onMoved);
    // Stops the thread; no call of `onMoved` runs or follows once it returns.
    // Owner's thread.
    ~PulseMoveWatch();

    struct State;

  private:
    explicit PulseMoveWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace svt
