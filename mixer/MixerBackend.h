// What the mixer model needs of a sound card's mixer: count and name the
// devices, open one with change notification, describe its destination and
// source lines and their controls, and read and write control values and
// list item names. The model (MixerControl) is built on this interface only.
//
// Every method runs on the UI thread. A backend delivers its change
// notifications on the UI thread too (through the poster it was given).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace svt {

// Line component and target types, control types and flags the model
// knows; the values follow the usual mixer numbering so that tables of
// lines and controls read the same everywhere.
namespace mixer {
inline constexpr uint32_t kDstUndefined = 0;
inline constexpr uint32_t kDstSpeakers = 4;
inline constexpr uint32_t kDstWaveIn = 7;
inline constexpr uint32_t kSrcUndefined = 0x1000;
inline constexpr uint32_t kSrcDigital = 0x1001;
inline constexpr uint32_t kSrcLine = 0x1002;
inline constexpr uint32_t kSrcMicrophone = 0x1003;
inline constexpr uint32_t kSrcCompactDisc = 0x1005;
inline constexpr uint32_t kSrcWaveOut = 0x1008;
inline constexpr uint32_t kSrcAuxiliary = 0x1009;

inline constexpr uint32_t kTargetNone = 0;
inline constexpr uint32_t kTargetWaveOut = 1;
inline constexpr uint32_t kTargetWaveIn = 2;

inline constexpr uint32_t kFlagUniform = 1;
inline constexpr uint32_t kFlagMultiple = 2;
inline constexpr uint32_t kFlagDisabled = 0x80000000u;

inline constexpr uint32_t kCustom = 0;
inline constexpr uint32_t kOnOff = 0x20010001;
inline constexpr uint32_t kMute = 0x20010002;
inline constexpr uint32_t kLoudness = 0x20010004;
inline constexpr uint32_t kVolume = 0x50030001;
inline constexpr uint32_t kMux = 0x70010001;
inline constexpr uint32_t kMixer = 0x71010001;

// Whether the model reads a value for a control of this type at discovery
// and on change: the standard meter, switch, number, slider, fader, time
// and list types; custom and unknown types are kept without a value.
bool IsStandardControlType(uint32_t type);
}  // namespace mixer

struct MixerLineInfo {
    uint32_t componentType = 0;
    uint32_t targetType = mixer::kTargetNone;
    uint32_t channels = 1;
    uint32_t connections = 0;  // sources of a destination; 0 for a source
    uint32_t controls = 0;
    std::string name;  // a name the card or server gives: data, never a format
};

struct MixerControlInfo {
    uint32_t id = 0;
    uint32_t type = mixer::kCustom;
    uint32_t flags = 0;
    uint32_t items = 0;  // list controls: the number of items
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    std::string name;
};

class MixerBackend {
  public:
    // Called on the UI thread with the handle Open returned and the control
    // whose value changed on the device.
    using ChangeNotify = std::function<void(uint64_t handle, uint32_t controlId)>;
    // The control identifier a backend reports when its device went away
    // (server stopped, card unplugged): the model then closes the device.
    static constexpr uint32_t kDeviceLost = 0xFFFFFFFFu;

    virtual ~MixerBackend() = default;

    virtual uint32_t DeviceCount() = 0;
    // The product name of a device; false when it cannot be read.
    virtual bool DeviceName(uint32_t device, std::string& name) = 0;
    // Opens a device; 0 on failure, else a handle that the notifications
    // carry. At most one device is open at a time.
    virtual uint64_t Open(uint32_t device, ChangeNotify notify) = 0;
    virtual void Close() = 0;

    virtual uint32_t DestinationCount() = 0;
    virtual bool GetDestination(uint32_t d, MixerLineInfo& line) = 0;
    virtual bool GetSource(uint32_t d, uint32_t s, MixerLineInfo& line) = 0;
    // The controls of destination d (s < 0) or of its source s.
    virtual bool GetControls(uint32_t d, int s, std::vector<MixerControlInfo>& controls) = 0;
    // One value per item for a list control with the multiple flag, else
    // one value; `values` arrives sized to that count.
    virtual bool ReadValues(uint32_t controlId, std::vector<int32_t>& values) = 0;
    virtual bool WriteValues(uint32_t controlId, const std::vector<int32_t>& values) = 0;
    // The names of a list control's items, in item order.
    virtual bool ReadItemNames(uint32_t controlId, std::vector<std::string>& names) = 0;
};

// Runs a call on the UI thread later; any thread may call it.
using UiPoster = std::function<void(std::function<void()>)>;

// The mixer backend of this machine: the sound server's when one answers,
// else the sound cards' own ALSA mixers. SVT_MIXER_API=pulse|alsa|none
// forces a choice ("none" runs without a mixer). UI thread.
std::unique_ptr<MixerBackend> CreateMixerBackend(UiPoster poster);

}  // namespace svt
