#include "Common.h"

#include <QPainterPath>
#include <array>
#include <cstdint>
#include <vector>

namespace skingen {

QFont SkinFont(const QString& family, int pixelSize, int weight) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

// Segments a..g of the digits 0-9, bit 0 = a.
constexpr std::array<std::uint8_t, 10> kSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void Segment(QPainter& p, QPointF a, QPointF b, double t, QColor c) {
    // A slim hexagon from a to b (horizontal or vertical), t thick.
    QPainterPath path;
    const bool horizontal = a.y() == b.y();
    const double h = t / 2;
    if (horizontal) {
        path.moveTo(a.x(), a.y());
        path.lineTo(a.x() + h, a.y() - h);
        path.lineTo(b.x() - h, b.y() - h);
        path.lineTo(b.x(), b.y());
        path.lineTo(b.x() - h, b.y() + h);
        path.lineTo(a.x() + h, a.y() + h);
    } else {
        path.moveTo(a.x(), a.y());
        path.lineTo(a.x() + h, a.y() + h);
        path.lineTo(b.x() + h, b.y() - h);
        path.lineTo(b.x(), b.y());
        path.lineTo(b.x() - h, b.y() - h);
        path.lineTo(a.x() - h, a.y() + h);
    }
    path.closeSubpath();
    p.fillPath(path, c);
}

}  // namespace

void DrawLedDigit(QPainter& p, const QRectF& box, int digit, QColor on, QColor off) {
    const std::uint8_t lit = digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
    const double t = std::max(1.2, box.width() * 0.2);
    const double x0 = box.left() + t / 2, x1 = box.right() - t / 2;
    const double y0 = box.top() + t / 2, y2 = box.bottom() - t / 2;
    const double y1 = (y0 + y2) / 2;
    const double g = 0.35;  // gap between segments
    const std::array<std::pair<QPointF, QPointF>, 7> seg{{
        {{x0 + g, y0}, {x1 - g, y0}},
        {{x1, y0 + g}, {x1, y1 - g}},
        {{x1, y1 + g}, {x1, y2 - g}},
        {{x0 + g, y2}, {x1 - g, y2}},
        {{x0, y1 + g}, {x0, y2 - g}},
        {{x0, y0 + g}, {x0, y1 - g}},
        {{x0 + g, y1}, {x1 - g, y1}},
    }};
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 7; ++i) {
        const bool isOn = (lit >> i) & 1;
        const QColor c = isOn ? on : off;
        if (c.alpha() == 0) continue;
        Segment(p, seg[i].first, seg[i].second, t, c);
    }
    p.restore();
}

void DrawLedSign(QPainter& p, const QRectF& box, bool plus, QColor on, QColor off) {
    const double t = std::max(1.2, box.width() * 0.2);
    const QPointF c = box.center();
    const double r = box.width() / 2 - t / 4;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Segment(p, {c.x() - r, c.y()}, {c.x() + r, c.y()}, t, on);
    const QColor v = plus ? on : off;
    if (v.alpha() != 0) Segment(p, {c.x(), c.y() - r}, {c.x(), c.y() + r}, t, v);
    p.restore();
}

namespace {

// Pixels of segment `seg` (a..g) in a w x h box.
std::vector<QPoint> SegmentPixels(int seg, int w, int h) {
    const int mid = (h - 1) / 2, r = w - 1, b = h - 1;
    std::vector<QPoint> px;
    auto row = [&](int y) { for (int x = 1; x < r; ++x) px.push_back({x, y}); };
    auto col = [&](int x, int y0, int y1) { for (int y = y0; y <= y1; ++y) px.push_back({x, y}); };
    switch (seg) {
        case 0: row(0); break;
        case 1: col(r, 1, mid - 1); break;
        case 2: col(r, mid + 1, b - 1); break;
        case 3: row(b); break;
        case 4: col(0, mid + 1, b - 1); break;
        case 5: col(0, 1, mid - 1); break;
        default: row(mid); break;
    }
    return px;
}

QRgb Mix(QRgb under, QColor over, double a) {
    return qRgb(int(qRed(under) * (1 - a) + over.red() * a),
                int(qGreen(under) * (1 - a) + over.green() * a),
                int(qBlue(under) * (1 - a) + over.blue() * a));
}

void PaintSegments(QImage& img, QPoint at, unsigned lit, QColor on, QColor off, int w, int h) {
    const QRect bounds = img.rect();
    std::vector<QPoint> litPx;
    for (int seg = 0; seg < 7; ++seg) {
        for (const QPoint& q : SegmentPixels(seg, w, h)) {
            const QPoint d = at + q;
            if (!bounds.contains(d)) continue;
            if ((lit >> seg) & 1) litPx.push_back(d);
            else if (off.alpha() != 0) img.setPixel(d, off.rgb());
        }
    }
    // Glow first, then the lit pixels over it.
    for (const QPoint& d : litPx)
        for (const QPoint& n : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            if (bounds.contains(d + n)) img.setPixel(d + n, Mix(img.pixel(d + n), on, 0.18));
    for (const QPoint& d : litPx) img.setPixel(d, on.rgb());
}

}  // namespace

void DrawPixelLedDigit(QImage& img, QPoint at, int digit, QColor on, QColor off, int w, int h) {
    PaintSegments(img, at, digit >= 0 && digit <= 9 ? kSegments[digit] : 0, on, off, w, h);
}

void DrawPixelLedSign(QImage& img, QPoint at, bool plus, QColor on, QColor off, int w, int h) {
    const int mid = (h - 1) / 2, cx = w / 2;
    const QRect bounds = img.rect();
    std::vector<QPoint> litPx, offPx;
    for (int x = 1; x < w - 1; ++x) litPx.push_back(at + QPoint(x, mid));
    for (int y = mid - 2; y <= mid + 2; ++y)
        if (y != mid) (plus ? litPx : offPx).push_back(at + QPoint(cx, y));
    for (const QPoint& d : offPx)
        if (off.alpha() != 0 && bounds.contains(d)) img.setPixel(d, off.rgb());
    for (const QPoint& d : litPx)
        for (const QPoint& n : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            if (bounds.contains(d + n)) img.setPixel(d + n, Mix(img.pixel(d + n), on, 0.18));
    for (const QPoint& d : litPx)
        if (bounds.contains(d)) img.setPixel(d, on.rgb());
}

void FillBrushedMetal(QPainter& p, const QRect& rect, QColor base, unsigned seed) {
    // A small linear congruential generator: fixed seed, fixed grain.
    std::uint32_t s = seed * 2654435761u + 12345u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) & 0xFFFF;
    };
    p.save();
    p.fillRect(rect, base);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Each row gets a slight shade, broken into long streaks.
        int x = rect.left();
        while (x <= rect.right()) {
            const int len = 20 + int(next() % 90);
            const int d = int(next() % 13) - 6;
            QColor c(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                     std::clamp(base.blue() + d + 1, 0, 255));
            p.fillRect(QRect(x, y, std::min(len, rect.right() - x + 1), 1), c);
            x += len;
        }
    }
    p.restore();
}

void DrawEngraved(QPainter& p, const QRectF& box, int flags, const QString& text,
                  const QFont& font, QColor color) {
    p.save();
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(box.translated(0, -1), flags, text);
    p.setPen(color);
    p.drawText(box, flags, text);
    p.restore();
}

}  // namespace skingen
