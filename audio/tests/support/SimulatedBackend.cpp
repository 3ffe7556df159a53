/*
 * Implements the simulated backend by having the backend, each device it opens and each buffer a
 * device creates share one State. A test thread's Capture, Notify and Fail calls and the engine's
 * calls on the device and buffer therefore touch the same fields, all under its single mutex.
 * Captured audio lives in `bytes`, while Lock hands the engine copies in `lent`. The capture
 * position doubles as the read cursor the engine sees, and destroying the buffer clears the live,
 * started and notification state that the query methods report.
 */
#include "audio/tests/support/SimulatedBackend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>

#include "audio/AutoResetEvent.h"

namespace svt::test {

// Held through shared_ptr by the backend, every device and every buffer, so it lives as long as
// any of them; every field is read and written under `mutex`.
struct SimulatedBackend::State {
    mutable std::mutex mutex;
    SimulatedFailures failures;
    std::string openedDevice;
    int devicesOpened = 0;
    int buffersCreated = 0;
    bool bufferLive = false;
    bool started = false;
    // The ring the test writes into; `lent` is kept the same size and receives the copies Lock
    // hands out.
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> lent;
    std::vector<NotificationPosition> positions;
    // Byte offset where Capture writes next; it is what GetReadCursor reports, and each new buffer
    // resets it to 0.
    uint32_t cursor = 0;
    // CreateBuffer does not reset it, so the count carries on across buffers; it wraps from 65535
    // to 0.
    uint16_t nextSample = 0;
    // Total GetReadCursor calls over all buffers, failed ones included; each one wakes
    // WaitForCursorReads through cursorRead.
    int cursorReads = 0;
    std::condition_variable cursorRead;
};

class SimulatedBuffer final : public CaptureBuffer {
  public:
    explicit SimulatedBuffer(std::shared_ptr<SimulatedBackend::State> state)
        : state_(std::move(state)) {}

    // Marks the buffer gone and drops its notification positions, so BufferReleased turns true,
    // Started false, and Notify finds no event to set.
    ~SimulatedBuffer() override {
        std::lock_guard lock(state_->mutex);
        state_->bufferLive = false;
        state_->started = false;
        state_->positions.clear();
    }

    int32_t SetNotificationPositions(std::span<const NotificationPosition> positions) override {
        std::lock_guard lock(state_->mutex);
        if (state_->failures.setNotifications) return kBackendFailure;
        state_->positions.assign(positions.begin(), positions.end());
        return 0;
    }

    int32_t Start() override {
        std::lock_guard lock(state_->mutex);
        if (state_->failures.start) return kBackendFailure;
        state_->started = true;
        return 0;
    }

    int32_t GetReadCursor(uint32_t* readCursor) override {
        std::lock_guard lock(state_->mutex);
        // Counted and signalled before the failure check, so a test can wait for the engine to
        // reach a read that is set to fail.
        ++state_->cursorReads;
        state_->cursorRead.notify_all();
        if (state_->failures.readCursor) return -5;  // some platform code
        *readCursor = state_->cursor;
        return 0;
    }

    int32_t Lock(uint32_t offset, uint32_t bytes, CaptureRegion* first,
                 CaptureRegion* second) override {
        std::lock_guard lock(state_->mutex);
        if (state_->failures.lock) return -7;
        const size_t size = state_->bytes.size();
        // An offset at or past the end, or a length beyond the whole ring, is refused; anything
        // else wraps at most once.
        if (offset >= size || bytes > size) return kBackendFailure;
        // Example: an 8192-byte ring, offset 6144, 4096 bytes: head is 2048, so the first region
        // copies bytes 6144..8191 to the start of lent and the second copies bytes 0..2047 right
        // after it; when nothing wraps the second region is empty.
        const size_t head = std::min<size_t>(bytes, size - offset);
        std::memcpy(state_->lent.data(), state_->bytes.data() + offset, head);
        std::memcpy(state_->lent.data() + head, state_->bytes.data(), bytes - head);
        *first = {state_->lent.data(), static_cast<uint32_t>(head)};
        *second = head < bytes ? CaptureRegion{state_->lent.data() + head,
                                               static_cast<uint32_t>(bytes - head)}
                               : CaptureRegion{};
        return 0;
    }

    // The regions point into the lent copy, so nothing is written back into the ring and there is
    // nothing to release.
    int32_t Unlock(const CaptureRegion&, const CaptureRegion&) override { return 0; }

