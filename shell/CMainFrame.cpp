/*
 * Builds and runs the main window. The constructor wires the panel, the TunerView session and a
 * shared command table, then loads the menu, accelerators and caption from the resource module.
 * Key presses, context-menu requests, the first paint and view events arrive from the panel
 * through handler callbacks. They are routed to the command table, the optional FrameDialogs call
 * points or message boxes. A language change reloads menus, caption, cursors and skin text after
 * the selector switches. Shutdown runs once, from closing or destruction, and the destructor
 * detaches the view from the panel before destroying it.
 */
#include "shell/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "resources/ResourceModule.h"
#include "shell/CommandIds.h"
#include "shell/LanguageSelector.h"
#include "shell/MenuBuilder.h"
#include "shell/MixerPicker.h"
#include "shell/PanelWidget.h"
#include "shell/ScreenSaverGuard.h"
#include "tuner/ProfileStore.h"
#include "tuner/TunerView.h"

namespace svt {

// services.store must be non-null, because it is dereferenced to bind the store_ reference.
CMainFrame::CMainFrame(Services services, QWidget* parent)
    : QMainWindow(parent),
      store_(*services.store),
      language_(services.language),
      screenSaver_(services.screenSaver),
      panel_(new PanelWidget(this)) {
    // Caption, system menu and minimise box: not resizable, no maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCentralWidget(panel_);
    // SetFixedSize makes the window take the panel's size hint and prevents resizing.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowIcon(ResourceModule::Instance().Icon(kMainMenuId));

    // The view loads the settings and the skin before any window shows.
    TunerView::Parts parts;
    parts.host = panel_;
    parts.store = services.store;
    parts.images = services.images;
    parts.engineFactory = std::move(services.engineFactory);
    parts.midiOut = std::move(services.midiOut);
    if (services.mixerBackend) {
        // The mixer factory is wrapped so that, when the view makes the backend, it receives a
        // poster that queues calls on the UI thread through panel->PostToUi. The original factory
        // is moved into the lambda.
        parts.mixerBackend = [make = std::move(services.mixerBackend), panel = panel_] {
            return make([panel](std::function<void()> call) { panel->PostToUi(std::move(call)); });
        };
    }
    view_ = std::make_unique<TunerView>(std::move(parts));
    panel_->SetView(view_.get());

    PanelWidget::Handlers handlers;
    // Returns true only when the key matches an accelerator, so the key is consumed even when Run
    // refuses a greyed command. False leaves the key to the panel.
    handlers.keyPress = [this](QKeyEvent* event) {
        const int id = AcceleratorCommand(*event);
        if (id == 0) return false;
        commands_.Run(id);  // a greyed command's key does nothing, as its item
        return true;
    };
    handlers.contextMenu = [this](const QPoint& at) { ShowContextMenu(at); };
    handlers.firstPaint = [this] { OnFirstPaint(); };
    handlers.pitchShown = [this] {
        if (screenSaver_) screenSaver_->PitchShown();
    };
    handlers.blockShown = [this] {
        if (blockShown_) blockShown_();
    };
    handlers.error = [this](const QString& text, const QString& caption) {
        ShowMessage(text, caption);
    };
    handlers.question = [this](const QString& text, const QString& caption) {
        QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Yes | QMessageBox::No,
                        this);
        return box.exec() == QMessageBox::Yes;
    };
    handlers.chooseMixer = [](const QStringList& names) { return MixerPicker::Pick(names); };
    panel_->SetHandlers(std::move(handlers));

    // Commands are added before ReloadMenuAndCaption builds the menu items from commands_.
    AddCommands();
    ReloadMenuAndCaption();
    view_->OnCreate();

    // Restores the saved always-on-top setting without writing it back (store is false).
    SetAlwaysOnTop(store_.GetProfileInt("Settings", "AlwaysOnTop", 0) != 0, false);
    panel_->setFocus();
}

CMainFrame::~CMainFrame() {
    Shutdown();
    panel_->SetView(nullptr);
    view_.reset();
}

int CMainFrame::AcceleratorCommand(const QKeyEvent& event) const {
    return MatchAccelerator(accelerators_, event.key(), event.modifiers(), event.text());
}

void CMainFrame::ReloadMenuAndCaption() {
    ResourceModule& resources = ResourceModule::Instance();
    setWindowTitle(resources.String(kCaptionStringId));
    accelerators_ = resources.Accelerators(kMainMenuId);
    FillMenuBar(menuBar(), resources.Menu(kMainMenuId), commands_);
    // deleteLater leaves the old popup's deletion to the event loop.
    if (contextMenu_) contextMenu_->deleteLater();
    contextMenu_ = nullptr;
    const QList<MenuItem> context = resources.Menu(kContextMenuId);
    // Only the first item of the context menu resource is used, and only if it is a popup.
    // Otherwise contextMenu_ stays null, and ShowContextMenu shows nothing unless
    // dialogs_.contextMenu is set.
    if (!context.isEmpty() && context.first().IsPopup())
        contextMenu_ = BuildPopupMenu(context.first().children, commands_, this);
}

void CMainFrame::ShowContextMenu(const QPoint& screenPos) {
    // A set call point takes precedence over the built popup.
    if (dialogs_.contextMenu) {
        dialogs_.contextMenu(this, screenPos);
    } else if (contextMenu_) {
        contextMenu_->exec(screenPos);
    }
}

void CMainFrame::ApplyPreferences(const PreferenceChoice& choice) {
    // Load 0, 1 or 2 becomes a refresh every 1, 2 or 3 blocks; for example, medium (1) refreshes
    // every 2 blocks.
    view_->SetDisplayEvery(choice.processingLoad + 1);  // refuses values outside 1..3
    // Without a selector, or when the choice already matches the current language, only the load
    // changes. Otherwise SwitchLanguage is followed by the reloads in this order.
    if (!language_ || choice.korean == language_->IsKorean()) return;
    language_->SwitchLanguage();
    ReloadMenuAndCaption();
    panel_->ReloadCursors();
    view_->Panel().ReloadSkinText();
}

void CMainFrame::SetAlwaysOnTop(bool on, bool store) {
    alwaysOnTop_ = on;
    const bool wasVisible = isVisible();
    // The window is shown again only if it was visible before, so a call from the constructor does
    // not show the window early.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);  // hides the window
    if (wasVisible) show();
    if (store) store_.WriteProfileInt("Settings", "AlwaysOnTop", on ? 1 : 0);
}

void CMainFrame::BringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // Raising the frame could cover an open modal dialog, so that dialog is raised and activated
    // again afterwards.
    if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != this) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void CMainFrame::ShowMessage(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
    box.exec();
}

void CMainFrame::OnFirstPaint() {
    // ShowTips defaults to 1, so tips appear unless the setting has been turned off.
    if (dialogs_.tipOfTheDay && store_.GetProfileInt("Tips", "ShowTips", 1) != 0)
        dialogs_.tipOfTheDay(this);
}

void CMainFrame::Shutdown() {
    // closeEvent and the destructor both call this; the flag makes only the first call act.
    if (shutDown_) return;
    shutDown_ = true;
    // Settings saved and the analyzer stopped, then the tone ended; the
    // analyzer's thread is joined when the view goes.
    view_->OnDestroy();
    view_->OnTuneOff();
    if (screenSaver_) screenSaver_->Release(1000);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    Shutdown();
    QMainWindow::closeEvent(event);
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
    // Focus is passed to the panel, so key presses reach its keyPress handler and the
    // accelerators.
    panel_->setFocus();
    QMainWindow::focusInEvent(event);
}

}  // namespace svt
