// Pointer scripts on the panel without a window: presses, drags, the wheel
// and the auto-repeat, driven through PanelPointer into a real TunerView.
// The repeat timer is a test timer the script fires by hand.
#include "tuner/PanelPointer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "display/KeyboardLayout.h"
#include "display/NamedRects.h"
#include "display/ResourceSkinImages.h"
#include "mixer/tests/support/FakeMixerBackend.h"
#include "testsupport/FakeCaptureEngine.h"
#include "tuner/ReferenceTone.h"
#include "tuner/TunerView.h"
#include "tuner/tests/support/FakeTunerHost.h"
#include "tuner/tests/support/RecordingMidiOut.h"

namespace svt {
namespace {

using test::FakeCaptureEngine;
using test::FakeTunerHost;

class ManualTimer final : public RepeatTimer {
  public:
    void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    void Arm(int ms) override {
        armed = ms;
        arms.push_back(ms);
    }
    void Cancel() override { armed = 0; }
    // Fires the pending timer; false when none is armed.
    bool Fire() {
        if (armed == 0) return false;
        armed = 0;
        handler_();
        return true;
    }
    int armed = 0;  // 0: not armed
    std::vector<int> arms;

  private:
    std::function<void()> handler_;
};

class PanelPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        store_ = std::make_unique<ProfileStore>(dir_.filePath("tuner.ini"));
        TunerView::Parts parts;
        parts.host = &host_;
        parts.store = store_.get();
        parts.images = &skin_;
        parts.engineFactory = [this] { return std::make_unique<FakeCaptureEngine>(tone_); };
        auto midi = std::make_unique<RecordingMidiOut>();
        midi_ = midi.get();
        parts.midiOut = std::move(midi);
        // A card that reports every write back at once, as a sound server does,
        // so the slider and the boost button follow the gestures.
        parts.mixerBackend = [] {
            return std::make_unique<test::FakeMixerBackend>(test::EchoingCard());
        };
        view_ = std::make_unique<TunerView>(std::move(parts));
        view_->OnCreate();
        auto timer = std::make_unique<ManualTimer>();
        timer_ = timer.get();
        pointer_ = std::make_unique<PanelPointer>(*view_, host_, std::move(timer));
    }
    void TearDown() override {
        pointer_.reset();
        view_->OnDestroy();
        view_.reset();
        host_.DropPending();
    }
    void Click(QPoint p) {
        pointer_->Press(p);
        pointer_->Release(p);
    }
    int Cents() const { return static_cast<int>(std::floor(view_->Calibration() * 100 + 0.5)); }

    QTemporaryDir dir_;
    std::unique_ptr<ProfileStore> store_;
    FakeTunerHost host_;
    ResourceSkinImages skin_;
    FakeCaptureEngine::Control tone_;
    RecordingMidiOut* midi_ = nullptr;
    std::unique_ptr<TunerView> view_;
    ManualTimer* timer_ = nullptr;
    std::unique_ptr<PanelPointer> pointer_;
};

constexpr QPoint kSpinUp(583, 45);
constexpr QPoint kSpinDown(583, 55);

TEST_F(PanelPointerTest, SpinClickStepsOneCentAndHeldSpinRepeatsAfterHalfASecond) {
    Click(kSpinUp);
    EXPECT_EQ(Cents(), 1);
    EXPECT_EQ(timer_->armed, 0) << "the release cancels the repeat";

    // Held: one step at the press, the first repeat 500 ms later, then one
    // every 100 ms; 1.2 s of holding gives the press plus eight repeats.
    pointer_->Press(kSpinUp);
    EXPECT_EQ(Cents(), 2);
    EXPECT_EQ(timer_->armed, 500);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(timer_->Fire());
        EXPECT_EQ(timer_->armed, 100);
    }
    EXPECT_EQ(Cents(), 10);
    pointer_->Release(kSpinUp);
    EXPECT_FALSE(timer_->Fire());
    EXPECT_EQ(Cents(), 10);

    pointer_->Press(kSpinDown);
    timer_->Fire();
    pointer_->Release(kSpinDown);
    EXPECT_EQ(Cents(), 8);
}

