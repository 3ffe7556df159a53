/*
 * Draws the plain panel image for one language. DrawPanelBase makes a panel-sized image, opens one
 * QPainter on it and calls the area routines in a fixed order, so later areas paint over earlier
 * ones. Metal and frame go first as the ground. Each area then adds recesses, windows, captions,
 * labels and ticks from the PanelText strings and the geo rectangles. The painter is the only
 * shared state, and routines that change pen, brush, clip or render hints wrap those changes in
 * save/restore so the next area starts unaffected.
 */
#include "PanelBase.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <vector>

#include "Common.h"
#include "PanelDraw.h"
#include "PanelGauge.h"
#include "PanelGeometry.h"

namespace skingen {

namespace {

const QColor kCaption(168, 174, 182);

// A panel screw at c: a translucent dark disc offset down and right as its shadow, then a head lit
// from the upper left by the radial gradient, then one slanted slot line.
void Screw(QPainter& p, QPointF c) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawEllipse(c + QPointF(0.4, 0.8), 3.6, 3.6);
    QRadialGradient g(c - QPointF(1, 1), 4.5);
    g.setColorAt(0, QColor(200, 204, 210));
    g.setColorAt(1, QColor(70, 72, 78));
    p.setBrush(g);
    p.drawEllipse(c, 3.4, 3.4);
    p.setPen(QPen(QColor(30, 30, 34), 1));
    p.drawLine(c + QPointF(-2.2, 1.3), c + QPointF(2.2, -1.3));
    p.restore();
}

// A small section caption.
void Caption(QPainter& p, const QRectF& box, const QString& text, Lang lang) {
    DrawLabel(p, box, text, lang, 7, Qt::AlignCenter, kCaption);
}

// Brushed metal over the whole panel, then a vertical gradient that brightens the top and shades
// the bottom, then a one-pixel bevel: light top and left edges, near-black bottom and right edges.
// Antialiasing is off for the bevel so each edge stays exactly one pixel wide.
void MetalAndFrame(QPainter& p) {
    const QRect all(0, 0, geo::kPanelW, geo::kPanelH);
    FillBrushedMetal(p, all, pal::kMetalDark, 130);
    // Light falls from above: a soft sheen at the top, shade at the bottom.
    QLinearGradient sheen(0, 0, 0, geo::kPanelH);
    sheen.setColorAt(0, QColor(255, 255, 255, 26));
    sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(all, sheen);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(120, 124, 132));
    p.drawLine(0, 0, geo::kPanelW - 1, 0);
    p.drawLine(0, 0, 0, geo::kPanelH - 1);
    p.setPen(QColor(8, 8, 10));
    p.drawLine(0, geo::kPanelH - 1, geo::kPanelW - 1, geo::kPanelH - 1);
    p.drawLine(geo::kPanelW - 1, 0, geo::kPanelW - 1, geo::kPanelH - 1);
    p.restore();
    Screw(p, {7, 7});
    Screw(p, {667, 7});
    Screw(p, {7, 299});
    Screw(p, {667, 299});
}

// Korean uses the Hangul face one pixel larger and no added spacing; English gets absolute letter
// spacing of 2.2 pixels for the title and 1.5 for the subtitle. The Korean subtitle is also bold.
void Title(QPainter& p, const PanelText& t) {
    const bool ko = t.lang == Lang::Ko;
    QFont big = SkinFont(ko ? kHangul : kSans, ko ? 15 : 14, QFont::Bold);
    if (!ko) big.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
    DrawEngraved(p, QRectF(16, 7, 110, 18), Qt::AlignLeft | Qt::AlignVCenter, t.title, big,
                 QColor(232, 234, 238));
    QFont small = SkinFont(ko ? kHangul : kSans, ko ? 11 : 10, ko ? QFont::Bold : QFont::Normal);
    if (!ko) small.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    DrawEngraved(p, QRectF(16, 25, 110, 13), Qt::AlignLeft | Qt::AlignVCenter, t.subtitle, small,
                 QColor(255, 140, 52));
    // The model line, small, at the top right.
    DrawLabel(p, QRectF(430, 9, 228, 10), t.modelLine, t.lang, 7, Qt::AlignRight | Qt::AlignVCenter,
              kCaption);
}

void ModeArea(QPainter& p, const PanelText& t) {
    Caption(p, QRectF(10, 45, 48, 10), t.mode, t.lang);
    // Each word inside its pointer rectangle, right of the detent tick.
    const QString labels[4] = {t.manual, t.chromatic, t.off, t.sound};
    std::vector<RowLabel> row;
    for (int i = 0; i < 4; ++i)
        row.push_back({QRectF(geo::kModeLabels[i]).adjusted(3, 0, 0, 0), labels[i],
                       Qt::AlignLeft | Qt::AlignVCenter});
    DrawLabelRow(p, row, t.lang, 9, pal::kEngrave);
}

