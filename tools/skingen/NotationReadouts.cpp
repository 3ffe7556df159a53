// The small fonts of the readouts: light text on the signal view's header
// band (frequency, level and zoom readouts, the inharmonicity label) and the
// black and grey digits of the note panel's frequency rows. Each cell is a
// separate image; digits are centred in their cells on a common baseline.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Common.h"
#include "NotationArt.h"
#include "NotationPalette.h"

namespace skingen::notation {
namespace {

QFont SmallFont(const QString& family, int pixels, int weight) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Right keeps `left` pixels clear at the right edge instead.
enum class Align { Left, Centre, Right };

// `text` in a cell of its own. A label too wide for the cell is first
// narrowed (down to 80 %), then set a pixel size smaller until it fits.
QImage TextCell(int w, int h, QColor bg, QColor fg, const QString& text, QFont font, int baseline,
                Align align, int left = 0) {
    QImage img = NewImage(w, h, bg);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double room = w - (align == Align::Centre ? 0 : left);
    auto inkWidth = [&text](const QFont& f) { return QFontMetricsF(f).boundingRect(text).width(); };
    while (font.pixelSize() > 6 && inkWidth(font) * 0.8 > room)
        font.setPixelSize(font.pixelSize() - 1);
    const double squeeze = std::min(1.0, room / inkWidth(font));
    p.setFont(font);
    p.setPen(fg);
    const double advance = QFontMetricsF(font).horizontalAdvance(text) * squeeze;
    const double x = align == Align::Left    ? left
                     : align == Align::Right ? std::floor(w - left - advance + 0.5)
                                             : std::floor((w - advance) / 2 + 0.5);
    p.translate(x, baseline);
    p.scale(squeeze, 1.0);
    p.drawText(QPointF(0, 0), text);
    return img;
}

// A horizontal bar (minus) or a cross (plus) in the digits' height band.
QImage SignCell(int w, int h, QColor bg, QColor fg, bool plus, int midRow, int half) {
    QImage img = NewImage(w, h, bg);
    QPainter p(&img);
    const int cx = w / 2;
    p.fillRect(QRect(cx - half, midRow, 2 * half, 1), fg);
    if (plus) p.fillRect(QRect(cx, midRow - half, 1, 2 * half), fg);
    return img;
}

QImage PointCell(int w, int h, QColor bg, QColor fg, int baseline, int size) {
    QImage img = NewImage(w, h, bg);
    QPainter p(&img);
    p.fillRect(QRect((w - size) / 2, baseline - size, size, size), fg);
    return img;
}

void DrawSignalFont(SkinWriter& out) {
    const QColor bg = kSignalHeader, fg = kSignalText;
    const QFont digits = SmallFont("DejaVu Sans", 11, QFont::Bold);
    const QFont label = SmallFont("DejaVu Sans Condensed", 10, QFont::Bold);
    constexpr int kBase = 9;
    for (int d = 0; d <= 9; ++d)
        out.Put(skin::kSmallDigit0 + d,
                TextCell(8, 10, bg, fg, QString::number(d), digits, kBase, Align::Centre));
    out.Put(skin::kSmallPoint, PointCell(4, 10, bg, fg, kBase, 2));
    out.Put(skin::kSmallMinus, SignCell(8, 10, bg, fg, false, 5, 3));
    out.Put(skin::kSmallPlus, SignCell(8, 10, bg, fg, true, 5, 3));
    out.Put(skin::kSmallBlank, NewImage(8, 10, bg));
    out.Put(skin::kSmallTimes,
            TextCell(8, 10, bg, fg, QString::fromUtf8("\u00d7"), digits, kBase, Align::Centre));
    out.Put(skin::kLabelDb, TextCell(18, 10, bg, fg, "dB", label, kBase, Align::Left, 2));
    out.Put(skin::kLabelHz, TextCell(18, 10, bg, fg, "Hz", label, kBase, Align::Left, 2));
    out.Put(skin::kLabelZoom, TextCell(30, 10, bg, fg, "Zoom", label, kBase, Align::Left, 1));
    out.Put(skin::kLabelInharmonics,
            TextCell(90, 10, bg, fg, "Piano Inharmonics", label, kBase, Align::Left, 1));
    // The two word labels in Korean: Hangul needs the whole cell height.
    // The short zoom word sits against the factor that follows it.
    const QFont hangul = SmallFont(kHangul, 9, QFont::Bold);
    out.PutKo(skin::kLabelZoom,
              TextCell(30, 10, bg, fg, QString::fromUtf8("확대"), hangul, kBase, Align::Right, 3));
    out.PutKo(skin::kLabelInharmonics, TextCell(90, 10, bg, fg, QString::fromUtf8("피아노 비조화"),
                                                hangul, kBase, Align::Left, 1));
}

void DrawNotePanelDigits(SkinWriter& out) {
    const QColor bg = kNotePaper;
    const QFont digits = SmallFont("DejaVu Sans Condensed", 14, QFont::Bold);
    const QFont unit = SmallFont("DejaVu Sans Condensed", 11, QFont::DemiBold);
    constexpr int kBase = 13;
    for (int d = 0; d <= 9; ++d) {
        out.Put(skin::kPanelDigitBlack0 + d,
                TextCell(8, 15, bg, kDigitBlack, QString::number(d), digits, kBase, Align::Centre));
        out.Put(skin::kPanelDigitGrey0 + d,
                TextCell(8, 15, bg, kDigitGrey, QString::number(d), digits, kBase, Align::Centre));
    }
    out.Put(skin::kPanelPointBlack, PointCell(4, 15, bg, kDigitBlack, kBase, 2));
    out.Put(skin::kPanelPointGrey, PointCell(4, 15, bg, kDigitGrey, kBase, 2));
    out.Put(skin::kPanelHzBlack,
            TextCell(12, 15, bg, kDigitBlack, "Hz", unit, kBase, Align::Left, 1));
    out.Put(skin::kPanelHzGrey,
            TextCell(12, 15, bg, kDigitGrey, "Hz", unit, kBase, Align::Left, 1));
    out.Put(skin::kPanelBlank, NewImage(8, 15, bg));
    // The label keeps two pixels clear of the digits that follow it.
    QImage a4 = TextCell(14, 15, bg, kDigitGrey, "A4", unit, kBase, Align::Left, 0);
    QImage label = NewImage(16, 15, bg);
    QPainter(&label).drawImage(0, 0, a4);
    out.Put(skin::kPanelA4, label);
}

}  // namespace

void DrawReadoutImages(SkinWriter& out) {
    DrawSignalFont(out);
    DrawNotePanelDigits(out);
}

}  // namespace skingen::notation