TEST_F(PanelPointerTest, LeavingTheWindowCancelsTheRepeatAndRestoresTheLever) {
    pointer_->Press(kSpinUp);
    ASSERT_EQ(timer_->armed, 500);
    pointer_->Leave();
    EXPECT_FALSE(timer_->Fire());
    EXPECT_EQ(Cents(), 1);

    // A lever dragged towards Sound and then abandoned changes nothing.
    pointer_->Press(QPoint(34, 85));  // the lever at Off, 5 px below its top
    pointer_->Move(QPoint(34, 95));   // drawn at Sound
    EXPECT_EQ(view_->Panel().CurrentModeKnobRect(), ModeKnobRects[LeverSound]);
    pointer_->Leave();
    EXPECT_EQ(view_->Panel().CurrentModeKnobRect(), ModeKnobRects[LeverOff]);
    pointer_->Release(QPoint(34, 95));
    EXPECT_EQ(view_->Mode(), TuneMode::Off);
    EXPECT_EQ(midi_->opens, 0);
}

TEST_F(PanelPointerTest, LeverDetentsPickTheModeAtTheRelease) {
    struct Case {
        int releaseY;  // pointer y, the press being 5 px below the lever's top at Off (80)
        TuneMode mode;
    };
    // Top = y - 5; a detent catches the lever when its top is 0..5 px below
    // the detent's top (60 Manual, 70 Chromatic, 80 Off, 90 Sound); between
    // detents and beyond the ends the last one passed stays drawn.
    const Case cases[] = {{95, TuneMode::Sound},     {100, TuneMode::Sound},
                          {103, TuneMode::Sound},    {140, TuneMode::Sound},
                          {85, TuneMode::Off},       {91, TuneMode::Off},
                          {75, TuneMode::Chromatic}, {71, TuneMode::Chromatic},
                          {65, TuneMode::Manual},    {50, TuneMode::Manual}};
    for (const Case& c : cases) {
        view_->OnTuneOff();
        pointer_->Press(QPoint(34, 85));
        ASSERT_FALSE(view_->Mode() != TuneMode::Off);
        // Glide towards the target in small steps, as a hand does.
        for (int y = 85; y != c.releaseY; y += c.releaseY > 85 ? 1 : -1)
            pointer_->Move(QPoint(34, y));
        pointer_->Move(QPoint(34, c.releaseY));
        EXPECT_EQ(view_->Mode(), TuneMode::Off) << "the mode changes only at the release";
        pointer_->Release(QPoint(34, c.releaseY));
        EXPECT_EQ(view_->Mode(), c.mode) << "released at y " << c.releaseY;
        EXPECT_EQ(view_->Panel().CurrentModeKnobRect(),
                  ModeKnobRects[LeverPositionOfMode(static_cast<int>(c.mode))]);
    }
}

TEST_F(PanelPointerTest, LeverDraggedToSoundStartsTheReferenceTone) {
    pointer_->Press(QPoint(30, 82));
    pointer_->Move(QPoint(30, 92));
    pointer_->Release(QPoint(30, 92));
    EXPECT_EQ(view_->Mode(), TuneMode::Sound);
    ASSERT_EQ(midi_->opens, 1);
    const bool noteOn = std::any_of(midi_->messages.begin(), midi_->messages.end(), [](uint32_t m) {
        return (m & 0xF0) == kNoteOn && ((m >> 8) & 0x7F) == 69;
    });
    EXPECT_TRUE(noteOn) << "A4 struck";
}

TEST_F(PanelPointerTest, TwoWheelNotchesTurnTheInstrumentAndHalfNoteKnobs) {
    const QPoint instrumentKnob(38, 275);
    const QPoint halfNoteKnob(552, 104);
    struct Case {
        std::vector<int> deltas;
        InstrumentMode instrument;
        HalfNoteStyle halfNotes;
    };
    // The half-note knob runs flat - auto - sharp from left to right.
    const Case cases[] = {
        {{120}, General, HalfNoteStyle::Auto},
        {{120, 120}, Guitar, HalfNoteStyle::SharpAlways},
        {{120, -120, 120}, General, HalfNoteStyle::Auto},
        {{120, 120, 120, 120}, Piano, HalfNoteStyle::SharpAlways},
        {{120, 120, 120, 120, 120, 120}, Piano, HalfNoteStyle::SharpAlways},
        {{-120, -120}, General, HalfNoteStyle::FlatAlways},
    };
    for (const Case& c : cases) {
        view_->SetInstrument(General);
        view_->SetHalfNoteStyle(HalfNoteStyle::Auto);
        pointer_->Wheel(QPoint(300, 150), 120);  // elsewhere: the count starts anew
        for (int d : c.deltas) pointer_->Wheel(instrumentKnob, d);
        pointer_->Wheel(QPoint(300, 150), 120);
        for (int d : c.deltas) pointer_->Wheel(halfNoteKnob, d);
        EXPECT_EQ(view_->Instrument(), c.instrument) << c.deltas.size() << " notches";
        EXPECT_EQ(view_->HalfNotes(), c.halfNotes) << c.deltas.size() << " notches";
    }
    // The bottom row of the knob's wheel area turns it too.
    view_->SetInstrument(General);
    pointer_->Wheel(QPoint(38, 288), 120);
    pointer_->Wheel(QPoint(38, 288), 120);
    EXPECT_EQ(view_->Instrument(), Guitar);
}

