/*
 * Renders every state image of the panel's controls and hands each one to SkinWriter::Put under a
 * skin id; the per-language images are also keyed by the PanelText language. Every function
 * follows one pattern: crop the control's place from `base` with Under, open a painter with
 * BeginArt, draw with the PanelDraw primitives, call end(), then store the image. Several
 * functions store state n at a base id plus n, so those skin ids must be consecutive. Knob
 * pointers are aimed by AngleTo at label rectangles from geo, so moving a label in the geometry
 * turns the pointer with it.
 */
#include "PanelControls.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>

#include "Common.h"
#include "PanelDraw.h"
#include "PanelGeometry.h"

namespace skingen {

namespace {

using geo::Place;

// A new control image: the plain panel under `place`.
QImage Under(const QImage& base, const Place& place) {
    // Crop converts the copy to RGB32, so every control image starts opaque and drops any alpha
    // the base had.
    return Crop(base, place.Rect());
}

// Angle (clockwise from up) from `centre` towards the middle of `label`.
double AngleTo(QPointF centre, const QRect& label) {
    // Positive x of `d` is right and positive y is down. So atan2(d.x, -d.y) gives 0 for a label
    // straight above, pi/2 to the right, pi below and -pi/2 on the left, which is the convention
    // DrawKnob expects. Widening the rect by one pixel moves its middle half a pixel right and
    // down.
    const QPointF d = QRectF(label).adjusted(0, 0, 1, 1).center() - centre;
    return std::atan2(d.x(), -d.y());
}

// LED colours for the labelled lamps; the three big tuning lamps use the pal colours instead.
const QColor kLedGreen(90, 235, 110);
const QColor kLedAmber(255, 184, 48);
const QColor kLedRed(240, 56, 44);

// A small status LED with a word beside it (view, input and capture lamps).
QImage LampLabel(const QImage& base, const Place& place, QColor led, bool on, const QString& word,
                 Lang lang, double ledX, int textRight) {
    QImage img = Under(base, place);
    QPainter p;
    BeginArt(p, img);
    // Height comes from `place.copy`, so the LED sits on the vertical middle of the copied strip.
    const double h = place.copy.height();
    DrawLamp(p, {ledX, h / 2}, 2.7, led, on);
    // The text starts 6 px right of the LED centre and ends at `textRight`. With ledX 7 and
    // textRight 51 the box runs from x 13 to 51, 38 px wide, and DrawLabel narrows or shrinks the
    // word to fit it.
    const QRectF box(ledX + 6, 0, textRight - ledX - 6, h);
    // Lit words are near white and unlit ones take the dim engraving colour, so the word shows the
    // state as well as the LED.
    DrawLabel(p, box, word, lang, 9, Qt::AlignLeft | Qt::AlignVCenter,
              on ? QColor(240, 242, 244) : pal::kEngraveDim);
    p.end();
    return img;
}

}  // namespace

// One image per lever position; only the cap moves, 10 px down per step, while the slot and ticks
// stay put.
void DrawLeverImages(SkinWriter& out, const QImage& base) {
    // The handle from the top position down: Manual, Chromatic, Off, Sound.
    const int ids[4] = {skin::kLeverManual, skin::kLeverChromatic, skin::kLeverOff,
                        skin::kLeverSound};
    for (int i = 0; i < 4; ++i) {
        QImage img = Under(base, geo::kLever);
        QPainter p;
        BeginArt(p, img);
        // The slot the handle rides in, with a detent tick at every label.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(6, 6, 8));
        // The slot is 7 px wide from y 2.5 to 67.5; the lowest cap (i = 3) ends at y 67, inside
        // it.
        p.drawRoundedRect(QRectF(8.5, 2.5, 7, 65), 3, 3);
        p.setBrush(QColor(80, 84, 90));
        // A lighter lip at the slot's lower end.
        p.drawRect(QRectF(9.5, 66.5, 5, 0.8));
        // Ticks to the right of the slot at 11, 21.5, 32 and 42, one per position.
        for (double y : {11.0, 21.5, 32.0, 42.0}) {
            p.setBrush(QColor(200, 204, 210));
            p.drawRect(QRectF(21.5, y - 0.5, 2.5, 1));
        }
        // The handle: an anodised cap with grip ridges and an index line
        // that points at the label of its position.
        const QRectF cap(3, 2 + 10 * i, 18, 35);
        // The cap top is 2 + 10 i, from 2 for Manual to 32 for Sound. Its shadow is drawn first,
        // shifted 0.5 right and 1.5 down, so the cap covers all of it except the lower edge.
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRoundedRect(cap.translated(0.5, 1.5), 3, 3);
        // The horizontal gradient is lightest a quarter of the way in, which gives the cap its
        // rounded look.
        QLinearGradient g(cap.topLeft(), cap.topRight());
        g.setColorAt(0, QColor(120, 124, 130));
        g.setColorAt(0.25, QColor(196, 200, 206));
        g.setColorAt(0.55, QColor(142, 146, 152));
        g.setColorAt(1, QColor(70, 73, 78));
        p.setPen(QPen(QColor(20, 20, 22), 0.8));
        p.setBrush(g);
        p.drawRoundedRect(cap, 3, 3);
        p.setPen(QPen(QColor(40, 42, 46, 200), 1));
        for (int k = 0; k < 6; ++k) {
            const double y = cap.top() + 16.5 + 2.6 * k;
            p.drawLine(QPointF(cap.left() + 3, y), QPointF(cap.right() - 3, y));
        }
        p.setPen(QPen(QColor(255, 255, 255, 90), 0.8));
        for (int k = 0; k < 6; ++k) {
            const double y = cap.top() + 17.4 + 2.6 * k;
            p.drawLine(QPointF(cap.left() + 3, y), QPointF(cap.right() - 3, y));
        }
        // The index line sits 9.5 px below the cap top: at 11.5, 21.5, 31.5 and 41.5 for the four
        // positions, level with the ticks at 11 to 42.
        const double iy = cap.top() + 9.5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 132, 40));
        p.drawRect(QRectF(cap.left() + 1.5, iy - 1, cap.width() - 3, 2));
        p.end();
        // ids[i] pairs each cap offset with its position's skin id.
        out.Put(ids[i], img);
    }
}