void GaugeArea(QPainter& p, const PanelText& t) {
    DrawRecess(p, QRectF(geo::kGaugeFace).adjusted(0, 0, 1, 1), 3, 2);
    DrawGaugeFace(p);
    // Lamp captions above the lamps, one size, with air between them.
    const double centres[3] = {182, 218, 253.5};
    const QString words[3] = {t.flat, t.inTune, t.sharp};
    std::vector<RowLabel> row;
    for (int i = 0; i < 3; ++i) row.push_back({QRectF(centres[i] - 16, 18, 32, 12), words[i]});
    DrawLabelRow(p, row, t.lang, 7, kCaption);
}

void NotePanelArea(QPainter& p) {
    // QRect's right and bottom edges are inclusive, so the +1 adjustment makes the float rect
    // cover the last row and column as well.
    const QRectF panel = QRectF(geo::kNotePanel).adjusted(0, 0, 1, 1);
    DrawRecess(p, panel, 3, 2);
    p.fillRect(panel, pal::kNotePanel);
    // Only the margin outside the stave area, which is repainted white.
    DrawInnerShadow(p, panel, 3, 70);
    // A hairline between the stave and the note readout.
    p.fillRect(QRectF(426, 40, 1, 85), QColor(206, 210, 214));
}

void CalibrationArea(QPainter& p, const PanelText& t) {
    Caption(p, QRectF(518, 29, 76, 10), t.calibration, t.lang);
    const QRectF win = QRectF(geo::kCalibWindow).adjusted(0, 0, 1, 1);
    DrawRecess(p, win, 2, 1.5);
    p.fillRect(win, pal::kLedWindow);
    DrawLabel(p, QRectF(529, 60, 48, 9), t.cents, t.lang, 7, Qt::AlignCenter, kCaption);
}

void HalfNoteArea(QPainter& p, const PanelText& t) {
    DrawLabel(p, QRectF(geo::kHalfNoteLabels[0]).adjusted(-4, 0, 5, 1), t.halfAutoLabel, t.lang, 8,
              Qt::AlignCenter, pal::kEngrave);
    DrawSharpSign(p, QRectF(566.5, 86.5, 7, 10), pal::kEngrave);
    DrawFlatSign(p, QRectF(530.5, 85.5, 6, 11), pal::kEngrave);
    Caption(p, QRectF(515, 121, 76, 10), t.halfNote, t.lang);
}

// A small dot on the panel at `radius` from a knob's centre towards a label.
void KnobTick(QPainter& p, QPointF centre, const QRect& label, double radius) {
    // The direction from the knob centre to the centre of the label box is normalised by its
    // length and scaled to radius, so the dot lands radius pixels out along that line, whatever
    // the distance to the label.
    const QPointF d = QRectF(label).adjusted(0, 0, 1, 1).center() - centre;
    const QPointF at = centre + d / std::hypot(d.x(), d.y()) * radius;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 218, 222));
    p.drawEllipse(at, 0.75, 0.75);
    p.restore();
}

void ZoomArea(QPainter& p, const PanelText& t) {
    const QString labels[8] = {t.zoomAuto, "1", "2", "4", "8", "16", "32", "64"};
    // The knob image is language-neutral: keep the words out of it.
    p.save();
    // The clip is the whole panel minus the knob rectangle, so even an overlong label can't paint
    // into the knob image.
    p.setClipRegion(QRegion(0, 0, geo::kPanelW, geo::kPanelH) - QRegion(geo::kZoomKnob.Rect()));
    // Each word sits inside its pointer rectangle but clear of the knob.
    const QRectF boxes[8] = {{7, 230, 19, 9},  {18, 222, 8, 9},  {18, 214, 8, 9}, {24, 205, 11, 8},
                             {35, 205, 10, 8}, {45, 205, 11, 8}, {54, 214, 9, 9}, {54, 222, 11, 9}};
    const int align[8] = {Qt::AlignLeft,    Qt::AlignRight,   Qt::AlignRight, Qt::AlignHCenter,
                          Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft,  Qt::AlignLeft};
    std::vector<RowLabel> numbers;
    // Index 0 is skipped here: the seven numbers are always drawn with the English setting as one
    // row, while the automatic word at index 0 is drawn on its own in the panel's language.
    for (int k = 1; k < 8; ++k)
        numbers.push_back({boxes[k], labels[k], align[k] | Qt::AlignVCenter});
    DrawLabelRow(p, numbers, Lang::En, 8, pal::kEngrave, true, 5);
    DrawLabel(p, boxes[0], labels[0], t.lang, 8, align[0] | Qt::AlignVCenter, pal::kEngrave, true,
              6);
    p.restore();
    // All ticks share the knob centre (39.5, 226.5) and radius 11.2, one per zoom label.
    for (const QRect& label : geo::kZoomLabels) KnobTick(p, {39.5, 226.5}, label, 11.2);
    Caption(p, QRectF(20, 241, 40, 9), t.zoom, t.lang);
}

