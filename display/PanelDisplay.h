// The moving parts of the panel, drawn into the skin panel's composite: the
// gauge (lamps and needle), the note panel (glyph, accidental, octave digit,
// frequencies), the header readouts, the signal view, the lower row (range
// bar or inharmonicity arrows), the stave and the keyboard.
//
// Each draw operation clears or overwrites its own area and, when asked,
// invalidates it. Window thread only.
#pragma once

#include <QPoint>

#include "display/SessionTypes.h"
#include "display/SignalLayout.h"
#include "display/StaveLayout.h"

namespace svt {

class SkinPanel;
struct CellRow;

// The session values the signal view, the lower row and the keyboard read.
struct PanelState {
    TuneMode mode = TuneMode::Off;
    bool piano = false;
    int zoom = 0;                // 0 automatic, else 1..64
    double calibration = 0.0;    // semitones
    double inharmonicity = 0.0;  // the piano coefficient the session uses
    bool harmonicsGrid = false;
    HalfNoteStyle halfNoteStyle = HalfNoteStyle::Auto;
    int clefBoundLow = 7, clefBoundHigh = 39;  // white keys
    QPoint pointer{-1, -1};                    // last pointer position over the panel
    bool shrinkPressed = false, expandPressed = false;
};

class PanelDisplay {
  public:
    explicit PanelDisplay(SkinPanel& panel);

    void DrawLamps(bool flat, bool inTune, bool sharp, bool invalidate);
    // The needle at a deviation in semitones, black while a pitch is shown
    // (live), light grey otherwise, over a freshly cleared gauge face.
    void DrawNeedle(double deviation, bool live, bool invalidate);

    void DrawNoteGlyph(int note, bool dimmed, HalfNoteStyle style);
    void DrawAccidental(int note, bool dimmed, HalfNoteStyle style);
    void DrawOctaveDigit(int note);
    void DrawNotePanelFrequencies(int note, double calibration, bool invalidate);
    void DrawHeaderFrequency(double frequency, TuneMode mode, bool invalidate);
    void DrawLevel(double level, bool invalidate);

    // Signal view; each returns the zoom factor used (the automatic choice
    // when the zoom setting is 0), or 0 when nothing was drawn.
    int DrawWaveform(const double* samples, int count, const PanelState& s, bool invalidate);
    int DrawSpectrum(const double* spectrum, int count, int gridNote, const PanelState& s,
                     bool invalidate);
    void DrawZoomReadout(int factor, TuneMode mode, bool invalidate);

    void DrawInharmonicityRow(bool visible, const PanelState& s, bool invalidate);
    // The range bar. In Manual mode it re-derives the search window from
    // the assigned note and writes it to `rangeLow`/`rangeHigh`.
    void DrawNoteRangeBar(bool visible, TuneMode mode, int assignedNote, int& rangeLow,
                          int& rangeHigh, bool invalidate);

    void DrawStave(int note, const PanelState& s, bool invalidate);
    void DrawKeyboard(int displayedNote, int detectedNote, const PanelState& s, bool invalidate);

    Clef CurrentClef() const { return clef_; }

  private:
    void DrawCells(const CellRow& row);
    // Clears the plot; false (after an empty zoom readout) when nothing is drawn.
    bool BeginPlot(bool hasData, TuneMode mode);
    int EndPlot(int zoom, bool invalidate);

    SkinPanel& panel_;
    Clef clef_ = Clef::Treble;
    GridOffsets grid_;  // the harmonics grid's offsets, kept here so no drawing allocates
};

}  // namespace svt
