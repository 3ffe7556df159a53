// The main window: a fixed-size frame whose client area is the 675 x 306
// panel, with the menu bar and title of the current resource module. It owns
// the session controller (TunerView) and the one command table that the
// menus, the context menu and the accelerators share, keeps itself on top on
// request and holds off the screen saver while pitches are shown. UI thread
// only.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "audio/CaptureEngine.h"
#include "mixer/MixerBackend.h"
#include "resources/ResourceTypes.h"
#include "shell/CommandTable.h"
#include "tuner/MidiOut.h"

class QKeyEvent;
class QMenu;

namespace svt {

class LanguageSelector;
class PanelWidget;
class ProfileStore;
class ScreenSaverGuard;
class SkinImages;
class TunerView;

// The Preferences dialog's values: processing load 0 high, 1 medium, 2 low
// (the display refreshes every load + 1 blocks) and the language.
struct PreferenceChoice {
    int processingLoad = 0;
    bool korean = false;
    bool koreanOffered = false;  // the language choice can change anything
};

// Where the frame's commands open the dialogs. Each call point runs its
// dialog modally over `parent` and returns the values of OK, or nothing for
// Cancel; an empty call point makes its command do nothing.
struct FrameDialogs {
    std::function<std::optional<int>(QWidget* parent, const TunerView&)> calibration;  // cents
    std::function<std::optional<int>(QWidget* parent, const TunerView&)> inharmonics;  // ratio
    std::function<std::optional<std::pair<int, int>>(QWidget* parent, const TunerView&)>
        clefChange;  // low and high white keys
    std::function<std::optional<PreferenceChoice>(QWidget* parent, const PreferenceChoice&)>
        preferences;
    std::function<void(QWidget* parent)> tipOfTheDay;
    std::function<void(QWidget* parent)> about;
    // The context menu at a screen point; the default shows the first popup
    // of menu 4049 through the command table.
    std::function<void(QWidget* parent, const QPoint& screenPos)> contextMenu;
};

class CMainFrame final : public QMainWindow {
    Q_OBJECT
  public:
    struct Services {
        ProfileStore* store = nullptr;
        LanguageSelector* language = nullptr;  // may be null: English only
        const SkinImages* images = nullptr;
        CaptureEngineFactory engineFactory;       // empty: no live input
        std::unique_ptr<MidiOut> midiOut;         // may be null: Sound mode fails to open
        ScreenSaverGuard* screenSaver = nullptr;  // may be null: no hold-off
        // The recording mixer, given a way to reach the UI thread; empty:
        // no mixer (its commands greyed, nothing said).
        std::function<std::unique_ptr<MixerBackend>(UiPoster)> mixerBackend;
    };

    explicit CMainFrame(Services services, QWidget* parent = nullptr);
    ~CMainFrame() override;

    TunerView& View() { return *view_; }
    PanelWidget& Panel() { return *panel_; }
    CommandTable& Commands() { return commands_; }
    FrameDialogs& Dialogs() { return dialogs_; }

    // Runs a command as its menu item would; false when unknown or greyed.
    bool RunCommand(int id) { return commands_.Run(id); }
    // The command of the accelerator table that a key press matches, 0 for
    // none.
    int AcceleratorCommand(const QKeyEvent& event) const;

    // The Preferences dialog's values on OK: processing load, then the
    // language switch with menu, title, cursors and skin texts reloaded.
    void ApplyPreferences(const PreferenceChoice& choice);
    // Title from string 128, menu bar and accelerators from menu 128 and
    // accelerator table 128 of the current module (or the program's).
    void ReloadMenuAndCaption();
    // Shows the context menu at a screen point.
    void ShowContextMenu(const QPoint& screenPos);
    // Brings the window (and its open dialog) to the front, restored if
    // minimised.
    void BringToFront();
    bool AlwaysOnTop() const { return alwaysOnTop_; }

    // Every displayed block; for --screenshot.
    void SetBlockShownHandler(std::function<void()> handler) { blockShown_ = std::move(handler); }
    // Saves the settings and stops what runs; the first call only (closing
    // the window calls it too).
    void Shutdown();

    QMenu* ContextMenuForTest() const { return contextMenu_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void AddCommands();
    void AddViewCommands();
    void AddOptionCommands();
    void AddFrameCommands();
    void AddInputCommands();
    void SetAlwaysOnTop(bool on, bool store);
    void ShowMessage(const QString& text, const QString& caption);
    void OnFirstPaint();

    ProfileStore& store_;
    LanguageSelector* language_;
    ScreenSaverGuard* screenSaver_;
    PanelWidget* panel_;  // owned by the window
    std::unique_ptr<TunerView> view_;
    CommandTable commands_;
    FrameDialogs dialogs_;
    QList<Accelerator> accelerators_;
    QMenu* contextMenu_ = nullptr;
    std::function<void()> blockShown_;
    bool alwaysOnTop_ = false;
    bool shutDown_ = false;
};

}  // namespace svt
