// TunerView driven through its modes with a tone-producing capture engine, a
// recording MIDI output and a host whose posted calls the test runs as the
// UI thread. Pictures of characteristic states go to the build tree.
#include "tuner/TunerView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "display/ResourceSkinImages.h"
#include "testsupport/FakeCaptureEngine.h"
#include "testsupport/Watchdog.h"
#include "tuner/ReferenceTone.h"
#include "tuner/tests/support/FakeTunerHost.h"
#include "tuner/tests/support/RecordingMidiOut.h"

namespace svt {
namespace {

using test::FakeCaptureEngine;
using test::FakeTunerHost;

class TunerViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_ = std::make_unique<ProfileStore>(dir_.filePath("tuner.ini"));
    }
    std::unique_ptr<TunerView> MakeView(bool withEngine = true) {
        TunerView::Parts parts;
        parts.host = &host_;
        parts.store = store_.get();
        parts.images = &skin_;
        if (withEngine) {
            parts.engineFactory = [this] { return std::make_unique<FakeCaptureEngine>(tone_); };
        }
        auto midi = std::make_unique<RecordingMidiOut>();
        midi_ = midi.get();
        parts.midiOut = std::move(midi);
        auto view = std::make_unique<TunerView>(std::move(parts));
        view->OnCreate();
        return view;
    }
    // Runs the UI thread until `blocks` results have been shown.
    bool ShowBlocks(TunerView& view, int blocks) {
        const int start = host_.pitchStamps;
        return host_.RunUntil([&] { return host_.pitchStamps >= start + blocks; });
    }
    void SavePicture(TunerView& view, const char* name) {
        QDir().mkpath(SVT_TEST_OUTPUT_DIR);
        view.Panel().SaveComposite(QStringLiteral(SVT_TEST_OUTPUT_DIR "/%1.png").arg(name));
    }

    QTemporaryDir dir_;
    std::unique_ptr<ProfileStore> store_;
    FakeTunerHost host_;
    ResourceSkinImages skin_;  // the program's own skin, so the pictures show the real panel
    FakeCaptureEngine::Control tone_;
    RecordingMidiOut* midi_ = nullptr;  // owned by the view
};

TEST_F(TunerViewTest, ChromaticFollowsTheToneAndOffStopsIt) {
    auto view = MakeView();
    EXPECT_EQ(view->Mode(), TuneMode::Off);
    view->OnTuneChromatic();
    ASSERT_TRUE(view->Analyzer());
    EXPECT_TRUE(view->Analyzer()->IsRunning());
    tone_.frequency = 261.63;  // C4
    ASSERT_TRUE(ShowBlocks(*view, 8));
    EXPECT_EQ(view->CurrentNote(), 60);
    SavePicture(*view, "chromatic-c4");
    view->OnTuneOff();
    EXPECT_EQ(view->Mode(), TuneMode::Off);
    EXPECT_FALSE(view->Analyzer()->IsRunning());
    host_.RunPending();
    EXPECT_EQ(view->Mode(), TuneMode::Off);
    SavePicture(*view, "off");
    EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join("; ").toStdString();
}

TEST_F(TunerViewTest, PressingTheCurrentModeDoesNothing) {
    auto view = MakeView();
    view->OnTuneChromatic();
    const int starts = tone_.starts;
    view->OnTuneChromatic();
    EXPECT_EQ(tone_.starts, starts);
    view->OnTuneOff();
    view->OnTuneSound();
    const size_t sent = midi_->messages.size();
    view->OnTuneSound();
    EXPECT_EQ(midi_->messages.size(), sent);
    view->OnTuneOff();
}

TEST_F(TunerViewTest, ManualKeepsTheAnalyzerRunningAndTheUserRange) {
    auto view = MakeView();
    view->OnTuneChromatic();
    const int starts = tone_.starts;
    view->SelectNote(21);  // refused in Chromatic
    view->OnTuneManual();
    EXPECT_EQ(tone_.starts, starts);  // still the same run
    view->SelectNote(21);
    EXPECT_EQ(view->NoteRangeLow(), 0);
    EXPECT_EQ(view->NoteRangeHigh(), 3);
    view->SelectNote(108);
    EXPECT_EQ(view->NoteRangeLow(), 48);
    EXPECT_EQ(view->NoteRangeHigh(), 51);
    view->OnTuneChromatic();
    EXPECT_EQ(view->NoteRangeLow(), 9);
    EXPECT_EQ(view->NoteRangeHigh(), 51);
    EXPECT_TRUE(view->Analyzer()->IsRunning());
    view->OnTuneOff();
}

