// The real program in a real X window (under xvfb-run) against a private
// PulseAudio server with a 440 Hz sine source: keys typed into the window,
// the window grabbed and checked against the skin's own images, the
// reference tone recorded from the server, Exit through the menu, and a
// second start that brings the first window back to the front.
#include <QDBusConnection>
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
#include "resources/ResourceModule.h"
#include "shell/tests/WindowGrab.h"
#include "testsupport/PitchMeasure.h"
#include "testsupport/PulseServer.h"

namespace svt {

// The desktop's screen-saver service, as far as the program uses it.
class RecordingScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
  public:
    QStringList calls;
  public slots:
    uint Inhibit(const QString& application, const QString&) {
        calls << "Inhibit " + application;
        return 42;
    }
    void UnInhibit(uint cookie) { calls << "UnInhibit " + QString::number(cookie); }
};

namespace {

// The pixels of an in-tune A4 in the panel, from the skin itself.
struct InTuneA4 {
    InTuneA4() : reference(images, 0) {
        glyphA = reference.Glyphs().Glyph(LetterIndex(69, HalfNoteStyle::Auto));
        octave4 = reference.Image(kOctaveImageIds[OctaveSlot(69)]);
        if (const WidgetState* lit = lamp.Find(1)) lampOn = reference.Image(lit->imageIds[0]);
    }
    bool ShownIn(const QImage& panel) const {
        return !lamp.places.empty() && Shows(panel, glyphA, {430, 60}, {32, 46}) &&
               Shows(panel, octave4, {487, 85}, {14, 20}) &&
               Shows(panel, lampOn, lamp.places[0].at, lamp.places[0].copy);
    }
    ResourceSkinImages images;
    SkinPanel reference;
    QImage glyphA, octave4, lampOn;
    const Widget& lamp = WidgetCatalogue(WidgetId::InTuneLamp);
};

}  // namespace

class WindowE2eTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void tunesTheSineSoundsTheToneAndSavesOnExit();
    void secondStartBringsTheFirstForward();
    void screenshotOptionAndBadOptions();
    void screenSaverHeldWhileTuningAndReleasedAtExit();
    void koreanSystemGetsTheKoreanInterface();
    void cleanupTestCase() { pulse_.reset(); }

  private:
    QProcess* Start(const QStringList& extra = {}, const QString& sessionBus = {},
                    const QString& lang = "C.UTF-8");

    std::unique_ptr<test::PulseServer> pulse_;
    QTemporaryDir runtime_;  // the program's XDG_RUNTIME_DIR (its single-instance lock)
    QTemporaryDir settings_;
};

void WindowE2eTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X display (run under xvfb-run)");
    pulse_ = std::make_unique<test::PulseServer>();
    std::string error;
    QVERIFY2(pulse_->Start({"module-null-sink sink_name=spk rate=44100 channels=2"}, &error),
             error.c_str());
    QVERIFY(test::PulseServer::Pactl(
        {"load-module", "module-sine-source", "source_name=sine", "rate=44100", "frequency=440"}));
    QVERIFY(test::PulseServer::Pactl({"set-default-source", "sine"}));
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcess* WindowE2eTest::Start(const QStringList& extra, const QString& sessionBus,
                               const QString& lang) {
    return StartTuner(this, runtime_.path(), settings_.filePath("svtuner.ini"), extra, sessionBus,
                      lang);
}

