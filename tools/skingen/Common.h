// Shared drawing helpers of the skin art: the panel palette, fonts loaded by
// family name at pixel sizes, seven-segment LED digits and a brushed-metal
// texture. Everything here is deterministic.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace skingen {

// The panel palette.
namespace pal {
inline const QColor kMetalDark{38, 40, 44};      // panel body
inline const QColor kMetalMid{58, 61, 66};       // raised plates
inline const QColor kMetalLight{92, 96, 103};    // bevel highlights
inline const QColor kShadow{14, 15, 17};         // recess shadows
inline const QColor kEngrave{214, 218, 222};     // engraved light labels
inline const QColor kEngraveDim{150, 156, 163};  // secondary labels
inline const QColor kCream{240, 232, 208};       // gauge face
inline const QColor kInk{30, 28, 26};            // marks on cream
inline const QColor kInTune{64, 160, 82};        // in-tune zone on the gauge
// Signal view: the plot field under the run-time trace (216,239,239) and
// grid (79,149,172); the header band above it and the lower row below it
// share one flat colour, which the signal-view font images use as their
// background, with light text.
inline const QColor kSignalField{8, 26, 52};
inline const QColor kSignalHeader{20, 42, 74};
inline const QColor kSignalText{206, 232, 238};
// Note panel (stave, note-name glyph, frequencies): white paper, like the
// stave area that is filled white at run time; black and grey ink.
inline const QColor kNotePanel{255, 255, 255};
inline const QColor kNoteInk{0, 0, 0};
inline const QColor kNoteGrey{128, 128, 128};
inline const QColor kLedOn{255, 92, 48};   // LED segment lit
inline const QColor kLedOff{52, 22, 18};   // LED segment unlit
inline const QColor kLedWindow{18, 8, 8};  // behind LED digits
inline const QColor kLampRed{236, 48, 40};
inline const QColor kLampGreen{70, 230, 90};
inline const QColor kLampAmber{255, 176, 40};
}  // namespace pal

// Font families from Debian's packages.
inline const QString kSans = QStringLiteral("DejaVu Sans");
inline const QString kSansCondensed = QStringLiteral("DejaVu Sans Condensed");
inline const QString kSerif = QStringLiteral("DejaVu Serif");
inline const QString kHangul = QStringLiteral("NanumGothic");
inline const QString kHangulAlt = QStringLiteral("NanumBarunGothic");
inline const QString kKatakana = QStringLiteral("VL Gothic");

// A font of `family` at `pixelSize` pixels, antialiased.
QFont SkinFont(const QString& family, int pixelSize, int weight = QFont::Normal);

// Crisp LED digits for cells of a few pixels: one-pixel segments on whole
// pixels in a w x h box at `at`, lit in `on` with a faint glow around them,
// unlit in `off` (skipped when `off` is transparent). A digit outside 0-9
// shows every segment unlit.
void DrawPixelLedDigit(QImage& img, QPoint at, int digit, QColor on, QColor off, int w = 6,
                       int h = 9);
// A plus or minus sign in the same style.
void DrawPixelLedSign(QImage& img, QPoint at, bool plus, QColor on, QColor off, int w = 6,
                      int h = 9);

// Fills `rect` of `p` with a horizontally brushed metal texture around
// `base`; `seed` keeps the grain fixed from run to run.
void FillBrushedMetal(QPainter& p, const QRect& rect, QColor base, unsigned seed);

// Text drawn as if engraved: a dark offset shadow under the light glyphs.
void DrawEngraved(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
                  QColor color = pal::kEngrave);

}  // namespace skingen