TEST_F(TunerViewTest, ManualMeasuresAgainstTheAssignedNote) {
    auto view = MakeView();
    view->OnTuneOff();
    view->SelectNote(57);  // A3
    view->OnTuneManual();
    tone_.frequency = 220.0 * std::exp2(0.1 / 12.0);  // A3, 10 cents sharp
    ASSERT_TRUE(ShowBlocks(*view, 6));
    EXPECT_EQ(view->CurrentNote(), 57);
    SavePicture(*view, "manual-a3-sharp");
    view->OnTuneOff();
}

TEST_F(TunerViewTest, TheUserRangeSurvivesManualAndQuitting) {
    {
        auto view = MakeView();
        view->SelectNote(60);
        view->OnTuneManual();  // stores the user range 9..51, window 20..26
        view->OnTuneOff();
        view->OnTuneManual();  // from Off again: must not store a search window
        view->OnTuneSound();
        view->OnDestroy();
    }
    ProfileStore reread(store_->Path());
    TunerSettings s;
    s.Load(reread);
    EXPECT_EQ(s.noteRangeLow, 9);
    EXPECT_EQ(s.noteRangeHigh, 51);
}

TEST_F(TunerViewTest, SoundSendsTheToneAndFollowsCalibrationAndNotes) {
    auto view = MakeView();
    view->SelectNote(69);
    view->StepCalibration(-0.75);
    view->OnTuneSound();
    ASSERT_EQ(view->Mode(), TuneMode::Sound);
    const std::vector<uint32_t> start = {PackShortMsg(0xC0, 68, 0),   PackShortMsg(0xB0, 101, 0),
                                         PackShortMsg(0xB0, 100, 0),  PackShortMsg(0xB0, 6, 12),
                                         PackShortMsg(0x90, 69, 127), PackShortMsg(0xE0, 0, 60)};
    EXPECT_EQ(midi_->messages, start);
    midi_->messages.clear();
    view->StepCalibration(0.01);
    view->SelectNote(72);
    view->OnTuneOff();
    const std::vector<uint32_t> rest = {
        PackShortMsg(0xE0, PitchBendValue(-0.74) % 128, PitchBendValue(-0.74) / 128),
        PackShortMsg(0x80, 69, 0), PackShortMsg(0x90, 72, 127), PackShortMsg(0x80, 72, 8)};
    EXPECT_EQ(midi_->messages, rest);
    EXPECT_EQ(midi_->closes, 1);
}

TEST_F(TunerViewTest, ManualWindowFollowsTheAssignedNoteForThePianoToo) {
    auto view = MakeView();
    view->SetInstrument(Piano);  // the lower row shows the arrows, not the range bar
    view->OnTuneManual();        // window around A4: white keys 25..31
    view->SelectNote(30);        // F#1, white key 5
    EXPECT_EQ(view->NoteRangeLow(), 2);
    EXPECT_EQ(view->NoteRangeHigh(), 8);
    view->OnTuneOff();
}

