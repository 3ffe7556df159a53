// Helpers for tests that drive the real program's window on an X server:
// starting the program, running a tool, finding and grabbing its window and
// comparing pixels.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QObject;
class QProcess;

namespace svt {

// Runs a program to its end (or kills it after `timeoutMs`); its output.
QString Run(const QString& program, const QStringList& args, int timeoutMs = 10000);

// Starts the program on the X display with its own runtime folder and
// settings file (no tip of the day at start-up: it would take the keys and
// the pointer meant for the panel). It gets no desktop session bus unless
// `sessionBus` names one, and runs in the locale `lang`. The process belongs
// to `parent`.
QProcess* StartTuner(QObject* parent, const QString& runtimeDir, const QString& settingsFile,
                     const QStringList& extra = {}, const QString& sessionBus = {},
                     const QString& lang = QStringLiteral("C.UTF-8"));
// The first visible window of a started process, waiting for it.
QString WindowOf(const QProcess* p);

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
