// Note-name glyphs of the eight syllable styles (bright and dimmed), the
// accidentals beside them and the octave digits, all on the note panel paper.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStringList>
#include <algorithm>
#include <array>

#include "Common.h"
#include "NotationArt.h"
#include "NotationPalette.h"

namespace skingen::notation {
namespace {

constexpr int kGlyphW = 32, kGlyphH = 46;

struct SyllableSet {
    QString family;
    int weight;
    bool latin;         // shares the octave digit's baseline
    int minStretch;     // how far names may be narrowed, percent
    double embolden;    // outline width added to thin faces
    QStringList names;  // for A B C D E F G
    const skin::GlyphStyleIds& ids;
};

// One font for a whole set: the largest size at which every name fits in
// `box`, a name being narrowed to at most `minStretch` percent if need be.
struct SetFont {
    QFont font;
    double width;  // names wider than this are narrowed to it
};

SetFont FitAll(const QString& family, int weight, const QStringList& names, QSizeF box,
               int maxPixels, int minStretch) {
    QFont font(family);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    for (int px = maxPixels; px > 4; --px) {
        font.setPixelSize(px);
        for (int stretch = 100; stretch >= minStretch; stretch -= 5) {
            bool fits = true;
            for (const QString& n : names) {
                const QRectF ink = InkBounds(font, n);
                fits = fits && ink.width() * stretch / 100 <= box.width() &&
                       ink.height() <= box.height();
            }
            if (fits) return {font, box.width()};
        }
    }
    return {font, box.width()};
}

// The outline of `text` with its ink centred on `centreX`, on `baseline`.
QPainterPath NamePath(const SetFont& f, const QString& text, double centreX, double baseline) {
    const QRectF ink = InkBounds(f.font, text);
    QPainterPath path;
    path.addText(-ink.center().x(), 0, f.font, text);
    QTransform t;
    t.translate(centreX, baseline);
    if (ink.width() > f.width) t.scale(f.width / ink.width(), 1.0);
    return t.map(path);
}

// Dark ink with a faint embossed edge for bright glyphs; flat light grey
// for dimmed ones.
void PaintInk(QPainter& p, const QPainterPath& path, bool dimmed, double top, double bottom) {
    p.setRenderHint(QPainter::Antialiasing);
    if (dimmed) {
        p.fillPath(path, kNoteInkDim);
        return;
    }
    p.fillPath(path.translated(0.8, 0.9), QColor(196, 200, 208));
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, QColor(54, 62, 80));
    g.setColorAt(1, kNoteInk);
    p.fillPath(path, g);
}

void DrawSet(SkinWriter& out, const SyllableSet& set) {
    const double maxH = set.latin ? 36 : 34;
    const SetFont font = FitAll(set.family, set.weight, set.names,
                                QSizeF(29 - set.embolden, maxH - set.embolden), 64, set.minStretch);
    QRectF all;
    for (const QString& n : set.names) all |= InkBounds(font.font, n);
    // Latin names sit on row 41 like the octave digit; the others are
    // centred as a set on the glyph cell.
    const double baseline = set.latin ? 41 : 23.5 - all.center().y();
    for (int i = 0; i < 7; ++i) {
        for (bool dimmed : {false, true}) {
            QImage img = NewImage(kGlyphW, kGlyphH, kNotePaper);
            QPainter p(&img);
            QPainterPath path = NamePath(font, set.names[i], kGlyphW / 2.0, baseline);
            if (set.embolden > 0) {
                QPainterPathStroker stroker;
                stroker.setWidth(set.embolden);
                stroker.setJoinStyle(Qt::RoundJoin);
                path = path.united(stroker.createStroke(path)).simplified();
            }
            PaintInk(p, path, dimmed, baseline + all.top(), baseline + all.bottom());
            p.end();
            out.Put(dimmed ? set.ids.dimmed[i] : set.ids.bright[i], img);
        }
    }
}

const QString kLatin = QStringLiteral("DejaVu Sans Condensed");

// The eight styles in the order of the syllable-style setting: letters,
// solfeggio, solfège, Japanese do-re-mi, Japanese i-ro-ha, Korean do-re-mi,
// Korean ga-na-da, German.
void DrawNoteNames(SkinWriter& out) {
    const SyllableSet sets[] = {
        {kLatin,
         QFont::Bold,
         true,
         100,
         0,
         {"A", "B", "C", "D", "E", "F", "G"},
         skin::kNoteGlyphIds[0]},
        {kLatin,
         QFont::Bold,
         true,
         60,
         0,
         {"La", "Si", "Do", "Re", "Mi", "Fa", "Sol"},
         skin::kNoteGlyphIds[1]},
        {kLatin,
         QFont::Bold,
         true,
         60,
         0,
         {"La", "Ti", "Do", "Re", "Mi", "Fa", "So"},
         skin::kNoteGlyphIds[2]},
        {kKatakana,
         QFont::Normal,
         false,
         55,
         1.6,
         {QString::fromUtf8("ラ"), QString::fromUtf8("シ"), QString::fromUtf8("ド"),
          QString::fromUtf8("レ"), QString::fromUtf8("ミ"), QString::fromUtf8("ファ"),
          QString::fromUtf8("ソ")},
         skin::kNoteGlyphIds[3]},
        {kKatakana,
         QFont::Normal,
         false,
         55,
         1.6,
         {QString::fromUtf8("イ"), QString::fromUtf8("ロ"), QString::fromUtf8("ハ"),
          QString::fromUtf8("ニ"), QString::fromUtf8("ホ"), QString::fromUtf8("ヘ"),
          QString::fromUtf8("ト")},
         skin::kNoteGlyphIds[4]},
        {kHangul,
         QFont::ExtraBold,
         false,
         100,
         0,
         {QString::fromUtf8("라"), QString::fromUtf8("시"), QString::fromUtf8("도"),
          QString::fromUtf8("레"), QString::fromUtf8("미"), QString::fromUtf8("파"),
          QString::fromUtf8("솔")},
         skin::kNoteGlyphIds[5]},
        {kHangul,
         QFont::ExtraBold,
         false,
         100,
         0,
         {QString::fromUtf8("가"), QString::fromUtf8("나"), QString::fromUtf8("다"),
          QString::fromUtf8("라"), QString::fromUtf8("마"), QString::fromUtf8("바"),
          QString::fromUtf8("사")},
         skin::kNoteGlyphIds[6]},
        {kLatin,
         QFont::Bold,
         true,
         100,
         0,
         {"A", "H", "C", "D", "E", "F", "G"},
         skin::kNoteGlyphIds[7]},
    };
    for (const SyllableSet& s : sets) DrawSet(out, s);
    out.Put(skin::kBlankGlyph, NewImage(kGlyphW, kGlyphH, kNotePaper));
}

void DrawAccidentals(SkinWriter& out) {
    auto draw = [](bool sharp, bool dimmed) {
        QImage img = NewImage(sharp ? 15 : 16, kGlyphH, kNotePaper);
        QPainter p(&img);
        // A raised sign beside the name, its top level with the name's top.
        const QPainterPath path = sharp ? SharpPath(2.0, 19.5, 10.5) : FlatPath(1.5, 24.5, 11.5);
        PaintInk(p, path, dimmed, 5, 33);
        return img;
    };
    out.Put(skin::kFlat, draw(false, false));
    out.Put(skin::kSharp, draw(true, false));
    out.Put(skin::kFlatDim, draw(false, true));
    out.Put(skin::kSharpDim, draw(true, true));
    out.Put(skin::kAccidentalBlank, NewImage(16, kGlyphH, kNotePaper));
}

void DrawOctaveDigits(SkinWriter& out) {
    QStringList digits;
    for (int d = 0; d <= 8; ++d) digits << QString::number(d);
    const SetFont font = FitAll(kLatin, QFont::Bold, digits, QSizeF(12, 14), 30, 100);
    for (int d = 0; d <= 8; ++d) {
        QImage img = NewImage(14, 20, kNotePaper);
        QPainter p(&img);
        const QPainterPath path = NamePath(font, digits[d], 7.0, 16);
        PaintInk(p, path, false, 2, 16);
        p.end();
        out.Put(skin::kOctaveDigit0 + d, img);
    }
    out.Put(skin::kOctaveBlank, NewImage(14, 20, kNotePaper));
}

}  // namespace

void DrawGlyphImages(SkinWriter& out) {
    DrawNoteNames(out);
    DrawAccidentals(out);
    DrawOctaveDigits(out);
}

}  // namespace skingen::notation
