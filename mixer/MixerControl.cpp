/*
 * Builds an in-memory snapshot of one mixer device through MixerBackend and answers the UI's
 * queries and changes from it. The constructor picks a device, asking the UI when there are
 * several, and Discover opens it and walks the destinations, their sources and each line's
 * controls, caching a value for every usable standard control. Getters read only those caches;
 * setters update the cache and write it through to the backend at once. A backend notice re-reads
 * the one changed control, or on device loss closes the device and empties the snapshot, after
 * which every query reports absent.
 */
#include "mixer/MixerControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace svt {
namespace {

using namespace mixer;

// Texts for the UI's error box, one per failing step; after a line, control or value failure,
// discovery goes on with the next item.
constexpr const char* kNoMixer = "ERROR: CANNOT FIND MIXER   ";
constexpr const char* kCapsFailed = "ERROR: mixerGetDevCaps()   ";
constexpr const char* kOpenFailed = "ERROR: mixerOpen()   ";
constexpr const char* kLineFailed = "ERROR: mixerGetLineInfo()   ";
constexpr const char* kControlsFailed = "ERROR: mixerGetLineControls()   ";
constexpr const char* kDetailsFailed = "ERROR: mixerGetControlDetails()   ";
constexpr const char* kUpdateFailed = "ERROR: UpdateControlDetails()   ";

// A control is usable unless its flags are exactly the disabled flag.
bool Usable(const MixerControlInfo& c) {
    return c.flags != kFlagDisabled;
}

// One value per item for a list control with the multiple flag and a nonzero item count, otherwise
// one. E.g. multiple flag with 3 items gives 3; the same flags with 0 items give 1.
size_t ValueCount(const MixerControlInfo& c) {
    return (c.flags & kFlagMultiple) && c.items > 0 ? c.items : 1;
}

}  // namespace

MixerControl::MixerControl(std::unique_ptr<MixerBackend> backend, MixerUi ui)
    : backend_(std::move(backend)), ui_(std::move(ui)) {
    // With no backend or no device, handle_ stays 0, so IsOpen is false and every operation
    // answers absent.
    deviceCount_ = backend_ ? backend_->DeviceCount() : 0;
    if (deviceCount_ == 0) {
        ShowError(kNoMixer);
        return;
    }
    // Device 0 is used unless several devices exist and all their names can be read; a picker
    // answer past the end also falls back to 0.
    uint32_t device = 0;
    if (deviceCount_ > 1) {
        std::vector<std::string> names(deviceCount_);
        bool all = true;
        // Stops at the first name that fails; that failure shows the error and skips the picker.
        for (uint32_t i = 0; i < deviceCount_ && all; ++i) all = backend_->DeviceName(i, names[i]);
        if (!all) {
            ShowError(kCapsFailed);
        } else if (ui_.chooseDevice) {
            device = ui_.chooseDevice(names);
            if (device >= deviceCount_) device = 0;
        }
    }
    Discover(device);
}

// Closes only while a device is open; a lost-device notice has already closed it and reset
// handle_.
MixerControl::~MixerControl() {
    if (handle_ != 0) backend_->Close();
}

void MixerControl::ShowError(const char* text) const {
    if (ui_.showError) ui_.showError(text);
}

void MixerControl::Discover(uint32_t device) {
    // The name read here is kept as the product name; a failure stops discovery before anything is
    // opened.
    if (!backend_->DeviceName(device, productName_)) {
        ShowError(kCapsFailed);
        return;
    }
    // The backend delivers notifications on the UI thread, where this object
    // is also destroyed; the model closes the device before it goes.
    handle_ = backend_->Open(device,
                             [this](uint64_t handle, uint32_t id) { OnControlChange(handle, id); });
    // On failure handle_ stays 0, so Present is false.
    if (handle_ == 0) {
        ShowError(kOpenFailed);
        return;
    }
    // Slots are sized before they are filled, so a failed line keeps its index and the model's d
    // stays aligned with the backend's numbering.
    destinations_.resize(backend_->DestinationCount());
    for (uint32_t d = 0; d < destinations_.size(); ++d) {
        Destination& dst = destinations_[d];
        if (!backend_->GetDestination(d, dst.info)) {
            // Reset so a failed read leaves zero connections and zero controls instead of whatever
            // the backend wrote.
            dst.info = MixerLineInfo{};
            ShowError(kLineFailed);
            continue;
        }
        // Only lines that report controls get arrays; hasControls stays false otherwise, which
        // GetRecordingSource and the change refresh check.
        if (dst.info.controls > 0) LoadControls(dst, d, -1);
        // The connection count sizes the sources, so GetSource is asked for s from 0 to
        // connections-1.
        dst.sources.resize(dst.info.connections);
        for (uint32_t s = 0; s < dst.sources.size(); ++s) {
            Line& src = dst.sources[s];
            if (!backend_->GetSource(d, s, src.info)) {
                src.info = MixerLineInfo{};
                ShowError(kLineFailed);
                continue;
            }
            if (src.info.controls > 0) LoadControls(src, d, static_cast<int>(s));
        }
    }
}

