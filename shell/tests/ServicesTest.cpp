// The shell's services without a window: command-line options, the data-file
// and help-page search, web addresses, the single-instance lock and its
// activation request, and the screen-saver hold-off against a fake service
// on a private D-Bus session bus.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "shell/ExternalPages.h"
#include "shell/ProgramOptions.h"
#include "shell/ScreenSaverGuard.h"
#include "shell/SingleInstance.h"

namespace svt {

// The desktop's screen-saver service, as far as the guard uses it.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
  public:
    // Each D-Bus call the fake receives is appended here in arrival order, so a test can compare
    // the whole sequence. Inhibit records only the application name and drops the reason.
    QStringList calls;
    // Cookies start at 7 and rise by one on each Inhibit, so the first hold is released as
    // "UnInhibit 7" and the second as "UnInhibit 8".
    uint nextCookie = 7;
  public slots:
    // Reached over the bus because the object is registered with ExportAllSlots. It returns the
    // current cookie and then advances it.
    uint Inhibit(const QString& application, const QString& reason) {
        calls << "Inhibit " + application;
        return nextCookie++;
    }
    void UnInhibit(uint cookie) { calls << "UnInhibit " + QString::number(cookie); }
};

class ServicesTest : public QObject {
    Q_OBJECT
  private slots:
    void optionsParse();
    void badOptionsSayWhy();
    void dataFilesAreFoundInTheThreePlaces();
    void webAddressesTakeTheConfiguredSite();
    void recordControlIsTheInstalledVolumeControl();
    void secondCopyFindsTheLockAndActivatesTheFirst();
    void screenSaverIsInhibitedWhilePitchesShow();
    void screenSaverWithoutBusDoesNothing();
};

// Both "--name value" and "--name=value" forms are mixed in, along with a single-dash "-platform
// offscreen" pair, and the parse must still succeed. So that pair is not reported as an unknown
// option.
void ServicesTest::optionsParse() {
    ProgramOptions o;
    QString error;
    QVERIFY(ParseProgramOptions(
        {"--input", "tone:440", "--audio-api=alsa", "--mode", "manual", "--screenshot", "a.png",
         "--after-blocks", "12", "-platform", "offscreen", "--settings", "s.ini"},
        &o, &error));
    QCOMPARE(o.input, "tone:440");
    QCOMPARE(o.audioApi, "alsa");
    // The mode is optional, so its presence is checked before it is dereferenced.
    QVERIFY(o.mode && *o.mode == TuneMode::Manual);
    QCOMPARE(o.screenshot, "a.png");
    QCOMPARE(o.afterBlocks, 12);
    QCOMPARE(o.settingsFile, "s.ini");
    // A fresh ProgramOptions is used so that nothing from the first parse can make the version
    // flag look set.
    ProgramOptions v;
    QVERIFY(ParseProgramOptions({"--version"}, &v, &error) && v.version);
}

void ServicesTest::badOptionsSayWhy() {
    // Each row pairs bad arguments with a fragment of the expected message. A negative block count
    // fails, and --after-blocks without --screenshot fails. An empty value after "=" counts as a
    // missing value, just like a bare "--input".
    const QList<std::pair<QStringList, QString>> rows = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--mode", "loud"}, "--mode must be"},
        {{"--audio-api", "oss"}, "--audio-api must be"},
        {{"--input"}, "needs a value"},
        {{"--screenshot", "a.png", "--after-blocks", "-3"}, "--after-blocks must be"},
        {{"--after-blocks", "5"}, "needs --screenshot"},
        {{"--settings="}, "needs a value"},
    };
    for (const auto& [args, message] : rows) {
        ProgramOptions o;
        QString error;
        QVERIFY2(!ParseProgramOptions(args, &o, &error), qPrintable(args.join(' ')));
        // The error must contain the fragment and stay on a single line.
        QVERIFY2(error.contains(message) && !error.contains('\n'), qPrintable(error));
    }
}

