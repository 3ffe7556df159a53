#include "mixer/AlsaMixerBackend.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cctype>

namespace svt {
namespace {

using namespace mixer;

std::string ElementName(snd_mixer_elem_t* e) {
    std::string name = snd_mixer_selem_get_name(e);
    const unsigned index = snd_mixer_selem_get_index(e);
    if (index > 0) name += " " + std::to_string(index + 1);
    return name;
}

bool Has(const std::string& name, const char* word) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

uint32_t SourceType(const std::string& name) {
    if (Has(name, "mic")) return kSrcMicrophone;
    if (Has(name, "line")) return kSrcLine;
    if (Has(name, "cd")) return kSrcCompactDisc;
    if (Has(name, "pcm") || Has(name, "wave")) return kSrcWaveOut;
    if (Has(name, "aux")) return kSrcAuxiliary;
    if (Has(name, "iec958") || Has(name, "spdif") || Has(name, "digital")) return kSrcDigital;
    return kSrcUndefined;
}

bool IsBoost(const std::string& name) { return Has(name, "boost"); }

int ElementCallback(snd_mixer_elem_t* elem, unsigned int mask) {
    auto* backend = static_cast<AlsaMixerBackend*>(snd_mixer_elem_get_callback_private(elem));
    if (backend) backend->OnElementEvent(elem, mask);
    return 0;
}

}  // namespace

AlsaMixerBackend::AlsaMixerBackend(UiPoster poster, std::vector<std::string> devices)
    : poster_(std::move(poster)), devices_(std::move(devices)) {
    if (!devices_.empty()) return;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) devices_.push_back("hw:" + std::to_string(card));
}

AlsaMixerBackend::~AlsaMixerBackend() { Close(); }

uint32_t AlsaMixerBackend::DeviceCount() { return static_cast<uint32_t>(devices_.size()); }

bool AlsaMixerBackend::DeviceName(uint32_t device, std::string& name) {
    if (device >= devices_.size()) return false;
    const std::string& dev = devices_[device];
    int card = -1;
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
    if (device >= devices_.size() || mixer_) return 0;
    if (snd_mixer_open(&mixer_, 0) < 0) {
        mixer_ = nullptr;
        return 0;
    }
    if (snd_mixer_attach(mixer_, devices_[device].c_str()) < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer_) < 0) {
        snd_mixer_close(mixer_);
        mixer_ = nullptr;
        return 0;
    }
    Map();
    const int count = snd_mixer_poll_descriptors_count(mixer_);
    std::vector<pollfd> fds(std::max(count, 0));
    const int got = snd_mixer_poll_descriptors(mixer_, fds.data(), fds.size());
    for (int i = 0; i < got; ++i) {
        auto n = std::make_unique<QSocketNotifier>(fds[i].fd, QSocketNotifier::Read);
        QObject::connect(n.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
        notifiers_.push_back(std::move(n));
    }
    static uint64_t nextHandle = 1;
    handle_ = nextHandle++;
    notify_ = std::move(notify);
    lost_ = false;
    return handle_;
}

void AlsaMixerBackend::Close() {
    notifiers_.clear();
    if (mixer_) snd_mixer_close(mixer_);
    mixer_ = nullptr;
    notify_ = nullptr;
    controls_.clear();
    destinations_.clear();
    alive_ = std::make_shared<int>(0);  // drops notifications still queued
}

uint32_t AlsaMixerBackend::Add(Control c) {
    c.info.id = static_cast<uint32_t>(controls_.size()) + 1;
    controls_.push_back(std::move(c));
    snd_mixer_elem_set_callback(controls_.back().elem, ElementCallback);
    snd_mixer_elem_set_callback_private(controls_.back().elem, this);
    for (snd_mixer_elem_t* e : controls_.back().items) {
        snd_mixer_elem_set_callback(e, ElementCallback);
        snd_mixer_elem_set_callback_private(e, this);
    }
    return static_cast<uint32_t>(controls_.size() - 1);
}

