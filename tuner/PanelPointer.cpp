/*
 * Turns pointer events on the tuner panel into TunerView calls. Press hit-tests the point against
 * the panel rectangles in a fixed order, with the first match winning, and either acts at once,
 * starts a drag, or marks a button as held. Move updates the cursor, publishes the pointer and
 * drives the current drag. Release commits what the drag or hold left behind and clears it. Leave
 * drops everything without committing. Held calibration and inharmonicity buttons repeat through
 * the RepeatTimer: each Press or DoubleClick arms it for kFirstRepeatMs, and RepeatStep rearms it
 * for kRepeatMs while something is held.
 */
#include "tuner/PanelPointer.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "display/KeyboardLayout.h"
#include "display/NamedRects.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

// Hit areas of the gestures only (the drawn widgets' rectangles live in
// display/NamedRects.h).
constexpr QRect kDigitsClickRect = PanelRect(530, 41, 575, 61);  // double click resets
// Wider than kDigitsClickRect, so the hand cursor and the wheel reach parts of the read-out that a
// double click does not reset.
constexpr QRect kDigitsRect = PanelRect(530, 41, 588, 61);       // hover and wheel
// These two lie inside kDigitsRect and give the wheel coarser calibration steps; the rest of
// kDigitsRect gives the fine step.
constexpr QRect kHundredsDigitRect = PanelRect(541, 41, 551, 61);
constexpr QRect kTensDigitRect = PanelRect(552, 41, 562, 61);
constexpr QRect kZoomKnobWheelRect = PanelRect(26, 213, 53, 240);
// The instrument knob answers the wheel over one rectangle that also
// locates the step, so every notch pair over it turns it.
constexpr QRect kInstrumentKnobWheelRect = PanelRect(26, 261, 53, 289);
constexpr QRect kHalfNoteKnobWheelRect = PanelRect(539, 91, 566, 119);

// Press looks up the zoom by a label's position in ZoomLabelRects, so that array must not hold
// more than eight labels.
constexpr std::array<int, 8> kZoomAtLabel = {0, 1, 2, 4, 8, 16, 32, 64};
// The half-note knob's positions from left to right.
constexpr std::array<HalfNoteStyle, 3> kHalfNoteKnobOrder = {
    HalfNoteStyle::FlatAlways, HalfNoteStyle::Auto, HalfNoteStyle::SharpAlways};

// SetLevelClamped clamps to 0..63 and then multiplies by four, so SetLevel receives 0..252.
constexpr int kLevelMax = 63;
constexpr int kLevelPage = 8;
// A knob steps only once the vertical travel from press_ exceeds this. For example, 5 pixels up on
// the zoom knob is one step, and 4 pixels is none.
constexpr int kZoomKnobTravel = 4;  // more than this many pixels is one step
constexpr int kOtherKnobTravel = 10;
// Horizontal travel a marker drag must exceed before the marker moves.
constexpr int kLowerMarkerTravel = 4;
constexpr int kUpperMarkerTravel = 8;
constexpr int kMarkerSpan = 7;  // white keys between the two range markers, at least

// Used instead of QRect::bottom(), which is one row less.
int Bottom(const QRect& r) {
    return r.y() + r.height();
}  // exclusive

// Runs `f` for every note whose key rectangles hold p (a black key's and its
// neighbour's share one column).
template <class F>
void ForEachKeyAt(QPoint p, F f) {
    // MIDI notes 21 to 108, the 88 keys of a piano. The callback may run twice for one point.
    for (int note = 21; note <= 108; ++note) {
        const KeyRectPair keys = KeyRects(note);
        if (keys.upper.contains(p) || keys.lower.contains(p)) f(note);
    }
}

// The result is an index counted in white keys. Callers clamp it, since a point left of the
// keyboard can still give 0 or a negative index.
int MarkerIndex(int x) {
    return (x - kKeyboardX) / kWhiteKeyWidth;
}  // truncates toward zero