void MixerControl::LoadControls(Line& line, uint32_t d, int s) {
    // s is -1 for the destination itself and the source index otherwise, matching GetControls.
    // values is kept parallel to controls, so values[i] caches controls[i].
    if (!backend_->GetControls(d, s, line.controls)) {
        line.controls.clear();
        ShowError(kControlsFailed);
        return;
    }
    line.hasControls = true;
    // Every control gets a cache entry; disabled, custom and unknown controls are skipped below,
    // so theirs stay invalid and empty and read as absent.
    line.values.assign(line.controls.size(), ValueCache{});
    for (size_t i = 0; i < line.controls.size(); ++i) {
        const MixerControlInfo& c = line.controls[i];
        if (!Usable(c) || !IsStandardControlType(c.type)) continue;
        ReadControl(c, line.values[i], kDetailsFailed);
    }
}

void MixerControl::ReadControl(const MixerControlInfo& control, ValueCache& cache,
                               const char* failure) {
    // Sized before the call because ReadValues expects values presized to the value count; valid
    // records the outcome, and the caller's message is shown on failure (kDetailsFailed at
    // discovery, kUpdateFailed on change).
    cache.values.assign(ValueCount(control), 0);
    cache.valid = backend_->ReadValues(control.id, cache.values);
    if (!cache.valid) ShowError(failure);
}

// ---- Lookup ------------------------------------------------------------------

bool MixerControl::Present() const {
    // True only while a device is open and at least one destination exists; after device loss
    // handle_ is 0 and destinations_ is empty.
    return deviceCount_ > 0 && !destinations_.empty() && handle_ != 0;
}

// Bounds-checked lookup of source s of destination d; null when the mixer is absent or an index is
// out of range.
const MixerControl::Line* MixerControl::SourceLine(uint32_t d, uint32_t s) const {
    if (!Present() || d >= destinations_.size() || s >= destinations_[d].sources.size())
        return nullptr;
    return &destinations_[d].sources[s];
}

MixerControl::Line* MixerControl::SourceLine(uint32_t d, uint32_t s) {
    // The non-const overload reuses the const lookup; casting away const is valid because this
    // object is non-const here.
    return const_cast<Line*>(std::as_const(*this).SourceLine(d, s));
}

// Index of the first usable mute control, or -1.
int MixerControl::FindMute(const Line& line) const {
    for (size_t i = 0; i < line.controls.size(); ++i)
        if (line.controls[i].type == kMute && Usable(line.controls[i])) return static_cast<int>(i);
    return -1;
}

int MixerControl::FindBoost(const Line& line) const {
    // The first loudness control is the boost (none when it is disabled);
    // without any, the last usable on-off switch.
    for (size_t i = 0; i < line.controls.size(); ++i)
        if (line.controls[i].type == kLoudness)
            return Usable(line.controls[i]) ? static_cast<int>(i) : -1;
    // Scans backwards, so with several usable on-off switches the last one wins.
    for (size_t i = line.controls.size(); i-- > 0;)
        if (line.controls[i].type == kOnOff && Usable(line.controls[i])) return static_cast<int>(i);
    return -1;
}

// Index of the first usable volume control, or -1.
int MixerControl::FindVolume(const Line& line) const {
    for (size_t i = 0; i < line.controls.size(); ++i)
        if (line.controls[i].type == kVolume && Usable(line.controls[i]))
            return static_cast<int>(i);
    return -1;
}

// ---- Lines ---------------------------------------------------------------------

int32_t MixerControl::GetDestinationCount() const {
    // -1 when no device is open; because Present needs at least one destination, 0 is never
    // returned.
    return Present() ? static_cast<int32_t>(destinations_.size()) : -1;
}

int32_t MixerControl::GetSourceCount(uint32_t d) const {
    if (!Present() || d >= destinations_.size()) return -1;
    return static_cast<int32_t>(destinations_[d].sources.size());
}

