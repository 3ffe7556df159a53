// The two off-screen surfaces of the panel (675 x 306, RGB32) and the raster
// operations the panel is drawn with: image copies, colour combinations,
// lines and rectangles. Nothing here allocates per draw; every operation
// clips to the canvas. Window thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "display/Pens.h"

namespace svt {

class Canvas {
  public:
    Canvas();
    const QImage& Image() const { return image_; }
    QRgb Pixel(int x, int y) const { return image_.pixel(x, y); }

  protected:
    // Replaces the whole content with `picture` (its top-left 675 x 306);
    // parts it does not cover turn black.
    void Assign(const QImage& picture);
    QImage image_;
};

// The untouched panel at rest (image 130). Elements that draw lines or a
// varying number of cells clear their area from it first.
class BackgroundCanvas : public Canvas {
  public:
    void Load(const QImage& picture) { Assign(picture); }
};

// What the window shows; every widget draws into it.
class CompositeCanvas : public Canvas {
  public:
    explicit CompositeCanvas(const BackgroundCanvas& background) : background_(background) {}

    // Starts over from the background's picture, discarding all drawing.
    void ResetToBackground();

    // Plain copy of the top-left `size` part of `source` to `at`. Where the
    // copy rectangle reaches beyond the source image, the background shows,
    // so a narrower image never leaves parts of the previous one behind.
    void Copy(const QImage& source, QPoint at, QSize size);
    // Combines the top-left `size` part of `source` by bitwise AND of the
    // colours: white leaves the panel as it is, black paints black.
    void CombineAnd(const QImage& source, QPoint at, QSize size);
    // Copies the top-left `size` part of `source`, leaving the panel as it
    // is wherever the source is pure black.
    void CopyBlackTransparent(const QImage& source, QPoint at, QSize size);
    // Copies `rect` from the background canvas.
    void CopyFromBackground(const QRect& rect);

    // A solid line from `from` towards `to`, the end point excluded, 1 or 2
    // pixels wide. A 2-pixel line adds the neighbour to the left of a steep
    // line's pixels and the one above a flat line's.
    void Line(QPoint from, QPoint to, QRgb colour, int width = 1);
    void Line(QPoint from, QPoint to, const Pen& pen) { Line(from, to, pen.colour, pen.width); }
    void FillRect(const QRect& rect, QRgb colour);
    // A 1-pixel outline along the inner edge of `rect`.
    void FrameRect(const QRect& rect, QRgb colour);

    // Writes the composite as a PNG file (atomically: a half-written file
    // never replaces an existing one). Returns false when it cannot.
    bool SaveAsPng(const QString& path) const;

  private:
    void Plot(int x, int y, QRgb colour);
    template <typename Op>
    void Blend(const QImage& source, QPoint at, QSize size, Op op);

    const BackgroundCanvas& background_;
};

}  // namespace svt
