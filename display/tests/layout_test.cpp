// Geometry of the gauge, readouts, signal view, stave and keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "display/GaugeLayout.h"
#include "display/KeyboardLayout.h"
#include "display/NoteNames.h"
#include "display/SignalLayout.h"
#include "display/StaveLayout.h"

namespace svt {
namespace {

// Letters count from A as 1 to G as 7, and the accidental reads 0 flat, 1 natural, 2 sharp. Auto
// spells Bb and Eb with flats and C# and G# with sharps. Notes off the 21..108 keyboard give 0 and
// 1.
TEST(NoteNames, LetterAndAccidentalPerStyle) {
    struct Case {
        int note;
        HalfNoteStyle style;
        int letter;
        int accidental;
    };
    const Case cases[] = {
        {69, HalfNoteStyle::Auto, 1, 1},         // A4
        {70, HalfNoteStyle::Auto, 2, 0},         // Bb4
        {70, HalfNoteStyle::SharpAlways, 1, 2},  // A#4
        {73, HalfNoteStyle::Auto, 3, 2},         // C#5
        {73, HalfNoteStyle::FlatAlways, 4, 0},   // Db5
        {75, HalfNoteStyle::Auto, 5, 0},         // Eb5
        {75, HalfNoteStyle::SharpAlways, 4, 2},  // D#5
        {78, HalfNoteStyle::FlatAlways, 7, 0},   // Gb5
        {80, HalfNoteStyle::FlatAlways, 1, 0},   // Ab5
        {80, HalfNoteStyle::Auto, 7, 2},         // G#5
        {108, HalfNoteStyle::Auto, 3, 1},        // C8
        {20, HalfNoteStyle::Auto, 0, 1},         // outside the keyboard
        {109, HalfNoteStyle::FlatAlways, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(LetterIndex(c.note, c.style), c.letter);
        EXPECT_EQ(AccidentalIndex(c.note, c.style), c.accidental);
    }
    // A style value outside the enumeration reads as Auto instead of leaving the table.
    EXPECT_EQ(LetterIndex(70, static_cast<HalfNoteStyle>(7)), 2);
}

// OctaveSlot gives the octave of keyboard notes (60 is 4, A0 is 0, C8 is 8) and 9 for notes
// outside 21..108.
TEST(NoteNames, OctaveSlot) {
    EXPECT_EQ(OctaveSlot(60), 4);
    EXPECT_EQ(OctaveSlot(21), 0);
    EXPECT_EQ(OctaveSlot(108), 8);
    EXPECT_EQ(OctaveSlot(11), 9);
    EXPECT_EQ(OctaveSlot(120), 9);
}

TEST(Gauge, NeedleEnds) {
    struct Case {
        double d;
        QPoint outer, inner;
    };
    // Zero deviation stands the needle upright at x 218. Deviations of 0.5 and -0.5 mirror each
    // other about that line: outer x 218 ± 50 and inner x 218 ± 12.
    const Case cases[] = {
        {0.0, {218, 65}, {218, 123}},  {0.5, {268, 86}, {230, 124}}, {-0.5, {168, 86}, {206, 124}},
        {0.55, {272, 90}, {231, 124}}, {0.1, {229, 66}, {220, 122}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const NeedleLine n = NeedleGeometry(c.d);
        EXPECT_EQ(n.outer, c.outer);
        EXPECT_EQ(n.inner, c.inner);
    }
}

// Image ids of the row's used cells, ignoring slots past `count`.
std::vector<int> Images(const CellRow& row) {
    std::vector<int> ids;
    for (int i = 0; i < row.count; ++i) ids.push_back(row.cells[i].image);
    return ids;
}
std::vector<int> Xs(const CellRow& row) {
    std::vector<int> xs;
    for (int i = 0; i < row.count; ++i) xs.push_back(row.cells[i].x);
    return xs;
}

TEST(Readouts, LevelCells) {
    // -37.40 dB: minus, blank, 3, 7, point, 4, 0, dB.
    EXPECT_EQ(Images(LevelReadoutCells(-37.40)),
              (std::vector<int>{346, 451, 338, 342, 345, 339, 335, 332}));
    EXPECT_EQ(Xs(LevelReadoutCells(-37.40)),
              (std::vector<int>{499, 507, 515, 523, 531, 535, 543, 551}));
    // -5.2 dB: minus, blank, blank, 5, point, 2, 0, dB.
    EXPECT_EQ(Images(LevelReadoutCells(-5.2)),
              (std::vector<int>{346, 451, 451, 340, 345, 337, 335, 332}));
    EXPECT_EQ(Images(LevelReadoutCells(-123.456))[1], 336);  // hundreds digit 1
    // Zero, minus infinity and NaN produce no cells at all.
    EXPECT_EQ(LevelReadoutCells(0.0).count, 0);
    EXPECT_EQ(LevelReadoutCells(-std::numeric_limits<double>::infinity()).count, 0);
    EXPECT_EQ(LevelReadoutCells(std::nan("")).count, 0);
}

TEST(Readouts, HeaderFrequencyCells) {
    // Same eight-cell layout as the level readout, with 333 in the last cell where the level has
    // 332.
    EXPECT_EQ(Images(HeaderFrequencyCells(440.0, TuneMode::Chromatic)),
              (std::vector<int>{451, 339, 339, 335, 345, 335, 335, 333}));
    EXPECT_EQ(Images(HeaderFrequencyCells(1046.502, TuneMode::Manual)),
              (std::vector<int>{336, 335, 339, 341, 345, 340, 335, 333}));
    // A zero frequency in Chromatic mode fills the digit cells with 346, the minus image. In Sound
    // mode it yields no cells, while Off with 440 Hz still gives eight.
    EXPECT_EQ(Images(HeaderFrequencyCells(0.0, TuneMode::Chromatic)),
              (std::vector<int>{451, 451, 346, 346, 451, 346, 346, 333}));
    EXPECT_EQ(HeaderFrequencyCells(0.0, TuneMode::Sound).count, 0);
    EXPECT_EQ(HeaderFrequencyCells(440.0, TuneMode::Off).count, 8);
}

TEST(Readouts, NotePanel) {
    // A4 at standard pitch: grey 440.00.
    EXPECT_EQ(Images(ReferenceFrequencyCells(0.0)),
              (std::vector<int>{486, 478, 478, 474, 484, 474, 474, 485}));
    // Calibration -75 cents: A4 = 421.35 Hz.
    EXPECT_EQ(Images(ReferenceFrequencyCells(-0.75)),
              (std::vector<int>{486, 478, 476, 475, 484, 477, 479, 485}));
    // A0 = 27.50 Hz: blanks for the thousands and hundreds.
    EXPECT_EQ(Images(BaseFrequencyCells(21, 0.0)),
              (std::vector<int>{446, 446, 358, 363, 366, 361, 356, 367}));
    // C8 = 4186.01 Hz.
    EXPECT_EQ(Images(BaseFrequencyCells(108, 0.0)),
              (std::vector<int>{360, 357, 364, 362, 366, 356, 357, 367}));
}

TEST(Readouts, Zoom) {
    // Zoom 4 puts its single digit in the third cell with a blank after it; 32 fills both digit
    // cells; Off hides the readout.
    EXPECT_EQ(Images(ZoomReadoutCells(4, TuneMode::Chromatic)),
              (std::vector<int>{452, 453, 339, 451}));
    EXPECT_EQ(Images(ZoomReadoutCells(32, TuneMode::Manual)),
              (std::vector<int>{452, 453, 338, 337}));
    EXPECT_EQ(ZoomReadoutCells(1, TuneMode::Off).count, 0);
}

TEST(SignalView, WaveformZoomAndRows) {
    // Auto zoom falls as the amplitude grows: silence gets the maximum 64, 0.3 gets 2 and 0.5 gets
    // 1.
    EXPECT_EQ(WaveformAutoZoom(0.0), 64);
    EXPECT_EQ(WaveformAutoZoom(0.3), 2);
    EXPECT_EQ(WaveformAutoZoom(0.5), 1);
    // Row 215 is the centre. At zoom 1, an amplitude of 0.5 moves 20 rows down, and rows clamp to
    // 180..251.
    EXPECT_EQ(WaveformY(0.0, 64), 215);
    EXPECT_EQ(WaveformY(0.5, 1), 235);
    EXPECT_EQ(WaveformY(0.9, 64), 251);   // cut at the bottom
    EXPECT_EQ(WaveformY(-0.9, 64), 180);  // large negative excursions stay on top
    EXPECT_EQ(WaveformY(-100.0, 64), 180);
}

TEST(SignalView, SpectrumRows) {
    // An input of 0 maps to row 190, and inputs of 2.1 or more clamp at the top row 180. -12.3,
    // minus infinity and NaN all sit on the bottom row 251.
    EXPECT_EQ(SpectrumY(0.0), 190);
    EXPECT_EQ(SpectrumY(2.1), 180);
    EXPECT_EQ(SpectrumY(3.0), 180);
    EXPECT_EQ(SpectrumY(-12.3), 251);
    EXPECT_EQ(SpectrumY(-std::numeric_limits<double>::infinity()), 251);
    EXPECT_EQ(SpectrumY(std::nan("")), 251);
    // Auto zoom drops in steps: 35 gives 8, 47 gives 4, 48 already gives 2 and 60 gives 1.
    EXPECT_EQ(SpectrumAutoZoom(35), 8);
    EXPECT_EQ(SpectrumAutoZoom(47), 4);
    EXPECT_EQ(SpectrumAutoZoom(48), 2);
    EXPECT_EQ(SpectrumAutoZoom(60), 1);
}

TEST(SignalView, HarmonicsGridOffsets) {
    struct Case {
        int note;
        int zoom;
        bool piano;
        double k;
        std::vector<int> first;
        int count;
    };
    // A4 at zoom 1 spaces harmonics about 41 pixels apart. With the piano constant the gaps widen
    // (41, 42, 43, 45 ...), so only 10 fit. A count of -1 skips the count check.
    const Case cases[] = {
        {69, 1, false, 0.0, {41, 82, 123, 164, 205, 246, 287, 327, 368, 409, 450, 491}, 12},
        {69, 1, true, 0.0025, {41, 83, 126, 171, 218, 268, 322, 380, 443, 511}, 10},
        {48, 2, false, 0.0, {25, 49, 73, 98, 122}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        GridOffsets g;
        HarmonicsGrid(c.note, 0.0, c.zoom, c.piano, c.k, g);
        if (c.count >= 0) {
            EXPECT_EQ(g.count, c.count);
        }
        ASSERT_GE(g.count, static_cast<int>(c.first.size()));
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(g.x[i], c.first[i]) << i;
    }
    GridOffsets none;
    // Note 0 yields no grid lines.
    HarmonicsGrid(0, 0.0, 1, false, 0.0, none);
    EXPECT_EQ(none.count, 0);
}

TEST(Stave, ClefHysteresis) {
    // Boundaries C3 (white key 16, note 48) and G3 (white key 20, note 55).
    Clef clef = Clef::Treble;
    const struct {
        int note;
        Clef expect;
    } steps[] = {
        {54, Clef::Treble}, {48, Clef::Treble}, {47, Clef::Bass},   {54, Clef::Bass},
        {48, Clef::Bass},   {55, Clef::Treble}, {50, Clef::Treble},
    };
    // Treble holds at 48, the low bound's own note, and drops to bass only at 47. Bass then holds
    // through 54 and returns to treble at 55.
    for (const auto& s : steps) {
        clef = NextClef(clef, s.note, 16, 20);
        EXPECT_EQ(clef, s.expect) << s.note;
    }
}

TEST(Stave, PlacementAndOctaveMarks) {
    struct Case {
        int note;
        Clef clef;
        HalfNoteStyle style;
        int index;
        int mark;
    };
    // Treble 108 is above 96, so it drops two octaves to 84, giving 37 - 21 + 1 = 17 with 387.
    // Bass 21 rises two octaves to 45, giving 14 - 9 + 1 = 6 with 388. Treble 30 and bass 100 lie
    // more than 24 outside their windows, so both are empty.
    const Case cases[] = {
        {69, Clef::Treble, HalfNoteStyle::Auto, 8, 0},
        {72, Clef::Treble, HalfNoteStyle::Auto, 10, 0},
        {85, Clef::Treble, HalfNoteStyle::Auto, 44, 389},
        {85, Clef::Treble, HalfNoteStyle::FlatAlways, 28, 389},
        {108, Clef::Treble, HalfNoteStyle::Auto, 17, 387},
        {96, Clef::Treble, HalfNoteStyle::Auto, 17, 389},
        {84, Clef::Treble, HalfNoteStyle::Auto, 17, 0},
        {21, Clef::Bass, HalfNoteStyle::Auto, 6, 388},
        {22, Clef::Bass, HalfNoteStyle::Auto, 24, 388},
        {64, Clef::Bass, HalfNoteStyle::Auto, 17, 0},
        {65, Clef::Bass, HalfNoteStyle::Auto, 11, 389},
        {76, Clef::Bass, HalfNoteStyle::Auto, 17, 389},
        {77, Clef::Bass, HalfNoteStyle::Auto, 11, 387},
        {63, Clef::Bass, HalfNoteStyle::SharpAlways, 50, 0},
        {63, Clef::Bass, HalfNoteStyle::FlatAlways, 34, 0},
        {30, Clef::Treble, HalfNoteStyle::Auto, 0, 0},  // outside the treble columns
        {100, Clef::Bass, HalfNoteStyle::Auto, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const StavePlacement p = PlaceOnStave(c.note, c.clef, c.style);
        EXPECT_EQ(p.staffImageIndex, c.index);
        EXPECT_EQ(p.octaveMarkImage, c.mark);
    }
    // Index 0 and the edges of each band: naturals 1..17 start at 427, flats from 18 start at 393,
    // and sharps end at 51 with 426.
    EXPECT_EQ(StaffImage(0), 449);
    EXPECT_EQ(StaffImage(1), 427);
    EXPECT_EQ(StaffImage(17), 443);
    EXPECT_EQ(StaffImage(18), 393);
    EXPECT_EQ(StaffImage(51), 426);
}

TEST(Keyboard, WhiteKeysAndTypes) {
    // White keys count from A0 as 0; black key 22 takes the index of the white key below, and
    // notes under the keyboard give -1.
    EXPECT_EQ(WhiteKeyIndex(21), 0);
    EXPECT_EQ(WhiteKeyIndex(22), 0);
    EXPECT_EQ(WhiteKeyIndex(23), 1);
    EXPECT_EQ(WhiteKeyIndex(60), 23);
    EXPECT_EQ(WhiteKeyIndex(108), 51);
    EXPECT_EQ(WhiteKeyIndex(20), -1);
    // WhiteKeyNote inverts WhiteKeyIndex on all 52 white keys.
    for (int w = 0; w < 52; ++w) EXPECT_EQ(WhiteKeyIndex(WhiteKeyNote(w)), w);
    EXPECT_EQ(WhiteKeyNote(16), 48);
    EXPECT_EQ(WhiteKeyNote(20), 55);
    EXPECT_EQ(KeyType(21), 1);
    EXPECT_EQ(KeyType(33), 2);
    EXPECT_EQ(KeyType(22), 0);
    EXPECT_EQ(KeyType(23), 3);
    EXPECT_EQ(KeyType(108), 4);
    EXPECT_EQ(KeyOverlayImage(22, KeyMark::ShadedDot), 319);
    EXPECT_EQ(KeyOverlayImage(108, KeyMark::Dot), 456);
    // A key's overlay x is the left edge of its key rectangle: 107 for note 22 and 561 for 108.
    EXPECT_EQ(KeyOverlayX(22), 107);
    EXPECT_EQ(KeyOverlayX(108), 561);
}

TEST(Keyboard, KeyRectsAndHits) {
    struct Case {
        int note;
        QRect upper, lower;
    };
    // Black keys and C8 have one rectangle (upper equals lower). A0 and B0 have a narrow upper
    // part and a wider lower one, which leaves column 110 between their lower parts.
    const Case cases[] = {
        {21, PanelRect(102, 274, 106, 284), PanelRect(102, 285, 109, 295)},
        {22, PanelRect(107, 274, 112, 284), PanelRect(107, 274, 112, 284)},
        {23, PanelRect(113, 274, 118, 284), PanelRect(111, 285, 118, 295)},
        {108, PanelRect(561, 274, 568, 295), PanelRect(561, 274, 568, 295)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(KeyRects(c.note).upper, c.upper);
        EXPECT_EQ(KeyRects(c.note).lower, c.lower);
    }
    EXPECT_EQ(KeyAt(QPoint(110, 290)), 0);  // the gap column between A0 and B0
    EXPECT_EQ(KeyAt(QPoint(104, 290)), 21);
    EXPECT_EQ(KeyAt(QPoint(108, 280)), 22);
    EXPECT_EQ(KeyAt(QPoint(565, 294)), 108);
    // KeyAt returns 0 where no key is hit, as here just past C8's right edge at 568.
    EXPECT_EQ(KeyAt(QPoint(569, 280)), 0);
    // Every note is hit at the centre of its lower rectangle, and only it.
    for (int n = 21; n <= 108; ++n) EXPECT_EQ(KeyAt(KeyRects(n).lower.center()), n) << n;
}

TEST(Keyboard, RangeMarkers) {
    // The upper marker of a one-key range sits 7 pixels right of the lower one, so the two
    // overlap.
    const RangeMarkers m = RangeMarkerRects(23, 23);
    EXPECT_EQ(m.lower, PanelRect(302, 255, 316, 264));
    EXPECT_EQ(m.upper, PanelRect(309, 255, 323, 264));
    // The filled bar of a one-key range runs from the lower marker's right - 7
    // to the upper marker's left + 8: x 309 to 317.
    EXPECT_EQ(m.lower.right() + 1 - 7, 309);
    EXPECT_EQ(m.upper.left() + 8, 317);
}

}  // namespace
}  // namespace svt