TEST_F(PanelPointerTest, WheelOnTheCalibrationDigits) {
    struct Case {
        QPoint at;
        int delta;
        int cents;
    };
    const Case cases[] =
        {
            {{545, 50}, 120, 100}, {{545, 50}, -120, -100}, {{556, 50}, 120, 10},
            {{566, 50}, 120, 1},   {{566, 50}, 240, 5},     {{566, 50}, -240, -5},
            {{583, 45}, -120, -1},  // over the spin, still the digits' wheel area
        };
    for (const Case& c : cases) {
        view_->ResetCalibration();
        pointer_->Wheel(c.at, c.delta);
        EXPECT_EQ(Cents(), c.cents) << c.at.x() << " delta " << c.delta;
    }
    view_->ResetCalibration();
    for (int i = 0; i < 8; ++i) pointer_->Wheel(QPoint(545, 50), 120);
    EXPECT_EQ(Cents(), 600) << "stops at +600";
    // A double click on the digits sets the standard pitch again.
    pointer_->DoubleClick(QPoint(545, 50));
    EXPECT_EQ(Cents(), 0);
}

TEST_F(PanelPointerTest, ZoomKnobStepsOncePerFivePixelsAndByWheel) {
    view_->SetZoom(4);
    pointer_->Press(QPoint(40, 226));
    pointer_->Move(QPoint(40, 222));  // 4 px: nothing yet
    EXPECT_EQ(view_->Zoom(), 4);
    pointer_->Move(QPoint(40, 221));
    EXPECT_EQ(view_->Zoom(), 8);
    pointer_->Move(QPoint(40, 216));
    EXPECT_EQ(view_->Zoom(), 16);
    pointer_->Move(QPoint(40, 226));
    EXPECT_EQ(view_->Zoom(), 8);
    pointer_->Release(QPoint(40, 226));
    pointer_->Move(QPoint(40, 200));  // no drag after the release
    EXPECT_EQ(view_->Zoom(), 8);
    pointer_->Wheel(QPoint(40, 226), 120);
    EXPECT_EQ(view_->Zoom(), 16);
    pointer_->Wheel(QPoint(40, 226), -120);
    EXPECT_EQ(view_->Zoom(), 8);
}

TEST_F(PanelPointerTest, RangeMarkersStaySevenKeysApartAndOnlyMoveInChromatic) {
    view_->OnTuneChromatic();
    ASSERT_EQ(view_->Mode(), TuneMode::Chromatic);
    const int high = view_->NoteRangeHigh();
    // Lower marker dragged past the upper one stops seven keys below it.
    const QRect lower = RangeMarkerRects(view_->NoteRangeLow(), high).lower;
    pointer_->Press(lower.center());
    pointer_->Move(QPoint(560, lower.center().y()));
    EXPECT_EQ(view_->NoteRangeLow(), high - 7);
    pointer_->Move(QPoint(90, lower.center().y()));
    EXPECT_EQ(view_->NoteRangeLow(), 0);
    pointer_->Move(QPoint(102 + 9 * 20 + 3, lower.center().y()));
    pointer_->Release(QPoint(102 + 9 * 20 + 3, lower.center().y()));
    EXPECT_EQ(view_->NoteRangeLow(), 20);

    // Upper marker dragged below the lower one stops seven keys above it,
    // and never beyond the top C.
    const QRect upper = RangeMarkerRects(20, high).upper;
    pointer_->Press(upper.center());
    pointer_->Move(QPoint(110, upper.center().y()));
    EXPECT_EQ(view_->NoteRangeHigh(), 27);
    pointer_->Move(QPoint(668, upper.center().y()));
    EXPECT_EQ(view_->NoteRangeHigh(), 51);
    pointer_->Release(QPoint(668, upper.center().y()));

    // With the piano the lower row shows the inharmonicity arrows: the
    // markers cannot be picked.
    view_->SetInstrument(Piano);
    const QRect hidden = RangeMarkerRects(view_->NoteRangeLow(), view_->NoteRangeHigh()).lower;
    pointer_->Press(hidden.center());
    pointer_->Move(QPoint(hidden.center().x() + 40, hidden.center().y()));
    pointer_->Release(QPoint(hidden.center().x() + 40, hidden.center().y()));
    EXPECT_EQ(view_->NoteRangeLow(), 20);
    view_->SetInstrument(General);

    // Outside Chromatic a press on a marker does nothing and arms no repeat.
    view_->OnTuneOff();
    timer_->arms.clear();
    const QRect offLower = RangeMarkerRects(view_->NoteRangeLow(), view_->NoteRangeHigh()).lower;
    const int before = view_->NoteRangeLow();
    pointer_->Press(offLower.center());
    pointer_->Move(QPoint(offLower.center().x() + 40, offLower.center().y()));
    pointer_->Release(QPoint(offLower.center().x() + 40, offLower.center().y()));
    EXPECT_EQ(view_->NoteRangeLow(), before);
    EXPECT_TRUE(timer_->arms.empty());
}

