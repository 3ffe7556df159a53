// The program icon and the hand cursor.
#pragma once

#include "SkinWriter.h"

namespace skingen {

// Hand cursor 414: 32 x 32; pure magenta (255, 0, 255) marks the
// transparent pixels; the hot spot is the fingertip at (11, 0). Cursors and
// bitmaps are separate kinds of resource, and bitmap 414 is a stave image,
// so the cursor's picture is written under kCursorImageBase + 414 = 10414.
inline constexpr QRgb kCursorMaskColor = 0xFFFF00FF;
inline constexpr int kCursorImageBase = 10000;
void DrawHandCursor(SkinWriter& out);

// Program icon: 128 is 48 x 48, 129 is 256 x 256; outside the rounded
// plate the pixels are the same magenta mask colour.
void DrawProgramIcon(SkinWriter& out);

}  // namespace skingen
