// The recording input panel bound to a table-built mixer: binding, the mute
// advice, source selection, level steps, boost, mixer changes and a mixer
// that is missing or goes away.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "display/ResourceSkinImages.h"
#include "mixer/tests/support/FakeMixerBackend.h"
#include "resources/ResourceModule.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"

namespace svt {
namespace {

using namespace mixer;
using test::Control;
using test::FakeDestination;
using test::FakeMixerBackend;
using test::FakeMixerState;
using test::FakeTunerHost;
using test::Line;
using test::Selector;
using test::Volume;

// Control ids for the fake card. The fake records each write under its id, and LastWrite and
// Change look controls up by these values.
constexpr uint32_t kPlayMicMute = 10, kPlayMicBoost = 11, kRecSelector = 20, kRecMicVolume = 21,
                   kRecMicBoost = 22, kRecLineVolume = 23;

// Microphone selected at 2/3 of its range, playback microphone not muted and
// with a loudness boost.
std::shared_ptr<FakeMixerState> Card() {
    // In the recording line's mux, the selector values {1, 0} pair with the names {"Microphone",
    // "Line In"}, so the microphone starts selected. The recording microphone volume is 43690 of
    // 65535; the tests below read that as level 170 and slider 42.
    auto s = std::make_shared<FakeMixerState>();
    FakeDestination speakers;
    speakers.line = Line(kDstSpeakers, "Speakers", {Volume(1, 1000)}, kTargetWaveOut);
    speakers.sources = {Line(kSrcLine, "Line In"), Line(kSrcMicrophone, "Microphone",
                                                        {Control(kPlayMicMute, kMute, {0}),
                                                         Control(kPlayMicBoost, kLoudness, {0})})};
    FakeDestination recording;
    recording.line =
        Line(kDstWaveIn, "Recording",
             {Selector(kRecSelector, kMux, {"Microphone", "Line In"}, {1, 0})}, kTargetWaveIn);
    recording.sources = {Line(kSrcLine, "Line In", {Volume(kRecLineVolume, 65535)}),
                         Line(kSrcMicrophone, "Microphone",
                              {Volume(kRecMicVolume, 43690), Control(kRecMicBoost, kOnOff, {0})})};
    s->destinations = {speakers, recording};
    return s;
}

// The exact text the host must be asked. The first test compares it character for character, so
// any change to the wording must be made here too.
const char* kAdvice =
    "Sonvale Tuner: Your microphone output sound may interfere with input sound. Microphone muted "
    "is "
    "recommended.\nDo you want to mute it now?";

// Each test gets a fresh settings file in its own temporary directory, so no test starts from
// another's saved state.
class InputPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_ = std::make_unique<ProfileStore>(dir_.filePath("tuner.ini"));
    }
    // Keeps the card in state_ so that LastWrite and Change act on the same state the view's
    // backend was built from. The factory captures the shared pointer, so the card outlives any
    // backend it creates.
    std::unique_ptr<TunerView> MakeView(std::shared_ptr<FakeMixerState> state) {
        state_ = state;
        TunerView::Parts parts;
        parts.host = &host_;
        parts.store = store_.get();
        parts.images = &skin_;
        parts.mixerBackend = [state] { return std::make_unique<FakeMixerBackend>(state); };
        auto view = std::make_unique<TunerView>(std::move(parts));
        view->OnCreate();
        return view;
    }
    // Scans the writes from newest to oldest, so the value returned is the latest one written to
    // this id. An empty vector means the id was never written.
    std::vector<int32_t> LastWrite(uint32_t id) const {
        for (auto it = state_->writes.rbegin(); it != state_->writes.rend(); ++it)
            if (it->first == id) return it->second;
        return {};
    }

    QTemporaryDir dir_;
    std::unique_ptr<ProfileStore> store_;
    FakeTunerHost host_;
    ResourceSkinImages skin_;
    std::shared_ptr<FakeMixerState> state_;
};

