/*
 * Painting helpers for the panel art. Crop and BeginArt prepare an image and painter; the lamp,
 * knob, button, recess, shadow and sign functions paint shapes at given coordinates; and the label
 * functions fit text into rectangles. A label goes through three steps: LabelSizesFor adjusts the
 * size range for the script, FitLabel finds a font and horizontal squeeze that fit the box, and
 * DrawFittedLabel places the baseline and paints. DrawLabel chains these for one label, while
 * DrawLabelRow runs FitLabel twice, once to find a common size and once to fix it. Each drawing
 * function brackets its work in save and restore, so the caller's pen, brush and transform
 * survive.
 */
#include "PanelDraw.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "Common.h"
#include "PanelText.h"

namespace skingen {

QImage Crop(const QImage& image, const QRect& r) {
    // copy() takes the part out and the conversion makes it opaque RGB32, whatever format `image`
    // has.
    return image.copy(r).convertToFormat(QImage::Format_RGB32);
}

void BeginArt(QPainter& p, QImage& image) {
    // Callers end the painter before storing the image.
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

// The words may be narrowed to this share of their width before a smaller
// size is tried: a slightly condensed word reads better than a smaller one.
constexpr double kMinSqueeze = 0.8;

QFont LabelFont(Lang lang, int px, bool bold) {
    QFont font = SkinFont(LabelFamily(lang), px, bold ? QFont::Bold : QFont::Normal);
    // Hangul strokes at label sizes stay crisp only on whole pixels.
    if (lang == Lang::Ko) font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

// Where a label's ink lies around its baseline origin: `top` and `bottom`
// of its own marks (one pixel higher for the engraved shadow), and the band
// of the script's reference letter, which places every word of a row on one
// baseline whatever marks it has.
struct InkBand {
    double top, bottom, left, width;
    double refTop, refBottom;
};
InkBand BandOf(const QFont& font, const QString& text, Lang lang, bool engraved) {
    const QFontMetricsF fm(font);
    // tightBoundingRect is relative to the baseline origin, so top is negative above the baseline
    // and left is the ink's left bearing.
    const QRectF ink = fm.tightBoundingRect(text);
    // Taking the union with a reference letter gives short words the same height band as tall
    // ones.
    const QRectF ref = fm.tightBoundingRect(lang == Lang::Ko ? QStringLiteral("한") : "H");
    // The engraved shadow is drawn one pixel higher, so it extends the top by 1.
    const double shadow = engraved ? 1 : 0;
    return {std::min(ink.top(), ref.top()) - shadow,
            std::max(ink.bottom(), ref.bottom()),
            ink.left(),
            ink.width(),
            ref.top() - shadow,
            ref.bottom()};
}

}  // namespace

LabelFit FitLabel(const QSizeF& box, const QString& text, Lang lang, int maxPx, bool bold,
                  int minPx, bool engraved) {
    // Tries each size from maxPx down; if minPx > maxPx the loop never runs and qFatal fires at
    // once.
    for (int px = maxPx; px >= minPx; --px) {
        const QFont font = LabelFont(lang, px, bold);
        const InkBand band = BandOf(font, text, lang, engraved);
        // Squeeze is box width over ink width, capped at 1, and std::max guards against zero width
        // for blank text. In a 38 px box, a 44 px word gives 0.864 and is accepted; a 50 px word
        // gives 0.76, below kMinSqueeze, so the next size down is tried.
        const double squeeze = std::min(1.0, box.width() / std::max(band.width, 1.0));
        // The combined band (word, reference letter and shadow) is compared with the box height,
        // with a 0.01 tolerance for rounding.
        if (band.bottom - band.top <= box.height() + 0.01 && squeeze >= kMinSqueeze)
            return {font, squeeze, engraved};
    }
    // qFatal does not return, so a label that fits at no size ends the run, naming the text, the
    // box and the smallest size tried.
    qFatal("skingen: \"%s\" does not fit a %.1f x %.1f label at %d px", qPrintable(text),
           box.width(), box.height(), minPx);
}

void DrawFittedLabel(QPainter& p, const QRectF& box, const QString& text, Lang lang,
                     const LabelFit& fit, int flags, QColor color) {
    const InkBand band = BandOf(fit.font, text, lang, fit.engraved);
    // Alignment uses the drawn ink width after squeeze, not the text advance.
    const double w = band.width * fit.squeeze;
    double x = box.left() + (box.width() - w) / 2;
    // Qt::AlignCenter sets neither Left nor Right, so the centred x stays; either flag overrides
    // it.
    if (flags & Qt::AlignLeft) x = box.left();
    if (flags & Qt::AlignRight) x = box.right() - w;
    // Vertical centring uses the reference letter's height, not the word's, so every word in boxes
    // of equal height gets the same baseline.
    const double refHeight = band.refBottom - band.refTop;
    double top = box.top() + (box.height() - refHeight) / 2;
    if (flags & Qt::AlignTop) top = box.top();
    if (flags & Qt::AlignBottom) top = box.bottom() - refHeight;
    // Whole-pixel origin, so hinted strokes land on pixels; then moved as
    // little as needed to keep the word's own marks inside the box.
    double baseline = std::floor(top - band.refTop + 0.25);
    // If the word's own marks cross the box edge, the baseline moves to the nearest whole pixel
    // that keeps them inside. The bottom check runs last, so it wins when both edges fail.
    if (baseline + band.top < box.top() - 0.01) baseline = std::ceil(box.top() - band.top - 0.01);
    if (baseline + band.bottom > box.bottom() + 0.01)
        baseline = std::floor(box.bottom() - band.bottom + 0.01);
    p.save();
    p.setFont(fit.font);
    // Subtracting the scaled left bearing puts the ink, not the glyph origin, at x; adding 0.5
    // before floor rounds to the nearest pixel.
    p.translate(std::floor(x - band.left * fit.squeeze + 0.5), baseline);
    // Scaling after the translate narrows the word about its own origin, so its left edge stays in
    // place.
    p.scale(fit.squeeze, 1.0);
    p.setPen(QColor(0, 0, 0, 170));
    // The shadow is drawn first in translucent black, one pixel up; the text drawn over it leaves
    // only the part above each stroke visible.
    if (fit.engraved) p.drawText(QPointF(0, -1), text);
    p.setPen(color);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

LabelSizes LabelSizesFor(Lang lang, int maxPx, int minPx) {
    // Hangul needs a pixel or two more than Latin to stay legible.
    if (lang == Lang::Ko) return {maxPx + 1, std::max(minPx, 8)};
    return {maxPx, minPx};
}

void DrawLabel(QPainter& p, const QRectF& box, const QString& text, Lang lang, int maxPx, int flags,
               QColor color, bool bold, int minPx) {
    if (text.contains('\n')) {
        // Several lines share the box evenly, each fitted on its own.
        const QStringList lines = text.split('\n');
        const double h = box.height() / lines.size();
        for (int i = 0; i < lines.size(); ++i)
            DrawLabel(p, QRectF(box.left(), box.top() + i * h, box.width(), h), lines[i], lang,
                      maxPx, flags, color, bold, minPx);
        return;
    }
    const LabelSizes sizes = LabelSizesFor(lang, maxPx, minPx);
    // FitLabel's default `engraved = true` is what gives DrawLabel its shadow.
    const LabelFit fit = FitLabel(box.size(), text, lang, sizes.maxPx, bold, sizes.minPx);
    DrawFittedLabel(p, box, text, lang, fit, flags, color);
}

void DrawLabelRow(QPainter& p, std::span<const RowLabel> labels, Lang lang, int maxPx, QColor color,
                  bool bold, int minPx) {
    const LabelSizes sizes = LabelSizesFor(lang, maxPx, minPx);
    // First pass: each FitLabel starts at the smallest size found so far, so px ends at the
    // largest size at which every label fits.
    int px = sizes.maxPx;
    for (const RowLabel& l : labels)
        px = std::min(px,
                      FitLabel(l.box.size(), l.text, lang, px, bold, sizes.minPx).font.pixelSize());
    for (const RowLabel& l : labels)
        DrawFittedLabel(p, l.box, l.text, lang, FitLabel(l.box.size(), l.text, lang, px, bold, px),
                        l.flags, color);
}

void DrawLamp(QPainter& p, QPointF c, double r, QColor color, bool on) {
    p.save();
    p.setPen(Qt::NoPen);
    // Chrome bezel ring.
    QLinearGradient ring(c.x(), c.y() - r - 1.5, c.x(), c.y() + r + 1.5);
    ring.setColorAt(0, QColor(20, 21, 23));
    ring.setColorAt(1, QColor(150, 154, 160));
    p.setBrush(ring);
    p.drawEllipse(c, r + 1.4, r + 1.4);
    if (on) {
        // Lit glass uses a gradient centred up and left of c: a white core fading through a
        // lighter, then a darker tint of `color`.
        QRadialGradient glass(c.x() - r * 0.25, c.y() - r * 0.3, r * 1.2);
        glass.setColorAt(0, QColor(255, 255, 240));
        glass.setColorAt(0.35, color.lighter(125));
        glass.setColorAt(1, color.darker(140));
        p.setBrush(glass);
    } else {
        // Unlit glass runs from darker(260) to darker(700) of the colour, so the lamp keeps its
        // tint when off.
        QRadialGradient glass(c.x() - r * 0.3, c.y() - r * 0.35, r * 1.3);
        glass.setColorAt(0, color.darker(260));
        glass.setColorAt(1, color.darker(700));
        p.setBrush(glass);
    }
    p.drawEllipse(c, r, r);
    // Specular highlight on the glass.
    QRadialGradient shine(c.x() - r * 0.35, c.y() - r * 0.45, r * 0.6);
    shine.setColorAt(0, QColor(255, 255, 255, on ? 200 : 110));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(QPointF(c.x() - r * 0.3, c.y() - r * 0.4), r * 0.55, r * 0.45);
    p.restore();
}

void DrawKnob(QPainter& p, QPointF c, double r, double angle) {
    p.save();
    p.setPen(Qt::NoPen);
    // Drop shadow.
    p.setBrush(QColor(0, 0, 0, 110));
    // The shadow is offset 0.6 px right and 1.2 px down, with a radius 0.6 px larger than the
    // knob.
    p.drawEllipse(c + QPointF(0.6, 1.2), r + 0.6, r + 0.6);
    // Knurled black skirt.
    QLinearGradient skirt(c.x(), c.y() - r, c.x(), c.y() + r);
    skirt.setColorAt(0, QColor(70, 72, 76));
    skirt.setColorAt(1, QColor(12, 12, 14));
    p.setBrush(skirt);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0, 0, 0, 120), 0.6));
    // 36 knurl lines, one every 10 degrees (pi/18), running from 0.78 r to just inside the edge.
    for (int i = 0; i < 36; ++i) {
        const double a = i * M_PI / 18;
        p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * (r * 0.78),
                   c + QPointF(std::sin(a), -std::cos(a)) * (r - 0.3));
    }
    // Spun-aluminium cap.
    const double cr = r * 0.72;
    // A conical gradient starting at 45 degrees, with four light and four dark bands alternating,
    // gives the spun-metal sheen.
    QConicalGradient spun(c, 45);
    spun.setColorAt(0.00, QColor(238, 240, 243));
    spun.setColorAt(0.13, QColor(150, 154, 160));
    spun.setColorAt(0.25, QColor(210, 213, 218));
    spun.setColorAt(0.38, QColor(128, 132, 138));
    spun.setColorAt(0.50, QColor(235, 237, 240));
    spun.setColorAt(0.63, QColor(150, 154, 160));
    spun.setColorAt(0.75, QColor(205, 208, 213));
    spun.setColorAt(0.88, QColor(128, 132, 138));
    spun.setColorAt(1.00, QColor(238, 240, 243));
    p.setPen(QPen(QColor(30, 30, 32), 0.7));
    p.setBrush(spun);
    p.drawEllipse(c, cr, cr);
    // Pointer: an orange index line with a dark edge, from near the
    // centre out across the skirt.
    const QPointF dir(std::sin(angle), -std::cos(angle));
    // The wide dark stroke is drawn first, then a narrower orange one that stops 0.3 px sooner, so
    // a dark edge shows along both sides and at the tip. For r = 8.6 the orange line runs from
    // 1.72 to 7.7 px from the centre.
    p.setPen(QPen(QColor(20, 12, 6, 200), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + dir * (r * 0.2), c + dir * (r - 0.6));
    p.setPen(QPen(QColor(255, 132, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + dir * (r * 0.2), c + dir * (r - 0.9));
    p.restore();
}

void DrawButton(QPainter& p, const QRectF& r, bool pressed) {
    p.save();
    p.setPen(Qt::NoPen);
    // Dark well around the button.
    p.setBrush(QColor(8, 8, 10));
    p.drawRoundedRect(r, 2.5, 2.5);
    // The pressed face's top is 1 px lower and its bottom 0.8 px lower than when released, so the
    // face sinks into the well; callers shift their labels by about the same amount.
    const QRectF face = pressed ? r.adjusted(1, 1.6, -1, -0.6) : r.adjusted(1, 0.6, -1, -1.4);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (pressed) {
        g.setColorAt(0, QColor(42, 44, 48));
        g.setColorAt(1, QColor(58, 60, 65));
    } else {
        g.setColorAt(0, QColor(98, 102, 108));
        g.setColorAt(0.5, QColor(70, 73, 78));
        g.setColorAt(1, QColor(52, 54, 58));
    }
    p.setBrush(g);
    p.drawRoundedRect(face, 2, 2);
    // The top highlight is drawn only on released buttons.
    if (!pressed) {
        p.setPen(QPen(QColor(255, 255, 255, 60), 0.8));
        p.drawLine(face.topLeft() + QPointF(2, 0.5), face.topRight() + QPointF(-2, 0.5));
    }
    p.restore();
}

void DrawRecess(QPainter& p, const QRectF& inner, int width, double radius) {
    p.save();
    p.setPen(Qt::NoPen);
    // `outer` grows `inner` by `width` on every side and its corner radius grows by the same
    // amount, keeping the corners concentric: width 3 with radius 3 gives 6.
    const QRectF outer = inner.adjusted(-width, -width, width, width);
    QLinearGradient g(outer.topLeft(), outer.bottomLeft());
    g.setColorAt(0, QColor(8, 8, 10));
    // Dark at the top and light at the bottom, so the bevel reads as sunk into the panel.
    g.setColorAt(1, QColor(96, 100, 106));
    p.setBrush(g);
    p.drawRoundedRect(outer, radius + width, radius + width);
    p.setBrush(QColor(16, 17, 19));
    // The dark floor is 1 px larger than `inner`, so the window's edge never shows the bevel
    // gradient.
    p.drawRoundedRect(inner.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    p.restore();
}

void DrawInnerShadow(QPainter& p, const QRectF& r, double depth, int alpha) {
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient top(0, r.top(), 0, r.top() + depth);
    top.setColorAt(0, QColor(0, 0, 0, alpha));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), depth), top);
    QLinearGradient left(r.left(), 0, r.left() + depth, 0);
    // The left band starts at two thirds of alpha with integer division, so 90 gives 60. Both
    // bands overlap in the top-left corner, darkening it further.
    left.setColorAt(0, QColor(0, 0, 0, alpha * 2 / 3));
    left.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(r.left(), r.top(), depth, r.height()), left);
    p.restore();
}