void DrawLampImages(SkinWriter& out, const QImage& base) {
    struct Lamp {
        const Place& place;
        QColor color;
        int offId;
    };
    // Each lamp's on image is stored at offId + 1, so the on id must directly follow the off id.
    const Lamp lamps[] = {{geo::kLampFlat, pal::kLampRed, skin::kFlatLampOff},
                          {geo::kLampTune, pal::kLampGreen, skin::kInTuneLampOff},
                          {geo::kLampSharp, pal::kLampRed, skin::kSharpLampOff}};
    for (const Lamp& l : lamps) {
        for (int on = 0; on < 2; ++on) {
            QImage img = Under(base, l.place);
            QPainter p;
            BeginArt(p, img);
            // The centre comes from the place's size, which is the middle of the cropped image.
            const QPointF c(l.place.size.width() / 2.0, l.place.size.height() / 2.0);
            if (on) {
                // A radial gradient pads before its first stop, so alpha 150 fills out to 0.55 x
                // 6.5 = 3.6 px and fades to 0 at 6.5 px. The lamp drawn next covers everything out
                // to its bezel at 4.4 + 1.4 = 5.8 px, leaving a glow ring 0.7 px wide.
                QRadialGradient halo(c, 6.5);
                QColor a = l.color;
                a.setAlpha(150);
                halo.setColorAt(0.55, a);
                a.setAlpha(0);
                halo.setColorAt(1, a);
                p.setPen(Qt::NoPen);
                p.setBrush(halo);
                p.drawEllipse(c, 6.5, 6.5);
            }
            // Drawn after the halo, so the glass and bezel sit on top of it.
            DrawLamp(p, c, 4.4, l.color, on);
            p.end();
            out.Put(l.offId + on, img);
        }
    }
}

