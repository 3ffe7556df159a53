#include "audio/RtAudioBackend.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "audio/BurstPacer.h"
#include "audio/LoopBuffer.h"
#include "audio/PulseMoveWatch.h"

namespace svt {

namespace {

RtAudio::Api ToRtApi(AudioApi api) {
    switch (api) {
        case AudioApi::Alsa:
            return RtAudio::LINUX_ALSA;
        case AudioApi::Jack:
            return RtAudio::UNIX_JACK;
        case AudioApi::Pulse:
            break;
    }
    return RtAudio::LINUX_PULSE;
}

// An RtAudio instance for `api`, or none when that API is not compiled in or
// cannot be reached (RtAudio would otherwise fall back to another API).
std::unique_ptr<RtAudio> MakeRtAudio(AudioApi api) {
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    const RtAudio::Api wanted = ToRtApi(api);
    if (std::find(compiled.begin(), compiled.end(), wanted) == compiled.end()) return nullptr;
    try {
        auto audio = std::make_unique<RtAudio>(wanted);
        audio->showWarnings(false);
        return audio;
    } catch (const RtAudioError&) {
        return nullptr;
    }
}

bool IsMonitor(const std::string& name) {
    return name.rfind("Monitor of ", 0) == 0;
}

struct FoundDevice {
    unsigned index;
    CaptureDeviceInfo info;
    bool isDefault;
};

std::vector<FoundDevice> FindCaptureDevices(RtAudio& audio) {
    std::vector<FoundDevice> found;
    try {
        const unsigned count = audio.getDeviceCount();
        for (unsigned i = 0; i < count; ++i) {
            RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
            if (!info.probed || info.inputChannels == 0 || IsMonitor(info.name)) continue;
            found.push_back({i, {info.name, info.name}, info.isDefaultInput});
        }
    } catch (const RtAudioError&) {
        return {};
    }
    std::stable_partition(found.begin(), found.end(),
                          [](const FoundDevice& d) { return d.isDefault; });
    return found;
}

class RtAudioBuffer;

using Clock = std::chrono::steady_clock;

// What RtAudio's callback thread reaches through its user data: the buffer,
// while it lives. It outlives the buffer when a stream has to be left behind.
struct StreamLink {
    std::mutex mutex;
    RtAudioBuffer* target = nullptr;  // guarded by mutex
    std::atomic<Clock::rep> lastCallback{0};
    // RtAudio's callback thread only (set before the stream starts).
    std::optional<BurstPacer> pacer;
    int warnings = 0;
    Clock::time_point warningsSince{};
};

// The looping buffer behind one RtAudio input stream, with a watchdog that
// fails the buffer when the stream stops calling back (a sound server that
// died can leave the library's read blocked for good).
class RtAudioBuffer final : public LoopBuffer {
  public:
    RtAudioBuffer(AudioApi api, std::unique_ptr<RtAudio> audio, uint32_t bytes)
        : LoopBuffer(bytes),
          api_(api),
          audio_(std::move(audio)),
          link_(std::make_unique<StreamLink>()) {
        // PulseAudio hands over a source's sound one source latency at a
        // time, up to two seconds at once for a fixed-latency source, and
        // RtAudio's reading thread passes it on as fast as it reads. Holding
        // that thread in the callback leaves the rest of a burst queued in
        // the client library, so the capture buffer fills at the pace of
        // real time. ALSA delivers at the card's pace, and a JACK callback
        // must never sleep.
        if (api == AudioApi::Pulse) link_->pacer.emplace(kSampleRate);
        std::lock_guard lock(link_->mutex);
        link_->target = this;
    }

