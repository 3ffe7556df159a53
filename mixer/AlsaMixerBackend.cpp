/*
 * Exposes the simple-mixer elements of one card at a time through the MixerBackend interface. Open
 * attaches to a device and loads its elements, then Map describes the active ones and passes them
 * to PlanAlsaCard. Map turns each planned control into a Control record whose id is its position
 * plus one, and keeps the planned destinations for the Get* queries. ReadValues and WriteValues
 * translate between model values (0-based volumes, inverted mutes, one flag per selector item) and
 * ALSA calls on the element. Changes travel from a poll-descriptor notifier to OnReadable, then
 * snd_mixer_handle_events, ElementCallback, OnElementEvent and finally Post, which defers the
 * model's notify through the poster. Close replaces the alive token so that queued notifications
 * from a finished session are dropped.
 */
#include "mixer/AlsaMixerBackend.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cctype>

namespace svt {
namespace {

using namespace mixer;

// ALSA index 0 keeps the bare name and index 1 becomes "Mic 2". Describe and ReadItemNames both
// use this, so a switch selector's item names match the source line names.
std::string ElementName(snd_mixer_elem_t* e) {
    std::string name = snd_mixer_selem_get_name(e);
    const unsigned index = snd_mixer_selem_get_index(e);
    if (index > 0) name += " " + std::to_string(index + 1);
    return name;
}

bool Has(const std::string& name, const char* word) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// An element counts as a capture selector only if it is enumerated and is either flagged by ALSA
// as a capture enum or has a name containing "capture source" or "input source".
AlsaElement Describe(snd_mixer_elem_t* e) {
    AlsaElement d;
    d.name = ElementName(e);
    d.playbackVolume = snd_mixer_selem_has_playback_volume(e);
    d.playbackSwitch = snd_mixer_selem_has_playback_switch(e);
    d.captureVolume = snd_mixer_selem_has_capture_volume(e);
    d.captureSwitch = snd_mixer_selem_has_capture_switch(e);
    d.captureSelector = snd_mixer_selem_is_enumerated(e) &&
                        (snd_mixer_selem_is_enum_capture(e) || Has(d.name, "capture source") ||
                         Has(d.name, "input source"));
    if (d.captureSelector) {
        // A negative item count is treated as zero. Each name is read into a zeroed 64-byte buffer
        // with one byte held back, so it always stays terminated.
        const int count = std::max(snd_mixer_selem_get_enum_items(e), 0);
        for (int i = 0; i < count; ++i) {
            char name[64] = {};
            snd_mixer_selem_get_enum_item_name(e, i, sizeof name - 1, name);
            d.items.push_back(name);
        }
    }
    return d;
}

// The private pointer is set to the backend in Map; an element without one is ignored.
int ElementCallback(snd_mixer_elem_t* elem, unsigned int mask) {
    auto* backend = static_cast<AlsaMixerBackend*>(snd_mixer_elem_get_callback_private(elem));
    if (backend) backend->OnElementEvent(elem, mask);
    return 0;
}

}  // namespace

AlsaMixerBackend::AlsaMixerBackend(UiPoster poster, std::vector<std::string> devices)
    : poster_(std::move(poster)), devices_(std::move(devices)) {
    // An explicit device list is used as it is. Otherwise snd_card_next walks the cards from -1
    // until it fails or reports -1, giving "hw:0", "hw:1" and so on.
    if (!devices_.empty()) return;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) devices_.push_back("hw:" + std::to_string(card));
}

AlsaMixerBackend::~AlsaMixerBackend() {
    Close();
}

uint32_t AlsaMixerBackend::DeviceCount() {
    return static_cast<uint32_t>(devices_.size());
}

