#include "NotationArt.h"

namespace skingen::notation {

void DrawPictureImages(SkinWriter& out) { (void)out; }

}  // namespace skingen::notation
