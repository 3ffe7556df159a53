/*
 * Helpers shared by the resource tests: a lazily created offscreen GUI application, module paths
 * fixed at build time, whole-file reading, and temporary files and FIFOs that all live in one
 * temporary folder kept for the whole process.
 */
#include "resources/tests/TestSupport.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace svt::test {

void EnsureGuiApp() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps argc and argv by reference for its whole
    // life.
    static int argc = 1;
    static char name[] = "resources_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

QString KoreanModulePath() {
    return QStringLiteral(SVT_LANGUAGE_MODULE);
}

QString TestModulePath(const QString& name) {
    return QStringLiteral(SVT_TEST_MODULE_DIR) + "/" + name;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {
const QTemporaryDir& TempDir() {
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

QString WriteTemp(const QString& name, const QByteArray& bytes) {
    const QString path = TempDir().path() + "/" + name;
    QFile f(path);
    // A failed open or a short write returns an empty path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

QString MakeFifo(const QString& name) {
    const QString path = TempDir().path() + "/" + name;
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

}  // namespace svt::test
