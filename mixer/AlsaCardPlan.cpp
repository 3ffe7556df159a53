/*
 * Turns a list of described mixer elements into a plan made of one flat list of controls and a
 * list of destinations. Each planned control names an element by its index in the input vector, so
 * a caller maps a plan back to real elements by keeping that vector's order. Plan builds the
 * speakers destination first and then the recording one, so when both exist speakers is
 * destination 0. Control and connection counts are filled in only after both are built. Name tests
 * here are case-insensitive substring searches, while lookups through Named compare whole names
 * exactly.
 */
#include "mixer/AlsaCardPlan.h"

#include <algorithm>
#include <cctype>

namespace svt {
namespace {

using namespace mixer;
using Kind = AlsaControlKind;

// Only the name is lowercased, so `word` must already be lowercase; for example "Front Mic"
// matches "mic" but would never match "Mic".
bool Has(const std::string& name, const char* word) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// The first test that matches decides the type, so a name such as "Mic Line" is typed as a
// microphone rather than a line input.
uint32_t SourceType(const std::string& name) {
    if (Has(name, "mic")) return kSrcMicrophone;
    if (Has(name, "line")) return kSrcLine;
    if (Has(name, "cd")) return kSrcCompactDisc;
    if (Has(name, "pcm") || Has(name, "wave")) return kSrcWaveOut;
    if (Has(name, "aux")) return kSrcAuxiliary;
    if (Has(name, "iec958") || Has(name, "spdif") || Has(name, "digital")) return kSrcDigital;
    return kSrcUndefined;
}

// Boost elements are skipped by First and by the speakers' source scan, so they reach the plan
// only through RecordingSource.
bool IsBoost(const AlsaElement& e) {
    return Has(e.name, "boost");
}

class Planner {
  public:
    explicit Planner(const std::vector<AlsaElement>& elements) : e_(elements) {}

    // Counting waits until both destinations exist because lines gain controls while they are
    // planned; a destination's connection count is its number of source lines.
    AlsaCardPlan Plan() {
        PlanSpeakers();
        PlanRecording();
        for (AlsaDestinationPlan& d : plan_.destinations) {
            Count(d.line);
            d.line.info.connections = static_cast<uint32_t>(d.sources.size());
            for (AlsaLinePlan& s : d.sources) Count(s);
        }
        // plan_ is moved out, so each Planner yields one plan; PlanAlsaCard builds a new Planner
        // for every call.
        return std::move(plan_);
    }

  private:
    static void Count(AlsaLinePlan& line) {
        line.info.controls = static_cast<uint32_t>(line.controls.size());
    }

    // The first element with this name that `want` accepts, or -1.
    template <typename Want>
    int Named(const std::string& name, Want want) const {
        // Unlike First, this returns boost elements as well, and it compares the whole name
        // case-sensitively.
        for (size_t i = 0; i < e_.size(); ++i)
            if (e_[i].name == name && want(e_[i])) return static_cast<int>(i);
        return -1;
    }
    template <typename Want>
    int First(Want want) const {
        for (size_t i = 0; i < e_.size(); ++i)
            if (!IsBoost(e_[i]) && want(e_[i])) return static_cast<int>(i);
        return -1;
    }

    // Appends the control and returns its index in plan_.controls, which is what the lines store;
    // `items` is filled only for a switch selector.
    size_t Add(Kind kind, size_t element, std::vector<size_t> items = {}) {
        plan_.controls.push_back({kind, element, std::move(items)});
        return plan_.controls.size() - 1;
    }
    // Volume and mute of one element on one side.
    void Controls(AlsaLinePlan& line, size_t element, bool capture) {
        const AlsaElement& e = e_[element];
        // Volume is added before mute, so a line that has both lists its volume control first.
        if (capture ? e.captureVolume : e.playbackVolume)
            line.controls.push_back(
                Add(capture ? Kind::CaptureVolume : Kind::PlaybackVolume, element));
        if (capture ? e.captureSwitch : e.playbackSwitch)
            line.controls.push_back(Add(capture ? Kind::CaptureMute : Kind::PlaybackMute, element));
    }
    static AlsaLinePlan Source(const std::string& name) {
        AlsaLinePlan line;
        line.info.componentType = SourceType(name);
        line.info.name = name;
        return line;
    }

