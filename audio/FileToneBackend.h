// Capture input without a sound card: a generated sine tone or a sound file
// (converted to 44100 Hz mono as it is read, and looped), written into the
// looping buffer in real time by a pacing thread. For demos and machines
// without audio hardware. It offers one device, whose identifier is the
// input text ("tone:440" or the file's path).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/CaptureBackend.h"
#include "audio/SoundFileStream.h"

namespace svt {

struct SignalSource {
    std::string id;
    double toneHz = 0.0;  // > 0: a sine tone
    std::string file;     // else: the sound file's path
};

class FileToneBackend final : public CaptureBackend {
  public:
    explicit FileToneBackend(SignalSource source);

    std::vector<CaptureDeviceInfo> EnumerateDevices() override;
    int32_t OpenDevice(const std::string& id, std::unique_ptr<CaptureDevice>* device) override;

  private:
    SignalSource source_;
};

// Fills `out` with the next samples of a sine tone; `phase` is the running
// phase in cycles, in [0, 1). Pacing thread.
void RenderTone(double toneHz, double* phase, int16_t* out, uint32_t count);

// A sound file played over and over. Pacing thread.
class LoopedFile {
  public:
    explicit LoopedFile(std::unique_ptr<SoundFileStream> stream) : stream_(std::move(stream)) {}
    // Fills `out` with the next `count` samples, starting the file again at
    // its end. False, with a message naming the file, once the file turns
    // out damaged or holds no samples.
    bool Render(int16_t* out, uint32_t count, std::string* error);

  private:
    std::unique_ptr<SoundFileStream> stream_;
};

}  // namespace svt
