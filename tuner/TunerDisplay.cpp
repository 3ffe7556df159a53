// Drawing the panel from the session: every widget at window creation, and
// the moving parts after each displayed analysis result.
#include <utility>

#include "display/KeyboardLayout.h"
#include "display/NamedRects.h"
#include "tuner/TunerView.h"

namespace svt {

// Collects the view options and pointer state into the PanelState snapshot that the display's draw
// calls take; piano is true only for the Piano instrument. Each drawing method builds a fresh one,
// so a draw sees values set just before it.
PanelState TunerView::CurrentPanelState() const {
    PanelState s;
    s.mode = Mode();
    s.piano = instrument_ == Piano;
    s.zoom = zoom_;
    s.calibration = calibration_;
    s.inharmonicity = inharmonicity_;
    s.harmonicsGrid = harmonicsGrid_;
    s.halfNoteStyle = halfNoteStyle_;
    s.clefBoundLow = clefBoundLow_;
    s.clefBoundHigh = clefBoundHigh_;
    s.pointer = pointer_;
    s.shrinkPressed = shrinkPressed_;
    s.expandPressed = expandPressed_;
    return s;
}

// Every widget is drawn from the session's current values with false as the last argument, while
// the single-change paths pass true; the capture button always starts released.
void TunerView::DrawAllWidgets() {
    panel_.DrawModeLever(static_cast<int>(Mode()), false);
    panel_.DrawCalibrationDial(calibration_, false);
    panel_.DrawCalibrationButtons(CalibReleased, false);
    panel_.DrawViewLamps(static_cast<int>(viewMode_), false);
    panel_.DrawZoomKnob(zoom_, false);
    panel_.DrawInstrumentKnob(instrument_, false);
    panel_.DrawHalfNoteKnob(static_cast<int>(halfNoteStyle_), false);
    // The recording-input widgets as the mixer last showed them.
    panel_.DrawMicBoostButton(input_.boost, false);
    panel_.DrawLevelSlider(input_.inputLevel, false);
    panel_.DrawLineInLamp(input_.lineSelected, false);
    panel_.DrawMicLamp(input_.micSelected, false);
    panel_.DrawNoiseReductionButton(noiseReduction_, false);
    panel_.DrawCaptureButton(false, false);
}

// The lower row holds the inharmonicity row for the piano and the note range bar otherwise; here
// the first argument is true whatever the mode, whereas UpdateDisplay passes IsAnalysing(mode) to
// the range bar.
void TunerView::RedrawLowerRow() {
    const PanelState s = CurrentPanelState();
    if (instrument_ == Piano) {
        display_.DrawInharmonicityRow(true, s, true);
    } else {
        display_.DrawNoteRangeBar(true, s.mode, currentNote_, noteRangeLow_, noteRangeHigh_, true);
    }
}

// The lit state is taken before and after the new pointer and press flags are stored, and the row
// is redrawn only when an arrow's lit state changes and only for the piano while analysing, so
// plain pointer motion draws nothing.
void TunerView::SetPointerState(QPoint pointer, bool shrinkPressed, bool expandPressed) {
    // An arrow is lit while the pointer is over it or it is held.
    const auto lit = [&] {
        // The lambda reads the member fields, not the arguments, so the second call sees the state
        // assigned below.
        return std::pair(InharmShrinkRect.contains(pointer_) || shrinkPressed_,
                         InharmExpandRect.contains(pointer_) || expandPressed_);
    };
    const auto before = lit();
    pointer_ = pointer;
    shrinkPressed_ = shrinkPressed;
    expandPressed_ = expandPressed;
    if (instrument_ == Piano && IsAnalysing(Mode()) && lit() != before)
        display_.DrawInharmonicityRow(true, CurrentPanelState(), true);
}

void TunerView::RedrawKeyboard() {
    display_.DrawKeyboard(currentNote_, 0, CurrentPanelState(), true);
}

void TunerView::MoveRangeMarkers(int low, int high) {
    // A range must fit the keyboard and span at least seven white keys, which also rejects high
    // below low: 9..15 is refused, 9..16 accepted.
    if (low < 0 || high > kWhiteKeyCount - 1 || high - low < 7) return;
    noteRangeLow_ = low;
    noteRangeHigh_ = high;
    RedrawLowerRow();
}

// Each call feeds the last shown result once through ComputeReading and jumpFilter_, keeps the
// returned needle deviation and note for the next call, then draws every moving part.
void TunerView::UpdateDisplay() {
    const TuneMode mode = Mode();
    if (!IsAnalysing(mode)) shown_.valid = false;  // no stale result is drawn later

    ReadingInput in;
    in.hasResult = shown_.valid;
    in.frequency = shown_.frequency;
    in.level = shown_.level;
    in.mode = mode;
    in.calibration = calibration_;
    in.currentNote = currentNote_;
    in.needleDeviation = needleDeviation_;
    // The needle deviation and current note passed in come back updated, so calling this twice for
    // one result moves the filter twice.
    const Reading r = ComputeReading(in, jumpFilter_);
    needleDeviation_ = r.needleDeviation;
    currentNote_ = r.currentNote;

    display_.DrawLamps(r.flatLamp, r.inTuneLamp, r.sharpLamp, false);
    display_.DrawNeedle(r.needleDeviation, r.needleLive, false);

    const PanelState s = CurrentPanelState();
    const int N = currentNote_;
    display_.DrawStave(N, s, false);
    display_.DrawNotePanelFrequencies(N, calibration_, false);
    display_.DrawNoteGlyph(N, !r.bright, halfNoteStyle_);
    display_.DrawAccidental(N, !r.bright, halfNoteStyle_);
    display_.DrawOctaveDigit(N);
    display_.DrawHeaderFrequency(r.frequency, mode, false);
    display_.DrawLevel(r.level, false);

    if (IsAnalysing(mode) && instrument_ == Piano) {
        display_.DrawInharmonicityRow(true, s, false);
    } else {
        display_.DrawNoteRangeBar(IsAnalysing(mode), mode, N, noteRangeLow_, noteRangeHigh_, false);
    }

    // Without a valid result the view is drawn from null data, and the spectrum is capped at 1024
    // values.
    const bool has = shown_.valid;
    int used;
    if (viewMode_ == ViewMode::Waveform) {
        used = display_.DrawWaveform(has ? shown_.samples.data() : nullptr, shown_.sampleCount, s,
                                     false);
    } else {
        used = display_.DrawSpectrum(has ? shown_.spectrum.data() : nullptr,
                                     std::min(shown_.spectrumLength, 1024), N, s, false);
    }
    // In automatic zoom, a positive value returned by the view becomes effectiveZoom_, the rung
    // that ZoomStepFromAutomatic steps from.
    if (zoom_ == 0 && used > 0) effectiveZoom_ = used;

    display_.DrawKeyboard(r.displayedNote, r.detectedNote, s, false);
    // The draws above pass false; the whole panel is invalidated once here.
    panel_.InvalidateAll();
    // A note above 0 stamps the pitch time for the host.
    if (r.note > 0) host_.StampPitchTime();
}

}  // namespace svt