TEST_F(PanelPointerTest, KeyboardSelectsTheNoteOutsideChromatic) {
    const auto keyCentre = [](int note) { return KeyRects(note).lower.center(); };
    view_->OnTuneManual();
    ASSERT_EQ(view_->Mode(), TuneMode::Manual);
    Click(keyCentre(60));
    EXPECT_EQ(view_->CurrentNote(), 60);
    EXPECT_EQ(view_->NoteRangeLow(), WhiteKeyIndex(60) - 3) << "the search window follows the note";
    Click(KeyRects(61).upper.center());  // a black key
    EXPECT_EQ(view_->CurrentNote(), 61);

    view_->OnTuneChromatic();
    const int shown = view_->CurrentNote();
    Click(keyCentre(72));
    EXPECT_EQ(view_->CurrentNote(), shown) << "Chromatic follows the sound, not the keys";

    // Gliding in Sound strikes each key once, when the key changes.
    view_->OnTuneSound();
    pointer_->Press(keyCentre(60));
    midi_->messages.clear();
    for (int x = keyCentre(60).x(); x <= keyCentre(64).x(); ++x)
        pointer_->Move(QPoint(x, keyCentre(60).y()));
    pointer_->Release(keyCentre(64));
    EXPECT_EQ(view_->CurrentNote(), 64);
    std::vector<int> struck;
    for (uint32_t m : midi_->messages)
        if ((m & 0xF0) == kNoteOn && ((m >> 16) & 0x7F) > 0) struck.push_back((m >> 8) & 0x7F);
    EXPECT_EQ(struck, (std::vector<int>{62, 64})) << "the lower row glides over the white keys";
}

TEST_F(PanelPointerTest, HandCursorOverEveryControlArrowElsewhere) {
    struct Case {
        QPoint at;
        bool hand;
    };
    const Case offCases[] = {
        {{60, 70}, true},     // mode label
        {{34, 90}, true},     // lever at Off
        {{30, 170}, true},    // WAVE
        {{545, 50}, true},    // calibration digits
        {{585, 45}, true},    // spin, inside the digits' hover area
        {{40, 226}, true},    // zoom knob
        {{20, 234}, true},    // zoom automatic
        {{38, 275}, true},    // instrument knob
        {{552, 104}, true},   // half-note knob
        {{630, 100}, true},   // capture button
        {{630, 115}, true},   // noise reduction
        {{630, 285}, true},   // boost
        {{630, 172}, true},   // microphone
        {{633, 220}, true},   // level slider
        {{300, 285}, true},   // keyboard in Off
        {{188, 265}, false},  // inharmonicity arrow, not shown in Off
        {{300, 150}, false},  // signal view
        {{5, 5}, false},
    };
    for (const Case& c : offCases) {
        pointer_->Move(c.at);
        EXPECT_EQ(pointer_->HandShown(), c.hand) << c.at.x() << "," << c.at.y();
    }
    view_->OnTuneChromatic();
    pointer_->Move(QPoint(300, 285));
    EXPECT_FALSE(pointer_->HandShown()) << "the keyboard does not react in Chromatic";
    const RangeMarkers m = RangeMarkerRects(view_->NoteRangeLow(), view_->NoteRangeHigh());
    pointer_->Move(m.lower.center());
    EXPECT_TRUE(pointer_->HandShown());
    pointer_->Move(QPoint(300, 150));
    pointer_->Move(m.upper.center());
    EXPECT_TRUE(pointer_->HandShown());
    view_->SetInstrument(Piano);
    pointer_->Move(QPoint(188, 265));
    EXPECT_TRUE(pointer_->HandShown()) << "the arrows work in Chromatic with the piano";
    // The host hears only changes.
    ASSERT_FALSE(host_.cursors.empty());
    for (size_t i = 1; i < host_.cursors.size(); ++i)
        EXPECT_NE(host_.cursors[i], host_.cursors[i - 1]);
    EXPECT_EQ(host_.cursors.back() == TunerHost::PointerCursor::Hand, pointer_->HandShown());
}