void AlsaMixerBackend::Map() {
    std::vector<snd_mixer_elem_t*> elems;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e)) elems.push_back(e);
    auto named = [&](const std::string& name, bool (*want)(snd_mixer_elem_t*)) -> snd_mixer_elem_t* {
        for (snd_mixer_elem_t* e : elems)
            if (ElementName(e) == name && want(e)) return e;
        return nullptr;
    };
    auto hasPlayback = [](snd_mixer_elem_t* e) {
        return snd_mixer_selem_has_playback_volume(e) != 0 || snd_mixer_selem_has_playback_switch(e) != 0;
    };
    auto hasCaptureVolume = [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_capture_volume(e) != 0; };
    auto any = [](snd_mixer_elem_t*) { return true; };

    auto volume = [&](snd_mixer_elem_t* e, bool capture) {
        Control c;
        c.kind = capture ? Kind::CaptureVolume : Kind::PlaybackVolume;
        c.elem = e;
        if (capture)
            snd_mixer_selem_get_capture_volume_range(e, &c.low, &c.high);
        else
            snd_mixer_selem_get_playback_volume_range(e, &c.low, &c.high);
        c.info.type = kVolume;
        c.info.maximum = static_cast<uint32_t>(std::max(c.high - c.low, 0L));
        c.info.name = ElementName(e);
        return Add(c);
    };
    auto mute = [&](snd_mixer_elem_t* e, bool capture) {
        Control c;
        c.kind = capture ? Kind::CaptureMute : Kind::PlaybackMute;
        c.elem = e;
        c.info.type = kMute;
        c.info.maximum = 1;
        c.info.name = ElementName(e);
        return Add(c);
    };
    // The controls of one element on one side.
    auto lineControls = [&](Line& line, snd_mixer_elem_t* e, bool capture) {
        if (capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e))
            line.controls.push_back(volume(e, capture));
        if (capture ? snd_mixer_selem_has_capture_switch(e) : snd_mixer_selem_has_playback_switch(e))
            line.controls.push_back(mute(e, capture));
    };
    auto boost = [&](Line& line) {
        snd_mixer_elem_t* e = named(line.info.name + " Boost", any);
        if (!e && line.info.componentType == kSrcMicrophone) e = named("Mic Boost", any);
        if (!e) return;
        Control c;
        c.kind = Kind::Boost;
        c.elem = e;
        if (snd_mixer_selem_has_capture_volume(e))
            snd_mixer_selem_get_capture_volume_range(e, &c.low, &c.high);
        else if (snd_mixer_selem_has_playback_volume(e))
            snd_mixer_selem_get_playback_volume_range(e, &c.low, &c.high);
        c.info.type = kLoudness;
        c.info.maximum = 1;
        c.info.name = ElementName(e);
        line.controls.push_back(Add(c));
    };

    // Speakers.
    snd_mixer_elem_t* master = named("Master", hasPlayback);
    if (!master)
        for (snd_mixer_elem_t* e : elems)
            if (snd_mixer_selem_has_playback_volume(e) && !IsBoost(ElementName(e))) {
                master = e;
                break;
            }
    if (master) {
        Destination dst;
        dst.line.info.componentType = kDstSpeakers;
        dst.line.info.targetType = kTargetWaveOut;
        dst.line.info.name = ElementName(master);
        lineControls(dst.line, master, false);
        for (snd_mixer_elem_t* e : elems) {
            const std::string name = ElementName(e);
            if (e == master || IsBoost(name) || !hasPlayback(e)) continue;
            Line src;
            src.info.componentType = SourceType(name);
            src.info.name = name;
            lineControls(src, e, false);
            dst.sources.push_back(src);
        }
        destinations_.push_back(dst);
    }

    // Recording.
    snd_mixer_elem_t* selector = nullptr;
    for (snd_mixer_elem_t* e : elems)
        if (snd_mixer_selem_is_enumerated(e) &&
            (snd_mixer_selem_is_enum_capture(e) || Has(ElementName(e), "capture source") ||
             Has(ElementName(e), "input source"))) {
            selector = e;
            break;
        }
    snd_mixer_elem_t* capture = named("Capture", hasCaptureVolume);
    if (!capture)
        for (snd_mixer_elem_t* e : elems)
            if (snd_mixer_selem_has_capture_volume(e) && !IsBoost(ElementName(e))) {
                capture = e;
                break;
            }
    Destination rec;
    rec.line.info.componentType = kDstWaveIn;
    rec.line.info.targetType = kTargetWaveIn;
    rec.line.info.name = "Capture";
    // A source's volume and switch: its own element's, else the global one's.
    auto captureLine = [&](const std::string& name, snd_mixer_elem_t* own) {
        Line src;
        src.info.name = name;
        src.info.componentType = SourceType(name);
        snd_mixer_elem_t* e = own && snd_mixer_selem_has_capture_volume(own) ? own : capture;
        if (e) lineControls(src, e, true);
        boost(src);
        return src;
    };
    if (selector) {
        Control c;
        c.kind = Kind::EnumSelector;
        c.elem = selector;
        c.info.type = kMux;
        c.info.flags = kFlagUniform | kFlagMultiple;
        c.info.items = static_cast<uint32_t>(std::max(snd_mixer_selem_get_enum_items(selector), 0));
        c.info.name = ElementName(selector);
        rec.line.controls.push_back(Add(c));
        for (uint32_t i = 0; i < c.info.items; ++i) {
            char name[64] = {};
            snd_mixer_selem_get_enum_item_name(selector, i, sizeof name - 1, name);
            rec.sources.push_back(captureLine(name, named(name, hasCaptureVolume)));
        }
    } else {
        std::vector<snd_mixer_elem_t*> switches;
        for (snd_mixer_elem_t* e : elems)
            if (snd_mixer_selem_has_capture_switch(e) && !IsBoost(ElementName(e)) && ElementName(e) != "Capture")
                switches.push_back(e);
        if (switches.empty() && capture && snd_mixer_selem_has_capture_switch(capture)) switches.push_back(capture);
        if (!switches.empty()) {
            Control c;
            c.kind = Kind::SwitchSelector;
            c.elem = switches[0];
            c.items = switches;
            c.info.type = kMixer;
            c.info.flags = kFlagUniform | kFlagMultiple;
            c.info.items = static_cast<uint32_t>(switches.size());
            c.info.name = "Capture Switch";
            rec.line.controls.push_back(Add(c));
            for (snd_mixer_elem_t* e : switches) rec.sources.push_back(captureLine(ElementName(e), e));
        }
    }
    if (!rec.line.controls.empty()) destinations_.push_back(rec);

    for (Destination& d : destinations_) {
        d.line.info.controls = static_cast<uint32_t>(d.line.controls.size());
        d.line.info.connections = static_cast<uint32_t>(d.sources.size());
        for (Line& s : d.sources) s.info.controls = static_cast<uint32_t>(s.controls.size());
    }
}

