/*
 * Runs external tools and the tuner program as child processes and reads X windows back as images
 * for the end-to-end tests. StartTuner writes a settings file and starts the program in an
 * isolated environment. WindowOf then finds its window through xdotool, GrabPanel captures that
 * window with import and cuts out the bottom panel, and Shows compares a region of it with a skin
 * image pixel by pixel.
 */
#include "shell/tests/WindowGrab.h"

#include <QProcess>
#include <QTemporaryDir>

#include "display/SkinIds.h"
#include "tuner/ProfileStore.h"

namespace svt {

// Only the trimmed standard output is returned, with no exit status. On timeout the process is
// killed and whatever output it produced is still returned.
QString Run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QProcess* StartTuner(QObject* parent, const QString& runtimeDir, const QString& settingsFile,
                     const QStringList& extra, const QString& sessionBus, const QString& lang) {
    // The tip of the day is switched off before start-up so that it cannot take the keys meant for
    // the panel.
    ProfileStore(settingsFile).WriteProfileInt("Tips", "ShowTips", 0);
    auto* p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    // The program's caches stay inside the test's own folder.
    env.insert("XDG_CACHE_HOME", runtimeDir + "/cache");
    // LC_ALL and LC_MESSAGES override LANG, so they are removed to let `lang` alone decide the
    // locale.
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    env.insert("LANG", lang);
    // With no bus given, the address points nowhere, so the program cannot reach the real
    // desktop's bus.
    env.insert("DBUS_SESSION_BUS_ADDRESS",
               sessionBus.isEmpty() ? QStringLiteral("unix:path=/nonexistent") : sessionBus);
    p->setProcessEnvironment(env);
    p->start(SVT_BINARY_DIR "/shell/svtuner", QStringList{"--settings", settingsFile} + extra);
    return p;
}

QString WindowOf(const QProcess* p) {
    const QString ids = Run(
        "xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(p->processId())});
    // When several windows match, only the first listed id is used.
    return ids.section('\n', 0, 0);
}

QImage GrabPanel(const QString& window) {
    QTemporaryDir dir;
    const QString file = dir.filePath("grab.png");
    Run("import", {"-window", window, file});
    const QImage frame = QImage(file).convertToFormat(QImage::Format_RGB32);
    // A grab shorter than the panel yields a null image, which Shows treats as no match.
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
            // Each pixel is rebuilt as opaque RGB, so differences in alpha are ignored.
            if (qRgb(qRed(p), qGreen(p), qBlue(p)) != qRgb(qRed(q), qGreen(q), qBlue(q)))
                return false;
        }
    }
    return true;
}

}  // namespace svt
