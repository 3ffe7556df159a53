/*
 * Draws onto a panel-sized 32-bit RGB image whose pixels are all written with alpha forced to
 * 0xff. Canvas just holds a picture copied in by Assign, while CompositeCanvas layers sources over
 * a separate background canvas. A redraw starts from ResetToBackground or CopyFromBackground, then
 * Copy, CombineAnd and CopyBlackTransparent merge clipped source rectangles through the shared
 * Blend loop, and Plot, Line, FillRect and FrameRect draw plain colours. SaveAsPng writes the
 * result out.
 */
#include "display/Canvas.h"

#include <QSaveFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/SkinIds.h"

namespace svt {

namespace {

// ORed into every written pixel so its alpha byte is 0xff.
constexpr QRgb kOpaque = 0xff000000u;

bool Is32Bit(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// 32-bit formats are read straight from the scan line; any other format goes through
// QImage::pixel, which converts it.
QRgb SourcePixel(const QImage& source, int x, int y) {
    if (Is32Bit(source)) return reinterpret_cast<const QRgb*>(source.constScanLine(y))[x];
    return source.pixel(x, y);
}

}  // namespace

Canvas::Canvas() : image_(skin::kPanelWidth, skin::kPanelHeight, QImage::Format_RGB32) {
    image_.fill(Qt::black);
}

// Only the top-left overlap of the picture and the panel is copied; the rest stays black.
void Canvas::Assign(const QImage& picture) {
    image_.fill(Qt::black);
    const int w = std::min(picture.width(), image_.width());
    const int h = std::min(picture.height(), image_.height());
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < w; ++x) dst[x] = SourcePixel(picture, x, y) | kOpaque;
    }
}

void CompositeCanvas::ResetToBackground() {
    // Copies the whole image in one go, so the background image must have the same size and format
    // as image_.
    std::memcpy(image_.bits(), background_.Image().constBits(), image_.sizeInBytes());
}

template <typename Op>
void CompositeCanvas::Blend(const QImage& source, QPoint at, QSize size, Op op) {
    // Clipping to image_ keeps every row and column in range, and since the area also lies inside
    // at plus size, sx and sy are never negative.
    const QRect area = QRect(at, size).intersected(image_.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
        const auto* back = reinterpret_cast<const QRgb*>(background_.Image().constScanLine(y));
        const int sy = y - at.y();
        for (int x = area.left(); x <= area.right(); ++x) {
            const int sx = x - at.x();
            // Where the requested size reaches beyond the source, op is told the pixel is outside
            // and receives 0 as its source value.
            const bool inside = sx < source.width() && sy < source.height();
            dst[x] =
                op(dst[x], inside, inside ? SourcePixel(source, sx, sy) | kOpaque : 0u, back[x]);
        }
    }
}

void CompositeCanvas::Copy(const QImage& source, QPoint at, QSize size) {
    const QRect area = QRect(at, size).intersected(image_.rect());
    const QRect inside = area.intersected(QRect(at, source.size()));
    // Example: at (10,5), size 20x4 and a 16x4 source leave columns 26..29 outside the source, so
    // Blend runs instead and fills them from the background; any non-RGB32 source also goes this
    // way, so its pixels are converted and forced opaque.
    if (source.format() != QImage::Format_RGB32 || inside != area) {
        Blend(source, at, size,
              [](QRgb, bool inside, QRgb src, QRgb back) { return inside ? src : back; });
        return;
    }
    // The usual case: whole rows of an opaque source.
    const std::size_t bytes = std::size_t(area.width()) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(reinterpret_cast<QRgb*>(image_.scanLine(y)) + area.left(),
                    reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y())) +
                        (area.left() - at.x()),
                    bytes);
    }
}

// Both operands carry alpha 0xff, so the AND keeps the result opaque and can only darken the
// colour channels.
void CompositeCanvas::CombineAnd(const QImage& source, QPoint at, QSize size) {
    // Outside the source nothing is combined (an all-white source).
    Blend(source, at, size,
          [](QRgb dst, bool inside, QRgb src, QRgb) { return inside ? dst & src : dst; });
}

void CompositeCanvas::CopyBlackTransparent(const QImage& source, QPoint at, QSize size) {
    Blend(source, at, size, [](QRgb dst, bool inside, QRgb src, QRgb) {
        // Pixels whose RGB part is zero, pure black whatever their alpha, leave the destination as
        // it was.
        return inside && (src & 0x00ffffffu) != 0 ? src : dst;
    });
}

void CompositeCanvas::CopyFromBackground(const QRect& rect) {
    const QRect area = rect.intersected(image_.rect());
    if (area.isEmpty()) return;
    const std::size_t bytes = std::size_t(area.width()) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(
            reinterpret_cast<QRgb*>(image_.scanLine(y)) + area.left(),
            reinterpret_cast<const QRgb*>(background_.Image().constScanLine(y)) + area.left(),
            bytes);
    }
}

// Points off the image are dropped, which lets Line run partly off the canvas.
void CompositeCanvas::Plot(int x, int y, QRgb colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour | kOpaque;
}

void CompositeCanvas::Line(QPoint from, QPoint to, QRgb colour, int width) {
    // Bresenham from `from`, stopping before `to`.
    const int dx = std::abs(to.x() - from.x()), sx = from.x() < to.x() ? 1 : -1;
    // dy is kept negative so that err = dx + dy is the Bresenham error term and one e2 test per
    // axis decides each step.
    const int dy = -std::abs(to.y() - from.y()), sy = from.y() < to.y() ? 1 : -1;
    const bool steep = -dy > dx;
    int err = dx + dy;
    int x = from.x(), y = from.y();
    // The end point itself is never plotted, and a line with from equal to to draws nothing.
    while (x != to.x() || y != to.y()) {
        Plot(x, y, colour);
        // The second pixel thickens the line across its main direction: to the left of steep
        // lines, above shallow ones.
        if (width >= 2) {
            if (steep)
                Plot(x - 1, y, colour);
            else
                Plot(x, y - 1, colour);
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void CompositeCanvas::FillRect(const QRect& rect, QRgb colour) {
    const QRect area = rect.intersected(image_.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) dst[x] = colour | kOpaque;
    }
}

void CompositeCanvas::FrameRect(const QRect& rect, QRgb colour) {
    // For an empty rect nothing is drawn; a rect one pixel wide gets the same left and right
    // column.
    if (rect.isEmpty()) return;
    FillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    FillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    FillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    FillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

bool CompositeCanvas::SaveAsPng(const QString& path) const {
    // QSaveFile writes to a temporary file and only replaces path on commit, so a failed save
    // leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image_.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace svt