bool AlsaMixerBackend::DeviceName(uint32_t device, std::string& name) {
    if (device >= devices_.size()) return false;
    const std::string& dev = devices_[device];
    int card = -1;
    // For "hw:N" the remainder is resolved to a card index. The card's name is allocated by ALSA
    // and released here with free. A failed lookup makes the whole call return false.
    if (dev.rfind("hw:", 0) == 0 && (card = snd_card_get_index(dev.c_str() + 3)) >= 0) {
        char* cardName = nullptr;
        if (snd_card_get_name(card, &cardName) < 0 || cardName == nullptr) return false;
        name = cardName;
        free(cardName);
        return true;
    }
    name = dev;  // a named control device ("pulse", "default") stands for itself
    return true;
}

uint64_t AlsaMixerBackend::Open(uint32_t device, ChangeNotify notify) {
    // Returns 0 for a bad device or when a mixer is already open, so the caller must Close before
    // opening another device.
    if (device >= devices_.size() || mixer_) return 0;
    if (snd_mixer_open(&mixer_, 0) < 0) {
        mixer_ = nullptr;
        return 0;
    }
    // The sequence is attach, then register the simple-element class, then load. The first failure
    // closes the half-opened mixer so mixer_ stays null.
    if (snd_mixer_attach(mixer_, devices_[device].c_str()) < 0 ||
        snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 || snd_mixer_load(mixer_) < 0) {
        snd_mixer_close(mixer_);
        mixer_ = nullptr;
        return 0;
    }
    // Map must follow a successful load, because before it there are no elements to describe.
    Map();
    const int count = snd_mixer_poll_descriptors_count(mixer_);
    std::vector<pollfd> fds(std::max(count, 0));
    // Only the descriptors actually returned get a notifier, and each notifier calls OnReadable on
    // the UI thread.
    const int got = snd_mixer_poll_descriptors(mixer_, fds.data(), fds.size());
    for (int i = 0; i < got; ++i) {
        auto n = std::make_unique<QSocketNotifier>(fds[i].fd, QSocketNotifier::Read);
        QObject::connect(n.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
        notifiers_.push_back(std::move(n));
    }
    // The counter is shared by all instances and starts at 1, so 0 can signal failure and every
    // successful Open gets a new handle.
    static uint64_t nextHandle = 1;
    handle_ = nextHandle++;
    notify_ = std::move(notify);
    lost_ = false;
    return handle_;
}

// Also runs from the destructor when nothing is open. The notifiers go first so no read reaches a
// closed mixer.
void AlsaMixerBackend::Close() {
    notifiers_.clear();
    if (mixer_) snd_mixer_close(mixer_);
    mixer_ = nullptr;
    notify_ = nullptr;
    controls_.clear();
    destinations_.clear();
    // Queued lambdas hold only a weak reference to the old token, and replacing it expires that
    // reference.
    alive_ = std::make_shared<int>(0);  // drops notifications still queued
}

void AlsaMixerBackend::Map() {
    std::vector<snd_mixer_elem_t*> elems;
    std::vector<AlsaElement> described;
    // Inactive elements are skipped. elems and described grow together, so a planned element index
    // selects the matching ALSA element.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
        if (!snd_mixer_selem_is_active(e)) continue;
        elems.push_back(e);
        described.push_back(Describe(e));
    }
    AlsaCardPlan plan = PlanAlsaCard(described);
    for (const AlsaControlPlan& p : plan.controls) {
        Control c;
        c.kind = p.kind;
        c.elem = elems[p.element];
        for (size_t i : p.items) c.items.push_back(elems[i]);
        // The id is the control's position plus one, the reverse of Find's lookup; 0 is never a
        // valid id.
        c.info.id = static_cast<uint32_t>(controls_.size()) + 1;
        c.info.type = ControlType(p.kind);
        c.info.name = described[p.element].name;
        // A mute or boost is an on/off value with maximum 1. A volume's maximum is its raw span,
        // for example a range of -10..20 gives 30, and a reversed range is clamped to 0.
        c.info.maximum = 1;
        const bool capture = described[p.element].captureVolume;
        switch (p.kind) {
            case AlsaControlKind::PlaybackVolume:
                snd_mixer_selem_get_playback_volume_range(c.elem, &c.low, &c.high);
                c.info.maximum = static_cast<uint32_t>(std::max(c.high - c.low, 0L));
                break;
            case AlsaControlKind::CaptureVolume:
                snd_mixer_selem_get_capture_volume_range(c.elem, &c.low, &c.high);
                c.info.maximum = static_cast<uint32_t>(std::max(c.high - c.low, 0L));
                break;
            case AlsaControlKind::Boost:
                // A boost takes its range from the capture volume, else from the playback volume.
                // A switch-only boost keeps low and high at 0.
                if (capture)
                    snd_mixer_selem_get_capture_volume_range(c.elem, &c.low, &c.high);
                else if (described[p.element].playbackVolume)
                    snd_mixer_selem_get_playback_volume_range(c.elem, &c.low, &c.high);
                break;
            case AlsaControlKind::EnumSelector:
            case AlsaControlKind::SwitchSelector:
                c.info.flags = kFlagUniform | kFlagMultiple;
                c.info.items = static_cast<uint32_t>(p.kind == AlsaControlKind::EnumSelector
                                                         ? described[p.element].items.size()
                                                         : p.items.size());
                break;
            default:
                break;
        }
        // Callbacks go on the control's element and on every switch-selector item, so a change to
        // any of them reaches OnElementEvent. An element shared by several controls just gets the
        // same callback again.
        snd_mixer_elem_set_callback(c.elem, ElementCallback);
        snd_mixer_elem_set_callback_private(c.elem, this);
        for (snd_mixer_elem_t* e : c.items) {
            snd_mixer_elem_set_callback(e, ElementCallback);
            snd_mixer_elem_set_callback_private(e, this);
        }
        controls_.push_back(std::move(c));
    }
    destinations_ = std::move(plan.destinations);
}