void DrawCalibrationImages(SkinWriter& out, const QImage& base) {
    // Digits and signs sit on the flat LED window, so one cell serves all.
    const QImage cell = Under(base, geo::kCalibSign);
    for (int d = 0; d <= 9; ++d) {
        QImage img = cell;
        DrawPixelLedDigit(img, {2, 1}, d, pal::kLedOn, pal::kLedOff, 6, 9);
        // Digit d goes to kCalibDigit0 + d, so the ten ids must be consecutive.
        out.Put(skin::kCalibDigit0 + d, img);
    }
    // Plus is drawn first, then minus; the bool passed picks the sign.
    for (int plus = 1; plus >= 0; --plus) {
        QImage img = cell;
        DrawPixelLedSign(img, {2, 1}, plus, pal::kLedOn, pal::kLedOff, 6, 9);
        out.Put(plus ? skin::kCalibPlus : skin::kCalibMinus, img);
    }
    // Up/down buttons: released, up pressed, down pressed.
    for (int state = 0; state < 3; ++state) {
        // State 0 is released, 1 has the upper button pressed and 2 the lower; each is stored at
        // kCalibReleased + state.
        QImage img = Under(base, geo::kCalibButtons);
        QPainter p;
        BeginArt(p, img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(6, 6, 8));
        // A black backing 12 x 21 px from y 1.5 sits behind both buttons.
        p.drawRoundedRect(QRectF(0.5, 1.5, 12, 21), 2.5, 2.5);
        for (int k = 0; k < 2; ++k) {
            // Button k is pressed only when state equals 1 + k, so at most one button is down.
            const bool pressed = state == 1 + k;
            // The upper button spans y 2 to 12 and the lower spans y 12 to 22.
            const QRectF r(1, 2 + 10 * k, 11, 10);
            DrawButton(p, r, pressed);
            // The arrow moves 0.9 px down when pressed, following the face that DrawButton lowers.
            const double cy = r.center().y() + (pressed ? 0.6 : -0.3);
            // With dir -1 the tip sits 2.2 px above cy and the base 1.6 px below, giving an up
            // arrow for the upper button; +1 mirrors it for the lower one.
            const double dir = k == 0 ? -1 : 1;
            QPainterPath tri;
            tri.moveTo(r.center().x(), cy + dir * 2.2);
            tri.lineTo(r.center().x() - 2.8, cy - dir * 1.6);
            tri.lineTo(r.center().x() + 2.8, cy - dir * 1.6);
            tri.closeSubpath();
            p.fillPath(tri, pressed ? QColor(255, 150, 60) : QColor(220, 224, 228));
        }
        p.end();
        out.Put(skin::kCalibReleased + state, img);
    }
}

void DrawKnobImages(SkinWriter& out, const QImage& base) {
    // Zoom knob: automatic, then 1..64; the labels go round
    // the knob clockwise from automatic at the lower left to 64 at the right.
    const QPointF zoomCentre(13.5, 13.5);
    // The knob centre is in image coordinates. Adding the place's `at` offset measures it in the
    // same frame as the label rectangles, so AngleTo aims at the right spot.
    const QPointF zoomInWindow = zoomCentre + QPointF(geo::kZoomKnob.at);
    for (int k = 0; k < 8; ++k) {
        QImage img = Under(base, geo::kZoomKnob);
        QPainter p;
        BeginArt(p, img);
        // k = 0 aims at the automatic label and k = 1..7 at the zoom labels in order.
        DrawKnob(p, zoomCentre, 8.6, AngleTo(zoomInWindow, geo::kZoomLabels[k]));
        p.end();
        // Automatic has its own id; the seven zoom positions go to kZoomKnob1 + k - 1, so those
        // ids must be consecutive.
        out.Put(k == 0 ? skin::kZoomKnobAuto : skin::kZoomKnob1 + k - 1, img);
    }
    // Instrument knob: General, Guitar, Piano.
    const QPointF instCentre(10.5, 10.5);
    // The same frame shift as for the zoom knob.
    const QPointF instInWindow = instCentre + QPointF(geo::kInstrumentKnob.at);
    for (int k = 0; k < 3; ++k) {
        QImage img = Under(base, geo::kInstrumentKnob);
        QPainter p;
        BeginArt(p, img);
        DrawKnob(p, instCentre, 7.4, AngleTo(instInWindow, geo::kInstrumentLabels[k]));
        p.end();
        // General, Guitar and Piano are stored at kInstrumentGeneral + 0, 1 and 2.
        out.Put(skin::kInstrumentGeneral + k, img);
    }
}