    ~RtAudioBuffer() override {
        moveWatch_.reset();  // no Fail() from the watch's thread from here on
        {
            std::lock_guard lock(watchMutex_);
            quit_ = true;
        }
        watchWake_.notify_all();
        if (watchdog_.joinable()) watchdog_.join();
        {
            std::lock_guard lock(link_->mutex);
            link_->target = nullptr;  // no callback reaches this object from here on
        }
        const bool silent = Clock::now().time_since_epoch().count() - link_->lastCallback.load() >
                            std::chrono::duration_cast<Clock::duration>(kStall / 2).count();
        if (stalled_.load() || (started_ && audio_->isStreamRunning() && silent)) {
            // The callback thread is stuck inside the audio library; stopping
            // the stream would wait for it forever. Leave the stream and its
            // link behind rather than hang the owner.
            (void)audio_.release();
            (void)link_.release();
            return;
        }
        try {
            if (audio_->isStreamRunning()) audio_->abortStream();
            if (audio_->isStreamOpen()) audio_->closeStream();  // ends the callback thread
        } catch (const RtAudioError&) {
        }
    }

    int32_t Open(unsigned deviceIndex) {
        RtAudio::StreamParameters input;
        input.deviceId = deviceIndex;
        input.nChannels = 1;
        unsigned frames = kCallbackFrames;
        RtAudio::StreamOptions options;
        options.streamName = kClientName;
        try {
            audio_->openStream(nullptr, &input, RTAUDIO_SINT16, kSampleRate, &frames, &Callback,
                               link_.get(), &options, &ErrorCallback);
        } catch (const RtAudioError&) {
            return kBackendFailure;
        }
        return audio_->isStreamOpen() ? 0 : kBackendFailure;
    }

    // Owner's thread.
    int32_t Start() override {
        if (Failed()) return kBackendFailure;
        link_->lastCallback.store(Clock::now().time_since_epoch().count());
        try {
            if (!audio_->isStreamRunning()) audio_->startStream();
        } catch (const RtAudioError&) {
            return kBackendFailure;
        }
        if (!audio_->isStreamRunning()) return kBackendFailure;
        started_ = true;
        if (!watchdog_.joinable()) watchdog_ = std::thread(&RtAudioBuffer::Watch, this);
        // A PulseAudio stream whose source is removed is moved to another
        // source, often an output's monitor: that is a lost device, not input.
        if (api_ == AudioApi::Pulse && !moveWatch_)
            moveWatch_ = PulseMoveWatch::Start(kClientName, [this] { Fail(); });
        return 0;
    }

  private:
    static constexpr unsigned kSampleRate = 44100;
    static constexpr unsigned kCallbackFrames = 512;
    // The client name the stream carries on the sound server.
    static constexpr const char* kClientName = "svtuner";
    // A running stream calls back every 12 ms, or at worst once per source
    // latency (some PulseAudio sources deliver in 2 s bursts); this long
    // without one means it is dead.
    static constexpr std::chrono::milliseconds kStall{5000};
    // A lone warning (an overrun) is survivable; a stream of them means the
    // source is gone (PulseAudio: the server died, and every read fails).
    static constexpr int kFatalWarnings = 8;
    static constexpr std::chrono::milliseconds kWarningWindow{500};

    // The link of the stream that last called back on this thread. RtAudio's
    // error callback carries no user data, but reports a stream's failures
    // on the thread that runs that stream's callback.
    static thread_local StreamLink* current_;

    // RtAudio's callback thread.
    static int Callback(void*, void* input, unsigned frames, double, RtAudioStreamStatus,
                        void* user) {
        auto* link = static_cast<StreamLink*>(user);
        current_ = link;
        link->lastCallback.store(Clock::now().time_since_epoch().count());
        if (link->pacer && input) {
            // Not under the link's mutex: the owner may be waiting for it.
            const Clock::duration hold = link->pacer->Hold(Clock::now(), frames);
            if (hold > Clock::duration::zero()) std::this_thread::sleep_for(hold);
        }
        std::lock_guard lock(link->mutex);
        RtAudioBuffer* self = link->target;
        if (!self || self->Failed()) return 2;  // abort: nothing to deliver to
        if (input) self->Write(static_cast<const int16_t*>(input), frames);
        return 0;
    }