// Positions that match none of the four lever constants change nothing, so the mode stays as it
// was.
void ModeAtPosition(TunerView& view, int position) {
    switch (position) {
        case LeverManual:
            view.OnTuneManual();
            break;
        case LeverChromatic:
            view.OnTuneChromatic();
            break;
        case LeverOff:
            view.OnTuneOff();
            break;
        case LeverSound:
            view.OnTuneSound();
            break;
        default:
            break;
    }
}

// Clamping happens before scaling, so an out-of-range level never reaches SetLevel.
void SetLevelClamped(TunerView& view, int level) {
    view.SetLevel(4 * std::clamp(level, 0, kLevelMax));
}

// Any view other than Waveform switches to Waveform.
void ToggleView(TunerView& view) {
    view.SetViewMode(view.View() == ViewMode::Waveform ? ViewMode::Spectrum : ViewMode::Waveform);
}

class QtRepeatTimer final : public RepeatTimer {
  public:
    // Single-shot: each Arm gives at most one timeout, and RepeatStep rearms the timer when it
    // should continue.
    QtRepeatTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
    }
    void SetHandler(std::function<void()> handler) override {
        // Dropping the old connection makes a second SetHandler replace the handler rather than
        // add a second one.
        QObject::disconnect(connection_);
        connection_ = QObject::connect(&timer_, &QTimer::timeout, std::move(handler));
    }
    void Arm(int milliseconds) override { timer_.start(milliseconds); }
    // QTimer::stop also drops a timeout that is due but not yet delivered.
    void Cancel() override { timer_.stop(); }

  private:
    QTimer timer_;
    QMetaObject::Connection connection_;
};

}  // namespace

std::unique_ptr<RepeatTimer> MakeQtRepeatTimer() {
    return std::make_unique<QtRepeatTimer>();
}

PanelPointer::PanelPointer(TunerView& view, TunerHost& host, std::unique_ptr<RepeatTimer> timer)
    : view_(view), host_(host), timer_(timer ? std::move(timer) : MakeQtRepeatTimer()) {
    // The handler captures this; the destructor cancels the timer so that no pending repeat
    // reaches RepeatStep afterwards.
    timer_->SetHandler([this] { RepeatStep(); });
}

PanelPointer::~PanelPointer() {
    timer_->Cancel();
}

bool PanelPointer::InharmonicityArrowsLive() const {
    // The arrow press, the repeat and the release each check this, so the arrows do nothing for
    // other instruments or outside analysing modes.
    return view_.Instrument() == Piano && IsAnalysing(view_.Mode());
}

void PanelPointer::PublishPointer() {
    // Hands the view the pointer position and which inharmonicity arrow is held.
    view_.SetPointerState(pointer_, shrinkPressed_, expandPressed_);
}

// ---- Auto-repeat --------------------------------------------------------------

void PanelPointer::RepeatStep() {
    // A step of 0.01 is one cent. A spin held for 1.5 s steps once on the press, then at 500 ms
    // and every 100 ms up to 1500 ms: twelve steps, 0.12 in all.
    if (spinPressed_) view_.StepCalibration(spinDirection_ * 0.01);
    if (InharmonicityArrowsLive()) {
        if (shrinkPressed_) view_.StepInharmonicity(-1);
        if (expandPressed_) view_.StepInharmonicity(+1);
    }
    // The chain ends as soon as nothing is held, since the timer is not armed again.
    if (spinPressed_ || shrinkPressed_ || expandPressed_) timer_->Arm(kRepeatMs);
}

// ---- Press --------------------------------------------------------------------

