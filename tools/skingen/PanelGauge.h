// The cream face of the tuning gauge, without the needle (drawn at run time
// from the pivot below the face).
#pragma once

#include <QPainter>

namespace skingen {

void DrawGaugeFace(QPainter& p);

}  // namespace skingen