void DrawHalfNoteKnobImages(SkinWriter& out, const QImage& base, const PanelText& t) {
    // Auto, sharp, flat; a small window under the knob
    // names the setting.
    const QPointF centre(13.5, 10.2);
    // The same frame shift as in DrawKnobImages, so the pointer aims at geo::kHalfNoteLabels.
    const QPointF inWindow = centre + QPointF(geo::kHalfNoteKnob.at);
    const QString legend[3] = {t.halfAuto, t.halfSharp, t.halfFlat};
    // A lit legend in a black window, all three at one size; no engraved
    // shadow, which would only cost a row on black.
    const QRectF slot(0.5, 19.5, 26, 8);
    // The text box is the slot less 1 px on each side: 24 x 8.
    const QRectF textBox = slot.adjusted(1, 0, -1, 0);
    // For Korean the range becomes 8 to 8, so each legend must fit at exactly 8 px or the
    // generator stops; other languages try 7 down to 5.
    const LabelSizes sizes = LabelSizesFor(t.lang, 7, 5);
    // Each FitLabel starts at the smallest size found so far and returns the largest size that
    // fits at or below it, so px ends as the largest size at which all three legends fit.
    // `engraved` is false here, so no shadow row is reserved.
    int px = sizes.maxPx;
    for (const QString& word : legend)
        px = std::min(
            px,
            FitLabel(textBox.size(), word, t.lang, px, true, sizes.minPx, false).font.pixelSize());
    for (int k = 0; k < 3; ++k) {
        QImage img = Under(base, geo::kHalfNoteKnob);
        QPainter p;
        BeginArt(p, img);
        DrawKnob(p, centre, 8.2, AngleTo(inWindow, geo::kHalfNoteLabels[k]));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(6, 6, 8));
        p.drawRoundedRect(slot, 1.5, 1.5);
        // Refitted with both max and min set to px, so every state draws its legend at that one
        // size.
        DrawFittedLabel(p, textBox, legend[k], t.lang,
                        FitLabel(textBox.size(), legend[k], t.lang, px, true, px, false),
                        Qt::AlignCenter, pal::kLampAmber);
        p.end();
        // Stored per language, since the legend is text.
        out.Put(t.lang, skin::kHalfNoteAuto + k, img);
    }
}

void DrawInharmonicityArrows(SkinWriter& out, const QImage& base) {
    for (int right = 0; right < 2; ++right) {
        // right = 0 is the left arrow and 1 the right. Each arrow gets an unlit and a lit image,
        // stored at its base id + lit.
        const Place& place = right ? geo::kInharmRight : geo::kInharmLeft;
        for (int lit = 0; lit < 2; ++lit) {
            QImage img = Under(base, place);
            QPainter p;
            BeginArt(p, img);
            QPainterPath tri;
            if (right) {
                // The tip is at x 8.5, pointing right, with the base at x 1.5; the left arrow
                // mirrors this with its tip at 2.5.
                tri.moveTo(8.5, 6);
                tri.lineTo(1.5, 1.5);
                tri.lineTo(1.5, 10.5);
            } else {
                tri.moveTo(2.5, 6);
                tri.lineTo(9.5, 1.5);
                tri.lineTo(9.5, 10.5);
            }
            tri.closeSubpath();
            // A lit arrow first gets a wide translucent stroke as a glow; the outline and fill
            // drawn next cover its inner half.
            if (lit) {
                p.setPen(QPen(QColor(222, 247, 247, 90), 2.2));
                p.drawPath(tri);
            }
            p.setPen(QPen(lit ? QColor(222, 247, 247) : QColor(120, 160, 184), 0.8));
            p.setBrush(lit ? QColor(190, 236, 246) : QColor(70, 110, 140));
            p.drawPath(tri);
            p.end();
            out.Put((right ? skin::kArrowRight : skin::kArrowLeft) + lit, img);
        }
    }
}

void DrawRangeMarker(SkinWriter& out) {
    // Drawn antialiased on the lower row's colour, which then becomes the
    // transparent black, so the edges blend into the row they stand on.
    QImage img = NewImage(15, 9, pal::kSignalHeader);
    QPainter p;
    BeginArt(p, img);
    QPainterPath tri;
    // A downward-pointing triangle spanning the width, with its tip at (7.5, 8.6).
    tri.moveTo(0.8, 0.8);
    tri.lineTo(14.2, 0.8);
    tri.lineTo(7.5, 8.6);
    tri.closeSubpath();
    p.setPen(QPen(QColor(222, 247, 247), 1));
    p.setBrush(QColor(140, 190, 206));
    p.drawPath(tri);
    p.end();
    // Only pixels exactly equal to the fill colour become black. Antialiased edge pixels are
    // blends of triangle and fill, so they keep their colour and match the row beneath.
    const QRgb key = pal::kSignalHeader.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == key) img.setPixel(x, y, qRgb(0, 0, 0));
    out.Put(skin::kRangeMarker, img);
}

