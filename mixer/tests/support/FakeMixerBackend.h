// A mixer backend built from a table of devices, lines and controls, with
// failures to order. The table lives in a shared state so that the test
// keeps reaching it after the model took the backend.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mixer/MixerBackend.h"

namespace svt::test {

struct FakeControl {
    MixerControlInfo info;
    std::vector<int32_t> values;     // the device's values
    std::vector<std::string> items;  // list controls: item names
};

struct FakeLine {
    MixerLineInfo info;
    std::vector<FakeControl> controls;
};

struct FakeDestination {
    FakeLine line;
    std::vector<FakeLine> sources;
};

struct FakeMixerState {
    std::vector<std::string> devices{"Fake Card"};
    std::vector<FakeDestination> destinations;
    // Failures to order.
    std::set<uint32_t> badNames;  // devices whose name cannot be read
    bool failOpen = false;
    // Reports every successful write back as a change, as a sound server
    // does (synchronously, inside the write).
    bool echoWrites = false;
    std::set<std::pair<uint32_t, int>> badLines;           // (d, s), s = -1 for the destination
    std::set<std::pair<uint32_t, int>> badControls;        // control lists that cannot be read
    std::set<uint32_t> badReads, badWrites, badItemNames;  // by control id
    // What happened.
    int opened = -1;
    int closes = 0;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> writes;
    MixerBackend::ChangeNotify notify;
    uint64_t handle = 0;

    FakeControl* Find(uint32_t id) {
        auto in = [&](FakeLine& l) -> FakeControl* {
            for (FakeControl& c : l.controls)
                if (c.info.id == id) return &c;
            return nullptr;
        };
        for (FakeDestination& d : destinations) {
            if (FakeControl* c = in(d.line)) return c;
            for (FakeLine& s : d.sources)
                if (FakeControl* c = in(s)) return c;
        }
        return nullptr;
    }
    // The device changes a value and reports it, as a sound server would.
    void Change(uint32_t id, std::vector<int32_t> values) {
        if (FakeControl* c = Find(id)) c->values = std::move(values);
        if (notify) notify(handle, id);
    }
};

class FakeMixerBackend final : public MixerBackend {
  public:
    explicit FakeMixerBackend(std::shared_ptr<FakeMixerState> state) : s_(std::move(state)) {}

    uint32_t DeviceCount() override { return static_cast<uint32_t>(s_->devices.size()); }
    bool DeviceName(uint32_t device, std::string& name) override {
        if (device >= s_->devices.size() || s_->badNames.count(device)) return false;
        name = s_->devices[device];
        return true;
    }
    uint64_t Open(uint32_t device, ChangeNotify notify) override {
        if (s_->failOpen) return 0;
        s_->opened = static_cast<int>(device);
        s_->notify = std::move(notify);
        s_->handle = 0x5eed0000 + device;
        return s_->handle;
    }
    void Close() override { ++s_->closes; }
    uint32_t DestinationCount() override { return static_cast<uint32_t>(s_->destinations.size()); }
    bool GetDestination(uint32_t d, MixerLineInfo& line) override {
        if (d >= s_->destinations.size() || s_->badLines.count({d, -1})) return false;
        line = Filled(s_->destinations[d].line);
        line.connections = static_cast<uint32_t>(s_->destinations[d].sources.size());
        return true;
    }
    bool GetSource(uint32_t d, uint32_t s, MixerLineInfo& line) override {
        if (d >= s_->destinations.size() || s >= s_->destinations[d].sources.size() ||
            s_->badLines.count({d, static_cast<int>(s)}))
            return false;
        line = Filled(s_->destinations[d].sources[s]);
        return true;
    }
    bool GetControls(uint32_t d, int s, std::vector<MixerControlInfo>& controls) override {
        if (s_->badControls.count({d, s})) return false;
        const FakeLine& l = s < 0 ? s_->destinations[d].line : s_->destinations[d].sources[s];
        controls.clear();
        for (const FakeControl& c : l.controls) controls.push_back(c.info);
        return true;
    }
    bool ReadValues(uint32_t id, std::vector<int32_t>& values) override {
        FakeControl* c = s_->Find(id);
        if (c == nullptr || s_->badReads.count(id)) return false;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = i < c->values.size() ? c->values[i] : 0;
        return true;
    }
    bool WriteValues(uint32_t id, const std::vector<int32_t>& values) override {
        s_->writes.emplace_back(id, values);
        FakeControl* c = s_->Find(id);
        if (c == nullptr || s_->badWrites.count(id)) return false;
        c->values = values;
        if (s_->echoWrites && s_->notify) s_->notify(s_->handle, id);
        return true;
    }
    bool ReadItemNames(uint32_t id, std::vector<std::string>& names) override {
        FakeControl* c = s_->Find(id);
        if (c == nullptr || s_->badItemNames.count(id)) return false;
        names = c->items;
        return true;
    }

  private:
    static MixerLineInfo Filled(const FakeLine& l) {
        MixerLineInfo info = l.info;
        info.controls = static_cast<uint32_t>(l.controls.size());
        return info;
    }
    std::shared_ptr<FakeMixerState> s_;
};

// Table helpers.
inline FakeControl Control(uint32_t id, uint32_t type, std::vector<int32_t> values,
                           uint32_t flags = 0, uint32_t minimum = 0, uint32_t maximum = 0) {
    FakeControl c;
    c.info.id = id;
    c.info.type = type;
    c.info.flags = flags;
    c.info.minimum = minimum;
    c.info.maximum = maximum;
    c.values = std::move(values);
    return c;
}
inline FakeControl Volume(uint32_t id, int32_t value, uint32_t minimum = 0,
                          uint32_t maximum = 65535) {
    return Control(id, mixer::kVolume, {value}, 0, minimum, maximum);
}
inline FakeControl Selector(uint32_t id, uint32_t type, std::vector<std::string> items,
                            std::vector<int32_t> values) {
    FakeControl c = Control(id, type, std::move(values), mixer::kFlagMultiple);
    c.info.items = static_cast<uint32_t>(items.size());
    c.items = std::move(items);
    return c;
}
inline FakeLine Line(uint32_t type, std::string name, std::vector<FakeControl> controls = {},
                     uint32_t target = mixer::kTargetNone) {
    FakeLine l;
    l.info.componentType = type;
    l.info.targetType = target;
    l.info.name = std::move(name);
    l.controls = std::move(controls);
    return l;
}

// A plain card for tests that need a working input panel: microphone and
// line input on the recording side (microphone selected, level 0, a boost
// switch on the microphone), no playback microphone, writes echoed.
inline std::shared_ptr<FakeMixerState> EchoingCard() {
    auto s = std::make_shared<FakeMixerState>();
    s->echoWrites = true;
    FakeDestination rec;
    rec.line =
        Line(mixer::kDstWaveIn, "Recording",
             {Selector(1, mixer::kMux, {"Microphone", "Line In"}, {1, 0})}, mixer::kTargetWaveIn);
    rec.sources = {
        Line(mixer::kSrcMicrophone, "Microphone", {Volume(2, 0), Control(3, mixer::kOnOff, {0})}),
        Line(mixer::kSrcLine, "Line In", {Volume(4, 0)})};
    s->destinations = {rec};
    return s;
}

}  // namespace svt::test
