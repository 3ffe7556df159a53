// The sound server's mixer (PulseAudio, and PipeWire's PulseAudio service),
// seen as one device with two destinations:
// - speakers (type 4): the default sink, with its volume and mute;
// - recording (type 7, wave-in target): the default source. Its ports are
//   the destination's sources (a microphone port is type 0x1003, a line-in
//   port 0x1002, others keep a type of their own; a source without ports is
//   one source line of itself); a mux control selects the active port; each
//   source line carries the source's volume and mute.
// The server gives no boost and no playback microphone, so those controls
// are absent. Which sink and source the device stands for is fixed when it
// opens. Changes arrive through the server's subscription and are delivered
// on the UI thread through the poster.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mixer/MixerBackend.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace svt {

class PulseMixerBackend final : public MixerBackend {
  public:
    // Connects to the server (never starts one). UI thread.
    explicit PulseMixerBackend(UiPoster poster);
    ~PulseMixerBackend() override;

    // Whether a server answered.
    bool Connected() const { return connected_; }

    uint32_t DeviceCount() override;
    bool DeviceName(uint32_t device, std::string& name) override;
    uint64_t Open(uint32_t device, ChangeNotify notify) override;
    void Close() override;
    uint32_t DestinationCount() override;
    bool GetDestination(uint32_t d, MixerLineInfo& line) override;
    bool GetSource(uint32_t d, uint32_t s, MixerLineInfo& line) override;
    bool GetControls(uint32_t d, int s, std::vector<MixerControlInfo>& controls) override;
    bool ReadValues(uint32_t controlId, std::vector<int32_t>& values) override;
    bool WriteValues(uint32_t controlId, const std::vector<int32_t>& values) override;
    bool ReadItemNames(uint32_t controlId, std::vector<std::string>& names) override;

    // The state of one sink or source as last reported by the server.
    struct Port {
        std::string name, description;
        uint32_t componentType = mixer::kSrcUndefined;
    };
    struct Device {
        bool valid = false;
        uint32_t index = 0;
        std::string name, description;
        uint32_t volume = 0;  // the loudest channel, 0..65536
        bool mute = false;
        std::string activePort;
        std::vector<Port> ports;
        uint32_t channels = 1;
        uint32_t sourceType = mixer::kSrcUndefined;  // for a source without ports
    };
    struct Shared;

  private:
    bool Wait(pa_operation* op);
    uint32_t LineCount() const;  // recording source lines
    bool IsSpeakers(uint32_t d) const { return hasSink_ && d == 0; }

    std::shared_ptr<Shared> shared_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool connected_ = false;
    std::string serverName_;
    bool open_ = false;
    bool hasSink_ = false, hasSource_ = false;
    Device sinkAtOpen_, sourceAtOpen_;  // the lines are fixed at open
};

}  // namespace svt
