/*
 * Runs a pulseaudio daemon of its own in a temporary folder and points PULSE_SERVER at its socket
 * for this process and its children. The constructor saves the old variable, starts the daemon and
 * polls pactl until it answers. The destructor asks it to exit, falls back to the pid file, then
 * restores the variable. Recording runs parec on the null sink's monitor around the caller's
 * function.
 */
#include "tuner/tests/support/PrivatePulseServer.h"

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace svt {

PrivatePulseServer::PrivatePulseServer() {
    oldServer_ = qgetenv("PULSE_SERVER");
    if (!runtime_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("HOME", runtime_.path());
    // The daemon gets the temporary folder as runtime and home, and not the caller's PULSE_SERVER.
    env.remove("PULSE_SERVER");
    server.setProcessEnvironment(env);
    server.start("pulseaudio",
                 {"-n", "--daemonize=yes", "--exit-idle-time=-1", "--use-pid-file=yes", "-L",
                  "module-native-protocol-unix auth-anonymous=1", "-L",
                  "module-null-sink sink_name=spk rate=44100 channels=2"});
    // With --daemonize=yes the started process ends once the daemon is running, so a zero exit
    // within 20 s means started.
    if (!server.waitForFinished(20000) || server.exitCode() != 0) {
        error_ =
            "pulseaudio did not start: " + QString::fromLocal8Bit(server.readAllStandardError());
        return;
    }
    qputenv("PULSE_SERVER", ("unix:" + runtime_.path() + "/pulse/native").toUtf8());
    // Up to 100 tries 50 ms apart, about 5 s; pactl inherits the PULSE_SERVER just set.
    for (int i = 0; i < 100 && !running_; ++i) {
        running_ = Pactl({"info"});
        if (!running_) QThread::msleep(50);
    }
    if (!running_) error_ = "pulseaudio does not answer";
}

PrivatePulseServer::~PrivatePulseServer() {
    if (!Pactl({"exit"})) {
        // Not answering: end it by the process id it wrote at start.
        QFile pidFile(runtime_.path() + "/pulse/pid");
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pidFile.readAll().trimmed().toInt();
            if (pid > 0) ::kill(pid, SIGTERM);
        }
    }
    // A null value means the variable was unset before, as opposed to set to an empty string.
    if (oldServer_.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", oldServer_);
}

bool PrivatePulseServer::Pactl(const QStringList& args) const {
    QProcess pactl;
    pactl.start("pactl", args);
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0;
}

QByteArray PrivatePulseServer::RecordRaw(double seconds, void (*call)(void*), void* context) {
    QProcess parec;
    parec.start("parec", {"-d", "spk.monitor", "--rate=44100", "--channels=1", "--format=float32le",
                          "--raw", "--latency-msec=20"});
    if (!parec.waitForStarted(5000)) return {};
    QThread::msleep(200);  // let the stream connect before the sound starts
    call(context);
    // Mono float32 is 4 bytes per frame: 0.5 s gives 22050 frames, 88200 bytes.
    const qint64 wanted = static_cast<qint64>(seconds * 44100) * 4;
    QByteArray data;
    // Stops after 3 s without data, so the result can be shorter than asked; left() trims any
    // overshoot.
    while (data.size() < wanted && parec.waitForReadyRead(3000))
        data += parec.readAllStandardOutput();
    parec.kill();
    parec.waitForFinished(3000);
    return data.left(wanted);
}

}  // namespace svt
