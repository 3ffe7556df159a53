// Structural check of a binary Qt resource file (rcc -binary output) before
// it is registered: Qt's own reader trusts every offset in the file, so a
// truncated or damaged module could make it read outside the buffer.
#pragma once

#include <QByteArray>
#include <QString>

namespace svt {

// True when every tree node, name and data entry of `rcc` lies inside it, the
// tree has no loops, and compressed entries are zlib with a plausible size.
// Otherwise false with the first fault in *error.
bool CheckRccData(const QByteArray& rcc, QString* error);

}  // namespace svt
