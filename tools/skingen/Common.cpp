#include "Common.h"

#include <QPainterPath>
#include <array>
#include <cstdint>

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
