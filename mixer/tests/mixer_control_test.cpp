// MixerControl on a table-built fake backend: discovery and its error boxes,
// the recording-source mapping by name, switches, volumes and change
// notification.
#include <gtest/gtest.h>

#include "mixer/MixerControl.h"
#include "mixer/tests/support/FakeMixerBackend.h"

namespace svt {
namespace {

using namespace test;
using namespace mixer;

// Every id passed to the change callback, in order. It is global because the callback given to
// CreateMixer is a plain function, and each Harness clears it.
std::vector<uint32_t> gChanges;
void RecordChange(uint32_t id) {
    gChanges.push_back(id);
}

// A card whose recording selector lists its items in another order than its
// source lines, with a playback microphone that has a loudness boost.
std::shared_ptr<FakeMixerState> Card() {
    // Destination 0 is the speakers, with master volume 1, mute 2 and two playback sources;
    // destination 1 is recording, with selector 20. The tests below address lines by these indexes
    // and controls by these ids.
    auto s = std::make_shared<FakeMixerState>();
    FakeDestination speakers;
    speakers.line =
        Line(kDstSpeakers, "Speakers", {Volume(1, 40000), Control(2, kMute, {0})}, kTargetWaveOut);
    speakers.sources = {
        Line(kSrcMicrophone, "Microphone",
             {Control(10, kMute, {0}), Volume(11, 100), Control(12, kLoudness, {1})}),
        Line(kSrcLine, "Line In", {Control(13, kMute, {1})}),
    };
    FakeDestination recording;
    recording.line =
        Line(kDstWaveIn, "Recording",
             {Selector(20, kMux, {"Line In", "Microphone", "CD Audio"}, {0, 0, 1})}, kTargetWaveIn);
    recording.sources = {
        Line(kSrcMicrophone, "Microphone", {Volume(21, 32768), Control(22, kOnOff, {0})}),
        Line(kSrcCompactDisc, "CD Audio", {Volume(23, 0)}),
        Line(kSrcLine, "Line In", {Volume(24, 65535)}),
    };
    s->destinations = {speakers, recording};
    return s;
}

// Builds a mixer on a fake backend over the shared state s, so a test can change s and see the
// mixer's answers. It records every error box and every list offered to the device picker.
struct Harness {
    explicit Harness(std::shared_ptr<FakeMixerState> state, uint32_t pick = 0)
        : s(std::move(state)), choice(pick) {
        gChanges.clear();
        MixerUi ui;
        // The mixer keeps these callbacks, which capture this, because boxes still arrive after
        // construction; a Harness must therefore stay where it was built.
        ui.showError = [this](const std::string& t) { errors.push_back(t); };
        ui.chooseDevice = [this](const std::vector<std::string>& names) {
            offered.push_back(names);
            return choice;
        };
        // Left null when creation fails, with the boxes then in errors.
        mixer = CreateMixer(std::make_unique<FakeMixerBackend>(s), ui, &RecordChange);
    }
    std::shared_ptr<FakeMixerState> s;
    uint32_t choice;
    std::vector<std::string> errors;
    std::vector<std::vector<std::string>> offered;
    std::unique_ptr<MixerControl> mixer;
};

TEST(MixerDiscovery, DevicesPickerAndFailures) {
    {  // No device: one box, no mixer.
        auto s = Card();
        s->devices.clear();
        Harness h(s);
        EXPECT_EQ(h.mixer, nullptr);
        EXPECT_EQ(h.errors, std::vector<std::string>{"ERROR: CANNOT FIND MIXER   "});
    }
    {  // One device: no picker.
        Harness h(Card());
        ASSERT_NE(h.mixer, nullptr);
        EXPECT_TRUE(h.offered.empty());
        EXPECT_TRUE(h.errors.empty());
        EXPECT_EQ(h.mixer->GetDestinationCount(), 2);
    }
    {  // Two devices: the picker offers both names in order and its choice opens.
        auto s = Card();
        // Names reach the picker as given, format characters included.
        s->devices = {"First Card", "%s%n /dev/null"};
        Harness h(s, 1);
        ASSERT_EQ(h.offered.size(), 1u);
        EXPECT_EQ(h.offered[0], (std::vector<std::string>{"First Card", "%s%n /dev/null"}));
        EXPECT_EQ(s->opened, 1);
    }
    {  // A name unreadable while the list is filled: box, device 0, no picker.
        auto s = Card();
        s->devices = {"A", "B"};
        // badNames holds the device indexes whose name reads fail.
        s->badNames = {1};
        Harness h(s);
        ASSERT_NE(h.mixer, nullptr);
        EXPECT_TRUE(h.offered.empty());
        EXPECT_EQ(s->opened, 0);
        EXPECT_EQ(h.errors, std::vector<std::string>{"ERROR: mixerGetDevCaps()   "});
    }
    {  // The device does not open.
        auto s = Card();
        s->failOpen = true;
        Harness h(s);
        EXPECT_EQ(h.mixer, nullptr);
        EXPECT_EQ(h.errors, std::vector<std::string>{"ERROR: mixerOpen()   "});
    }
}

TEST(MixerDiscovery, BrokenLinesAndControlsLoseOnlyThemselves) {
    auto s = Card();
    // These pairs are (destination, source), while read failures are listed by control id.
    s->badLines = {{1, 1}};     // the CD line
    s->badControls = {{0, 0}};  // the playback microphone's controls
    s->badReads = {24};         // the line-in volume
    Harness h(s);
    ASSERT_NE(h.mixer, nullptr);
    // The boxes follow the walk over destinations, then sources: the speakers' microphone (0,0),
    // then the CD line (1,1), then the line-in volume (1,2).
    EXPECT_EQ(h.errors, (std::vector<std::string>{"ERROR: mixerGetLineControls()   ",
                                                  "ERROR: mixerGetLineInfo()   ",
                                                  "ERROR: mixerGetControlDetails()   "}));
    // The lost controls make the playback microphone's mute absent, while line-in's mute beside it
    // still reads on.
    EXPECT_EQ(h.mixer->GetSourceMute(0, 0), kSwitchAbsent);
    EXPECT_EQ(h.mixer->GetSourceName(1, 1), "");
    EXPECT_EQ(h.mixer->GetSourceVolume(1, 2), -1.0);  // unread value counts as missing
    EXPECT_EQ(h.mixer->GetSourceMute(0, 1), kSwitchOn);
    EXPECT_NEAR(h.mixer->GetSourceVolume(1, 0), 32768.0 / 65535.0, 1e-12);
}

// Out-of-range indexes and missing controls answer -1, "" or kSwitchAbsent, and setters on them
// write nothing.
TEST(MixerOperations, AbsenceAnswers) {
    Harness h(Card());
    MixerControl& m = *h.mixer;
    EXPECT_EQ(m.GetSourceCount(2), -1);
    // Recording has three sources, so index 3 is one past the end.
    EXPECT_EQ(m.GetSourceType(1, 3), -1);
    EXPECT_EQ(m.GetSourceType(7, 0), -1);
    EXPECT_EQ(m.GetDestinationType(2), -1);
    EXPECT_EQ(m.GetDestinationTarget(1), static_cast<int32_t>(kTargetWaveIn));
    EXPECT_EQ(m.GetSourceName(0, 2), "");
    EXPECT_EQ(m.GetDestinationName(5), "");
    EXPECT_EQ(m.GetSourceMute(1, 0), kSwitchAbsent);  // no mute control
    EXPECT_EQ(m.GetSourceBoost(1, 1), kSwitchAbsent);
    // Speakers source 1, line-in, has only a mute.
    EXPECT_EQ(m.GetSourceVolume(0, 1), -1.0);
    const size_t writes = h.s->writes.size();
    m.SetSourceVolume(0, 9, 0.5);
    m.SetSourceMute(1, 1, 1);
    EXPECT_EQ(h.s->writes.size(), writes);
}

TEST(MixerOperations, RecordingSourceMapsItemsToSourcesByName) {
    Harness h(Card());
    MixerControl& m = *h.mixer;
    EXPECT_EQ(m.GetRecordingSource(), 1);  // item 2 "CD Audio" is source 1

    struct Case {
        uint32_t source;
        bool written;
        std::vector<int32_t> values;
    };
    // Each set writes a one-hot vector by item position, not source position, and the next read
    // must map it back to the same source.
    const Case cases[] = {
        {2, true, {1, 0, 0}},  // "Line In" is item 0
        {0, true, {0, 1, 0}},  // "Microphone" is item 1
        {1, true, {0, 0, 1}},
        {3, false, {}},  // index equal to the item count changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        h.s->writes.clear();
        m.SetRecordingSource(c.source);
        ASSERT_EQ(h.s->writes.size(), c.written ? 1u : 0u);
        if (c.written) {
            // Writes are kept as (control id, values).
            EXPECT_EQ(h.s->writes[0].first, 20u);
            EXPECT_EQ(h.s->writes[0].second, c.values);
            EXPECT_EQ(m.GetRecordingSource(), static_cast<int32_t>(c.source));
        }
    }
    // An item whose name matches no source reads as none.
    h.s->Find(20)->items[2] = "cd audio";
    m.SetRecordingSource(1);  // no item named "CD Audio" any more: cache cleared, nothing written
    EXPECT_EQ(m.GetRecordingSource(), -1);
    h.s->Change(20, {0, 0, 1});
    // Even with item 2 selected again, it names no source.
    EXPECT_EQ(m.GetRecordingSource(), -1);
    // Item names unreadable: a box and no source.
    h.s->badItemNames = {20};
    h.errors.clear();
    EXPECT_EQ(m.GetRecordingSource(), -1);
    EXPECT_EQ(h.errors, std::vector<std::string>{"ERROR: mixerGetControlDetails()   "});
}

// Source names equal item names in the same order, so item and source indexes coincide; two items
// start selected.
TEST(MixerOperations, MixerTypeSelectorWithFiveItems) {
    auto s = std::make_shared<FakeMixerState>();
    FakeDestination rec;
    const std::vector<std::string> names{"Mic", "Line", "CD", "Aux", "Phone"};
    rec.line = Line(kDstWaveIn, "Rec",
                    {Control(30, kMute, {0}), Selector(31, kMixer, names, {0, 0, 0, 1, 1})},
                    kTargetWaveIn);
    for (const std::string& n : names) rec.sources.push_back(Line(kSrcUndefined, n));
    s->destinations = {rec};
    Harness h(s);
    MixerControl& m = *h.mixer;
    EXPECT_EQ(m.GetRecordingSource(), 3);  // the first selected item
    m.SetRecordingSource(4);
    ASSERT_EQ(s->writes.size(), 1u);
    EXPECT_EQ(s->writes[0].second, (std::vector<int32_t>{0, 0, 0, 0, 1}));  // exactly one selected
}

// This picks which control counts as a microphone's boost. A loudness control is taken over an
// on-off one listed before it, and one flagged only disabled hides every boost. Disabled combined
// with another flag is still used. Among on-off controls, the last one not disabled is taken, and
// a mute alone gives none.
TEST(MixerOperations, BoostControlChoice) {
    struct Case {
        const char* what;
        std::vector<FakeControl> controls;
        int32_t state;
        uint32_t writtenId;  // 0: nothing written
    };
    const Case cases[] = {
        {"loudness first", {Control(1, kOnOff, {0}), Control(2, kLoudness, {1})}, kSwitchOn, 2},
        {"disabled loudness hides the on-off",
         {Control(1, kLoudness, {1}, kFlagDisabled), Control(2, kOnOff, {1})},
         kSwitchAbsent,
         0},
        {"disabled with other flags is read",
         {Control(1, kLoudness, {1}, kFlagDisabled | kFlagUniform)},
         kSwitchOn,
         1},
        {"last usable on-off",
         {Control(1, kOnOff, {1}), Control(2, kOnOff, {0}), Control(3, kOnOff, {1}, kFlagDisabled)},
         kSwitchOff,
         2},
        {"none", {Control(1, kMute, {1})}, kSwitchAbsent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = std::make_shared<FakeMixerState>();
        FakeDestination dst;
        dst.line = Line(kDstSpeakers, "Out");
        dst.sources = {Line(kSrcMicrophone, "Mic", c.controls)};
        s->destinations = {dst};
        Harness h(s);
        EXPECT_EQ(h.mixer->GetSourceBoost(0, 0), c.state);
        h.mixer->SetSourceBoost(0, 0, 1);
        if (c.writtenId == 0) {
            EXPECT_TRUE(s->writes.empty());
        } else {
            ASSERT_EQ(s->writes.size(), 1u);
            EXPECT_EQ(s->writes[0].first, c.writtenId);
            // After the write, the cached state follows it.
            EXPECT_EQ(h.mixer->GetSourceBoost(0, 0), kSwitchOn);
        }
    }
}

// Reads give (value - minimum) / (maximum - minimum), and writes give minimum + level × (maximum -
// minimum) with the fraction dropped. For example, 0.25 in 100..200 writes 125, and 0.5 in
// 0..65535 gives 32767.5, written as 32767.
TEST(MixerOperations, VolumeLevels) {
    struct Case {
        uint32_t minimum, maximum;
        int32_t value;
        double level;     // read
        double set;       // written level
        int32_t written;  // value written
    };
    const Case cases[] = {
        {0, 65535, 32768, 32768.0 / 65535.0, 0.5, 32767},
        {0, 65535, 0, 0.0, 1.0, 65535},
        {100, 200, 150, 0.5, 0.25, 125},
        {0, 0xFFFFFFFFu, -1, 1.0, 0.0, 0},     // bounds taken as unsigned
        {7, 7, 7, 0.0, 0.5, 7},                // one position reads 0, no division by zero
        {0, 255, 10, 10.0 / 255.0, 2.0, 255},  // a level beyond 1 stays within the bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        auto s = std::make_shared<FakeMixerState>();
        FakeDestination dst;
        // The recording line has no controls of its own, so the only write expected is volume 5 on
        // its one source.
        dst.line = Line(kDstWaveIn, "Rec", {}, kTargetWaveIn);
        dst.sources = {Line(kSrcMicrophone, "Mic", {Volume(5, c.value, c.minimum, c.maximum)})};
        s->destinations = {dst};
        Harness h(s);
        EXPECT_DOUBLE_EQ(h.mixer->GetSourceVolume(0, 0), c.level);
        h.mixer->SetSourceVolume(0, 0, c.set);
        ASSERT_EQ(s->writes.size(), 1u);
        EXPECT_EQ(s->writes[0].second, std::vector<int32_t>{c.written});
    }
}

// The master volume and mute are controls 1 and 2 of the speakers destination.
TEST(MixerOperations, MasterControlsOfTheFirstSpeakers) {
    Harness h(Card());
    EXPECT_NEAR(h.mixer->GetMasterVolume(), 40000.0 / 65535.0, 1e-12);
    EXPECT_EQ(h.mixer->GetMasterMute(), kSwitchOff);
    h.mixer->SetMasterMute(1);
    // The write reaches the fake state, and the next read reports it.
    EXPECT_EQ(h.s->Find(2)->values, std::vector<int32_t>{1});
    EXPECT_EQ(h.mixer->GetMasterMute(), kSwitchOn);
}

// A notice refreshes its control only when it carries the open handle and an id the mixer holds,
// and only then is the owner told. A failed re-read still tells it.
TEST(MixerChanges, RefreshOneControlAndTellTheOwner) {
    Harness h(Card());
    MixerControl& m = *h.mixer;
    const uint64_t handle = h.s->handle;

    // Changed behind the mixer's back, so the cached value stays until a matching notice arrives.
    h.s->Find(21)->values = {65535};
    m.OnControlChange(handle, 999);  // not in the snapshot
    EXPECT_TRUE(gChanges.empty());
    m.OnControlChange(handle + 1, 21);  // another device's message
    EXPECT_TRUE(gChanges.empty());
    EXPECT_NEAR(m.GetSourceVolume(1, 0), 32768.0 / 65535.0, 1e-12);

    m.OnControlChange(handle, 21);
    EXPECT_EQ(gChanges, std::vector<uint32_t>{21});
    EXPECT_DOUBLE_EQ(m.GetSourceVolume(1, 0), 1.0);

    // A failed re-read shows its box and still tells the owner.
    h.s->badReads = {10};
    m.OnControlChange(handle, 10);
    EXPECT_EQ(h.errors, std::vector<std::string>{"ERROR: UpdateControlDetails()   "});
    EXPECT_EQ(gChanges, (std::vector<uint32_t>{21, 10}));
}

// kDeviceLost is passed on once, closes the backend and leaves every getter answering absence.
// Later calls and notices do nothing, and destroying the mixer does not close again.
TEST(MixerChanges, LostDeviceLeavesNoMixer) {
    Harness h(Card());
    MixerControl& m = *h.mixer;
    m.OnControlChange(h.s->handle, MixerBackend::kDeviceLost);
    EXPECT_EQ(gChanges, std::vector<uint32_t>{MixerBackend::kDeviceLost});
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(h.s->closes, 1);
    EXPECT_EQ(m.GetDestinationCount(), -1);
    EXPECT_EQ(m.GetRecordingSource(), -1);
    EXPECT_EQ(m.GetSourceVolume(1, 0), -1.0);
    // Ignored after the loss: neither writes nor notices reach the callback.
    m.SetRecordingSource(0);
    m.OnControlChange(h.s->handle, 21);
    EXPECT_EQ(gChanges.size(), 1u);
    h.mixer.reset();
    EXPECT_EQ(h.s->closes, 1);  // closed once only
}

}  // namespace
}  // namespace svt
