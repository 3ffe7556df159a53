// The main frame through its real menus and accelerators, on the offscreen
// platform: every command id has its entry, keys and menu items run their
// commands, the check and enable rules, the capture key's pressed button,
// Preferences with the language switch, and Always on Top across a restart.
#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "display/Widgets.h"
#include "resources/ResourceModule.h"
#include "shell/CommandIds.h"
#include "shell/PanelWidget.h"
#include "shell/tests/FrameFixture.h"
#include "tuner/TunerView.h"

using svt::test::FrameFixture;

namespace svt {
namespace {

// Walks a menu tree depth first and appends each leaf's command id to `ids` without clearing it,
// so several menus can be collected into one list. Popups are recursed into before the separator
// test, and duplicate ids are kept.
void CollectIds(const QList<MenuItem>& items, QList<int>* ids) {
    for (const MenuItem& item : items) {
        if (item.IsPopup())
            CollectIds(item.children, ids);
        else if (!item.separator)
            *ids << item.commandId;
    }
}

// The menu bar as shown: "text|id" per item, popups in brackets.
QStringList Shown(const QList<QAction*>& actions) {
    // Each action becomes "-" for a separator, "text[children]" for a submenu with its children
    // joined by commas, or "text|id", where the id is the action's data read with toInt. A Zoom
    // popup holding In with id 5 and a separator would read "Zoom[In|5,-]".
    QStringList out;
    for (QAction* a : actions) {
        if (a->isSeparator())
            out << "-";
        else if (a->menu())
            out << a->text() + "[" + Shown(a->menu()->actions()).join(",") + "]";
        else
            out << a->text() + "|" + QString::number(a->data().toInt());
    }
    return out;
}
// Mirrors Shown over the resource items, so two equal lists mean the built menus keep the
// resource's texts, order, separators and command ids. Unlike CollectIds, the separator test comes
// first here.
QStringList Expected(const QList<MenuItem>& items) {
    QStringList out;
    for (const MenuItem& item : items) {
        if (item.separator)
            out << "-";
        else if (item.IsPopup())
            out << item.text + "[" + Expected(item.children).join(",") + "]";
        else
            out << item.text + "|" + QString::number(item.commandId);
    }
    return out;
}

// QImage::copy returns a separate image of just the capture button's redraw rectangle. A saved
// copy therefore stays fixed while the panel repaints, and comparisons see only that button's
// pixels.
QImage CaptureButtonPixels(CMainFrame& frame) {
    return frame.View().Panel().Composite().Image().copy(
        WidgetCatalogue(WidgetId::CaptureButton).redraw);
}

}  // namespace

// Takes the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Registers this object for the three schemes, so QDesktopServices::openUrl delivers each
    // address to the Open slot, named here by string, instead of launching a program.
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Unregisters the same three schemes. The catcher must therefore stay alive across every
    // trigger whose address a test reads.
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Every address received, in arrival order. The tests read last() or compare its size.
    QList<QUrl> opened;
  public slots:
    void Open(const QUrl& url) { opened << url; }
};

// Every test slot constructs its own FrameFixture before touching the frame.
class FrameTest : public QObject {
    Q_OBJECT
  private slots:
    void everyMenuAndAcceleratorIdHasACommand();
    void menusShowTheResourceTextsExactly();
    void keysRunTheirCommands();
    void menuItemsRunTheirCommandsAndShowChecks();
    void inharmonicsStepsAreGreyedOutsidePianoTuning();
    void currentModeKeySendsNothing();
    void captureKeyHoldsTheButtonDownUntilRelease();
    void calibrationKeyReleasesTheSpinButton();
    void dialogsApplyOkAndIgnoreCancel();
    void preferencesSwitchLanguageAndReloadMenuAndTitle();
    void preferencesOnEnglishSystemKeepEnglish();
    void alwaysOnTopIsPersistedWhenToggled();
    void exitClosesAndSavesSettings();
    void tipOfTheDayOpensAtFirstPaintWhenAsked();
    void helpAndWebPagesOpenTheirAddresses();
    void contextMenuRequestReachesItsCallPoint();
};