  private:
    std::shared_ptr<SimulatedBackend::State> state_;
};

class SimulatedDevice final : public CaptureDevice {
  public:
    explicit SimulatedDevice(std::shared_ptr<SimulatedBackend::State> state)
        : state_(std::move(state)) {}

    int32_t CreateBuffer(const CaptureFormat& format, uint32_t bytes,
                         std::unique_ptr<CaptureBuffer>* buffer) override {
        std::lock_guard lock(state_->mutex);
        // IsEngineFormat decides which formats are accepted; a rejected format fails the same way
        // as an injected failure.
        if (state_->failures.createBuffer || !IsEngineFormat(format)) return kBackendFailure;
        // Sizing lent like bytes lets Lock copy up to the whole ring into it.
        state_->bytes.assign(bytes, 0);
        state_->lent.assign(bytes, 0);
        state_->cursor = 0;
        state_->bufferLive = true;
        ++state_->buffersCreated;
        *buffer = std::make_unique<SimulatedBuffer>(state_);
        return 0;
    }

  private:
    std::shared_ptr<SimulatedBackend::State> state_;
};

SimulatedBackend::SimulatedBackend() : state_(std::make_shared<State>()) {}
SimulatedBackend::~SimulatedBackend() = default;

std::vector<CaptureDeviceInfo> SimulatedBackend::EnumerateDevices() {
    return devices;
}

int32_t SimulatedBackend::OpenDevice(const std::string& id,
                                     std::unique_ptr<CaptureDevice>* device) {
    std::lock_guard lock(state_->mutex);
    // A failed open leaves openedDevice and devicesOpened unchanged.
    if (state_->failures.openDevice) return kBackendFailure;
    state_->openedDevice = id;
    ++state_->devicesOpened;
    *device = std::make_unique<SimulatedDevice>(state_);
    return 0;
}

void SimulatedBackend::Fail(const SimulatedFailures& failures) {
    std::lock_guard lock(state_->mutex);
    // Replaces the whole set at once, so a call with default flags clears any failures injected
    // earlier.
    state_->failures = failures;
}

void SimulatedBackend::Capture(uint32_t bytes) {
    std::lock_guard lock(state_->mutex);
    const size_t size = state_->bytes.size();
    // With no buffer there is nowhere to write, and nextSample stays where it was.
    if (size == 0) return;
    // An odd trailing byte is dropped. Example: an 8-byte ring with the cursor at 6 and Capture(4)
    // writes sample k at 6 and k+1 at 0, leaving the cursor at 2.
    for (uint32_t n = bytes / 2; n > 0; --n) {
        const uint16_t sample = state_->nextSample++;
        std::memcpy(state_->bytes.data() + state_->cursor, &sample, 2);
        state_->cursor = static_cast<uint32_t>((state_->cursor + 2) % size);
    }
}

void SimulatedBackend::Notify() {
    std::lock_guard lock(state_->mutex);
    // Only the first position's event is set; with no positions set, or after the buffer is gone,
    // nothing happens.
    if (!state_->positions.empty()) state_->positions.front().event->Set();
}

void SimulatedBackend::CaptureAndNotify(uint32_t bytes) {
    Capture(bytes);
    Notify();
}

std::string SimulatedBackend::OpenedDevice() const {
    std::lock_guard lock(state_->mutex);
    return state_->openedDevice;
}

int SimulatedBackend::DevicesOpened() const {
    std::lock_guard lock(state_->mutex);
    return state_->devicesOpened;
}

int SimulatedBackend::BuffersCreated() const {
    std::lock_guard lock(state_->mutex);
    return state_->buffersCreated;
}

uint32_t SimulatedBackend::BufferBytes() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<uint32_t>(state_->bytes.size());
}

std::vector<NotificationPosition> SimulatedBackend::Positions() const {
    std::lock_guard lock(state_->mutex);
    return state_->positions;
}

bool SimulatedBackend::Started() const {
    std::lock_guard lock(state_->mutex);
    return state_->started;
}

// Returns false if the total has not reached `count` within 10 seconds.
bool SimulatedBackend::WaitForCursorReads(int count) {
    std::unique_lock lock(state_->mutex);
    return state_->cursorRead.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return state_->cursorReads >= count; });
}

bool SimulatedBackend::BufferReleased() const {
    std::lock_guard lock(state_->mutex);
    return !state_->bufferLive;
}

}  // namespace svt::test
