/*
 * Implements MixerBackend on the PulseAudio sound server through a threaded main loop. The
 * constructor connects and fetches the default sink and source names. Open reads those two
 * devices, freezes their layout in sinkAtOpen_ and sourceAtOpen_, and subscribes to sink and
 * source events. The mixer it presents has up to two destinations: speakers for the default sink
 * with volume and mute, and wave-in for the default source, whose ports become source lines
 * sharing one volume and mute, plus a port selector. Server callbacks keep the Shared state
 * current under its mutex and post change notices to the UI thread; reads come from that state,
 * while writes go to the server and wait for its answer.
 */
#include "mixer/PulseMixerBackend.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace svt {
namespace {

using namespace mixer;
using Clock = std::chrono::steady_clock;

// Control identifiers: the sink's two, the selector, then two per
// recording line.
constexpr uint32_t kSinkVolume = 1;
constexpr uint32_t kSinkMute = 2;
constexpr uint32_t kPortSelector = 3;
constexpr uint32_t kLineBase = 0x100;
uint32_t LineVolumeId(uint32_t line) {
    return kLineBase + 2 * line;
}
uint32_t LineMuteId(uint32_t line) {
    return kLineBase + 2 * line + 1;
}

// Upper bound both for waiting on the connection and for each server operation.
constexpr auto kAnswerTime = std::chrono::seconds(3);

// Case-insensitive substring test: text is taken by value so it can be lowered in place, so word
// must already be lower case.
bool Contains(std::string text, const char* word) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text.find(word) != std::string::npos;
}

// Guesses a type from the names when the server gives none; microphone is tested before line, and
// neither match gives undefined.
uint32_t TypeByName(const std::string& name, const std::string& description) {
    if (Contains(name, "mic") || Contains(description, "mic")) return kSrcMicrophone;
    if (Contains(name, "line") || Contains(description, "line")) return kSrcLine;
    return kSrcUndefined;
}

// Known port types map directly; any other type falls back to the name guess, with null names
// treated as empty.
uint32_t PortType(const pa_source_port_info& p) {
    switch (p.type) {
        case PA_DEVICE_PORT_TYPE_MIC:
        case PA_DEVICE_PORT_TYPE_HEADSET:
        case PA_DEVICE_PORT_TYPE_HANDSET:
        case PA_DEVICE_PORT_TYPE_HANDSFREE:
            return kSrcMicrophone;
        case PA_DEVICE_PORT_TYPE_LINE:
            return kSrcLine;
        case PA_DEVICE_PORT_TYPE_SPDIF:
        case PA_DEVICE_PORT_TYPE_HDMI:
            return kSrcDigital;
        default:
            return TypeByName(p.name ? p.name : "", p.description ? p.description : "");
    }
}

std::string Str(const char* s) {
    return s ? s : "";
}

// Takes the loudest channel and caps it at the normal volume, so a value never exceeds the
// controls' maximum of PA_VOLUME_NORM.
uint32_t Loudest(const pa_cvolume& v) {
    return std::min<uint32_t>(pa_cvolume_max(&v), PA_VOLUME_NORM);
}

// What a sink and a source report alike.
template <class Info>
PulseMixerBackend::Device FromDevice(const Info& i) {
    PulseMixerBackend::Device d;
    // valid lets Update, the readers and the writers tell a filled device from a default one that
    // was never filled.
    d.valid = true;
    d.index = i.index;
    d.name = Str(i.name);
    d.description = Str(i.description);
    d.volume = Loudest(i.volume);
    d.mute = i.mute != 0;
    d.channels = i.volume.channels;
    return d;
}

PulseMixerBackend::Device FromSink(const pa_sink_info& i) {
    return FromDevice(i);
}

