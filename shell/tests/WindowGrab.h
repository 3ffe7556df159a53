// Helpers for tests that drive the real program's window on an X server:
// running a tool, grabbing the panel from a window and comparing pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace svt {

// Runs a program to its end (or kills it after `timeoutMs`); its output.
QString Run(const QString& program, const QStringList& args, int timeoutMs = 10000);

// The panel part of a grab of the frame: the bottom 675 x 306 pixels (the
// menu bar is above it).
QImage GrabPanel(const QString& window);

// The panel shows `size` pixels of `part` at `at` (colours only: a grab
// carries a colour space that the skin images lack).
bool Shows(const QImage& panel, const QImage& part, QPoint at, QSize size);

// The two images agree, colours only, over `rect`.
inline bool SameRegion(const QImage& a, const QImage& b, const QRect& rect) {
    return Shows(a, b.copy(rect), rect.topLeft(), rect.size());
}

}  // namespace svt