namespace {

QPainterPath SharpPath(const QRectF& b) {
    // Whole-pixel stems and bars: crisp at the few pixels a panel sign has.
    const double l = std::round(b.left()), t = std::round(b.top());
    const double w = std::round(b.width()), h = std::round(b.height());
    // Example for w 7, h 9: stem 1, bar 2; stems at x l+2 and l+5, bars at t+3 and t+6. The first
    // stem starts a pixel lower and the second ends a pixel higher, which gives the sign its
    // slant.
    const double stem = std::max(1.0, std::round(w * 0.14));
    const double bar = std::max(2.0, std::round(h * 0.16));
    QPainterPath path;
    // Winding fill plus simplified() merges the overlapping rects into one outline, so the
    // crossings are not left as holes.
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(l + std::round(w * 0.22), t + 1, stem, h - 1));
    path.addRect(QRectF(l + std::round(w * 0.66) - stem + 1, t, stem, h - 1));
    path.addRect(QRectF(l, t + std::round(h * 0.28), w, bar));
    path.addRect(QRectF(l, t + std::round(h * 0.62), w, bar));
    return path.simplified();
}

QPainterPath FlatPath(const QRectF& b) {
    const double w = b.width(), h = b.height();
    // The stem is at least 0.9 px wide and starts 18% of the width in from the left.
    const double stem = std::max(0.9, w * 0.16);
    const double x0 = b.left() + w * 0.18;
    QPainterPath outer;
    outer.moveTo(x0, b.top());
    outer.lineTo(x0 + stem, b.top());
    outer.lineTo(x0 + stem, b.top() + h * 0.56);
    // The bowl is a cubic running from the stem's middle out past the right edge and back to the
    // stem's foot.
    outer.cubicTo(b.left() + w * 0.7, b.top() + h * 0.42, b.right() + w * 0.08, b.top() + h * 0.62,
                  x0 + stem * 0.5, b.bottom());
    outer.lineTo(x0, b.bottom());
    outer.closeSubpath();
    QPainterPath hole;
    hole.moveTo(x0 + stem, b.top() + h * 0.68);
    hole.cubicTo(b.left() + w * 0.6, b.top() + h * 0.56, b.left() + w * 0.8, b.top() + h * 0.68,
                 x0 + stem, b.bottom() - h * 0.12);
    hole.closeSubpath();
    // Subtracting the hole leaves the flat's open bowl; this sign is drawn antialiased, unlike the
    // sharp.
    return outer.subtracted(hole);
}

void FillSign(QPainter& p, const QPainterPath& path, QColor color, bool shadow, bool smooth) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, smooth);
    // The shadow is drawn one pixel up at alpha 160 under the sign, the same offset as engraved
    // labels; save and restore keep the antialias change local.
    if (shadow) p.fillPath(path.translated(0, -1), QColor(0, 0, 0, 160));
    p.fillPath(path, color);
    p.restore();
}

}  // namespace

void DrawSharpSign(QPainter& p, const QRectF& box, QColor color, bool shadow) {
    FillSign(p, SharpPath(box), color, shadow, false);
}

void DrawFlatSign(QPainter& p, const QRectF& box, QColor color, bool shadow) {
    FillSign(p, FlatPath(box), color, shadow, true);
}

}  // namespace skingen
