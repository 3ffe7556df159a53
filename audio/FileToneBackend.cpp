#include "audio/FileToneBackend.h"

#include "audio/LoopBuffer.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

namespace svt {

namespace {

constexpr double kRate = 44100.0;
constexpr double kToneAmplitude = 16384.0;  // half of full scale
constexpr auto kTick = std::chrono::milliseconds(5);

// The looping buffer with the thread that fills it at 44100 samples a second.
class PacedBuffer final : public LoopBuffer {
public:
    PacedBuffer(const SignalSource& source, uint32_t bytes) : LoopBuffer(bytes), source_(source) {}

    ~PacedBuffer() override {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Owner's thread; starting a running buffer changes nothing.
    int32_t Start() override {
        if (thread_.joinable()) return 0;
        thread_ = std::thread(&PacedBuffer::Run, this);
        return 0;
    }

private:
    void Run() {
        const auto begin = std::chrono::steady_clock::now();
        uint64_t produced = 0;
        double position = 0.0;
        std::vector<int16_t> chunk;
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kTick, [this] { return quit_; })) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            const auto due = static_cast<uint64_t>(elapsed * kRate);
            if (due <= produced) continue;
            // After a long stall only the newest buffer's worth matters.
            const uint64_t count = std::min<uint64_t>(due - produced, 1 << 16);
            chunk.resize(count);
            RenderSignal(source_, &position, chunk.data(), static_cast<uint32_t>(count));
            lock.unlock();
            Write(chunk.data(), static_cast<uint32_t>(count));
            lock.lock();
            produced = due;
        }
    }

    SignalSource source_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

class PacedDevice final : public CaptureDevice {
public:
    explicit PacedDevice(const SignalSource& source) : source_(source) {}

    int32_t CreateBuffer(const CaptureFormat& format, uint32_t bytes,
                         std::unique_ptr<CaptureBuffer>* buffer) override {
        if (!IsEngineFormat(format) || bytes == 0 || bytes % format.blockAlign) {
            return kBackendFailure;
        }
        *buffer = std::make_unique<PacedBuffer>(source_, bytes);
        return 0;
    }

private:
    SignalSource source_;
};

}  // namespace

void RenderSignal(const SignalSource& source, double* position, int16_t* out, uint32_t count) {
    if (source.toneHz > 0.0) {
        const double step = source.toneHz / kRate;
        double phase = *position;
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = static_cast<int16_t>(
                std::lround(kToneAmplitude * std::sin(2.0 * std::numbers::pi * phase)));
            phase += step;
            phase -= std::floor(phase);
        }
        *position = phase;
        return;
    }
    const std::vector<int16_t>* file = source.samples.get();
    if (!file || file->empty()) {
        std::fill(out, out + count, int16_t{0});
        return;
    }
    auto index = static_cast<size_t>(*position) % file->size();
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = (*file)[index];
        if (++index == file->size()) index = 0;
    }
    *position = static_cast<double>(index);
}

FileToneBackend::FileToneBackend(SignalSource source) : source_(std::move(source)) {}

std::vector<CaptureDeviceInfo> FileToneBackend::EnumerateDevices() {
    return {{source_.id, source_.id}};
}

int32_t FileToneBackend::OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) {
    if (id != source_.id) return kBackendFailure;
    *device = std::make_unique<PacedDevice>(source_);
    return 0;
}

}  // namespace svt
