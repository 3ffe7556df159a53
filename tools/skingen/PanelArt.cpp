// The panel art: background, levers, knobs, lamps, buttons and sliders.
#include "Art.h"
#include "Common.h"

namespace skingen {

void DrawPanelImages(SkinWriter& out) {
    (void)out;
}

}  // namespace skingen