// Ids are gathered from the main menu, the context menu and the main accelerator table. Each one
// must be present in the frame's command table.
void FrameTest::everyMenuAndAcceleratorIdHasACommand() {
    FrameFixture f;
    ResourceModule& r = ResourceModule::Instance();
    QList<int> ids;
    CollectIds(r.Menu(kMainMenuId), &ids);
    CollectIds(r.Menu(kContextMenuId), &ids);
    for (const Accelerator& a : r.Accelerators(kMainMenuId)) ids << a.commandId;
    // Guards against an empty or failed resource load, which would otherwise let the loop below
    // pass with nothing to check.
    QVERIFY(ids.size() > 60);
    // The failing id is printed, so a missing command is named in the output.
    for (int id : ids) QVERIFY2(f.frame->Commands().Contains(id), qPrintable(QString::number(id)));
}

void FrameTest::menusShowTheResourceTextsExactly() {
    FrameFixture f;
    const QStringList shown = Shown(f.frame->menuBar()->actions());
    QCOMPARE(shown, Expected(ResourceModule::Instance().Menu(kMainMenuId)));
    // The caption comes from the resource string table rather than a literal.
    QCOMPARE(f.frame->windowTitle(), ResourceModule::Instance().String(kCaptionStringId));
    // The instrument item keeps its padding and shows I as its shortcut.
    QVERIFY(f.MenuAction(kCmdInstrumentGeneral)->text().endsWith("\tI"));
    // The zoom-in item carries its accelerator after a tab, as "+".
    QVERIFY(f.MenuAction(kCmdZoomIn)->text().endsWith("\t+"));
    // The context menu is the first popup of menu 4049 over the same commands.
    QMenu* context = f.frame->ContextMenuForTest();
    // Checked before Shown dereferences it.
    QVERIFY(context);
    QCOMPARE(Shown(context->actions()),
             Expected(ResourceModule::Instance().Menu(kContextMenuId).first().children));
}

