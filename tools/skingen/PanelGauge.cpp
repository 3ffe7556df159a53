#include "PanelGauge.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "Common.h"
#include "PanelDraw.h"
#include "PanelGeometry.h"

namespace skingen {

namespace {

// The needle turns 1.6 radians per semitone: 0.016 per cent.
double CentAngle(double cents) {
    return 0.016 * cents;
}

QPointF Polar(double r, double angle) {
    return geo::kPivot + QPointF(r * std::sin(angle), -r * std::cos(angle));
}

// The annular sector between radii r0 and r1 from cent c0 to c1.
QPainterPath Band(double r0, double r1, double c0, double c1) {
    const double a0 = 90 - CentAngle(c0) * 180 / M_PI;  // Qt degrees, anticlockwise
    const double a1 = 90 - CentAngle(c1) * 180 / M_PI;
    const QPointF c = geo::kPivot;
    QPainterPath path;
    path.arcMoveTo(QRectF(c.x() - r1, c.y() - r1, 2 * r1, 2 * r1), a0);
    path.arcTo(QRectF(c.x() - r1, c.y() - r1, 2 * r1, 2 * r1), a0, a1 - a0);
    path.arcTo(QRectF(c.x() - r0, c.y() - r0, 2 * r0, 2 * r0), a1, a0 - a1);
    path.closeSubpath();
    return path;
}

}  // namespace

void DrawGaugeFace(QPainter& p) {
    const QRect face(geo::kGaugeFace);
    p.save();
    p.setClipRect(face);
    // Cream paper, a little brighter round the scale, darker at the edges.
    QRadialGradient paper(QPointF(218, 80), 120);
    paper.setColorAt(0, QColor(250, 244, 224));
    paper.setColorAt(0.6, pal::kCream);
    paper.setColorAt(1, QColor(214, 204, 178));
    p.fillRect(face, paper);
    DrawInnerShadow(p, QRectF(face).adjusted(0, 0, 1, 1), 4, 80);

    // Coloured zones outside the scale arc: green where the tone is in
    // tune, red where the needle pins beyond the scale.
    p.setPen(Qt::NoPen);
    p.fillPath(Band(65, 70.5, -10, 10), pal::kInTune);
    p.fillPath(Band(65, 70.5, -55, -50), QColor(196, 52, 40));
    p.fillPath(Band(65, 70.5, 50, 55), QColor(196, 52, 40));

    // Scale arc and ticks every 5 cents, long ones every 10.
    p.setPen(QPen(pal::kInk, 1));
    p.setBrush(Qt::NoBrush);
    const double r = 70.5;
    p.drawArc(QRectF(218 - r, 135 - r, 2 * r, 2 * r), int((90 - 45.84) * 16), int(2 * 45.84 * 16));
    for (int c = -50; c <= 50; c += 5) {
        const double a = CentAngle(c);
        const bool major = c % 10 == 0;
        p.setPen(QPen(pal::kInk, c == 0 ? 1.6 : major ? 1.2 : 0.8));
        p.drawLine(Polar(major ? 61 : 65, a), Polar(71, a));
    }
    const QFont numbers = SkinFont(kSansCondensed, 7, QFont::Bold);
    p.setFont(numbers);
    p.setPen(pal::kInk);
    for (int c = -50; c <= 50; c += 10) {
        const QPointF at = Polar(79, CentAngle(c));
        const QString text = QString::number(std::abs(c));
        p.drawText(QRectF(at.x() - 9, at.y() - 5, 18, 10), Qt::AlignCenter, text);
    }
    // Flat and sharp signs at the ends, the cent sign in the middle.
    DrawFlatSign(p, QRectF(157, 98, 7, 12), pal::kInk, false);
    DrawSharpSign(p, QRectF(272, 99, 8, 11), pal::kInk, false);
    p.setFont(SkinFont(kSerif, 10));
    p.setPen(QColor(90, 84, 74));
    p.drawText(QRectF(208, 94, 20, 12), Qt::AlignCenter, QString::fromUtf8("\u00A2"));
    p.setFont(SkinFont(kSans, 6, QFont::Bold));
    p.drawText(QRectF(188, 108, 60, 8), Qt::AlignCenter, "SONVALE");

    // The pivot's hub, a dark dome rising from the lower edge.
    QRadialGradient hub(QPointF(216, 130), 12);
    hub.setColorAt(0, QColor(110, 112, 118));
    hub.setColorAt(1, QColor(18, 18, 20));
    p.setPen(QPen(QColor(10, 10, 10), 0.8));
    p.setBrush(hub);
    p.drawEllipse(geo::kPivot, 10.5, 10.5);
    p.restore();
}

}  // namespace skingen