// The piano is analysed over the whole keyboard however the session got
// there; leaving the piano gives the analyzer the range fields again.
TEST_F(TunerViewTest, PianoAnalysesTheWholeKeyboardAfterEveryModeChange) {
    store_->WriteProfileInt("Settings", "NoteRngMin", 12);  // F2..F6: MIDI 41..89
    store_->WriteProfileInt("Settings", "NoteRngMax", 40);
    store_->WriteProfileInt("Settings", "Instrument", Piano);
    auto view = MakeView();
    auto analysed = [&] {
        int32_t low = 0, high = 0;
        view->Analyzer()->GetNoteRange(&low, &high);
        return std::pair{low, high};
    };
    const std::pair whole{21, 108};
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"Off to Chromatic", [&] { view->OnTuneChromatic(); }},
        {"Chromatic to Manual", [&] { view->OnTuneManual(); }},
        {"note picked in Manual",
         [&] {
             view->SelectNote(40);
             view->CommitNoteRange();
         }},
        {"Manual to Chromatic", [&] { view->OnTuneChromatic(); }},
        {"Sound to Manual",
         [&] {
             view->OnTuneSound();
             view->OnTuneManual();
         }},
        {"Off to Chromatic again",
         [&] {
             view->OnTuneOff();
             view->OnTuneChromatic();
         }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(analysed(), whole) << what;
    }
    view->SetInstrument(Guitar);  // in Chromatic: the user's range
    EXPECT_EQ(analysed(), (std::pair{41, 89}));
    view->OnTuneOff();
}

TEST_F(TunerViewTest, MidiThatCannotOpenEndsInOffWithAMessage) {
    auto view = MakeView();
    view->OnTuneChromatic();
    ASSERT_TRUE(ShowBlocks(*view, 1));
    midi_->openResult = false;
    // The box runs an event loop: it finds the session already in Off, and
    // the stop notice it handles changes nothing.
    TuneMode modeDuringBox = TuneMode::Chromatic;
    host_.duringError = [&] {
        modeDuringBox = view->Mode();
        host_.RunPending();
    };
    view->OnTuneSound();
    EXPECT_EQ(modeDuringBox, TuneMode::Off);
    EXPECT_EQ(view->Mode(), TuneMode::Off);
    ASSERT_EQ(host_.errors.size(), 1);
    EXPECT_EQ(host_.errors[0], "ERROR: Failed to Open MIDI device");
}

TEST_F(TunerViewTest, EveryErrorCodeIsShown) {
    auto view = MakeView();
    view->OnAnalysisError(-9);
    view->OnAnalysisError(-42);  // no code of ours, but still a failure to tell
    host_.RunPending();
    ASSERT_EQ(host_.errors.size(), 2);
    EXPECT_EQ(host_.errors[0], "ERROR: Cannot find sound input device");
    EXPECT_EQ(host_.errors[1], "ERROR: Unexpected error (code -42)");
    EXPECT_EQ(view->Mode(), TuneMode::Off);
}

TEST_F(TunerViewTest, CaptureFailureTakesTheSessionToOffOnTheUiThread) {
    auto view = MakeView();
    view->OnTuneChromatic();
    ASSERT_TRUE(ShowBlocks(*view, 2));
    tone_.failNextRead = true;
    ASSERT_TRUE(host_.RunUntil([&] { return view->Mode() == TuneMode::Off; }));
    host_.RunPending();
    EXPECT_EQ(host_.errors.size(), 1);  // the read failure's message (-12)
}

TEST_F(TunerViewTest, ALateStopNoticeNeverUndoesTheModeChosenSince) {
    auto view = MakeView();
    view->OnTuneChromatic();
    ASSERT_TRUE(ShowBlocks(*view, 2));
    view->OnTuneSound();  // stops the analyzer; its notices are still queued
    ASSERT_EQ(view->Mode(), TuneMode::Sound);
    host_.RunUntil([] { return false; }, 100);  // deliver everything that was posted
    EXPECT_EQ(view->Mode(), TuneMode::Sound);
    view->OnTuneChromatic();  // Off -> quickly back while old notices may arrive
    host_.RunUntil([] { return false; }, 100);
    EXPECT_EQ(view->Mode(), TuneMode::Chromatic);
    view->OnTuneOff();
}

TEST_F(TunerViewTest, RestartWhileTheOldCaptureThreadFinishesABlock) {
    // Off then Chromatic while the stopped run's thread is still producing a
    // block: starting joins that thread, and its last result must not wait
    // for this (the UI) thread. A watchdog turns a deadlock into a failure.
    test::Watchdog watchdog(std::chrono::seconds(10), [] { return "restarting mid-block"; });
    auto view = MakeView();
    view->OnTuneChromatic();
    ASSERT_TRUE(ShowBlocks(*view, 1));
    tone_.blockDelayMs = 60;
    for (int i = 0; i < 5; ++i) {
        host_.RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        view->OnTuneOff();
        view->OnTuneChromatic();  // joins the old thread mid-block
    }
    EXPECT_EQ(view->Mode(), TuneMode::Chromatic);
    tone_.blockDelayMs = 0;
    EXPECT_TRUE(ShowBlocks(*view, 2));
    view->OnTuneOff();
}

