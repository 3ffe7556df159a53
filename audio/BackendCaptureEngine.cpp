/*
 * Drives a CaptureBackend buffer. Init takes the process table's first device, opens it and makes
 * a looping buffer of sixteen blocks, with an event at each block's last byte. Start launches a
 * thread that waits on that event or on a stop event and drains whole blocks into the sink's hook.
 * Stop only clears running_ and signals; Close and the destructor join the thread before releasing
 * the buffer, then the device. The capture thread's id is recorded so that calls made on that
 * thread refuse to join or replace it.
 */
#include "audio/BackendCaptureEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace svt {

namespace {
std::atomic<int32_t> gCaptureThreadAlive{0};
}  // namespace

bool CaptureThreadAlive() {
    return gCaptureThreadAlive.load() != 0;
}

BackendCaptureEngine::BackendCaptureEngine(std::shared_ptr<CaptureBackend> backend,
                                           CaptureDeviceTable& table)
    : backend_(std::move(backend)), table_(table) {}

BackendCaptureEngine::~BackendCaptureEngine() {
    if (OnCaptureThread()) {
        std::fprintf(stderr, "CaptureEngine destroyed on its own capture thread\n");
        // A thread cannot join itself, so the Stop and Close below could not wait for this thread.
        std::abort();
    }
    Stop();
    Close();
}

int32_t BackendCaptureEngine::Init(CaptureSink* sink, uint32_t framesPerBlock) {
    // Replacing the buffer under a live capture thread would pull it from
    // under the thread's feet.
    if (running_.load() != 0 || OnCaptureThread()) return kCaptureInitError;
    JoinCaptureThread();

    ready_ = false;
    sink_ = sink;
    hook_ = sink ? sink->GetBlockHook() : nullptr;
    framesPerBlock_ = framesPerBlock;
    running_.store(0);
    notifyEvent_.Reset();
    stopEvent_.Reset();

    // Every Init appends the backend's devices, but the table keeps its first entry, so later
    // Inits keep the device found first.
    for (const CaptureDeviceInfo& device :
         backend_ ? backend_->EnumerateDevices() : std::vector<CaptureDeviceInfo>{}) {
        if (!device.id.empty()) table_.Append(device.id);  // skip the default-device alias
    }
    std::optional<std::string> first = table_.First();
    if (!first) return kCaptureNoDevice;
    deviceId_ = *first;

    if (int32_t r = CreateCaptureObjects(); r != 0) return r;
    format_ = CaptureFormat{};
    if (int32_t r = CreateCaptureBuffer(); r != 0) return r;
    ready_ = true;
    return 0;
}

int32_t BackendCaptureEngine::CreateCaptureObjects() {
    positions_ = {};
    bufferSize_ = 0;
    blockSize_ = 0;
    nextReadOffset_ = 0;
    buffer_.reset();
    device_.reset();
    if (!backend_ || backend_->OpenDevice(deviceId_, &device_) < 0 || !device_) {
        device_.reset();
        return kCaptureInitError;
    }
    return 0;
}

int32_t BackendCaptureEngine::CreateCaptureBuffer() {
    buffer_.reset();
    uint64_t block = uint64_t{framesPerBlock_} * format_.blockAlign;
    // A framesPerBlock of 0 falls back to 2048 frames, which gives 4096 bytes per block and 65536
    // per buffer.
    if (block == 0) block = uint64_t{format_.blockAlign} * kDefaultFramesPerBlock;
    const uint64_t size = block * kBlocksPerBuffer;
    if (size > std::numeric_limits<uint32_t>::max()) return kCaptureOpenError;
    blockSize_ = static_cast<uint32_t>(block);
    bufferSize_ = static_cast<uint32_t>(size);

    if (device_->CreateBuffer(format_, bufferSize_, &buffer_) < 0 || !buffer_) {
        buffer_.reset();
        return kCaptureOpenError;
    }
    nextReadOffset_ = 0;
    for (uint32_t i = 0; i < kBlocksPerBuffer; ++i) {
        // Each event sits on a block's last byte: with 4096-byte blocks, at 4095, 8191, …, 65535.
        positions_[i] = {(i + 1) * blockSize_ - 1, &notifyEvent_};
    }
    if (buffer_->SetNotificationPositions(positions_) < 0) return kCaptureOpenError;
    samples_.assign(bufferSize_ / format_.blockAlign, 0);
    return 0;
}

void BackendCaptureEngine::ReleaseCaptureObjects() {
    ready_ = false;
    buffer_.reset();  // stops capture before the device goes
    device_.reset();
}