void PanelPointer::PressInputSlider(QPoint p, bool doubleClick) {
    const std::array<QRect, 2>& thumb = view_.Panel().LevelThumbRects();
    // Either thumb rectangle starts a drag. thumbOffset_ is the press's distance above the thumb's
    // bottom, and MoveDrag uses it so the thumb keeps its grip.
    if (thumb[0].contains(p) || thumb[1].contains(p)) {
        // A double click keeps the offset of its first press.
        if (!doubleClick || drag_ != Drag::Thumb) thumbOffset_ = Bottom(thumb[0]) - p.y();
        drag_ = Drag::Thumb;
        return;
    }
    const int level = view_.InputLevel();
    // A press below the thumb pages the level down by 8, and a press anywhere else on the track
    // pages it up. For example, level 30 becomes 22, and level 3 clamps to 0.
    SetLevelClamped(view_, p.y() >= Bottom(thumb[1]) ? level - kLevelPage : level + kLevelPage);
}

void PanelPointer::PressSpin(QPoint p) {
    spinPressed_ = true;
    // The first step happens at once; RepeatStep adds the next ones after kFirstRepeatMs.
    spinDirection_ = CalibUpRect.contains(p) ? +1 : -1;
    view_.StepCalibration(spinDirection_ * 0.01);
}

// The capture acts on the press. The button stays drawn down until Release or Leave draws it up.
void PanelPointer::PressCapture() {
    view_.OnCaptureNoisePrint();
    capturePressed_ = true;
    view_.Panel().DrawCaptureButton(true, true);
}

void PanelPointer::PressArrows(QPoint p) {
    // Only one arrow is held at a time. The press itself does not step; RepeatStep and Release do.
    if (!InharmonicityArrowsLive()) return;
    if (InharmShrinkRect.contains(p)) {
        shrinkPressed_ = true;
        expandPressed_ = false;
    } else {
        expandPressed_ = true;
        shrinkPressed_ = false;
    }
    PublishPointer();
}

void PanelPointer::Press(QPoint p) {
    // press_ is the starting point that knob and marker drags measure their travel from.
    pointer_ = p;
    press_ = p;
    const TuneMode mode = view_.Mode();
    const bool piano = view_.Instrument() == Piano;
    SkinPanel& panel = view_.Panel();

    // The first rectangle that matches wins, so the order decides any overlap.
    if (ModeLabelRects[LeverManual].contains(p)) {
        view_.OnTuneManual();
    } else if (ModeLabelRects[LeverChromatic].contains(p)) {
        view_.OnTuneChromatic();
    } else if (ModeLabelRects[LeverOff].contains(p)) {
        view_.OnTuneOff();
    } else if (ModeLabelRects[LeverSound].contains(p)) {
        view_.OnTuneSound();
    } else if (panel.CurrentModeKnobRect().contains(p)) {
        drag_ = Drag::Lever;
        // Keeping the pointer's offset below the knob's top lets MoveDrag place the knob without a
        // jump.
        leverOffset_ = p.y() - panel.CurrentModeKnobRect().top();
    } else if (WaveLedRect.contains(p)) {
        view_.SetViewMode(ViewMode::Waveform);
    } else if (FreqLedRect.contains(p)) {
        view_.SetViewMode(ViewMode::Spectrum);
    } else if (DisplayButtonRect.contains(p)) {
        ToggleView(view_);
    } else if (CalibUpRect.contains(p) || CalibDownRect.contains(p)) {
        PressSpin(p);
    } else if (auto zoom = std::find_if(ZoomLabelRects.begin(), ZoomLabelRects.end(),
                                        [&](const QRect& r) { return r.contains(p); });
               zoom != ZoomLabelRects.end()) {
        view_.SetZoom(kZoomAtLabel[zoom - ZoomLabelRects.begin()]);
    } else if (ZoomKnobRect.contains(p)) {
        drag_ = Drag::ZoomKnob;
    } else if (InstrumentLabelRects[General].contains(p)) {
        view_.SetInstrument(General);
    } else if (InstrumentLabelRects[Guitar].contains(p)) {
        view_.SetInstrument(Guitar);
    } else if (InstrumentLabelRects[Piano].contains(p)) {
        view_.SetInstrument(Piano);
    } else if (InstrumentKnobRect.contains(p)) {
        drag_ = Drag::InstrumentKnob;
    } else if (HalfNoteLabelRects[0].contains(p)) {
        view_.SetHalfNoteStyle(HalfNoteStyle::Auto);
    } else if (HalfNoteLabelRects[1].contains(p)) {
        view_.SetHalfNoteStyle(HalfNoteStyle::SharpAlways);
    } else if (HalfNoteLabelRects[2].contains(p)) {
        view_.SetHalfNoteStyle(HalfNoteStyle::FlatAlways);
    } else if (HalfNoteKnobRect.contains(p)) {
        drag_ = Drag::HalfNoteKnob;
    } else if (NoiseReductionRect.contains(p)) {
        view_.ToggleNoiseReduction();
    } else if (CaptureNoiseRect.contains(p)) {
        PressCapture();
    } else if (MicBoostRect.contains(p)) {
        view_.ToggleBoost();
    } else if (LineInLedRect.contains(p)) {
        view_.SelectLineIn();
    } else if (MicLedRect.contains(p)) {
        view_.SelectMicrophone();
    } else if (LevelTrackRect.contains(p)) {
        PressInputSlider(p, false);
    } else if (InharmShrinkRect.contains(p) || InharmExpandRect.contains(p)) {
        PressArrows(p);
    } else {
        // The markers are not hit-tested for Piano; the lower marker wins where the two overlap.
        const RangeMarkers markers = RangeMarkerRects(view_.NoteRangeLow(), view_.NoteRangeHigh());
        const bool onLower = !piano && markers.lower.contains(p);
        const bool onUpper = !onLower && !piano && markers.upper.contains(p);
        if (onLower || onUpper) {
            // Outside Chromatic the markers are not shown: the press is ignored.
            if (mode != TuneMode::Chromatic) return;
            drag_ = onLower ? Drag::LowerMarker : Drag::UpperMarker;
        } else if (mode != TuneMode::Chromatic && KeyboardRect.contains(p)) {
            // keyPressed_ lets MoveDrag follow the pointer across keys, and lets Release commit
            // the range in Manual mode.
            ForEachKeyAt(p, [&](int note) {
                view_.SelectNote(note);
                keyPressed_ = true;
            });
        }
    }
    // The timer is armed after every press. When no spin or arrow is held, RepeatStep does nothing
    // and does not rearm.
    ArmRepeat();
}