uint32_t AlsaMixerBackend::DestinationCount() {
    return static_cast<uint32_t>(destinations_.size());
}

bool AlsaMixerBackend::GetDestination(uint32_t d, MixerLineInfo& line) {
    if (d >= destinations_.size()) return false;
    line = destinations_[d].line.info;
    return true;
}

bool AlsaMixerBackend::GetSource(uint32_t d, uint32_t s, MixerLineInfo& line) {
    if (d >= destinations_.size() || s >= destinations_[d].sources.size()) return false;
    line = destinations_[d].sources[s].info;
    return true;
}

bool AlsaMixerBackend::GetControls(uint32_t d, int s, std::vector<MixerControlInfo>& controls) {
    if (d >= destinations_.size() ||
        (s >= 0 && static_cast<size_t>(s) >= destinations_[d].sources.size()))
        return false;
    // A negative s selects the destination's own line rather than a source. The output is cleared
    // only after the bounds check passes.
    const AlsaLinePlan& line = s < 0 ? destinations_[d].line : destinations_[d].sources[s];
    controls.clear();
    for (size_t i : line.controls) controls.push_back(controls_[i].info);
    return true;
}

AlsaMixerBackend::Control* AlsaMixerBackend::Find(uint32_t id) {
    // Returns null while closed, after the device is lost, or for an id outside 1..size.
    if (!mixer_ || lost_ || id == 0 || id > controls_.size()) return nullptr;
    return &controls_[id - 1];
}

