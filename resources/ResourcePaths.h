// Where the items of a resource module lie inside its resource tree. The
// English module is compiled in under kProgramRoot; a language module file is
// registered under a root of its own. Both use the same layout. Cursors and
// icons have folders of their own because their identifiers are numbered
// apart from the bitmaps' (cursor 414 is not stave image 414).
#pragma once

#include <QString>

namespace svt {

inline const QString kProgramRoot = QStringLiteral(":/svt");

// Skin image `id` of the module at `root`, e.g. ":/svt/bitmap/130.png".
inline QString BitmapPath(const QString& root, int id) {
    return QStringLiteral("%1/bitmap/%2.png").arg(root).arg(id);
}
inline QString CursorPath(const QString& root, int id) {
    return QStringLiteral("%1/cursor/%2.png").arg(root).arg(id);
}
inline QString IconPath(const QString& root, int id) {
    return QStringLiteral("%1/icon/%2.png").arg(root).arg(id);
}

}  // namespace svt