// ---- Release --------------------------------------------------------------------

void PanelPointer::Release(QPoint p) {
    pointer_ = p;
    // Cancelling first means no repeat step runs after the release.
    timer_->Cancel();
    if (drag_ == Drag::Lever) {
        // The lever's drawn position picks the mode; the view redraws the
        // lever at the mode it ends in (Off when the mode fails to start).
        const int top = view_.Panel().CurrentModeKnobRect().top();
        // The drawn top decodes as top / 10 - 6. Tops 60..69 give position 0 and 70..79 give 1. A
        // top of 55 gives -1, which selects nothing.
        ModeAtPosition(view_, top / 10 - 6);
        view_.Panel().DrawModeLever(static_cast<int>(view_.Mode()), true);
    }
    if (spinPressed_) {
        view_.ReleaseCalibrationButtons();
        spinPressed_ = false;
    }
    if (capturePressed_) {
        view_.Panel().DrawCaptureButton(false, true);
        capturePressed_ = false;
    }
    // Each arrow steps once on release when it was held or when the pointer is over it, so a short
    // click gives exactly one step.
    if (InharmonicityArrowsLive()) {
        if (InharmShrinkRect.contains(p) || shrinkPressed_) {
            view_.StepInharmonicity(-1);
            shrinkPressed_ = false;
        }
        if (InharmExpandRect.contains(p) || expandPressed_) {
            view_.StepInharmonicity(+1);
            expandPressed_ = false;
        }
    }
    // Both flags are cleared even when the arrows are not live, so no hold survives the release.
    shrinkPressed_ = expandPressed_ = false;
    // Only a marker drag, or a key press in Manual, commits the note range.
    if (drag_ == Drag::LowerMarker || drag_ == Drag::UpperMarker) view_.CommitNoteRange();
    if (keyPressed_ && view_.Mode() == TuneMode::Manual) view_.CommitNoteRange();
    keyPressed_ = false;
    drag_ = Drag::None;
    PublishPointer();
}

