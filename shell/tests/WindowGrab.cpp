#include "shell/tests/WindowGrab.h"

#include <QProcess>
#include <QTemporaryDir>

#include "display/SkinIds.h"

namespace svt {

QString Run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage GrabPanel(const QString& window) {
    QTemporaryDir dir;
    const QString file = dir.filePath("grab.png");
    Run("import", {"-window", window, file});
    const QImage frame = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (frame.height() < skin::kPanelHeight) return {};
    return frame.copy(0, frame.height() - skin::kPanelHeight, skin::kPanelWidth,
                      skin::kPanelHeight);
}

bool Shows(const QImage& panel, const QImage& part, QPoint at, QSize size) {
    if (panel.isNull() || part.width() < size.width() || part.height() < size.height())
        return false;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = panel.pixel(at.x() + x, at.y() + y);
            const QRgb q = part.pixel(x, y);
            if (qRgb(qRed(p), qGreen(p), qBlue(p)) != qRgb(qRed(q), qGreen(q), qBlue(q)))
                return false;
        }
    }
    return true;
}

}  // namespace svt