    // The master is the element named exactly "Master" with any playback ability, otherwise the
    // first non-boost element with a playback volume. With neither, no speakers destination is
    // made.
    void PlanSpeakers() {
        const auto playback = [](const AlsaElement& e) {
            return e.playbackVolume || e.playbackSwitch;
        };
        int master = Named("Master", playback);
        if (master < 0) master = First([](const AlsaElement& e) { return e.playbackVolume; });
        if (master < 0) return;
        AlsaDestinationPlan dst;
        dst.line.info.componentType = kDstSpeakers;
        dst.line.info.targetType = kTargetWaveOut;
        dst.line.info.name = e_[master].name;
        Controls(dst.line, master, false);
        for (size_t i = 0; i < e_.size(); ++i) {
            // Every other non-boost element with a playback volume or switch becomes a source. For
            // example, Master, PCM and Mic give a speakers line with two sources, PCM (typed
            // wave-out) and Mic (typed microphone).
            if (static_cast<int>(i) == master || IsBoost(e_[i]) || !playback(e_[i])) continue;
            AlsaLinePlan src = Source(e_[i].name);
            Controls(src, i, false);
            dst.sources.push_back(std::move(src));
        }
        plan_.destinations.push_back(std::move(dst));
    }

    // A recording source: its own capture element's volume and switch, else
    // the global capture element's; and its boost.
    AlsaLinePlan RecordingSource(const std::string& name, int own, int global) {
        AlsaLinePlan src = Source(name);
        // The source's own element counts only if it has a capture volume; otherwise the global
        // element is used. If that is -1 too, the line gets no volume or mute.
        const int e = own >= 0 && e_[own].captureVolume ? own : global;
        if (e >= 0) Controls(src, e, true);
        // A boost element is accepted whatever its abilities. A source named "Front Mic" with no
        // "Front Mic Boost" element still gets "Mic Boost" because its type is microphone.
        int boost = Named(name + " Boost", [](const AlsaElement&) { return true; });
        if (boost < 0 && src.info.componentType == kSrcMicrophone)
            boost = Named("Mic Boost", [](const AlsaElement&) { return true; });
        if (boost >= 0) src.controls.push_back(Add(Kind::Boost, boost));
        return src;
    }

    void PlanRecording() {
        const auto captureVolume = [](const AlsaElement& e) { return e.captureVolume; };
        // The global capture element is "Capture" with a capture volume, else the first non-boost
        // element that has one; it may stay -1.
        int global = Named("Capture", captureVolume);
        if (global < 0) global = First(captureVolume);
        AlsaDestinationPlan rec;
        rec.line.info.componentType = kDstWaveIn;
        rec.line.info.targetType = kTargetWaveIn;
        rec.line.info.name = "Capture";
        // Each item of the first enumerated selector becomes a source, in item order, so item i
        // and source i line up. A source's own element is the element named exactly like the item
        // that has a capture volume.
        const int selector = First([](const AlsaElement& e) { return e.captureSelector; });
        if (selector >= 0) {
            rec.line.controls.push_back(Add(Kind::EnumSelector, selector));
            for (const std::string& item : e_[selector].items)
                rec.sources.push_back(RecordingSource(item, Named(item, captureVolume), global));
        } else {
            std::vector<size_t> switches;
            // An element named exactly "Capture" is left out here; it serves as the sole source
            // only through the fallback below.
            for (size_t i = 0; i < e_.size(); ++i)
                if (e_[i].captureSwitch && !IsBoost(e_[i]) && e_[i].name != "Capture")
                    switches.push_back(i);
            if (switches.empty() && global >= 0 && e_[global].captureSwitch)
                switches.push_back(global);
            // With no selector and no capture switch at all, the card gets no recording
            // destination.
            if (switches.empty()) return;
            // The control's element is the first switch, and all of the switches become its items.
            // Item i is the capture switch of source i.
            rec.line.controls.push_back(Add(Kind::SwitchSelector, switches[0], switches));
            for (size_t i : switches)
                rec.sources.push_back(RecordingSource(e_[i].name, static_cast<int>(i), global));
        }
        plan_.destinations.push_back(std::move(rec));
    }

    const std::vector<AlsaElement>& e_;
    AlsaCardPlan plan_;
};

}  // namespace

// Each call plans from scratch; the result depends only on the elements and their order.
AlsaCardPlan PlanAlsaCard(const std::vector<AlsaElement>& elements) {
    return Planner(elements).Plan();
}

uint32_t ControlType(AlsaControlKind kind) {
    switch (kind) {
        case Kind::PlaybackVolume:
        case Kind::CaptureVolume:
            return kVolume;
        case Kind::PlaybackMute:
        case Kind::CaptureMute:
            return kMute;
        case Kind::Boost:
            return kLoudness;
        case Kind::EnumSelector:
            return kMux;
        case Kind::SwitchSelector:
            return kMixer;
    }
    // Reached only for a value outside the enumerators listed above.
    return kCustom;
}

}  // namespace svt
