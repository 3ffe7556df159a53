/*
 * Shared drawing helpers for the skin art: a font preset, pixel-by-pixel seven-segment digits and
 * a plus/minus sign, a brushed-metal fill and engraved text. The LED helpers build lists of lit
 * and unlit pixel offsets and hand them to PaintLed, which writes straight into a QImage. The
 * metal and text helpers draw through a QPainter and restore its state afterwards.
 */
#include "Common.h"

#include <array>
#include <cstdint>
#include <vector>

namespace skingen {

// Uses pixel size rather than point size, with no hinting and antialiasing preferred, so glyph
// size does not depend on screen DPI.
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

// Pixels of segment `seg` (a..g) in a w x h box.
std::vector<QPoint> SegmentPixels(int seg, int w, int h) {
    // Rows skip the two corner columns, and columns skip the top, middle and bottom rows, so no
    // two segments share a pixel. With h = 9, mid is 4, segment b covers y 1..3 and segment c
    // covers y 5..7.
    const int mid = (h - 1) / 2, r = w - 1, b = h - 1;
    std::vector<QPoint> px;
    auto row = [&](int y) {
        for (int x = 1; x < r; ++x) px.push_back({x, y});
    };
    auto col = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) px.push_back({x, y});
    };
    switch (seg) {
        case 0:
            row(0);
            break;
        case 1:
            col(r, 1, mid - 1);
            break;
        case 2:
            col(r, mid + 1, b - 1);
            break;
        case 3:
            row(b);
            break;
        case 4:
            col(0, mid + 1, b - 1);
            break;
        case 5:
            col(0, 1, mid - 1);
            break;
        // Segment g (index 6) lands here, as does any other index.
        default:
            row(mid);
            break;
    }
    return px;
}

// Blends linearly by `a`. The result is opaque: the under pixel's alpha is dropped.
QRgb Mix(QRgb under, QColor over, double a) {
    return qRgb(int(qRed(under) * (1 - a) + over.red() * a),
                int(qGreen(under) * (1 - a) + over.green() * a),
                int(qBlue(under) * (1 - a) + over.blue() * a));
}

// Paints the unlit pixels, then a glow round the lit ones, then the lit ones.
void PaintLed(QImage& img, QPoint at, const std::vector<QPoint>& lit,
              const std::vector<QPoint>& unlit, QColor on, QColor off) {
    const QRect bounds = img.rect();
    // A fully transparent off colour leaves the unlit segments untouched.
    if (off.alpha() != 0)
        for (const QPoint& q : unlit)
            if (bounds.contains(at + q)) img.setPixel(at + q, off.rgb());
    // Each lit pixel brightens its four neighbours by 18%. A neighbour of several lit pixels is
    // blended again each time, and any glow that falls on lit pixels is overwritten by the last
    // pass.
    for (const QPoint& q : lit)
        for (const QPoint& n : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint d = at + q + n;
            if (bounds.contains(d)) img.setPixel(d, Mix(img.pixel(d), on, 0.18));
        }
    for (const QPoint& q : lit)
        if (bounds.contains(at + q)) img.setPixel(at + q, on.rgb());
}

}  // namespace

void DrawPixelLedDigit(QImage& img, QPoint at, int digit, QColor on, QColor off, int w, int h) {
    // Digits outside 0..9 get an empty mask, so every segment is drawn unlit.
    const unsigned mask = digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
    std::vector<QPoint> lit, unlit;
    for (int seg = 0; seg < 7; ++seg) {
        const std::vector<QPoint> px = SegmentPixels(seg, w, h);
        auto& to = (mask >> seg) & 1 ? lit : unlit;
        to.insert(to.end(), px.begin(), px.end());
    }
    PaintLed(img, at, lit, unlit, on, off);
}

void DrawPixelLedSign(QImage& img, QPoint at, bool plus, QColor on, QColor off, int w, int h) {
    const int mid = (h - 1) / 2, cx = w / 2;
    std::vector<QPoint> lit, unlit;
    // Minus is the middle row. Plus adds four pixels above and below it at column w/2; for a minus
    // those same pixels are drawn unlit.
    for (int x = 1; x < w - 1; ++x) lit.push_back({x, mid});
    for (int y = mid - 2; y <= mid + 2; ++y)
        if (y != mid) (plus ? lit : unlit).push_back({cx, y});
    PaintLed(img, at, lit, unlit, on, off);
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
            // Streaks are 20..109 pixels long and shaded -6..+6 from the base, with blue one step
            // higher. Each channel is clamped to 0..255.
            const int len = 20 + int(next() % 90);
            const int d = int(next() % 13) - 6;
            QColor c(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                     std::clamp(base.blue() + d + 1, 0, 255));
            // The last streak of a row is cut at the rectangle's right edge.
            p.fillRect(QRect(x, y, std::min(len, rect.right() - x + 1), 1), c);
            x += len;
        }
    }
    p.restore();
}

void DrawEngraved(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
                  QColor color) {
    // A translucent black copy one pixel higher, with the coloured text over it, leaves a dark
    // line along the top of each glyph.
    p.save();
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(box.translated(0, -1), flags, text);
    p.setPen(color);
    p.drawText(box, flags, text);
    p.restore();
}

}  // namespace skingen
