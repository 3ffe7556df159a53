// The program's model of the sound card's mixer: one open device, a snapshot
// of its destination lines, the source lines of each destination, the
// controls of every line and a cache of each control's value. The
// operations read the caches and write changes through to the device at
// once; a change reported by the device re-reads that one control and calls
// the owner's change callback.
//
// Everything runs on the UI thread: construction, the operations, the
// change notifications (the backend delivers them there) and destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mixer/MixerBackend.h"

namespace svt {

// Told the identifier of a control whose value changed. UI thread.
using MixerChangeCallback = void (*)(uint32_t controlId);

// What discovery needs from the user interface.
struct MixerUi {
    // A message box with the stop icon and the application's title.
    std::function<void(const std::string& text)> showError;
    // The device picker: the product names in device order; returns the
    // chosen index (the first when absent).
    std::function<uint32_t(const std::vector<std::string>& names)> chooseDevice;
};

// Switch states returned by the switch getters.
enum MixerSwitch : int32_t { kSwitchAbsent = 0, kSwitchOn = 1, kSwitchOff = 2 };

class MixerControl {
  public:
    // Discovers the mixer (shows its own error boxes); IsOpen() tells
    // whether a device was opened.
    MixerControl(std::unique_ptr<MixerBackend> backend, MixerUi ui);
    ~MixerControl();
    MixerControl(const MixerControl&) = delete;
    MixerControl& operator=(const MixerControl&) = delete;

    bool IsOpen() const { return handle_ != 0; }
    void SetChangeCallback(MixerChangeCallback callback) { callback_ = callback; }

    int32_t GetDestinationCount() const;
    int32_t GetSourceCount(uint32_t d) const;
    int32_t GetSourceType(uint32_t d, uint32_t s) const;
    int32_t GetDestinationType(uint32_t d) const;
    int32_t GetDestinationTarget(uint32_t d) const;
    std::string GetSourceName(uint32_t d, uint32_t s) const;
    std::string GetDestinationName(uint32_t d) const;
    int32_t GetSourceMute(uint32_t d, uint32_t s) const;
    int32_t SetSourceMute(uint32_t d, uint32_t s, int32_t value);
    int32_t GetSourceBoost(uint32_t d, uint32_t s) const;
    int32_t SetSourceBoost(uint32_t d, uint32_t s, int32_t value);
    double GetSourceVolume(uint32_t d, uint32_t s) const;
    int32_t SetSourceVolume(uint32_t d, uint32_t s, double level);
    int32_t GetMasterMute() const;
    int32_t SetMasterMute(int32_t value);
    double GetMasterVolume() const;
    int32_t SetMasterVolume(double level);
    int32_t GetRecordingSource();
    int32_t SetRecordingSource(uint32_t s);

    // A change reported by the device (UI thread): re-reads the control
    // `controlId` and calls the change callback. Notifications carrying
    // another handle are ignored. A lost device closes the mixer: every
    // operation then answers "absent", and the callback is told once.
    void OnControlChange(uint64_t handle, uint32_t controlId);

  private:
    struct ValueCache {
        bool valid = false;
        std::vector<int32_t> values;
    };
    struct Line {
        MixerLineInfo info;
        bool hasControls = false;  // the control and value arrays exist
        std::vector<MixerControlInfo> controls;
        std::vector<ValueCache> values;
    };
    struct Destination : Line {
        std::vector<Line> sources;
    };

    void Discover(uint32_t device);
    void LoadControls(Line& line, uint32_t d, int s);
    void ReadControl(const MixerControlInfo& control, ValueCache& cache, const char* failure);
    bool Present() const;
    const Line* SourceLine(uint32_t d, uint32_t s) const;
    Line* SourceLine(uint32_t d, uint32_t s);
    int FindMute(const Line& line) const;
    int FindBoost(const Line& line) const;
    int FindVolume(const Line& line) const;
    int32_t SwitchState(const Line* line, int index) const;
    int32_t WriteSwitch(Line* line, int index, int32_t value);
    double Level(const Line* line, int index) const;
    int32_t WriteLevel(Line* line, int index, double level);
    int32_t Write(const MixerControlInfo& control, const ValueCache& cache);
    // Item-to-source and source-to-item mapping by name; -1 when none.
    bool ItemNames(const MixerControlInfo& control, std::vector<std::string>& names);
    int32_t ItemToSource(uint32_t d, const MixerControlInfo& control, uint32_t item);
    int32_t SourceToItem(uint32_t d, const MixerControlInfo& control, uint32_t s);
    void ShowError(const char* text) const;

    std::unique_ptr<MixerBackend> backend_;
    MixerUi ui_;
    MixerChangeCallback callback_ = nullptr;
    uint64_t handle_ = 0;
    uint32_t deviceCount_ = 0;
    std::string productName_;
    std::vector<Destination> destinations_;
};

// Creates the mixer with its change callback; null (after the error box
// discovery showed) when no device could be opened. UI thread.
std::unique_ptr<MixerControl> CreateMixer(std::unique_ptr<MixerBackend> backend, MixerUi ui,
                                          MixerChangeCallback callback);
// Destroys the mixer (closing its device). UI thread.
void DestroyMixer(std::unique_ptr<MixerControl> mixer);

}  // namespace svt