// ---- Double click -----------------------------------------------------------------

void PanelPointer::DoubleClick(QPoint p) {
    pointer_ = p;
    // Only these controls answer a double click. The digits reset calibration only here, while
    // labels, knobs and keys ignore it.
    if (DisplayButtonRect.contains(p)) {
        ToggleView(view_);
    } else if (CalibUpRect.contains(p) || CalibDownRect.contains(p)) {
        PressSpin(p);
    } else if (kDigitsClickRect.contains(p)) {
        view_.ResetCalibration();
    } else if (NoiseReductionRect.contains(p)) {
        view_.ToggleNoiseReduction();
    } else if (CaptureNoiseRect.contains(p)) {
        PressCapture();
    } else if (MicBoostRect.contains(p)) {
        view_.ToggleBoost();
    } else if (LevelTrackRect.contains(p)) {
        PressInputSlider(p, true);
    } else if (InharmShrinkRect.contains(p) || InharmExpandRect.contains(p)) {
        PressArrows(p);
    }
    ArmRepeat();
}

// ---- Movement -----------------------------------------------------------------------

bool PanelPointer::WantsHand(QPoint p) const {
    // The hand shows over any control and throughout any drag, even after the pointer has left the
    // control.
    const auto any = [&](const auto& rects) {
        return std::any_of(rects.begin(), rects.end(),
                           [&](const QRect& r) { return r.contains(p); });
    };
    const TuneMode mode = view_.Mode();
    if (any(ModeLabelRects) || view_.Panel().CurrentModeKnobRect().contains(p) ||
        drag_ == Drag::Lever)
        return true;
    if (WaveLedRect.contains(p) || FreqLedRect.contains(p) || DisplayButtonRect.contains(p))
        return true;
    if (kDigitsRect.contains(p)) return true;
    if (any(ZoomLabelRects) || ZoomKnobRect.contains(p) || drag_ == Drag::ZoomKnob) return true;
    if (any(InstrumentLabelRects) || InstrumentKnobRect.contains(p) ||
        drag_ == Drag::InstrumentKnob)
        return true;
    if (any(HalfNoteLabelRects) || HalfNoteKnobRect.contains(p) || drag_ == Drag::HalfNoteKnob)
        return true;
    if (CaptureNoiseRect.contains(p) || NoiseReductionRect.contains(p) || MicBoostRect.contains(p))
        return true;
    if (LineInLedRect.contains(p) || MicLedRect.contains(p)) return true;
    if (LevelTrackRect.contains(p) || drag_ == Drag::Thumb) return true;
    // The arrows count only while live, the markers only in Chromatic, and the keyboard only
    // outside Chromatic.
    if ((InharmShrinkRect.contains(p) || InharmExpandRect.contains(p)) && InharmonicityArrowsLive())
        return true;
    const RangeMarkers markers = RangeMarkerRects(view_.NoteRangeLow(), view_.NoteRangeHigh());
    const bool chromatic = mode == TuneMode::Chromatic;
    if ((chromatic && (markers.lower.contains(p) || markers.upper.contains(p))) ||
        drag_ == Drag::LowerMarker || drag_ == Drag::UpperMarker)
        return true;
    return !chromatic && KeyboardRect.contains(p);
}

void PanelPointer::UpdateCursor(bool hand) {
    // The host is called only when the cursor changes.
    if (hand == handShown_) return;
    handShown_ = hand;
    host_.SetPointerCursor(hand ? TunerHost::PointerCursor::Hand : TunerHost::PointerCursor::Arrow);
}

