// How typical cards' ALSA elements become the model's lines and controls.
#include <gtest/gtest.h>

#include <sstream>

#include "mixer/AlsaCardPlan.h"

namespace svt {
namespace {

using namespace mixer;

// Element abilities, as letters: p playback volume, P playback switch,
// c capture volume, C capture switch.
AlsaElement El(const std::string& name, const std::string& abilities,
               std::vector<std::string> items = {}) {
    // Each ability letter is looked for anywhere in the string, and case matters. So "pP" gives
    // playback volume and switch but no capture ability. A non-empty item list alone makes the
    // element a capture selector.
    AlsaElement e;
    e.name = name;
    e.playbackVolume = abilities.find('p') != std::string::npos;
    e.playbackSwitch = abilities.find('P') != std::string::npos;
    e.captureVolume = abilities.find('c') != std::string::npos;
    e.captureSwitch = abilities.find('C') != std::string::npos;
    // Read before the move on the next line, which leaves the argument's contents unspecified.
    e.captureSelector = !items.empty();
    e.items = std::move(items);
    return e;
}

// These are the short labels the expected texts below are written in; "?" appears only for a value
// outside the listed enumerators.
std::string KindName(AlsaControlKind k) {
    switch (k) {
        case AlsaControlKind::PlaybackVolume:
            return "vol";
        case AlsaControlKind::PlaybackMute:
            return "mute";
        case AlsaControlKind::CaptureVolume:
            return "cvol";
        case AlsaControlKind::CaptureMute:
            return "cmute";
        case AlsaControlKind::Boost:
            return "boost";
        case AlsaControlKind::EnumSelector:
            return "mux";
        case AlsaControlKind::SwitchSelector:
            return "mixer";
    }
    return "?";
}

// Every type not listed prints as "other", which is how an unclassified capture line such as the
// server's "Capture" shows in the expected text.
std::string TypeName(uint32_t t) {
    switch (t) {
        case kDstSpeakers:
            return "speakers";
        case kDstWaveIn:
            return "recording";
        case kSrcMicrophone:
            return "mic";
        case kSrcLine:
            return "line";
        case kSrcWaveOut:
            return "wave";
        case kSrcCompactDisc:
            return "cd";
        default:
            return "other";
    }
}

// One line per line: "name(type): kind element, ..." with a selector's
// elements after a slash; sources indented.
std::string Show(const AlsaCardPlan& plan, const std::vector<AlsaElement>& e) {
    // A line's control entries are indexes into plan.controls, and a control's element and items
    // are indexes into the element list, so a wrong index shows up as a wrong name in the text.
    std::ostringstream out;
    auto line = [&](const AlsaLinePlan& l, const char* indent) {
        out << indent << l.info.name << "(" << TypeName(l.info.componentType) << "):";
        // The line's advertised control count must agree with the index list it carries.
        EXPECT_EQ(l.info.controls, l.controls.size());
        for (size_t i : l.controls) {
            const AlsaControlPlan& c = plan.controls[i];
            out << " " << KindName(c.kind) << " " << e[c.element].name;
            // A selector prints its own element, then one name per item. For example, "mixer
            // Mic/Mic/Line/CD" is the selector on Mic whose items are the Mic, Line and CD
            // elements.
            for (size_t item : c.items) out << "/" << e[item].name;
            out << ";";
        }
        out << "\n";
    };
    for (const AlsaDestinationPlan& d : plan.destinations) {
        line(d.line, "");
        // Connections must count the sources, and only a recording destination targets wave-in.
        EXPECT_EQ(d.line.info.connections, d.sources.size());
        EXPECT_EQ(d.line.info.targetType,
                  d.line.info.componentType == kDstWaveIn ? kTargetWaveIn : kTargetWaveOut);
        for (const AlsaLinePlan& s : d.sources) line(s, "  ");
    }
    return out.str();
}

// Each card's elements go in, and the whole plan must match as text. An empty expectation means no
// destination at all, as for a card whose only element is a playback switch.
TEST(AlsaCardPlan, TypicalCards) {
    struct Card {
        const char* what;
        std::vector<AlsaElement> elements;
        const char* expected;
    };
    // The first two cards differ in how capture picks its input. An enumerated "Capture Source"
    // element becomes a mux, while per-element capture switches become a mixer-type selector. In
    // both, every capture source line shares the one "Capture" volume and mute.
    const Card cards[] = {
        {"input selector with per-input boosts",
         {El("Master", "pP"), El("PCM", "p"), El("Front Mic", "pP"), El("Front Mic Boost", "c"),
          El("Rear Mic", "pP"), El("Rear Mic Boost", "c"), El("Line", "pP"), El("Capture", "cC"),
          El("Capture Source", "", {"Front Mic", "Rear Mic", "Line"})},
         "Master(speakers): vol Master; mute Master;\n"
         "  PCM(wave): vol PCM;\n"
         "  Front Mic(mic): vol Front Mic; mute Front Mic;\n"
         "  Rear Mic(mic): vol Rear Mic; mute Rear Mic;\n"
         "  Line(line): vol Line; mute Line;\n"
         "Capture(recording): mux Capture Source;\n"
         "  Front Mic(mic): cvol Capture; cmute Capture; boost Front Mic Boost;\n"
         "  Rear Mic(mic): cvol Capture; cmute Capture; boost Rear Mic Boost;\n"
         "  Line(line): cvol Capture; cmute Capture;\n"},
        {"capture switches and a shared boost",
         {El("Master", "pP"), El("Mic", "pPC"), El("Mic Boost", "P"), El("Line", "pPC"),
          El("CD", "pPC"), El("Capture", "cC")},
         "Master(speakers): vol Master; mute Master;\n"
         "  Mic(mic): vol Mic; mute Mic;\n"
         "  Line(line): vol Line; mute Line;\n"
         "  CD(cd): vol CD; mute CD;\n"
         "Capture(recording): mixer Mic/Mic/Line/CD;\n"
         "  Mic(mic): cvol Capture; cmute Capture; boost Mic Boost;\n"
         "  Line(line): cvol Capture; cmute Capture;\n"
         "  CD(cd): cvol Capture; cmute Capture;\n"},
        {"a microphone with its own capture controls, no playback",
         {El("Mic", "cC")},
         "Capture(recording): mixer Mic/Mic;\n"
         "  Mic(mic): cvol Mic; cmute Mic;\n"},
        {"the sound server's control device",
         {El("Master", "pP"), El("Capture", "cC")},
         "Master(speakers): vol Master; mute Master;\n"
         "Capture(recording): mixer Capture/Capture;\n"
         "  Capture(other): cvol Capture; cmute Capture;\n"},
        {"no master, no capture: the first playback volume speaks",
         {El("IEC958", "P"), El("Speaker", "pP")},
         "Speaker(speakers): vol Speaker; mute Speaker;\n"
         "  IEC958(other): mute IEC958;\n"},
        {"nothing usable", {El("IEC958", "P")}, ""},
    };
    for (const Card& c : cards) {
        // Names the failing card in the report, since all cards run in one test.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Show(PlanAlsaCard(c.elements), c.elements), c.expected);
    }
}

}  // namespace
}  // namespace svt
