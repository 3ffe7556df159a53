#include "NotationArt.h"

#include <algorithm>
#include <cmath>

#include "Art.h"

namespace skingen {

void DrawNotationImages(SkinWriter& out) {
    notation::DrawKeyboardImages(out);
    notation::DrawGlyphImages(out);
    notation::DrawStaveImages(out);
    notation::DrawReadoutImages(out);
    notation::DrawPictureImages(out);
}

namespace notation {

QRectF InkBounds(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path.boundingRect();
}

QPainterPath SharpPath(double x, double y, double unit) {
    const double s = unit;
    const double bar = 0.36 * s;
    const double rise = 0.28 * s;
    const double w = 1.05 * s;
    QPainterPath shape;
    // Two upright strokes, the right one set a little higher, on whole
    // pixels so that they stay crisp.
    const double stem = std::max(1.0, std::round(0.13 * s));
    shape.addRect(QRectF(std::round(x + 0.24 * s), y - 1.22 * s, stem, 2.62 * s));
    shape.addRect(QRectF(std::round(x + 0.70 * s), y - 1.40 * s, stem, 2.62 * s));
    // Two heavy bars rising to the right.
    for (double cy : {y - 0.48 * s, y + 0.48 * s}) {
        QPainterPath b;
        b.moveTo(x, cy + rise / 2 - bar / 2 + bar);
        b.lineTo(x, cy + rise / 2 - bar / 2);
        b.lineTo(x + w, cy - rise / 2 - bar / 2);
        b.lineTo(x + w, cy - rise / 2 + bar / 2);
        b.closeSubpath();
        shape = shape.united(b);
    }
    return shape.simplified();
}

QPainterPath FlatPath(double x, double y, double unit) {
    const double s = unit;
    const double stem = std::max(1.0, std::round(0.14 * s));
    const double sx = std::round(x + 0.1 * s);
    QPainterPath shape;
    shape.addRect(QRectF(sx, y - 1.7 * s, stem, 2.25 * s));
    // The bowl: a crescent from the stem out to the right and back down to
    // a point at the foot of the stem.
    QPainterPath bowl;
    bowl.moveTo(sx, y - 0.28 * s);
    bowl.cubicTo(sx + 0.45 * s, y - 0.78 * s, sx + 1.12 * s, y - 0.55 * s, sx + 0.86 * s,
                 y - 0.02 * s);
    bowl.cubicTo(sx + 0.68 * s, y + 0.28 * s, sx + 0.35 * s, y + 0.45 * s, sx, y + 0.55 * s);
    bowl.lineTo(sx, y + 0.28 * s);
    bowl.cubicTo(sx + 0.38 * s, y + 0.12 * s, sx + 0.66 * s, y - 0.08 * s, sx + 0.62 * s,
                 y - 0.28 * s);
    bowl.cubicTo(sx + 0.57 * s, y - 0.48 * s, sx + 0.3 * s, y - 0.42 * s, sx, y - 0.08 * s);
    bowl.closeSubpath();
    return shape.united(bowl).simplified();
}

}  // namespace notation
}  // namespace skingen