void FrameTest::keysRunTheirCommands() {
    // One step of the key script: a name for the failure message, the keystroke sent to a widget,
    // and a predicate on the view after it.
    struct Row {
        const char* name;
        std::function<void(QWidget*)> press;
        std::function<bool(const TunerView&)> holds;
    };
    // Builds a press action that sends one click of `k` with modifiers `m`. The typed '+' and '-'
    // rows use the character overload instead, so both the character path and the keypad path are
    // exercised.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](QWidget* w) { QTest::keyClick(w, k, m); };
    };
    // Each row runs on the state the rows before it left.
    const Row rows[] = {
        {"W to spectrum", key(Qt::Key_W), [](auto& v) { return v.View() == ViewMode::Spectrum; }},
        {"W back", key(Qt::Key_W), [](auto& v) { return v.View() == ViewMode::Waveform; }},
        {"Alt+3 zoom 8", key(Qt::Key_3, Qt::AltModifier), [](auto& v) { return v.Zoom() == 8; }},
        {"typed +", [](QWidget* w) { QTest::keyClick(w, '+'); },
         [](auto& v) { return v.Zoom() == 16; }},
        {"keypad +", key(Qt::Key_Plus, Qt::KeypadModifier), [](auto& v) { return v.Zoom() == 32; }},
        {"typed -", [](QWidget* w) { QTest::keyClick(w, '-'); },
         [](auto& v) { return v.Zoom() == 16; }},
        {"keypad -", key(Qt::Key_Minus, Qt::KeypadModifier), [](auto& v) { return v.Zoom() == 8; }},
        {"Z auto", key(Qt::Key_Z), [](auto& v) { return v.Zoom() == 0; }},
        {"H grid", key(Qt::Key_H), [](auto& v) { return !v.HarmonicsGrid(); }},
        {"Shift+3 sharps", key(Qt::Key_NumberSign, Qt::ShiftModifier),
         [](auto& v) { return v.HalfNotes() == HalfNoteStyle::SharpAlways; }},
        {"B flats", key(Qt::Key_B),
         [](auto& v) { return v.HalfNotes() == HalfNoteStyle::FlatAlways; }},
        {"A auto", key(Qt::Key_A), [](auto& v) { return v.HalfNotes() == HalfNoteStyle::Auto; }},
        {"P piano", key(Qt::Key_P), [](auto& v) { return v.Instrument() == Piano; }},
        {"I rotates", key(Qt::Key_I), [](auto& v) { return v.Instrument() != Piano; }},
        {"G guitar", key(Qt::Key_G), [](auto& v) { return v.Instrument() == Guitar; }},
        {"F general", key(Qt::Key_F), [](auto& v) { return v.Instrument() == General; }},
        {"N noise reduction", key(Qt::Key_N), [](auto& v) { return v.NoiseReduction(); }},
        {"Up one cent", key(Qt::Key_Up),
         [](auto& v) { return qAbs(v.Calibration() - 0.01) < 1e-9; }},
        {"PageUp ten cents", key(Qt::Key_PageUp),
         [](auto& v) { return qAbs(v.Calibration() - 0.11) < 1e-9; }},
        {"PageDown", key(Qt::Key_PageDown),
         [](auto& v) { return qAbs(v.Calibration() - 0.01) < 1e-9; }},
        {"Down", key(Qt::Key_Down), [](auto& v) { return qAbs(v.Calibration()) < 1e-9; }},
        {"C chromatic", key(Qt::Key_C), [](auto& v) { return v.Mode() == TuneMode::Chromatic; }},
        {"M manual", key(Qt::Key_M), [](auto& v) { return v.Mode() == TuneMode::Manual; }},
        {"S sound", key(Qt::Key_S), [](auto& v) { return v.Mode() == TuneMode::Sound; }},
        {"O off", key(Qt::Key_O), [](auto& v) { return v.Mode() == TuneMode::Off; }},
    };
    FrameFixture f;
    QWidget* panel = &f.frame->Panel();
    // Keys go to the panel, and the rows run in order, each on the state the previous one left.
    // Zoom is traced as Alt+3 gives 8, + gives 16, keypad + gives 32, - gives 16, keypad - gives
    // 8, and Z gives 0 for auto. Calibration is traced as Up gives 0.01, PageUp gives 0.11,
    // PageDown gives 0.01 and Down gives 0. These values are compared within 1e-9 because they are
    // sums of doubles.
    for (const Row& row : rows) {
        row.press(panel);
        QVERIFY2(row.holds(f.frame->View()), row.name);
    }
    // Ctrl+C is the calibration dialog, not Chromatic.
    int opened = 0;
    // Replaces the calibration dialog with a stub that counts calls and answers as a cancel with
    // nullopt, so no modal window opens.
    f.frame->Dialogs().calibration = [&](QWidget*, const TunerView&) -> std::optional<int> {
        ++opened;
        return std::nullopt;
    };
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(opened, 1);
    // The last row left the mode Off. Still Off shows that Ctrl+C did not also select Chromatic.
    QCOMPARE(f.frame->View().Mode(), TuneMode::Off);
}

