// The application icon: a small hardware tuner face (brushed metal, a cream
// cents gauge with its needle, flat/in-tune/sharp lamps) drawn at any size.
#pragma once

#include <QImage>
#include <QString>

namespace skingen {

// The icon at `size` x `size` pixels, transparent around its body.
QImage DrawAppIcon(int size);

// Writes DIR/<n>x<n>/svtuner.png for the hicolor theme's standard sizes.
bool WriteAppIcons(const QString& dir, QString* error);

}  // namespace skingen
