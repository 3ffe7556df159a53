// The sound cards' own mixers through ALSA's simple mixer interface, used
// when no sound server answers. One device per card (or per named control
// device); AlsaCardPlan says how a card's elements become lines and
// controls. Changes arrive through the mixer's poll descriptors
// (QSocketNotifier on the UI thread) and are handed on through the poster,
// so the model never runs inside ALSA's event handling.
#pragma once

#include <QSocketNotifier>
#include <memory>
#include <string>
#include <vector>

#include "mixer/AlsaCardPlan.h"
#include "mixer/MixerBackend.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace svt {

class AlsaMixerBackend final : public MixerBackend {
  public:
    // `devices`: ALSA control device names ("hw:0", "pulse"); empty means
    // every sound card of the machine. UI thread.
    AlsaMixerBackend(UiPoster poster, std::vector<std::string> devices = {});
    ~AlsaMixerBackend() override;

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

    struct Control {
        MixerControlInfo info;
        AlsaControlKind kind;
        snd_mixer_elem_t* elem = nullptr;
        std::vector<snd_mixer_elem_t*> items;  // SwitchSelector
        long low = 0, high = 0;                // raw range of a volume
    };
    // ALSA's element callback (inside snd_mixer_handle_events).
    void OnElementEvent(snd_mixer_elem_t* elem, unsigned int mask);

  private:
    void Map();
    void OnReadable();
    void Post(uint32_t id);
    Control* Find(uint32_t id);

    UiPoster poster_;
    std::vector<std::string> devices_;
    snd_mixer_t* mixer_ = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    std::vector<Control> controls_;
    std::vector<AlsaDestinationPlan> destinations_;
    ChangeNotify notify_;
    uint64_t handle_ = 0;
    bool lost_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace svt