uint32_t AlsaMixerBackend::DestinationCount() { return static_cast<uint32_t>(destinations_.size()); }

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
    if (d >= destinations_.size() || (s >= 0 && static_cast<size_t>(s) >= destinations_[d].sources.size()))
        return false;
    const Line& line = s < 0 ? destinations_[d].line : destinations_[d].sources[s];
    controls.clear();
    for (uint32_t i : line.controls) controls.push_back(controls_[i].info);
    return true;
}

AlsaMixerBackend::Control* AlsaMixerBackend::Find(uint32_t id) {
    if (!mixer_ || lost_ || id == 0 || id > controls_.size()) return nullptr;
    return &controls_[id - 1];
}

bool AlsaMixerBackend::ReadValues(uint32_t id, std::vector<int32_t>& values) {
    Control* c = Find(id);
    if (!c || values.empty()) return false;
    constexpr auto ch = SND_MIXER_SCHN_FRONT_LEFT;  // also the mono channel
    long v = 0;
    int sw = 0;
    unsigned int item = 0;
    int err = 0;
    switch (c->kind) {
        case Kind::PlaybackVolume:
            err = snd_mixer_selem_get_playback_volume(c->elem, ch, &v);
            values[0] = static_cast<int32_t>(std::clamp(v, c->low, c->high) - c->low);
            break;
        case Kind::CaptureVolume:
            err = snd_mixer_selem_get_capture_volume(c->elem, ch, &v);
            values[0] = static_cast<int32_t>(std::clamp(v, c->low, c->high) - c->low);
            break;
        case Kind::PlaybackMute:
            err = snd_mixer_selem_get_playback_switch(c->elem, ch, &sw);
            values[0] = sw ? 0 : 1;
            break;
        case Kind::CaptureMute:
            err = snd_mixer_selem_get_capture_switch(c->elem, ch, &sw);
            values[0] = sw ? 0 : 1;
            break;
        case Kind::Boost:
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
        case Kind::EnumSelector:
            err = snd_mixer_selem_get_enum_item(c->elem, ch, &item);
            for (size_t i = 0; i < values.size(); ++i) values[i] = i == item;
            break;
        case Kind::SwitchSelector:
            for (size_t i = 0; i < values.size(); ++i) {
                sw = 0;
                if (i < c->items.size() && snd_mixer_selem_get_capture_switch(c->items[i], ch, &sw) < 0) err = -1;
                values[i] = sw != 0;
            }
            break;
    }
    return err >= 0;
}

