#include "audio/RtAudioBackend.h"

#include "audio/LoopBuffer.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

namespace svt {

namespace {

RtAudio::Api ToRtApi(AudioApi api) {
    switch (api) {
        case AudioApi::Alsa: return RtAudio::LINUX_ALSA;
        case AudioApi::Jack: return RtAudio::UNIX_JACK;
        case AudioApi::Pulse: break;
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

bool IsMonitor(const std::string& name) { return name.rfind("Monitor of ", 0) == 0; }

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

// The looping buffer behind one RtAudio input stream.
class RtAudioBuffer final : public LoopBuffer {
public:
    RtAudioBuffer(std::unique_ptr<RtAudio> audio, uint32_t bytes)
        : LoopBuffer(bytes), audio_(std::move(audio)) {}

    ~RtAudioBuffer() override {
        // Closing the stream ends RtAudio's callback thread.
        try {
            if (audio_->isStreamRunning()) audio_->abortStream();
            if (audio_->isStreamOpen()) audio_->closeStream();
        } catch (const RtAudioError&) {
        }
    }

    int32_t Open(unsigned deviceIndex) {
        RtAudio::StreamParameters input;
        input.deviceId = deviceIndex;
        input.nChannels = 1;
        unsigned frames = kCallbackFrames;
        RtAudio::StreamOptions options;
        options.streamName = "svtuner";
        try {
            audio_->openStream(nullptr, &input, RTAUDIO_SINT16, 44100, &frames, &Callback, this,
                               &options, &ErrorCallback);
        } catch (const RtAudioError&) {
            return kBackendFailure;
        }
        return audio_->isStreamOpen() ? 0 : kBackendFailure;
    }

    int32_t Start() override {
        try {
            if (!audio_->isStreamRunning()) audio_->startStream();
        } catch (const RtAudioError&) {
            return kBackendFailure;
        }
        return audio_->isStreamRunning() && !Failed() ? 0 : kBackendFailure;
    }

private:
    static constexpr unsigned kCallbackFrames = 512;
    // A lone warning (an overrun) is survivable; a stream of them means the
    // source is gone (PulseAudio: the server died, and every read fails).
    static constexpr int kFatalWarnings = 8;
    static constexpr std::chrono::milliseconds kWarningWindow{500};

    // The buffer whose stream last called back on this thread. RtAudio's error
    // callback carries no user data, but reports a stream's failures on the
    // thread that runs that stream's callback.
    static thread_local RtAudioBuffer* current_;

    // RtAudio's callback thread.
    static int Callback(void*, void* input, unsigned frames, double, RtAudioStreamStatus,
                        void* user) {
        auto* self = static_cast<RtAudioBuffer*>(user);
        current_ = self;
        if (self->Failed()) return 2;  // abort: the stream only delivers junk now
        if (input) self->Write(static_cast<const int16_t*>(input), frames);
        return 0;
    }

    // RtAudio's callback thread for stream failures; failures on other
    // threads come back from the calls that caused them.
    static void ErrorCallback(RtAudioError::Type type, const std::string&) {
        RtAudioBuffer* self = current_;
        if (!self) return;
        if (type != RtAudioError::WARNING) {
            self->Fail();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - self->warningsSince_ > kWarningWindow) {
            self->warningsSince_ = now;
            self->warnings_ = 0;
        }
        if (++self->warnings_ >= kFatalWarnings) self->Fail();
    }

    std::unique_ptr<RtAudio> audio_;
    // RtAudio's callback thread only.
    int warnings_ = 0;
    std::chrono::steady_clock::time_point warningsSince_{};
};

thread_local RtAudioBuffer* RtAudioBuffer::current_ = nullptr;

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
        auto made = std::make_unique<RtAudioBuffer>(std::move(audio), bytes);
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