PulseMixerBackend::Device FromSource(const pa_source_info& i) {
    PulseMixerBackend::Device d = FromDevice(i);
    if (i.active_port) d.activePort = Str(i.active_port->name);
    // Ports keep the server's order, and that order is both the line order and the selector's item
    // order.
    for (uint32_t p = 0; p < i.n_ports; ++p)
        d.ports.push_back(
            {Str(i.ports[p]->name), Str(i.ports[p]->description), PortType(*i.ports[p])});
    // A microphone-like form factor overrides the name guess; this type is used only when the
    // source has no ports.
    const std::string formFactor = Str(pa_proplist_gets(i.proplist, PA_PROP_DEVICE_FORM_FACTOR));
    if (formFactor == "microphone" || formFactor == "headset" || formFactor == "handset" ||
        formFactor == "webcam")
        d.sourceType = kSrcMicrophone;
    else
        d.sourceType = TypeByName(d.name, d.description);
    return d;
}

}  // namespace

// What the server's thread and the UI thread share. The server's callbacks
// run on its thread; `mutex` guards the fields between `mutex` and `handle`
// (taken after the main-loop lock where both are held). `notify` and
// `handle` are touched on the UI thread only.
struct PulseMixerBackend::Shared {
    // Runs posted calls on the UI thread; Post calls it from the server thread.
    UiPoster poster;
    pa_threaded_mainloop* loop = nullptr;
    std::mutex mutex;
    std::string defaultSink, defaultSource;
    std::string serverName;
    Device sink, source;
    // The line count fixed at open; OnSourceInfo posts one notice per line for each change.
    uint32_t lines = 0;
    // False during Open's initial reads, so those replies are stored whatever device they name and
    // nothing is posted; true afterwards, so only the held device is updated and its changes are
    // posted.
    bool subscribed = false;
    // Set once the device or the connection is gone; it limits kDeviceLost to one notice and makes
    // every later read fail.
    bool lost = false;
    // Copied into each posted notice so the model can drop notices from an earlier open.
    uint64_t handle = 0;
    ChangeNotify notify;

    // Server thread: tells the UI thread that control `id` changed.
    void Post(const std::shared_ptr<Shared>& self, uint32_t id) {
        // The posted call holds only a weak pointer, so a notice that runs after the backend is
        // gone does nothing; notify is checked because Close clears it.
        poster([weak = std::weak_ptr<Shared>(self), id] {
            auto s = weak.lock();
            if (s && s->notify) s->notify(s->handle, id);
        });
    }
};

namespace {

// Server-thread callbacks. Their user data is the backend's shared_ptr
// holder, which outlives the main loop.
using SharedPtr = std::shared_ptr<PulseMixerBackend::Shared>;
using Device = PulseMixerBackend::Device;

void OnServerInfo(pa_context*, const pa_server_info* i, void* data) {
    // data is the address of the backend's shared_ptr member, hence the double dereference.
    auto& s = **static_cast<SharedPtr*>(data);
    std::lock_guard lock(s.mutex);
    if (i) {
        s.defaultSink = Str(i->default_sink_name);
        s.defaultSource = Str(i->default_source_name);
        s.serverName = Str(i->server_name) + " " + Str(i->server_version);
    }
    // Signalled even when i is null, so a thread waiting on the loop is not left blocked.
    pa_threaded_mainloop_signal(s.loop, 0);
}

// Keeps a device's new state in `held` (the old one in `before`): at open,
// whatever the server answered; afterwards only the device the mixer stands
// for. True when the UI thread is to hear of the changes.
bool Update(PulseMixerBackend::Shared& s, Device& held, const Device& now, Device& before) {
    // Once subscribed, info is ignored if nothing was held at open or if it is for another device
    // index; before that, anything is stored but nothing is posted.
    if (s.subscribed && (!held.valid || now.index != held.index)) return false;
    before = held;
    held = now;
    return s.subscribed;
}

void OnSinkInfo(pa_context*, const pa_sink_info* i, int eol, void* data) {
    SharedPtr& self = *static_cast<SharedPtr*>(data);
    std::lock_guard lock(self->mutex);
    Device before;
    // A nonzero eol marks the end of the list or an error and carries no info.
    if (eol != 0 || i == nullptr || !Update(*self, self->sink, FromSink(*i), before)) return;
    // Only fields that actually changed are posted.
    if (self->sink.volume != before.volume) self->Post(self, kSinkVolume);
    if (self->sink.mute != before.mute) self->Post(self, kSinkMute);
}

void OnSourceInfo(pa_context*, const pa_source_info* i, int eol, void* data) {
    SharedPtr& self = *static_cast<SharedPtr*>(data);
    std::lock_guard lock(self->mutex);
    Device before;
    if (eol != 0 || i == nullptr || !Update(*self, self->source, FromSource(*i), before)) return;
    const Device& now = self->source;
    // A change of active port is reported as a change of the selector.
    if (now.activePort != before.activePort) self->Post(self, kPortSelector);
    // Every line shares the source's single volume and mute, so one change posts that control for
    // each line. E.g. 3 lines and a volume change post 0x100, 0x102 and 0x104.
    for (uint32_t line = 0; line < self->lines; ++line) {
        if (now.volume != before.volume) self->Post(self, LineVolumeId(line));
        if (now.mute != before.mute) self->Post(self, LineMuteId(line));
    }
}

void OnEvent(pa_context* c, pa_subscription_event_type_t t, uint32_t index, void* data) {
    SharedPtr& self = *static_cast<SharedPtr*>(data);
    auto& s = *self;
    std::lock_guard lock(s.mutex);
    // Splits the event into facility and kind; only events for the held sink or source index pass.
    const auto facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    const bool sink =
        facility == PA_SUBSCRIPTION_EVENT_SINK && s.sink.valid && index == s.sink.index;
    const bool source =
        facility == PA_SUBSCRIPTION_EVENT_SOURCE && s.source.valid && index == s.source.index;
    if (!sink && !source) return;
    // Removal of the held device is posted once as device loss.
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        // The device the mixer stands for is gone (card unplugged).
        if (!s.lost) s.Post(self, MixerBackend::kDeviceLost);
        s.lost = true;
        return;
    }
    // Any other event for the held device queries it again; the reply goes through OnSinkInfo or
    // OnSourceInfo, which post only real changes. The operation is not waited for, and unref only
    // drops this reference.
    pa_operation* op = sink ? pa_context_get_sink_info_by_index(c, index, OnSinkInfo, data)
                            : pa_context_get_source_info_by_index(c, index, OnSourceInfo, data);
    if (op) pa_operation_unref(op);
}