int32_t BackendCaptureEngine::Start() {
    if (OnCaptureThread()) return kCaptureStartError;           // cannot replace itself
    if (running_.load() != 0 && threadAlive_.load()) return 0;  // already capturing
    // A previous thread has been told to stop (or ended on a read failure);
    // wait for it so that two threads never drain the same buffer.
    JoinCaptureThread();
    // Only a fully set-up buffer can run: one without notifications would
    // never wake the thread.
    if (!ready_ || buffer_->Start() < 0) return kCaptureStartError;

    // Set before the thread exists, so that its first check after a wake does not end it.
    running_.store(1);
    stopEvent_.Reset();
    if (sink_) sink_->OnStart();
    threadAlive_.store(true);
    thread_ = std::thread(&BackendCaptureEngine::CaptureThreadMain, this);
    return 0;
}

int32_t BackendCaptureEngine::Stop() {
    // The exchange makes only the first Stop of a run signal and report OnStop, whichever thread
    // calls it.
    if (running_.exchange(0) == 1) {
        stopEvent_.Set();
        if (sink_) sink_->OnStop();
    }
    return 0;
}

int32_t BackendCaptureEngine::Close() {
    if (running_.load() != 0) {
        if (sink_) sink_->OnError(kCaptureCloseRunning);
        return kCaptureCloseRunning;
    }
    if (OnCaptureThread()) return kCaptureCloseRunning;  // cannot wait for itself
    JoinCaptureThread();
    ReleaseCaptureObjects();
    return 0;
}

bool BackendCaptureEngine::OnCaptureThread() const {
    return captureThreadId_.load() == std::this_thread::get_id();
}

void BackendCaptureEngine::JoinCaptureThread() {
    if (thread_.joinable()) thread_.join();
    // Cleared so that a later thread reusing this id is not taken for this engine's capture
    // thread.
    captureThreadId_.store(std::thread::id{});
}

void BackendCaptureEngine::CaptureThreadMain() {
    captureThreadId_.store(std::this_thread::get_id());
    gCaptureThreadAlive.store(1);
    for (;;) {
        // 1 means the stop event. When both events are set, the notify event wins, but the
        // running_ check below still ends the loop.
        if (events_.WaitAny(notifyEvent_, stopEvent_) != 0) break;
        if (running_.load() == 0) break;
        if (Drain(true) < 0) {
            if (sink_) sink_->OnError(kCaptureReadError);
            break;
        }
    }
    // The thread's own OnStop, made however the loop ended, including after a read failure.
    if (sink_) sink_->OnStop();
    threadAlive_.store(false);
    gCaptureThreadAlive.store(0);
}

int32_t BackendCaptureEngine::Drain(bool deliver) {
    if (!buffer_) return 1;
    uint32_t cursor = 0;
    if (int32_t r = buffer_->GetReadCursor(&cursor); r < 0) return r;
    if (cursor >= bufferSize_) return kBackendFailure;  // would read outside the buffer

    // Counts the bytes from nextReadOffset_ to the cursor, with wrap-around. For example, buffer
    // 65536, blocks 4096, offset 61440 and cursor 1000 give 1000 − 61440 + 65536 = 5096, cut to
    // whole blocks as 4096.
    int64_t available = int64_t{cursor} - nextReadOffset_;
    if (available < 0) available += bufferSize_;
    available -= available % blockSize_;
    // Nothing whole to read yet; 1 tells the caller there was no error.
    if (available <= 0) return 1;

    CaptureRegion regions[2];
    const uint32_t bytes = static_cast<uint32_t>(available);
    if (int32_t r = buffer_->Lock(nextReadOffset_, bytes, &regions[0], &regions[1]); r < 0) {
        return r;
    }
    // Regions that do not add up to the requested span, or that lend null data, fail the read
    // instead of being copied.
    if (uint64_t{regions[0].bytes} + regions[1].bytes != bytes ||
        (regions[0].bytes && !regions[0].data) || (regions[1].bytes && !regions[1].data)) {
        buffer_->Unlock(regions[0], regions[1]);
        return kBackendFailure;
    }
    for (const CaptureRegion& region : regions) {
        if (region.bytes == 0) continue;
        const uint32_t frames = region.bytes / format_.blockAlign;
        // samples_ holds a whole buffer of frames, so either region fits; each region goes to the
        // hook as a call of its own.
        std::memcpy(samples_.data(), region.data, size_t{frames} * format_.blockAlign);
        if (deliver && hook_) hook_(samples_.data(), frames);
        nextReadOffset_ = (nextReadOffset_ + region.bytes) % bufferSize_;
    }
    buffer_->Unlock(regions[0], regions[1]);
    return 0;
}

CaptureEngineFactory MakeCaptureEngineFactory(std::shared_ptr<CaptureBackend> backend) {
    // Every engine made shares the one backend and uses the process device table.
    return [backend]() -> std::unique_ptr<CaptureEngine> {
        return std::make_unique<BackendCaptureEngine>(backend);
    };
}

}  // namespace svt