TEST_F(InputPanelTest, BindsToTheCardAndAdvisesMutingOnce) {
    auto view = MakeView(Card());
    EXPECT_TRUE(view->HasMixer());
    EXPECT_TRUE(view->MicrophoneSelected());
    EXPECT_FALSE(view->LineInSelected());
    // The level is 43690 / 65535 × 255 = 170. The slider shows 170 / 4 = 42, and likewise 255
    // gives 63.
    EXPECT_EQ(view->CurrentLevel(), 170);  // 43690 / 65535 of 255
    EXPECT_EQ(view->InputLevel(), 42);
    EXPECT_FALSE(view->Boost());
    ASSERT_EQ(host_.questions.size(), 1);
    EXPECT_EQ(host_.questions[0], kAdvice);
    // FakeTunerHost answers No unless answerYes is set, so the mute control must stay unwritten.
    EXPECT_TRUE(LastWrite(kPlayMicMute).empty());  // answered No

    // Later changes never ask again in this run.
    state_->Change(kRecMicVolume, {65535});
    // Setting the mute back to 0 would invite the advice again, but it must not be asked a second
    // time.
    state_->Change(kPlayMicMute, {0});
    EXPECT_EQ(host_.questions.size(), 1);
    EXPECT_EQ(view->InputLevel(), 63);
}

TEST_F(InputPanelTest, YesMutesThePlaybackMicrophone) {
    host_.answerYes = true;
    auto view = MakeView(Card());
    EXPECT_EQ(LastWrite(kPlayMicMute), std::vector<int32_t>{1});
    // Destination 0 is the speakers and source 1 is their Microphone, the playback line the advice
    // refers to.
    EXPECT_EQ(view->Mixer()->GetSourceMute(0, 1), kSwitchOn);
}

TEST_F(InputPanelTest, MixerChangesMoveTheSliderAndIndicators) {
    auto view = MakeView(Card());
    const QRect before = view->Panel().LevelThumbRects()[0];
    // 6553 / 65535 × 255 ≈ 25.5, which reads as level 26; 26 / 4 gives slider 6. A lower slider
    // value moves the thumb down the panel.
    state_->Change(kRecMicVolume, {6553});  // a tenth: level 26, slider 6
    EXPECT_EQ(view->InputLevel(), 6);
    EXPECT_GT(view->Panel().LevelThumbRects()[0].top(), before.top());  // the thumb went down

    // Another program selects the line input.
    state_->Change(kRecSelector, {0, 1});
    EXPECT_TRUE(view->LineInSelected());
    EXPECT_FALSE(view->MicrophoneSelected());
    // Once the line input is selected, the slider follows the line's volume (65535, so 63) instead
    // of the microphone's.
    EXPECT_EQ(view->InputLevel(), 63);  // the line input's level
    state_->Change(kRecLineVolume, {0});
    EXPECT_EQ(view->InputLevel(), 0);
}

