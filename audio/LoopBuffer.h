// A looping capture buffer in memory, filled by a producer thread (an audio
// callback or a pacing thread) and drained by the capture thread. Writing
// past a notification offset signals its event. Lock copies the requested
// span out under the buffer's mutex, so a producer that laps a late reader
// never races with it.
#pragma once

#include <mutex>
#include <vector>

#include "audio/CaptureBackend.h"

namespace svt {

class LoopBuffer : public CaptureBuffer {
  public:
    explicit LoopBuffer(uint32_t bytes);

    int32_t SetNotificationPositions(std::span<const NotificationPosition> positions) override;
    int32_t GetReadCursor(uint32_t* readCursor) override;
    int32_t Lock(uint32_t offset, uint32_t bytes, CaptureRegion* first,
                 CaptureRegion* second) override;
    int32_t Unlock(const CaptureRegion& first, const CaptureRegion& second) override;

    // Producer thread: appends samples, wrapping at the end, and signals the
    // events whose offsets were written. Ignored once failed.
    void Write(const int16_t* samples, uint32_t count);
    // Producer thread: the source broke. Later reads fail, and every
    // notification event is signalled so that the reader finds out.
    void Fail();
    bool Failed() const;

  private:
    mutable std::mutex mutex_;
    std::vector<uint8_t> bytes_;
    std::vector<NotificationPosition> positions_;
    uint32_t writeOffset_ = 0;
    bool failed_ = false;
    std::vector<uint8_t> lent_;  // capture thread's copy of a locked span
};

}  // namespace svt
