#include "PanelIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "Common.h"
#include "PanelDraw.h"

namespace skingen {

void DrawHandCursor(SkinWriter& out) {
    // Drawn antialiased on transparency at 32 x 32, then cut to a hard
    // mask: a cursor pixel is either shown or not.
    QImage art(32, 32, QImage::Format_ARGB32);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(9.5, 1, 4.6, 16), 2.3, 2.3);       // index finger
    hand.addRoundedRect(QRectF(13.6, 9.5, 4.2, 9), 2.1, 2.1);     // middle finger
    hand.addRoundedRect(QRectF(17.4, 10.5, 4.2, 8.5), 2.1, 2.1);  // ring finger
    hand.addRoundedRect(QRectF(21.2, 11.8, 4, 8), 2, 2);          // little finger
    hand.addRoundedRect(QRectF(9.5, 14, 16, 13.5), 3.5, 3.5);     // palm
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-2.2, -2, 4.4, 11), 2.2, 2.2);
    hand.addPath(QTransform().translate(8.2, 18.5).rotate(-40).map(thumb));
    hand = hand.simplified();
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(14, 13), QPointF(14, 17.5));
    p.drawLine(QPointF(17.8, 13.5), QPointF(17.8, 18));
    p.drawLine(QPointF(21.5, 14.5), QPointF(21.5, 18.5));
    p.end();
    QImage img = NewImage(32, 32, QColor::fromRgb(kCursorMaskColor));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor c = QColor::fromRgba(art.pixel(x, y));
            if (c.alpha() < 110) continue;
            const int v = c.lightness() >= 128 ? 255 : 0;
            img.setPixel(x, y, qRgb(v, v, v));
        }
    }
    out.Put(kCursorImageBase + 414, img);
}

namespace {

// The icon in a 256-unit square: a dark rounded plate with a cream gauge,
// a needle at the centre and a green lamp.
void PaintIcon(QPainter& p) {
    QPainterPath plate;
    plate.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    QLinearGradient metal(0, 8, 0, 248);
    metal.setColorAt(0, QColor(92, 96, 104));
    metal.setColorAt(0.5, QColor(46, 48, 54));
    metal.setColorAt(1, QColor(24, 25, 28));
    p.fillPath(plate, metal);
    p.setPen(QPen(QColor(140, 144, 152), 4));
    p.drawPath(plate);
    // Gauge face.
    QPainterPath face;
    face.addRoundedRect(QRectF(34, 52, 188, 150), 18, 18);
    QRadialGradient cream(QPointF(128, 110), 130);
    cream.setColorAt(0, QColor(252, 247, 230));
    cream.setColorAt(1, QColor(222, 210, 180));
    p.fillPath(face, cream);
    const QPointF pivot(128, 214);
    p.setPen(QPen(pal::kInk, 5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const double r = 130;
    const QRectF arc(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
    p.drawArc(arc, (90 - 42) * 16, 84 * 16);
    p.setPen(QPen(pal::kInTune, 14, Qt::SolidLine, Qt::FlatCap));
    const double rg = 142;
    p.drawArc(QRectF(pivot.x() - rg, pivot.y() - rg, 2 * rg, 2 * rg), (90 - 9) * 16, 18 * 16);
    p.setPen(QPen(pal::kInk, 5, Qt::SolidLine, Qt::FlatCap));
    for (int k = -4; k <= 4; ++k) {
        const double a = k * 10 * M_PI / 180;
        const double r0 = k % 2 == 0 ? 108 : 116;
        p.drawLine(pivot + QPointF(r0 * std::sin(a), -r0 * std::cos(a)),
                   pivot + QPointF(130 * std::sin(a), -130 * std::cos(a)));
    }
    // Needle and hub.
    p.setPen(QPen(QColor(200, 30, 24), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot + QPointF(0, -30), pivot + QPointF(6, -126));
    p.setPen(Qt::NoPen);
    QRadialGradient hub(pivot - QPointF(4, 6), 26);
    hub.setColorAt(0, QColor(120, 122, 128));
    hub.setColorAt(1, QColor(16, 16, 18));
    p.setBrush(hub);
    p.setClipPath(face);
    p.drawEllipse(pivot, 24, 24);
    p.setClipping(false);
    // In-tune lamp.
    DrawLamp(p, QPointF(128, 30), 12, pal::kLampGreen, true);
}

QImage Icon(int size) {
    // Painted on transparency, then flattened: pixels outside the rounded
    // plate take the mask colour; edge pixels are blended over black so the
    // plate keeps a clean dark rim on any desktop.
    QImage art(size, size, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p;
    BeginArt(p, art);
    p.scale(size / 256.0, size / 256.0);
    PaintIcon(p);
    p.end();
    QImage img = NewImage(size, size, QColor::fromRgb(kCursorMaskColor));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb c = art.pixel(x, y);  // premultiplied: over black as stored
            if (qAlpha(c) >= 64) img.setPixel(x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
        }
    return img;
}

}  // namespace

void DrawProgramIcon(SkinWriter& out) {
    out.Put(128, Icon(48));
    out.Put(129, Icon(256));
}

}  // namespace skingen
