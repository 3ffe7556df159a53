// Which capture backend and device a process uses, chosen once at start-up:
// by default RtAudio on PulseAudio with the default input; the environment
// (SVT_AUDIO_INPUT=tone:FREQ|FILE|DEVICE-ID, SVT_AUDIO_API=pulse|alsa|jack) or
// command-line options can pick another API, a device, a sound file or a tone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "audio/CaptureBackend.h"
#include "audio/CaptureEngine.h"
#include "audio/RtAudioBackend.h"

namespace svt {

struct CaptureChoice {
    enum class Kind { DefaultDevice, Device, Tone, File };
    Kind kind = Kind::DefaultDevice;
    std::string device;   // Device: its identifier
    double toneHz = 0.0;  // Tone
    std::string file;     // File
    AudioApi api = AudioApi::Pulse;
};

// "pulse", "alsa" or "jack".
bool ParseAudioApi(std::string_view text, AudioApi* api, std::string* error);
// "tone:FREQ" (0 < FREQ < 22050 Hz), the path of an existing file, or else
// a device identifier.
bool ParseCaptureInput(std::string_view text, CaptureChoice* choice, std::string* error);
// Applies SVT_AUDIO_INPUT and SVT_AUDIO_API, when set, to `choice`.
bool ApplyCaptureEnvironment(CaptureChoice* choice, std::string* error);

// The backend for `choice`. None, with a message, when a sound file cannot
// be opened or has a sample rate that cannot be converted.
std::shared_ptr<CaptureBackend> MakeCaptureBackend(const CaptureChoice& choice, std::string* error);

// Fixes the process's capture input. Later calls change nothing and return
// false. Owner's thread, at start-up.
bool SelectCaptureInput(std::shared_ptr<CaptureBackend> backend);

// The factory that users of the analysis driver pass: engines on the selected
// input, or on the environment's choice when none was selected (a bad
// environment is reported on stderr and the default input is used).
CaptureEngineFactory DefaultCaptureEngineFactory();

}  // namespace svt
