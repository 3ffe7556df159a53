// The tuning options: instrument and inharmonicity, calibration, noise
// reduction and noise print, view and zoom, and the display preferences.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tuner/ReferenceTone.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

// Rung 0 is the automatic zoom; the others are the fixed zooms 1 to 64.
constexpr int kZoomLadder[] = {0, 1, 2, 4, 8, 16, 32, 64};
constexpr int kZoomRungs = 8;

// Any zoom not on the ladder returns rung 0, the same as automatic: RungOf(8) is 4, RungOf(3) is
// 0.
int RungOf(int zoom) {
    for (int i = 0; i < kZoomRungs; ++i) {
        if (kZoomLadder[i] == zoom) return i;
    }
    return 0;
}

// Clamps to ±6 and snaps anything within ±0.001 to exactly 0, so a step up of 0.01 and a step down
// of 0.01 that leave a rounding residue still read as 0.
double SnapCalibration(double c) {
    c = std::clamp(c, -6.0, 6.0);
    return (c > -0.001 && c < 0.001) ? 0.0 : c;
}

}  // namespace

// ---- Instrument and inharmonicity -----------------------------------------

void TunerView::SetInstrument(InstrumentMode mode) {
    if (mode != General && mode != Guitar && mode != Piano) return;
    if (instrument_ == mode) return;
    const bool leavingPiano = instrument_ == Piano;
    instrument_ = mode;
    // The piano mode sets its own search bounds, so the note range follows
    // it: the whole keyboard for the piano, the range fields otherwise.
    if (analyzer_) analyzer_->SetInstrumentMode(mode, inharmonicity_);
    // Only a change to or from the piano switches the lower row between the inharmonicity row and
    // the range bar, so only then are the range resent and the row redrawn.
    if (leavingPiano || mode == Piano) {
        SendNoteRange();
        if (IsAnalysing(Mode())) RedrawLowerRow();
    }
    panel_.DrawInstrumentKnob(instrument_, true);
}

// The order is General, Guitar, Piano, then General again.
void TunerView::RotateInstrument() {
    SetInstrument(instrument_ == General ? Guitar : instrument_ == Guitar ? Piano : General);
}

void TunerView::StepInharmonicity(int direction) {
    if (!IsAnalysing(Mode()) || instrument_ != Piano) return;
    inharmonicity_ =
        std::clamp(inharmonicity_ + direction * kInharmonicityStep, 0.0, kMaxInharmonicity);
    if (analyzer_) analyzer_->SetInstrumentMode(Piano, inharmonicity_);
}

void TunerView::SetInharmonicityRatio(int ratio) {
    // The ratio is clamped to 0..100 steps, e.g. 10 gives 10 × kInharmonicityStep; unlike
    // StepInharmonicity this applies in any mode and for any instrument.
    inharmonicity_ = std::clamp(ratio, 0, 100) * kInharmonicityStep;
    if (analyzer_) analyzer_->SetInstrumentMode(instrument_, inharmonicity_);
}

// ---- Calibration ------------------------------------------------------------

void TunerView::RedrawCalibration() {
    panel_.DrawCalibrationDial(calibration_, true);
    display_.DrawNotePanelFrequencies(currentNote_, calibration_, true);
    // In Sound mode the MIDI output is bent to follow the new calibration.
    if (Mode() == TuneMode::Sound && midiOut_) PitchBend(*midiOut_, calibration_);
}

void TunerView::StepCalibration(double delta) {
    calibration_ = SnapCalibration(calibration_ + delta);
    // The button pressed follows the sign of delta, and the flag lets OnKeyUp release it.
    panel_.DrawCalibrationButtons(delta > 0 ? CalibUpPressed : CalibDownPressed, true);
    calibButtonsPressed_ = true;
    RedrawCalibration();
}

void TunerView::ReleaseCalibrationButtons() {
    panel_.DrawCalibrationButtons(CalibReleased, true);
    calibButtonsPressed_ = false;
}

void TunerView::OnKeyUp() {
    if (calibButtonsPressed_) ReleaseCalibrationButtons();
    if (captureButtonPressed_) {
        panel_.DrawCaptureButton(false, true);
        captureButtonPressed_ = false;
    }
}

void TunerView::SetCalibrationCents(int cents) {
    // Cents become semitone hundredths: 250 gives 2.5, and 700 clamps to 6.
    calibration_ = SnapCalibration(cents * 0.01);
    RedrawCalibration();
}

void TunerView::ResetCalibration() {
    calibration_ = 0.0;
    RedrawCalibration();
}

// ---- Noise reduction and noise print ----------------------------------------

void TunerView::ToggleNoiseReduction() {
    noiseReduction_ = !noiseReduction_;
    if (analyzer_) analyzer_->SetNoiseReduction(noiseReduction_, nullptr, nullptr);
    panel_.DrawNoiseReductionButton(noiseReduction_, true);
}

void TunerView::OnCaptureNoisePrint() {
    // Outside analysis the capture command discards the print instead of taking one.
    if (!IsAnalysing(Mode())) {
        DiscardNoisePrint();
        return;
    }
    if (analyzer_) analyzer_->CaptureNoisePrint();
    noisePrintState_ = NoisePrintCapturing;
    panel_.DrawCaptureLamp(noisePrintState_, false);  // shows with the next refresh
}