bool AlsaMixerBackend::ReadValues(uint32_t id, std::vector<int32_t>& values) {
    Control* c = Find(id);
    // The caller sizes `values`: one entry for a plain control, one per item for a selector.
    if (!c || values.empty()) return false;
    constexpr auto ch = SND_MIXER_SCHN_FRONT_LEFT;  // also the mono channel
    long v = 0;
    int sw = 0;
    unsigned int item = 0;
    int err = 0;
    switch (c->kind) {
        case AlsaControlKind::PlaybackVolume:
            err = snd_mixer_selem_get_playback_volume(c->elem, ch, &v);
            // The raw value is clamped to the range and shifted to start at 0. For example, raw 5
            // with a range of -10..20 reads as 15.
            values[0] = static_cast<int32_t>(std::clamp(v, c->low, c->high) - c->low);
            break;
        case AlsaControlKind::CaptureVolume:
            err = snd_mixer_selem_get_capture_volume(c->elem, ch, &v);
            values[0] = static_cast<int32_t>(std::clamp(v, c->low, c->high) - c->low);
            break;
        case AlsaControlKind::PlaybackMute:
            err = snd_mixer_selem_get_playback_switch(c->elem, ch, &sw);
            // Mute is the inverse of the switch, so a switch that is on reads 0.
            values[0] = sw ? 0 : 1;
            break;
        case AlsaControlKind::CaptureMute:
            err = snd_mixer_selem_get_capture_switch(c->elem, ch, &sw);
            values[0] = sw ? 0 : 1;
            break;
        case AlsaControlKind::Boost:
            // Boost checks capability in the same order as WriteValues and Map, and reads as on
            // whenever the volume is above its minimum.
            if (snd_mixer_selem_has_capture_volume(c->elem)) {
                err = snd_mixer_selem_get_capture_volume(c->elem, ch, &v);
                values[0] = v > c->low;
            } else if (snd_mixer_selem_has_playback_volume(c->elem)) {
                err = snd_mixer_selem_get_playback_volume(c->elem, ch, &v);
                values[0] = v > c->low;
            } else if (snd_mixer_selem_has_capture_switch(c->elem)) {
                err = snd_mixer_selem_get_capture_switch(c->elem, ch, &sw);
                values[0] = sw != 0;
            } else {
                err = snd_mixer_selem_get_playback_switch(c->elem, ch, &sw);
                values[0] = sw != 0;
            }
            break;
        case AlsaControlKind::EnumSelector:
            err = snd_mixer_selem_get_enum_item(c->elem, ch, &item);
            // One-hot, with a 1 only at the current item. If the item lies beyond the vector's
            // size, all entries read 0.
            for (size_t i = 0; i < values.size(); ++i) values[i] = i == item;
            break;
        case AlsaControlKind::SwitchSelector:
            // Entries past the item list read 0. A failed read makes the result false, but the
            // remaining entries are still filled.
            for (size_t i = 0; i < values.size(); ++i) {
                sw = 0;
                if (i < c->items.size() &&
                    snd_mixer_selem_get_capture_switch(c->items[i], ch, &sw) < 0)
                    err = -1;
                values[i] = sw != 0;
            }
            break;
    }
    return err >= 0;
}

