/*
 * Draws each panel element into the SkinPanel's composite canvas, with positions and cell lists
 * from the layout helpers. Elements whose content varies restore their rectangle from the
 * background first; the fixed note-panel rows, the stave and the keyboard overwrite theirs. With
 * the invalidate flag set, a call asks for a repaint of just the rectangles it touched.
 */
#include "display/PanelDisplay.h"

#include <algorithm>

#include "display/GaugeLayout.h"
#include "display/KeyboardLayout.h"
#include "display/NamedRects.h"
#include "display/NoteNames.h"
#include "display/Pens.h"
#include "display/SignalLayout.h"
#include "display/SkinIds.h"
#include "display/SkinPanel.h"

namespace svt {
namespace {

constexpr QRect kGaugeFace = PanelRect(135, 48, 300, 135);
constexpr QRect kPlotArea = PanelRect(82, 179, 595, 252);
constexpr QRect kZoomReadout = PanelRect(99, 168, 153, 178);
constexpr QRect kFrequencyReadout = PanelRect(351, 168, 429, 178);
constexpr QRect kLevelReadout = PanelRect(499, 168, 569, 178);
constexpr QRect kLowerRow = PanelRect(94, 254, 576, 272);
constexpr QRect kStaveArea = PanelRect(352, 37, 424, 129);
constexpr QRect kReferenceRow = PanelRect(432, 43, 506, 58);
constexpr QRect kBaseRow = PanelRect(440, 110, 506, 125);
// Four rows taller than KeyboardRect, to cover the whole 25-row keyboard image drawn at y 274.
constexpr QRect kKeyboardRedraw = PanelRect(102, 274, 569, 299);

bool ValidZoom(int z) {
    return z == 1 || z == 2 || z == 4 || z == 8 || z == 16 || z == 32 || z == 64;
}

}  // namespace

PanelDisplay::PanelDisplay(SkinPanel& panel) : panel_(panel) {}

void PanelDisplay::DrawCells(const CellRow& row) {
    for (int i = 0; i < row.count; ++i) {
        const Cell& c = row.cells[i];
        const QImage& image = panel_.Image(c.image);
        panel_.Composite().Copy(image, QPoint(c.x, c.y), QSize(c.width, image.height()));
    }
}

void PanelDisplay::DrawLamps(bool flat, bool inTune, bool sharp, bool invalidate) {
    panel_.DrawFlatLamp(flat, invalidate);
    panel_.DrawInTuneLamp(inTune, invalidate);
    panel_.DrawSharpLamp(sharp, invalidate);
}

void PanelDisplay::DrawNeedle(double deviation, bool live, bool invalidate) {
    // Restored first, otherwise the previous needle line would stay on the face.
    panel_.Composite().CopyFromBackground(kGaugeFace);
    // At deviation 0 the angle is 0, so the needle runs straight up, from (218, 65) towards (218,
    // 123).
    const NeedleLine n = NeedleGeometry(deviation);
    panel_.Composite().Line(n.outer, n.inner, live ? NeedlePitchPen : NeedleNoPitchPen);
    if (invalidate) panel_.Invalidate(kGaugeFace);
}

void PanelDisplay::DrawNoteGlyph(int note, bool dimmed, HalfNoteStyle style) {
    // Dimmed glyphs sit 7 slots after the bright ones: dimmed C (letter 3) is slot 10.
    const int slot = LetterIndex(note, style) + (dimmed ? 7 : 0);
    panel_.Composite().Copy(panel_.Glyphs().Glyph(slot), QPoint(430, 60), QSize(32, 46));
}

void PanelDisplay::DrawAccidental(int note, bool dimmed, HalfNoteStyle style) {
    // Dimmed accidentals sit 3 slots later; note 70 under Auto takes the flat, 0, or the dimmed
    // flat, 3.
    const int slot = AccidentalIndex(note, style) + (dimmed ? 3 : 0);
    panel_.Composite().Copy(panel_.Image(kAccidentalImageIds[slot]), QPoint(464, 60),
                            QSize(16, 46));
}

void PanelDisplay::DrawOctaveDigit(int note) {
    panel_.Composite().Copy(panel_.Image(kOctaveImageIds[OctaveSlot(note)]), QPoint(487, 85),
                            QSize(14, 20));
}

void PanelDisplay::DrawNotePanelFrequencies(int note, double calibration, bool invalidate) {
    // Both rows always yield the same cells at the same places, blanks filling unused leading
    // digits, so they overwrite the old values without a restore; calibration 0 shows 440.00 for
    // A4.
    DrawCells(ReferenceFrequencyCells(calibration));
    DrawCells(BaseFrequencyCells(note, calibration));
    if (invalidate) {
        panel_.Invalidate(kReferenceRow);
        panel_.Invalidate(kBaseRow);
    }
}

void PanelDisplay::DrawHeaderFrequency(double frequency, TuneMode mode, bool invalidate) {
    // The header, level and zoom readouts can be empty or shorter than before, so their area is
    // restored before the cells are drawn.
    panel_.Composite().CopyFromBackground(kFrequencyReadout);
    DrawCells(HeaderFrequencyCells(frequency, mode));
    if (invalidate) panel_.Invalidate(kFrequencyReadout);
}

void PanelDisplay::DrawLevel(double level, bool invalidate) {
    panel_.Composite().CopyFromBackground(kLevelReadout);
    DrawCells(LevelReadoutCells(level));
    if (invalidate) panel_.Invalidate(kLevelReadout);
}

void PanelDisplay::DrawZoomReadout(int factor, TuneMode mode, bool invalidate) {
    panel_.Composite().CopyFromBackground(kZoomReadout);
    DrawCells(ZoomReadoutCells(factor, mode));
    if (invalidate) panel_.Invalidate(kZoomReadout);
}

// Returns true when a trace should follow. Otherwise the zoom readout is redrawn with factor 1:
// blank outside the analysing modes, x1 inside them when there is no data.
bool PanelDisplay::BeginPlot(bool hasData, TuneMode mode) {
    panel_.Composite().CopyFromBackground(kPlotArea);
    if (IsAnalysing(mode) && hasData) return true;
    DrawZoomReadout(1, mode, false);  // shows nothing outside Chromatic and Manual
    return false;
}

// Plot and zoom readout are invalidated together since a plot can change both; the result is the
// zoom used, 0 when no trace was drawn.
int PanelDisplay::EndPlot(int zoom, bool invalidate) {
    if (invalidate) {
        panel_.Invalidate(kPlotArea);
        panel_.Invalidate(kZoomReadout);
    }
    return zoom;
}

int PanelDisplay::DrawWaveform(const double* samples, int count, const PanelState& s,
                               bool invalidate) {
    if (!BeginPlot(samples != nullptr && count > 0, s.mode)) return EndPlot(0, invalidate);
    // At most 2048 samples, one column per four, so the trace spans at most 512 columns from
    // kPlotLeft.
    count = std::min(count, 2048);
    int z = s.zoom;
    // Automatic zoom follows the largest sample value, so negative peaks do not count.
    if (!ValidZoom(z)) z = WaveformAutoZoom(*std::max_element(samples, samples + count));
    DrawZoomReadout(z, s.mode, false);
    CompositeCanvas& c = panel_.Composite();
    QPoint last(kPlotLeft, WaveformY(samples[0], z));
    for (int i = 4; i < count; i += 4) {
        const QPoint next(kPlotLeft + i / 4, WaveformY(samples[i], z));
        c.Line(last, next, TracePen);
        last = next;
    }
    return EndPlot(z, invalidate);
}

int PanelDisplay::DrawSpectrum(const double* v, int count, int gridNote, const PanelState& s,
                               bool invalidate) {
    if (!BeginPlot(v != nullptr && count > 0, s.mode)) return EndPlot(0, invalidate);
    // At most 1024 bins; zoom z shows only the first count / z of them.
    count = std::min(count, 1024);
    const int z = ValidZoom(s.zoom) ? s.zoom : SpectrumAutoZoom(gridNote);
    DrawZoomReadout(z, s.mode, false);
    CompositeCanvas& c = panel_.Composite();
    if (gridNote > 0 && s.harmonicsGrid) {
        HarmonicsGrid(gridNote, s.calibration, z, s.piano, s.inharmonicity, grid_);
        for (int k = 0; k < grid_.count; ++k) {
            const int x = kPlotLeft + grid_.x[k];
            c.Line(QPoint(x, 180), QPoint(x, 252), HarmonicsGridPen);
        }
    }
    // At zoom 1 every second bin takes one pixel; at higher zooms each bin takes z / 2 pixels, so
    // 1024 bins span 512 columns at every zoom.
    const int binStep = z == 1 ? 2 : 1;
    const int pixelStep = z == 1 ? 1 : z / 2;
    int i = 0, x = kPlotLeft;
    QPoint last(x, SpectrumY(v[0]));
    for (; i < count / z; i += binStep, x += pixelStep) {
        const QPoint next(x, SpectrumY(v[i]));
        if (i > 0) c.Line(last, next, TracePen);
        last = next;
    }
    // Plots the last loop point, which the previous segment's excluded end left out. At zoom 4
    // with 1024 bins the loop ends at i = 256, x = kPlotLeft + 512, so this runs from column
    // kPlotLeft + 510.
    if (i < count) c.Line(last, QPoint(x - 1, SpectrumY(v[i])), TracePen);
    return EndPlot(z, invalidate);
}

void PanelDisplay::DrawInharmonicityRow(bool visible, const PanelState& s, bool invalidate) {
    // Same rectangle as DrawNoteRangeBar, so each of the two wipes what the other drew.
    panel_.Composite().CopyFromBackground(kLowerRow);
    if (visible && IsAnalysing(s.mode)) {
        CompositeCanvas& c = panel_.Composite();
        c.Copy(panel_.Image(skin::kLabelInharmonics), QPoint(94, 262), QSize(90, 10));
        const bool shrink = InharmShrinkRect.contains(s.pointer) || s.shrinkPressed;
        const bool expand = InharmExpandRect.contains(s.pointer) || s.expandPressed;
        c.Copy(panel_.Image(shrink ? skin::kArrowLeftLit : skin::kArrowLeft), QPoint(183, 260),
               QSize(11, 12));
        c.Copy(panel_.Image(expand ? skin::kArrowRightLit : skin::kArrowRight), QPoint(194, 260),
               QSize(10, 12));
    }
    if (invalidate) panel_.Invalidate(kLowerRow);
}

void PanelDisplay::DrawNoteRangeBar(bool visible, TuneMode mode, int assignedNote, int& rangeLow,
                                    int& rangeHigh, bool invalidate) {
    CompositeCanvas& c = panel_.Composite();
    c.CopyFromBackground(kLowerRow);
    if (visible) c.FrameRect(PanelRect(102, 264, 569, 272), RangeBarOutlinePen.colour);
    auto fill = [&](int low, int high) {
        // low and high are white-key indices; the bar covers columns 102 + 9 * low through 109 + 9
        // * high.
        const QRect bar = PanelRect(102 + 9 * low, 264, 110 + 9 * high, 272);
        c.FillRect(bar, RangeBarFillColour);
        c.FrameRect(bar, RangeBarOutlinePen.colour);
    };
    if (mode == TuneMode::Chromatic) {
        const RangeMarkers m = RangeMarkerRects(rangeLow, rangeHigh);
        c.CopyBlackTransparent(panel_.Image(skin::kRangeMarker), m.lower.topLeft(), QSize(15, 9));
        c.CopyBlackTransparent(panel_.Image(skin::kRangeMarker), m.upper.topLeft(), QSize(15, 9));
        fill(rangeLow, rangeHigh);
    } else if (mode == TuneMode::Manual) {
        // Manual mode rewrites the caller's range as three white keys each side of the assigned
        // note, clamped to 0..51: note 60 (index 23) gives 20..26; a note outside 21..108 gives
        // 0..3.
        const int w = std::max(WhiteKeyIndex(assignedNote), 0);
        rangeLow = std::max(w - 3, 0);
        rangeHigh = std::min(w + 3, kWhiteKeyCount - 1);
        fill(rangeLow, rangeHigh);
    }
    if (invalidate) panel_.Invalidate(kLowerRow);
}

void PanelDisplay::DrawStave(int note, const PanelState& s, bool invalidate) {
    CompositeCanvas& c = panel_.Composite();
    // Rebuilt on white each time, since CombineAnd only darkens and clef, staff and octave mark
    // overlap here.
    c.FillRect(kStaveArea, qRgb(255, 255, 255));
    // clef_ carries over between calls; NextClef gets the previous clef with the note and the
    // bounds.
    clef_ = NextClef(clef_, note, s.clefBoundLow, s.clefBoundHigh);
    c.CombineAnd(panel_.Image(clef_ == Clef::Bass ? skin::kBassClef : skin::kTrebleClef),
                 QPoint(355, 55), QSize(38, 60));
    const StavePlacement p = PlaceOnStave(note, clef_, s.halfNoteStyle);
    c.CombineAnd(panel_.Image(StaffImage(p.staffImageIndex)), QPoint(387, 41), QSize(36, 88));
    if (p.octaveMarkImage != 0) {
        c.CombineAnd(panel_.Image(p.octaveMarkImage), QPoint(352, p.markAbove ? 37 : 114),
                     QSize(70, 14));
    }
    if (invalidate) panel_.Invalidate(kStaveArea);
}

void PanelDisplay::DrawKeyboard(int P, int Q, const PanelState& s, bool invalidate) {
    CompositeCanvas& c = panel_.Composite();
    // The plain keyboard image wipes every overlay from the previous call.
    c.Copy(panel_.Image(skin::kKeyboard), QPoint(kKeyboardX, kKeyboardY), QSize(467, 25));
    const bool chromatic = s.mode == TuneMode::Chromatic;
    // Later rules override earlier ones: outside Chromatic a key under the pointer is shaded, with
    // a dot if it is P; otherwise P gets a dot, shaded too in Chromatic, and Q a dot in Chromatic;
    // in Manual Q ends shaded, dotted when it equals P.
    for (int k = 21; k <= 108; ++k) {
        int mark = -1;
        const KeyRectPair r = KeyRects(k);
        if (!chromatic && (r.upper.contains(s.pointer) || r.lower.contains(s.pointer))) {
            mark = static_cast<int>(k == P ? KeyMark::ShadedDot : KeyMark::Shaded);
        } else if (k == P) {
            mark = static_cast<int>(chromatic ? KeyMark::ShadedDot : KeyMark::Dot);
        } else if (k == Q && chromatic) {
            mark = static_cast<int>(KeyMark::Dot);
        }
        if (k == Q && s.mode == TuneMode::Manual) {
            mark = static_cast<int>(Q != P ? KeyMark::Shaded : KeyMark::ShadedDot);
        }
        if (mark >= 0) {
            c.Copy(panel_.Image(KeyOverlayImage(k, static_cast<KeyMark>(mark))),
                   QPoint(KeyOverlayX(k), kKeyboardY), QSize(8, 22));
        }
    }
    if (invalidate) panel_.Invalidate(kKeyboardRedraw);
}

}  // namespace svt
