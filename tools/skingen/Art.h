// The two families of skin art. Notation art (glyphs, digits, stave,
// keyboard, pictures) is drawn first, so the panel art can place the
// keyboard and other images at rest into the background.
#pragma once

#include "SkinWriter.h"

namespace skingen {

void DrawNotationImages(SkinWriter& out);
void DrawPanelImages(SkinWriter& out);

}  // namespace skingen
