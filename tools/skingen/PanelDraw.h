// Drawing primitives of the panel art: lamps, knobs, push buttons, recessed
// windows and labels fitted into their rectangles.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <span>

#include "SkinWriter.h"

namespace skingen {

// The part `r` of `image` as a new RGB32 image.
QImage Crop(const QImage& image, const QRect& r);

// A painter on `image` with antialiasing and smooth text.
void BeginArt(QPainter& p, QImage& image);

// A label fitted into `box`: the largest pixel size from `maxPx` down to
// `minPx` (a pixel more for Hangul, never below 8) at which the words,
// narrowed a little if need be, fit the box whole, shadow included; engraved
// look. A label that cannot fit stops the generator with its text named.
void DrawLabel(QPainter& p, const QRectF& box, const QString& text, Lang lang, int maxPx,
               int flags = Qt::AlignCenter, QColor color = QColor(214, 218, 222), bool bold = true,
               int minPx = 6);

// The parts of DrawLabel, for rows of labels that share one size.
struct LabelFit {
    QFont font;
    double squeeze;  // horizontal scale, 1 for none
    bool engraved;   // with the dark shadow above the letters
};
struct LabelSizes {
    int maxPx, minPx;
};
LabelSizes LabelSizesFor(Lang lang, int maxPx, int minPx);
LabelFit FitLabel(const QSizeF& box, const QString& text, Lang lang, int maxPx, bool bold,
                  int minPx, bool engraved = true);
void DrawFittedLabel(QPainter& p, const QRectF& box, const QString& text, Lang lang,
                     const LabelFit& fit, int flags, QColor color);

// Labels that belong together (the positions of one knob or lever) at one
// common size: the largest at which every one of them fits its box.
struct RowLabel {
    QRectF box;
    QString text;
    int flags = Qt::AlignCenter;
};
void DrawLabelRow(QPainter& p, std::span<const RowLabel> labels, Lang lang, int maxPx, QColor color,
                  bool bold = true, int minPx = 6);

// A round lamp centred at `c` with glass radius `r`: dark tinted glass when
// off, a glowing light of `color` when on.
void DrawLamp(QPainter& p, QPointF c, double r, QColor color, bool on);

// A rotary knob centred at `c` with radius `r`, its pointer at `angle`
// radians clockwise from straight up.
void DrawKnob(QPainter& p, QPointF c, double r, double angle);

// A small rectangular push button face; pressed buttons sit lower and darker.
void DrawButton(QPainter& p, const QRectF& r, bool pressed);

// A recessed window: a shadowed bevel around `inner`, `width` pixels wide.
void DrawRecess(QPainter& p, const QRectF& inner, int width = 3, double radius = 3);

// The shadow a bezel casts into the window `r`: `depth` pixels along the
// top and left edges, starting at `alpha`.
void DrawInnerShadow(QPainter& p, const QRectF& r, double depth, int alpha);

// Sharp and flat signs drawn as shapes (crisper than font glyphs at small
// sizes), fitted into `box`; `shadow` adds the engraved shadow.
void DrawSharpSign(QPainter& p, const QRectF& box, QColor color, bool shadow = true);
void DrawFlatSign(QPainter& p, const QRectF& box, QColor color, bool shadow = true);

}  // namespace skingen
