// A main frame for tests: the real frame, menus and command table over a
// settings file in a temporary folder, a tone-producing capture engine and a
// recording MIDI output.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "display/ResourceSkinImages.h"
#include "shell/CMainFrame.h"
#include "shell/LanguageSelector.h"
#include "testsupport/FakeCaptureEngine.h"
#include "tuner/ProfileStore.h"
#include "tuner/tests/support/RecordingMidiOut.h"

class QAction;
class QMenu;

namespace svt::test {

struct FrameFixture {
    // `koreanSystem`: the language selector sees a Korean system with the
    // build's Korean module.
    explicit FrameFixture(bool koreanSystem = false);
    ~FrameFixture();

    // A fresh frame over the same settings file (the old one shuts down first).
    void Reopen();
    QString SettingsPath() const { return dir.filePath("svtuner.ini"); }

    // The menu bar's action of command `id` (searching every popup) and the
    // popup that holds it; null when absent.
    QAction* MenuAction(int id, QMenu** holder = nullptr) const;
    // Shows and hides the popup that holds `id`, as a user opening the
    // menu, so the check and enable rules run; returns the action.
    QAction* ShowMenuOf(int id) const;

    QTemporaryDir dir;
    FakeCaptureEngine::Control tone;
    ResourceSkinImages skin;
    std::unique_ptr<ProfileStore> store;
    std::unique_ptr<LanguageSelector> language;
    RecordingMidiOut* midi = nullptr;  // owned by the frame's view
    std::unique_ptr<CMainFrame> frame;
    bool koreanSystem;
};

}  // namespace svt::test
