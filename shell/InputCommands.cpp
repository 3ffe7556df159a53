// The Input menu's recording-mixer commands: the source items are checked
// when selected and greyed when the card lacks that input or there is no
// mixer; the boost item is checked while the boost is on.
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "tuner/TunerView.h"

namespace svt {

void CMainFrame::AddInputCommands() {
    TunerView& v = *view_;
    commands_.Add(kCmdMicrophone,
                  {[&v] { v.SelectMicrophone(); }, [&v] { return v.MicrophoneSelected(); },
                   [&v] { return v.CanSelectMicrophone(); }});
    commands_.Add(kCmdLineIn, {[&v] { v.SelectLineIn(); }, [&v] { return v.LineInSelected(); },
                               [&v] { return v.CanSelectLineIn(); }});
    commands_.Add(kCmdMicBoost, {[&v] { v.ToggleBoost(); }, [&v] { return v.Boost(); }});
    commands_.Add(kCmdLevelUp, {[&v] { v.LevelUp(); }});
    commands_.Add(kCmdLevelDown, {[&v] { v.LevelDown(); }});
}

}  // namespace svt
