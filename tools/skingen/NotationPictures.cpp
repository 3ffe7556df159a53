// Dialog pictures: the title of the tip dialog (a light bulb and "Did you
// know…") and the about picture (product, version, credits).
//
// The tip title fills 86 × 11 dialog units; with the dialog font's base
// units of 6 × 13 pixels that is 129 × 18 pixels. It sits in the tip
// dialog's white frame, so its background is white.
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "Common.h"
#include "NotationArt.h"
#include "NotationPalette.h"

namespace skingen::notation {
namespace {

// Everything is drawn between save and restore, so the antialiasing hint, pens and brushes set
// here do not leak to the caller. The parts are stacked down from the centre: glass circle, a neck
// from 0.65 r to 1.45 r below the centre, then the screw base 0.9 r tall. With the tip title's c =
// (8.5, 6.5) and r = 4.6, the base ends at 6.5 + 2.35 × 4.6 ≈ 17.3, just inside the 18-pixel
// image; the glow (1.9 r) is clipped at the top.
void LightBulb(QPainter& p, QPointF c, double r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Glow and glass.
    QRadialGradient glow(c, r * 1.9);
    glow.setColorAt(0.0, QColor(255, 236, 140, 150));
    glow.setColorAt(1.0, QColor(255, 236, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, r * 1.9, r * 1.9);
    QRadialGradient glass(c + QPointF(-r * 0.35, -r * 0.4), r * 1.3);
    glass.setColorAt(0.0, QColor(255, 255, 226));
    glass.setColorAt(0.5, QColor(255, 222, 80));
    glass.setColorAt(1.0, QColor(222, 150, 20));
    p.setBrush(glass);
    p.setPen(QPen(QColor(160, 104, 10), 0.8));
    QPainterPath bulb;
    bulb.addEllipse(c, r, r);
    QPainterPath neck;
    neck.moveTo(c.x() - r * 0.72, c.y() + r * 0.65);
    neck.lineTo(c.x() - r * 0.42, c.y() + r * 1.45);
    neck.lineTo(c.x() + r * 0.42, c.y() + r * 1.45);
    neck.lineTo(c.x() + r * 0.72, c.y() + r * 0.65);
    neck.closeSubpath();
    // Bulb and neck are united into one path so the outline pen draws no seam where the neck meets
    // the circle.
    p.drawPath(bulb.united(neck));
    // Filament.
    p.setPen(QPen(QColor(190, 90, 10), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({c + QPointF(-r * 0.3, r * 0.9), c + QPointF(-r * 0.3, 0),
                              c + QPointF(-r * 0.1, -r * 0.2), c + QPointF(r * 0.1, 0),
                              c + QPointF(r * 0.3, -r * 0.2), c + QPointF(r * 0.3, r * 0.9)}));
    // Screw base.
    const QRectF base(c.x() - r * 0.46, c.y() + r * 1.45, r * 0.92, r * 0.9);
    // The gradient runs across the base's width with its highlight at 40 percent, shading it like
    // a cylinder.
    QLinearGradient metal(base.topLeft(), base.topRight());
    metal.setColorAt(0, QColor(120, 124, 130));
    metal.setColorAt(0.4, QColor(226, 228, 232));
    metal.setColorAt(1, QColor(100, 104, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawRoundedRect(base, 1, 1);
    p.setPen(QPen(QColor(80, 84, 90), 0.6));
    // Two thread lines at 35 and 70 percent of the base height.
    for (double f : {0.35, 0.7}) {
        const double y = base.top() + base.height() * f;
        p.drawLine(QPointF(base.left(), y), QPointF(base.right(), y));
    }
    p.restore();
}

// The image is the 129 × 18 pixels worked out at the head of the file. The bulb takes the left 20
// pixels and the text box runs from x 20 to 129, vertically centred.
QImage TipTitle(const QString& text, const QString& family) {
    QImage img = NewImage(129, 18, Qt::white);
    QPainter p(&img);
    LightBulb(p, QPointF(8.5, 6.5), 4.6);
    QFont font = SkinFont(family, 12, QFont::Bold);
    // Full hinting snaps the 12-pixel bold glyphs to the pixel grid.
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    p.setPen(QColor(24, 28, 36));
    p.drawText(QRectF(20, 0, 109, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
    return img;
}

// A small gauge emblem: cream face, cent scale, green zone and needle.
void GaugeEmblem(QPainter& p, QPointF pivot, double radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Mapping cents to angle: a = cents / 50 × 0.8, so ±10 cents is ±0.16 radians. The 57.3
    // factors below convert radians to degrees.
    const double span = 0.8;  // radians either side at ±50 cents
    QPainterPath face;
    const QRectF outer(pivot.x() - radius * 1.12, pivot.y() - radius * 1.12, radius * 2.24,
                       radius * 2.24);
    face.moveTo(pivot);
    // Start 32.7° with a sweep of 114.6° gives a wedge of ±1 radian about twelve o'clock, wider
    // than the ±0.8 radian scale. The face radius is 1.12 r, beyond the tick ends at 0.98 r.
    face.arcTo(outer, 90 - 57.3, 2 * 57.3);
    face.closeSubpath();
    QRadialGradient cream(pivot, radius * 1.12);
    cream.setColorAt(0.0, pal::kCream.lighter(104));
    cream.setColorAt(1.0, pal::kCream.darker(106));
    p.setPen(QPen(pal::kShadow, 1.5));
    p.setBrush(cream);
    p.drawPath(face);
    // The in-tune zone (±10 cents) and the scale.
    const QRectF arc(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(pal::kInTune, 5, Qt::SolidLine, Qt::FlatCap));
    // drawArc takes sixteenths of a degree: start int(80.832 × 16) = 1293 and span int(18.336 ×
    // 16) = 293, centred on the top.
    p.drawArc(arc, int((90 - 0.16 * 57.3) * 16), int(0.32 * 57.3 * 16));
    // There are 21 ticks, one every 5 cents. Multiples of 10 (including negatives, since -50 % 10
    // is 0) are major and start at 0.84 r instead of 0.9 r.
    for (int cents = -50; cents <= 50; cents += 5) {
        const double a = cents / 50.0 * span;
        const bool major = cents % 10 == 0;
        const double r0 = radius * (major ? 0.84 : 0.9);
        // (sin a, −cos a) points straight up at a = 0, because image y grows downward.
        const QPointF d(std::sin(a), -std::cos(a));
        p.setPen(QPen(pal::kInk, major ? 1.6 : 1.0));
        p.drawLine(pivot + d * r0, pivot + d * radius * 0.98);
    }
    // Needle a little sharp of centre, as if listening.
    const double a = 0.06;
    const QPointF d(std::sin(a), -std::cos(a));
    p.setPen(QPen(QColor(0, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot + d * radius * 0.2, pivot + d * radius * 1.02);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::kMetalMid);
    // The hub is painted last so it covers the needle's root.
    p.drawEllipse(pivot, radius * 0.14, radius * 0.14);
    p.restore();
}

// Draws an ink-on-white notation image as engraving on the metal: the
// darker the ink, the more of `color` shows.
void Engrave(QPainter& p, QPoint at, const QImage& ink, QColor color) {
    // A null ink image draws nothing.
    if (ink.isNull()) return;
    QImage mask(ink.size(), QImage::Format_ARGB32);
    // Alpha is 255 minus the pixel's grey: white paper becomes fully transparent, black ink fully
    // opaque, and mid grey 128 about half. The colour stays constant, so the ink only sets
    // coverage.
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            mask.setPixelColor(
                x, y,
                QColor(color.red(), color.green(), color.blue(), 255 - qGray(ink.pixel(x, y))));
    p.drawImage(at, mask);
}

// A short phrase on a stave under the gauge: treble clef, then A4, C#5, E5.
void StaveEmblem(QPainter& p, const SkinWriter& out, QPoint clefAt) {
    // The clef and stave images are read back from `out`, so they must have been Put first.
    // DrawNotationImages runs DrawStaveImages before DrawPictureImages.
    const QColor ink = pal::kEngraveDim;
    Engrave(p, clefAt, out.Get(skin::kTrebleClef), ink);
    // Stave images sit 32 pixels right of and 14 above the clef's corner.
    const int staveTop = clefAt.y() - 14;
    // With the about picture's clef at (34, 152), the stave top is 138 and the notes land at x 66,
    // 102 and 138, each 36 pixels apart.
    int x = clefAt.x() + 32;
    // A4, C sharp 5, E5 at stave positions 8, 10 and 12.
    for (int id : {skin::kStaveNatural1 + 7, skin::kStaveSharp1 + 9, skin::kStaveNatural1 + 11}) {
        Engrave(p, {x, staveTop}, out.Get(id), ink);
        x += 36;
    }
}

// The words of the about picture in one language.
struct AboutText {
    QString family, familyCondensed;
    QString tagline;
    // Each pair is a bold label for the left column and its value for the right column.
    std::pair<QString, QString> credits[4];
    QString rights, close;
};

// Function-local statics are built on the first call, so the returned reference stays valid.
const AboutText& EnglishAbout() {
    static const AboutText t{kSans,
                             kSansCondensed,
                             "Real-time chromatic instrument tuner",
                             {{"Pitch analysis", "Sonvale signal team"},
                              {"Panel and notation art", "Sonvale design team"},
                              {"Korean edition", "Sonvale localisation team"},
                              {"Version", "2.2.0"}},
                             QString::fromUtf8("\u00a9 Sonvale. All rights reserved."),
                             "Click anywhere to close"};
    return t;
}

// Both families are the Hangul face, so the condensed credits and footer use it too.
const AboutText& KoreanAbout() {
    static const AboutText t{
        kHangul,
        kHangul,
        QString::fromUtf8("실시간 크로매틱 악기 튜너"),
        {{QString::fromUtf8("음높이 분석"), QString::fromUtf8("손베일 신호 팀")},
         {QString::fromUtf8("패널과 악보 그림"), QString::fromUtf8("손베일 디자인 팀")},
         {QString::fromUtf8("한국어판"), QString::fromUtf8("손베일 현지화 팀")},
         {QString::fromUtf8("버전"), "2.2.0"}},
        QString::fromUtf8("\u00a9 Sonvale. 모든 권리 보유."),
        QString::fromUtf8("아무 곳이나 누르면 닫힙니다")};
    return t;
}

// The keyboard and stave images are taken from `out`, so this runs only after those families are
// written. The fixed seed 459 keeps the metal grain the same on every run.
QImage AboutPicture(const SkinWriter& out, const AboutText& text) {
    const QImage keyboard = out.Get(skin::kKeyboard);
    QImage img = NewImage(500, 300, pal::kMetalDark);
    QPainter p(&img);
    FillBrushedMetal(p, img.rect(), pal::kMetalDark, 459);
    // Bevelled frame.
    p.setPen(pal::kMetalLight);
    p.drawLine(0, 0, 499, 0);
    p.drawLine(0, 0, 0, 299);
    p.setPen(pal::kShadow);
    p.drawLine(0, 299, 499, 299);
    p.drawLine(499, 0, 499, 299);

    GaugeEmblem(p, QPointF(112, 118), 76);
    StaveEmblem(p, out, {34, 152});

    QFont title = SkinFont(kSans, 34, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    DrawEngraved(p, QRectF(214, 36, 280, 40), Qt::AlignLeft | Qt::AlignVCenter, "SONVALE", title,
                 QColor(236, 238, 242));
    QFont sub = SkinFont(kSans, 17, QFont::Bold);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    DrawEngraved(p, QRectF(216, 76, 280, 22), Qt::AlignLeft | Qt::AlignVCenter, "TUNER 2.2", sub,
                 QColor(255, 140, 52));
    const QFont body = SkinFont(text.family, 12);
    DrawEngraved(p, QRectF(216, 102, 280, 16), Qt::AlignLeft | Qt::AlignVCenter, text.tagline, body,
                 pal::kEngraveDim);

    // Credits.
    const QFont head = SkinFont(text.familyCondensed, 11, QFont::Bold);
    const QFont line = SkinFont(text.familyCondensed, 11);
    // The credit rows start at 150, 167, 184 and 201; the last ends at 216, above the footer line
    // at 226.
    double y = 150;
    for (const auto& [what, who] : text.credits) {
        DrawEngraved(p, QRectF(216, y, 130, 15), Qt::AlignLeft | Qt::AlignVCenter, what, head,
                     pal::kEngraveDim);
        DrawEngraved(p, QRectF(350, y, 140, 15), Qt::AlignLeft | Qt::AlignVCenter, who, line,
                     pal::kEngrave);
        y += 17;
    }
    const QFont note = SkinFont(text.familyCondensed, 10);
    // Rights and close share one box, left- and right-aligned, so they sit at the two ends of a
    // single line.
    DrawEngraved(p, QRectF(24, 226, 452, 14), Qt::AlignLeft | Qt::AlignVCenter, text.rights, note,
                 pal::kEngraveDim);
    DrawEngraved(p, QRectF(24, 226, 452, 14), Qt::AlignRight | Qt::AlignVCenter, text.close, note,
                 pal::kEngraveDim);

    // A strip of the keyboard along the foot, set in a dark recess.
    const QRect well(16, 248, 468, 37);
    p.fillRect(well, pal::kShadow);
    if (!keyboard.isNull()) p.drawImage(QPoint(well.left() + 1, well.top() + 6), keyboard);
    return img;
}

}  // namespace

// Each id gets an English image through Put and a Korean one through PutKo.
void DrawPictureImages(SkinWriter& out) {
    out.Put(skin::kTipTitlePicture, TipTitle(QString::fromUtf8("Did you know\u2026"), kSans));
    out.PutKo(skin::kTipTitlePicture, TipTitle(QString::fromUtf8("알고 계셨나요\u2026"), kHangul));
    out.Put(skin::kAboutPicture, AboutPicture(out, EnglishAbout()));
    out.PutKo(skin::kAboutPicture, AboutPicture(out, KoreanAbout()));
}

}  // namespace skingen::notation
