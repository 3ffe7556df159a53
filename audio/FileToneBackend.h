// Capture input without a sound card: a generated sine tone or a sound file
// (already converted to 44100 Hz mono and looped), written into the looping
// buffer in real time by a pacing thread. For demos and machines without
// audio hardware. It offers one device, whose identifier is the input text
// ("tone:440" or the file's path).
#pragma once

#include "audio/CaptureBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace svt {

struct SignalSource {
    std::string id;
    double toneHz = 0.0;                                  // > 0: a sine tone
    std::shared_ptr<const std::vector<int16_t>> samples;  // else: the file's samples
};

class FileToneBackend final : public CaptureBackend {
public:
    explicit FileToneBackend(SignalSource source);

    std::vector<CaptureDeviceInfo> EnumerateDevices() override;
    int32_t OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) override;

private:
    SignalSource source_;
};

// Fills `out` with the next samples of `source`; `position` is the running
// phase (tone: cycles in [0, 1); file: the next sample index). Pacing thread.
void RenderSignal(const SignalSource& source, double* position, int16_t* out, uint32_t count);

}  // namespace svt
