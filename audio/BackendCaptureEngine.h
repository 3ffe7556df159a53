// The capture engine on top of a CaptureBackend: a looping buffer of sixteen
// blocks with a notification at the end of each block, and a capture thread
// that drains whole blocks into the sink's BlockHook.
//
// Threads. The owner's thread calls Init, Start, Stop and Close; the capture
// thread runs the hook, reports -12 and makes its final OnStop. Stop may also
// be called from the capture thread (from the sink's callbacks).
//
// Ending capture. Close waits for the capture thread to end before it
// releases the buffer and the device. So a sink whose hook waits for the
// owner's thread (a blocking hand-over to a UI thread) must release that wait
// when its owner stops capture, before the owner calls Close: the owner calls
// Stop, cancels any hand-over the capture thread may be waiting in, and then
// Close. Close called on the capture thread itself cannot wait for that
// thread; it returns -14 and releases nothing, and the owner closes later.
// The engine must not be destroyed on its own capture thread.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/AutoResetEvent.h"
#include "audio/CaptureBackend.h"
#include "audio/CaptureDeviceTable.h"
#include "audio/CaptureEngine.h"

namespace svt {

class BackendCaptureEngine final : public CaptureEngine {
  public:
    static constexpr uint32_t kBlocksPerBuffer = 16;
    static constexpr uint32_t kDefaultFramesPerBlock = 2048;

    explicit BackendCaptureEngine(std::shared_ptr<CaptureBackend> backend,
                                  CaptureDeviceTable& table = CaptureDeviceTable::Process());
    ~BackendCaptureEngine() override;  // Stop, then Close

    int32_t Init(CaptureSink* sink, uint32_t framesPerBlock) override;
    int32_t Close() override;
    int32_t Start() override;
    int32_t Stop() override;

    // Owner's thread, for inspection.
    const std::string& DeviceId() const { return deviceId_; }
    uint32_t BlockSize() const { return blockSize_; }
    uint32_t BufferSize() const { return bufferSize_; }

  private:
    int32_t CreateCaptureObjects();
    int32_t CreateCaptureBuffer();
    void ReleaseCaptureObjects();
    bool OnCaptureThread() const;
    void JoinCaptureThread();
    void CaptureThreadMain();
    int32_t Drain(bool deliver);

    std::shared_ptr<CaptureBackend> backend_;
    CaptureDeviceTable& table_;

    std::atomic<int32_t> running_{0};
    std::string deviceId_;
    EventGroup events_;
    AutoResetEvent notifyEvent_{events_};
    AutoResetEvent stopEvent_{events_};
    uint32_t framesPerBlock_ = 0;
    std::unique_ptr<CaptureDevice> device_;
    std::unique_ptr<CaptureBuffer> buffer_;
    CaptureFormat format_;
    std::array<NotificationPosition, kBlocksPerBuffer> positions_{};
    uint32_t bufferSize_ = 0;
    uint32_t nextReadOffset_ = 0;  // capture thread while it runs
    uint32_t blockSize_ = 0;
    CaptureSink* sink_ = nullptr;
    BlockHook hook_ = nullptr;
    bool ready_ = false;  // Init succeeded and Close has not run since

    std::thread thread_;
    std::atomic<std::thread::id> captureThreadId_{};
    std::atomic<bool> threadAlive_{false};
    std::vector<int16_t> samples_;  // capture thread while it runs
};

// Set by a capture thread as it begins, cleared as the last thing it does.
// Any thread.
bool CaptureThreadAlive();

// A factory that makes engines on `backend`.
CaptureEngineFactory MakeCaptureEngineFactory(std::shared_ptr<CaptureBackend> backend);

}  // namespace svt