// Files are added from the least to the most preferred place, and after each addition the newest
// one must win. The order is: nothing, then share/svtuner beside bin, then the folder above bin,
// then bin itself.
void ServicesTest::dataFilesAreFoundInTheThreePlaces() {
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    QDir().mkpath(bin);
    QDir().mkpath(root.filePath("share/svtuner/help"));
    auto touch = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    // With no file in any place, the search yields an empty string rather than a guessed path.
    QVERIFY(FindDataFile("help/svtuner.html", bin).isEmpty());
    // Install layout: bin/../share/svtuner.
    touch(root.filePath("bin/../share/svtuner/help/svtuner.html"));
    // The expected path has no "..", so the result comes back normalised even though the file was
    // created through bin/.. .
    QCOMPARE(FindDataFile("help/svtuner.html", bin),
             root.filePath("share/svtuner/help/svtuner.html"));
    // One folder up (the build tree) wins over the install layout ...
    QDir().mkpath(root.filePath("help"));
    touch(root.filePath("help/svtuner.html"));
    QCOMPARE(FindDataFile("help/svtuner.html", bin), root.filePath("help/svtuner.html"));
    // ... and beside the program over both.
    QDir().mkpath(bin + "/help");
    touch(bin + "/help/svtuner.html");
    QCOMPARE(FindDataFile("help/svtuner.html", bin), bin + "/help/svtuner.html");
    // The help file name's extension does not matter; Korean first when asked.
    QCOMPARE(FindHelpPage("svtuner.chm", false, bin), bin + "/help/svtuner.html");
    QCOMPARE(FindHelpPage("svtuner.chm", true, bin), bin + "/help/svtuner.html");
    touch(root.filePath("help/svtuner-ko.html"));
    // Once a "-ko" page exists one folder up, it beats the plain page beside the program. The
    // language is therefore preferred before the location.
    QCOMPARE(FindHelpPage("svtuner.chm", true, bin), root.filePath("help/svtuner-ko.html"));
    QVERIFY(FindHelpPage("", false, bin).isEmpty());
    // The shipped pages are where the build tree puts them.
    QVERIFY(QFile::exists(SVT_BINARY_DIR "/help/svtuner.html"));
}

// If the configured site is empty or does not parse, the page address is returned unchanged. A
// valid site replaces the scheme, host and port, while the path and query are kept.
void ServicesTest::webAddressesTakeTheConfiguredSite() {
    const QString page = "https://sonvale.example/tuner/?page=svtuner_ver&version=220";
    QCOMPARE(WebPageUrl(page, "").toString(), page);
    QCOMPARE(WebPageUrl(page, "not a url").toString(), page);
    QCOMPARE(WebPageUrl(page, "http://mirror.test:8080").toString(),
             "http://mirror.test:8080/tuner/?page=svtuner_ver&version=220");
}