void DrawViewImages(SkinWriter& out, const QImage& base, const PanelText& t) {
    // `on` runs 1 then 0, so the on images are stored before the off ones.
    for (int on = 1; on >= 0; --on) {
        out.Put(t.lang, on ? skin::kWaveOn : skin::kWaveOff,
                LampLabel(base, geo::kWave, kLedGreen, on, t.wave, t.lang, 7, 51));
        out.Put(t.lang, on ? skin::kFreqOn : skin::kFreqOff,
                LampLabel(base, geo::kFreq, kLedGreen, on, t.freq, t.lang, 7, 51));
    }
    // DISPLAY button; a small sign at its right end shows the view in use.
    for (int spectrum = 0; spectrum < 2; ++spectrum) {
        QImage img = Under(base, geo::kDisplay);
        QPainter p;
        BeginArt(p, img);
        // The button is 50 x 13 px; the word takes x 3 to 38 and the view sign about x 40 to 49.
        const QRectF r(1, 0.5, 50, 13);
        DrawButton(p, r, false);
        DrawLabel(p, QRectF(3, 0, 35, 12.5), t.display, t.lang, 8, Qt::AlignCenter, pal::kEngrave);
        p.setPen(QPen(kLedGreen, 1));
        // With no brush, drawing the open sine path only strokes it instead of filling the area it
        // would enclose.
        p.setBrush(Qt::NoBrush);
        if (spectrum) {
            for (int k = 0; k < 4; ++k) {
                // Bars of 3, 6.5, 4.5 and 2 px, 2.2 px apart, all standing on y 9.5; fillRect
                // ignores the pen.
                const double h = (k == 1 ? 6.5 : k == 2 ? 4.5 : k == 0 ? 3 : 2);
                p.fillRect(QRectF(40.5 + 2.2 * k, 9.5 - h, 1.4, h), kLedGreen);
            }
        } else {
            QPainterPath sine;
            for (int k = 0; k <= 20; ++k) {
                // 21 points over x 40 to 49 make one full sine period: y is 3.5 at k = 5, 9.1 at k
                // = 15, and back to 6.3 at k = 20.
                const double x = 40 + k * 0.45, y = 6.3 - 2.8 * std::sin(k * M_PI / 10);
                if (k == 0)
                    sine.moveTo(x, y);
                else
                    sine.lineTo(x, y);
            }
            p.drawPath(sine);
        }
        p.end();
        out.Put(t.lang, spectrum ? skin::kDisplaySpectrum : skin::kDisplayWave, img);
    }
}

void DrawNoiseImages(SkinWriter& out, const QImage& base, const PanelText& t) {
    // Capture lamp: off, red (captured), amber (capturing).
    out.Put(t.lang, skin::kCaptureLampOff,
            LampLabel(base, geo::kCaptureLamp, kLedRed, false, t.capturedLamp, t.lang, 5.5, 58));
    // The red and amber lamps share the off image's word and layout; only the LED colour and lit
    // state differ.
    out.Put(t.lang, skin::kCaptureLampRed,
            LampLabel(base, geo::kCaptureLamp, kLedRed, true, t.capturedLamp, t.lang, 5.5, 58));
    out.Put(t.lang, skin::kCaptureLampAmber,
            LampLabel(base, geo::kCaptureLamp, kLedAmber, true, t.capturedLamp, t.lang, 5.5, 58));
    for (int pressed = 0; pressed < 2; ++pressed) {
        QImage img = Under(base, geo::kCaptureButton);
        QPainter p;
        BeginArt(p, img);
        // A 58 x 13 px button; when pressed, the label moves 0.8 px down with the face and dims.
        DrawButton(p, QRectF(0.5, 0.5, 58, 13), pressed);
        DrawLabel(p, QRectF(2, pressed ? 0.8 : 0, 55, 12.5), t.noisePrint, t.lang, 8,
                  Qt::AlignCenter, pressed ? pal::kEngraveDim : pal::kEngrave);
        p.end();
        out.Put(t.lang, pressed ? skin::kNoisePrintPressed : skin::kNoisePrintReleased, img);
    }
    for (int on = 0; on < 2; ++on) {
        QImage img = Under(base, geo::kNoiseReduction);
        QPainter p;
        BeginArt(p, img);
        // A taller 58 x 20 px button. The on state is drawn as pressed, with yellow text, so the
        // lowered face doubles as the on look.
        DrawButton(p, QRectF(0.5, 0.5, 58, 20), on);
        const QColor ink = on ? QColor(255, 214, 64) : QColor(245, 246, 248);
        const double dy = on ? 0.8 : 0;
        DrawLabel(p, QRectF(2, 0.5 + dy, 55, 19), t.noiseReduction, t.lang, 8, Qt::AlignCenter,
                  ink);
        p.end();
        out.Put(t.lang, on ? skin::kNoiseReductionOn : skin::kNoiseReductionOff, img);
    }
}