void WindowE2eTest::tunesTheSineSoundsTheToneAndSavesOnExit() {
    QProcess* p = Start();
    QVERIFY(p->waitForStarted());
    const QString window = WindowOf(p);
    QVERIFY(!window.isEmpty());
    Run("xdotool", {"windowfocus", "--sync", window});
    Run("xdotool", {"key", "c"});

    const InTuneA4 a4;
    QTRY_VERIFY_WITH_TIMEOUT(a4.ShownIn(GrabPanel(window)), 15000);

    // S: the reference tone of the tuned note sounds on the server's output.
    Run("xdotool", {"key", "s"});
    // Wait until the synthesizer sounds (it opens and the oboe's attack
    // passes), then measure a steady second.
    auto sounding = [&] {
        const std::vector<float> part = pulse_->Record("spk.monitor", 0.3, [] {});
        return test::MeasurePitch(part.data(), part.size(), 44100.0, 60.0, 2000.0) > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sounding(), 10000);
    QTest::qWait(300);
    const std::vector<float> sound = pulse_->Record("spk.monitor", 1.0, [] {});
    const float* samples = sound.data();
    const size_t count = sound.size();
    QVERIFY(count > 22050);
    const double hz = test::MeasurePitch(samples, count, 44100.0, 60.0, 2000.0);
    QVERIFY2(qAbs(test::Cents(hz, 440.0)) < 6.0, qPrintable(QString::number(hz)));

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
    QTRY_VERIFY2_WITH_TIMEOUT(
        (said += second->readAllStandardError()).contains("Sonvale Tuner is running."),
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

void WindowE2eTest::screenshotOptionAndBadOptions() {
    const QString png = settings_.filePath("shot.png");
    QProcess* p = Start({"--input", "tone:440", "--mode", "chromatic", "--screenshot", png,
                         "--after-blocks", "20"});
    QVERIFY(p->waitForFinished(30000));
    QCOMPARE(p->exitCode(), 0);
    QVERIFY(InTuneA4().ShownIn(QImage(png).convertToFormat(QImage::Format_RGB32)));

    // A bad option or input: one line on stderr, status 2, no window.
    for (const QStringList& args : {QStringList{"--mode", "loud"}, QStringList{"--frobnicate"},
                                    QStringList{"--input", "tone:-5"}}) {
        QProcess* bad = Start(args);
        QVERIFY(bad->waitForFinished(10000));
        QCOMPARE(bad->exitCode(), 2);
        const QByteArray err = bad->readAllStandardError();
        QVERIFY2(err.startsWith("svtuner: ") && err.count('\n') == 1, err.constData());
    }
}

void WindowE2eTest::screenSaverHeldWhileTuningAndReleasedAtExit() {
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    QVERIFY(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, "desktop");
        RecordingScreenSaver saver;
        QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &saver,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.ScreenSaver"));

        // Off: nothing is shown, nothing is held.
        QProcess* p = Start({"--input", "tone:440"}, address);
        QVERIFY(!WindowOf(p).isEmpty());
        QTest::qWait(1000);
        QVERIFY(saver.calls.isEmpty());
        p->terminate();
        QVERIFY(p->waitForFinished(10000));

        // Tuning a tone: held while pitches show, given back at exit.
        p = Start({"--input", "tone:440", "--mode", "chromatic"}, address);
        QTRY_COMPARE_WITH_TIMEOUT(saver.calls, QStringList{"Inhibit svtuner"}, 10000);
        QTest::qWait(500);
        QCOMPARE(saver.calls.size(), 1);  // one hold for the many pitches
        p->terminate();
        QVERIFY(p->waitForFinished(10000));
        QTRY_COMPARE(saver.calls, (QStringList{"Inhibit svtuner", "UnInhibit 42"}));
    }
    QDBusConnection::disconnectFromBus("desktop");
    daemon.kill();
    daemon.waitForFinished();
}

void WindowE2eTest::koreanSystemGetsTheKoreanInterface() {
    ResourceModule& r = ResourceModule::Instance();
    QVERIFY(r.LoadLanguageModule(SVT_LANGUAGE_MODULE));
    const QString koreanTitle = r.String(128);
    r.UnloadLanguageModule();
    const QString englishTitle = r.String(128);
    QVERIFY(koreanTitle != englishTitle);
    for (const auto& [lang, title] : {std::pair{QString("ko_KR.UTF-8"), koreanTitle},
                                      std::pair{QString("C.UTF-8"), englishTitle}}) {
        QTemporaryDir own;  // a settings file of its own: no "LCID" yet
        QProcess* p = Start({"--input", "tone:440", "--settings", own.filePath("s.ini")}, {}, lang);
        const QString window = WindowOf(p);
        QVERIFY(!window.isEmpty());
        QCOMPARE(Run("xdotool", {"getwindowname", window}), title);
        p->terminate();
        QVERIFY(p->waitForFinished(10000));
    }
}

}  // namespace svt

QTEST_MAIN(svt::WindowE2eTest)
#include "WindowE2eTest.moc"