void FrameTest::menuItemsRunTheirCommandsAndShowChecks() {
    FrameFixture f;
    // A reference to the live view. The row lambdas capture it by reference and read the state
    // after each trigger.
    const TunerView& v = f.frame->View();
    struct Row {
        int command;
        std::function<bool()> holds;
        QList<int> checked;    // items that must show a check mark afterwards
        QList<int> unchecked;  // ... and must not
    };
    const Row rows[] = {
        {kCmdViewSpectrum,
         [&] { return v.View() == ViewMode::Spectrum; },
         {kCmdViewSpectrum},
         {kCmdViewWaveform}},
        {kCmdStyleGerman,
         [&] { return v.SyllableStyle() == 7; },
         {kCmdStyleGerman},
         {kCmdStyleLetters}},
        {kCmdStyleSolfege,
         [&] { return v.SyllableStyle() == 2; },
         {kCmdStyleSolfege},
         {kCmdStyleGerman}},
        {kCmdHalfNoteFlat,
         [&] { return v.HalfNotes() == HalfNoteStyle::FlatAlways; },
         {kCmdHalfNoteFlat},
         {kCmdHalfNoteAuto}},
        {kCmdInstrumentPiano,
         [&] { return v.Instrument() == Piano; },
         {kCmdInstrumentPiano},
         {kCmdInstrumentGeneral}},
        {kCmdNoiseReduction, [&] { return v.NoiseReduction(); }, {kCmdNoiseReduction}, {}},
        {kCmdHarmonicsGrid, [&] { return !v.HarmonicsGrid(); }, {}, {kCmdHarmonicsGrid}},
        {kCmdZoomIn, [&] { return v.Zoom() != 0; }, {}, {kCmdAutoScale}},
        {kCmdAutoScale, [&] { return v.Zoom() == 0; }, {kCmdAutoScale}, {}},
        {kCmdTuneManual,
         [&] { return v.Mode() == TuneMode::Manual; },
         {kCmdTuneManual},
         {kCmdTuneOff}},
        {kCmdTuneOff, [&] { return v.Mode() == TuneMode::Off; }, {kCmdTuneOff}, {kCmdTuneManual}},
    };
    for (const Row& row : rows) {
        // The action must exist and be enabled before it is triggered. A null action fails here
        // rather than crashing.
        QAction* action = f.ShowMenuOf(row.command);
        QVERIFY(action && action->isEnabled());
        // Rows run in order, so radio pairs are checked against the row before. Solfege sets style
        // 2 and unchecks German, which set 7. Zoom In clears the Auto Scale check, which the next
        // row restores with zoom 0.
        action->trigger();
        QVERIFY2(row.holds(), qPrintable(QString::number(row.command)));
        for (int id : row.checked)
            QVERIFY2(f.ShowMenuOf(id)->isChecked(), qPrintable(QString::number(id)));
        for (int id : row.unchecked)
            QVERIFY2(!f.ShowMenuOf(id)->isChecked(), qPrintable(QString::number(id)));
    }
    // Without a mixer the input source items are greyed.
    QVERIFY(!f.ShowMenuOf(kCmdMicrophone)->isEnabled());
    QVERIFY(!f.ShowMenuOf(kCmdLineIn)->isEnabled());
}

// Expand and shrink are enabled only for the piano in Chromatic or Manual mode. The Off and Sound
// modes, and the other instruments, grey them.
void FrameTest::inharmonicsStepsAreGreyedOutsidePianoTuning() {
    FrameFixture f;
    struct Row {
        int mode, instrument;
        bool enabled;
    };
    const Row rows[] = {{kCmdTuneOff, kCmdInstrumentPiano, false},
                        {kCmdTuneSound, kCmdInstrumentPiano, false},
                        {kCmdTuneChromatic, kCmdInstrumentGeneral, false},
                        {kCmdTuneManual, kCmdInstrumentGuitar, false},
                        {kCmdTuneChromatic, kCmdInstrumentPiano, true},
                        {kCmdTuneManual, kCmdInstrumentPiano, true}};
    for (const Row& row : rows) {
        // The instrument is set before the mode in each row, so the enable rule is read after
        // both.
        f.frame->RunCommand(row.instrument);
        f.frame->RunCommand(row.mode);
        for (int id : {kCmdInharmonicsExpand, kCmdInharmonicsShrink})
            QCOMPARE(f.ShowMenuOf(id)->isEnabled(), row.enabled);
    }
    // A greyed command's key does nothing either.
    f.frame->RunCommand(kCmdTuneOff);
    // The last row left the piano selected, so only the mode differs between the two Right
    // presses. Off leaves inharmonicity unchanged, while Chromatic raises it.
    const double before = f.frame->View().Inharmonicity();
    QTest::keyClick(&f.frame->Panel(), Qt::Key_Right);
    QCOMPARE(f.frame->View().Inharmonicity(), before);
    f.frame->RunCommand(kCmdTuneChromatic);
    QTest::keyClick(&f.frame->Panel(), Qt::Key_Right);
    QVERIFY(f.frame->View().Inharmonicity() > before);
}

void FrameTest::currentModeKeySendsNothing() {
    FrameFixture f;
    QWidget* panel = &f.frame->Panel();
    // The first S enters Sound mode, which must send MIDI messages. A second S for the mode
    // already in use sends none and does not reopen the device, so `opens` stays 1.
    QTest::keyClick(panel, Qt::Key_S);
    QCOMPARE(f.frame->View().Mode(), TuneMode::Sound);
    const size_t sent = f.midi->messages.size();
    QVERIFY(sent > 0);
    QTest::keyClick(panel, Qt::Key_S);
    QCOMPARE(f.midi->messages.size(), sent);
    QCOMPARE(f.midi->opens, 1);
    QTest::keyClick(panel, Qt::Key_C);
    // After C selects Chromatic, pressing C again must not start the tone another time.
    const int starts = f.tone.starts;
    QTest::keyClick(panel, Qt::Key_C);
    QCOMPARE(int(f.tone.starts), starts);
}

