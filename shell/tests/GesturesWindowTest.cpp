// The panel's gestures on the real program's window (under xvfb-run),
// driven with xdotool: clicks, a held spin, double clicks and the wheel on
// the calibration dial, each checked in the grabbed pixels against the
// skin's own rendering of the dial and in the settings the closing window
// writes (pictures of each go to the build tree); and the mode lever
// dragged to Sound, heard on a private PulseAudio server's output.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

#include "display/NamedRects.h"
#include "display/ResourceSkinImages.h"
#include "display/SessionTypes.h"
#include "display/SkinPanel.h"
#include "shell/tests/WindowGrab.h"
#include "testsupport/PitchMeasure.h"
#include "testsupport/PulseServer.h"
#include "tuner/ProfileStore.h"

namespace svt {
namespace {

constexpr QRect kDialRect = PanelRect(531, 46, 575, 56);

// The pointer over the panel of one window, in panel coordinates.
class PanelMouse {
  public:
    explicit PanelMouse(QString window) : window_(std::move(window)) {
        const QString geometry = Run("xdotool", {"getwindowgeometry", "--shell", window_});
        for (const QString& line : geometry.split('\n'))
            if (line.startsWith("HEIGHT=")) top_ = line.mid(7).toInt() - 306;  // under the menu bar
    }
    void At(int x, int y) {
        Run("xdotool",
            {"mousemove", "--window", window_, QString::number(x), QString::number(top_ + y)});
    }
    void Click(int button = 1, int times = 1) {
        Run("xdotool", {"click", "--repeat", QString::number(times), "--delay", "80",
                        QString::number(button)});
    }
    void Down() { Run("xdotool", {"mousedown", "1"}); }
    void Up() { Run("xdotool", {"mouseup", "1"}); }

  private:
    QString window_;
    int top_ = 0;
};

// Kills the program when a check fails before it was closed, so no window
// of a failed case covers the next one.
struct KillOnExit {
    QProcess*& p;
    ~KillOnExit() {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
};

}  // namespace

class GesturesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void calibrationDialFollowsThePointer();
    void leverDraggedToSoundSoundsTheTone();
    void cleanupTestCase() { pulse_.reset(); }

  private:
    // Starts the program with settings of its own (no start-up tip) and
    // returns its window; the process is `*process`.
    QString Start(const QString& settingsFile, QProcess** process);
    QImage DialAt(int cents);

