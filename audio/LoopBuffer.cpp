/*
 * Keeps a fixed ring of bytes that a producer fills with Write and a reader copies from with Lock.
 * GetReadCursor reports how far writing has reached, so the reader sees everything up to it. Write
 * wraps at the end and sets the events whose offsets it covered. Fail ends the buffer for good and
 * wakes every waiter.
 */
#include "audio/LoopBuffer.h"

#include <algorithm>
#include <cstring>

#include "audio/AutoResetEvent.h"

namespace svt {

// Both vectors start zeroed at the requested size; lent_ can hold the largest span Lock allows.
LoopBuffer::LoopBuffer(uint32_t bytes) : bytes_(bytes), lent_(bytes) {}

int32_t LoopBuffer::SetNotificationPositions(std::span<const NotificationPosition> positions) {
    std::lock_guard lock(mutex_);
    for (const NotificationPosition& p : positions) {
        // Every entry is checked before any is stored, so a rejected list leaves the previous one
        // in place.
        if (p.offset >= bytes_.size() || !p.event) return kBackendFailure;
    }
    positions_.assign(positions.begin(), positions.end());
    return 0;
}

int32_t LoopBuffer::GetReadCursor(uint32_t* readCursor) {
    std::lock_guard lock(mutex_);
    if (failed_) return kBackendFailure;
    *readCursor = writeOffset_;
    return 0;
}

int32_t LoopBuffer::Lock(uint32_t offset, uint32_t bytes, CaptureRegion* first,
                         CaptureRegion* second) {
    std::lock_guard lock(mutex_);
    const size_t size = bytes_.size();
    if (failed_) return kBackendFailure;
    if (offset >= size || bytes > size) return kBackendFailure;
    // With size 100, offset 90 and 30 bytes: head is 10, copied from 90, then 20 more from 0 go
    // into the second region.
    const size_t head = std::min<size_t>(bytes, size - offset);
    std::memcpy(lent_.data(), bytes_.data() + offset, head);
    std::memcpy(lent_.data() + head, bytes_.data(), bytes - head);
    *first = {lent_.data(), static_cast<uint32_t>(head)};
    *second = head < bytes ? CaptureRegion{lent_.data() + head, static_cast<uint32_t>(bytes - head)}
                           : CaptureRegion{};
    return 0;
}

// Lock handed out a copy, so there is nothing to release.
int32_t LoopBuffer::Unlock(const CaptureRegion&, const CaptureRegion&) {
    return 0;
}

void LoopBuffer::Write(const int16_t* samples, uint32_t count) {
    std::lock_guard lock(mutex_);
    const size_t size = bytes_.size();
    if (failed_ || size == 0) return;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(samples);
    size_t remaining = size_t{count} * sizeof(int16_t);
    // Only the newest buffer's worth can survive a lap.
    if (remaining > size) {
        src += remaining - size;
        writeOffset_ = static_cast<uint32_t>((writeOffset_ + remaining - size) % size);
        remaining = size;
    }
    const size_t start = writeOffset_;
    const size_t written = remaining;
    while (remaining > 0) {
        const size_t n = std::min(remaining, size - writeOffset_);
        std::memcpy(bytes_.data() + writeOffset_, src, n);
        src += n;
        remaining -= n;
        writeOffset_ = static_cast<uint32_t>((writeOffset_ + n) % size);
    }
    for (const NotificationPosition& p : positions_) {
        // This tests whether the offset lies in the written span. Size 8, start 6, 6 bytes
        // written: offset 1 gives 3 < 6 and fires, offset 4 gives 6 and does not.
        if ((p.offset + size - start) % size < written) p.event->Set();
    }
}

void LoopBuffer::Fail() {
    std::vector<NotificationPosition> positions;
    {
        std::lock_guard lock(mutex_);
        // Only the first failure signals; events are set outside the mutex from a copy.
        if (failed_) return;
        failed_ = true;
        positions = positions_;
    }
    for (const NotificationPosition& p : positions) p.event->Set();
}

bool LoopBuffer::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

}  // namespace svt
