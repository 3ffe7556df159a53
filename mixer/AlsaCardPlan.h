// How a sound card's ALSA simple-mixer elements map onto the mixer model:
// a pure function of the elements' names and abilities, so the mapping can
// be read and tested without a card.
// - Speakers destination (type 4): the "Master" element's playback volume
//   and switch (else the first element with a playback volume); the other
//   playback elements are its sources, with their volume and switch.
// - Recording destination (type 7, wave-in target):
//   - with an enumerated capture-source element, a mux control whose items
//     are that element's items; each item is a source line whose volume and
//     switch are those of the capture element of the same name, else those
//     of the "Capture" element;
//   - otherwise the elements with a capture switch are the sources (the
//     global "Capture" element only when it is the sole one), selected
//     through a mixer-type control that sets their capture switches; each
//     source's volume and switch are its own, else the "Capture" element's.
// - A line named like a microphone has type 0x1003, like a line input
//   0x1002. A recording source's boost is the element "<name> Boost" (or
//   "Mic Boost" for a microphone): a loudness control, on when the element
//   is above its minimum; switching it sets the maximum or the minimum (or
//   its switch).
// - A mute control is the inverse of the element's switch.
#pragma once

#include <string>
#include <vector>

#include "mixer/MixerBackend.h"

namespace svt {

struct AlsaElement {
    std::string name;  // "Mic", or "Mic 2" for the second element named "Mic"
    bool playbackVolume = false, playbackSwitch = false;
    bool captureVolume = false, captureSwitch = false;
    bool captureSelector = false;    // an enumerated input selector
    std::vector<std::string> items;  // its item names
};

enum class AlsaControlKind {
    PlaybackVolume,
    PlaybackMute,
    CaptureVolume,
    CaptureMute,
    Boost,
    EnumSelector,
    SwitchSelector
};

struct AlsaControlPlan {
    AlsaControlKind kind;
    size_t element = 0;         // the element read and written
    std::vector<size_t> items;  // a switch selector's elements, in item order
};

struct AlsaLinePlan {
    MixerLineInfo info;
    std::vector<size_t> controls;  // indexes into AlsaCardPlan::controls
};

struct AlsaDestinationPlan {
    AlsaLinePlan line;
    std::vector<AlsaLinePlan> sources;
};

struct AlsaCardPlan {
    std::vector<AlsaControlPlan> controls;
    std::vector<AlsaDestinationPlan> destinations;
};

AlsaCardPlan PlanAlsaCard(const std::vector<AlsaElement>& elements);

// The model's control type of a planned control.
uint32_t ControlType(AlsaControlKind kind);

}  // namespace svt