bool AlsaMixerBackend::WriteValues(uint32_t id, const std::vector<int32_t>& values) {
    Control* c = Find(id);
    if (!c || values.empty()) return false;
    const long raw = c->low + std::min<long>(static_cast<uint32_t>(values[0]), c->high - c->low);
    const bool on = values[0] != 0;
    int err = 0;
    switch (c->kind) {
        case Kind::PlaybackVolume: err = snd_mixer_selem_set_playback_volume_all(c->elem, raw); break;
        case Kind::CaptureVolume: err = snd_mixer_selem_set_capture_volume_all(c->elem, raw); break;
        case Kind::PlaybackMute: err = snd_mixer_selem_set_playback_switch_all(c->elem, !on); break;
        case Kind::CaptureMute: err = snd_mixer_selem_set_capture_switch_all(c->elem, !on); break;
        case Kind::Boost:
            if (snd_mixer_selem_has_capture_volume(c->elem))
                err = snd_mixer_selem_set_capture_volume_all(c->elem, on ? c->high : c->low);
            else if (snd_mixer_selem_has_playback_volume(c->elem))
                err = snd_mixer_selem_set_playback_volume_all(c->elem, on ? c->high : c->low);
            else if (snd_mixer_selem_has_capture_switch(c->elem))
                err = snd_mixer_selem_set_capture_switch_all(c->elem, on);
            else
                err = snd_mixer_selem_set_playback_switch_all(c->elem, on);
            break;
        case Kind::EnumSelector: {
            const auto it = std::find_if(values.begin(), values.end(), [](int32_t v) { return v != 0; });
            if (it == values.end()) return false;
            const auto item = static_cast<unsigned>(it - values.begin());
            for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
                const auto channel = static_cast<snd_mixer_selem_channel_id_t>(ch);
                unsigned current = 0;
                if (snd_mixer_selem_get_enum_item(c->elem, channel, &current) < 0) continue;
                if (snd_mixer_selem_set_enum_item(c->elem, channel, item) < 0) err = -1;
            }
            break;
        }
        case Kind::SwitchSelector:
            for (size_t i = 0; i < c->items.size() && i < values.size(); ++i)
                if (snd_mixer_selem_set_capture_switch_all(c->items[i], values[i] != 0) < 0) err = -1;
            break;
    }
    return err >= 0;
}

bool AlsaMixerBackend::ReadItemNames(uint32_t id, std::vector<std::string>& names) {
    Control* c = Find(id);
    if (!c) return false;
    names.clear();
    if (c->kind == Kind::EnumSelector) {
        for (uint32_t i = 0; i < c->info.items; ++i) {
            char name[64] = {};
            if (snd_mixer_selem_get_enum_item_name(c->elem, i, sizeof name - 1, name) < 0) return false;
            names.push_back(name);
        }
        return true;
    }
    if (c->kind == Kind::SwitchSelector) {
        for (snd_mixer_elem_t* e : c->items) names.push_back(ElementName(e));
        return true;
    }
    return false;
}

void AlsaMixerBackend::Post(uint32_t id) {
    poster_([alive = std::weak_ptr<int>(alive_), this, handle = handle_, id] {
        if (!alive.expired() && notify_) notify_(handle, id);
    });
}

void AlsaMixerBackend::OnElementEvent(snd_mixer_elem_t* elem, unsigned int mask) {
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
        if (!lost_) Post(kDeviceLost);
        lost_ = true;
        return;
    }
    if (!(mask & SND_CTL_EVENT_MASK_VALUE)) return;
    for (const Control& c : controls_)
        if (c.elem == elem || std::find(c.items.begin(), c.items.end(), elem) != c.items.end()) Post(c.info.id);
}

void AlsaMixerBackend::OnReadable() {
    if (!mixer_ || lost_) return;
    if (snd_mixer_handle_events(mixer_) < 0) {
        // The card went away: stop watching it and tell the model.
        for (auto& n : notifiers_) n->setEnabled(false);
        Post(kDeviceLost);
        lost_ = true;
    }
}

}  // namespace svt