void OnContextState(pa_context* c, void* data) {
    SharedPtr& self = *static_cast<SharedPtr*>(data);
    auto& s = *self;
    std::lock_guard lock(s.mutex);
    const pa_context_state_t state = pa_context_get_state(c);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        // A failure before Open has no one to tell; after Open it becomes a single kDeviceLost
        // notice.
        if (s.subscribed && !s.lost) s.Post(self, MixerBackend::kDeviceLost);
        s.lost = true;
    }
    // Signals the loop on every state change.
    pa_threaded_mainloop_signal(s.loop, 0);
}

// Written on the server thread and read on the UI thread after Wait, hence atomic.
struct Result {
    std::atomic<bool> success{false};
};
void OnSuccess(pa_context*, int success, void* data) {
    static_cast<Result*>(data)->success = success != 0;
}

}  // namespace

// Each failed step returns early before connected_ is assigned; the destructor releases whatever
// was created.
PulseMixerBackend::PulseMixerBackend(UiPoster poster) : shared_(std::make_shared<Shared>()) {
    shared_->poster = std::move(poster);
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return;
    shared_->loop = loop_;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Sonvale Tuner mixer");
    if (!context_) return;
    // The user data is the address of shared_, which lives as long as this backend.
    pa_context_set_state_callback(context_, OnContextState, &shared_);
    // NOAUTOSPAWN does not start a missing server, so the factory can fall back to ALSA.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    if (pa_threaded_mainloop_start(loop_) < 0) return;
    // Wait for the server's answer, but never for a server that hangs.
    const auto end = Clock::now() + kAnswerTime;
    for (;;) {
        pa_threaded_mainloop_lock(loop_);
        const pa_context_state_t state = pa_context_get_state(context_);
        pa_threaded_mainloop_unlock(loop_);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state) || Clock::now() > end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pa_threaded_mainloop_lock(loop_);
    pa_operation* op = pa_context_get_server_info(context_, OnServerInfo, &shared_);
    pa_threaded_mainloop_unlock(loop_);
    // Connected only when the server-info request completes within kAnswerTime.
    connected_ = Wait(op);
    std::lock_guard lock(shared_->mutex);
    // Copied once here so DeviceName needs no lock.
    serverName_ = shared_->serverName;
}