int32_t MixerControl::GetSourceType(uint32_t d, uint32_t s) const {
    const Line* line = SourceLine(d, s);
    return line ? static_cast<int32_t>(line->info.componentType) : -1;
}

int32_t MixerControl::GetDestinationType(uint32_t d) const {
    if (!Present() || d >= destinations_.size()) return -1;
    return static_cast<int32_t>(destinations_[d].info.componentType);
}

int32_t MixerControl::GetDestinationTarget(uint32_t d) const {
    if (!Present() || d >= destinations_.size()) return -1;
    return static_cast<int32_t>(destinations_[d].info.targetType);
}

std::string MixerControl::GetSourceName(uint32_t d, uint32_t s) const {
    const Line* line = SourceLine(d, s);
    // Names are cut to at most 64 characters; a missing source gives an empty string.
    return line ? line->info.name.substr(0, 64) : std::string();
}

std::string MixerControl::GetDestinationName(uint32_t d) const {
    if (!Present() || d >= destinations_.size()) return {};
    return destinations_[d].info.name.substr(0, 64);
}

// ---- Switches and volumes ----------------------------------------------------------

int32_t MixerControl::SwitchState(const Line* line, int index) const {
    // An index of -1 from a Find call means the line has no such control.
    if (line == nullptr || index < 0) return kSwitchAbsent;
    const ValueCache& cache = line->values[index];
    // A control whose value could not be read counts as missing.
    if (!cache.valid || cache.values.empty()) return kSwitchAbsent;
    // Only the first value counts, and any nonzero value reads as on; absent is 0, so callers
    // compare with kSwitchOff rather than with zero.
    return cache.values[0] != 0 ? kSwitchOn : kSwitchOff;
}

int32_t MixerControl::WriteSwitch(Line* line, int index, int32_t value) {
    if (line == nullptr || index < 0) return -1;
    ValueCache& cache = line->values[index];
    const MixerControlInfo& c = line->controls[index];
    // A cache that was never read, such as one of a skipped type, is sized to the value count
    // before the first value is set; the other values of a multi-value cache keep what they held.
    if (cache.values.size() != ValueCount(c)) cache.values.assign(ValueCount(c), 0);
    cache.values[0] = value;
    // The cache holds the requested value even when Write returns -1.
    cache.valid = true;
    return Write(c, cache);
}

double MixerControl::Level(const Line* line, int index) const {
    if (line == nullptr || index < 0) return -1.0;
    const ValueCache& cache = line->values[index];
    if (!cache.valid || cache.values.empty()) return -1.0;
    const MixerControlInfo& c = line->controls[index];
    // A control whose bounds coincide has one position: it reads as 0
    // rather than dividing by zero.
    if (c.maximum == c.minimum) return 0.0;
    // The raw value is read as unsigned, like the bounds. E.g. minimum 0, maximum 65535 and value
    // 32768 give about 0.5.
    const double value = static_cast<uint32_t>(cache.values[0]);
    return (value - c.minimum) / (static_cast<double>(c.maximum) - c.minimum);
}

int32_t MixerControl::WriteLevel(Line* line, int index, double level) {
    if (line == nullptr || index < 0) return -1;
    const MixerControlInfo& c = line->controls[index];
    // Kept within the bounds so that no caller can write a value the
    // control does not have.
    if (!(level >= 0.0)) level = 0.0;
    level = std::min(level, 1.0);
    const double span = static_cast<double>(c.maximum) - c.minimum;
    // The span is scaled, truncated toward zero, then offset by the minimum. E.g. minimum 0,
    // maximum 65535 and level 0.5 give 32767.5, written as 32767.
    const auto value =
        static_cast<uint32_t>(c.minimum + static_cast<uint32_t>(std::trunc(span * level)));
    ValueCache& cache = line->values[index];
    // Every value of a multi-value control gets the same level.
    cache.values.assign(ValueCount(c), static_cast<int32_t>(value));
    cache.valid = true;
    return Write(c, cache);
}

int32_t MixerControl::Write(const MixerControlInfo& control, const ValueCache& cache) {
    // 0 on success and -1 on failure, the convention of every setter.
    return backend_->WriteValues(control.id, cache.values) ? 0 : -1;
}

int32_t MixerControl::GetSourceMute(uint32_t d, uint32_t s) const {
    const Line* line = SourceLine(d, s);
    return line ? SwitchState(line, FindMute(*line)) : kSwitchAbsent;
}

int32_t MixerControl::SetSourceMute(uint32_t d, uint32_t s, int32_t value) {
    Line* line = SourceLine(d, s);
    return line ? WriteSwitch(line, FindMute(*line), value) : -1;
}

