// The recording input panel's entries for the pointer and the commands.
// Until the sound card's mixer is bound, the panel keeps its own state: the
// slider follows the level set and the boost button its toggle, and the
// source selection has no source to pick.
#include <algorithm>

#include "tuner/TunerView.h"

namespace svt {

void TunerView::SetLevel(int value) {
    inputLevel_ = std::clamp(value, 0, 255) / 4;
    panel_.DrawLevelSlider(inputLevel_, true);
}

void TunerView::SelectMicrophone() {}

void TunerView::SelectLineIn() {}

void TunerView::ToggleBoost() {
    boost_ = !boost_;
    panel_.DrawMicBoostButton(boost_, true);
}

}  // namespace svt