void PanelPointer::StepKnob(Drag knob, int direction) {
    if (knob == Drag::ZoomKnob) {
        view_.StepZoom(direction, ZoomGesture::KnobDrag);
    } else if (knob == Drag::InstrumentKnob) {
        // The instrument moves by one and is clamped to 0..2; at 2, a step of +1 stays at 2.
        const int next = std::clamp(static_cast<int>(view_.Instrument()) + direction, 0, 2);
        view_.SetInstrument(static_cast<InstrumentMode>(next));
    } else if (knob == Drag::HalfNoteKnob) {
        // A style missing from kHalfNoteKnobOrder counts as index 3 and is clamped to 2.
        const auto at =
            std::find(kHalfNoteKnobOrder.begin(), kHalfNoteKnobOrder.end(), view_.HalfNotes());
        const int position =
            std::clamp(static_cast<int>(at - kHalfNoteKnobOrder.begin()) + direction, 0, 2);
        view_.SetHalfNoteStyle(kHalfNoteKnobOrder[position]);
    }
}

void PanelPointer::MoveDrag(QPoint p) {
    switch (drag_) {
        case Drag::Lever: {
            // The lever snaps to a detent when its top lies 0..5 pixels below
            // the detent's top; between detents it stays where it was drawn.
            const int y = p.y() - leverOffset_ - 60;
            if (y >= 0 && y / 10 <= 3 && y % 10 < 6)
                view_.Panel().DrawModeLever(ModeAtLeverPosition(y / 10), true);
            return;
        }
        case Drag::ZoomKnob:
        case Drag::InstrumentKnob:
        case Drag::HalfNoteKnob: {
            const int travel = drag_ == Drag::ZoomKnob ? kZoomKnobTravel : kOtherKnobTravel;
            // Dragging upward makes d positive and steps +1. Resetting press_ makes each further
            // travel count as a new step.
            const int d = press_.y() - p.y();
            if (d > travel || d < -travel) {
                StepKnob(drag_, d > 0 ? +1 : -1);
                press_ = p;
            }
            return;
        }
        case Drag::Thumb:
            // The level follows the thumb's bottom edge. With thumbOffset_ 5 and y 200, the level
            // is 54 before clamping.
            SetLevelClamped(view_, 259 - thumbOffset_ - p.y());
            return;
        case Drag::LowerMarker:
            if (std::abs(press_.x() - p.x()) > kLowerMarkerTravel) {
                const int high = view_.NoteRangeHigh();
                // The lower marker is kept at least kMarkerSpan white keys below the upper one.
                // With high at 20, low can be at most 13.
                view_.MoveRangeMarkers(std::clamp(MarkerIndex(p.x()), 0, high - kMarkerSpan), high);
                press_ = p;
            }
            return;
        case Drag::UpperMarker:
            if (std::abs(press_.x() - p.x()) > kUpperMarkerTravel) {
                const int low = view_.NoteRangeLow();
                view_.MoveRangeMarkers(
                    low, std::clamp(MarkerIndex(p.x()), low + kMarkerSpan, kWhiteKeyCount - 1));
                press_ = p;
            }
            return;
        case Drag::None:
            break;
    }
    // After a key press, gliding over the keyboard selects each new note; the note already
    // selected is skipped.
    if (keyPressed_ && view_.Mode() != TuneMode::Chromatic && KeyboardRect.contains(p)) {
        ForEachKeyAt(p, [&](int note) {
            if (note != view_.CurrentNote()) view_.SelectNote(note);
        });
    }
}

void PanelPointer::Move(QPoint p) {
    pointer_ = p;
    const TuneMode mode = view_.Mode();
    if (view_.Instrument() == Piano && mode == TuneMode::Chromatic) {
        // The markers are hidden behind the inharmonicity arrows: nothing to point at.
        const RangeMarkers m = RangeMarkerRects(view_.NoteRangeLow(), view_.NoteRangeHigh());
        // Returning here also skips the cursor update, the pointer publish and any drag step for
        // this move.
        if (m.lower.contains(p) || m.upper.contains(p)) return;
    }
    UpdateCursor(WantsHand(p));
    PublishPointer();
    // The keyboard is redrawn on movement only in Sound and Off.
    if (mode == TuneMode::Sound || mode == TuneMode::Off) view_.RedrawKeyboard();
    MoveDrag(p);
}