int32_t MixerControl::GetSourceBoost(uint32_t d, uint32_t s) const {
    const Line* line = SourceLine(d, s);
    return line ? SwitchState(line, FindBoost(*line)) : kSwitchAbsent;
}

int32_t MixerControl::SetSourceBoost(uint32_t d, uint32_t s, int32_t value) {
    Line* line = SourceLine(d, s);
    return line ? WriteSwitch(line, FindBoost(*line), value) : -1;
}

double MixerControl::GetSourceVolume(uint32_t d, uint32_t s) const {
    const Line* line = SourceLine(d, s);
    return line ? Level(line, FindVolume(*line)) : -1.0;
}

int32_t MixerControl::SetSourceVolume(uint32_t d, uint32_t s, double level) {
    Line* line = SourceLine(d, s);
    return line ? WriteLevel(line, FindVolume(*line), level) : -1;
}

// The master is the first speakers destination with a usable mute; speakers lines without one are
// skipped.
int32_t MixerControl::GetMasterMute() const {
    if (!Present()) return kSwitchAbsent;
    for (const Destination& dst : destinations_) {
        if (dst.info.componentType != kDstSpeakers) continue;
        const int i = FindMute(dst);
        if (i >= 0) return SwitchState(&dst, i);
    }
    return kSwitchAbsent;
}

int32_t MixerControl::SetMasterMute(int32_t value) {
    if (!Present()) return -1;
    for (Destination& dst : destinations_) {
        if (dst.info.componentType != kDstSpeakers) continue;
        const int i = FindMute(dst);
        if (i >= 0) return WriteSwitch(&dst, i, value);
    }
    return -1;
}

// Likewise the first speakers destination with a usable volume control.
double MixerControl::GetMasterVolume() const {
    if (!Present()) return -1.0;
    for (const Destination& dst : destinations_) {
        if (dst.info.componentType != kDstSpeakers) continue;
        const int i = FindVolume(dst);
        if (i >= 0) return Level(&dst, i);
    }
    return -1.0;
}

int32_t MixerControl::SetMasterVolume(double level) {
    if (!Present()) return -1;
    for (Destination& dst : destinations_) {
        if (dst.info.componentType != kDstSpeakers) continue;
        const int i = FindVolume(dst);
        if (i >= 0) return WriteLevel(&dst, i, level);
    }
    return -1;
}

// ---- Recording source --------------------------------------------------------------

bool MixerControl::ItemNames(const MixerControlInfo& control, std::vector<std::string>& names) {
    // Cleared first so a failure leaves no stale names; an empty list also counts as failure.
    names.clear();
    if (!backend_->ReadItemNames(control.id, names)) {
        ShowError(kDetailsFailed);
        return false;
    }
    return !names.empty();
}

// Maps item `item` of a selector to the first source of destination d whose name equals that
// item's name.
int32_t MixerControl::ItemToSource(uint32_t d, const MixerControlInfo& control, uint32_t item) {
    std::vector<std::string> names;
    if (!ItemNames(control, names) || item >= names.size()) return -1;
    for (uint32_t i = 0; i < names.size(); ++i)
        if (names[item] == GetSourceName(d, i)) return static_cast<int32_t>(i);
    return -1;
}

// The reverse: the first item whose name equals source s's name.
int32_t MixerControl::SourceToItem(uint32_t d, const MixerControlInfo& control, uint32_t s) {
    std::vector<std::string> names;
    if (!ItemNames(control, names)) return -1;
    const std::string source = GetSourceName(d, s);
    for (uint32_t j = 0; j < names.size(); ++j)
        if (names[j] == source) return static_cast<int32_t>(j);
    return -1;
}

// Reads only the caches. The first wave-in destination decides; if it has no controls the answer
// is -1, even when a later one has.
int32_t MixerControl::GetRecordingSource() {
    if (!Present()) return -1;
    for (uint32_t d = 0; d < destinations_.size(); ++d) {
        const Destination& dst = destinations_[d];
        if (dst.info.targetType != kTargetWaveIn) continue;
        if (!dst.hasControls) return -1;
        // Single-choice selectors first, then multiple-choice ones.
        for (uint32_t type : {kMux, kMixer}) {
            for (size_t i = 0; i < dst.controls.size(); ++i) {
                if (dst.controls[i].type != type || !dst.values[i].valid) continue;
                const std::vector<int32_t>& v = dst.values[i].values;
                for (uint32_t item = 0; item < v.size(); ++item)
                    if (v[item] != 0) return ItemToSource(d, dst.controls[i], item);
            }
        }
    }
    return -1;
}