bool AlsaMixerBackend::WriteValues(uint32_t id, const std::vector<int32_t>& values) {
    Control* c = Find(id);
    if (!c || values.empty()) return false;
    // The model value is capped at the span and offset by low. With a range of -10..20, 15 writes
    // 5 and 40 writes 20.
    const long raw = c->low + std::min<long>(static_cast<uint32_t>(values[0]), c->high - c->low);
    const bool on = values[0] != 0;
    int err = 0;
    switch (c->kind) {
        case AlsaControlKind::PlaybackVolume:
            err = snd_mixer_selem_set_playback_volume_all(c->elem, raw);
            break;
        case AlsaControlKind::CaptureVolume:
            err = snd_mixer_selem_set_capture_volume_all(c->elem, raw);
            break;
        case AlsaControlKind::PlaybackMute:
            // Every channel is written, with the switch set opposite to the mute flag.
            err = snd_mixer_selem_set_playback_switch_all(c->elem, !on);
            break;
        case AlsaControlKind::CaptureMute:
            err = snd_mixer_selem_set_capture_switch_all(c->elem, !on);
            break;
        case AlsaControlKind::Boost:
            // An active boost writes the range's maximum and an inactive one writes its minimum; a
            // switch-only boost just sets its switch.
            if (snd_mixer_selem_has_capture_volume(c->elem))
                err = snd_mixer_selem_set_capture_volume_all(c->elem, on ? c->high : c->low);
            else if (snd_mixer_selem_has_playback_volume(c->elem))
                err = snd_mixer_selem_set_playback_volume_all(c->elem, on ? c->high : c->low);
            else if (snd_mixer_selem_has_capture_switch(c->elem))
                err = snd_mixer_selem_set_capture_switch_all(c->elem, on);
            else
                err = snd_mixer_selem_set_playback_switch_all(c->elem, on);
            break;
        case AlsaControlKind::EnumSelector: {
            const auto it =
                std::find_if(values.begin(), values.end(), [](int32_t v) { return v != 0; });
            // The first nonzero entry picks the item. If every entry is zero, nothing is written
            // and the call fails.
            if (it == values.end()) return false;
            const auto item = static_cast<unsigned>(it - values.begin());
            for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
                const auto channel = static_cast<snd_mixer_selem_channel_id_t>(ch);
                unsigned current = 0;
                // Channels whose current item cannot be read are skipped, so only channels with an
                // enum value are set.
                if (snd_mixer_selem_get_enum_item(c->elem, channel, &current) < 0) continue;
                if (snd_mixer_selem_set_enum_item(c->elem, channel, item) < 0) err = -1;
            }
            break;
        }
        case AlsaControlKind::SwitchSelector:
            // Each item's capture switch follows its own flag, so several sources may be on at
            // once; extra entries are ignored.
            for (size_t i = 0; i < c->items.size() && i < values.size(); ++i)
                if (snd_mixer_selem_set_capture_switch_all(c->items[i], values[i] != 0) < 0)
                    err = -1;
            break;
    }
    return err >= 0;
}

bool AlsaMixerBackend::ReadItemNames(uint32_t id, std::vector<std::string>& names) {
    Control* c = Find(id);
    if (!c) return false;
    names.clear();
    if (c->kind == AlsaControlKind::EnumSelector) {
        // Names are read live up to the item count recorded in Map, and any failed read fails the
        // whole call.
        for (uint32_t i = 0; i < c->info.items; ++i) {
            char name[64] = {};
            if (snd_mixer_selem_get_enum_item_name(c->elem, i, sizeof name - 1, name) < 0)
                return false;
            names.push_back(name);
        }
        return true;
    }
    if (c->kind == AlsaControlKind::SwitchSelector) {
        for (snd_mixer_elem_t* e : c->items) names.push_back(ElementName(e));
        return true;
    }
    return false;
}

void AlsaMixerBackend::Post(uint32_t id) {
    // The lambda captures the handle current at posting time. It runs only if this session's token
    // is still alive and a notify callback is set.
    poster_([alive = std::weak_ptr<int>(alive_), this, handle = handle_, id] {
        if (!alive.expired() && notify_) notify_(handle, id);
    });
}

void AlsaMixerBackend::OnElementEvent(snd_mixer_elem_t* elem, unsigned int mask) {
    // Removal posts the loss once. After that, Find rejects every id until the device is reopened.
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
        if (!lost_) Post(kDeviceLost);
        lost_ = true;
        return;
    }
    if (!(mask & SND_CTL_EVENT_MASK_VALUE)) return;
    // Only value changes matter, and every control that uses the element, including as a selector
    // item, is reported, so one event can post several ids.
    for (const Control& c : controls_)
        if (c.elem == elem || std::find(c.items.begin(), c.items.end(), elem) != c.items.end())
            Post(c.info.id);
}

void AlsaMixerBackend::OnReadable() {
    if (!mixer_ || lost_) return;
    // The element callbacks run inside this call.
    if (snd_mixer_handle_events(mixer_) < 0) {
        // The card went away: stop watching it and tell the model.
        for (auto& n : notifiers_) n->setEnabled(false);
        Post(kDeviceLost);
        lost_ = true;
    }
}

}  // namespace svt
