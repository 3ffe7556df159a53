// The notation and readout art: keyboard and key overlays, note-name glyphs,
// accidentals, octave digits and marks, clefs, stave images, the small fonts
// of the signal view and the note panel, and the dialog pictures. Each part
// draws its family of images into the writer; DrawNotationImages runs them all.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "SkinWriter.h"

namespace skingen::notation {

void DrawKeyboardImages(SkinWriter& out);
void DrawGlyphImages(SkinWriter& out);
void DrawStaveImages(SkinWriter& out);
void DrawReadoutImages(SkinWriter& out);
void DrawPictureImages(SkinWriter& out);

// The ink bounds of `text` in `font`, relative to the baseline origin.
QRectF InkBounds(const QFont& font, const QString& text);

// Musical accidentals as filled outlines. `unit` is one staff space in
// pixels; (x, y) is the left edge of the sign on the height of its note.
QPainterPath SharpPath(double x, double y, double unit);
QPainterPath FlatPath(double x, double y, double unit);

}  // namespace skingen::notation