// Each row fills an otherwise empty PATH with zero-byte files named in `installed`, so detection
// goes only by name. The first row's program wins when present. Otherwise the mixer runs inside a
// terminal, and x-terminal-emulator is chosen over xterm. A mixer without a terminal, or a
// terminal without a mixer, gives an empty command.
void ServicesTest::recordControlIsTheInstalledVolumeControl() {
    struct Row {
        QStringList installed;
        QStringList command;
    };
    const Row rows[] = {
        {{"pavucontrol", "alsamixer", "xterm"}, {"pavucontrol", "--tab=4"}},
        {{"alsamixer", "xterm"}, {"xterm", "-e", "alsamixer", "-V", "capture"}},
        {{"alsamixer", "x-terminal-emulator", "xterm"},
         {"x-terminal-emulator", "-e", "alsamixer", "-V", "capture"}},
        {{"alsamixer"}, {}},  // no terminal to show it in
        {{"xterm"}, {}},
    };
    const QByteArray oldPath = qgetenv("PATH");
    for (const Row& row : rows) {
        QTemporaryDir bin;
        for (const QString& program : row.installed) {
            QFile f(bin.filePath(program));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The files are given the owner execute bit so that a search along PATH can treat them
            // as installed programs.
            f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        // PATH is replaced outright so that programs installed on the machine running the test
        // cannot change the result.
        qputenv("PATH", bin.path().toUtf8());
        QCOMPARE(RecordControlCommand(), row.command);
    }
    qputenv("PATH", oldPath);
    // Nothing to start: it says so and shows nothing.
    qputenv("PATH", "/nonexistent");
    // With nothing found, StartRecordControl reports failure by returning false.
    QVERIFY(!StartRecordControl());
    qputenv("PATH", oldPath);
}

// Both copies share the one lock folder. The first takes the lock and listens, so the second
// cannot lock and must ask the first instead.
void ServicesTest::secondCopyFindsTheLockAndActivatesTheFirst() {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QVERIFY(first.TryLock());
    int activations = 0;
    QVERIFY(first.Listen([&] { ++activations; }));
    SingleInstance second(dir.path());
    QVERIFY(!second.TryLock());
    // The second copy's request blocks; the first answers from its event loop.
    bool sent = false;
    // The request waits for an answer, and the first copy's listener only runs in this thread's
    // event loop. The request therefore runs on another thread while QTRY spins that loop.
    std::thread asker([&] { sent = second.AskRunningCopyToActivate(); });
    QTRY_COMPARE_WITH_TIMEOUT(activations, 1, 5000);
    // The thread is joined before `sent` is read, because it is written on the other thread.
    asker.join();
    QVERIFY(sent);
    // With nobody listening the request fails rather than hangs.
    QTemporaryDir empty;
    // A fresh folder has no listener, so with a 200 ms limit the request returns false instead of
    // waiting.
    QVERIFY(!SingleInstance(empty.path()).AskRunningCopyToActivate(200));
}

void ServicesTest::screenSaverIsInhibitedWhilePitchesShow() {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) QSKIP("dbus-daemon not installed");
    QProcess daemon;
    // With --print-address, the private daemon writes its bus address as the first line of its
    // output, which is read below.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    QVERIFY(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Two named connections make the fake service and the guard separate peers on the same
        // bus.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(address, "saver");
        QDBusConnection clientBus = QDBusConnection::connectToBus(address, "tuner");
        QVERIFY(serviceBus.isConnected() && clientBus.isConnected());
        FakeScreenSaver saver;
        QVERIFY(serviceBus.registerObject("/org/freedesktop/ScreenSaver", &saver,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService("org.freedesktop.ScreenSaver"));

        // The hold-off is 400 ms, meaning the hold lasts that long after the last pitch.
        ScreenSaverGuard guard(clientBus, std::chrono::milliseconds(400));
        guard.PitchShown();
        // QTRY polls because the Inhibit call reaches the fake asynchronously over the bus.
        QTRY_COMPARE(saver.calls, QStringList{"Inhibit svtuner"});
        // Pitches within the hold-off keep the one inhibition.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(100);
            guard.PitchShown();
        }
        QCOMPARE(saver.calls, QStringList{"Inhibit svtuner"});
        QVERIFY(guard.Holding());
        // No pitch for the hold-off: released.
        QTRY_COMPARE_WITH_TIMEOUT(saver.calls, (QStringList{"Inhibit svtuner", "UnInhibit 7"}),
                                  3000);
        QVERIFY(!guard.Holding());
        // A new pitch holds again, and shutdown releases at once.
        guard.PitchShown();
        QTRY_COMPARE(saver.calls.size(), 3);
        guard.Release();
        QTRY_COMPARE(saver.calls.last(), "UnInhibit 8");
    }
    // The inner scope has already destroyed the connection handles and the fake before the named
    // connections are dropped here.
    QDBusConnection::disconnectFromBus("saver");
    QDBusConnection::disconnectFromBus("tuner");
    // With --nofork the daemon is this test's child process, so it is killed and reaped here.
    daemon.kill();
    daemon.waitForFinished();
}

// The bus address does not exist, so the guard never holds, and Release with no hold must not
// fail.
void ServicesTest::screenSaverWithoutBusDoesNothing() {
    ScreenSaverGuard guard(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "none"));
    guard.PitchShown();
    QVERIFY(!guard.Holding());
    guard.Release();
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace svt

QTEST_MAIN(svt::ServicesTest)
#include "ServicesTest.moc"
