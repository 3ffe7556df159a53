/*
 * Builds the test frame the way Start does, from fixture parts: a settings file in the temporary
 * folder, the build's language module, a fake capture engine driven by `tone`, and a recording
 * MIDI output the frame owns. Reopen and the destructor remove the frame before unloading the
 * language module.
 */
#include "shell/tests/FrameFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "resources/ResourceModule.h"

namespace svt::test {
namespace {

// Depth-first; a submenu's match wins over later siblings, and `holder` gets the popup directly
// holding the action, null for a top-level item.
QAction* FindAction(const QList<QAction*>& actions, int id, QMenu* menu, QMenu** holder) {
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindAction(sub->actions(), id, sub, holder)) return found;
        } else if (!action->isSeparator() && action->data().toInt() == id) {
            if (holder) *holder = menu;
            return action;
        }
    }
    return nullptr;
}

}  // namespace

FrameFixture::FrameFixture(bool korean) : koreanSystem(korean) {
    Reopen();
}

FrameFixture::~FrameFixture() {
    frame.reset();
    ResourceModule::Instance().UnloadLanguageModule();
}

void FrameFixture::Reopen() {
    // The old frame goes before the store and selector it uses are replaced.
    frame.reset();
    ResourceModule::Instance().UnloadLanguageModule();
    store = std::make_unique<ProfileStore>(SettingsPath());
    language = std::make_unique<LanguageSelector>(*store, koreanSystem,
                                                  QStringLiteral(SVT_LANGUAGE_MODULE));
    language->SelectAtStartUp();
    CMainFrame::Services services;
    services.store = store.get();
    services.language = language.get();
    services.images = &skin;
    services.engineFactory = [this] { return std::make_unique<FakeCaptureEngine>(tone); };
    auto recorder = std::make_unique<RecordingMidiOut>();
    // Kept as a raw pointer before ownership passes to the frame.
    midi = recorder.get();
    services.midiOut = std::move(recorder);
    frame = std::make_unique<CMainFrame>(std::move(services));
}

QAction* FrameFixture::MenuAction(int id, QMenu** holder) const {
    return FindAction(frame->menuBar()->actions(), id, nullptr, holder);
}

QAction* FrameFixture::ShowMenuOf(int id) const {
    QMenu* menu = nullptr;
    QAction* action = MenuAction(id, &menu);
    // An absent action or one outside any popup gives null.
    if (!menu) return nullptr;
    menu->popup(QPoint(0, 0));
    menu->hide();
    return action;
}

}  // namespace svt::test
