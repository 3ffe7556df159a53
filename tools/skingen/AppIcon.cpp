/*
 * Paints the application icon with QPainter onto a transparent square image and saves it as PNG at
 * a list of fixed sizes. DrawAppIcon lays everything out on a 256-unit square scaled to the
 * requested pixel size. It draws back to front: plate, gauge window, in-tune arc, marks, needle
 * and hub, then three lamps through DrawLamp. WriteAppIcons calls it once per size and stops at
 * the first folder or file it cannot write.
 */
#include "AppIcon.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "Common.h"

namespace skingen {
namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The gradient's focus sits up and left of the centre to give a highlight. Unlit lamps use much
// darker shades of the same colour.
void DrawLamp(QPainter& p, QPointF centre, double r, QColor colour, bool lit) {
    QRadialGradient glow(centre - QPointF(r * 0.3, r * 0.3), r * 1.2);
    glow.setColorAt(0, lit ? colour.lighter(150) : colour.darker(260));
    glow.setColorAt(1, lit ? colour : colour.darker(420));
    p.setPen(QPen(pal::kShadow, r * 0.25));
    p.setBrush(glow);
    p.drawEllipse(centre, r, r);
}

}  // namespace

QImage DrawAppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in the 256-unit space; at 16 px the factor is 0.0625.
    p.scale(size / 256.0, size / 256.0);  // drawn on a 256-unit square
    // Small sizes keep only the major marks, with strokes that stay a pixel wide.
    const bool small = size < 40;
    const double stroke = small ? 2.2 : 1.0;

    // Body: a rounded metal plate with a bevel.
    const QRectF body(12, 12, 232, 232);
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0, pal::kMetalLight);
    metal.setColorAt(0.08, pal::kMetalMid);
    metal.setColorAt(1, pal::kMetalDark);
    p.setPen(QPen(pal::kShadow, 6));
    p.setBrush(metal);
    p.drawRoundedRect(body, 40, 40);

    // Gauge window: cream face, arc of cent marks, green in-tune zone.
    const QRectF window(36, 40, 184, 120);
    p.setPen(QPen(pal::kShadow, 5));
    p.setBrush(pal::kCream);
    p.drawRoundedRect(window, 14, 14);
    const QPointF pivot(128, 150);
    const double radius = 92;
    p.setPen(QPen(pal::kInTune, 14, Qt::SolidLine, Qt::FlatCap));
    // Qt arc angles are in sixteenths of a degree. The zone starts at 80 degrees and spans 20,
    // covering 80..100 around the vertical, on a radius 8 units inside the marks.
    p.drawArc(
        QRectF(pivot.x() - radius + 8, pivot.y() - radius + 8, 2 * radius - 16, 2 * radius - 16),
        80 * 16, 20 * 16);
    // Marks sit 12 degrees apart, from -60 to +60. Positive marks lie right of top because the
    // angle falls as the mark rises. y is negated because screen y grows downward. Small icons
    // keep only -5, 0 and 5.
    for (int mark = -5; mark <= 5; ++mark) {
        if (small && mark % 5 != 0) continue;
        const double angle = (90 - mark * 12) * M_PI / 180.0;
        const double inner = mark % 5 == 0 ? radius - 26 : radius - 16;
        p.setPen(QPen(pal::kInk, (mark == 0 ? 6 : 4) * stroke, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(
            pivot + QPointF(std::cos(angle) * inner, -std::sin(angle) * inner),
            pivot + QPointF(std::cos(angle) * (radius - 4), -std::sin(angle) * (radius - 4)));
    }

    // Needle a little sharp of centre, from a hub at the bottom of the face.
    const double needle = (90 - 7) * M_PI / 180.0;
    // The needle at 83 degrees points 7 degrees right of top, between mark 0 and mark 1.
    p.setPen(QPen(pal::kInk, 7 * stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot,
               pivot + QPointF(std::cos(needle) * (radius - 6), -std::sin(needle) * (radius - 6)));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::kInk);
    p.drawEllipse(pivot, 11, 11);

    // Lamps: flat, in tune (lit), sharp.
    DrawLamp(p, QPointF(76, 198), 15, pal::kLampRed, false);
    DrawLamp(p, QPointF(128, 198), 18, pal::kLampGreen, true);
    DrawLamp(p, QPointF(180, 198), 15, pal::kLampRed, false);
    return img;
}

bool WriteAppIcons(const QString& dir, QString* error) {
    for (const int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2").arg(dir).arg(size);
        const QString file = folder + QStringLiteral("/svtuner.png");
        // Sizes written before a failure stay on disk. `error` must be non-null, since it is
        // written without a check.
        if (!QDir().mkpath(folder) || !DrawAppIcon(size).save(file, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(file);
            return false;
        }
    }
    return true;
}

}  // namespace skingen