void InstrumentArea(QPainter& p, const PanelText& t) {
    // One size for the three words, each inside its pointer rectangle.
    const QString labels[3] = {t.general, t.guitar, t.piano};
    std::vector<RowLabel> row;
    for (int k = 0; k < 3; ++k) {
        row.push_back({QRectF(geo::kInstrumentLabels[k]), labels[k]});
        // The instrument ticks use the centre (38.5, 275.5) with the smaller radius 9.4.
        KnobTick(p, {38.5, 275.5}, geo::kInstrumentLabels[k], 9.4);
    }
    DrawLabelRow(p, row, t.lang, 8, pal::kEngrave);
    Caption(p, QRectF(2, 288, 74, 9), t.instrument, t.lang);
}

void ViewArea(QPainter& p, const PanelText& t) {
    Caption(p, QRectF(10, 152, 56, 10), t.view, t.lang);
}

void NoiseArea(QPainter& p, const PanelText& t) {
    Caption(p, QRectF(600, 68, 64, 10), t.noise, t.lang);
}

void InputArea(QPainter& p, const PanelText& t) {
    Caption(p, QRectF(606, 154, 56, 10), t.input, t.lang);
    // Scale beside the level slider: a tick every eight positions.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Positions 0 to 64 in steps of 8 give nine ticks, from row 259 up to row 195. Positions 0, 32
    // and 64 are major ticks, two pixels longer on each side of the slider (614 instead of 616 on
    // the left, 652 instead of 650 on the right).
    for (int pos = 0; pos <= 64; pos += 8) {
        const int y = 259 - pos;
        const bool major = pos % 32 == 0;
        p.setPen(pal::kEngraveDim);
        p.drawLine(major ? 614 : 616, y, 619, y);
        p.drawLine(647, y, major ? 652 : 650, y);
    }
    p.restore();
}

void SignalWindow(QPainter& p, const PanelText& t) {
    const QRectF win = QRectF(geo::kSignalWindow).adjusted(0, 0, 1, 1);
    DrawRecess(p, win, 3, 2);
    p.fillRect(win, pal::kSignalHeader);
    DrawInnerShadow(p, win, 3, 110);
    const QRectF plot = QRectF(geo::kPlot).adjusted(0, 0, 1, 1);
    p.fillRect(plot, pal::kSignalField);
    // A faint graticule: the zero line and eight divisions.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor grid(22, 46, 76);
    p.setPen(QPen(grid, 1, Qt::DotLine));
    // x = 82 + 64k for k from 1 to 7 gives seven dotted lines from x 146 to 530, which split the
    // plot into eight divisions.
    for (int k = 1; k < 8; ++k) {
        const int x = 82 + 64 * k;
        p.drawLine(x, 180, x, 250);
    }
    // The dotted lines at rows 197 and 233 lie 18 pixels either side of the solid zero line at row
    // 215.
    p.drawLine(83, 197, 593, 197);
    p.drawLine(83, 233, 593, 233);
    p.setPen(QPen(QColor(30, 60, 96), 1));
    p.drawLine(83, 215, 593, 215);
    p.restore();
    const QColor dim(120, 150, 172);
    // Both readout labels are right-aligned so their text ends against the values that follow
    // them.
    DrawLabel(p, QRectF(270, 167, 78, 12), t.signalFreq, t.lang, 8,
              Qt::AlignRight | Qt::AlignVCenter, dim, true, 6);
    DrawLabel(p, QRectF(440, 167, 56, 12), t.signalLevel, t.lang, 8,
              Qt::AlignRight | Qt::AlignVCenter, dim, true, 6);
}

}  // namespace

QImage DrawPanelBase(const PanelText& t) {
    QImage img = NewImage(geo::kPanelW, geo::kPanelH);
    QPainter p;
    BeginArt(p, img);
    // Order matters: the metal must come first because every later area paints over it.
    MetalAndFrame(p);
    Title(p, t);
    ModeArea(p, t);
    GaugeArea(p, t);
    NotePanelArea(p);
    CalibrationArea(p, t);
    HalfNoteArea(p, t);
    ZoomArea(p, t);
    InstrumentArea(p, t);
    ViewArea(p, t);
    NoiseArea(p, t);
    InputArea(p, t);
    SignalWindow(p, t);
    p.end();
    return img;
}

}  // namespace skingen