void DrawInputImages(SkinWriter& out, const QImage& base, const PanelText& t) {
    for (int on = 0; on < 2; ++on) {
        // The LED is at x 5 and the text ends at x 41, narrower than the view lamps.
        out.Put(t.lang, on ? skin::kLineInOn : skin::kLineInOff,
                LampLabel(base, geo::kLineInLamp, kLedRed, on, t.lineIn, t.lang, 5, 41));
        out.Put(t.lang, on ? skin::kMicOn : skin::kMicOff,
                LampLabel(base, geo::kMicLamp, kLedRed, on, t.mic, t.lang, 5, 41));
    }
    for (int on = 0; on < 2; ++on) {
        QImage img = Under(base, geo::kMicBoost);
        QPainter p;
        BeginArt(p, img);
        DrawButton(p, QRectF(0.5, 0.5, 44, 17), on);
        // The lamp and label move 0.8 px down when on, following the pressed face.
        DrawLamp(p, {5.5, on ? 9.3 : 8.5}, 2.0, kLedAmber, on);
        DrawLabel(p, QRectF(9.5, on ? 1.3 : 0.5, 34, 15.5), t.micBoost, t.lang, 8, Qt::AlignCenter,
                  on ? QColor(240, 242, 244) : pal::kEngrave);
        p.end();
        out.Put(t.lang, on ? skin::kMicBoostOn : skin::kMicBoostOff, img);
    }
    // Level slider: a fader cap in a slot, one pixel higher per position;
    // the thumb spans rows 64 - pos to 76 - pos of the image.
    for (int pos = 0; pos < skin::kLevelSliderPositions; ++pos) {
        // The thumb for a given pos spans rows 64 - pos to 75 - pos: pos 0 sits at the bottom and
        // each higher pos is one pixel up.
        QImage img = Under(base, geo::kSlider);
        QPainter p;
        BeginArt(p, img);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(4, 4, 6));
        // The slot and label are drawn before the clip is set, so the clip limits only the cap.
        p.drawRoundedRect(QRectF(9, 2.5, 4, 72), 2, 2);
        p.setBrush(QColor(90, 94, 100));
        p.drawRect(QRectF(9.5, 73.6, 3, 0.8));
        DrawLabel(p, QRectF(0, 77, 22, 10), t.level, t.lang, 8, Qt::AlignCenter, pal::kEngraveDim,
                  true, 5);
        // Cap and shadow stay inside the thumb's 14 x 12 pointer rectangle.
        const QRectF cap(4.4, 64.4 - pos, 13.2, 10.4);
        // Clipped to the 14 x 12 pointer rectangle. The shadow, shifted 0.8 px down, reaches 75.6
        // - pos, still inside the clip's bottom at 76 - pos; the clip keeps antialiased edges from
        // leaking past it.
        p.setClipRect(QRect(4, 64 - pos, 14, 12));
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawRoundedRect(cap.translated(0.2, 0.8), 2, 2);
        QLinearGradient g(cap.topLeft(), cap.bottomLeft());
        g.setColorAt(0, QColor(86, 90, 96));
        g.setColorAt(0.45, QColor(40, 42, 46));
        g.setColorAt(0.55, QColor(24, 25, 28));
        g.setColorAt(1, QColor(56, 58, 62));
        p.setPen(QPen(QColor(10, 10, 12), 0.8));
        p.setBrush(g);
        p.drawRoundedRect(cap, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(245, 246, 248));
        // A white index bar across the cap's middle, 1.5 px in from each side.
        p.drawRect(QRectF(cap.left() + 1.5, cap.center().y() - 0.6, cap.width() - 3, 1.2));
        p.end();
        out.Put(t.lang, skin::kLevelSlider0 + pos, img);
    }
}

}  // namespace skingen