void TunerView::OnCaptureNoisePrintKey() {
    OnCaptureNoisePrint();
    if (!captureButtonPressed_) {
        panel_.DrawCaptureButton(true, true);
        captureButtonPressed_ = true;
    }
}

void TunerView::DiscardNoisePrint() {
    ClearNoisePrint(true);
}

void TunerView::ClearNoisePrint(bool showLamp) {
    // Built once and shared; both tables are 2048 zeros.
    static const std::vector<double> kZeros(2048, 0.0);
    if (analyzer_) analyzer_->SetNoiseReduction(noiseReduction_, kZeros.data(), kZeros.data());
    noisePrintState_ = NoisePrintNone;
    panel_.DrawCaptureLamp(noisePrintState_, showLamp);
}

// ---- Display options --------------------------------------------------------

void TunerView::SetViewMode(ViewMode view) {
    if (viewMode_ == view) return;
    viewMode_ = view;
    // Each view keeps its own zoom, so switching restores the view's last zoom.
    zoom_ = view == ViewMode::Waveform ? zoomWaveform_ : zoomSpectrum_;
    panel_.DrawViewLamps(static_cast<int>(viewMode_), true);
    panel_.DrawZoomKnob(zoom_, true);
}

void TunerView::SetZoom(int zoom) {
    // Only 0 and the ladder values count; 3 is ignored because RungOf gives it rung 0.
    const bool onLadder = zoom == 0 || RungOf(zoom) != 0;
    if (zoom_ == zoom || !onLadder) return;
    zoom_ = zoom;
    (viewMode_ == ViewMode::Waveform ? zoomWaveform_ : zoomSpectrum_) = zoom;
    panel_.DrawZoomKnob(zoom_, true);
}

// Picks the first fixed zoom when leaving automatic. A command, while analysing with a known
// effective zoom, moves one rung from it but never back to automatic: effective 8 gives 16 up and
// 4 down. Otherwise a command stays automatic. A knob drag, or a knob after a wheel step, gives 1
// up and stays automatic down. Any other knob step while analysing moves from the effective zoom;
// otherwise it gives 2 up and stays automatic down.
int TunerView::ZoomStepFromAutomatic(int direction, ZoomGesture gesture) const {
    const bool analysing = IsAnalysing(Mode()) && effectiveZoom_ != 0;
    const int e = RungOf(effectiveZoom_);
    const auto fromEffective = [&] {
        const int rung = direction > 0 ? std::min(e + 1, kZoomRungs - 1) : std::max(e - 1, 1);
        return kZoomLadder[rung];
    };
    if (gesture == ZoomGesture::Command) return analysing ? fromEffective() : 0;
    if (gesture == ZoomGesture::KnobDrag || lastKnobStepWasWheel_) return direction > 0 ? 1 : 0;
    if (analysing) return fromEffective();
    return direction > 0 ? 2 : 0;
}

void TunerView::StepZoom(int direction, ZoomGesture gesture) {
    if (direction == 0) return;
    int next;
    if (zoom_ == 0) {
        next = ZoomStepFromAutomatic(direction, gesture);
    } else {
        const int rung = RungOf(zoom_);
        // Commands stop at zoom 1, so only the knob returns to automatic: from zoom 1 a knob step
        // down gives 0 and a command down keeps 1.
        const int lowest = gesture == ZoomGesture::Command ? 1 : 0;
        next = kZoomLadder[direction > 0 ? std::min(rung + 1, kZoomRungs - 1)
                                         : std::max(rung - 1, lowest)];
    }
    // Commands leave the remembered knob gesture as it was.
    if (gesture != ZoomGesture::Command) lastKnobStepWasWheel_ = gesture == ZoomGesture::KnobWheel;
    zoom_ = next;
    (viewMode_ == ViewMode::Waveform ? zoomWaveform_ : zoomSpectrum_) = zoom_;
    panel_.DrawZoomKnob(zoom_, true);
}

void TunerView::ToggleHarmonicsGrid() {
    harmonicsGrid_ = !harmonicsGrid_;
}

void TunerView::SetHalfNoteStyle(HalfNoteStyle style) {
    const int s = static_cast<int>(style);
    if (style == halfNoteStyle_ || s < 0 || s > 2) return;
    halfNoteStyle_ = style;
    panel_.DrawHalfNoteKnob(s, true);
    // While analysing, the next refresh shows the new names; redrawing now
    // would feed the last result through the jump filter a second time.
    if (!IsAnalysing(Mode())) UpdateDisplay();
}

void TunerView::SetSyllableStyle(int style) {
    if (style == syllableStyle_ || style < 0 || style > 7) return;
    syllableStyle_ = style;
    panel_.ReloadSyllableGlyphs(style);
    // Unlike SetHalfNoteStyle, this redraws at once even while analysing.
    UpdateDisplay();
}

void TunerView::SetDisplayEvery(int every) {
    if (every >= 1 && every <= 3) displayEvery_ = every;
}

void TunerView::SetClefBounds(int low, int high) {
    // The dialog's values are checked again: a bass bound outside A1..E6 or
    // above the treble bound falls back to C4, and a treble bound below the
    // bass bound or above E6 follows the bass bound.
    clefBoundLow_ = (low < 7 || low > 39 || high < low) ? 23 : low;
    clefBoundHigh_ = (high < clefBoundLow_ || high > 39) ? clefBoundLow_ : high;
    display_.DrawStave(currentNote_, CurrentPanelState(), true);
}

}  // namespace svt
