// The real program in a real X window (under xvfb-run) against a private
// PulseAudio server with a 440 Hz sine source: keys typed into the window,
// the window grabbed and checked against the skin's own images, the
// reference tone recorded from the server, Exit through the menu, and a
// second start that brings the first window back to the front.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "display/NoteGlyphSet.h"
#include "display/NoteNames.h"
#include "display/ResourceSkinImages.h"
#include "display/SkinIds.h"
#include "display/SkinPanel.h"
#include "display/Widgets.h"
#include "shell/tests/WindowGrab.h"
#include "tuner/tests/support/PitchMeasure.h"
#include "tuner/tests/support/PrivatePulseServer.h"

namespace svt {

class WindowE2eTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tunesTheSineSoundsTheToneAndSavesOnExit();
    void secondStartBringsTheFirstForward();
    void cleanupTestCase() { pulse_.reset(); }

private:
    QProcess* Start(const QStringList& extra = {});

    std::unique_ptr<PrivatePulseServer> pulse_;
    QTemporaryDir runtime_;  // the program's XDG_RUNTIME_DIR (its single-instance lock)
    QTemporaryDir settings_;
};

void WindowE2eTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X display (run under xvfb-run)");
    pulse_ = std::make_unique<PrivatePulseServer>();
    QVERIFY2(pulse_->Running(), qPrintable(pulse_->Error()));
    Run("pactl", {"load-module", "module-sine-source", "source_name=sine", "rate=44100",
                  "frequency=440"});
    Run("pactl", {"set-default-source", "sine"});
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcess* WindowE2eTest::Start(const QStringList& extra) {
    return StartTuner(this, runtime_.path(), settings_.filePath("svtuner.ini"), extra);
}

void WindowE2eTest::tunesTheSineSoundsTheToneAndSavesOnExit() {
    QProcess* p = Start();
    QVERIFY(p->waitForStarted());
    const QString window = WindowOf(p);
    QVERIFY(!window.isEmpty());
    Run("xdotool", {"windowfocus", "--sync", window});
    Run("xdotool", {"key", "c"});

    // What an in-tune A4 looks like, from the skin itself.
    ResourceSkinImages images;
    SkinPanel reference(images, 0);
    const QImage glyphA = reference.Glyphs().Glyph(LetterIndex(69, HalfNoteStyle::Auto));
    const QImage octave4 = reference.Image(kOctaveImageIds[OctaveSlot(69)]);
    const Widget& lamp = WidgetCatalogue(WidgetId::InTuneLamp);
    const WidgetState* lit = lamp.Find(1);
    QVERIFY(lit && !lamp.places.empty());
    const QImage lampOn = reference.Image(lit->imageIds[0]);

    QImage panel;
    auto tuned = [&] {
        panel = GrabPanel(window);
        return Shows(panel, glyphA, {430, 60}, {32, 46}) && Shows(panel, octave4, {487, 85}, {14, 20}) &&
               Shows(panel, lampOn, lamp.places[0].at, lamp.places[0].copy);
    };
    QTRY_VERIFY_WITH_TIMEOUT(tuned(), 15000);

    // S: the reference tone of the tuned note sounds on the server's output.
    Run("xdotool", {"key", "s"});
    QTest::qWait(1500);  // the synthesizer opens and the oboe's attack passes
    const QByteArray sound = pulse_->Record(1.0, [] {});
    const auto* samples = reinterpret_cast<const float*>(sound.constData());
    const size_t count = sound.size() / sizeof(float);
    QVERIFY(count > 22050);
    const double hz = MeasurePitch(samples, count, 44100.0, 60.0, 2000.0);
    QVERIFY2(qAbs(Cents(hz, 440.0)) < 6.0, qPrintable(QString::number(hz)));

    // File > Exit by the menu's mnemonics; the settings are written.
    Run("xdotool", {"key", "alt+f"});
    QTest::qWait(300);
    Run("xdotool", {"key", "x"});
    QVERIFY(p->waitForFinished(10000));
    QCOMPARE(p->exitCode(), 0);
    QFile ini(settings_.filePath("svtuner.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("[Settings]"));
}

void WindowE2eTest::secondStartBringsTheFirstForward() {
    QProcess* first = Start({"--input", "tone:440"});
    const QString window = WindowOf(first);
    QVERIFY(!window.isEmpty());
    // A window of ours covers the first copy.
    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setStyleSheet("background: rgb(255, 0, 255)");
    cover.setGeometry(0, 0, 800, 450);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    auto covered = [&] {
        QTemporaryDir dir;
        Run("import", {"-window", "root", "-crop", "675x330+0+0", dir.filePath("r.png")});
        const QImage top = QImage(dir.filePath("r.png"));
        return !top.isNull() && top.pixelColor(300, 200) == QColor(255, 0, 255);
    };
    QTRY_VERIFY_WITH_TIMEOUT(covered(), 5000);

    QProcess* second = Start();
    // It says so, shows the message and waits for OK.
    QByteArray said;
    QTRY_VERIFY2_WITH_TIMEOUT((said += second->readAllStandardError()).contains("Sonvale Tuner is running."),
                              said.constData(), 10000);
    const QString box = WindowOf(second);
    QVERIFY(!box.isEmpty());
    Run("xdotool", {"windowfocus", "--sync", box});
    Run("xdotool", {"key", "Return"});
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 1);
    // The first copy is in front of our window again.
    QTRY_VERIFY_WITH_TIMEOUT(!covered(), 5000);
    QCOMPARE(first->state(), QProcess::Running);
    first->terminate();
    QVERIFY(first->waitForFinished(10000));
}

}  // namespace svt

QTEST_MAIN(svt::WindowE2eTest)
#include "WindowE2eTest.moc"