TEST_F(InputPanelTest, SelectingAnotherInputDiscardsTheNoisePrint) {
    auto view = MakeView(Card());
    std::vector<double> print(2048, 0.5);
    view->OnNoisePrintCaptured(print.data(), print.data());
    host_.RunPending();
    ASSERT_EQ(view->NoisePrintState(), NoisePrintCaptured);

    // Selecting the input that is already active must not discard a noise print captured for it.
    view->SelectMicrophone();  // already selected: the print stays
    EXPECT_EQ(view->NoisePrintState(), NoisePrintCaptured);
    view->SelectLineIn();
    EXPECT_EQ(LastWrite(kRecSelector), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(view->LineInSelected());
    EXPECT_EQ(view->NoisePrintState(), NoisePrintNone);
}

TEST_F(InputPanelTest, LevelStepsStopAtTheEnds) {
    auto s = Card();
    s->Find(kRecMicVolume)->values = {65535};
    auto view = MakeView(s);
    ASSERT_EQ(view->InputLevel(), 63);
    view->LevelUp();  // at 63: nothing
    EXPECT_TRUE(LastWrite(kRecMicVolume).empty());

    state_->Change(kRecMicVolume,
                   {static_cast<int32_t>(std::ceil(65535.0 * 249 / 255))});  // level 249: slider 62
    ASSERT_EQ(view->InputLevel(), 62);
    view->LevelUp();
    // One step up from slider 62 writes level 63 × 4 = 252, converted to the mixer scale and
    // truncated.
    EXPECT_EQ(LastWrite(kRecMicVolume),
              std::vector<int32_t>{static_cast<int32_t>(65535.0 * 252 / 255)});

    state_->Change(kRecMicVolume, {0});
    ASSERT_EQ(view->InputLevel(), 0);
    // Clearing the writes lets the next check show that LevelDown at 0 writes nothing at all.
    state_->writes.clear();
    view->LevelDown();
    EXPECT_TRUE(state_->writes.empty());
    view->LevelUp();
    // One step up from 0 writes level 4, which is slider 1.
    EXPECT_EQ(LastWrite(kRecMicVolume),
              std::vector<int32_t>{static_cast<int32_t>(65535.0 * 4 / 255)});
}

TEST_F(InputPanelTest, TheSliderMovesWhenTheMixerReportsTheLevel) {
    auto s = test::EchoingCard();
    // With echoing off, a write is stored but not reported back. The slider follows only reports,
    // while CurrentLevel already holds the value that was set.
    s->echoWrites = false;
    auto view = MakeView(s);
    view->SetLevel(4 * 20);
    EXPECT_EQ(view->InputLevel(), 0);  // written, not yet reported
    EXPECT_EQ(view->CurrentLevel(), 80);
    // Re-reporting control 2's stored value stands in for the server's notice and moves the slider
    // to 80 / 4 = 20.
    state_->Change(2, state_->Find(2)->values);
    EXPECT_EQ(view->InputLevel(), 20);
    state_->echoWrites = true;  // reported at once, as a server does
    view->SetLevel(4 * 35);
    EXPECT_EQ(view->InputLevel(), 35);
    // A level past 255 is held at the top, which is slider 63.
    view->SetLevel(999);  // beyond the scale: the top
    EXPECT_EQ(view->InputLevel(), 63);
}

TEST_F(InputPanelTest, CardWithoutRecordingMicrophoneIgnoresTheMicIndicator) {
    auto s = Card();
    // Turning the recording microphone into an auxiliary source leaves the card with no recording
    // microphone. The mux still has a Microphone entry, but selecting it must write nothing.
    s->destinations[1].sources[1].info.componentType = kSrcAuxiliary;
    auto view = MakeView(s);
    EXPECT_FALSE(view->CanSelectMicrophone());
    EXPECT_TRUE(view->CanSelectLineIn());
    state_->writes.clear();
    view->SelectMicrophone();
    EXPECT_TRUE(state_->writes.empty());
    EXPECT_FALSE(view->MicrophoneSelected());
    EXPECT_FALSE(view->LineInSelected());
}

TEST_F(InputPanelTest, BoostSwitchesThePlaybackMicrophoneFirstElseTheRecordingOne) {
    {
        auto view = MakeView(Card());
        view->ToggleBoost();
        EXPECT_TRUE(view->Boost());
        EXPECT_EQ(LastWrite(kPlayMicBoost), std::vector<int32_t>{1});
        EXPECT_TRUE(LastWrite(kRecMicBoost).empty());
    }
    auto s = Card();
    // Removes the loudness control, the last control on the playback microphone, so boost has to
    // fall back to the recording microphone's on/off switch.
    s->destinations[0].sources[1].controls.pop_back();  // no playback boost
    auto view = MakeView(s);
    view->ToggleBoost();
    EXPECT_EQ(LastWrite(kRecMicBoost), std::vector<int32_t>{1});
    view->ToggleBoost();
    EXPECT_EQ(LastWrite(kRecMicBoost), std::vector<int32_t>{0});
    EXPECT_FALSE(view->Boost());
}

TEST_F(InputPanelTest, NoMixerSaysSoOnceAndLeavesThePanelIdle) {
    auto s = Card();
    // With no device to open, the view reports one error and asks no question. Every later panel
    // action then does nothing.
    s->devices.clear();
    auto view = MakeView(s);
    EXPECT_EQ(host_.errors, QStringList{"Sonvale Tuner 2.2: ERROR: CANNOT FIND MIXER   "});
    EXPECT_FALSE(view->HasMixer());
    EXPECT_FALSE(view->CanSelectMicrophone());
    EXPECT_FALSE(view->CanSelectLineIn());
    view->SelectMicrophone();
    view->LevelUp();
    view->ToggleBoost();
    EXPECT_FALSE(view->Boost());
    EXPECT_EQ(view->InputLevel(), 0);
    EXPECT_TRUE(host_.questions.isEmpty());
    EXPECT_EQ(host_.errors.size(), 1);
}

TEST_F(InputPanelTest, SeveralCardsAskWhichOne) {
    auto s = Card();
    // With two devices the host is asked to choose, and mixerChoice 1 picks "Card B". Exactly one
    // device is opened.
    s->devices = {"Card A", "Card B"};
    host_.mixerChoice = 1;
    auto view = MakeView(s);
    ASSERT_EQ(host_.mixerChoices.size(), 1);
    EXPECT_EQ(host_.mixerChoices[0], (QStringList{"Card A", "Card B"}));
    EXPECT_EQ(s->opened, 1);
}

TEST_F(InputPanelTest, LostMixerLeavesNoMixerOnThePanel) {
    auto view = MakeView(Card());
    ASSERT_TRUE(view->MicrophoneSelected());
    // Sends a device-lost notice through the callback the backend registered. After it, the panel
    // drops its mixer and writes nothing for later actions.
    state_->notify(state_->handle, MixerBackend::kDeviceLost);
    EXPECT_FALSE(view->HasMixer());
    EXPECT_FALSE(view->MicrophoneSelected());
    EXPECT_EQ(view->InputLevel(), 0);
    EXPECT_FALSE(view->CanSelectMicrophone());
    state_->writes.clear();
    view->SelectLineIn();
    view->SetLevel(100);
    view->ToggleBoost();
    EXPECT_TRUE(state_->writes.empty());
    EXPECT_FALSE(view->LineInSelected());
}

TEST_F(InputPanelTest, LanguageSwitchKeepsTheMixerState) {
    auto s = Card();
    s->Find(kPlayMicBoost)->values = {1};
    auto view = MakeView(s);
    ASSERT_TRUE(view->Boost());
    ASSERT_TRUE(view->MicrophoneSelected());
    QDir().mkpath(SVT_TEST_OUTPUT_DIR);
    ResourceModule& resources = ResourceModule::Instance();
    // A deep copy of the English pixels, taken so the comparison below does not see later redraws
    // of the composite.
    const QImage english = view->Panel().Composite().Image().copy();
    view->Panel().SaveComposite(SVT_TEST_OUTPUT_DIR "/input-panel-en.png");

    // The language module is looked up relative to the test output directory.
    ASSERT_TRUE(
        resources.LoadLanguageModule(QStringLiteral(SVT_TEST_OUTPUT_DIR "/../../svtunkor.rcc")));
    view->Panel().ReloadSkinText();
    view->Panel().SaveComposite(SVT_TEST_OUTPUT_DIR "/input-panel-ko.png");
    EXPECT_NE(view->Panel().Composite().Image(), english);
    resources.UnloadLanguageModule();
    view->Panel().ReloadSkinText();
    // The indicators, slider and boost button are drawn again as the mixer has them.
    EXPECT_EQ(view->Panel().Composite().Image(), english);
}

}  // namespace
}  // namespace svt
