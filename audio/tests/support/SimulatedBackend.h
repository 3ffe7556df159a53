// A capture backend driven step by step by a test: the test captures bytes
// (moving the read cursor), fires the notification event and injects any
// platform failure. Captured samples count up from 0 (wrapping at 16 bits),
// so a test can check that delivered audio is whole and in order.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "audio/CaptureBackend.h"

namespace svt::test {

struct SimulatedFailures {
    bool openDevice = false;        // device creation -> -1
    bool createBuffer = false;      // buffer creation -> -10
    bool setNotifications = false;  // notification setup -> -10
    bool start = false;             // buffer start -> -8
    bool readCursor = false;        // read cursor while running -> -12
    bool lock = false;              // lock while running -> -12
};

class SimulatedBackend final : public CaptureBackend {
  public:
    // Devices offered by enumeration, in order; an empty id is the
    // default-device alias. Set before the engine's Init.
    std::vector<CaptureDeviceInfo> devices{{"sim-mic", "Simulated microphone"}};

    SimulatedBackend();
    ~SimulatedBackend() override;

    std::vector<CaptureDeviceInfo> EnumerateDevices() override;
    int32_t OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) override;

    // Test thread (any thread).
    void Fail(const SimulatedFailures& failures);
    // Writes `bytes` bytes of counting samples at the cursor and moves it on,
    // wrapping at the end; notifies nothing.
    void Capture(uint32_t bytes);
    // Signals the buffer's notification event once.
    void Notify();
    // Capture, then Notify.
    void CaptureAndNotify(uint32_t bytes);

    std::string OpenedDevice() const;
    int DevicesOpened() const;
    int BuffersCreated() const;
    uint32_t BufferBytes() const;
    std::vector<NotificationPosition> Positions() const;
    bool Started() const;
    // Waits until the read cursor has been asked for `count` times in all.
    bool WaitForCursorReads(int count);
    // True once the engine has released its buffer (or never had one).
    bool BufferReleased() const;

  private:
    friend class SimulatedDevice;
    friend class SimulatedBuffer;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace svt::test