    // RtAudio's callback thread for stream failures; failures on other
    // threads come back from the calls that caused them.
    static void ErrorCallback(RtAudioError::Type type, const std::string&) {
        StreamLink* link = current_;
        if (!link) return;
        std::lock_guard lock(link->mutex);
        if (!link->target) return;
        if (type != RtAudioError::WARNING) {
            link->target->Fail();
            return;
        }
        const auto now = Clock::now();
        if (now - link->warningsSince > kWarningWindow) {
            link->warningsSince = now;
            link->warnings = 0;
        }
        if (++link->warnings >= kFatalWarnings) link->target->Fail();
    }

    // Watchdog thread.
    void Watch() {
        std::unique_lock lock(watchMutex_);
        while (
            !watchWake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return quit_; })) {
            const auto last = Clock::time_point(Clock::duration(link_->lastCallback.load()));
            if (Clock::now() - last > kStall && !Failed()) {
                stalled_.store(true);
                Fail();
            }
        }
    }

    const AudioApi api_;
    std::unique_ptr<RtAudio> audio_;
    std::unique_ptr<StreamLink> link_;
    std::unique_ptr<PulseMoveWatch> moveWatch_;  // owner's thread
    bool started_ = false;                       // owner's thread
    std::atomic<bool> stalled_{false};
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool quit_ = false;  // guarded by watchMutex_
    std::thread watchdog_;
};

thread_local StreamLink* RtAudioBuffer::current_ = nullptr;

class RtAudioDevice final : public CaptureDevice {
  public:
    RtAudioDevice(AudioApi api, std::string id) : api_(api), id_(std::move(id)) {}

    int32_t CreateBuffer(const CaptureFormat& format, uint32_t bytes,
                         std::unique_ptr<CaptureBuffer>* buffer) override {
        if (!IsEngineFormat(format) || bytes == 0 || bytes % format.blockAlign) {
            return kBackendFailure;
        }
        std::unique_ptr<RtAudio> audio = MakeRtAudio(api_);
        if (!audio) return kBackendFailure;
        // Device indices may change between calls; look the device up again.
        std::optional<unsigned> index;
        for (const FoundDevice& d : FindCaptureDevices(*audio)) {
            if (d.info.id == id_) index = d.index;
        }
        if (!index) return kBackendFailure;
        auto made = std::make_unique<RtAudioBuffer>(api_, std::move(audio), bytes);
        if (made->Open(*index) != 0) return kBackendFailure;
        *buffer = std::move(made);
        return 0;
    }

  private:
    AudioApi api_;
    std::string id_;
};

}  // namespace

RtAudioBackend::RtAudioBackend(AudioApi api, std::string preferredId)
    : api_(api), preferredId_(std::move(preferredId)) {}

std::vector<CaptureDeviceInfo> RtAudioBackend::ListDevices() {
    std::unique_ptr<RtAudio> audio = MakeRtAudio(api_);
    if (!audio) return {};
    std::vector<CaptureDeviceInfo> devices;
    for (FoundDevice& d : FindCaptureDevices(*audio)) devices.push_back(std::move(d.info));
    return devices;
}

std::vector<CaptureDeviceInfo> RtAudioBackend::EnumerateDevices() {
    std::vector<CaptureDeviceInfo> devices = ListDevices();
    if (preferredId_.empty()) return devices;
    std::erase_if(devices, [&](const CaptureDeviceInfo& d) { return d.id != preferredId_; });
    return devices;
}

int32_t RtAudioBackend::OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) {
    std::unique_ptr<RtAudio> audio = MakeRtAudio(api_);
    if (!audio) return kBackendFailure;
    for (const FoundDevice& d : FindCaptureDevices(*audio)) {
        if (d.info.id == id) {
            *device = std::make_unique<RtAudioDevice>(api_, id);
            return 0;
        }
    }
    return kBackendFailure;
}

}  // namespace svt