TEST_F(TunerViewTest, NoAnalyzerMeansChromaticEndsInOff) {
    auto view = MakeView(/*withEngine=*/false);
    view->OnTuneChromatic();
    EXPECT_EQ(view->Mode(), TuneMode::Off);
    view->OnTuneSound();
    view->OnTuneManual();
    EXPECT_EQ(view->Mode(), TuneMode::Off);
}

TEST_F(TunerViewTest, OptionsClampAndSnap) {
    auto view = MakeView();
    for (int i = 0; i < 700; ++i) view->StepCalibration(0.01);
    EXPECT_DOUBLE_EQ(view->Calibration(), 6.0);
    view->SetCalibrationCents(0);
    view->StepCalibration(0.0005);
    EXPECT_EQ(view->Calibration(), 0.0);
    view->StepInharmonicity(1);  // outside Piano and outside analysis: nothing
    EXPECT_DOUBLE_EQ(view->Inharmonicity(), 0.00025);
    view->SetInstrument(Piano);
    view->OnTuneChromatic();
    for (int i = 0; i < 200; ++i) view->StepInharmonicity(1);
    EXPECT_DOUBLE_EQ(view->Inharmonicity(), 0.0025);
    view->OnCaptureNoisePrint();
    EXPECT_EQ(view->NoisePrintState(), 1);
    view->OnTuneOff();
    view->OnCaptureNoisePrint();  // in Off: discards the print
    EXPECT_EQ(view->NoisePrintState(), 0);
}

TEST_F(TunerViewTest, ZoomStepsFollowTheLadder) {
    auto view = MakeView();
    view->SetViewMode(ViewMode::Waveform);
    view->SetZoom(0);
    view->StepZoom(+1, ZoomGesture::Command);  // automatic in Off: nothing
    EXPECT_EQ(view->Zoom(), 0);
    view->StepZoom(+1, ZoomGesture::KnobWheel);  // automatic in Off by the knob: 2
    EXPECT_EQ(view->Zoom(), 2);
    view->StepZoom(-1, ZoomGesture::KnobWheel);
    view->StepZoom(-1, ZoomGesture::KnobWheel);
    EXPECT_EQ(view->Zoom(), 0);
    view->SetZoom(64);
    view->StepZoom(+1, ZoomGesture::Command);
    EXPECT_EQ(view->Zoom(), 64);
    view->SetZoom(1);
    view->StepZoom(-1, ZoomGesture::Command);
    EXPECT_EQ(view->Zoom(), 1);
    view->OnTuneChromatic();
    view->SetZoom(0);
    view->StepZoom(+1, ZoomGesture::Command);  // before the first result: nothing
    EXPECT_EQ(view->Zoom(), 0);
    view->OnTuneOff();
}

TEST_F(TunerViewTest, CallsQueuedForAViewThatIsGoneDoNothing) {
    auto view = MakeView();
    view->OnTuneChromatic();
    ASSERT_TRUE(ShowBlocks(*view, 2));
    view->OnCaptureNoisePrint();
    // Destroying the view stops the analyzer, whose notices (and possibly a
    // result hand-off) are then queued for a view that no longer exists.
    view.reset();
    EXPECT_GT(host_.RunPending(), 0);
    EXPECT_TRUE(host_.errors.isEmpty());
}

TEST_F(TunerViewTest, LanguageReloadRedrawsTheCaptureLamp) {
    auto view = MakeView();
    const std::vector<double> print(2048, 0.25);
    view->OnNoisePrintCaptured(print.data(), print.data());
    host_.RunPending();
    ASSERT_EQ(view->NoisePrintState(), 2);
    view->Panel().ReloadSkinText();
    const QRect lamp(603, 80, 59, 11);
    EXPECT_EQ(view->Panel().Composite().Image().copy(lamp),
              view->Panel().Image(578).copy(0, 0, 59, 11));
}

