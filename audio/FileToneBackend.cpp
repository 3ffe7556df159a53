/*
 * Produces capture input without a sound card: a sine tone or a looped sound file, delivered in
 * real time into a LoopBuffer. FileToneBackend offers a single device; opening it yields a
 * PacedDevice, and each CreateBuffer on that device makes a PacedBuffer. The buffer's Start
 * launches a pacing thread that wakes every tick and works out how many samples are due since it
 * began. It renders that many, through RenderTone or LoopedFile::Render, and writes them with
 * LoopBuffer::Write. A file that fails mid-stream fails the buffer, which signals every reader.
 */
#include "audio/FileToneBackend.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <thread>

#include "audio/LoopBuffer.h"

namespace svt {

namespace {

constexpr double kRate = 44100.0;
constexpr double kToneAmplitude = 16384.0;  // half of full scale
// Pacing granularity only: how many samples a wake writes comes from the clock, not from this
// value.
constexpr auto kTick = std::chrono::milliseconds(5);

// The looping buffer with the thread that fills it at 44100 samples a second
// from a tone or from a file (then `file` is set).
class PacedBuffer final : public LoopBuffer {
  public:
    // A null `file` selects the tone at `toneHz`.
    PacedBuffer(double toneHz, std::unique_ptr<LoopedFile> file, uint32_t bytes)
        : LoopBuffer(bytes), toneHz_(toneHz), file_(std::move(file)) {}

    // quit_ is set under the mutex so the wait predicate cannot miss it; the join then waits out
    // at most one tick or the chunk in progress.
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
        if (Failed()) return kBackendFailure;
        if (thread_.joinable()) return 0;
        thread_ = std::thread(&PacedBuffer::Run, this);
        return 0;
    }

  private:
    // Pacing thread.
    void Run() {
        const auto begin = std::chrono::steady_clock::now();
        uint64_t produced = 0;
        double phase = 0.0;
        std::vector<int16_t> chunk;
        std::unique_lock lock(mutex_);
        // The predicate makes wait_for return true only once quit_ is set; a timeout returns false
        // and runs one round.
        while (!wake_.wait_for(lock, kTick, [this] { return quit_; })) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            // Counting from `begin`, not adding up ticks, keeps late wakes from drifting: 10.5 ms
            // in, 463 samples are due in total.
            const auto due = static_cast<uint64_t>(elapsed * kRate);
            if (due <= produced) continue;
            // After a long stall only the newest buffer's worth matters.
            const uint64_t count = std::min<uint64_t>(due - produced, 1 << 16);
            chunk.resize(count);
            // The mutex is released while rendering and writing, so the destructor never waits on
            // file reading.
            lock.unlock();
            std::string error;
            if (file_ && !file_->Render(chunk.data(), static_cast<uint32_t>(count), &error)) {
                // The capture error that follows carries no text; this line names the file.
                std::fprintf(stderr, "%s\n", error.c_str());
                // The lock is not held here, so returning leaves nothing locked; Fail wakes the
                // reader.
                Fail();
                return;
            }
            if (!file_) RenderTone(toneHz_, &phase, chunk.data(), static_cast<uint32_t>(count));
            Write(chunk.data(), static_cast<uint32_t>(count));
            lock.lock();
            // Set to `due` even when the count was capped, so samples skipped after a stall are
            // never made up.
            produced = due;
        }
    }

    const double toneHz_;
    const std::unique_ptr<LoopedFile> file_;  // pacing thread only, once started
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
        std::unique_ptr<LoopedFile> file;
        // The file is opened anew for each buffer, so every buffer starts at the file's beginning.
        if (source_.toneHz <= 0.0) {
            std::string error;
            auto stream = SoundFileStream::Open(source_.file, &error);
            if (!stream) {
                // The failure code carries no text, so the reason goes to stderr.
                std::fprintf(stderr, "%s\n", error.c_str());
                return kBackendFailure;
            }
            file = std::make_unique<LoopedFile>(std::move(stream));
        }
        *buffer = std::make_unique<PacedBuffer>(source_.toneHz, std::move(file), bytes);
        return 0;
    }

  private:
    SignalSource source_;
};

}  // namespace

// The phase advances toneHz / 44100 cycles per sample: at 440 Hz about 0.00998, so one cycle takes
// roughly 100 samples.
void RenderTone(double toneHz, double* phase, int16_t* out, uint32_t count) {
    const double step = toneHz / kRate;
    double p = *phase;
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = static_cast<int16_t>(
            std::lround(kToneAmplitude * std::sin(2.0 * std::numbers::pi * p)));
        p += step;
        // Keeping the phase in [0, 1) holds its precision over long runs.
        p -= std::floor(p);
    }
    *phase = p;
}

bool LoopedFile::Render(int16_t* out, uint32_t count, std::string* error) {
    uint32_t filled = 0;
    // Reset by any read that yields samples, so only two empty reads in a row, with a rewind
    // between them, end the loop.
    bool rewound = false;  // a pass that yields nothing after a rewind: nothing to loop
    while (filled < count) {
        const size_t got = stream_->Read(out + filled, count - filled);
        filled += static_cast<uint32_t>(got);
        if (got > 0) {
            rewound = false;
            continue;
        }
        // An empty file reads 0, rewinds, then reads 0 again and ends up here.
        if (!stream_->Failed() && rewound) {
            *error = "'" + stream_->Path() + "' holds no samples";
            return false;
        }
        // A read error, or a rewind that fails, is reported with the stream's own message.
        if (stream_->Failed() || !stream_->Rewind()) {
            *error = stream_->Error();
            return false;
        }
        rewound = true;
    }
    return true;
}

FileToneBackend::FileToneBackend(SignalSource source) : source_(std::move(source)) {}

std::vector<CaptureDeviceInfo> FileToneBackend::EnumerateDevices() {
    return {{source_.id, source_.id}};
}

// Only the source's own identifier opens; any other text fails.
int32_t FileToneBackend::OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) {
    if (id != source_.id) return kBackendFailure;
    *device = std::make_unique<PacedDevice>(source_);
    return 0;
}

}  // namespace svt
