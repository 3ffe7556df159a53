// The frame's dialog call points filled with the template-built dialogs,
// the tip of the day and the about box. Each dialog is built anew from the
// current language module when its command runs.
#pragma once

#include "shell/CMainFrame.h"

namespace svt {

class ProfileStore;

// `store` keeps the tip settings; it must outlive the frame.
FrameDialogs MakeFrameDialogs(ProfileStore& store);

}  // namespace svt
