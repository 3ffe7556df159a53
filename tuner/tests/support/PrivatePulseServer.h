// A PulseAudio server of the test's own, on a private runtime folder, with a
// null sink "spk" whose monitor can be recorded. Clients of this process
// reach it through PULSE_SERVER while the object lives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace svt {

class PrivatePulseServer {
  public:
    PrivatePulseServer();
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // False when the server did not start (then Error() says why).
    bool Running() const { return running_; }
    const QString& Error() const { return error_; }

    // Records `seconds` of the null sink's monitor as mono floats at 44100 Hz
    // while `whilePlaying` runs (it is called once recording has begun).
    template <typename F>
    QByteArray Record(double seconds, F whilePlaying);

  private:
    QByteArray RecordRaw(double seconds, void (*call)(void*), void* context);
    bool Pactl(const QStringList& args) const;

    QTemporaryDir runtime_;
    QByteArray oldServer_;
    bool running_ = false;
    QString error_;
};

template <typename F>
QByteArray PrivatePulseServer::Record(double seconds, F whilePlaying) {
    return RecordRaw(
        seconds, [](void* f) { (*static_cast<F*>(f))(); }, &whilePlaying);
}

}  // namespace svt
