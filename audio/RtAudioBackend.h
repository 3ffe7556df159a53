// Capture through RtAudio: PulseAudio (and so PipeWire) by default, ALSA or
// JACK on request. Device identifiers are the device names RtAudio reports
// (for PulseAudio the source's description, for ALSA the name with its hw
// address), kept as text. Monitors of outputs are left out; the system's
// default input comes first.
#pragma once

#include <string>

#include "audio/CaptureBackend.h"

namespace svt {

enum class AudioApi { Pulse, Alsa, Jack };

class RtAudioBackend final : public CaptureBackend {
  public:
    // With a `preferredId`, only that device is offered (none when it is
    // missing), so that the engine captures from it.
    explicit RtAudioBackend(AudioApi api, std::string preferredId = {});

    std::vector<CaptureDeviceInfo> EnumerateDevices() override;
    int32_t OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) override;

    // Every capture device, the default input first, whatever is preferred.
    std::vector<CaptureDeviceInfo> ListDevices();

  private:
    AudioApi api_;
    std::string preferredId_;
};

}  // namespace svt