TEST_F(PanelPointerTest, InharmonicityArrowsStepAtTheReleaseAndRepeatWhileHeld) {
    view_->SetInstrument(Piano);
    view_->OnTuneChromatic();
    const int start = static_cast<int>(std::floor(view_->Inharmonicity() / 0.000025 + 0.5));
    const auto ratio = [&] {
        return static_cast<int>(std::floor(view_->Inharmonicity() / 0.000025 + 0.5));
    };
    const QPoint shrink(188, 265), expand(198, 265);
    pointer_->Press(expand);
    EXPECT_EQ(ratio(), start) << "nothing at the press";
    pointer_->Release(expand);
    EXPECT_EQ(ratio(), start + 1);
    pointer_->Press(shrink);
    timer_->Fire();
    timer_->Fire();
    pointer_->Release(shrink);
    EXPECT_EQ(ratio(), start + 1 - 3) << "two repeats and the release";

    // Outside the analysing modes the arrows are inert.
    view_->OnTuneOff();
    const double before = view_->Inharmonicity();
    Click(expand);
    EXPECT_EQ(view_->Inharmonicity(), before);
}

TEST_F(PanelPointerTest, LevelSliderPagesDragsAndWheels) {
    const auto thumb = [&] { return view_->Panel().LevelThumbRects(); };
    view_->SetLevel(4 * 20);
    ASSERT_EQ(view_->InputLevel(), 20);
    Click(QPoint(633, 195));  // above the thumb
    EXPECT_EQ(view_->InputLevel(), 28);
    Click(QPoint(633, 272));  // below it
    EXPECT_EQ(view_->InputLevel(), 20);

    const QPoint grip = thumb()[1].center();
    pointer_->Press(grip);
    pointer_->Move(grip - QPoint(0, 15));
    EXPECT_EQ(view_->InputLevel(), 35) << "the thumb follows the pointer pixel for pixel";
    pointer_->Move(grip - QPoint(0, 200));
    EXPECT_EQ(view_->InputLevel(), 63);
    pointer_->Move(grip + QPoint(0, 200));
    EXPECT_EQ(view_->InputLevel(), 0);
    pointer_->Release(grip);

    struct Case {
        int delta;
        int level;
    };
    const Case cases[] = {{120, 31}, {240, 37}, {-120, 29}, {-360, 23}, {60, 30}};
    for (const Case& c : cases) {
        view_->SetLevel(4 * 30);
        pointer_->Wheel(QPoint(633, 230), c.delta);
        EXPECT_EQ(view_->InputLevel(), c.level) << "delta " << c.delta;
    }
}

TEST_F(PanelPointerTest, ButtonsAndLabels) {
    Click(QPoint(30, 182));
    EXPECT_EQ(view_->View(), ViewMode::Spectrum);
    Click(QPoint(30, 195));
    EXPECT_EQ(view_->View(), ViewMode::Waveform);
    pointer_->DoubleClick(QPoint(30, 195));
    EXPECT_EQ(view_->View(), ViewMode::Spectrum)
        << "the second click of a double click toggles again";
    Click(QPoint(22, 218));
    EXPECT_EQ(view_->Zoom(), 2);
    Click(QPoint(40, 210));
    EXPECT_EQ(view_->Zoom(), 8);
    Click(QPoint(60, 263));
    EXPECT_EQ(view_->Instrument(), Piano);
    Click(QPoint(530, 90));
    EXPECT_EQ(view_->HalfNotes(), HalfNoteStyle::FlatAlways);
    Click(QPoint(630, 115));
    EXPECT_TRUE(view_->NoiseReduction());
    Click(QPoint(630, 285));
    EXPECT_TRUE(view_->Boost());
    Click(QPoint(80, 68));
    EXPECT_EQ(view_->Mode(), TuneMode::Manual);
    Click(QPoint(80, 100));
    EXPECT_EQ(view_->Mode(), TuneMode::Sound);
    Click(QPoint(80, 90));
    EXPECT_EQ(view_->Mode(), TuneMode::Off);
}

}  // namespace
}  // namespace svt