int32_t MixerControl::SetRecordingSource(uint32_t s) {
    if (!Present()) return -1;
    for (uint32_t d = 0; d < destinations_.size(); ++d) {
        Destination& dst = destinations_[d];
        if (dst.info.targetType != kTargetWaveIn) continue;
        int selector = -1;
        // Takes the first mux, or failing that the first mixer selector; unlike the getter, it
        // does not check that the cache is valid.
        for (uint32_t type : {kMux, kMixer}) {
            for (size_t i = 0; i < dst.controls.size() && selector < 0; ++i)
                if (dst.controls[i].type == type) selector = static_cast<int>(i);
            if (selector >= 0) break;
        }
        if (selector < 0) continue;
        const MixerControlInfo& c = dst.controls[selector];
        // s must be below the item count, although the item actually written is found by name.
        if (c.items <= s) return -1;
        ValueCache& cache = dst.values[selector];
        // All entries are cleared and then one is set, so exactly one item is selected. E.g. 3
        // items and a match on item 2 write {0,0,1}.
        cache.values.assign(ValueCount(c), 0);
        const int32_t item = SourceToItem(d, c, s);
        // Fails when no item name matches, or when the match lies beyond the cache, as with a
        // selector whose single value has no room for it.
        if (item < 0 || static_cast<size_t>(item) >= cache.values.size()) return -1;
        cache.values[item] = 1;
        cache.valid = true;
        return Write(c, cache);
    }
    return -1;
}

// ---- Change notification -------------------------------------------------------------

void MixerControl::OnControlChange(uint64_t handle, uint32_t controlId) {
    // Notices with a handle from an earlier open, and any notice after close, are dropped.
    if (handle_ == 0 || handle != handle_) return;
    if (controlId == MixerBackend::kDeviceLost) {
        // Device loss closes the device and drops the snapshot, so Present is false from then on
        // and the callback hears kDeviceLost once; later notices fail the handle check.
        backend_->Close();
        handle_ = 0;
        destinations_.clear();
        if (callback_) callback_(controlId);
        return;
    }
    // Finds the line holding controlId and returns true once it is found so the search stops; only
    // a usable control is re-read and reported.
    auto refresh = [&](Line& line) {
        if (!line.hasControls) return false;
        for (size_t i = 0; i < line.controls.size(); ++i) {
            if (line.controls[i].id != controlId) continue;
            if (!Usable(line.controls[i])) return true;
            ReadControl(line.controls[i], line.values[i], kUpdateFailed);
            if (callback_) callback_(controlId);
            return true;
        }
        return false;
    };
    // Destinations, then their sources, are searched in order; an id no line holds is ignored.
    for (Destination& dst : destinations_) {
        if (refresh(dst)) return;
        for (Line& src : dst.sources)
            if (refresh(src)) return;
    }
}

// Null when discovery opened no device; the constructor has already shown the error.
std::unique_ptr<MixerControl> CreateMixer(std::unique_ptr<MixerBackend> backend, MixerUi ui,
                                          MixerChangeCallback callback) {
    auto mixer = std::make_unique<MixerControl>(std::move(backend), std::move(ui));
    if (!mixer->IsOpen()) return nullptr;
    mixer->SetChangeCallback(callback);
    return mixer;
}

// Resetting the pointer runs the destructor, which closes the device.
void DestroyMixer(std::unique_ptr<MixerControl> mixer) {
    mixer.reset();
}

namespace mixer {

// Labels are grouped by control class as the trailing notes mark; any other type is kept without a
// cached value.
bool IsStandardControlType(uint32_t type) {
    switch (type) {
        case 0x10010000:
        case 0x10020000:
        case 0x10020001:
        case 0x10030000:  // meters
        case 0x20010000:
        case 0x20010001:
        case 0x20010002:
        case 0x20010003:  // switches
        case 0x20010004:
        case 0x20010005:
        case 0x21010000:
        case 0x30020000:
        case 0x30030000:
        case 0x30040000:
        case 0x30050000:  // numbers
        case 0x40020000:
        case 0x40020001:
        case 0x40020002:  // sliders
        case 0x50030000:
        case 0x50030001:
        case 0x50030002:
        case 0x50030003:  // faders
        case 0x50030004:
        case 0x60030000:
        case 0x61030000:  // times
        case 0x70010000:
        case 0x70010001:
        case 0x71010000:
        case 0x71010001:  // lists
            return true;
        default:
            return false;
    }
}

}  // namespace mixer
}  // namespace svt
