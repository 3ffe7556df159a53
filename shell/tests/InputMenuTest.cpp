// The Input menu and the mixer picker in the real frame, over a table-built
// mixer: the source items' check and enable rules, the boost and level keys,
// the mute question, and the picker's choice by OK or by its close box.
#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "display/ResourceSkinImages.h"
#include "mixer/tests/support/FakeMixerBackend.h"
#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"
#include "shell/MixerPicker.h"
#include "tuner/ProfileStore.h"
#include "tuner/TunerView.h"

namespace svt {
namespace {

using namespace mixer;
using namespace svt::test;

// A card with a selected microphone at full level, a line input, a
// recording boost, and a playback microphone that is not muted.
std::shared_ptr<FakeMixerState> Card() {
    auto s = std::make_shared<FakeMixerState>();
    FakeDestination speakers;
    speakers.line = Line(kDstSpeakers, "Speakers", {Volume(1, 0)}, kTargetWaveOut);
    speakers.sources = {Line(kSrcMicrophone, "Mic", {Control(2, kMute, {0})})};
    FakeDestination rec;
    rec.line = Line(kDstWaveIn, "Rec", {Selector(3, kMux, {"Mic", "Line"}, {1, 0})}, kTargetWaveIn);
    rec.sources = {Line(kSrcMicrophone, "Mic", {Volume(4, 65535), Control(5, kOnOff, {0})}),
                   Line(kSrcLine, "Line", {Volume(6, 0)})};
    s->destinations = {speakers, rec};
    return s;
}

// Presses `button` of the next modal box once it shows.
void AnswerNextBox(QMessageBox::StandardButton button, QString* seen) {
    QTimer::singleShot(0, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        *seen = box->windowTitle() + ": " + box->text();
        box->button(button)->click();
    });
}

}  // namespace

class InputMenuTest : public QObject {
    Q_OBJECT
  private slots:
    void inputCommandsFollowTheMixer();
    void pickerChoosesTheHighlightedEntry();
};

void InputMenuTest::inputCommandsFollowTheMixer() {
    QTemporaryDir dir;
    ProfileStore store(dir.filePath("svtuner.ini"));
    ResourceSkinImages skin;
    auto state = Card();
    CMainFrame::Services services;
    services.store = &store;
    services.images = &skin;
    services.mixerBackend = [state](UiPoster) { return std::make_unique<FakeMixerBackend>(state); };
    QString question;
    AnswerNextBox(QMessageBox::Yes, &question);
    CMainFrame frame(std::move(services));
    QVERIFY(question.startsWith("Sonvale Tuner: Your microphone output sound may interfere"));
    QCOMPARE(state->Find(2)->values, std::vector<int32_t>{1});  // Yes muted the playback microphone

    CommandTable& c = frame.Commands();
    QVERIFY(c.IsEnabled(kCmdMicrophone) && c.IsChecked(kCmdMicrophone));
    QVERIFY(c.IsEnabled(kCmdLineIn) && !c.IsChecked(kCmdLineIn));
    QVERIFY(frame.RunCommand(kCmdLineIn));
    QVERIFY(c.IsChecked(kCmdLineIn) && !c.IsChecked(kCmdMicrophone));
    QCOMPARE(state->Find(3)->values, (std::vector<int32_t>{0, 1}));

    QVERIFY(frame.RunCommand(kCmdMicrophone));
    QVERIFY(!c.IsChecked(kCmdMicBoost));
    QVERIFY(frame.RunCommand(kCmdMicBoost));
    QVERIFY(c.IsChecked(kCmdMicBoost));
    QCOMPARE(state->Find(5)->values, std::vector<int32_t>{1});

    QCOMPARE(frame.View().InputLevel(), 63);
    QVERIFY(frame.RunCommand(kCmdLevelDown));
    QCOMPARE(state->Find(4)->values,
             std::vector<int32_t>{static_cast<int32_t>(65535.0 * 248 / 255)});
}

void InputMenuTest::pickerChoosesTheHighlightedEntry() {
    const QStringList names{"First Card", "<b>Second</b> %1"};
    for (bool byClose : {false, true}) {
        MixerPicker picker(names);
        QCOMPARE(picker.windowTitle(), QString("Select Sound Mixer"));
        QCOMPARE(picker.List()->count(), 2);
        QCOMPARE(picker.List()->currentIndex(), 0);
        QCOMPARE(picker.List()->itemText(1), names[1]);
        QTimer::singleShot(0, [&] {
            picker.List()->setCurrentIndex(1);
            if (byClose)
                picker.close();
            else
                picker.findChild<QPushButton*>()->click();
        });
        picker.exec();
        QCOMPARE(picker.Choice(), 1);
    }
}

}  // namespace svt

QTEST_MAIN(svt::InputMenuTest)
#include "InputMenuTest.moc"
