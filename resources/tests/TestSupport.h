// Shared helpers of the resource tests.
#pragma once

#include <QByteArray>
#include <QString>

namespace svt::test {

// Creates the (offscreen) QGuiApplication once; cursors and pixmaps need it.
void EnsureGuiApp();
// The Korean module the build wrote.
QString KoreanModulePath();
// A file under the test build folder (the small bad modules).
QString TestModulePath(const QString& name);
QByteArray ReadAll(const QString& path);
// Writes `bytes` to a fresh temporary file and returns its path.
QString WriteTemp(const QString& name, const QByteArray& bytes);
// A FIFO in the same temporary folder; empty when it cannot be made.
QString MakeFifo(const QString& name);

}  // namespace svt::test