TEST_F(TunerViewTest, StyleCommandsFollowTheirRules) {
    auto view = MakeView();
    // The style in use, or one outside its table: nothing changes or redraws.
    int before = host_.invalidations;
    view->SetHalfNoteStyle(HalfNoteStyle::Auto);
    view->SetHalfNoteStyle(static_cast<HalfNoteStyle>(3));
    view->SetSyllableStyle(0);
    view->SetSyllableStyle(8);
    EXPECT_EQ(host_.invalidations, before);
    EXPECT_EQ(view->HalfNotes(), HalfNoteStyle::Auto);
    EXPECT_EQ(view->SyllableStyle(), 0);
    // In Off the note panel shows the new style at once.
    view->SetHalfNoteStyle(HalfNoteStyle::FlatAlways);
    EXPECT_GT(host_.invalidations, before + 1);
    // While analysing only the knob is redrawn; the next refresh shows it.
    view->OnTuneChromatic();
    ASSERT_TRUE(ShowBlocks(*view, 2));
    before = host_.invalidations;
    view->SetHalfNoteStyle(HalfNoteStyle::SharpAlways);
    EXPECT_EQ(host_.invalidations, before + 1);
    EXPECT_EQ(view->HalfNotes(), HalfNoteStyle::SharpAlways);
    view->OnTuneOff();
    // A processing load outside 1..3 keeps the one in use.
    view->SetDisplayEvery(2);
    view->SetDisplayEvery(7);
    view->SetDisplayEvery(0);
    EXPECT_EQ(view->DisplayEvery(), 2);
}

TEST_F(TunerViewTest, ClefBoundsFromTheDialogAreCheckedAgain) {
    struct Case {
        int low, high, wantLow, wantHigh;
    };
    const Case cases[] = {
        {16, 20, 16, 20},                    // accepted as they are
        {7, 39, 7, 39},   {5, 30, 23, 30},   // a bass bound below A1 falls back to C4
        {30, 20, 23, 23},                    // crossed bounds: both at C4
        {20, 10, 23, 23}, {10, 45, 10, 10},  // a treble bound above E6 follows the bass bound
        {45, 45, 23, 23},                    // a bass bound above E6 falls back to C4 as well
    };
    auto view = MakeView();
    for (const Case& c : cases) {
        view->SetClefBounds(c.low, c.high);
        EXPECT_EQ(view->ClefBoundLow(), c.wantLow) << c.low << "," << c.high;
        EXPECT_EQ(view->ClefBoundHigh(), c.wantHigh) << c.low << "," << c.high;
    }
}

}  // namespace
}  // namespace svt

namespace svt {
namespace {

// Pictures of characteristic states, written to the build tree for a look.
TEST_F(TunerViewTest, PicturesOfCharacteristicStates) {
    auto view = MakeView();
    view->OnTuneChromatic();
    tone_.frequency = 440.0;
    ASSERT_TRUE(ShowBlocks(*view, 8));
    EXPECT_EQ(view->CurrentNote(), 69);
    SavePicture(*view, "chromatic-a4");

    tone_.frequency = 0.0;  // silence: the last note stays, dimmed
    const int shown = host_.invalidations;
    ASSERT_TRUE(host_.RunUntil([&] { return host_.invalidations >= shown + 12; }));
    EXPECT_EQ(view->CurrentNote(), 69);
    SavePicture(*view, "chromatic-no-pitch");

    view->SetInstrument(Piano);
    view->SetViewMode(ViewMode::Spectrum);
    tone_.frequency = 130.81;  // C3
    ASSERT_TRUE(ShowBlocks(*view, 8));
    EXPECT_EQ(view->CurrentNote(), 48);
    SavePicture(*view, "spectrum-piano-grid");

    view->OnTuneSound();
    SavePicture(*view, "sound");
    view->OnTuneOff();
    for (int style = 0; style < 8; ++style) {
        view->SetSyllableStyle(style);
        SavePicture(*view, qPrintable(QStringLiteral("syllables-%1").arg(style)));
    }
    view->SetSyllableStyle(0);
}

}  // namespace
}  // namespace svt
