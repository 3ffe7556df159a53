// The platform operations the capture engine needs, in a small interface of
// our own: enumerate capture devices with stable identifiers, open one, make
// a looping buffer of a given size in the fixed format, signal events at
// chosen byte offsets, report the safe read position and lend out captured
// bytes. Every operation returns 0 on success or a negative platform code.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace svt {

class AutoResetEvent;

// The one format the engine captures in: PCM, mono, 44100 Hz, signed 16 bit.
struct CaptureFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 44100;
    uint32_t averageBytesPerSecond = 88200;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
    uint16_t extraBytes = 0;
};

inline bool IsEngineFormat(const CaptureFormat& f) {
    return f.formatTag == 1 && f.channels == 1 && f.samplesPerSecond == 44100 &&
           f.averageBytesPerSecond == 88200 && f.blockAlign == 2 && f.bitsPerSample == 16 &&
           f.extraBytes == 0;
}

// Generic platform failure; backends may return other negative values.
constexpr int32_t kBackendFailure = -1;

struct CaptureDeviceInfo {
    std::string id;    // stable identifier, empty for the default-device alias
    std::string name;  // what a user sees
};

// When the byte at `offset` has been captured, `event` is signalled.
struct NotificationPosition {
    uint32_t offset = 0;
    AutoResetEvent* event = nullptr;
};

// Captured bytes lent out by Lock; valid until Unlock.
struct CaptureRegion {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
};

// A looping capture buffer. Destroying it stops capture: no notification is
// signalled and no buffer memory is touched after the destructor returns.
class CaptureBuffer {
  public:
    virtual ~CaptureBuffer() = default;
    // Owner's thread, before Start.
    virtual int32_t SetNotificationPositions(std::span<const NotificationPosition> positions) = 0;
    // Starts capturing, looping over the buffer. Owner's thread.
    virtual int32_t Start() = 0;
    // Offset up to which bytes are captured and safe to read. Capture thread.
    virtual int32_t GetReadCursor(uint32_t* readCursor) = 0;
    // Lends `bytes` bytes from `offset`: one region, or two when the span wraps
    // past the end (then `second` starts at offset 0). Capture thread.
    virtual int32_t Lock(uint32_t offset, uint32_t bytes, CaptureRegion* first,
                         CaptureRegion* second) = 0;
    virtual int32_t Unlock(const CaptureRegion& first, const CaptureRegion& second) = 0;
};

// An opened capture device; it may be released only after its buffers.
class CaptureDevice {
  public:
    virtual ~CaptureDevice() = default;
    // Owner's thread.
    virtual int32_t CreateBuffer(const CaptureFormat& format, uint32_t bytes,
                                 std::unique_ptr<CaptureBuffer>* buffer) = 0;
};

class CaptureBackend {
  public:
    virtual ~CaptureBackend() = default;
    // The capture devices this backend offers, the preferred one first.
    // Owner's thread.
    virtual std::vector<CaptureDeviceInfo> EnumerateDevices() = 0;
    // Owner's thread.
    virtual int32_t OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) = 0;
};

}  // namespace svt