// The context is disconnected and released under the loop lock before the loop thread is stopped
// and freed.
PulseMixerBackend::~PulseMixerBackend() {
    if (loop_) {
        if (context_) {
            pa_threaded_mainloop_lock(loop_);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            pa_threaded_mainloop_unlock(loop_);
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
}

// Polls the operation every 1 ms and cancels it after kAnswerTime. It always unrefs op, so callers
// must not use op afterwards. True only when the server finished it; a null op gives false.
bool PulseMixerBackend::Wait(pa_operation* op) {
    if (op == nullptr) return false;
    const auto end = Clock::now() + kAnswerTime;
    for (;;) {
        pa_threaded_mainloop_lock(loop_);
        const pa_operation_state_t state = pa_operation_get_state(op);
        const bool late = state == PA_OPERATION_RUNNING && Clock::now() > end;
        if (late) pa_operation_cancel(op);  // its callback will not run after this
        if (state != PA_OPERATION_RUNNING || late) {
            pa_operation_unref(op);
            pa_threaded_mainloop_unlock(loop_);
            return state == PA_OPERATION_DONE;
        }
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The server is presented as the single device 0.
uint32_t PulseMixerBackend::DeviceCount() {
    return connected_ ? 1 : 0;
}

bool PulseMixerBackend::DeviceName(uint32_t device, std::string& name) {
    if (!connected_ || device != 0) return false;
    name = serverName_;
    return true;
}

// open_ refuses a second Open until Close.
uint64_t PulseMixerBackend::Open(uint32_t device, ChangeNotify notify) {
    if (!connected_ || device != 0 || open_) return 0;
    Shared& s = *shared_;
    // The names are copied under the mutex and the mutex is released before the loop lock is
    // taken, keeping the lock order of loop first, then mutex.
    std::unique_lock names(s.mutex);
    const std::string sinkName = s.defaultSink, sourceName = s.defaultSource;
    names.unlock();
    pa_threaded_mainloop_lock(loop_);
    // An empty default name skips that device, and its Device stays invalid.
    pa_operation* sinkOp = sinkName.empty() ? nullptr
                                            : pa_context_get_sink_info_by_name(
                                                  context_, sinkName.c_str(), OnSinkInfo, &shared_);
    pa_operation* sourceOp = sourceName.empty()
                                 ? nullptr
                                 : pa_context_get_source_info_by_name(context_, sourceName.c_str(),
                                                                      OnSourceInfo, &shared_);
    pa_threaded_mainloop_unlock(loop_);
    // Both replies reach the info callbacks while subscribed is false, so they are stored without
    // posting.
    if (sinkOp) Wait(sinkOp);
    if (sourceOp) Wait(sourceOp);

    // Both locks are held so that the snapshot and the switch to subscribed happen together with
    // respect to the callbacks.
    pa_threaded_mainloop_lock(loop_);
    std::unique_lock state(s.mutex);
    sinkAtOpen_ = s.sink;
    sourceAtOpen_ = s.source;
    hasSink_ = s.sink.valid;
    hasSource_ = s.source.valid;
    // LineCount reads sourceAtOpen_, so it must come after that copy.
    s.lines = LineCount();
    s.subscribed = true;
    state.unlock();
    pa_context_set_subscribe_callback(context_, OnEvent, &shared_);
    pa_operation* sub =
        pa_context_subscribe(context_,
                             static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                                 PA_SUBSCRIPTION_MASK_SOURCE),
                             nullptr, nullptr);
    pa_threaded_mainloop_unlock(loop_);
    // Open fails when the subscription fails or when neither device was found; subscribed then
    // returns to false.
    if (!Wait(sub) || (!hasSink_ && !hasSource_)) {
        std::lock_guard lock(s.mutex);
        s.subscribed = false;
        return 0;
    }
    // Handles keep increasing across opens, so notices from an earlier open carry a handle the
    // model no longer holds.
    static uint64_t nextHandle = 1;
    s.handle = nextHandle++;
    s.notify = std::move(notify);
    open_ = true;
    return s.handle;
}

void PulseMixerBackend::Close() {
    if (!open_) return;
    open_ = false;
    // Cleared first so that notices already posted find no receiver.
    shared_->notify = nullptr;
    pa_threaded_mainloop_lock(loop_);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_threaded_mainloop_unlock(loop_);
    std::lock_guard lock(shared_->mutex);
    shared_->subscribed = false;
}

// One line per port, or one line for a source without ports; 0 when there is no source.
uint32_t PulseMixerBackend::LineCount() const {
    if (!sourceAtOpen_.valid) return 0;
    return sourceAtOpen_.ports.empty() ? 1 : static_cast<uint32_t>(sourceAtOpen_.ports.size());
}

uint32_t PulseMixerBackend::DestinationCount() {
    // 0, 1 or 2 destinations, depending on which defaults were found at open.
    return open_ ? uint32_t(hasSink_) + uint32_t(hasSource_) : 0;
}

bool PulseMixerBackend::GetDestination(uint32_t d, MixerLineInfo& line) {
    if (d >= DestinationCount()) return false;
    line = MixerLineInfo{};
    if (IsSpeakers(d)) {
        line.componentType = kDstSpeakers;
        line.targetType = kTargetWaveOut;
        line.channels = sinkAtOpen_.channels;
        // These counts must match GetControls: two for speakers, one selector for wave-in, and two
        // for each source.
        line.controls = 2;
        line.name = sinkAtOpen_.description;
    } else {
        line.componentType = kDstWaveIn;
        line.targetType = kTargetWaveIn;
        line.channels = sourceAtOpen_.channels;
        // Each port is a source of the wave-in destination.
        line.connections = LineCount();
        line.controls = 1;
        line.name = sourceAtOpen_.description;
    }
    return true;
}

bool PulseMixerBackend::GetSource(uint32_t d, uint32_t s, MixerLineInfo& line) {
    if (d >= DestinationCount() || IsSpeakers(d) || s >= LineCount()) return false;
    line = MixerLineInfo{};
    // All lines share the source's channel count; a source without ports gives one line named
    // after the device.
    line.channels = sourceAtOpen_.channels;
    line.controls = 2;
    if (sourceAtOpen_.ports.empty()) {
        line.componentType = sourceAtOpen_.sourceType;
        line.name = sourceAtOpen_.description;
    } else {
        line.componentType = sourceAtOpen_.ports[s].componentType;
        line.name = sourceAtOpen_.ports[s].description;
    }
    return true;
}

bool PulseMixerBackend::GetControls(uint32_t d, int s, std::vector<MixerControlInfo>& controls) {
    if (d >= DestinationCount()) return false;
    auto control = [](uint32_t id, uint32_t type, uint32_t maximum, const char* name) {
        MixerControlInfo c;
        c.id = id;
        c.type = type;
        c.maximum = maximum;
        c.name = name;
        return c;
    };
    controls.clear();
    if (IsSpeakers(d)) {
        // Speakers have no sources.
        if (s >= 0) return false;
        controls.push_back(control(kSinkVolume, kVolume, PA_VOLUME_NORM, "Volume"));
        controls.push_back(control(kSinkMute, kMute, 1, "Mute"));
    } else if (s < 0) {
        MixerControlInfo c = control(kPortSelector, kMux, 1, "Input");
        // The multiple flag makes the model keep one value per port, and ReadValues marks only the
        // active port.
        c.flags = kFlagUniform | kFlagMultiple;
        c.items = LineCount();
        controls.push_back(c);
    } else {
        if (static_cast<uint32_t>(s) >= LineCount()) return false;
        controls.push_back(control(LineVolumeId(s), kVolume, PA_VOLUME_NORM, "Volume"));
        controls.push_back(control(LineMuteId(s), kMute, 1, "Mute"));
    }
    return true;
}

bool PulseMixerBackend::ReadValues(uint32_t id, std::vector<int32_t>& values) {
    // Reads come from the state the callbacks keep current, not from the server.
    if (!open_ || values.empty()) return false;
    std::unique_lock lock(shared_->mutex);
    const Device sink = shared_->sink;
    const Device source = shared_->source;
    const bool lost = shared_->lost;
    lock.unlock();
    // After loss every read fails, so the model's caches become invalid.
    if (lost) return false;
    if (id == kSinkVolume || id == kSinkMute) {
        if (!sink.valid) return false;
        values[0] = static_cast<int32_t>(id == kSinkVolume ? sink.volume : uint32_t(sink.mute));
        return true;
    }
    if (!source.valid) return false;
    if (id == kPortSelector) {
        for (size_t i = 0; i < values.size(); ++i) {
            // One entry per item: 1 for the active port and 0 otherwise; a source without ports
            // has one item, always 1.
            values[i] = sourceAtOpen_.ports.empty()
                            ? 1
                            : int32_t(i < sourceAtOpen_.ports.size() &&
                                      sourceAtOpen_.ports[i].name == source.activePort);
        }
        return true;
    }
    // Ids past the last line's pair are rejected. E.g. with 2 lines, 0x100 to 0x103 are accepted;
    // even offsets read the volume and odd offsets read the mute.
    if (id < kLineBase || id >= LineVolumeId(LineCount())) return false;
    values[0] =
        static_cast<int32_t>((id - kLineBase) % 2 == 0 ? source.volume : uint32_t(source.mute));
    return true;
}

bool PulseMixerBackend::WriteValues(uint32_t id, const std::vector<int32_t>& values) {
    if (!open_ || values.empty()) return false;
    const bool sinkControl = id == kSinkVolume || id == kSinkMute;
    // Writes address the device by the name it had at open.
    const Device& target = sinkControl ? sinkAtOpen_ : sourceAtOpen_;
    if (!target.valid) return false;
    if (id == kPortSelector && sourceAtOpen_.ports.empty())
        return true;  // one input, always selected
    Result result;
    pa_threaded_mainloop_lock(loop_);
    pa_operation* op = nullptr;
    const char* name = target.name.c_str();
    if (id == kPortSelector) {
        // The first nonzero entry picks the port; if none is set no operation is made, and
        // Wait(nullptr) returns false.
        const auto item =
            std::find_if(values.begin(), values.end(), [](int32_t v) { return v != 0; });
        const size_t i = static_cast<size_t>(item - values.begin());
        if (i < sourceAtOpen_.ports.size())
            op = pa_context_set_source_port_by_name(
                context_, name, sourceAtOpen_.ports[i].name.c_str(), OnSuccess, &result);
    } else if (id == kSinkMute || (id >= kLineBase && (id - kLineBase) % 2 == 1)) {
        // Sink mute and odd line offsets are mutes; any nonzero value mutes.
        op = sinkControl ? pa_context_set_sink_mute_by_name(context_, name, values[0] != 0,
                                                            OnSuccess, &result)
                         : pa_context_set_source_mute_by_name(context_, name, values[0] != 0,
                                                              OnSuccess, &result);
    } else if (id == kSinkVolume || id < LineVolumeId(LineCount())) {
        // Every channel takes the new value.
        pa_cvolume volume;
        // The remaining ids are volumes. Every channel of the live channel count, and at least
        // one, gets the value capped at the normal volume.
        std::unique_lock lock(shared_->mutex);
        const uint32_t channels = (sinkControl ? shared_->sink : shared_->source).channels;
        lock.unlock();
        pa_cvolume_set(&volume, std::max<uint32_t>(channels, 1),
                       std::min<uint32_t>(static_cast<uint32_t>(values[0]), PA_VOLUME_NORM));
        op =
            sinkControl
                ? pa_context_set_sink_volume_by_name(context_, name, &volume, OnSuccess, &result)
                : pa_context_set_source_volume_by_name(context_, name, &volume, OnSuccess, &result);
    }
    pa_threaded_mainloop_unlock(loop_);
    // Success needs the operation to finish in time and the server to report success.
    return Wait(op) && result.success;
}

bool PulseMixerBackend::ReadItemNames(uint32_t id, std::vector<std::string>& names) {
    if (!open_ || id != kPortSelector || !sourceAtOpen_.valid) return false;
    names.clear();
    // Item names follow port order, matching the selector's values; a source without ports has its
    // description as its one item.
    if (sourceAtOpen_.ports.empty()) names.push_back(sourceAtOpen_.description);
    for (const Port& p : sourceAtOpen_.ports) names.push_back(p.description);
    return true;
}

}  // namespace svt