void FrameTest::captureKeyHoldsTheButtonDownUntilRelease() {
    FrameFixture f;
    QWidget* panel = &f.frame->Panel();
    // Baseline pixels with the button up.
    const QImage released = CaptureButtonPixels(*f.frame);
    // The menu item captures without pressing the button.
    f.ShowMenuOf(kCmdCaptureNoisePrint)->trigger();
    QCOMPARE(CaptureButtonPixels(*f.frame), released);
    // A press with no release, so the button must stay drawn down.
    QTest::keyPress(panel, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(CaptureButtonPixels(*f.frame) != released);
    // Auto-repeat releases do not lift it; the real release does.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier, "", true);
    // The last constructor argument marks this release as auto-repeat.
    QApplication::sendEvent(panel, &repeat);
    QVERIFY(CaptureButtonPixels(*f.frame) != released);
    // Releasing Control, not N, lifts the button, so the modifier's release counts as the real
    // release.
    QTest::keyRelease(panel, Qt::Key_Control);
    QCOMPARE(CaptureButtonPixels(*f.frame), released);
}

void FrameTest::calibrationKeyReleasesTheSpinButton() {
    FrameFixture f;
    QWidget* panel = &f.frame->Panel();
    // Only the spin buttons' redraw rectangle is compared, before and after the key.
    const QRect spin = WidgetCatalogue(WidgetId::CalibrationButtons).redraw;
    const QImage released = f.frame->View().Panel().Composite().Image().copy(spin);
    // While Up is held the spin buttons draw differently, and the release restores the baseline
    // exactly.
    QTest::keyPress(panel, Qt::Key_Up);
    QVERIFY(f.frame->View().Panel().Composite().Image().copy(spin) != released);
    QTest::keyRelease(panel, Qt::Key_Up);
    QCOMPARE(f.frame->View().Panel().Composite().Image().copy(spin), released);
}

void FrameTest::dialogsApplyOkAndIgnoreCancel() {
    FrameFixture f;
    std::optional<int> answer = 25;
    // The stub returns whatever `answer` holds at call time. 25 gives a calibration of 0.25, one
    // hundredth per unit, as with the one-cent key. Reset to nullopt, it acts as Cancel and leaves
    // 0.25 in place.
    f.frame->Dialogs().calibration = [&](QWidget*, const TunerView&) { return answer; };
    f.ShowMenuOf(kCmdCalibration)->trigger();
    QCOMPARE(f.frame->View().Calibration(), 0.25);
    answer.reset();
    f.ShowMenuOf(kCmdCalibration)->trigger();
    QCOMPARE(f.frame->View().Calibration(), 0.25);

    // The returned pair becomes the low and high clef bounds.
    f.frame->Dialogs().clefChange = [](QWidget*, const TunerView&) {
        return std::optional<std::pair<int, int>>({20, 30});
    };
    f.ShowMenuOf(kCmdClefChange)->trigger();
    QCOMPARE(f.frame->View().ClefBoundLow(), 20);
    QCOMPARE(f.frame->View().ClefBoundHigh(), 30);

    std::optional<PreferenceChoice> prefs = PreferenceChoice{2, false, false};
    PreferenceChoice offered;
    // Records what the dialog is offered, which is the current load of 0. Choosing load 2 makes
    // the view display every 3rd.
    f.frame->Dialogs().preferences = [&](QWidget*, const PreferenceChoice& now) {
        offered = now;
        return prefs;
    };
    f.ShowMenuOf(kCmdPreferences)->trigger();
    QCOMPARE(offered.processingLoad, 0);
    QCOMPARE(f.frame->View().DisplayEvery(), 3);
    prefs->processingLoad = 7;  // outside the choices: the load in use stays
    f.ShowMenuOf(kCmdPreferences)->trigger();
    QCOMPARE(f.frame->View().DisplayEvery(), 3);
}

void FrameTest::preferencesSwitchLanguageAndReloadMenuAndTitle() {
    // On a Korean system the title and menus start in Korean.
    FrameFixture f(/*koreanSystem=*/true);
    ResourceModule& r = ResourceModule::Instance();
    QVERIFY(f.language->IsKorean());
    const QString koreanTitle = r.String(kCaptionStringId);
    QCOMPARE(f.frame->windowTitle(), koreanTitle);
    const QStringList koreanMenu = Expected(r.Menu(kMainMenuId));
    QCOMPARE(Shown(f.frame->menuBar()->actions()), koreanMenu);

    PreferenceChoice offered;
    std::optional<PreferenceChoice> choice = PreferenceChoice{0, false, true};
    auto dialog = [&](QWidget*, const PreferenceChoice& now) {
        offered = now;
        return choice;
    };
    f.frame->Dialogs().preferences = dialog;
    // The choice turns Korean off. The resource module is asked again after the switch, so
    // equality shows the title and menus were reloaded, and the inequalities show the text
    // actually changed.
    f.frame->RunCommand(kCmdPreferences);
    QVERIFY(offered.korean && offered.koreanOffered);
    QVERIFY(!f.language->IsKorean());
    QCOMPARE(f.frame->windowTitle(), r.String(kCaptionStringId));
    QVERIFY(f.frame->windowTitle() != koreanTitle);
    QCOMPARE(Shown(f.frame->menuBar()->actions()), Expected(r.Menu(kMainMenuId)));
    QVERIFY(Shown(f.frame->menuBar()->actions()) != koreanMenu);
    // The choice is remembered for the next start.
    QCOMPARE(f.store->GetProfileInt("Locale", "LCID", 0), kLcidEnglish);
    // After reopening, the app starts in English yet still offers the switch. The stub is set
    // again on the reopened frame.
    f.Reopen();
    QVERIFY(!f.language->IsKorean());
    QVERIFY(f.language->CanSwitch());

    choice->korean = true;
    f.frame->Dialogs().preferences = dialog;
    f.frame->RunCommand(kCmdPreferences);
    // Switching back restores the Korean title captured at the start.
    QVERIFY(f.language->IsKorean());
    QCOMPARE(f.frame->windowTitle(), koreanTitle);
    // The keys still work in the other language.
    QTest::keyClick(&f.frame->Panel(), Qt::Key_W);
    QCOMPARE(f.frame->View().View(), ViewMode::Spectrum);
}

void FrameTest::preferencesOnEnglishSystemKeepEnglish() {
    FrameFixture f(/*koreanSystem=*/false);
    f.frame->Dialogs().preferences = [](QWidget*, const PreferenceChoice&) {
        // The choice asks for Korean, but an English system keeps English.
        return std::optional<PreferenceChoice>(PreferenceChoice{0, true, false});
    };
    const QString title = f.frame->windowTitle();
    f.frame->RunCommand(kCmdPreferences);
    QVERIFY(!f.language->IsKorean());
    QCOMPARE(f.frame->windowTitle(), title);
    // A default of -1 is returned only if the key is absent.
    QCOMPARE(f.store->GetProfileInt("Locale", "LCID", -1), -1);  // never written
}

void FrameTest::alwaysOnTopIsPersistedWhenToggled() {
    FrameFixture f;
    // Off by default. A trigger turns on the window flag and the check mark together.
    QVERIFY(!f.frame->AlwaysOnTop());
    f.ShowMenuOf(kCmdAlwaysOnTop)->trigger();
    QVERIFY(f.frame->AlwaysOnTop());
    QVERIFY(f.frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.ShowMenuOf(kCmdAlwaysOnTop)->isChecked());
    // Written at once: a fresh store reads it before any shutdown.
    QCOMPARE(ProfileStore(f.SettingsPath()).GetProfileInt("Settings", "AlwaysOnTop", 0), 1);
    f.Reopen();
    QVERIFY(f.frame->AlwaysOnTop());
    QVERIFY(f.ShowMenuOf(kCmdAlwaysOnTop)->isChecked());
    // Toggles back off. Reading with a default of 1 and getting 0 proves the off value was
    // written.
    f.frame->RunCommand(kCmdAlwaysOnTop);
    QCOMPARE(ProfileStore(f.SettingsPath()).GetProfileInt("Settings", "AlwaysOnTop", 1), 0);
}

void FrameTest::exitClosesAndSavesSettings() {
    FrameFixture f;
    f.frame->show();
    // German style stores 7, which Exit must save as NoteIndex. Chromatic mode lets the check see
    // Exit return the mode to Off.
    f.frame->RunCommand(kCmdStyleGerman);
    f.frame->RunCommand(kCmdTuneChromatic);
    f.ShowMenuOf(kCmdExit)->trigger();
    QVERIFY(!f.frame->isVisible());
    QCOMPARE(f.frame->View().Mode(), TuneMode::Off);
    QCOMPARE(ProfileStore(f.SettingsPath()).GetProfileInt("Settings", "NoteIndex", 0), 7);
}

void FrameTest::tipOfTheDayOpensAtFirstPaintWhenAsked() {
    // A fresh fixture for each setting. ShowTips is written before the first show, which is when
    // it is read.
    for (int showTips : {1, 0}) {
        FrameFixture f;
        f.store->WriteProfileInt("Tips", "ShowTips", showTips);
        int tips = 0;
        f.frame->Dialogs().tipOfTheDay = [&](QWidget*) { ++tips; };
        f.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        // A second paint must not open the tip again. The short wait and QTRY_COMPARE give queued
        // events time to run.
        f.frame->Panel().repaint();  // later paints open nothing more
        QTest::qWait(50);
        QTRY_COMPARE(tips, showTips);
        // The menu item opens it whatever the setting.
        f.frame->RunCommand(kCmdTipOfTheDay);
        QCOMPARE(tips, showTips + 1);
    }
}

void FrameTest::helpAndWebPagesOpenTheirAddresses() {
    FrameFixture f;
    UrlCatcher catcher;
    ResourceModule& r = ResourceModule::Instance();
    // Each online command is paired with the resource string that holds its address.
    const QList<std::pair<int, int>> pages = {{kCmdOnlineInformation, 61300},
                                              {kCmdOnlineFaq, 61301},
                                              {kCmdOnlineForum, 61302},
                                              {kCmdOnlineCheckUpdate, 61303}};
    for (const auto& [command, string] : pages) {
        f.ShowMenuOf(command)->trigger();
        QCOMPARE(catcher.opened.last(), QUrl(r.String(string)));
    }
    // The site comes from the settings file when it names one.
    QSettings(f.SettingsPath(), QSettings::IniFormat).setValue("Web/Site", "http://mirror.test");
    f.frame->RunCommand(kCmdOnlineFaq);
    QCOMPARE(catcher.opened.last().host(), "mirror.test");
    QCOMPARE(catcher.opened.last().query(), QUrl(r.String(61301)).query());
    // Help opens the shipped page (F1 as well as the item).
    const int before = catcher.opened.size();
    // F1 opens exactly one more address: a local file ending in the shipped help page.
    QTest::keyClick(&f.frame->Panel(), Qt::Key_F1);
    QCOMPARE(catcher.opened.size(), before + 1);
    QVERIFY(catcher.opened.last().isLocalFile());
    QVERIFY(catcher.opened.last().toLocalFile().endsWith("/help/svtuner.html"));
}

void FrameTest::contextMenuRequestReachesItsCallPoint() {
    FrameFixture f;
    QPoint asked;
    f.frame->Dialogs().contextMenu = [&](QWidget*, const QPoint& at) { asked = at; };
    // The event carries local position (10, 20) and global position (110, 220). The handler must
    // receive the global one.
    QContextMenuEvent event(QContextMenuEvent::Mouse, {10, 20}, {110, 220});
    QApplication::sendEvent(&f.frame->Panel(), &event);
    QCOMPARE(asked, QPoint(110, 220));
}

}  // namespace svt

// Creates the application and runs every private slot in order. The moc include is needed because
// the Q_OBJECT classes are declared in this file.
QTEST_MAIN(svt::FrameTest)
#include "FrameTest.moc"