void PanelPointer::Leave() {
    // Unlike Release, nothing is committed: the lever is drawn back at the current mode and every
    // hold is dropped.
    timer_->Cancel();
    if (drag_ == Drag::Lever) view_.Panel().DrawModeLever(static_cast<int>(view_.Mode()), true);
    if (spinPressed_) view_.ReleaseCalibrationButtons();
    if (capturePressed_) view_.Panel().DrawCaptureButton(false, true);
    // A range marker moved before the pointer left keeps its value; the
    // analyzer gets it with the next range update.
    drag_ = Drag::None;
    keyPressed_ = spinPressed_ = capturePressed_ = shrinkPressed_ = expandPressed_ = false;
    // (-1, -1) marks the pointer as off the panel.
    pointer_ = QPoint(-1, -1);
    PublishPointer();
    const TuneMode mode = view_.Mode();
    if (mode == TuneMode::Sound || mode == TuneMode::Off) view_.RedrawKeyboard();
}

// ---- Wheel ----------------------------------------------------------------------------

void PanelPointer::Wheel(QPoint p, int delta) {
    if (LevelTrackRect.contains(p)) {
        const int level = view_.InputLevel();
        int step = 0;
        // At 120 per notch, one notch changes the level by 1 and two or more in one event by 7.
        // For example, a delta of 360 gives 7, and less than one notch gives 0.
        if (delta >= 240)
            step = 7;
        else if (delta >= 120)
            step = 1;
        else if (delta <= -240)
            step = -7;
        else if (delta <= -120)
            step = -1;
        SetLevelClamped(view_, level + step);
    } else if (kZoomKnobWheelRect.contains(p)) {
        // The zoom takes one step per event whatever its size. Resetting the accumulator makes
        // knob counting start fresh.
        if (delta != 0) view_.StepZoom(delta > 0 ? +1 : -1, ZoomGesture::KnobWheel);
        wheelAccumulator_ = 0;
    } else if (kInstrumentKnobWheelRect.contains(p) || kHalfNoteKnobWheelRect.contains(p)) {
        // Two notches in the same direction make one step of these knobs.
        if (delta > 0) wheelAccumulator_ = std::max(wheelAccumulator_, 0) + 1;
        if (delta < 0) wheelAccumulator_ = std::min(wheelAccumulator_, 0) - 1;
        if (wheelAccumulator_ == 2 || wheelAccumulator_ == -2) {
            StepKnob(
                kInstrumentKnobWheelRect.contains(p) ? Drag::InstrumentKnob : Drag::HalfNoteKnob,
                wheelAccumulator_ / 2);
            wheelAccumulator_ = 0;
        }
    } else if (kDigitsRect.contains(p)) {
        if (delta == 0) return;
        const int sign = delta > 0 ? +1 : -1;
        double step;
        // Calibration is counted in semitones: 1.0 on the hundreds digit, 0.1 on the tens digit,
        // and elsewhere 0.01, or 0.05 for an event of two or more notches.
        if (kHundredsDigitRect.contains(p))
            step = 1.0;  // one semitone, 100 cents
        else if (kTensDigitRect.contains(p))
            step = 0.1;
        else
            step = std::abs(delta) >= 240 ? 0.05 : 0.01;
        view_.StepCalibration(sign * step);
        // Each wheel step is ended as a button release would end it.
        view_.ReleaseCalibrationButtons();
    } else {
        // A wheel event away from every control clears the count, so two knob notches only count
        // when no such event comes between them.
        wheelAccumulator_ = 0;
    }
}

}  // namespace svt