    std::unique_ptr<test::PulseServer> pulse_;
    QTemporaryDir runtime_;
    ResourceSkinImages images_;
};

void GesturesWindowTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X display (run under xvfb-run)");
    pulse_ = std::make_unique<test::PulseServer>();
    std::string error;
    QVERIFY2(pulse_->Start({"module-null-sink sink_name=spk rate=44100 channels=2"}, &error),
             error.c_str());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString GesturesWindowTest::Start(const QString& settingsFile, QProcess** process) {
    QProcess* p = StartTuner(this, runtime_.path(), settingsFile, {"--input", "tone:440"});
    *process = p;
    if (!p->waitForStarted()) return {};
    const QString window = WindowOf(p);
    QTest::qWait(500);  // the first paint
    return window;
}

QImage GesturesWindowTest::DialAt(int cents) {
    SkinPanel reference(images_, 0);
    reference.DrawCalibrationDial(cents * 0.01, false);
    return reference.Composite().Image();
}

void GesturesWindowTest::calibrationDialFollowsThePointer() {
    struct Gesture {
        const char* name;
        std::function<void(PanelMouse&)> script;
        int low, high;  // cents the dial and the settings must show
    };
    const Gesture gestures[] = {
        {"spin click",
         [](PanelMouse& m) {
             m.At(583, 45);
             m.Click();
         },
         1, 1},
        // One step at the press, then one at 500 ms and every 100 ms: nine in
        // 1.2 s (on a busy machine the release may land a step or two off).
        {"spin held 1.2 s",
         [](PanelMouse& m) {
             m.At(583, 45);
             m.Down();
             QTest::qWait(1200);
             m.Up();
         },
         7, 10},
        {"wheel on the hundreds digit",
         [](PanelMouse& m) {
             m.At(545, 50);
             m.Click(4);
         },
         100, 100},
        {"wheel down on the ones digit",
         [](PanelMouse& m) {
             m.At(567, 50);
             m.Click(5);
         },
         -1, -1},
        {"double click on the spin down arrow",
         [](PanelMouse& m) {
             m.At(583, 56);
             m.Click(1, 2);
         },
         -2, -2},
        {"double click on the digits",
         [](PanelMouse& m) {
             m.At(545, 50);
             m.Click(4);
             QTest::qWait(300);
             m.At(560, 50);
             m.Click(1, 2);
         },
         0, 0},
    };
    for (const Gesture& g : gestures) {
        QTemporaryDir settings;
        const QString file = settings.filePath("svtuner.ini");
        QProcess* p = nullptr;
        const KillOnExit guard{p};
        const QString window = Start(file, &p);
        QVERIFY2(!window.isEmpty(), g.name);
        PanelMouse mouse(window);
        g.script(mouse);
        QTest::qWait(300);
        const QImage panel = GrabPanel(window);
        QDir().mkpath(SVT_BINARY_DIR "/pictures/gestures");
        panel.save(QStringLiteral(SVT_BINARY_DIR "/pictures/gestures/%1.png")
                       .arg(QString(g.name).replace(' ', '-')));
        int shown = INT_MIN;
        for (int c = g.low; c <= g.high; ++c)
            if (SameRegion(panel, DialAt(c), kDialRect)) shown = c;
        QVERIFY2(
            shown != INT_MIN,
            qPrintable(
                QString("%1: the dial shows none of %2..%3").arg(g.name).arg(g.low).arg(g.high)));
        p->terminate();  // closes the window as Exit does: the settings are written
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(ProfileStore(file).GetProfileInt("Settings", "RefCent", INT_MIN), shown);
    }
}

void GesturesWindowTest::leverDraggedToSoundSoundsTheTone() {
    QTemporaryDir settings;
    QProcess* p = nullptr;
    const KillOnExit guard{p};
    const QString window = Start(settings.filePath("svtuner.ini"), &p);
    QVERIFY(!window.isEmpty());
    const auto level = [](const std::vector<float>& sound) {
        const float* s = sound.data();
        const size_t n = sound.size();
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
        return n ? std::sqrt(sum / n) : 0.0;
    };
    QVERIFY(level(pulse_->Record("spk.monitor", 0.5, [] {})) < 0.001);

    // Grab the lever 5 px below its top at Off and pull it down one detent.
    PanelMouse mouse(window);
    mouse.At(34, 85);
    mouse.Down();
    for (int y = 86; y <= 95; ++y) mouse.At(34, y);
    mouse.Up();
    QTest::qWait(1500);  // the synthesizer opens and the oboe's attack passes

    SkinPanel reference(images_, 0);
    reference.DrawModeLever(static_cast<int>(TuneMode::Sound), false);
    QVERIFY(SameRegion(GrabPanel(window), reference.Composite().Image(), ModeSwitchRect));
    const std::vector<float> sound = pulse_->Record("spk.monitor", 1.0, [] {});
    const size_t count = sound.size();
    QVERIFY(count > 22050);
    const double hz = test::MeasurePitch(sound.data(), count, 44100.0, 60.0, 2000.0);
    QVERIFY2(std::abs(test::Cents(hz, 440.0)) < 6.0, qPrintable(QString::number(hz)));
    p->terminate();
    QVERIFY(p->waitForFinished(10000));
}

}  // namespace svt

QTEST_MAIN(svt::GesturesWindowTest)
#include "GesturesWindowTest.moc"
